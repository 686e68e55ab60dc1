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

// The root of the template's chain; chain gets the text properties the chain sets. A chain
// from a damaged file is followed no further than the collection is long.
const TVDStyleTemplate &TextChainRoot(const TVDStyleTemplate &templ, TVDFontInfoProperties &chain) {
    const TVDStyleTemplate *t = &templ;
    chain = t->ValidTextProperties;
    const TVDStyleTemplateCollection *templates = templ.GetTemplates();
    for (int32_t left = templates ? templates->GetCount() : 0; t->GetParent() && left > 0; --left) {
        t = t->GetParent();
        chain = chain + t->ValidTextProperties;
    }
    return *t;
}

// What a template based on another sets off or back to the default, in words: written as
// nothing, the reader gave it its base's bold, italic, colour, spacing, ... again.
AnsiString TemplateCharOffWords(const TVDStyleTemplate &templ, const TFontInfo &text,
                                const TCustomVDRTFTables &tables) {
    if (!templ.GetParent()) {
        return {};
    }
    const TVDFontInfoProperties own = templ.ValidTextProperties;
    const struct {
        TVDFontInfoProperty Property;
        bool On;
        const char *Off;
    } toggles[] = {
        {vdfiBold, text.GetStyle().Contains(gfx::fsBold), "\\b0\\ab0"},
        {vdfiItalic, text.GetStyle().Contains(gfx::fsItalic), "\\i0\\ai0"},
        {vdfiUnderline, text.GetStyle().Contains(gfx::fsUnderline), "\\ulnone"},
        {vdfiStrikeout, text.GetStyle().Contains(gfx::fsStrikeOut), "\\strike0"},
        {vdfiAllCaps, text.GetStyleEx().Contains(vdfsAllCaps), "\\caps0"},
        {vdfiHidden, text.GetOptions().Contains(vdteoHidden), "\\v0"},
        {vdfiSubSuperScriptType, text.GetSubSuperScriptType() != vdsssNormal, "\\nosupersub"},
        {vdfiBiDiMode, text.GetBiDiMode() != vdbdUnspecified, "\\ltrch"},
    };
    const struct {
        TVDFontInfoProperty Property;
        bool Default;
        const char *Word;
    } resets[] = {
        {vdfiCharScale, text.GetCharScale() == 100, "\\charscalex100"},
        {vdfiCharSpacing, text.GetCharSpacing() == 0, "\\expndtw0"},
        {vdfiVShift, text.GetVShift() == 0, "\\up0"},
    };
    AnsiString s;
    for (const auto &t : toggles) {
        if (own.Contains(t.Property) && !t.On) {
            s += t.Off;
        }
    }
    for (const auto &r : resets) {
        if (own.Contains(r.Property) && r.Default) {
            s += r.Word;
        }
    }
    // The automatic colour, no background and the automatic underline colour are the colour
    // table's automatic entry.
    const int32_t automatic = tables.GetColorIndex(gfx::clWindowText);
    if (automatic >= 0) {
        const std::string index = std::to_string(automatic);
        if (own.Contains(vdfiColor) && text.GetColor() == gfx::clWindowText) {
            s += "\\cf" + index;
        }
        if (own.Contains(vdfiBackColor) && text.GetBackColor() == gfx::clNone) {
            s += "\\chcbpat" + index;
        }
        if (own.Contains(vdfiUnderlineColor) && text.GetUnderlineColor() == gfx::clNone) {
            s += "\\ulc" + index;
        }
    }
    return s;
}

} // namespace

AnsiString ParaOffWords(const TParaInfo &entry, const TParaInfo &para,
                        const TCustomVDRTFTables &tables) {
    AnsiString s;
    const bool singleWritten = para.GetLineSpacingType() == vdlsPercent
                                   ? para.GetLineSpacing() == 100
                                   : para.GetLineSpacingType() == vdlsSpaceBetween;
    if (entry.HasLineSpacing() && singleWritten) {
        s += "\\sl240\\slmult1";
    }
    const TVDParaOptions on = entry.GetOptions() - para.GetOptions();
    if (on.Contains(vdpaoKeepLinesTogether)) {
        s += "\\keep0";
    }
    if (on.Contains(vdpaoKeepWithNext)) {
        s += "\\keepn0";
    }
    if (on.Contains(vdpaoWidowOrphanControl)) {
        s += "\\nowidctlpar";
    }
    if (entry.IsHeading(9) && !para.IsHeading(9)) {
        s += "\\outlinelevel9";
    }
    if (entry.GetBiDiMode() == vdbdRightToLeft && para.GetBiDiMode() == vdbdUnspecified) {
        s += "\\ltrpar";
    }
    const int32_t automatic = tables.GetColorIndex(gfx::clWindowText);
    if (entry.GetBackground().Color != gfx::clNone && para.GetBackground().Color == gfx::clNone &&
        automatic >= 0) {
        s += "\\cbpat" + std::to_string(automatic);
    }
    // A border without a side to draw is not written: the entry's would stand.
    const auto bordered = [](const TVDBorder &b) {
        return b.Style != vdbNone && b.Color != gfx::clNone && !b.VisibleBorders.IsAllEqual(false);
    };
    if (bordered(entry.GetBorder()) && !bordered(para.GetBorder())) {
        s += "\\box\\brdrnone";
    }
    return s;
}

