// The editor's item setters: each changes its item as one undo step of the type it is named by,
// undone and redone to the exact bytes; an item of the wrong kind is an error that changes
// nothing; bullets keep their image list; pictures become hot pictures and back with their
// image, tag and checkpoint; a break keeps the whole width it is given; controls are resized by the
// setter and by the item resizer; and a changed item's paragraph is formatted as a full formatting
// would; each reports its change once.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// The button is built with a null owner, so the unique_ptr alone holds it until it is handed to
// the editor. Its bounds give the starting size that the resize tests return to on undo.
std::unique_ptr<ui::TButton> Button(int32_t width, int32_t height) {
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetBounds(0, 0, width, height);
    return button;
}

// "ab", then one item of each kind on lines of their own: a break (1), a bullet (2), a hotspot
// (3), a picture (4), a hot picture (5) and a button (6), and "cd" (7).
struct TItems {
    // The body runs after the members are built, so both the image list and the editor exist here.
    // Item 0 is the fixture's "ab", which is why the items added below start at 1. They are added
    // straight to the editor and need the Format call before a test can place the caret or compare
    // draw items.
    TItems() {
        TViziVoduEdit &e = *F.Editor;
        e.AddBreakExTag(1, vdbsLine, gfx::clBlack, u"br");
        e.AddBulletExTag("bullet", 0, Images.get(), 0, u"bu");
        e.AddHotspotExTag("hotspot", 0, 1, Images.get(), 0, u"ho");
        e.AddPictureExTag("picture", std::make_unique<gfx::TBitmap>(30, 20), 0, vdvaBaseline,
                          u"pi");
        e.AddHotPictureTag("hot", std::make_unique<gfx::TBitmap>(30, 20), 0, vdvaBaseline, u"hp");
        e.AddControlExTag("button", Button(40, 20), 0, vdvaBaseline, u"co");
        F.Doc().AddNL(u"cd", 0, 0);
        e.Format();
        // Clearing here gives each test an empty undo list, so a count of 1 after an operation is
        // that operation's own step.
        F.Doc().UndoList->Clear();
    }
    TVDEditVDData &Doc() { return F.Doc(); }
    // The cast is to a reference, so an item of another kind raises std::bad_cast instead of being
    // read as the wrong type. The item is looked up on each call, which matters after a conversion
    // or an undo, when an older reference may no longer be the item in the document.
    template <class T> T &Item(int32_t itemNo) { return dynamic_cast<T &>(*Doc().GetItem(itemNo)); }
    ui::TControl &Control() { return *Item<TVDControlItemInfo>(6).GetControl(); }

    // Declared before F on purpose: members are destroyed in reverse order, so the editor and its
    // document go first, while the list their items were given as a plain pointer is still alive.
    std::unique_ptr<gfx::TImageList> Images = test::MakeColourImages(16);
    std::unique_ptr<gfx::TImageList> OtherImages = test::MakeColourImages(24);
    test::TEditorFixture F{std::initializer_list<const char16_t *>{u"ab"}};
};

// Op is run on a fresh TItems, and Changed then says whether the new values are in the document.
// Changed is asked again after a redo, so it must find its item by number and keep no pointer from
// the first call.
struct TSetterCase {
    const char *Name;
    std::function<void(TItems &)> Op;
    TVDUndoType UndoType;
    std::function<bool(TItems &)> Changed;
};

