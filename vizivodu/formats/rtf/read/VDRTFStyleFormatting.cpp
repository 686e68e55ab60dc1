// The formatting of RTF style sheet entries: completed from the entries they are based on, and
// given to the paragraphs that name them.
#include "vizivodu/formats/rtf/read/VDRTFRecords.h"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <utility>

namespace vizivodu {

namespace {

// own keeps what its entry stated; what the entry left as the style sheet began is the base's.
template <typename T> void Inherit(T &own, const T &base, const T &start, bool stated) {
    // Comparing with start alone cannot tell an untouched value from one the entry set back to it.
    // With a start of 0 and a base of 720, an own 0 stays 0 when stated and becomes 720 when not.
    if (!stated && own == start) {
        own = base;
    }
}

bool SameTabs(const std::vector<TVDRTFTab> &a, const std::vector<TVDRTFTab> &b) {
    // With both ends given, std::equal answers false for lists of different length instead of
    // reading past the shorter one.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const TVDRTFTab &x, const TVDRTFTab &y) {
            return x.FPositionTW == y.FPositionTW && x.FAlign == y.FAlign && x.FLeader == y.FLeader;
        });
}

// Whether the entry states one of the keywords (their indexes in the keyword table), or resets
// them all (\plain for the characters, \pard for the paragraph).
class TStatedWords {
public:
    // Only a reference to the bits is kept, so the entry's bitset must outlive this object.
    TStatedWords(const std::bitset<256> &stated, uint8_t reset) : FStated(stated), FReset(reset) {}
    bool operator()(std::initializer_list<uint8_t> words) const {
        // After a reset, values equal to the start are deliberate, so the reset bit answers for
        // whichever words are asked about. A uint8_t index cannot exceed 255, so test never throws
        // on the 256 bits.
        return FStated.test(FReset) || std::any_of(words.begin(), words.end(),
                                                   [this](uint8_t w) { return FStated.test(w); });
    }

private:
    const std::bitset<256> &FStated;
    uint8_t FReset;
};

constexpr uint8_t kPard = 48;

// Works field by field, so a character property with no line here would never reach the entries
// based on its owner.
void InheritChars(TVDRTFCharProperties &own, const TVDRTFCharProperties &base,
                  const TVDRTFCharProperties &start, const TStatedWords &stated) {
    Inherit(own.FHidden, base.FHidden, start.FHidden, stated({70}));
    Inherit(own.FBiDiMode, base.FBiDiMode, start.FBiDiMode, stated({6}));
    Inherit(own.FSizeDouble, base.FSizeDouble, start.FSizeDouble, stated({kRTFWordSize}));
    Inherit(own.FColor, base.FColor, start.FColor, stated({14}));
    // Either of two words sets the back colour, and word 16 also guards FHighlight below, so
    // stating it keeps both fields.
    Inherit(own.FBackColor, base.FBackColor, start.FBackColor, stated({15, 16}));
    Inherit(own.FUnderlineColor, base.FUnderlineColor, start.FUnderlineColor, stated({5}));
    Inherit(own.FFontIndex, base.FFontIndex, start.FFontIndex, stated({kRTFWordFont}));
    // The name is judged by its value alone: no keyword is consulted for it, not even the reset.
    Inherit(own.FFontName, base.FFontName, start.FFontName, false);
    const std::pair<gfx::TFontStyle, uint8_t> styles[] = {
        {gfx::fsBold, 0}, {gfx::fsItalic, 1}, {gfx::fsUnderline, 3}, {gfx::fsStrikeOut, 2}};
    // Styles are members of a set and cannot be passed to Inherit by reference, so its rule is
    // written out here. If the start is not bold and the base is, an entry silent on word 0 turns
    // bold, while one that states it stays as it is.
    for (const auto &[fs, word] : styles) {
        const bool underline = fs == gfx::fsUnderline;
        if (own.FStyle.Contains(fs) == start.FStyle.Contains(fs) &&
            !(underline ? stated({3, 4}) : stated({word}))) {
            own.FStyle.Set(fs, base.FStyle.Contains(fs));
        }
    }
    // Guarded by the same words as the fsUnderline flag above, so an entry that states its
    // underline keeps both the flag and the type.
    Inherit(own.FUnderlineType, base.FUnderlineType, start.FUnderlineType, stated({3, 4}));
    Inherit(own.FAllCaps, base.FAllCaps, start.FAllCaps, stated({12}));
    Inherit(own.FCharScaleX, base.FCharScaleX, start.FCharScaleX, stated({7}));
    Inherit(own.FSScriptType, base.FSScriptType, start.FSScriptType, stated({9}));
    Inherit(own.FVShiftPt, base.FVShiftPt, start.FVShiftPt, stated({10, 11}));
    Inherit(own.FCharSpacingTw, base.FCharSpacingTw, start.FCharSpacingTw, stated({8}));
    Inherit(own.FLanguage, base.FLanguage, start.FLanguage, stated({17}));
    Inherit(own.FHighlight, base.FHighlight, start.FHighlight, stated({16}));
}

