// The ECG viewer window: patient fields, loading, the picture it shows, the amplitude list, the
// gauge bar, the (hidden) filter buttons and showing one recording after another.
#include "app/UECGViewLight.h"

#include "AllocationFailure.h"
#include "EcgPictureSupport.h"

#include "ecg/M12ECG.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/QtBridge_p.h"
#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleDatabasePaths.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace workbench;
using workbench::testing::ArmedAllocationFailed;
using workbench::testing::FailNextAllocationOfSize;

namespace {

// Going through std::filesystem::path converts the narrow name to UTF-16 as a path, so the folder
// and file names are not widened byte by byte.
rtl::UnicodeString Path(const std::string &p) {
    return rtl::UnicodeString(std::filesystem::path(p).u16string());
}

// The tests below expect this recording to hold 2500 samples per lead at 250 per second, which is
// 10 s.
const std::string kReal = wbtest::TestDataDir() + "/ecg/REAL12_250.edf";

// Builds a fresh viewer for each test, so the redraw count, the loaded recording and the button
// states start from their initial values.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The format settings are shared by the whole process and one test here switches them to
        // another locale, so they are set again before the viewer is made.
        rtl::SetFormatSettings(rtl::TFormatSettings::Russian());
        View = std::make_unique<TFLightECGView>(nullptr);
        // make_unique runs just the constructor; this second stage has to be called by hand, and
        // TearDown calls its counterpart before the viewer is deleted.
        View->AfterConstruction();
    }
    void TearDown() override {
        // The pointer is still null when making the viewer threw in SetUp, because the test
        // framework runs TearDown even then.
        if (View) {
            View->BeforeDestruction();
        }
        View.reset();
    }

    // Shows the viewer modally; `during` runs while it is shown, then it closes.
    void ShowModally(const std::function<void()> &during) {
        // The second handler stands in for the user: it is given the form being shown modally,
        // runs the checks and returns the value that closes it. The scope must outlive ShowModal,
        // so it is a local of this function.
        ui::TDialogHandlerScope scope{{nullptr,
                                       [&](ui::TForm &) {
                                           during();
                                           return 2; // closed
                                       },
                                       nullptr}};
        View->ShowModal();
    }

    // A normal window of the designed client size, so pictures have a fixed size.
    void UseDesignedSize() {
        // The viewer is made maximized, so it leaves that state before its size is set. The 588
        // rows less the 25 of the info bar leave a picture 563 high; the 1019 columns become 1004
        // when the 15 wide gauge bar shows.
        View->SetWindowState(ui::wsNormal);
        View->SetClientWidth(1019);
        View->SetClientHeight(588);
    }

    // Made without an owner, so this pointer alone decides when the viewer is deleted.
    std::unique_ptr<TFLightECGView> View;
};