// Two tests loop over this table, so a setter added here is checked both for undo and for its
// single change report. New values must differ from those TItems starts with, as the break's width
// going from 1 to 4 does; otherwise the bytes would not change and the test would fail.
const TSetterCase SetterCases[] = {
    {"SetItemTextEdW", [](TItems &t) { t.F.Editor->SetItemTextEdW(7, u"новый"); }, vdutModifyItem,
     [](TItems &t) { return t.Doc().GetItemTextW(7) == u"новый"; }},
    {"SetItemTextEdA", [](TItems &t) { t.F.Editor->SetItemTextEdA(7, "xyz"); }, vdutModifyItem,
     [](TItems &t) { return t.Doc().GetItemTextW(7) == u"xyz"; }},
    {"SetBreakInfoEd",
     [](TItems &t) { t.F.Editor->SetBreakInfoEd(1, 4, vdbsDotted, gfx::clRed, u"new"); },
     vdutModifyItem,
     [](TItems &t) {
         auto &b = t.Item<TVDBreakItemInfo>(1);
         return b.LineWidth == 4 && b.Style == vdbsDotted && b.Color == gfx::clRed &&
                b.Tag == u"new";
     }},
    {"SetBulletInfoEd",
     [](TItems &t) { t.F.Editor->SetBulletInfoEd(2, "renamed", 2, nullptr, u"new"); },
     vdutModifyItem,
     [](TItems &t) {
         auto &b = t.Item<TVDBulletItemInfo>(2);
         // The setter was given a null list, so finding Images here shows that null does not clear
         // the item's list.
         return b.ImageIndex == 2 && b.Tag == u"new" && b.ItemText == "renamed" &&
                b.GetImageList() == t.Images.get();
     }},
    {"SetHotspotInfoEd",
     [](TItems &t) { t.F.Editor->SetHotspotInfoEd(3, "renamed", 2, 0, nullptr, u"new"); },
     vdutModifyItem,
     [](TItems &t) {
         auto &h = t.Item<TVDHotspotItemInfo>(3);
         // The two indexes are set to different values, 2 and 0, so a setter that mixed them up
         // would be caught.
         return h.ImageIndex == 2 && h.HotImageIndex == 0 && h.Tag == u"new" &&
                h.GetImageList() == t.Images.get();
     }},
    {"SetPictureInfoEd",
     [](TItems &t) {
         t.F.Editor->SetPictureInfoEd(4, "renamed", std::make_unique<gfx::TBitmap>(50, 25),
                                      vdvaMiddle, u"new");
     },
     vdutModifyItem,
     [](TItems &t) {
         auto &p = t.Item<TVDGraphicItemInfo>(4);
         return p.GetImage()->GetWidth() == 50 && p.VAlign == vdvaMiddle && p.Tag == u"new" &&
                p.ItemText == "renamed";
     }},
    {"SetControlInfoEd",
     [](TItems &t) { t.F.Editor->SetControlInfoEd(6, "renamed", vdvaAbsMiddle, u"new"); },
     vdutModifyItem,
     [](TItems &t) {
         auto &c = t.Item<TVDControlItemInfo>(6);
         return c.VAlign == vdvaAbsMiddle && c.Tag == u"new" && c.ItemText == "renamed";
     }},
    {"ConvertToHotPicture", [](TItems &t) { t.F.Editor->ConvertToHotPicture(4); }, vdutToHypertext,
     [](TItems &t) { return t.Doc().GetItem(4)->StyleNo == StyleNoHotPicture; }},
    {"ConvertToPicture", [](TItems &t) { t.F.Editor->ConvertToPicture(5); }, vdutFromHypertext,
     [](TItems &t) { return t.Doc().GetItem(5)->StyleNo == StyleNoPicture; }},
};

} // namespace

TEST(EditorItemSetters, EachChangesItsItemAsOneStepThatUndoesAndRedoesToTheBytes) {
    for (const TSetterCase &c : SetterCases) {
        TItems t;
        const std::string start = t.F.VDFBytes();
        c.Op(t);
        EXPECT_TRUE(c.Changed(t)) << c.Name;
        // UndoAction describes the step that would be undone next, so it has to be read before
        // Undo is called.
        EXPECT_EQ(t.F.Editor->UndoAction(), c.UndoType) << c.Name;
        EXPECT_EQ(t.Doc().UndoList->Count(), 1) << c.Name;
        const std::string end = t.F.VDFBytes();
        // Without this check a setter that did nothing would pass the byte comparisons after undo
        // and redo.
        EXPECT_NE(end, start) << c.Name;
        t.F.Editor->Undo();
        EXPECT_EQ(t.F.VDFBytes(), start) << c.Name;
        t.F.Editor->Redo();
        EXPECT_EQ(t.F.VDFBytes(), end) << c.Name;
        EXPECT_TRUE(c.Changed(t)) << c.Name;
        // What undo and redo formatted is what a full formatting gives.
        const std::string partial = test::DumpDrawItems(t.Doc());
        t.F.Editor->Format();
        EXPECT_EQ(test::DumpDrawItems(t.Doc()), partial) << c.Name;
    }
}

// An application that saves or counts on OnChange sees one change: a setter that also sets the
// tag through the editor's own tag setter reported twice.
TEST(EditorItemSetters, EachReportsItsChangeOnce) {
    for (const TSetterCase &c : SetterCases) {
        TItems t;
        int reports = 0;
        // The handler is attached after TItems has filled and formatted the document, so building
        // it adds nothing to the count.
        t.F.Editor->OnChange = [&reports](ui::TComponent *) { ++reports; };
        c.Op(t);
        EXPECT_EQ(reports, 1) << c.Name;
    }
}

