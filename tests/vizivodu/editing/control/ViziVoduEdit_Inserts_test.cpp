// The editor's further insertions: bullets, hotspots and controls as one insertion step that
// undoes to the bytes, refused with a beep in read-only mode and with selected cells; text files
// in UTF-16 (either byte order, with and without a signature), a code page and the OEM code
// page; files that cannot be read; cut RTF files; the caret's item's information; the caret's item
// of a class with a cell editor open; a control placed again after it changed itself; a table
// read first in a block, laid out with its cells' runs joined.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/System.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace vizivodu;

namespace {

std::unique_ptr<ui::TPanel> Panel(int32_t width, int32_t height) {
    auto panel = std::make_unique<ui::TPanel>(nullptr);
    panel->SetBounds(0, 0, width, height);
    return panel;
}

// A file holding bytes in a temporary folder of its own; removed with the object.
class TTempFile {
public:
    TTempFile(const std::string &name, const std::string &bytes) : FName(FFolder.File(name)) {
        wbtest::WriteFileBytes(FFolder / name, bytes);
    }
    const rtl::UnicodeString &Name() const { return FName; }

private:
    wbtest::TTempFolder FFolder;
    rtl::UnicodeString FName;
};

// A sparse file just over 2 GB: nothing of it is written to the disk.
std::string HugeFile(const wbtest::TTempFolder &folder) {
    const std::string huge = (folder / "huge.txt").string();
    wbtest::WriteFileBytes(huge, "x");
    std::filesystem::resize_file(huge, (uintmax_t(1) << 31) + 10);
    return huge;
}

struct TItemCase {
    const char *Name;
    std::function<bool(TViziVoduEdit &, gfx::TImageList &)> Op;
    TVDItemClass Class;
};

const TItemCase ItemCases[] = {
    {"Bullet", [](TViziVoduEdit &e, gfx::TImageList &il) { return e.InsertBullet(2, &il); },
     &TVDBulletItemInfo::ClassInfo},
    {"Hotspot", [](TViziVoduEdit &e, gfx::TImageList &il) { return e.InsertHotspot(1, 2, &il); },
     &TVDHotspotItemInfo::ClassInfo},
    {"Control",
     [](TViziVoduEdit &e, gfx::TImageList &) {
         return e.InsertControl("c", Panel(30, 12), vdvaMiddle);
     },
     &TVDControlItemInfo::ClassInfo},
};

} // namespace

TEST(EditorInserts, ItemsAreOneInsertStepThatUndoesToTheBytes) {
    for (const TItemCase &c : ItemCases) {
        test::TEditorFixture f({u"abcd"});
        auto images = test::MakeColourImages();
        const std::string start = f.VDFBytes();
        f.SetCaret(0, 3);
        ASSERT_TRUE(c.Op(*f.Editor, *images)) << c.Name;
        EXPECT_EQ(f.Text(), "ab|[pic]|cd") << c.Name;
        const TCustomVDItemInfo &item = *f.Doc().GetItem(1);
        EXPECT_EQ(item.GetClass(), c.Class) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutInsert) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 1) << c.Name;
        f.ExpectOneUndoStepBackTo(start, c.Name);
    }
}

TEST(EditorInserts, AnInsertedControlIsTheEditorsChildShownWhereFormattingPutIt) {
    test::TEditorFixture f({u"abcd"});
    f.SetCaret(0, 3);
    std::unique_ptr<ui::TPanel> panel = Panel(30, 12);
    ui::TPanel *control = panel.get();
    ASSERT_TRUE(f.Editor->InsertControl("c", std::move(panel), vdvaMiddle));
    EXPECT_EQ(control->GetParent(), f.Editor);
    EXPECT_TRUE(control->GetVisible());
    const auto &item = static_cast<TVDControlItemInfo &>(*f.Doc().GetItem(1));
    EXPECT_EQ(item.GetControl(), control);
    EXPECT_EQ(item.VAlign, vdvaMiddle);
    EXPECT_EQ(f.Doc().GetItemTextR(1), "c");
    // Undo hides it with the item; redo brings both back.
    f.Editor->Undo();
    EXPECT_FALSE(control->GetVisible());
    f.Editor->Redo();
    EXPECT_EQ(control->GetParent(), f.Editor);
    EXPECT_TRUE(control->GetVisible());
}