// Writes a 12-lead EDF file of `seconds` one-second records at 250 samples per second; sample
// k of lead l is 10 x l + k % 7.
void WriteSmallEdf(const std::filesystem::path &path, const std::string &patient, int seconds) {
    const int ns = 12, spr = 250;
    std::string h;
    // EDF header fields have fixed widths and no separators: longer text is cut and shorter text
    // is filled with blanks, so each later field stays at its offset.
    const auto field = [&h](const std::string &text, size_t width) {
        std::string f = text.substr(0, width);
        f.resize(width, ' ');
        h += f;
    };
    // The general header must come to 256 bytes: 8 + 80 + 80 + 8 + 8 + 8 + 44 + 8 + 8 puts the
    // number of signals at offset 252, and its 4 characters end the block. The damaged-file test
    // below relies on that offset.
    field("0", 8);
    field(patient, 80);
    field("", 80);
    // The recording date, day first. With a birth date of 25.01.1971 it gives 15341 days, and
    // 15341 / 365.25 is just over 42, the age the tests expect.
    field("25.01.13", 8);
    field("10.00.00", 8);
    // The header size in bytes: one 256-byte block for the file and one for each of the 12
    // signals, 3328 in all.
    field(std::to_string(256 * (ns + 1)), 8);
    field("", 44);
    // The number of data records, followed by the length of one record in seconds.
    field(std::to_string(seconds), 8);
    field("1", 8);
    field(std::to_string(ns), 4);
    const char *labels[ns] = {"ECG I",  "ECG II", "ECG III", "ECG aVR", "ECG aVL", "ECG aVF",
                              "ECG V1", "ECG V2", "ECG V3",  "ECG V4",  "ECG V5",  "ECG V6"};
    // These fields hold the same text for all leads. With the 16-character label their widths add
    // up to the 256 bytes each signal needs. The physical range over the digital range makes one
    // step 0.01 mV.
    const std::pair<std::string, size_t> same[] = {{"AgAgCl electrode", 80},
                                                   {"mV", 8},
                                                   {"-327.68", 8},
                                                   {"327.67", 8},
                                                   {"-32768", 8},
                                                   {"32767", 8},
                                                   {"", 80},
                                                   {std::to_string(spr), 8},
                                                   {"", 32}};
    for (int l = 0; l < ns; ++l) {
        field(labels[l], 16);
    }
    // EDF stores the signal headers field by field, not signal by signal: all 12 values of one
    // field come before the first value of the next, hence the fields in the outer loop.
    for (const auto &[text, width] : same) {
        for (int l = 0; l < ns; ++l) {
            field(text, width);
        }
    }
    // A data record holds one second of the first lead, then one second of the next, and so on, so
    // the lead loop lies inside the record loop.
    for (int r = 0; r < seconds; ++r) {
        for (int l = 0; l < ns; ++l) {
            // k counts from the start of the recording, not of the record, so the pattern runs on
            // across records: record 3 writes samples 750 to 999.
            for (int k = r * spr; k < (r + 1) * spr; ++k) {
                const int16_t v = int16_t(10 * l + k % 7);
                // Samples are 16-bit with the low byte first, written byte by byte so that the
                // result does not depend on the machine's byte order.
                h += char(v & 0xFF);
                h += char((v >> 8) & 0xFF);
            }
        }
    }
    wbtest::WriteFileBytes(path, h);
}

} // namespace

TEST(PatientInfo, GivesSexAndAgeInAverageYears) {
    // These tests do not use the fixture, so they set the date format themselves before StrToDate
    // reads a day-first date.
    rtl::SetFormatSettings(rtl::TFormatSettings::Russian());
    const rtl::TDateTime birth = rtl::StrToDate(u"01.03.1960");
    // The age is the number of days divided by 365.25 and cut to whole years: 14610 gives exactly
    // 40, while 14609 gives 39.997 and so 39. A field that cannot be parsed leaves both texts
    // empty instead of throwing.
    struct Case {
        const char16_t *field;
        double daysLater;
        const char16_t *gender, *age;
    } cases[] = {
        {u"ECG0001_M_01.03.1960", 14610, u"М", u"40"}, // 40 years spanning 10 leap days
        {u"ECG0001_M_01.03.1960", 14609, u"М", u"39"}, // 40 calendar years, 9 leap days
        {u"ECG0001_m_01.03.1960", 14610, u"Ж", u"40"}, // only "M" is male
        {u"ECG0001_F_01.03.1960_extra", 365.25 * 7 + 0.5, u"Ж", u"7"},
        {u"ECG0001_M_01.03.1960", -14610, u"М", u"40"}, // years between, whichever comes first
        {u"ECG0001_F", 14610, u"", u""},                // fewer than three parts
        {u"ECG0001_M_31.02.1960", 14610, u"", u""},     // not a date
        {u"", 14610, u"", u""},
    };
    for (const Case &c : cases) {
        const TPatientInfo info = ParsePatientInfo(c.field, birth + c.daysLater);
        EXPECT_EQ(info.Gender, c.gender) << rtl::Utf16ToUtf8(c.field) << " " << c.daysLater;
        EXPECT_EQ(info.Age, c.age) << rtl::Utf16ToUtf8(c.field) << " " << c.daysLater;
    }
}