void InheritPara(TVDRTFParaProperties &own, const TVDRTFParaProperties &base,
                 const TVDRTFParaProperties &start, const TStatedWords &stated) {
    Inherit(own.FLeftIndentTw, base.FLeftIndentTw, start.FLeftIndentTw, stated({22}));
    Inherit(own.FRightIndentTw, base.FRightIndentTw, start.FRightIndentTw, stated({23}));
    Inherit(own.FFirstIndentTw, base.FFirstIndentTw, start.FFirstIndentTw, stated({24}));
    Inherit(own.FOutlineLevel, base.FOutlineLevel, start.FOutlineLevel, stated({65}));
    Inherit(own.FSpaceBeforeTw, base.FSpaceBeforeTw, start.FSpaceBeforeTw, stated({54}));
    Inherit(own.FSpaceAfterTw, base.FSpaceAfterTw, start.FSpaceAfterTw, stated({55}));
    Inherit(own.FAlignment, base.FAlignment, start.FAlignment, stated({46}));
    Inherit(own.FBiDiMode, base.FBiDiMode, start.FBiDiMode, stated({47}));
    // The two spacing fields form one setting and move together. An entry that changed just one of
    // them keeps both, rather than pairing its value with the base's other half.
    if (own.FLineSpacing == start.FLineSpacing &&
        own.FLineSpacingMulti == start.FLineSpacingMulti && !stated({19, 20})) {
        own.FLineSpacing = base.FLineSpacing;
        own.FLineSpacingMulti = base.FLineSpacingMulti;
    }
    Inherit(own.FColor, base.FColor, start.FColor, stated({62, 63, 64}));
    Inherit(own.FKeepLinesTogether, base.FKeepLinesTogether, start.FKeepLinesTogether,
            stated({71}));
    Inherit(own.FKeepWithNext, base.FKeepWithNext, start.FKeepWithNext, stated({72}));
    Inherit(own.FWidowOrphanControl, base.FWidowOrphanControl, start.FWidowOrphanControl,
            stated({73}));
    // Here the test is whether a border exists, not whether it equals the start. An entry that
    // states the border word but has no border stays without one.
    if (!own.HasBorder() && base.HasBorder() && !stated({58})) {
        own.FBorder = base.FBorder;
    }
    // The base's list is closed: left open, a paragraph of the entry took its last stop for the
    // open one and dropped it.
    if (SameTabs(own.FTabs, start.FTabs)) {
        // The list is taken whole, never merged: an entry whose stops differ from the start's gets
        // none of the base's. FTabsReady describes this list and has to travel with it.
        own.FTabs = base.FTabs;
        own.FTabsReady = base.FTabsReady;
    }
}

} // namespace