// The native save keeps a control's place in the document, not where the horizontal scrolling
// of the window moved it.
TEST(EditorInserts, AControlIsSavedAtItsPlaceWhateverTheHorizontalScroll) {
    test::TEditorFixture f({u"abcd"});
    f.SetCaret(0, 3);
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetBounds(0, 0, 3000, 12);
    ASSERT_TRUE(f.Editor->InsertControl("c", std::move(button), vdvaMiddle));
    f.Editor->Format();
    const std::string atLeft = f.VDFBytes();
    f.Editor->SetHScrollPos(40);
    ASSERT_GT(f.Editor->GetHScrollPos(), 0);
    EXPECT_EQ(f.VDFBytes(), atLeft);
}

// Nor where the vertical scrolling moved it.
TEST(EditorInserts, AControlIsSavedAtItsPlaceWhateverTheVerticalScroll) {
    test::TEditorFixture f({u"abcd"});
    for (int i = 0; i < 200; ++i) {
        f.Doc().AddNL(u"line", 0, 0);
    }
    f.SetCaret(0, 3);
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetBounds(0, 0, 30, 12);
    ASSERT_TRUE(f.Editor->InsertControl("c", std::move(button), vdvaMiddle));
    f.Editor->Format();
    const std::string atTop = f.VDFBytes();
    f.Editor->ScrollTo(400);
    ASSERT_GT(f.Editor->GetVScrollPos(), 0);
    EXPECT_EQ(f.VDFBytes(), atTop);
}

namespace {

struct TRefusedCase {
    const char *Name;
    std::function<bool(TViziVoduEdit &, gfx::TImageList &, const rtl::UnicodeString &)> Op;
    bool Result; // a refused file insertion answers True
};

const TRefusedCase RefusedCases[] = {
    {"InsertBullet",
     [](TViziVoduEdit &e, gfx::TImageList &il, const rtl::UnicodeString &) {
         return e.InsertBullet(0, &il);
     },
     false},
    {"InsertHotspot",
     [](TViziVoduEdit &e, gfx::TImageList &il, const rtl::UnicodeString &) {
         return e.InsertHotspot(0, 1, &il);
     },
     false},
    {"InsertControl",
     [](TViziVoduEdit &e, gfx::TImageList &, const rtl::UnicodeString &) {
         return e.InsertControl("c", Panel(20, 10), vdvaBaseline);
     },
     false},
    {"InsertTextFromFile",
     [](TViziVoduEdit &e, gfx::TImageList &, const rtl::UnicodeString &file) {
         return e.InsertTextFromFile(file, 1251);
     },
     true},
    {"InsertOEMTextFromFile",
     [](TViziVoduEdit &e, gfx::TImageList &, const rtl::UnicodeString &file) {
         return e.InsertOEMTextFromFile(file);
     },
     true},
    {"InsertTextFromFileW",
     [](TViziVoduEdit &e, gfx::TImageList &, const rtl::UnicodeString &file) {
         return e.InsertTextFromFileW(file);
     },
     true},
};

} // namespace

TEST(EditorInserts, AReadOnlyEditorRefusesWithABeepAndChangesNothing) {
    TTempFile file("refused.txt", std::string("x\0y\0", 4));
    for (const TRefusedCase &c : RefusedCases) {
        test::TEditorFixture f({u"abc def"});
        auto images = test::MakeColourImages();
        f.Select(0, 5, 0, 8);
        const std::string before = f.VDFBytes();
        f.Editor->SetReadOnly(true);
        test::TBeepCounter beeps;
        EXPECT_EQ(c.Op(*f.Editor, *images, file.Name()), c.Result) << c.Name;
        EXPECT_EQ(f.VDFBytes(), before) << c.Name;
        EXPECT_GE(beeps.Count, 1) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 0) << c.Name;
        EXPECT_FALSE(f.Editor->GetModified()) << c.Name;
    }
}

