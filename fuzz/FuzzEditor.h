// The editor control the editing targets work in, made once with its form: making the control's
// window and scroll bars and destroying them again is a part of every input that no input
// changes. Each input starts with a new style sheet (its text style 0 Unicode, then as the
// target prepares it) and the document "ab" (and what the target adds) formatted, with nothing
// to undo or redo, as a new editor has; when it ends, what it made is freed (libFuzzer runs an
// input again, to look for a leak, whenever it ends with more allocations than it freed).
#pragma once

#include "vizivodu/VDStartup.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/Forms.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace wbfuzz {

class TFuzzEditor {
public:
    TFuzzEditor() : FForm(nullptr), FEditor(new vizivodu::TViziVoduEdit(&FForm)) {
        FEditor->SetStyle(&FIdle);
        FEditor->SetBounds(0, 0, 300, 200);
        FEditor->SetParent(&FForm);
    }

    vizivodu::TViziVoduEdit &
    Start(const std::function<void(vizivodu::TVDStyle &)> &prepare = {},
          const std::function<void(vizivodu::TViziVoduEdit &)> &addParagraphs = {}) {
        FStyle = std::make_unique<vizivodu::TVDStyle>(nullptr);
        FStyle->GetTextStyles().GetItem(0).SetUnicode(true);
        if (prepare) {
            prepare(*FStyle);
        }
        FEditor->SetStyle(FStyle.get());
        FEditor->AddNL(u"ab", 0, 0);
        if (addParagraphs) {
            addParagraphs(*FEditor);
        }
        FEditor->Format();
        return *FEditor;
    }

    void Finish() {
        FEditor->OnCheckStickingItems = nullptr;
        FEditor->Clear();
        FEditor->ClearUndo();
        FEditor->SetStyle(&FIdle);
        FStyle.reset();
    }

private:
    vizivodu::TVDStyle FIdle{nullptr}; // held between inputs, never changed
    std::unique_ptr<vizivodu::TVDStyle> FStyle;
    ui::TForm FForm;
    vizivodu::TViziVoduEdit *FEditor; // owned by the form
};

// Places where an insertion is refused or drops the list marker it brings. Text style 2 sticks
// to the bottom, 3 to its neighbours of that style; list 0 numbers "1.", "2." ...
inline void AddStickingStylesAndList(vizivodu::TVDStyle &style) {
    vizivodu::TFontInfos &text = style.GetTextStyles();
    while (text.GetCount() < 4) {
        text.Add();
    }
    text.GetItem(2).SetProtection({vizivodu::vdprStickToBottom});
    text.GetItem(3).SetProtection({vizivodu::vdprSticking});
    vizivodu::TVDListLevel &level = style.GetListStyles().Add().GetLevels().Add();
    level.SetListType(vizivodu::vdlstDecimal);
    level.SetFormatString(u"%0:s.");
}

// After "ab": the list paragraph "li", an empty paragraph that OnCheckStickingItems sticks to
// the next one, "st" and an empty paragraph of style 3, and an empty last paragraph of style 2.
inline void AddStickingParagraphs(vizivodu::TViziVoduEdit &editor) {
    const int32_t li = editor.GetEditVDData().ItemCount();
    editor.AddNL(u"li", 0, 0);
    editor.AddNL(u"", 0, 0);
    editor.AddNL(u"st", 3, 0);
    editor.AddNL(u"", 3, 0);
    editor.AddNL(u"", 2, 0);
    editor.SetListMarkerInfo(li, 0, 0, 1, 0, false);
    const int32_t stickingToNext = li + 2;
    editor.OnCheckStickingItems = [stickingToNext](vizivodu::TCustomViziVoduEdit *,
                                                   vizivodu::TCustomVDData &, int32_t firstItemNo,
                                                   bool &sticking) {
        sticking = firstItemNo == stickingToNext;
    };
}

// The caret at one of the places of AddStickingParagraphs' document, chosen by place (mod 8):
// where a new editor has it, inside "ab", at the start and the end of "li", in each empty
// paragraph from the first, inside "st".
inline void PlaceCaret(vizivodu::TViziVoduEdit &editor, uint32_t place) {
    static const int32_t fromEnd[][2] = {{0, 0}, {7, 2}, {5, 1}, {5, 3},
                                         {4, 1}, {2, 1}, {1, 1}, {3, 2}};
    vizivodu::TVDEditVDData &doc = editor.GetEditVDData();
    const int32_t *p = fromEnd[place % 8];
    const int32_t itemNo = doc.ItemCount() - p[0];
    if (place % 8 != 0 && itemNo >= 0) {
        doc.SetSelectionBounds(itemNo, p[1], itemNo, p[1]);
    }
}

// The process's editor, made at the first input with the library started offscreen; kept for
// the life of the process (and so never reported as a leak).
inline TFuzzEditor &TheFuzzEditor() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vizivodu::InitializeLibrary();
    static auto *const editors = new TFuzzEditor;
    return *editors;
}

} // namespace wbfuzz