TEST(PatientInfo, ReadsTheDatabaseDateFormWhenTheLocaleWritesDatesOtherwise) {
    // This locale writes the month first, so 25.01.1971 does not fit its date form, yet the
    // patient field must still be read day first.
    rtl::SetFormatSettings(rtl::TFormatSettings::ForLocale("en_US.UTF-8"));
    const rtl::TDateTime start = rtl::StrToDate(u"1/25/2013");
    const TPatientInfo info = ParsePatientInfo(u"REAL12_F_25.01.1971", start);
    // Put back before the checks, because the settings are shared by the whole process and would
    // otherwise reach later tests.
    rtl::SetFormatSettings(rtl::TFormatSettings::Russian());
    EXPECT_EQ(info.Gender, u"Ж");
    EXPECT_EQ(info.Age, u"42");
}

TEST_F(ViewerTest, IsMadeWithItsDesignedComponents) {
    EXPECT_EQ(View->GetCaption(), u"Просмотр ЭКГ");
    EXPECT_EQ(View->GetWindowState(), ui::wsMaximized);
    EXPECT_EQ(View->GetClientWidth(), 1019);
    EXPECT_EQ(View->GetClientHeight(), 588);
    // A fatal check, since the lines below index into the list.
    ASSERT_EQ(View->cbScale->GetItems().GetCount(), 3);
    EXPECT_EQ(View->cbScale->GetItems()[0], u"2 mV/см");
    EXPECT_EQ(View->cbScale->GetItems()[2], u"0.5 mV/см");
    EXPECT_EQ(View->cbScale->GetItemIndex(), 1);
    EXPECT_EQ(View->lblName->GetCaption(), u"Пациент:");
    EXPECT_EQ(View->lblGender->GetCaption(), u"Пол:");
    EXPECT_EQ(View->lblAge->GetCaption(), u"Возраст:");
    EXPECT_FALSE(View->pnlFiltered->GetVisible());
    // The gauge bar starts hidden; it appears when the drawn leads are taller than the picture.
    EXPECT_FALSE(View->ScrollPanel_Vert->GetVisible());
    EXPECT_EQ(View->ECG_Scroll_Vert->GetHandleSize(), 20);
    EXPECT_EQ(View->GetScanning(), vs1);
    EXPECT_FALSE(View->GetActiveView());
}

// A record made while the viewer exists (the viewer makes every record) whose leads cannot be
// allocated stays empty and says so in one modal error box with an OK button.
TEST_F(ViewerTest, ARecordWhoseLeadsCannotBeAllocatedShowsTheErrorInAMessageBox) {
    std::vector<std::pair<rtl::UnicodeString, uint32_t>> boxes;
    // The first handler answers message boxes, so the box is recorded and closed at once instead
    // of waiting for a user.
    ui::TDialogHandlerScope scope{
        {[&](const rtl::UnicodeString &text, const rtl::UnicodeString &, uint32_t flags) {
            boxes.emplace_back(text, flags);
            return int32_t(ui::IDOK);
        }}};
    ecg::TM12ECGObj record;
    // The two factors multiply to 4,294,836,225, which is beyond a signed 32-bit count.
    record.SetECGSize(12, 65535, 65535); // more samples than a lead can hold
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, u"GetMemError <PackedECG>!");
    // In message box flags the second hexadecimal digit holds the icon and the lowest one the
    // buttons, so each is masked out and compared on its own.
    EXPECT_EQ(boxes[0].second & 0xF0u, uint32_t(ui::MB_ICONERROR));
    EXPECT_EQ(boxes[0].second & 0x0Fu, uint32_t(ui::MB_OK));
    EXPECT_EQ(record.GetLenghtECG(), 0);
}

// Escape closes the viewer, as it closes a dialog.
TEST_F(ViewerTest, EscapeClosesTheViewer) {
    ui::TModalResult result = ui::mrNone;
    ShowModally([&] {
        // The key goes to the amplitude list, not to the window, so the test also covers its way
        // from a child control to the form.
        View->cbScale->KeyPressForTesting(ui::VK_ESCAPE);
        // Read while the window is still shown, so that it is the value Escape set and not the one
        // the helper returns afterwards to close the window.
        result = View->GetModalResult();
    });
    EXPECT_EQ(result, ui::mrCancel);
}