TEST(EditorInserts, SelectedTableCellsRefuseWithABeepAndChangeNothing) {
    TTempFile file("cells.txt", std::string("x\0y\0", 4));
    for (const TRefusedCase &c : RefusedCases) {
        test::TEditorFixture f;
        auto images = test::MakeColourImages();
        f.Doc().Clear();
        test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
        f.Editor->Format();
        auto &table = static_cast<TVDTableItemInfo &>(*f.Doc().GetItem(1));
        ASSERT_TRUE(table.StartSelecting(0, 0, true));
        table.Select(0, 0, 0, 1);
        ASSERT_EQ(f.Doc().FPartialSelectedItem, &table);
        const std::string before = f.VDFBytes();
        test::TBeepCounter beeps;
        EXPECT_EQ(c.Op(*f.Editor, *images, file.Name()), c.Result) << c.Name;
        EXPECT_EQ(f.VDFBytes(), before) << c.Name;
        EXPECT_GE(beeps.Count, 1) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 0) << c.Name;
    }
}

namespace {

enum class TFileOp { Ansi, Oem, Wide };

struct TFileCase {
    const char *Name;
    std::string Bytes;
    TFileOp Op;
    uint32_t CodePage;
    int32_t CurStyle; // 0 Unicode, 1 8-bit
    const char *Text;
};

using namespace std::string_literals;

const TFileCase FileCases[] = {
    {"Utf16WithSignature", "\xFF\xFE\x14\x04\x30\x04\r\0\n\0\x3D\x04\x35\x04"s, TFileOp::Wide, 0, 0,
     "aДа¶неb"},
    {"Utf16WithoutSignature", "\x14\x04\x30\x04\r\0\n\0\x3D\x04\x35\x04"s, TFileOp::Wide, 0, 0,
     "aДа¶неb"},
    {"Utf16BigEndian", "\xFE\xFF\x04\x14\x04\x30\0\n\x04\x3D\x04\x35"s, TFileOp::Wide, 0, 0,
     "aДа¶неb"},
    // U+2028 breaks the line inside the paragraph.
    {"Utf16LineSeparator", "1\0\x28\x20\x32\0"s, TFileOp::Wide, 0, 0, "a1↵2b"},
    // Into an 8-bit style the characters take its code page.
    {"Utf16IntoAnAnsiStyle", "\x14\x04\x30\x04"s, TFileOp::Wide, 0, 1, "aДаb"},
    {"CodePage1251", "\xC4\xE0\r\n\xED\xE5"s, TFileOp::Ansi, 1251, 0, "aДа¶неb"},
    {"CodePage1252", "caf\xE9"s, TFileOp::Ansi, 1252, 0, "acaféb"},
    {"Utf8CodePage", "\xD0\x94\xD0\xB0"s, TFileOp::Ansi, 65001, 0, "aДаb"},
    // A zero byte is "?"; a vertical tab is not a separator in 8-bit text.
    {"ZeroByteAndVerticalTab", "1\0002\v3"s, TFileOp::Ansi, 1251, 0, "a1?2\v3b"},
    {"OemCodePage", "\x84\xA0\r\n\xAD\xA5"s, TFileOp::Oem, 0, 0, "aДа¶неb"},
    {"EmptyFile8Bit", ""s, TFileOp::Ansi, 1251, 0, "ab"},
    {"EmptyFileUtf16", ""s, TFileOp::Wide, 0, 0, "ab"},
};

bool InsertFile(TViziVoduEdit &editor, TFileOp op, const rtl::UnicodeString &name,
                uint32_t codePage) {
    switch (op) {
    case TFileOp::Ansi:
        return editor.InsertTextFromFile(name, codePage);
    case TFileOp::Oem:
        return editor.InsertOEMTextFromFile(name);
    case TFileOp::Wide:
        return editor.InsertTextFromFileW(name);
    }
    return false;
}

// The fixture's text with line breaks shown as "↵".
std::string TextWithBreaks(test::TEditorFixture &f) {
    std::string out;
    for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
        if (i > 0) {
            out += f.Doc().GetItem(i)->GetBR()           ? "↵"
                   : f.Doc().GetItem(i)->GetSameAsPrev() ? ""
                                                         : "¶";
        }
        out += rtl::Utf16ToUtf8(f.Doc().GetItemTextW(i));
    }
    return out;
}

} // namespace

