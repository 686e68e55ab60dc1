// An editor control on a form for the control's tests: the fixed-metrics style sheet of the
// layout tests (characters 10 pixels wide, lines 20 high; text style 0 Unicode, 1 8-bit),
// paragraphs given as text, and readers of the document as text, caret and native bytes.
#pragma once

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vizivodu::test {

class TEditorFixture {
public:
    explicit TEditorFixture(std::initializer_list<const char16_t *> paragraphs = {u""})
        : Form(nullptr) {
        Style.GetTextStyles().GetItem(0).SetUnicode(true);
        Style.GetTextStyles().GetItem(1).SetUnicode(false);
        Form.SetClientWidth(420);
        Form.SetClientHeight(320);
        Editor = new TViziVoduEdit(&Form);
        Editor->SetStyle(&Style);
        Editor->SetBounds(0, 0, 400, 300);
        Editor->SetParent(&Form);
        Doc().Clear();
        for (const char16_t *p : paragraphs) {
            Doc().AddNL(p, 0, 0);
        }
        Editor->Format();
        SetCaret(0, 1);
    }
    TVDEditVDData &Doc() { return Editor->GetEditVDData(); }

    // Paragraphs joined by "¶", items of one paragraph by "|"; "[tab]" and "[pic]" for tabs and
    // other items.
    std::string Text() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            if (i > 0) {
                out += Doc().GetItem(i)->GetSameAsPrev() ? "|" : "¶";
            }
            const TCustomVDItemInfo &item = *Doc().GetItem(i);
            out += item.IsText()                ? rtl::Utf16ToUtf8(Doc().GetItemTextW(i))
                   : item.StyleNo == StyleNoTab ? "[tab]"
                                                : "[pic]";
        }
        return out;
    }
    std::string Caret() {
        return std::to_string(Doc().GetCurItemNo()) + ":" +
               std::to_string(Doc().GetOffsetInCurItem());
    }
    void SetCaret(int32_t itemNo, int32_t offs) {
        Doc().Deselect(nullptr, false);
        Doc().SetCaretToItem(itemNo, offs);
        Doc().ChangeCaret(false, false, false, false);
    }
    void Select(int32_t startNo, int32_t startOffs, int32_t endNo, int32_t endOffs) {
        Doc().SetSelectionBounds(startNo, startOffs, endNo, endOffs);
    }
    // The whole document as the editor writes it: native bytes, or RTF.
    std::string Written(bool rtf) {
        rtl::TMemoryStream stream;
        if (rtf) {
            Editor->SaveRTFToStream(stream, false);
        } else {
            Editor->SaveVDFToStream(stream, false);
        }
        return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                           static_cast<size_t>(stream.GetSize()));
    }
    std::string VDFBytes() {
        rtl::TMemoryStream stream;
        Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, true);
        const uint8_t *p = stream.GetMemory();
        return p ? std::string(reinterpret_cast<const char *>(p),
                               static_cast<size_t>(stream.GetSize()))
                 : std::string();
    }

    // The last change is one undo step: undo gives back start, and redo the document as it was
    // before the undo. context names the case in a failure.
    void ExpectOneUndoStepBackTo(const std::string &start, const std::string &context = {}) {
        const std::string end = VDFBytes();
        Editor->Undo();
        EXPECT_EQ(VDFBytes(), start) << context;
        Editor->Redo();
        EXPECT_EQ(VDFBytes(), end) << context;
    }

    // Style templates on, and a paragraph template "Indented" indenting by leftIndent; returns
    // its number.
    int32_t AddIndentedTemplate(int32_t leftIndent) {
        Editor->UseStyleTemplates = true;
        TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
        const int32_t no = templates.GetCount();
        TVDStyleTemplate &t = templates.Add();
        t.SetName(u"Indented");
        t.SetKind(vdstkPara);
        t.GetParaStyle().SetLeftIndent(leftIndent);
        t.ValidParaProperties.Include(vdpiLeftIndent);
        return no;
    }

    TLayoutStyle Style;
    ui::TForm Form;
    TViziVoduEdit *Editor;
};

// A metafile of 120 x 80 pixels made by our writer: a red rectangle.
inline gfx::TMetafile SmallDrawing() {
    gfx::TMetafile mf;
    mf.SetWidth(120);
    mf.SetHeight(80);
    {
        gfx::TMetafileCanvas c(mf);
        c.GetBrush().SetColor(gfx::clRed);
        c.Rectangle(10, 10, 110, 70);
    }
    return mf;
}

inline std::string Chars(const std::vector<uint8_t> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace vizivodu::test