TEST_F(ViewerTest, InfoBarFilterButtonsAndGaugeBarHaveTheirDesignedProperties) {
    EXPECT_EQ(View->GetConstraints().MinWidth, 810);
    EXPECT_EQ(View->GetConstraints().MinHeight, 610);
    EXPECT_EQ(View->GetFont().GetName(), u"Tahoma");
    EXPECT_EQ(View->GetFont().GetSize(), 8);
    EXPECT_EQ(View->pnlInfo->GetHeight(), 25);
    EXPECT_EQ(View->cbScale->GetWidth(), 100);
    EXPECT_EQ(View->cbScale->GetItems()[1], u"1 mV/см");
    EXPECT_EQ(View->cbScale->GetStyle(), ui::csDropDownList);
    struct LabelCase {
        ui::TLabel *label;
        int32_t width; // 0: sized to its text
        bool bold;
    } labels[] = {{View->lblSpeed, 75, true},    {View->lblName, 0, false},
                  {View->lblPacName, 110, true}, {View->lblGender, 0, false},
                  {View->lblGenderV, 37, true},  {View->lblAge, 0, false},
                  {View->lblAgeV, 37, true}};
    // Holds the right edge of the control before the current one. The amplitude list comes first,
    // so its width is the starting edge, and the order of the table must follow the order on
    // screen.
    int32_t right = View->cbScale->GetWidth(); // left-aligned, in this order, side by side
    for (const LabelCase &c : labels) {
        const std::string name = rtl::Utf16ToUtf8(c.label->GetCaption());
        EXPECT_EQ(c.label->GetAlign(), ui::alLeft) << name;
        EXPECT_EQ(c.label->GetFont().GetStyle().Contains(gfx::fsBold), c.bold) << name;
        if (c.width > 0) {
            EXPECT_EQ(c.label->GetWidth(), c.width) << name;
        }
        EXPECT_GE(c.label->GetLeft(), right) << name;
        right = c.label->GetLeft() + c.label->GetWidth();
        if (c.width == 0) { // a caption keeps a blank between its text and the value beside it
            // A second label on the same panel with the same text measures the natural width of
            // the caption; the real label must be at least 3 pixels wider.
            ui::TLabel probe(nullptr);
            probe.SetParent(View->pnlInfo);
            probe.SetCaption(c.label->GetCaption());
            EXPECT_GE(c.label->GetWidth(), probe.GetWidth() + 3) << name;
        }
    }
    EXPECT_EQ(View->pnlFiltered->GetWidth(), 331);
    EXPECT_EQ(View->pnlFiltered->GetCaption(), u"Отображать фильтрованую ЭКГ");
    EXPECT_EQ(View->BtnFOn->GetCaption(), u"Да");
    EXPECT_EQ(View->BtnFOff->GetCaption(), u"Нет");
    // Sharing group 1 makes the two buttons exclude each other, so pressing one releases the
    // other.
    for (ui::TSpeedButton *b : {View->BtnFOn, View->BtnFOff}) {
        EXPECT_EQ(b->GetWidth(), 75);
        EXPECT_EQ(b->GetGroupIndex(), 1);
        EXPECT_FALSE(b->GetVisible());
    }
    EXPECT_TRUE(View->BtnFOn->GetDown());
    EXPECT_FALSE(View->BtnFOff->GetDown());
    EXPECT_EQ(View->ScrollPanel_Vert->GetWidth(), 15);
    EXPECT_EQ(View->ScrollPanel_Vert->GetColor(), gfx::RGB(0, 51, 102));
    EXPECT_EQ(View->ECG_Scroll_Vert->GetColor(), gfx::RGB(0, 51, 102));
    EXPECT_EQ(View->ECG_Scroll_Vert->GetKind(), raster::sbVertical);
    EXPECT_EQ(View->ECG_Scroll_Vert->GetStyle(), raster::rbsMac);
    EXPECT_EQ(View->ECG_Scroll_Vert->GetBackgnd(), raster::bgPattern);
    EXPECT_EQ(View->ECG_Scroll_Vert->GetBorderStyle(), raster::bsNone);
    EXPECT_FALSE(View->ECG_Scroll_Vert->GetShowArrows());
    EXPECT_TRUE(View->ECG_Scroll_Vert->GetShowHandleGrip());
    EXPECT_EQ(View->ECG_Image->GetBitmapAlign(), raster::baTopLeft);
    EXPECT_EQ(View->ECG_Image->GetScaleMode(), raster::smNormal);
    EXPECT_EQ(View->ECG_Image->GetBitmap().GetResamplerClassName(), "TNearestResampler");
}