TEST(EditorItemSetters, AnItemOfAnotherKindIsAnErrorThatChangesNothing) {
    const std::pair<const char *, std::function<void(TItems &)>> cases[] = {
        {"SetBreakInfoEd on text",
         [](TItems &t) { t.F.Editor->SetBreakInfoEd(0, 1, vdbsLine, gfx::clRed, u""); }},
        {"SetBulletInfoEd on a picture",
         [](TItems &t) { t.F.Editor->SetBulletInfoEd(4, "", 0, nullptr, u""); }},
        // A hotspot given to the bullet setter would lose its second image and its link.
        {"SetBulletInfoEd on a hotspot",
         [](TItems &t) { t.F.Editor->SetBulletInfoEd(3, "", 0, nullptr, u""); }},
        {"SetHotspotInfoEd on a bullet",
         [](TItems &t) { t.F.Editor->SetHotspotInfoEd(2, "", 0, 0, nullptr, u""); }},
        {"SetPictureInfoEd on a control",
         [](TItems &t) {
             t.F.Editor->SetPictureInfoEd(6, "", std::make_unique<gfx::TBitmap>(5, 5), vdvaBaseline,
                                          u"");
         }},
        {"SetControlInfoEd on a break",
         [](TItems &t) { t.F.Editor->SetControlInfoEd(1, "", vdvaBaseline, u""); }},
    };
    for (const auto &[name, op] : cases) {
        TItems t;
        const std::string start = t.F.VDFBytes();
        // A try block is used instead of EXPECT_THROW because the message is checked too.
        // ADD_FAILURE does not throw, so when no error comes the state checks below still run and
        // the loop goes on to the next case.
        try {
            op(t);
            ADD_FAILURE() << name << ": no error";
        } catch (const EViziVoduError &e) {
            EXPECT_EQ(e.Message(), u"Can't get or set this kind of information for this item")
                << name;
        }
        EXPECT_EQ(t.F.VDFBytes(), start) << name;
        // The kind must be checked before an undo step is opened, or a refused call would leave a
        // step behind.
        EXPECT_EQ(t.Doc().UndoList->Count(), 0) << name;
    }
}

// Text of an odd number of bytes given to a Unicode item was set, and the error came out of the
// item's measuring with the odd text in the document; it is refused first, as the document's own
// setter refuses it.
TEST(EditorItemSetters, OddBytesForAUnicodeItemAreAnErrorThatChangesNothing) {
    const std::pair<const char *, std::function<void(TItems &)>> cases[] = {
        {"SetItemTextEdR", [](TItems &t) { t.F.Editor->SetItemTextEdR(7, "abc"); }},
        {"SetCurrentItemTextR",
         [](TItems &t) {
             // The other case names item 7 directly; this setter takes the item at the caret, so
             // the caret has to be put there first.
             t.F.SetCaret(7, 1);
             t.F.Editor->SetCurrentItemTextR("abc");
         }},
    };
    for (const auto &[name, op] : cases) {
        TItems t;
        // The test rests on this: "abc" is three bytes, which is one and a half UTF-16 units, and
        // that is an error only because the item holds Unicode text.
        ASSERT_TRUE(t.Doc().GetItem(7)->ItemOptions.Contains(vdioUnicode));
        const std::string start = t.F.VDFBytes();
        try {
            op(t);
            ADD_FAILURE() << name << ": no error";
        } catch (const EViziVoduError &e) {
            EXPECT_EQ(e.Message(), rtl::UnicodeString(errmsg::UnicodeOperation)) << name;
        }
        EXPECT_EQ(t.F.VDFBytes(), start) << name;
        EXPECT_EQ(t.Doc().UndoList->Count(), 0) << name;
    }
}

