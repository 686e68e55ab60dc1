// Stored forms of the styled controls: their published properties, what is left out, the rules
// a glyph button of a standard kind follows while it is loaded, and the frame controller's.
#include "controls/BvStreaming.h"

#include "controls/BvButton.h"
#include "controls/BvCommon_Settings.h"
#include "controls/BvPanel.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace controls;

// A data module: stores every component it owns.
class TStoredModule : public rtl::TComponent {
public:
    using TComponent::TComponent;
    static const rtl::TClassInfo &StaticClassInfo() {
        // Built once, on the first call, and shared by all instances. Naming the parent's class
        // info keeps the properties of TComponent, such as the name, known for this class.
        static const rtl::TClassInfo info =
            rtl::TClassBuilder<TStoredModule>("TStoredModule", &TComponent::StaticClassInfo())
                .Build();
        return info;
    }
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
    // Hands the owned components to the writer in index order. The root argument is not needed,
    // because everything the module owns is stored.
    void GetChildren(const std::function<void(rtl::TComponent *)> &proc,
                     rtl::TComponent *) override {
        for (int32_t i = 0; i < GetComponentCount(); ++i) {
            proc(GetComponent(i));
        }
    }
};

// The stream of a root component, as bytes to look into, and the root read back from it.
std::string Written(rtl::TComponent &root) {
    rtl::TMemoryStream stream;
    // The writer is a temporary, gone at the end of this statement, so its work is finished before
    // the memory is read below.
    rtl::TWriter(stream).WriteRootComponent(root);
    // The length is passed explicitly because the stream is binary and may contain zero bytes, at
    // which a plain C string would end.
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

void ReadInto(const std::string &bytes, rtl::TComponent &root) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    // Writing moved the position to the end; the reader has to start at the first byte.
    stream.SetPosition(0);
    rtl::TReader(stream).ReadRootComponent(root);
}

// A plain, case-sensitive search of the bytes, which also finds a name inside a longer one:
// "Color" is found in "ParentColor". A test that needs the exact name puts the length byte in
// front of it.
bool Holds(const std::string &bytes, const std::string &name) {
    return bytes.find(name) != std::string::npos;
}

TEST(StoredControls, PanelKeepsItsPropertiesAndWritesNoDefaults) {
    TBvPanel plain(nullptr);
    plain.SetName(u"Plain");
    const std::string defaults = Written(plain);
    // Because the search matches parts of names, the "Color" entry also demands that no other
    // property with that word in its name was written.
    for (const char *name : {"BorderOuter", "BorderSides", "VisualStyle", "GridXSize", "WordWrap",
                             "Color", "FlatColorAdjustment"}) {
        EXPECT_FALSE(Holds(defaults, name)) << name;
    }

    TBvPanel panel(nullptr);
    panel.SetName(u"Bar");
    panel.SetBorderOuter(fsFlatRounded);
    panel.SetBorderSides({sdTop, sdBottom});
    panel.SetVisualStyle(vsGradient);
    panel.SetGradientDirection(gdSquareBox);
    // The 0 has to come back as a real value, distinct from a size that was not stored.
    panel.SetGridSize(5, 0);
    panel.SetFlatColorAdjustment(-12);
    panel.SetWordWrap(false);
    panel.SetCaption(u"Итог");
    panel.SetColor(gfx::clRed);
    TBvPanel read(nullptr);
    ReadInto(Written(panel), read);
    EXPECT_EQ(read.GetBorderOuter(), fsFlatRounded);
    EXPECT_EQ(read.GetBorderSides(), (TSides{sdTop, sdBottom}));
    EXPECT_EQ(read.GetVisualStyle(), vsGradient);
    EXPECT_EQ(read.GetGradientDirection(), gdSquareBox);
    EXPECT_EQ(read.GetGridXSize(), 5);
    EXPECT_EQ(read.GetGridYSize(), 0);
    EXPECT_EQ(read.GetFlatColorAdjustment(), -12);
    EXPECT_FALSE(read.GetWordWrap());
    EXPECT_EQ(read.GetCaption(), u"Итог");
    EXPECT_EQ(read.GetColor(), gfx::clRed);
}

TEST(StoredControls, GroupButtonStaysDown) {
    TBvButton button(nullptr);
    button.SetName(u"Toggle");
    button.SetGroupIndex(3);
    button.SetAllowAllUp(true);
    // Down is set last, when the button is already in group 3 with all-up allowed. Reading has to
    // end in the same state, with the group and the pressed button both restored.
    button.SetDown(true);
    button.SetHotTrack(true);
    button.SetTextStyle(tsShadow);
    button.SetModalResult(ui::mrRetry);
    TBvButton read(nullptr);
    ReadInto(Written(button), read);
    EXPECT_EQ(read.GetGroupIndex(), 3);
    EXPECT_TRUE(read.GetDown());
    EXPECT_TRUE(read.GetHotTrack());
    EXPECT_EQ(read.GetTextStyle(), tsShadow);
    EXPECT_EQ(read.GetModalResult(), ui::mrRetry);
}