TEST_F(ViewerTest, LoadsTheRawAndConditionedLeadsAndThePatient) {
    View->setEdfFileName(Path(kReal));
    EXPECT_EQ(View->lblPacName->GetCaption(), u"REAL12_250");
    EXPECT_EQ(View->lblGenderV->GetCaption(), u"Ж");
    EXPECT_EQ(View->lblAgeV->GetCaption(), u"42");
    EXPECT_EQ(View->GetFrequency(), 250);
    EXPECT_EQ(View->GetLeadLength(), 2500);
    EXPECT_EQ(View->GetFileLeadNames().GetCount(), 12);
    // The expected samples come from a separate test reader, so the viewer's loading is compared
    // with something other than itself.
    const TLeadData raw = ecgtest::ReadRawLeads(kReal.c_str());
    EXPECT_EQ(View->GetRawData(), raw);
    EXPECT_EQ(View->GetDrawnData(), raw); // the raw leads are drawn
    ASSERT_EQ(View->GetFilteredData().size(), 12u);
    EXPECT_EQ(View->GetFilteredData()[0].size(), 2500u);
    EXPECT_NE(View->GetFilteredData(), raw);
    // Loading fills the leads and labels but draws nothing while the viewer is inactive; showing
    // it makes it active.
    EXPECT_EQ(View->GetRedrawCount(), 0); // inactive until shown
}

TEST_F(ViewerTest, ARecordShorterThanTheConditionedSpanKeepsOnlyItsOwnLength) {
    // 4 s at 250 samples per second: 1000 samples, fewer than the 1250 the conditioner makes.
    const wbtest::TTempFolder folder;
    const auto file = folder / "SHORT4.edf.edf"; // the name is cut at the first ".edf"
    WriteSmallEdf(file, "SHORT4_M_25.01.1971", 4);
    View->setEdfFileName(Path(file.string()));
    EXPECT_EQ(View->lblPacName->GetCaption(), u"SHORT4");
    EXPECT_EQ(View->lblGenderV->GetCaption(), u"М");
    EXPECT_EQ(View->lblAgeV->GetCaption(), u"42");
    EXPECT_EQ(View->GetLeadLength(), 1000);
    ASSERT_EQ(View->GetRawData().size(), 12u);
    ASSERT_EQ(View->GetFilteredData().size(), 12u);
    for (size_t l = 0; l < 12; ++l) {
        EXPECT_EQ(View->GetRawData()[l].size(), 1000u) << l;
        // The conditioned leads are cut to 1000 samples too, so either set can be drawn with the
        // same length.
        EXPECT_EQ(View->GetFilteredData()[l].size(), 1000u) << l;
        // The last sample lies in the last record and 999 % 7 is 5, so the leads end in 5, 15 and
        // so on up to 115. A mistake in the order of records or leads would show here.
        EXPECT_EQ(View->GetRawData()[l][999], int16_t(10 * l + 999 % 7)) << l;
    }
}

TEST_F(ViewerTest, AReadingFailureKeepsThePreviousRecording) {
    View->setEdfFileName(Path(kReal));
    // The failure must come before the labels and leads are replaced, or the window would mix two
    // recordings.
    EXPECT_ANY_THROW(View->setEdfFileName(Path(wbtest::TestDataDir() + "/ecg/none.edf")));
    EXPECT_EQ(View->lblPacName->GetCaption(), u"REAL12_250");
    EXPECT_EQ(View->GetLeadLength(), 2500);
}

