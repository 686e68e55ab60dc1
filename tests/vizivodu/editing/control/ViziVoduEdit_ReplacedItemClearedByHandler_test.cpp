// Items replaced by new objects, and items brought back by undo, under a handler that clears the
// document when told of an item or a control: the edit ends at that notice, nothing freed with
// the document is touched afterwards, and the editor stays whole and editable.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/ImgList.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

using namespace vizivodu;

namespace {

// "ab", then a picture (1), a hot picture (2), a break (3), a bullet (4), a hotspot (5) and a
// button (6) on lines of their own, and "cd" (7).
struct TReplaceableItems {
    explicit TReplaceableItems(int32_t undoLimit) {
        TViziVoduEdit &e = *F.Editor;
        e.SetUndoLimit(undoLimit);
        e.AddPictureExTag("picture", std::make_unique<gfx::TBitmap>(30, 20), 0, vdvaBaseline,
                          u"pi");
        e.AddHotPictureTag("hot", std::make_unique<gfx::TBitmap>(30, 20), 0, vdvaBaseline, u"hp");
        e.AddBreakExTag(1, vdbsLine, gfx::clBlack, u"br");
        e.AddBulletExTag("bullet", 0, Images.get(), 0, u"bu");
        e.AddHotspotExTag("hotspot", 0, 1, Images.get(), 0, u"ho");
        auto button = std::make_unique<ui::TButton>(nullptr);
        button->SetBounds(0, 0, 40, 20);
        e.AddControlExTag("button", std::move(button), 0, vdvaBaseline, u"co");
        F.Doc().AddNL(u"cd", 0, 0);
        e.Format();
    }

    std::unique_ptr<gfx::TImageList> Images = test::MakeColourImages(16);
    test::TEditorFixture F{std::initializer_list<const char16_t *>{u"ab"}};
};

struct TReplacingEdit {
    const char *Name;
    std::function<void(TReplaceableItems &)> Edit;
};

const TReplacingEdit ReplacingEdits[] = {
    {"ConvertToHotPicture", [](TReplaceableItems &t) { t.F.Editor->ConvertToHotPicture(1); }},
    {"ConvertToPicture", [](TReplaceableItems &t) { t.F.Editor->ConvertToPicture(2); }},
    {"SetPictureInfoEd",
     [](TReplaceableItems &t) {
         t.F.Editor->SetPictureInfoEd(1, "renamed", std::make_unique<gfx::TBitmap>(50, 25),
                                      vdvaMiddle, u"new");
     }},
    {"SetBreakInfoEd",
     [](TReplaceableItems &t) { t.F.Editor->SetBreakInfoEd(3, 4, vdbsDotted, gfx::clRed, u"n"); }},
    {"SetBulletInfoEd",
     [](TReplaceableItems &t) { t.F.Editor->SetBulletInfoEd(4, "renamed", 2, nullptr, u"n"); }},
    {"SetHotspotInfoEd",
     [](TReplaceableItems &t) { t.F.Editor->SetHotspotInfoEd(5, "renamed", 2, 0, nullptr, u"n"); }},
    {"the button deleted",
     [](TReplaceableItems &t) {
         t.F.Select(6, 0, 6, 1);
         t.F.Editor->DeleteSelection();
     }},
};

// Each edit made, then undone and redone; the handler arms for one of the three steps.
enum class TReplaceStep { Edit, Undo, Redo };

} // namespace

TEST(ReplacedItemsClearedByAHandler, RegressionTheEditEndsAtTheNoticeThatClearedTheDocument) {
    for (const int32_t undoLimit : {-1, 0}) {
        for (const TReplacingEdit &edit : ReplacingEdits) {
            for (const TReplaceStep step :
                 {TReplaceStep::Edit, TReplaceStep::Undo, TReplaceStep::Redo}) {
                // Cleared at each notice in turn, until the step raises fewer.
                for (int clearAt = 1;; ++clearAt) {
                    SCOPED_TRACE(std::string(edit.Name) + ", undo limit " +
                                 std::to_string(undoLimit) + ", step " + std::to_string(int(step)) +
                                 ", cleared at notice " + std::to_string(clearAt));
                    TReplaceableItems t(undoLimit);
                    TViziVoduEdit &e = *t.F.Editor;
                    if (step != TReplaceStep::Edit) {
                        edit.Edit(t);
                        e.Undo();
                    }
                    if (step == TReplaceStep::Redo) {
                        e.Redo();
                        e.Undo();
                    }
                    int notices = 0;
                    auto told = [&] {
                        if (++notices == clearAt) {
                            e.Clear();
                            e.AddNL(u"", 0, 0);
                            e.Format();
                        }
                    };
                    e.OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                         TVDRawByteString &, TCustomVDData &) { told(); };
                    e.OnControlAction = [&](ui::TComponent *, TVDControlAction, int32_t,
                                            ui::TControl *&) { told(); };
                    try {
                        switch (step) {
                        case TReplaceStep::Edit:
                            edit.Edit(t);
                            break;
                        case TReplaceStep::Undo:
                            e.Undo();
                            break;
                        case TReplaceStep::Redo:
                            e.Redo();
                            break;
                        }
                    } catch (const std::exception &ex) {
                        ADD_FAILURE() << "escaped: " << ex.what();
                    }
                    e.OnItemAction = nullptr;
                    e.OnControlAction = nullptr;
                    e.Format();
                    EXPECT_EQ(CheckViewerConsistency(e), "");
                    // Still an editor: it types, and undoes what it holds.
                    t.F.SetCaret(0, 1);
                    e.InsertText(u"x");
                    while (e.UndoAction() != vdutNone) {
                        e.Undo();
                    }
                    EXPECT_EQ(CheckViewerConsistency(e), "");
                    if (notices < clearAt) {
                        break;
                    }
                }
            }
        }
    }
}