TEST(EditorInserts, TextFilesAreReadInTheirEncodingAndUndoToTheBytes) {
    for (const TFileCase &c : FileCases) {
        TTempFile file(std::string(c.Name) + ".txt", c.Bytes);
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 2);
        f.Editor->SetCurTextStyleNo(c.CurStyle);
        const std::string start = f.VDFBytes();
        int changes = 0;
        f.Editor->OnChange = [&](ui::TComponent *) { ++changes; };
        EXPECT_TRUE(InsertFile(*f.Editor, c.Op, file.Name(), c.CodePage)) << c.Name;
        EXPECT_EQ(TextWithBreaks(f), c.Text) << c.Name;
        EXPECT_GE(changes, 1) << c.Name;
        if (c.Bytes.empty()) {
            EXPECT_EQ(f.VDFBytes(), start) << c.Name;
            continue;
        }
        EXPECT_EQ(f.Editor->UndoAction(), vdutInsert) << c.Name;
        f.ExpectOneUndoStepBackTo(start, c.Name);
    }
}

TEST(EditorInserts, FileTextReplacesTheSelectionInOneStep) {
    TTempFile file("selection.txt", "xy");
    test::TEditorFixture f({u"abc def"});
    f.Select(0, 5, 0, 8);
    const std::string start = f.VDFBytes();
    EXPECT_TRUE(f.Editor->InsertTextFromFile(file.Name(), 1251));
    EXPECT_EQ(f.Text(), "abc xy");
    EXPECT_EQ(f.Doc().UndoList->Count(), 1);
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
}

TEST(EditorInserts, AnOddLengthUtf16FileAnswersFalse) {
    TTempFile file("odd.txt", "x\0y"s);
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 2);
    const std::string start = f.VDFBytes();
    EXPECT_FALSE(f.Editor->InsertTextFromFileW(file.Name()));
    EXPECT_EQ(f.VDFBytes(), start);
}

// A file that cannot be opened used to remove the selection before the reading failed.
TEST(EditorInserts, AFileThatCannotBeOpenedLeavesTheSelectionAndAnswersFalse) {
    const wbtest::TTempFolder folder;
    const std::string dir = (folder / "dir").string();
    std::filesystem::create_directories(dir);
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string names[] = {(folder / "missing.txt").string(), dir, fifo, "/dev/zero",
                                 HugeFile(folder)};
    for (const std::string &name : names) {
        for (TFileOp op : {TFileOp::Ansi, TFileOp::Oem, TFileOp::Wide}) {
            test::TEditorFixture f({u"abc def"});
            f.Select(0, 5, 0, 8);
            const std::string before = f.VDFBytes();
            int changes = 0;
            f.Editor->OnChange = [&](ui::TComponent *) { ++changes; };
            EXPECT_FALSE(InsertFile(*f.Editor, op, rtl::Utf8ToUtf16(name), 1251)) << name;
            EXPECT_EQ(f.VDFBytes(), before) << name;
            EXPECT_EQ(f.Doc().UndoList->Count(), 0) << name;
            EXPECT_EQ(changes, 0) << name;
            EXPECT_TRUE(f.Doc().SelectionExists(false, false)) << name;
        }
    }
}

// A cut RTF file replaces the selection with what could be read, in one undo step, and the
// editor still answers False with a beep; one that fails before any text changes nothing.
TEST(EditorInserts, ACutRTFFileInsertsWhatWasReadInOneUndoStep) {
    {
        TTempFile file("cut.rtf", "{\\rtf1\\ansi xy\\par z");
        test::TEditorFixture f({u"abc def"});
        f.Select(0, 5, 0, 8);
        const std::string start = f.VDFBytes();
        test::TBeepCounter beeps;
        EXPECT_FALSE(f.Editor->InsertRTFFromFileEd(file.Name()));
        EXPECT_EQ(beeps.Count, 1);
        EXPECT_EQ(f.Text(), "abc xy¶z");
        EXPECT_EQ(f.Doc().UndoList->Count(), 1);
        f.ExpectOneUndoStepBackTo(start);
    }
    {
        TTempFile file("fonts.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}");
        test::TEditorFixture f({u"abcd"});
        f.SetCaret(0, 3);
        const std::string start = f.VDFBytes();
        test::TBeepCounter beeps;
        EXPECT_FALSE(f.Editor->InsertRTFFromFileEd(file.Name()));
        EXPECT_EQ(beeps.Count, 1);
        EXPECT_EQ(f.VDFBytes(), start);
        EXPECT_EQ(f.Doc().UndoList->Count(), 0);
    }
}