// Memory running out for the leads refuses the recording by name before its samples are read;
// the viewer keeps the recording it shows and never works on an empty one. The record has said
// which buffer it could not have.
TEST_F(ViewerTest, ARecordingThatCannotBeHeldIsRefusedNamingItsFile) {
    View->setEdfFileName(Path(kReal));
    const wbtest::TTempFolder folder;
    const auto file = folder / "HUGE.edf";
    // Seven seconds give 1750 samples per lead, so the length checked at the end cannot be
    // mistaken for the 2500 of the recording that must be kept.
    WriteSmallEdf(file, "HUGE_M_25.01.1971", 7);
    const int64_t samples = 7 * 250;
    std::vector<rtl::UnicodeString> boxes;
    ui::TDialogHandlerScope scope{
        {[&](const rtl::UnicodeString &text, const rtl::UnicodeString &, uint32_t) {
            boxes.push_back(text);
            return int32_t(ui::IDOK);
        }}};
    // A packed lead takes one byte per sample plus one bit per sample rounded up to whole bytes:
    // 1750 + 219 = 1969 bytes. The size picks out the allocation to fail, so it must follow any
    // change to the packed layout.
    FailNextAllocationOfSize(size_t(samples + (samples + 7) / 8)); // the first packed lead
    try {
        View->setEdfFileName(Path(file.string()));
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        const std::string message = rtl::Utf16ToUtf8(e.Message());
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("не помещается в памяти"), std::string::npos) << message;
    }
    // Proves that an allocation of the armed size was really asked for and refused, so the
    // exception is not due to some other cause.
    EXPECT_TRUE(ArmedAllocationFailed());
    EXPECT_EQ(boxes, std::vector<rtl::UnicodeString>{u"GetMemError <PackedECG>!"});
    EXPECT_EQ(View->lblPacName->GetCaption(), u"REAL12_250");
    EXPECT_EQ(View->GetLeadLength(), 2500);
    EXPECT_EQ(View->GetRawData()[0].size(), 2500u);
}

// The reader names the faulty field; the message also names the file it is in.
TEST_F(ViewerTest, ADamagedRecordingsMessageNamesItsFile) {
    const wbtest::TTempFolder folder;
    const auto file = folder / "DAMAGED.edf";
    WriteSmallEdf(file, "DAMAGED_M_25.01.1971", 4);
    std::string bytes = wbtest::ReadFileBytes(file);
    // The replacement is as long as the field, so everything after offset 252 keeps its place and
    // the count of signals alone is unreadable.
    bytes.replace(252, 4, "xx  "); // the number of signals
    wbtest::WriteFileBytes(file, bytes);
    try {
        View->setEdfFileName(Path(file.string()));
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception &e) {
        // The message must start with the file name and a carriage return; the size check after it
        // makes sure that the reader's own text follows.
        const rtl::UnicodeString head = rtl::U("Ошибка в файле ") + Path(file.string()) + u"\r";
        EXPECT_EQ(e.Message().substr(0, head.size()), head) << rtl::Utf16ToUtf8(e.Message());
        EXPECT_GT(e.Message().size(), head.size());
    }
    EXPECT_EQ(View->ECG_Scroll_Vert->GetAccessibleName(), u"Просмотр ЭКГ");
}

TEST_F(ViewerTest, ShowsTheRealRecordingWithTheGaugeBarForTheOverflow) {
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    ShowModally([&] {
        EXPECT_TRUE(View->GetActiveView());
        EXPECT_EQ(View->lblSpeed->GetCaption(), u"25мм/сек");
        EXPECT_TRUE(View->ScrollPanel_Vert->GetVisible());
        // The gauge bar takes its 15 columns from the picture, which leaves 1004, the width in the
        // name of the golden picture.
        EXPECT_EQ(View->ECG_Image->GetWidth(), 1019 - 15);
        EXPECT_EQ(View->ECG_Image->GetHeight(), 563);
        EXPECT_GT(View->ECG_Scroll_Vert->GetMax(), 0);
        EXPECT_EQ(View->ECG_Scroll_Vert->GetPosition(), 0);
        EXPECT_EQ(View->GetBaselines().size(), 13u);
        ecgtest::ExpectMatchesGolden(View->ECG_Image->GetBitmap(),
                                     "ecg_viewer_real12_1004x563.png");
        // The gauge bar scrolls the picture.
        const int32_t before = View->GetRedrawCount();
        // A reference to the live bitmap, so the checks after scrolling see the new picture
        // without fetching it again.
        const raster::TBitmap32 &b = View->ECG_Image->GetBitmap();
        const int32_t h = b.GetHeight();
        // Looks for bright pixels in the left 20 columns from row 60 down, which skips the caption
        // of the first lead.
        const int32_t second = ecgtest::BoundsOfBright(b, {0, 60, 20, h}).Top; // caption "II"
        View->ECG_Scroll_Vert->SetPosition(40);
        EXPECT_EQ(View->GetRedrawCount(), before + 1);
        // Scrolling down by 40 moves the picture up by 40, so the search starts at the row where
        // the caption's top must now be.
        EXPECT_EQ(ecgtest::BoundsOfBright(b, {0, second - 40, 20, h}).Top, second - 40);
        // The amplitude list rescales: at 2 mV/cm the leads fit and the gauge bar goes.
        View->cbScale->SelectForTesting(0);
        EXPECT_EQ(View->GetScanning(), vs2);
        EXPECT_FALSE(View->ScrollPanel_Vert->GetVisible());
        EXPECT_EQ(View->ECG_Image->GetWidth(), 1019);
        EXPECT_EQ(View->ECG_Image->GetBitmap().GetWidth(), 1019);
        // At 0.5 mV/cm a lead is drawn four times as tall as at 2 mV/cm, so the leads overflow
        // again and the gauge bar comes back.
        View->cbScale->SelectForTesting(2);
        EXPECT_EQ(View->GetScanning(), vs05);
        EXPECT_TRUE(View->ScrollPanel_Vert->GetVisible());
    });
}