TEST(EditorItemSetters, AReadOnlyEditorRefusesBeforeLookingAtTheItem) {
    TItems t;
    const std::string start = t.F.VDFBytes();
    t.F.Editor->SetReadOnly(true);
    test::TBeepCounter beeps;
    // Item 0 is text, so in a writable editor this call raises the wrong-kind error. Here the
    // read-only check comes first and the call returns quietly.
    EXPECT_NO_THROW(t.F.Editor->SetBreakInfoEd(0, 1, vdbsLine, gfx::clRed, u""));
    EXPECT_NO_THROW(t.F.Editor->SetPictureInfoEd(4, "", std::make_unique<gfx::TBitmap>(5, 5),
                                                 vdvaBaseline, u""));
    t.F.Editor->ConvertToHotPicture(4);
    EXPECT_EQ(t.F.VDFBytes(), start);
    EXPECT_EQ(t.Doc().UndoList->Count(), 0);
    // Three calls were refused, the two setters and the conversion, and each beeps once.
    EXPECT_EQ(beeps.Count, 3);
}

TEST(EditorItemSetters, ABulletKeepsItsImageListWhateverListIsGiven) {
    TItems t;
    // A real list is given this time, where the table above passes null. The list is ignored, but
    // the image index that comes with it is still applied.
    t.F.Editor->SetBulletInfoEd(2, "b", 1, t.OtherImages.get(), u"");
    EXPECT_EQ(t.Item<TVDBulletItemInfo>(2).GetImageList(), t.Images.get());
    EXPECT_EQ(t.Item<TVDBulletItemInfo>(2).ImageIndex, 1);
    t.F.Editor->SetHotspotInfoEd(3, "h", 1, 2, t.OtherImages.get(), u"");
    EXPECT_EQ(t.Item<TVDHotspotItemInfo>(3).GetImageList(), t.Images.get());
}

// A rule keeps the whole width it is given, inserted or set: a twips sheet's rules are wider
// than a byte (the document's own reading keeps them whole too).
TEST(EditorItemSetters, ABreakKeepsTheWholeWidthItIsGiven) {
    // 255 and 256 lie on either side of what a byte holds. Cut to a byte, 300 would come back as
    // 44; 100000 would not fit in 16 bits either and would come back as 34464.
    for (const TVDStyleLength width : {3, 255, 256, 300, 100000}) {
        SCOPED_TRACE(width);
        TItems t;
        t.F.Editor->SetBreakInfoEd(1, width, vdbsDotted, gfx::clRed, u"set");
        EXPECT_EQ(t.Item<TVDBreakItemInfo>(1).LineWidth, width);
        // Text offsets count from 1, so this is the place before the "c". The inserted break
        // therefore takes number 7 and "cd" moves on to 8.
        t.F.SetCaret(7, 1);
        ASSERT_TRUE(t.F.Editor->InsertBreak(width, vdbsLine, gfx::clBlue));
        // The pointer cast gives null if item 7 is not a break, and the assertion then leaves the
        // test before the pointer is used.
        const auto *inserted = dynamic_cast<TVDBreakItemInfo *>(t.Doc().GetItem(7));
        ASSERT_NE(inserted, nullptr);
        EXPECT_EQ(inserted->LineWidth, width);
    }
}

TEST(EditorItemSetters, APictureBecomesAHotPictureAndBackWithItsImageTagAndCheckpoint) {
    TItems t;
    gfx::TGraphic &image = *t.Item<TVDGraphicItemInfo>(4).GetImage();
    // Transparency is a property of the image besides its size, so a conversion that kept only the
    // width and height would be noticed.
    image.SetTransparent(true);
    t.F.Editor->SetCheckpointInfoEd(4, u"cp tag", u"mark", true);
    // Setting the checkpoint is an edit too; clearing the list leaves just the two conversions
    // below to be undone.
    t.Doc().UndoList->Clear();
    const std::string start = t.F.VDFBytes();
    // Fetches item 4 anew on each call, since a conversion or undo may put another object in its
    // place. The assertions inside return from the lambda only, so the rest of the test still runs
    // after one fails.
    auto expectKept = [&](int32_t styleNo) {
        const auto &p = t.Item<TVDGraphicItemInfo>(4);
        EXPECT_EQ(p.StyleNo, styleNo);
        ASSERT_NE(p.GetImage(), nullptr);
        EXPECT_EQ(p.GetImage()->GetWidth(), 30);
        EXPECT_EQ(p.GetImage()->GetHeight(), 20);
        EXPECT_TRUE(p.GetImage()->GetTransparent());
        EXPECT_EQ(p.Tag, u"pi");
        EXPECT_EQ(p.ItemText, "picture");
        ASSERT_NE(p.Checkpoint, nullptr);
        EXPECT_EQ(p.Checkpoint->Name, u"mark");
        // The checkpoint points back at its item, so when it is moved to another item object this
        // pointer must be moved with it.
        EXPECT_EQ(p.Checkpoint->ItemInfo, &p);
        EXPECT_EQ(t.F.Editor->GetItemCheckpoint(4), p.Checkpoint);
    };
    t.F.Editor->ConvertToHotPicture(4);
    expectKept(StyleNoHotPicture);
    t.F.SetCaret(4, 0);
    t.F.Editor->ConvertToPicture(-1); // the caret's item
    expectKept(StyleNoPicture);
    // Converting back gives the starting bytes although both conversions stay in the undo list as
    // separate steps.
    EXPECT_EQ(t.F.VDFBytes(), start);
    // The steps come off in reverse: the first undo takes back ConvertToPicture, so the picture is
    // hot again, and the second takes back ConvertToHotPicture.
    t.F.Editor->Undo();
    expectKept(StyleNoHotPicture);
    t.F.Editor->Undo();
    expectKept(StyleNoPicture);
    EXPECT_EQ(t.F.VDFBytes(), start);
}