// The document's own file readers answer False for what they cannot read, without a crash.
TEST(EditorInserts, TheDocumentsFileReadersAnswerFalseForWhatTheyCannotRead) {
    const wbtest::TTempFolder folder;
    for (const std::string &name :
         {std::string("/dev/zero"), HugeFile(folder), (folder / "missing.txt").string()}) {
        test::TEditorFixture f({u"ab"});
        f.SetCaret(0, 2);
        f.Doc().BeginUndoSequence(vdutInsert, true);
        EXPECT_FALSE(f.Doc().InsertTextFromFile(rtl::Utf8ToUtf16(name), false, false, 0)) << name;
        EXPECT_FALSE(f.Doc().InsertTextFromFileW(rtl::Utf8ToUtf16(name), false)) << name;
        EXPECT_EQ(f.Text(), "ab") << name;
    }
}

TEST(EditorInserts, TheCaretsItemInformation) {
    test::TEditorFixture f({u"ab"});
    auto images = test::MakeColourImages();
    f.SetCaret(0, 3);
    std::unique_ptr<ui::TPanel> panel = Panel(20, 10);
    ui::TPanel *control = panel.get();
    auto picture = std::make_unique<gfx::TBitmap>(8, 8);
    gfx::TGraphic *graphic = picture.get();
    ASSERT_TRUE(f.Editor->InsertBullet(2, images.get()));
    ASSERT_TRUE(f.Editor->InsertHotspot(0, 1, images.get()));
    ASSERT_TRUE(f.Editor->InsertControl("ctl", std::move(panel), vdvaAbsMiddle));
    ASSERT_TRUE(f.Editor->InsertPicture("pic", std::move(picture), vdvaMiddle));
    ASSERT_TRUE(f.Editor->InsertBreak(3, vdbsDotted, gfx::clRed));
    ASSERT_EQ(f.Text(), "ab|[pic]|[pic]|[pic]|[pic]¶[pic]");
    f.Editor->SetItemTagEd(1, u"b");
    f.Editor->SetItemTagEd(5, u"r");

    // The caret on an item: it must be the caret's item there.
    auto caretOn = [&](int32_t itemNo, int32_t offs) {
        f.SetCaret(itemNo, offs);
        ASSERT_EQ(f.Doc().GetCurItemNo(), itemNo);
    };
    TVDAnsiString name;
    TVDTag tag;
    int32_t index = -1, hot = -1;
    gfx::TCustomImageList *list = nullptr;
    caretOn(1, 1);
    f.Editor->GetCurrentBulletInfo(name, index, list, tag);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list, images.get());
    EXPECT_EQ(tag, u"b");
    caretOn(2, 1);
    f.Editor->GetCurrentHotspotInfo(name, index, hot, list, tag);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(hot, 1);
    // A hotspot is a bullet too; a bullet is no hotspot.
    f.Editor->GetCurrentBulletInfo(name, index, list, tag);
    caretOn(1, 1);
    EXPECT_THROW(f.Editor->GetCurrentHotspotInfo(name, index, hot, list, tag), EViziVoduError);

    ui::TControl *ctrl = nullptr;
    TVDVAlign vAlign = vdvaBaseline;
    caretOn(3, 1);
    f.Editor->GetCurrentControlInfo(name, ctrl, vAlign, tag);
    EXPECT_EQ(name, "ctl");
    EXPECT_EQ(ctrl, control);
    EXPECT_EQ(vAlign, vdvaAbsMiddle);
    gfx::TGraphic *gr = nullptr;
    caretOn(4, 1);
    f.Editor->GetCurrentPictureInfo(name, gr, vAlign, tag);
    EXPECT_EQ(name, "pic");
    EXPECT_EQ(gr, graphic);
    EXPECT_EQ(vAlign, vdvaMiddle);
    EXPECT_THROW(f.Editor->GetCurrentControlInfo(name, ctrl, vAlign, tag), EViziVoduError);

    TVDStyleLength width = 0;
    TVDBreakStyle style = vdbsLine;
    TColor color = gfx::clNone;
    caretOn(5, 1);
    f.Editor->GetCurrentBreakInfo(width, style, color, tag);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(style, vdbsDotted);
    EXPECT_EQ(color, gfx::clRed);
    EXPECT_EQ(tag, u"r");
    TVDUnicodeString text;
    EXPECT_THROW(f.Editor->GetCurrentTextInfo(text, tag), EViziVoduError);
    caretOn(0, 1);
    f.Editor->GetCurrentTextInfo(text, tag);
    EXPECT_EQ(text, u"ab");
    EXPECT_THROW(f.Editor->GetCurrentBreakInfo(width, style, color, tag), EViziVoduError);
}