// A standard kind stores neither Cancel nor its own caption (compared case-sensitively); a
// caption of the user's own is stored and survives the kind being read after it.
TEST(StoredControls, KindButtonKeepsAStoredCaptionAndGetsItsOwnOtherwise) {
    struct Case {
        TBitBtnKind kind;
        const char16_t *caption;
        bool captionStored;
    };
    // "&Yes" is what bkYes supplies itself, so it is left out and comes back with the kind. "&yes"
    // differs only in case and the Russian caption altogether, so both are stored and must not be
    // replaced by "&Yes".
    for (const Case c : {Case{bkYes, u"&Yes", false}, Case{bkYes, u"&yes", true},
                         Case{bkYes, u"Да", true}, Case{bkNo, u"&No", false}}) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.caption));
        TBvBitBtn button(nullptr);
        button.SetName(u"Answer");
        button.SetKind(c.kind);
        button.SetCaption(c.caption);
        const std::string bytes = Written(button);
        EXPECT_EQ(Holds(bytes, "Caption"), c.captionStored);
        EXPECT_FALSE(Holds(bytes, "Cancel"));
        TBvBitBtn read(nullptr);
        ReadInto(bytes, read);
        EXPECT_EQ(read.GetKind(), c.kind);
        EXPECT_EQ(read.GetCaption(), c.caption);
        // Neither flag was set by the test: bkYes makes the button the default one and bkNo the
        // cancel one, on reading as well, although the stream holds no Cancel.
        EXPECT_EQ(read.GetDefault(), c.kind == bkYes);
        EXPECT_EQ(read.GetCancel(), c.kind == bkNo);
    }
    // A button without a standard kind has nothing to derive Cancel from, so here the property
    // must be stored.
    TBvBitBtn custom(nullptr);
    custom.SetName(u"Stop");
    custom.SetCancel(true);
    TBvBitBtn read(nullptr);
    ReadInto(Written(custom), read);
    EXPECT_TRUE(read.GetCancel());
    EXPECT_EQ(read.GetKind(), bkCustom);
}

// The user's glyph is stored with its pixels, and with the cell count the button had.
TEST(StoredControls, GlyphAndItsCellCountComeBack) {
    gfx::TBitmap glyph(64, 16);
    glyph.GetCanvas().GetBrush().SetColor(gfx::clOlive);
    glyph.GetCanvas().FillRect(gfx::Rect(0, 0, 64, 16));
    // One pixel differs from an otherwise plain picture, so the comparison at (20, 3) would reveal
    // rows or columns that came back shifted or flipped.
    glyph.GetCanvas().SetPixel(20, 3, gfx::clRed);
    TBvBitBtn button(nullptr);
    button.SetName(u"Pictured");
    button.SetGlyph(glyph);
    // Width divided by height would give 4 cells. With 2 set, a count worked out from the
    // picture's shape on reading would fail the check below.
    button.SetNumGlyphs(2);
    TBvBitBtn read(nullptr);
    ReadInto(Written(button), read);
    ASSERT_EQ(read.GetGlyph().GetWidth(), 64);
    ASSERT_EQ(read.GetGlyph().GetHeight(), 16);
    EXPECT_EQ(read.GetGlyph().ScanLine(3)[20], glyph.ScanLine(3)[20]);
    EXPECT_EQ(read.GetGlyph().ScanLine(15)[63], glyph.ScanLine(15)[63]);
    EXPECT_EQ(read.GetNumGlyphs(), 2);

    TBvBitBtn stock(nullptr);
    stock.SetName(u"Ok");
    stock.SetKind(bkOK);
    // Names are stored behind a length byte, so "\x05Glyph" matches only the five-letter property
    // and not "NumGlyphs".
    EXPECT_FALSE(Holds(Written(stock), "\x05Glyph")) << "a kind's stock glyph comes with the kind";
}

// A glyph whose sizes do not match its bytes is refused before anything is allocated.
TEST(StoredControls, GlyphDataOfTheWrongSizeIsRefused) {
    gfx::TBitmap glyph(2, 2);
    TBvBitBtn button(nullptr);
    button.SetName(u"Pictured");
    button.SetGlyph(glyph);
    std::string bytes = Written(button);
    const size_t at = bytes.find("WBGL");
    ASSERT_NE(at, std::string::npos);
    // The width follows the four letters of the mark, lowest byte first. Changing its third byte
    // turns 02 00 00 00 into 02 00 7F 00, which is 0x7F0002, far more pixels than the data holds.
    bytes[at + 6] = '\x7F'; // width 0x7F0002
    TBvBitBtn read(nullptr);
    EXPECT_THROW(ReadInto(bytes, read), rtl::Exception);
}

