// The style sheet as a CSS style sheet: text styles as classes "vdts", paragraph styles as
// classes "vdps", then the list styles.
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/html/VDHTMLListCSSList.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Headings.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeSave.h"

namespace vizivodu {

namespace {

// Turns a whole style sheet into CSS rules and can save them to a file. SaveCSSToStream writes
// text styles, then paragraph styles, then lists; SaveCSS wraps it in a file save. Rules are named
// by style index, apart from a default style 0, which applies to plain elements. Both loops pick a
// base for each style: its own base under vdcssOnlyDifference, else style 0 where that is the
// default, or none, which makes the rule complete. Standard styles also get their name as a CSS
// comment after the selector.
AnsiString StyleComment(const TCustomVDInfo &style, const TVDStyle &sheet,
                        TVDSaveCSSOptions options) {
    if (!style.GetStandard()) {
        return {};
    }
    AnsiString name = UnicodeToUTF8OrAnsi(style.GetStyleName(), options.Contains(vdcssUTF8),
                                          sheet.GetDefCodePage());
    // A name must not end the comment early.
    ReplaceAllAnsiForward(name, "*/", "* /");
    return " /* " + name + " */";
}

bool IsValidIndex(int32_t index, int32_t count) {
    return index >= 0 && index < count;
}

// Style 0 serves as the body's style and as every other style's base.
bool TextStyle0IsDefault(const TFontInfos &styles, TVDSaveCSSOptions options) {
    // A link style or one with a background colour cannot be the default: the rule goes to body
    // and table, so the colour would fill the page.
    const TFontInfo &style0 = styles.GetItem(0);
    return !style0.GetJump() && style0.GetBackColor() == gfx::clNone &&
           !options.Contains(vdcssNoDefCSSStyle);
}

void WriteHoverRule(rtl::TStream &stream, const TVDStyle &sheet, int32_t i, const TFontInfo *base) {
    const TFontInfos &styles = sheet.GetTextStyles();
    const TFontInfo &style = styles.GetItem(i);
    const TColor hoverColor = sheet.GetHoverColor(i);
    if (hoverColor == gfx::clNone && style.GetHoverBackColor() == gfx::clNone &&
        style.GetHoverEffects().Empty()) {
        return;
    }
    // A base that is no link gets no hover rule to build on, so hover values that are set are
    // written as if there were no base; against a link base the differences decide.
    const bool plainBase = !base || !base->GetJump();
    const TColor baseHoverColor = base ? sheet.GetHoverColor(base->GetIndex()) : gfx::clNone;
    WriteAnsiToStream(stream, "a.vdts" + std::to_string(i) + ":hover {");
    if ((hoverColor != gfx::clNone && plainBase) || (base && hoverColor != baseHoverColor)) {
        WriteAnsiToStream(stream, " color: " + ColorToCSS(hoverColor) + ";");
    }
    const TColor hoverBack = style.GetHoverBackColor();
    if ((hoverBack != gfx::clNone && plainBase) ||
        (base && hoverBack != base->GetHoverBackColor())) {
        WriteAnsiToStream(stream, " background-color: " + ColorToCSS(hoverBack) + ";");
    }
    const bool hoverUnderline = style.GetHoverEffects().Contains(vdheUnderline);
    const AnsiString decoration = TextDecorationCSS(style, true);
    // Written when a hover underline appears or, against a base, when it changes either way: if
    // the base underlines on hover and this style does not, the value computed without that effect
    // replaces the base's.
    if (((plainBase && hoverUnderline) ||
         (base && hoverUnderline != base->GetHoverEffects().Contains(vdheUnderline))) &&
        !decoration.empty()) {
        WriteAnsiToStream(stream, " text-decoration: " + decoration + ";");
    }
    const AnsiString border = UnderlineBorderCSS(style, true);
    if (!border.empty() && style.GetHoverUnderlineColor() != gfx::clNone) {
        WriteAnsiToStream(stream, " " + border + ";");
    }
    WriteAnsiLineToStream(stream, " }");
}

void WriteTextStyles(rtl::TStream &stream, const TVDStyle &sheet, TVDSaveCSSOptions options) {
    const TFontInfos &styles = sheet.GetTextStyles();
    WriteAnsiLineToStream(stream, "/* ========== Text Styles ========== */");
    // Style 0 supplies the colour of horizontal rules even when the loop below skips its own rule.
    WriteAnsiLineToStream(
        stream, "hr { color: " + ColorToHTMLStrAnsi(styles.GetItem(0).GetColor(), false) + "}");
    const bool style0IsDefault = TextStyle0IsDefault(styles, options);
    // With vdcssDefault0Style the rule of style 0 is left out, yet the style can still serve as
    // the base of the others.
    for (int32_t i = options.Contains(vdcssDefault0Style) ? 1 : 0; i < styles.GetCount(); ++i) {
        const TFontInfo &style = styles.GetItem(i);
        const AnsiString comment = StyleComment(style, sheet, options);
        const AnsiString n = std::to_string(i);
        AnsiString selector;
        if (i == 0 && style0IsDefault) {
            selector = "body, table, span.vdts0";
        } else if (style.GetJump()) {
            selector.append("a.vdts").append(n).append(", span.vdts").append(n);
        } else {
            selector.append("span.vdts").append(n);
        }
        WriteAnsiLineToStream(stream, selector.append(comment));
        const TFontInfo *base = nullptr;
        // A base number outside the list, such as -1, falls through to style 0. The i >= 1 test
        // keeps style 0 from being compared with itself, which would empty its rule of
        // differences.
        if (options.Contains(vdcssOnlyDifference) &&
            IsValidIndex(style.GetBaseStyleNo(), styles.GetCount())) {
            base = &styles.GetItem(style.GetBaseStyleNo());
        } else if (i >= 1 && style0IsDefault) {
            base = &styles.GetItem(0);
        }
        WriteAnsiLineToStream(stream, "{");
        style.SaveCSSToStream(stream, base, true, options.Contains(vdcssUTF8), style.GetJump());
        WriteAnsiLineToStream(stream, "}");
        if (style.GetJump()) {
            WriteHoverRule(stream, sheet, i, base);
        }
    }
}

void WriteParaStyles(rtl::TStream &stream, const TVDStyle &sheet, TVDSaveCSSOptions options) {
    const TParaInfos &styles = sheet.GetParaStyles();
    const bool noDefault = options.Contains(vdcssNoDefCSSStyle);
    WriteAnsiLineToStream(stream, "/* ========== Para Styles ========== */");
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        const TParaInfo &style = styles.GetItem(i);
        const AnsiString comment = StyleComment(style, sheet, options);
        // Style 0 goes to the elements themselves, so a paragraph of class vdps3 matches both
        // rules and the class wins by specificity; that is why other rules may hold just their
        // differences from style 0. With vdcssNoDefCSSStyle it becomes .vdps0 and is no longer the
        // fallback base.
        WriteAnsiLineToStream(
            stream,
            (i == 0 && !noDefault ? AnsiString("p,ul,ol") : ".vdps" + std::to_string(i)) + comment);
        const TParaInfo *base = nullptr;
        if (options.Contains(vdcssOnlyDifference) &&
            IsValidIndex(style.GetBaseStyleNo(), styles.GetCount())) {
            base = &styles.GetItem(style.GetBaseStyleNo());
        } else if (i >= 1 && !noDefault) {
            base = &styles.GetItem(0);
        }
        // A heading's element has the browser's own margins and size: its rule says them all.
        // The sheet does not know whether the document uses its templates; a rule written in
        // full for a style that turns out no heading shows the same.
        const int32_t level = HeadingLevelOfPara(sheet, style, true);
        if (level >= 1 && level <= 6) {
            base = nullptr;
        }
        WriteAnsiLineToStream(stream, "{");
        // Start indents are not ignored here, so the paragraph writer emits one margin shorthand
        // and does not consult the unspecified direction passed last.
        style.SaveCSSToStream(stream, base, true, options.Contains(vdcssIgnoreLeftAlignment), false,
                              vdbdUnspecified);
        WriteAnsiLineToStream(stream, "}");
    }
}

} // namespace

void TVDStyle::SaveCSSToStream(rtl::TStream &stream, TVDSaveCSSOptions options) const {
    WriteTextStyles(stream, *this, options);
    WriteParaStyles(stream, *this, options);
    // Holds the distinct list rules while they are numbered and is dropped when the call ends;
    // HTMLOpenTag needs a list of its own, filled in the same order, to find the class numbers.
    TVDHTMLListCSSList bullets;
    GetListStyles().SaveCSSToStream(&stream, bullets, options, "/* ========== Lists ========== */");
}

bool TVDStyle::SaveCSS(const UnicodeString &fileName, TVDSaveCSSOptions options) const {
    // A failure raised as rtl::Exception, also one from building the CSS, is reported as false;
    // other exception types pass on to the caller.
    try {
        rtl::SaveFileSafely(fileName,
                            [&](rtl::TStream &stream) { SaveCSSToStream(stream, options); });
        return true;
    } catch (const rtl::Exception &) {
        return false;
    }
}

} // namespace vizivodu
