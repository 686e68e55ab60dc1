// The RTF style sheet of a document whose styles are templates: paragraph, character and
// linked styles with their bases, next styles and links, numbered through the save's map.
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"

#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

namespace vizivodu {

namespace {

// The map's entry for "Default Paragraph Font", which is no template.
constexpr int32_t kDefaultParagraphFont = -1;

} // namespace

int32_t TVDRTFDocWriter::TemplateStyleSheetIndex(TVDStyleTemplateId id, bool charStyle) const {
    if (id <= 0 || !FSaving.RTFTables) {
        return -1;
    }
    const int32_t index = FStyle.GetStyleTemplates().FindById(id);
    return index < 0 ? -1 : FSaving.RTFTables->GetStyleSheetIndex(index, charStyle);
}

void TVDRTFDocWriter::WriteTemplateCharFormatting(const TVDStyleTemplate &templ, bool inherited) {
    TFontInfo text(nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&templ, text, nullptr);
    text.SaveRTFToStream(FStream, FSaving.StyleToFont.get(), FSaving.RTFTables.get(), FStyle,
                         inherited);
    WriteExtra(vd_rtfs_TextStyle, &text, -1, -1, true);
    RTFWrite(FStream, " ");
}

void TVDRTFDocWriter::WriteStyleTemplate(const TVDStyleTemplate &templ, int32_t index,
                                         int32_t defaultFont) {
    TCustomVDRTFTables &tables = *FSaving.RTFTables;
    const bool text = templ.GetKind() == vdstkText;
    const int32_t number = tables.GetStyleSheetIndex(index, text);
    if (text) {
        RTFWrite(FStream, "{\\*\\cs" + Num(number) + " \\additive");
    } else {
        RTFWrite(FStream, "{\\s" + Num(number));
        TParaInfo para(nullptr);
        TVDStyleTemplate::ApplyToParaStyle(&templ, para);
        para.SaveRTFToStream(FStream, &tables, 0, AnsiString(), FStyle);
        RTFWrite(FStream, " ");
    }
    if (const TVDStyleTemplate *parent = templ.GetParent()) {
        RTFWrite(FStream, "\\sbasedon" + Num(tables.GetStyleSheetIndex(parent->GetIndex(), text)));
    }
    if (const TVDStyleTemplate *next = templ.GetNext(); next && next != &templ) {
        RTFWrite(FStream, "\\snext" + Num(tables.GetStyleSheetIndex(next->GetIndex(), text)));
    }
    if (templ.GetKind() == vdstkParaText) {
        RTFWrite(FStream, "\\slink" + Num(number + 1));
    }
    if (defaultFont >= 0) {
        RTFWrite(FStream, "\\f" + Num(defaultFont));
    }
    WriteTemplateCharFormatting(templ, text || templ.GetParent());
    WriteExtra(vd_rtfs_StyleTemplate, &templ, index, -1, true);
    RTFWrite(FStream,
             UnicodeToRTF(templ.GetName(), FStyle.GetDefCodePage(), FDuplicateUnicode) + ";}");
}

void TVDRTFDocWriter::WriteLinkedCharStyle(const TVDStyleTemplate &templ, int32_t index,
                                           int32_t defaultFont) {
    TCustomVDRTFTables &tables = *FSaving.RTFTables;
    const int32_t number = tables.GetStyleSheetIndex(index, true);
    const TVDStyleTemplate *parent = templ.GetParent();
    const int32_t base = !parent || parent == FStyle.GetStyleTemplates().GetNormalStyleTemplate()
                             ? tables.GetStyleSheetIndex(kDefaultParagraphFont, true)
                             : tables.GetStyleSheetIndex(parent->GetIndex(), true);
    RTFWrite(FStream, "{\\*\\cs" + Num(number) + " \\additive\\slink" + Num(number - 1) +
                          "\\sbasedon" + Num(base));
    if (defaultFont >= 0) {
        RTFWrite(FStream, "\\f" + Num(defaultFont));
    }
    WriteTemplateCharFormatting(templ, true);
    WriteExtra(vd_rtfs_StyleTemplateText, &templ, index, -1, true);
    const rtl::UnicodeString name =
        FStyle.GetStyleTemplates().MakeNameUnique(templ.GetName() + u" Text");
    RTFWrite(FStream, UnicodeToRTF(name, FStyle.GetDefCodePage(), FDuplicateUnicode) + ";}");
}

void TVDRTFDocWriter::WriteTemplateStyleSheet() {
    const TVDStyleTemplateCollection &templates = FStyle.GetStyleTemplates();
    TCustomVDRTFTables &tables = *FSaving.RTFTables;
    tables.ClearStyleSheetMap();
    bool defaultFontAdded = false;
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplateKind kind = templates.GetItem(i).GetKind();
        if (kind != vdstkPara && !defaultFontAdded) {
            tables.AddStyleSheetMap(kDefaultParagraphFont);
            defaultFontAdded = true;
        }
        tables.AddStyleSheetMap(i);
        if (kind == vdstkParaText) {
            tables.AddStyleSheetMap(i);
        }
    }
    // No templates, no sheet: an empty one read into templates again took the document's own
    // styles away (a document of RTF without a sheet came back without its unused styles).
    if (templates.GetCount() == 0) {
        return;
    }
    RTFWrite(FStream, "{\\stylesheet");
    defaultFontAdded = false;
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplate &templ = templates.GetItem(i);
        if (templ.GetKind() != vdstkPara && !defaultFontAdded) {
            RTFWrite(FStream,
                     "{\\*\\cs" + Num(tables.GetStyleSheetIndex(kDefaultParagraphFont, true)) +
                         " \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}");
            defaultFontAdded = true;
        }
        const int32_t font = i < FStyleTemplateToFont.GetCount() ? FStyleTemplateToFont.Get(i) : -1;
        WriteStyleTemplate(templ, i, font);
        if (templ.GetKind() == vdstkParaText) {
            WriteLinkedCharStyle(templ, i, font);
        }
    }
    RTFWrite(FStream, "}");
}

} // namespace vizivodu