// "FrameFlat" of an older form turns hot tracking on; the sides stored before it stay.
TEST(StoredControls, ControllerLoadedWithHotTrackingKeepsItsStoredSides) {
    rtl::TMemoryStream stream;
    {
        rtl::TWriter w(stream);
        w.WriteSignature();
        w.WriteStr("TBvFrameController");
        w.WriteStr("Frames");
        w.WriteStr("FrameSides");
        // Bit 0 stands for the first name, so only sdLeft is stored. It is written before
        // FrameFlat on purpose: hot tracking is then switched on with the sides already read, and
        // must not overwrite them.
        w.WriteSet(0b0001, {"sdLeft", "sdTop", "sdRight", "sdBottom"});
        w.WriteStr("FrameFlat");
        w.WriteBoolean(true);
        w.WriteListEnd();
        w.WriteListEnd();
    }
    stream.SetPosition(0);
    TBvFrameController read(nullptr);
    rtl::TReader(stream).ReadRootComponent(read);
    EXPECT_TRUE(read.GetFrameHotTrack());
    EXPECT_TRUE(read.GetFrameVisible());
    EXPECT_EQ(read.GetFrameSides(), TSides{sdLeft});

    // Switched off first, so that the next call really turns tracking on again. Outside loading,
    // that step replaces the single stored side with all four.
    read.SetFrameHotTrack(false);
    read.SetFrameHotTrack(true); // not loading: all four sides
    EXPECT_EQ(read.GetFrameSides(), AllSides);
}

TEST(StoredControls, ControllerStoresItsColourOnlyWhenNotTakenFromTheParent) {
    TBvFrameController own(nullptr);
    own.SetName(u"Own");
    own.SetColor(gfx::clYellow);
    own.SetFrameStyle(fsGroove);
    TBvFrameController read(nullptr);
    ReadInto(Written(own), read);
    EXPECT_EQ(read.GetColor(), gfx::clYellow);
    EXPECT_EQ(read.GetFocusColor(), gfx::clYellow) << "the focus colour moved with it";
    EXPECT_EQ(read.GetFrameStyle(), fsGroove);

    // The controller still has its yellow colour, but it now counts as taken from the parent, so
    // the flag is written in place of the colour.
    own.SetParentColor(true);
    const std::string bytes = Written(own);
    // The literal is split because a hex escape takes in every hex digit that follows: "\x05Color"
    // would begin with the character 0x5C. The length byte keeps "ParentColor" and "FocusColor"
    // from matching.
    EXPECT_FALSE(Holds(bytes, "\x05"
                              "Color"));
    EXPECT_TRUE(Holds(bytes, "ParentColor"));
}

// Registered, the controls are made by class name, and references between them are resolved:
// the panel joins its controller, which has its store.
TEST(StoredControls, AFormOfStyledControlsIsReadByClassName) {
    // Must come before reading: the reader creates the children from the class names in the
    // stream. The root needs no registration here, as ReadInto is given an existing object.
    RegisterControlClasses();
    TStoredModule root(nullptr);
    root.SetName(u"Module");
    auto *store = new TBvRegIniFile(&root); // owned by root
    store->SetName(u"Store");
    store->SetPathType(ptRegistry);
    store->SetRegKey(hkeyLocalMachine);
    store->SetAutoUpdateIniFile(false);
    auto *frames = new TBvFrameController(&root); // owned by root
    frames->SetName(u"Frames");
    frames->SetRegIniFile(store);
    frames->SetFrameVisible(true);
    frames->SetFrameStyle(fsBump);
    auto *panel = new TBvPanel(&root); // owned by root
    panel->SetName(u"Bar");
    panel->SetFrameController(frames);
    auto *button = new TBvBitBtn(&root); // owned by root
    button->SetName(u"Close");
    button->SetKind(bkClose);
    const std::string bytes = Written(root);
    // The bytes already hold the reference, so the panel can leave its controller here, before
    // root destroys both.
    panel->SetFrameController(nullptr);

    TStoredModule read(nullptr);
    ReadInto(bytes, read);
    auto *readStore = dynamic_cast<TBvRegIniFile *>(read.FindComponent(u"Store"));
    auto *readFrames = dynamic_cast<TBvFrameController *>(read.FindComponent(u"Frames"));
    auto *readPanel = dynamic_cast<TBvPanel *>(read.FindComponent(u"Bar"));
    auto *readButton = dynamic_cast<TBvBitBtn *>(read.FindComponent(u"Close"));
    // Stops the test before the pointers are used: each is null if the component was not found or
    // was made as another class.
    ASSERT_TRUE(readStore && readFrames && readPanel && readButton);
    EXPECT_EQ(readStore->GetPathType(), ptRegistry);
    EXPECT_EQ(readStore->GetRegKey(), hkeyLocalMachine);
    EXPECT_FALSE(readStore->GetAutoUpdateIniFile());
    // Compared by address, so the reference must lead to the store inside the module just read,
    // not to the one in root, which is still alive. The same goes for the panel's controller.
    EXPECT_EQ(readFrames->GetRegIniFile(), readStore);
    EXPECT_EQ(readPanel->GetFrameController(), readFrames);
    // The test set fsBump on the controller alone; the panel has it only through having joined.
    EXPECT_EQ(readPanel->GetBorderOuter(), fsBump);
    EXPECT_EQ(readButton->GetKind(), bkClose);
    EXPECT_EQ(readButton->GetCaption(), u"&Close");
    readPanel->SetFrameController(nullptr);
}

} // namespace