// Unlike the setters, the conversions raise no error for an unsuitable item. They must also record
// no step, or the user would have an undo that changes nothing.
TEST(EditorItemSetters, ConvertingAnItemThatIsNotOfTheRightKindDoesNothing) {
    TItems t;
    const std::string start = t.F.VDFBytes();
    t.F.Editor->ConvertToPicture(0);    // text
    t.F.Editor->ConvertToPicture(4);    // already a picture
    t.F.Editor->ConvertToHotPicture(5); // already a hot picture
    t.F.Editor->ConvertToHotPicture(6); // a control
    EXPECT_EQ(t.F.VDFBytes(), start);
    EXPECT_EQ(t.Doc().UndoList->Count(), 0);
}

TEST(EditorItemSetters, APictureGivenItsOwnImageKeepsACopyAndUndoes) {
    TItems t;
    const std::string start = t.F.VDFBytes();
    TVDAnsiString name;
    gfx::TGraphic *own = nullptr;
    TVDVAlign vAlign = vdvaBaseline;
    TVDTag tag;
    t.F.Editor->GetPictureInfo(4, name, own, vAlign, tag);
    // GetPictureInfo gave out the item's own image, and wrapping it in a unique_ptr hands over an
    // object the item already owns. The setter has to notice this and give the item a copy, or the
    // same image would have two owners and be deleted twice.
    t.F.Editor->SetPictureInfoEd(4, name, std::unique_ptr<gfx::TGraphic>(own), vdvaAbsBottom, tag);
    const auto &p = t.Item<TVDGraphicItemInfo>(4);
    EXPECT_NE(p.GetImage(), own);
    EXPECT_EQ(p.GetImage()->GetWidth(), 30);
    EXPECT_EQ(p.VAlign, vdvaAbsBottom);
    t.F.Editor->Undo();
    EXPECT_EQ(t.F.VDFBytes(), start);
    // Undo brings back the very same image object, not another copy, so the original must have
    // stayed alive while the step was in the undo list.
    EXPECT_EQ(t.Item<TVDGraphicItemInfo>(4).GetImage(), own);
}

TEST(EditorItemSetters, TheTextSetterMovesSelectionBoundsBeyondTheNewEndToIt) {
    test::TEditorFixture f({u"abcdef", u"gh"});
    // Offsets count from 1, so 3 to 7 selects "cdef". The end of "xy" is offset 3: the start of
    // the selection already lies there and stays, while the end is pulled back from 7, which
    // leaves the selection empty.
    f.Select(0, 3, 0, 7);
    f.Editor->SetItemTextEd(0, u"xy");
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, false);
    EXPECT_EQ(so, 3);
    EXPECT_EQ(eo, 3);
    EXPECT_EQ(f.Text(), "xy¶gh");
    EXPECT_EQ(f.Editor->UndoAction(), vdutModifyItem);
}