TEST(EditorInserts, TheCaretsItemTextAsStoredAndIn8BitText) {
    test::TEditorFixture f({u"Да"});
    f.Doc().AddNL(u"Да", 1, 0);
    f.Editor->Format();
    f.SetCaret(0, 1);
    EXPECT_EQ(f.Editor->GetCurrentItemTextR(), std::string("\x14\x04\x30\x04", 4));
    EXPECT_EQ(f.Editor->GetCurrentItemTextA(), "\xC4\xE0");
    f.SetCaret(1, 1);
    EXPECT_EQ(f.Editor->GetCurrentItemTextR(), "\xC4\xE0");
    EXPECT_EQ(f.Editor->GetCurrentItemTextA(), "\xC4\xE0");
}

namespace {

// "before", a 2 x 2 table and "after" in the editor control; the cell (0, 1) opened.
struct EditorInsertsInCell : ::testing::Test {
    test::TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
    TVDTableInplaceEdit *Cell = nullptr;

    void SetUp() override {
        F.Doc().Clear();
        test::AddTableBetweenParagraphs(F.Doc(), 2, 2);
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(1));
        F.Editor->Format();
        F.Doc().UndoList->Clear();
        Table->EditCellEx(0, 1, true);
        int32_t row = -1, col = -1;
        Cell = Table->GetEditedCell(row, col);
    }
};

} // namespace

TEST_F(EditorInsertsInCell, GetCurrentItemExFindsTheItemOfItsClassInTheOpenCell) {
    ASSERT_NE(Cell, nullptr);
    TCustomViziVoduEdit *editor = nullptr;
    TCustomVDItemInfo *item = nullptr;
    // The cell's text item, with the cell's editor.
    EXPECT_TRUE(F.Editor->GetCurrentItemEx(&TCustomVDItemInfo::ClassInfo, editor, item));
    EXPECT_EQ(editor, Cell);
    EXPECT_EQ(item, Cell->GetEditVDData().GetItem(0));
    // The table itself, with the outer editor: the cell holds no table.
    EXPECT_TRUE(F.Editor->GetCurrentItemEx(&TVDTableItemInfo::ClassInfo, editor, item));
    EXPECT_EQ(editor, F.Editor);
    EXPECT_EQ(item, Table);
    EXPECT_FALSE(F.Editor->GetCurrentItemEx(&TVDBulletItemInfo::ClassInfo, editor, item));
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(item, nullptr);
}

TEST_F(EditorInsertsInCell, InsertionsAndGettersGoToTheOpenCell) {
    ASSERT_NE(Cell, nullptr);
    auto images = test::MakeColourImages();
    TTempFile file("cell.txt", "xy");
    Cell->GetEditVDData().SetSelectionBounds(0, 3, 0, 3);
    ASSERT_TRUE(F.Editor->InsertTextFromFile(file.Name(), 1251));
    ASSERT_TRUE(F.Editor->InsertBullet(1, images.get()));
    EXPECT_EQ(test::CellText(Cell->GetEditVDData()), "01xy#-6");
    EXPECT_EQ(Cell->GetEditVDData().ItemCount(), 2);
    TVDAnsiString name;
    TVDTag tag;
    int32_t index = -1;
    gfx::TCustomImageList *list = nullptr;
    F.Editor->GetCurrentBulletInfo(name, index, list, tag);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(F.Doc().ItemCount(), 3) << "the outer document is left alone";
}