// Needs start to be the formatting the entries were read from, as it is the yardstick for what
// they left alone. A based-on index is a position in FItems, and a negative one means no base.
void TVDRTFStyleSheet::ResolveBasedOn(const TVDRTFStyleFormatting &start) {
    enum : uint8_t { Open, Resolving, Done };
    std::vector<uint8_t> state(FItems.size(), Open);
    std::vector<int32_t> chain;
    for (size_t i = 0; i < FItems.size(); ++i) {
        // The entries up to one already done (or to a circle's start) resolve from the base up.
        chain.clear();
        // If entry 0 is based on 2 and 2 on 5, the chain is 0, 2, 5 and is resolved as 5, 2, 0.
        // Marking each entry before moving on is what ends the walk in a circle.
        for (int32_t k = int32_t(i); k >= 0 && state[size_t(k)] == Open;
             k = FItems[size_t(k)].FBasedOnIndex) {
            state[size_t(k)] = Resolving;
            chain.push_back(k);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            TVDRTFStyleSheetEntry &e = FItems[size_t(*it)];
            const int32_t b = e.FBasedOnIndex;
            // In a circle of 0 and 1 the chain is 0, 1. Entry 1 comes first, finds 0 still
            // Resolving and gets no base; then 0 inherits from 1. An entry based on itself
            // likewise gets none.
            const TVDRTFStyleFormatting *base =
                b >= 0 && state[size_t(b)] == Done ? FItems[size_t(b)].FFormatting.get() : nullptr;
            if (base) {
                // Starting from a copy of start makes each field count as untouched, so the entry
                // takes over what its words do not guard.
                if (!e.FFormatting) {
                    e.FFormatting = std::make_unique<TVDRTFStyleFormatting>(start);
                }
                // The base is already complete at this point, so one step also brings in what it
                // got from its own bases.
                InheritChars(e.FFormatting->FCharProps, base->FCharProps, start.FCharProps,
                             TStatedWords(e.FStated, kRTFWordPlain));
                InheritPara(e.FFormatting->FParaProps, base->FParaProps, start.FParaProps,
                            TStatedWords(e.FStated, kPard));
            }
            state[size_t(*it)] = Done;
        }
    }
}

// Paragraph fields are copied one by one, so those not named here keep their values. The
// characters are replaced as a whole, apart from two fields.
void ApplyStyleFormatting(const TVDRTFStyleFormatting &style, TVDRTFParaProperties &para,
                          TVDRTFCharProperties &chars) {
    const TVDRTFParaProperties &s = style.FParaProps;
    para.FLeftIndentTw = s.FLeftIndentTw;
    para.FRightIndentTw = s.FRightIndentTw;
    para.FFirstIndentTw = s.FFirstIndentTw;
    para.FOutlineLevel = s.FOutlineLevel;
    para.FSpaceBeforeTw = s.FSpaceBeforeTw;
    para.FSpaceAfterTw = s.FSpaceAfterTw;
    para.FAlignment = s.FAlignment;
    para.FBiDiMode = s.FBiDiMode;
    para.FLineSpacing = s.FLineSpacing;
    para.FLineSpacingMulti = s.FLineSpacingMulti;
    para.FColor = s.FColor;
    para.FKeepLinesTogether = s.FKeepLinesTogether;
    para.FKeepWithNext = s.FKeepWithNext;
    para.FWidowOrphanControl = s.FWidowOrphanControl;
    para.FBorder = s.FBorder;
    para.FBorderBox = false;
    para.FBorderOfStyle = true;
    para.FTabs = s.FTabs;
    para.FTabsReady = s.FTabsReady;
    para.FTabsOfStyle = true;
    // Set aside because the whole assignment below would overwrite both with the values held in
    // the style.
    const int32_t skip = chars.FSkipAnsiCount;
    const int32_t charStyle = chars.FStyleSheetIndex;
    chars = style.FCharProps;
    chars.FSkipAnsiCount = skip;
    chars.FStyleSheetIndex = charStyle;
}

} // namespace vizivodu