// A paragraph template's root keeps what RTF gave it beyond its own properties (the size RTF
// writers give by habit): written as the defaults, a template based on the root whose size
// was the default's had come back without a size of its own, and the others with the default
// where they had the root's.
void TemplateRTFCharFormatting(const TVDStyleTemplate &templ, TFontInfo &text) {
    TVDStyleTemplate::ApplyToTextStyle(&templ, text, nullptr);
    if (templ.GetKind() == vdstkText) {
        return;
    }
    TVDFontInfoProperties chain;
    const TVDStyleTemplate &root = TextChainRoot(templ, chain);
    text.AssignSelectedProperties(root.GetTextStyle(), AllTextStyleProperties - chain);
}

int32_t TVDRTFDocWriter::TemplateStyleSheetIndex(TVDStyleTemplateId id, bool charStyle) const {
    if (id <= 0 || !FSaving.RTFTables) {
        return -1;
    }
    const int32_t index = FStyle.GetStyleTemplates().FindById(id);
    return index < 0 ? -1 : FSaving.RTFTables->GetStyleSheetIndex(index, charStyle);
}

void TVDRTFDocWriter::WriteTemplateCharFormatting(const TVDTemplateChains &chains, int32_t index) {
    const TVDStyleTemplate &templ = FStyle.GetStyleTemplates().GetItem(index);
    TFontInfo text(nullptr);
    chains.CharFormatting(index, text);
    // The size is stated where the reader would otherwise take another: a root paragraph
    // template's, and one the template sets (the default's size of a template based on another
    // came back as its base's, and a character template's as the reader's 12 points).
    const bool stated = templ.ValidTextProperties.Contains(vdfiSize) ||
                        (!templ.GetParent() && templ.GetKind() != vdstkText);
    text.SaveRTFToStream(FStream, FSaving.StyleToFont.get(), FSaving.RTFTables.get(), FStyle,
                         !stated);
    RTFWrite(FStream, TemplateCharOffWords(templ, text, *FSaving.RTFTables));
    WriteExtra(vd_rtfs_TextStyle, &text, -1, -1, true);
    RTFWrite(FStream, " ");
}

void TVDRTFDocWriter::WriteStyleTemplate(const TVDTemplateChains &chains, int32_t index,
                                         int32_t defaultFont) {
    const TVDStyleTemplate &templ = FStyle.GetStyleTemplates().GetItem(index);
    TCustomVDRTFTables &tables = *FSaving.RTFTables;
    const bool text = templ.GetKind() == vdstkText;
    const int32_t number = tables.GetStyleSheetIndex(index, text);
    if (text) {
        RTFWrite(FStream, "{\\*\\cs" + Num(number) + " \\additive");
    } else {
        RTFWrite(FStream, "{\\s" + Num(number));
        TParaInfo para(nullptr);
        chains.ParaFormatting(index, para);
        para.SaveRTFToStream(FStream, &tables, 0, AnsiString(), FStyle);
        // What the template turns off that its base turns on: the reader starts an entry from
        // its base's formatting. No word takes a base's tab stops away (docs: what our RTF
        // cannot say).
        if (const TVDStyleTemplate *parent = templ.GetParent()) {
            TParaInfo base(nullptr);
            if (const int32_t at = chains.IndexOf(parent); at >= 0) {
                chains.ParaFormatting(at, base);
            } else {
                TVDStyleTemplate::ApplyToParaStyle(parent, base);
            }
            RTFWrite(FStream, ParaOffWords(base, para, tables));
        }
        RTFWrite(FStream, " ");
    }
    if (const TVDStyleTemplate *parent = templ.GetParent()) {
        RTFWrite(FStream,
                 "\\sbasedon" + Num(tables.GetStyleSheetIndex(chains.IndexOf(parent), text)));
    }
    if (const TVDStyleTemplate *next = templ.GetNext(); next && next != &templ) {
        RTFWrite(FStream, "\\snext" + Num(tables.GetStyleSheetIndex(chains.IndexOf(next), text)));
    }
    if (templ.GetKind() == vdstkParaText) {
        RTFWrite(FStream, "\\slink" + Num(number + 1));
    }
    if (defaultFont >= 0) {
        RTFWrite(FStream, "\\f" + Num(defaultFont));
    }
    WriteTemplateCharFormatting(chains, index);
    WriteExtra(vd_rtfs_StyleTemplate, &templ, index, -1, true);
    RTFWrite(FStream,
             UnicodeToRTF(templ.GetName(), FStyle.GetDefCodePage(), FDuplicateUnicode) + ";}");
}

void TVDRTFDocWriter::WriteLinkedCharStyle(const TVDTemplateChains &chains, int32_t index,
                                           int32_t defaultFont) {
    const TVDStyleTemplate &templ = FStyle.GetStyleTemplates().GetItem(index);
    TCustomVDRTFTables &tables = *FSaving.RTFTables;
    const int32_t number = tables.GetStyleSheetIndex(index, true);
    const TVDStyleTemplate *parent = templ.GetParent();
    const int32_t base = !parent || parent == FStyle.GetStyleTemplates().GetNormalStyleTemplate()
                             ? tables.GetStyleSheetIndex(kDefaultParagraphFont, true)
                             : tables.GetStyleSheetIndex(chains.IndexOf(parent), true);
    RTFWrite(FStream, "{\\*\\cs" + Num(number) + " \\additive\\slink" + Num(number - 1) +
                          "\\sbasedon" + Num(base));
    if (defaultFont >= 0) {
        RTFWrite(FStream, "\\f" + Num(defaultFont));
    }
    WriteTemplateCharFormatting(chains, index);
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
    const TVDTemplateChains chains(templates);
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
        WriteStyleTemplate(chains, i, font);
        if (templ.GetKind() == vdstkParaText) {
            WriteLinkedCharStyle(chains, i, font);
        }
    }
    RTFWrite(FStream, "}");
}

} // namespace vizivodu