TEST(EditorInserts, AControlThatChangedItselfIsPlacedAgain) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 2);
    std::unique_ptr<ui::TPanel> panel = Panel(30, 12);
    ui::TPanel *control = panel.get();
    ASSERT_TRUE(f.Editor->InsertControl("", std::move(panel), vdvaBaseline));
    const int32_t left = control->GetLeft(), top = control->GetTop();
    int32_t dNo = -1;
    f.Doc().Item2FirstDrawItem(1, dNo);
    ASSERT_GE(dNo, 0);
    const int32_t width = f.Doc().DrawItems[dNo]->Width;
    const int32_t bLeft = f.Doc().DrawItems[2]->Left;
    // Moved away with its size kept: back onto its draw item.
    control->SetBounds(left + 50, top + 40, 30, 12);
    f.Editor->AdjustControlPlacement2(control);
    EXPECT_EQ(control->GetLeft(), left);
    EXPECT_EQ(control->GetTop(), top);
    // The editor resizing it itself: left alone.
    f.Doc().ResizingControl = control;
    control->SetWidth(60);
    f.Editor->AdjustControlPlacement2(control);
    f.Doc().Item2FirstDrawItem(1, dNo);
    EXPECT_EQ(f.Doc().DrawItems[dNo]->Width, width);
    f.Doc().ResizingControl = nullptr;
    // Wider: formatted again, the text after it moves on by as much.
    f.Editor->AdjustControlPlacement2(control);
    f.Doc().Item2FirstDrawItem(1, dNo);
    EXPECT_EQ(f.Doc().DrawItems[dNo]->Width, width + 30);
    EXPECT_EQ(f.Doc().DrawItems[dNo + 1]->Left, bLeft + 30);
    // A control no item holds changes nothing.
    ui::TPanel stranger(nullptr);
    f.Editor->AdjustControlPlacement2(&stranger);
    EXPECT_EQ(f.Doc().DrawItems[dNo]->Width, width + 30);
}

// An RTF file that cannot be opened answers False and leaves the reading settings' error code
// saying so, for the application that asks why nothing came in.
TEST(EditorInserts, AnRTFFileThatCannotBeOpenedReportsTheOpenError) {
    const wbtest::TTempFolder folder;
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 2);
    TVDRTFReaderProperties &props = *f.Editor->GetRTFReadProperties();
    props.ErrorCode = rtf_ec_OK;
    EXPECT_FALSE(
        f.Editor->InsertRTFFromFileEd(rtl::Utf8ToUtf16((folder / "missing.rtf").string())));
    EXPECT_EQ(props.ErrorCode, rtf_ec_FileOpenError);
    EXPECT_EQ(f.Text(), "ab");
}

// A block read at the caret whose first item is a table with a cell of two runs of one style:
// the table was laid out as it went in and the runs were joined only afterwards, so the cell's
// lines named an item that was gone.
TEST(EditorInserts, ATableFirstInAnInsertedBlockIsLaidOutWithItsCellsRunsJoined) {
    for (const bool rtf : {false, true}) {
        SCOPED_TRACE(rtf ? "RTF" : "native");
        test::TEditorFixture source;
        source.Doc().Clear();
        auto table = TVDTableItemInfo::CreateEx(1, 2, &source.Doc());
        TVDTableCellData &cell = *table->GetCells(0, 0);
        cell.Clear();
        cell.AddNL(u"é", 0, 0);
        cell.AddNL(u"cd", 0, -1);
        source.Doc().AddItem(u"", std::move(table));
        source.Doc().AddNL(u"after", 0, 0);
        source.Editor->Format();
        rtl::TMemoryStream stream;
        rtf ? source.Editor->SaveRTFToStream(stream, false)
            : source.Editor->SaveVDFToStream(stream, false);
        stream.SetPosition(0);

        test::TEditorFixture f({u"one", u"two"});
        f.SetCaret(1, 0);
        ASSERT_TRUE(rtf ? f.Editor->InsertRTFFromStreamEd(stream)
                        : f.Editor->InsertVDFFromStreamEd(stream));

        EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        auto *read = dynamic_cast<TVDTableItemInfo *>(f.Doc().GetItem(1));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetCells(0, 0)->ItemCount(), 1);
        EXPECT_EQ(test::CellText(*read->GetCells(0, 0)->GetVDData()), "écd");
    }
}
