// The RTF halves of text and paragraph styles: their character and paragraph control words.
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Classes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace vizivodu {

namespace {

void WriteText(rtl::TStream &stream, const AnsiString &s) {
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

AnsiString ColorWord(const char *word, TColor color, const TCustomVDRTFTables *rtfTables) {
    // Without tables there is no index to refer to, so the whole word is dropped and the text
    // keeps the colour in force.
    return rtfTables ? word + std::to_string(rtfTables->GetColorIndex(color)) : AnsiString();
}

// Indexed by the underline type's value, so the order must follow the enum and each new type needs
// a word here.
constexpr const char *kUnderlineWords[] = {
    "ul",      "ulth",      "uldb",    "uld",       "ulthd",    "uldash",    "ulthdash",
    "ulldash", "ulthldash", "uldashd", "ulthdashd", "uldashdd", "ulthdashdd"};

// Weight, slant and size go with their associated forms (\ab, \ai, \afs), which other programs
// show right-to-left text in: the style has one of each for all scripts. Without them such text
// was shown in the reader's default size, regular.
AnsiString TextEffectWords(const TCustomVDFontInfo &style, const TCustomVDRTFTables *rtfTables) {
    AnsiString s;
    if (style.GetStyle().Contains(gfx::fsBold)) {
        s += "\\b\\ab";
    }
    if (style.GetStyle().Contains(gfx::fsItalic)) {
        s += "\\i\\ai";
    }
    if (style.GetStyle().Contains(gfx::fsUnderline)) {
        s += "\\" + AnsiString(kUnderlineWords[style.GetUnderlineType()]);
        if (style.GetUnderlineColor() != gfx::clNone) {
            s += ColorWord("\\ulc", style.GetUnderlineColor(), rtfTables);
        }
    }
    if (style.GetStyle().Contains(gfx::fsStrikeOut)) {
        s += "\\strike";
    }
    if (style.GetSubSuperScriptType() == vdsssSubscript) {
        s += "\\sub";
    } else if (style.GetSubSuperScriptType() == vdsssSuperScript) {
        s += "\\super";
    }
    if (style.GetVShift() != 0) {
        const int64_t shift = RoundQuotient(
            int64_t(std::abs(style.GetVShift())) * std::abs(style.GetSizeDouble()), 100);
        s += (style.GetVShift() > 0 ? "\\up" : "\\dn") + std::to_string(shift);
    }
    return s;
}

} // namespace

// Other readers give right-to-left text the associated words only after "\rtlch" (before it,
// LibreOffice took them for the text's other script, and printed right-to-left runs in its
// default size, regular); the words before it stand for the rest of the run.
AnsiString RTFAssociatedWords(const TCustomVDFontInfo &style) {
    AnsiString s;
    if (style.GetStyle().Contains(gfx::fsBold)) {
        s += "\\ab";
    }
    if (style.GetStyle().Contains(gfx::fsItalic)) {
        s += "\\ai";
    }
    // The size is stated even when the style has no other associated word. Bold at 12 points gives
    // \ab\afs24.
    return s + "\\afs" + std::to_string(style.GetSizeDouble());
}

// Collects the words in one string and writes them at once. Most values equal to the RTF default
// are left out, so the caller must have reset the character formatting (\plain) first, or settings
// of the run before would stay in force.
void TCustomVDFontInfo::SaveRTFToStream(rtl::TStream &stream, const TVDIntegerList *,
                                        TCustomVDRTFTables *rtfTables, const TVDStyle &vdStyle,
                                        bool inheritedStyle) const {
    AnsiString s = TextEffectWords(*this, rtfTables);
    if (GetCharScale() != 100) {
        s += "\\charscalex" + std::to_string(GetCharScale());
    }
    if (GetCharSpacing() != 0) {
        s += "\\expndtw" + std::to_string(vdStyle.GetAsTwips(GetCharSpacing()));
    }
    if (GetStyleEx().Contains(vdfsAllCaps)) {
        s += "\\caps";
    }
    // Charset 1 is the Windows default charset, which names no language; a charset that maps to 0
    // has none to write either.
    if (GetCharset() != 1 && CharsetToLanguage(GetCharset()) != 0) {
        s += "\\lang" + std::to_string(CharsetToLanguage(GetCharset()));
    }
    // \fs counts half-points, so 20 is 10 points. That size is left out only for an inherited
    // style; in the other cases the size is written whatever it is.
    if (!inheritedStyle || GetSizeDouble() != 20) {
        s += "\\fs" + std::to_string(GetSizeDouble()) + "\\afs" + std::to_string(GetSizeDouble());
    }
    if (GetBackColor() != gfx::clNone) {
        s += ColorWord("\\chcbpat", GetBackColor(), rtfTables);
    }
    // clWindowText is the automatic text colour, which a run has without \cf.
    if (GetColor() != gfx::clWindowText) {
        s += ColorWord("\\cf", GetColor(), rtfTables);
    }
    if (GetBiDiMode() == vdbdLeftToRight) {
        s += "\\ltrch";
    } else if (GetBiDiMode() == vdbdRightToLeft) {
        s += "\\rtlch" + RTFAssociatedWords(*this);
    }
    // Hidden last: a reader reports a paragraph that begins hidden at "\\v", in the formatting
    // read so far (an empty hidden paragraph came back in the default size).
    if (GetOptions().Contains(vdteoHidden)) {
        s += "\\v";
    }
    WriteText(stream, s);
}

namespace {

AnsiString LineSpacingWords(const TCustomVDParaInfo &para, const TVDStyle &vdStyle) {
    switch (para.GetLineSpacingType()) {
    case vdlsPercent:
        if (para.GetLineSpacing() != 100) {
            // With \slmult1 the value is a multiple of single spacing in 240ths of a line, so one
            // and a half lines are \sl360. Exactly 100 percent is the default and writes nothing.
            return "\\sl" + std::to_string(LineSpacingIn240ths(para.GetLineSpacing())) +
                   "\\slmult1";
        }
        return {};
    case vdlsLineHeightAtLeast:
        return "\\sl" + std::to_string(vdStyle.GetAsTwips(para.GetLineSpacing())) + "\\slmult0";
    case vdlsLineHeightExact:
        // The sign carries the meaning in RTF: a positive \sl is a minimum height, a negative one
        // is exact. Without the minus this would read back as "at least".
        return "\\sl" + std::to_string(-vdStyle.GetAsTwips(para.GetLineSpacing())) + "\\slmult0";
    default:
        return {};
    }
}

AnsiString TabWords(const TVDTabInfos &tabs, TVDStyleLength minAllowedTabPos,
                    const TVDStyle &vdStyle) {
    AnsiString s;
    for (rtl::Integer i = 0; i < tabs.GetCount(); ++i) {
        const TVDTabInfo &tab = tabs.GetItem(i);
        // Stops left of a list's text would take the tab after its number; a stop right at
        // the list's own tab only restates it, and the paragraph keeps it when read back.
        if (tab.GetPosition() < minAllowedTabPos) {
            continue;
        }
        // The kind and leader words apply to the next \tx, so they have to come before it. A left
        // stop is RTF's default and gets no word.
        if (tab.GetAlign() == vdtaRight) {
            s += "\\tqr";
        } else if (tab.GetAlign() == vdtaCenter) {
            s += "\\tqc";
        }
        if (!tab.GetLeader().empty()) {
            // RTF has a fixed set of leaders, so only the first character of the string decides,
            // and a character without a word of its own becomes dots.
            switch (tab.GetLeader()[0]) {
            case u'-':
                s += "\\tlhyph";
                break;
            case u'=':
                s += "\\tleq";
                break;
            case u'_':
                s += "\\tlul";
                break;
            case u'\u00B7':
                s += "\\tlmdot";
                break;
            default:
                s += "\\tldot";
                break;
            }
        }
        s += "\\tx" + std::to_string(vdStyle.GetAsTwips(tab.GetPosition()));
    }
    return s;
}

// Decides both whether border words are written and whether the paragraph spacing is reduced by
// the border's offsets, so the two always agree.
bool HasVisibleBorder(const TVDBorder &border) {
    return border.Style != vdbNone && border.Color != gfx::clNone;
}

AnsiString BorderWords(const TVDBorder &border, const TCustomVDRTFTables *rtfTables,
                       const TVDStyle &vdStyle) {
    // Indexed by the border style's value, so the order must follow the enum. The empty first
    // entry is not a border to write; the caller checks HasVisibleBorder first.
    static constexpr const char *kKinds[] = {"", "s", "db", "triple", "thtnmg", "tnthmg"};
    AnsiString s1 = "\\brdr" + AnsiString(kKinds[border.Style]);
    // s1 serves the left and top sides, s2 the right and bottom. The two differ only for the thick
    // and thin pairs, whose words are swapped so that the thick line keeps to the same side of the
    // text all round.
    AnsiString s2 = s1;
    if (border.Style == vdbThickInside) {
        s2 = "\\brdrtnthmg";
    } else if (border.Style == vdbThickOutside) {
        s2 = "\\brdrthtnmg";
    }
    const bool thick = border.Style == vdbThickInside || border.Style == vdbThickOutside;
    // A thick and thin pair is written at twice its width: a width of 20 twips gives \brdrw40,
    // where a single line gives \brdrw20.
    const AnsiString tail = ColorWord("\\brdrcf", border.Color, rtfTables) + "\\brdrw" +
                            std::to_string(vdStyle.GetAsTwips(border.Width) * (thick ? 2 : 1));
    s1 += tail;
    s2 += tail;
    const TVDRect &offsets = border.GetBorderOffsets();
    const TVDBooleanRect &visible = border.VisibleBorders;
    // A side's own word must come first, as the \brsp, kind, colour and width after it apply to
    // that side. A side that is not visible writes nothing.
    auto side = [&](bool on, const char *word, TVDStyleLength offset, const AnsiString &kind) {
        return on ? AnsiString(word) + "\\brsp" + std::to_string(vdStyle.GetAsTwips(offset)) + kind
                  : AnsiString();
    };
    return "\\brdrbtw" + side(visible.Left, "\\brdrl", offsets.Left, s1) +
           side(visible.Top, "\\brdrt", offsets.Top, s1) +
           side(visible.Right, "\\brdrr", offsets.Right, s2) +
           side(visible.Bottom, "\\brdrb", offsets.Bottom, s2);
}

} // namespace

// Writes the paragraph's words in one go, without a \pard of its own. Options that are off are not
// mentioned, so a paragraph that starts from a style sheet entry needs ParaOffWords to take away
// what the entry turned on.
void TCustomVDParaInfo::SaveRTFToStream(rtl::TStream &stream, TCustomVDRTFTables *rtfTables,
                                        TVDStyleLength minAllowedTabPos, const AnsiString &fILIText,
                                        const TVDStyle &vdStyle) const {
    AnsiString s;
    if (GetBiDiMode() == vdbdLeftToRight) {
        s += "\\ltrpar";
    } else if (GetBiDiMode() == vdbdRightToLeft) {
        s += "\\rtlpar";
    }
    s += LineSpacingWords(*this, vdStyle);
    if (GetOptions().Contains(vdpaoKeepLinesTogether)) {
        s += "\\keep";
    }
    if (GetOptions().Contains(vdpaoKeepWithNext)) {
        s += "\\keepn";
    }
    if (GetOptions().Contains(vdpaoWidowOrphanControl)) {
        s += "\\widctlpar";
    }
    // Ready-made text from the caller takes the place of both indents; otherwise they come from
    // the style. Only one of the two is written, since a second \fi or \li would override the
    // first.
    s += !fILIText.empty() ? fILIText
                           : "\\fi" + std::to_string(vdStyle.GetAsTwips(GetFirstIndent())) +
                                 "\\li" + std::to_string(vdStyle.GetAsTwips(GetLeftIndent()));
    // Stops left of minAllowedTabPos are dropped by TabWords.
    s += TabWords(GetTabs(), minAllowedTabPos, vdStyle);
    // Indexed by the alignment's value and joined to \q, giving \ql, \qr, \qc, \qj or \qd; the
    // order must follow the enum.
    static constexpr const char *kAlignment[] = {"l", "r", "c", "j", "d"};
    s += "\\q" + AnsiString(kAlignment[GetAlignment()]) + "\\ri" +
         std::to_string(vdStyle.GetAsTwips(GetRightIndent()));
    if (IsHeading(9)) {
        // RTF counts outline levels from 0, so level 1 is written as \outlinelevel0.
        s += "\\outlinelevel" + std::to_string(GetOutlineLevel() - 1);
    }
    if (GetBackground().Color != gfx::clNone) {
        s += ColorWord("\\cbpat", GetBackground().Color, rtfTables);
    }
    int32_t spaceBefore = vdStyle.GetAsTwips(GetSpaceBefore());
    int32_t spaceAfter = vdStyle.GetAsTwips(GetSpaceAfter());
    if (HasVisibleBorder(GetBorder())) {
        s += BorderWords(GetBorder(), rtfTables, vdStyle);
        const TVDRect &offsets = GetBorder().GetBorderOffsets();
        // Both lengths may be any 32-bit value read from a file.
        const auto less = [](int32_t space, int32_t offset) {
            // The offset is already written as \brsp, so it is taken out of the spacing to keep it
            // from counting twice: 240 twips before with an offset of 60 leave \sb180. An offset
            // larger than the spacing gives 0, and the upper bound catches a negative offset that
            // would push the result past 32 bits.
            return int32_t(std::clamp<int64_t>(int64_t(space) - offset, 0, INT32_MAX));
        };
        // Only a side that is drawn has its offset written, so the spacing at a side without a
        // border stays whole.
        if (GetBorder().VisibleBorders.Top) {
            spaceBefore = less(spaceBefore, vdStyle.GetAsTwips(offsets.Top));
        }
        if (GetBorder().VisibleBorders.Bottom) {
            spaceAfter = less(spaceAfter, vdStyle.GetAsTwips(offsets.Bottom));
        }
    }
    // Written even when both are 0, so that spacing from a style sheet entry does not remain.
    s += "\\sb" + std::to_string(spaceBefore) + "\\sa" + std::to_string(spaceAfter);
    WriteText(stream, s);
}

} // namespace vizivodu