TEST_F(ViewerTest, ShowsAGeneratedRecordingAfterTheRealOne) {
    const std::string sample = sampledb::SampleDbDir() + "/ECG0001.edf";
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    // Showing the viewer once makes it active, and closing it does not undo that; the next step
    // depends on it.
    ShowModally([] {});
    // Closed, but still active: the next recording is drawn as soon as it is loaded.
    const int32_t before = View->GetRedrawCount();
    View->setEdfFileName(Path(sample));
    EXPECT_EQ(View->GetRedrawCount(), before + 1);
    ShowModally([&] {
        EXPECT_EQ(View->lblPacName->GetCaption(), u"ECG0001");
        EXPECT_EQ(View->lblGenderV->GetCaption(), u"М");
        EXPECT_EQ(View->lblAgeV->GetCaption(), u"55");
        const raster::TBitmap32 &b = View->ECG_Image->GetBitmap();
        // The picture's size is part of the golden name, so the comparison is made with a picture
        // of the same size.
        ecgtest::ExpectMatchesGolden(b, "ecg_viewer_ecg0001_" + std::to_string(b.GetWidth()) + "x" +
                                            std::to_string(b.GetHeight()) + ".png");
    });
}

TEST_F(ViewerTest, FilterButtonsSwitchTheDrawnLeadsOnlyOnAChange) {
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    ShowModally([&] {
        EXPECT_TRUE(View->GetFilteredSignal());              // the buttons say "Да" ...
        EXPECT_EQ(View->GetDrawnData(), View->GetRawData()); // ... while the raw leads show
        const int32_t before = View->GetRedrawCount();
        // The handler takes the wanted state from the button passed to it and compares it with the
        // current one. "Да" is already set, so nothing is redrawn and the raw leads stay on view.
        View->BtnFOnClick(View->BtnFOn); // the state it already shows
        EXPECT_EQ(View->GetRedrawCount(), before);
        // Going to "Нет" and back counts as two changes, hence two redraws; after the second the
        // conditioned leads are drawn.
        View->BtnFOnClick(View->BtnFOff);
        EXPECT_EQ(View->GetRedrawCount(), before + 1);
        View->BtnFOnClick(View->BtnFOn);
        EXPECT_EQ(View->GetDrawnData(), View->GetFilteredData());
        EXPECT_EQ(View->GetRedrawCount(), before + 2);
    });
}

TEST_F(ViewerTest, RepaintingThePictureDoesNotRedrawTheWindow) {
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    ShowModally([&] {
        // The count tells how often the picture was built, not how often a control was painted, so
        // painting must reuse the finished bitmap.
        const int32_t before = View->GetRedrawCount();
        View->ECG_Image->Repaint(); // the image control alone; the form is not painted
        View->ECG_Scroll_Vert->Repaint();
        EXPECT_EQ(View->GetRedrawCount(), before);
    });
}