// A thicker rule is a higher line; a wider picture may widen the document.
TEST(EditorItemSetters, AChangedItemIsFormattedAsAFullFormattingWould) {
    // Each change alters the size of what is drawn, such as the picture going from 30 by 20 to 900
    // by 60, so lines left with their old heights or positions would show in the dump.
    const std::pair<const char *, std::function<void(TItems &)>> cases[] = {
        {"break", [](TItems &t) { t.F.Editor->SetBreakInfoEd(1, 30, vdbs3d, gfx::clRed, u""); }},
        {"picture",
         [](TItems &t) {
             t.F.Editor->SetPictureInfoEd(4, "", std::make_unique<gfx::TBitmap>(900, 60),
                                          vdvaBaseline, u"");
         }},
        {"control", [](TItems &t) { t.F.Editor->ResizeControl(6, 700, 50); }},
        {"text", [](TItems &t) { t.F.Editor->SetItemTextEd(7, std::u16string(90, u'w')); }},
    };
    for (const auto &[name, op] : cases) {
        TItems t;
        op(t);
        // The dump is taken before Format, which lays out the whole document again and would hide
        // anything the setter's own formatting had missed.
        const std::string partial = test::DumpDrawItems(t.Doc());
        t.F.Editor->Format();
        EXPECT_EQ(test::DumpDrawItems(t.Doc()), partial) << name;
    }
}

TEST(EditorItemSetters, AControlIsResizedAsOneStepAndTheSameSizeRecordsNothing) {
    TItems t;
    t.F.Editor->ResizeControl(6, 40, 20);
    ASSERT_LE(t.Doc().UndoList->Count(), 1);
    // Asking for the present size may leave either no step or one empty step; both pass. Last is
    // reached only when the list is not empty.
    EXPECT_TRUE(t.Doc().UndoList->Count() == 0 || t.Doc().UndoList->Last()->Count() == 0);
    t.F.SetCaret(6, 0);
    t.F.Editor->ResizeCurrentControl(60, 30);
    EXPECT_EQ(t.Control().GetWidth(), 60);
    EXPECT_EQ(t.Control().GetHeight(), 30);
    // A resize through the setter is recorded as a modified item, while the resizer in the next
    // test records vdutResize.
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutModifyItem);
    EXPECT_EQ(t.Doc().ResizingControl, nullptr);
    // A single undo restores the width and the height together, so both belong to one step.
    t.F.Editor->Undo();
    EXPECT_EQ(t.Control().GetWidth(), 40);
    EXPECT_EQ(t.Control().GetHeight(), 20);
    t.F.Editor->Redo();
    EXPECT_EQ(t.Control().GetWidth(), 60);
    EXPECT_EQ(t.Control().GetHeight(), 30);
}

TEST(EditorItemSetters, TheResizerResizesAControlToAtLeastOnePixelInOneStep) {
    TItems t;
    // ResizeItem takes the outer size of the item, with the border on both sides. The border is
    // added here so that the control itself should come out as 80 by 10.
    const int32_t border = 2 * t.Item<TVDControlItemInfo>(6).GetBorderWidth();
    t.Doc().ResizeItem(6, 80 + border, 10 + border);
    EXPECT_EQ(t.Control().GetWidth(), 80);
    EXPECT_EQ(t.Control().GetHeight(), 10);
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutResize);
    // Taking the border off 0 and -5 leaves nothing or less than nothing, so both sides are raised
    // to the minimum of 1.
    t.Doc().ResizeItem(6, 0, -5);
    EXPECT_EQ(t.Control().GetWidth(), 1);
    EXPECT_EQ(t.Control().GetHeight(), 1);
    t.F.Editor->Undo();
    t.F.Editor->Undo();
    EXPECT_EQ(t.Control().GetWidth(), 40);
    EXPECT_EQ(t.Control().GetHeight(), 20);
    // Undo takes steps off this list. It started empty, so two undos that empty it show that each
    // resize made one step.
    EXPECT_EQ(t.Doc().UndoList->Count(), 0);
}

TEST(EditorItemSetters, AnItemModifyBracketAtTheCaretFormatsTheChangedItem) {
    TItems t;
    t.F.SetCaret(4, 0);
    int32_t modifyData = 0;
    // Begin fills modifyData with what End needs later, so the same variable must be passed to
    // both, and the caret must stay on the item in between.
    t.F.Editor->BeginCurrentItemModify(modifyData);
    // The field is written directly, with no setter involved, so nothing is formatted until
    // EndCurrentItemModify. The bitmap is 30 wide, and drawing it at 200 changes the layout that
    // the dumps compare.
    t.Item<TVDGraphicItemInfo>(4).ImageWidth = 200;
    t.F.Editor->EndCurrentItemModify(modifyData);
    const std::string partial = test::DumpDrawItems(t.Doc());
    t.F.Editor->Format();
    EXPECT_EQ(test::DumpDrawItems(t.Doc()), partial);
}