TEST(ShowEcgViewer, MakesTheViewerOnceAndShowsEachRecording) {
    rtl::SetFormatSettings(rtl::TFormatSettings::Russian());
    ui::TForm owner(nullptr);
    // Starts as null and is passed by reference: the first call makes the viewer and stores it
    // here, and the later calls find it set and use it again.
    TFLightECGView *viewer = nullptr;
    int shown = 0;
    ui::TDialogHandlerScope scope{{nullptr,
                                   [&](ui::TForm &f) {
                                       // The handler reads the pointer while the form is shown, so
                                       // this also checks that it is set before the window opens.
                                       EXPECT_EQ(&f, viewer);
                                       EXPECT_EQ(f.GetWindowState(), ui::wsMaximized);
                                       ++shown;
                                       return 2;
                                   },
                                   nullptr}};
    ShowEcgViewer(viewer, &owner, Path(kReal));
    ASSERT_NE(viewer, nullptr);
    TFLightECGView *first = viewer;
    ShowEcgViewer(viewer, &owner, Path(kReal));
    EXPECT_EQ(viewer, first);
    EXPECT_EQ(shown, 2);
    EXPECT_ANY_THROW(ShowEcgViewer(viewer, &owner, Path(wbtest::TestDataDir() + "/ecg/none.edf")));
    EXPECT_EQ(shown, 2); // a recording that cannot be read is not shown
}

// Mended: the bitmap kept the size it had before the gauge bar appeared, so the right caption
// bar lay partly under the gauge bar.
TEST_F(ViewerTest, GaugeBarAppearingKeepsTheRightCaptionBarInView) {
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    ShowModally([&] {
        ASSERT_TRUE(View->ScrollPanel_Vert->GetVisible());
        const raster::TBitmap32 &b = View->ECG_Image->GetBitmap();
        EXPECT_EQ(b.GetWidth(), View->ECG_Image->GetWidth());
        EXPECT_EQ(b.GetHeight(), View->ECG_Image->GetHeight());
        // Takes what the control really paints, since the bitmap's size alone does not prove that
        // its right edge can be seen.
        gfx::TBitmap shot = View->ECG_Image->GrabForTesting();
        const int32_t w = View->ECG_Image->GetWidth();
        // With a width of 1004, column 994 must have the colour of the caption bar, while columns
        // 1003 and 984 on either side match each other. The bar therefore ends before the
        // picture's edge.
        EXPECT_EQ(shot.GetCanvas().GetPixel(w - 10, 300), gfx::RGB(0, 51, 102));
        EXPECT_EQ(shot.GetCanvas().GetPixel(w - 1, 300), shot.GetCanvas().GetPixel(w - 20, 300));
    });
}

namespace {

// The wheel reaches the picture as it does on screen: through the picture's own widget.
void TurnWheelOver(ui::TControl &control, int32_t delta) {
    QWidget *widget = ui::qt::WidgetOf(control);
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    // Qt gives wheel turns in eighths of a degree, 120 to a notch, and a negative value means
    // toward the user. The pixel delta is left empty, so the angle is what counts.
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the new scroll position can be read at
    // once and the event may live on the stack.
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(ViewerTest, TheWheelOverThePictureScrollsItACentimetreOfPaperPerNotch) {
    View->setEdfFileName(Path(kReal));
    UseDesignedSize();
    ShowModally([&] {
        ASSERT_TRUE(View->ScrollPanel_Vert->GetVisible());
        const int32_t cm = View->GetPixelPerCentimetr();
        ASSERT_GT(cm, 1);
        // Without room for more than two centimetres the end of the range would stop the first
        // turn and hide a wrong step.
        ASSERT_GT(View->ECG_Scroll_Vert->GetMax(), 2 * cm);
        const int32_t before = View->GetRedrawCount();
        TurnWheelOver(*View->ECG_Image, -240); // two notches toward the user: further down
        EXPECT_EQ(View->ECG_Scroll_Vert->GetPosition(), 2 * cm);
        EXPECT_GT(View->GetRedrawCount(), before);
        TurnWheelOver(*View->ECG_Image, 120);
        EXPECT_EQ(View->ECG_Scroll_Vert->GetPosition(), cm);
        // Five notches up from one centimetre would end four centimetres above the top, so the
        // position must stop at 0.
        TurnWheelOver(*View->ECG_Image, 600);
        EXPECT_EQ(View->ECG_Scroll_Vert->GetPosition(), 0);
    });
}
