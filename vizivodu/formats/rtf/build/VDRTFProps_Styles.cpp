// RTF to document: the text style and the paragraph style of a run, chosen among the
// document's styles (the closest or an equal one) or added to its style sheet.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace vizivodu {

namespace {

// Units compared as bytes: the standard comparison of 16-bit strings goes unit by unit.
bool SameUnits(const TVDUnicodeString &a, const TVDUnicodeString &b) {
    // The sizes are compared first, so memcmp reads no further than both strings reach; the count
    // is doubled because each unit takes two bytes.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 2) == 0;
}

int32_t Sign(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// 64-bit: a run's own values (a character scale or a shift near the integer limits) make terms
// far beyond 32 bits.
// withDirection: the document has a direction, so styles are also told apart by theirs.
int64_t TextStyleScore(const TFontInfo &s, const TFontInfo &run, const TVDStyle &sheet,
                       bool withDirection) {
    // A higher score means a closer style. Each property adds its own weight, so a style that
    // misses one can still win on the others. Terms may also be negative, and the total may end
    // below zero.
    int64_t score = 0;
    if (rtl::LowerCase(s.GetFontName()) == rtl::LowerCase(run.GetFontName())) {
        score += 10000;
    }
    // Equal charsets earn the full 50000. A charset of 1 on either side earns a quarter of it,
    // 12500, so such a style ranks between an exact match and a plain mismatch.
    if (s.GetCharset() == run.GetCharset()) {
        score += 50000;
    } else if (s.GetCharset() == 1 || run.GetCharset() == 1) {
        score += 12500;
    }
    if (withDirection && s.GetBiDiMode() == run.GetBiDiMode()) {
        score += 1000;
    }
    score += GetIntSimilarity(run.GetSizeDouble(), s.GetSizeDouble(), 5000);
    score += GetColorSimilarity(s.GetColor(), run.GetColor(), 3333, 3000);
    score += GetColorSimilarity(s.GetBackColor(), run.GetBackColor(), 10000, 50000);
    score += GetColorSimilarity(s.GetUnderlineColor(), run.GetUnderlineColor(), 10000, 50000);
    if (s.GetStyleEx().Contains(vdfsAllCaps) == run.GetStyleEx().Contains(vdfsAllCaps)) {
        score += 50000;
    }
    // Each of the four flags is judged alone, and a flag missing on both sides counts as
    // agreement: a run and a style that are both plain collect 200000 here.
    for (gfx::TFontStyle fs : {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
        if (s.GetStyle().Contains(fs) == run.GetStyle().Contains(fs)) {
            score += 50000;
        }
    }
    // Both being underlined has just earned 50000 in the loop; a different kind of underline takes
    // half of that back.
    if (s.GetStyle().Contains(gfx::fsUnderline) && run.GetStyle().Contains(gfx::fsUnderline) &&
        s.GetUnderlineType() != run.GetUnderlineType()) {
        score -= 25000;
    }
    // This weighs plain against formatted text as a whole. A plain run against a bold style loses
    // 50000 for the bold flag and another 50000 here, while a bold run against an italic style
    // loses two flags but keeps this term.
    if (s.GetStyle().Empty() == run.GetStyle().Empty()) {
        score += 50000;
    }
    // One operand is widened before the subtraction, so extreme scales cannot overflow. Scales of
    // 100 and 80 differ by 20 and give 0.8 * 300 = 240; a difference of 250 gives -450, as the
    // term has no lower limit.
    const int64_t scaleDifference = std::llabs(int64_t(s.GetCharScale()) - run.GetCharScale());
    score += rtl::Round((1.0 - double(scaleDifference) / 100.0) * 300);
    // Spacing is kept in the sheet's own units, so both values are turned into twips before they
    // are compared.
    score += GetIntSimilarity(sheet.GetAsTwips(run.GetCharSpacing()),
                              sheet.GetAsTwips(s.GetCharSpacing()), 10000);
    if (s.GetOptions().Contains(vdteoHidden) == run.GetOptions().Contains(vdteoHidden)) {
        score += 5000;
    }
    if (s.GetSubSuperScriptType() == run.GetSubSuperScriptType()) {
        score += 50000;
    }
    // Shifts are compared by size only when they go the same way. No shift is a case of its own: 0
    // against 10 costs 50000, just as -10 against 10 does.
    score += Sign(s.GetVShift()) == Sign(run.GetVShift())
                 ? GetIntSimilarity(s.GetVShift(), run.GetVShift(), 50000)
                 : -50000;
    // A style with any extended style keeps a quarter of what it has gathered so far, whatever the
    // run has: 400000 becomes 100000. The protection term below is added afterwards and so counts
    // in full.
    if (!s.GetStyleEx().Empty()) {
        score /= 4;
    }
    if (s.GetProtection() == run.GetProtection()) {
        score += 100000;
    }
    return score;
}

// The first style equal to run that the comparer also matches with the run's properties; -1.
int32_t FindComparedTextStyle(const TFontInfos &styles, const TFontInfo &run,
                              TVDRTFStyleComparer &comparer, const TVDRTFCharProperties &cp) {
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        const TFontInfo &s = styles.GetItem(i);
        // The comparer is asked only about styles that already equal the run in their own
        // properties, so it can narrow the choice but not widen it.
        if (s.IsEqual(run, {}) && comparer.AreMatched(s, cp)) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool TVDRTFReaderProperties::DocumentHasDirection() const {
    // Without a current document the answer is no, so callers need no null check of their own.
    return FCurrentVDData && FCurrentVDData->GetBiDiMode() != vdbdUnspecified;
}

// Writes a run's RTF formatting into style. The direction is not set on every path, so style
// should come in with a new style's values, as NewRunStyle gives it; otherwise an earlier run's
// direction would remain.
void TVDRTFReaderProperties::AssignRTFCharProps(const TVDRTFCharProperties &cp,
                                                TCustomVDFontInfo &style, int32_t paraNo,
                                                bool unicode) const {
    TVDRTFReader &rr = *FReader;
    style.SetStyle(cp.FStyle);
    // A size of 0 becomes 1 because the size is also the divisor of the vertical shift further
    // down.
    const int32_t size = cp.FSizeDouble == 0 ? 1 : cp.FSizeDouble;
    style.SetSizeDouble(size);
    style.SetColor(cp.FColor);
    style.SetBackColor(cp.FBackColor);
    // The index comes from the file and may be negative or past the table's end; both table
    // lookups below depend on this check.
    const bool inTable = cp.FFontIndex >= 0 && cp.FFontIndex < rr.FontTable().Count();
    const TFontInfo &normal = FVDStyle->GetTextStyles().GetItem(0);
    // A font the file left without a name (a destination in its entry took the name) is the
    // Normal style's: a style without a face name reads back from the native format as the
    // default face.
    rtl::UnicodeString fontName = cp.FFontName;
    if (fontName.empty() && inTable) {
        fontName = rr.FontTable()[cp.FFontIndex].Name;
    }
    style.SetFontName(!fontName.empty() ? fontName : normal.GetFontName());
    gfx::TFontCharset charset =
        inTable ? rr.FontTable()[cp.FFontIndex].Charset : normal.GetCharset();
    // These two names take charset 2 whatever the font table says. The replacement of 254 and 77
    // by 0 is reached only for other names.
    if (cp.FFontName == u"Symbol" || cp.FFontName == u"Wingdings") {
        charset = 2;
    } else if (charset == 254 || charset == 77) {
        charset = 0;
    }
    // This comes after the choices above, so for Unicode text the configured charset replaces all
    // of them, the one forced by a font name included.
    if (unicode && FUseCharsetForUnicode) {
        charset = FCharsetForUnicode;
    }
    style.SetCharset(charset);
    style.SetCharScale(cp.FCharScaleX);
    style.SetCharSpacing(FVDStyle->TwipsToUnits(cp.FCharSpacingTw));
    style.SetSubSuperScriptType(TVDSubSuperScriptType(cp.FSScriptType));
    // The shift is stored as a percentage of the font size: a shift of 6 with a size of 24 gives
    // 600 / 24 = 25.
    style.SetVShift(int32_t(rtl::Round(double(cp.FVShiftPt) * 100 / size)));
    TVDFontStyles ex;
    if (cp.FAllCaps) {
        ex.Include(vdfsAllCaps);
    }
    style.SetStyleEx(ex);
    style.SetUnderlineType(TVDUnderlineType(cp.FUnderlineType));
    style.SetUnderlineColor(cp.FUnderlineColor);
    TVDTextOptions options;
    if (cp.FHidden) {
        options.Include(vdteoHidden);
    }
    style.SetOptions(options);
    // A run going the way of its paragraph has no direction of its own. In a document without
    // one a right-to-left run keeps its direction, as a right-to-left paragraph does there.
    const TParaInfos &paras = FVDStyle->GetParaStyles();
    const auto mode = TVDBiDiMode(cp.FBiDiMode);
    // A paragraph number outside the sheet counts as a different direction, so the run then states
    // its own.
    const bool paraMode =
        paraNo >= 0 && paraNo < paras.GetCount() && paras.GetItem(paraNo).GetBiDiMode() == mode;
    if (DocumentHasDirection() || mode == vdbdRightToLeft) {
        style.SetBiDiMode(paraMode ? vdbdUnspecified : mode);
    }
    // The comparer comes last, when the style holds all the values set above, so that what it
    // assigns is not overwritten here.
    if (StyleComparer) {
        StyleComparer->AssignFromRTF(style, cp);
    }
}

// Turns a blank style into the current run's: first the flags the RTF properties do not carry
// (hyperlink, Unicode), then the formatting, and last the link to the templates, which is made
// with the formatting already in place.
void TVDRTFReaderProperties::InitNewTextStyle(TFontInfo &style, bool unicode, int32_t paraNo) {
    style.SetStandard(false);
    style.SetJump(InHyperlink());
    style.SetUnicode(unicode);
    const TVDRTFCharProperties &cp = FReader->CharProps();
    // The formatting to show is written to a member kept for this purpose, which leaves the
    // reader's own properties as they were for the code that goes on using them.
    if (cp.ShowsAssociatedFormatting()) {
        cp.ShownFormatting(FShownCharProps);
        AssignRTFCharProps(FShownCharProps, style, paraNo, unicode);
    } else {
        AssignRTFCharProps(cp, style, paraNo, unicode);
    }
    BindTextStyleToTemplates(style, paraNo);
}

// Returns the best scoring style, or 0 when none scores above zero or all are passed over. That
// fallback does not ask AllowUseStyle, so style 0 can be returned even when it was refused.
int32_t TVDRTFReaderProperties::FindClosestTextStyle(const TFontInfo &run) {
    const TFontInfos &styles = FVDStyle->GetTextStyles();
    int32_t best = 0;
    int64_t bestScore = 0;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        const TFontInfo &s = styles.GetItem(i);
        // Unicode and non-Unicode styles are never exchanged, however well they score.
        if (!AllowUseStyle(i, true) || s.GetUnicode() != run.GetUnicode()) {
            continue;
        }
        // A hyperlink run accepts only hyperlink styles. Other runs pass over hyperlink styles
        // unless FUseHypertextStyles lets them in.
        if (run.GetJump() ? !s.GetJump() : (s.GetJump() && !FUseHypertextStyles)) {
            continue;
        }
        const int64_t score =
            TextStyleScore(s, run, *FVDStyle, DocumentHasDirection()) +
            (StyleComparer ? StyleComparer->SimilarityValue(s, FReader->CharProps()) : 0);
        // The strict comparison keeps the earlier style when two score the same.
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// The run's formatting is made in one object kept for the whole read, put back to a new
// style's values for each run: runs are many, and three allocations each (the style, its name,
// a face name too long to stand inside the string) were a large share of reading them.
TFontInfo &TVDRTFReaderProperties::NewRunStyle() {
    // The reference returned is to the shared object, which the next call overwrites; a caller
    // that keeps the formatting must copy it. The blank style exists only as the source for that
    // reset.
    if (!FRunStyle) {
        FRunStyle = std::make_unique<TFontInfo>(nullptr);
        FBlankRunStyle = std::make_unique<TFontInfo>(nullptr);
    } else {
        FRunStyle->Assign(*FBlankRunStyle);
    }
    return *FRunStyle;
}

TParaInfo &TVDRTFReaderProperties::NewParaStyle() {
    // The name a new paragraph style starts with is read once from a temporary and then serves
    // every later reset.
    static const UnicodeString name = TParaInfo(nullptr).GetStyleName();
    if (!FParaStyle) {
        FParaStyle = std::make_unique<TParaInfo>(nullptr);
    } else {
        // What a reset leaves: the template, the properties changed from it, the name.
        FParaStyle->Reset();
        FParaStyle->SetStyleTemplateId(-1);
        FParaStyle->ModifiedProperties = {};
        if (FParaStyle->GetStyleName() != name) {
            FParaStyle->SetStyleName(name);
        }
    }
    // Done on both paths, since neither a newly made style nor a reset one is relied on to be
    // non-standard.
    FParaStyle->SetStandard(false);
    return *FParaStyle;
}

// Empties both levels of the cache. Their entries hold style numbers and a sheet pointer, which
// would mislead once the sheet goes away or its styles are renumbered.
void TVDRTFReaderProperties::ClearTextStyleCache() {
    FTextStyleCache.clear();
    FTextStyleCacheNext = 0;
    for (TLastRunStyle &last : FLastRunStyles) {
        // Only the mark is cleared; the strings in the entry stay allocated for the next run
        // stored there.
        last.Valid = false;
    }
    // A reading's own state starts zeroed: the order of a cache of no entries is made anew.
    std::iota(FLastRunStyleOrder.begin(), FLastRunStyleOrder.end(), uint8_t(0));
}

// Gathers what decides a run's style besides its character properties and its font's name, which
// FindLastRunStyle compares separately. Anything new that influences InitNewTextStyle or the style
// search belongs here too, or a remembered style would be returned for a run that needs another.
TVDRTFReaderProperties::TRunStyleKey TVDRTFReaderProperties::RunStyleKey(bool unicode,
                                                                         int32_t paraNo) const {
    TRunStyleKey key;
    key.Unicode = unicode;
    key.Jump = InHyperlink();
    key.ParaNo = paraNo;
    key.FontCount = FReader->FontTable().Count();
    // With the count in the key, a style added to the sheet by other code makes the remembered
    // entries miss.
    key.TextStyleCount = FVDStyle->GetTextStyles().GetCount();
    key.Sheet = FVDStyle;
    key.Doc = FCurrentVDData;
    key.ParaTemplate = FParaStyleTemplate;
    key.RTFParaTemplate = FRTFParaStyleTemplate;
    const int32_t font = FReader->CharProps().FFontIndex;
    // The charset is part of the key because the same font index can come to stand for another
    // charset. An index outside the table gives -1. FontCount must already be set at this point.
    key.FontCharset = font >= 0 && font < key.FontCount ? FReader->FontTable()[font].Charset : -1;
    return key;
}

const TVDRTFReaderProperties::TLastRunStyle *
TVDRTFReaderProperties::FindLastRunStyle(const TRunStyleKey &key,
                                         const TVDUnicodeString &fontName) const {
    const TVDRTFCharProperties &cp = FReader->CharProps();
    // From the one found last (runs of one formatting follow one another, or alternate between
    // two), the font's name compared last of all.
    for (size_t n = 0; n < FLastRunStyleOrder.size(); ++n) {
        const TLastRunStyle &last = FLastRunStyles[FLastRunStyleOrder[n]];
        if (last.Valid && last.Key == key && last.Props == cp &&
            SameUnits(last.FontName, fontName)) {
            // Only the array of indexes is reordered; the entries stay where they are, so last
            // still refers to the entry found.
            PutLastRunStyleFirst(n);
            return &last;
        }
    }
    return nullptr;
}

// Moves the index at position n to the front and shifts those before it back by one. With the
// order 2, 0, 1, 3 and n = 2 the result is 1, 2, 0, 3. Each index stays present exactly once,
// which keeps every entry reachable.
void TVDRTFReaderProperties::PutLastRunStyleFirst(size_t n) const {
    const uint8_t entry = FLastRunStyleOrder[n];
    for (; n > 0; --n) {
        FLastRunStyleOrder[n] = FLastRunStyleOrder[n - 1];
    }
    FLastRunStyleOrder[0] = entry;
}

// Gives the style number for the current run, trying the cheapest way first: a number fixed by the
// caller, then the last few runs compared by their raw RTF properties, then
// FindOrAddCachedTextStyle, which has to build the style. With a comparer both caches are
// bypassed.
int32_t TVDRTFReaderProperties::FindOrAddTextStyle(bool unicode, int32_t paraNo) {
    if (FTextStyleMode == vdrsUseSpecified) {
        return FTextStyleNo;
    }
    if (StyleComparer) {
        // The comparer judges properties the cache does not know.
        TFontInfo &run = NewRunStyle();
        InitNewTextStyle(run, unicode, paraNo);
        return FindOrAddComparedTextStyle(run);
    }
    // The key is taken before the search, since the search may add a style and change the count.
    TRunStyleKey key = RunStyleKey(unicode, paraNo);
    const TVDRTFCharProperties &cp = FReader->CharProps();
    // Static so that the reference below has an empty name to refer to when the run has no font in
    // the table.
    static const TVDUnicodeString noName;
    const TVDUnicodeString &fontName = cp.FFontIndex >= 0 && cp.FFontIndex < key.FontCount
                                           ? FReader->FontTable()[cp.FFontIndex].Name
                                           : noName;
    if (const TLastRunStyle *last = FindLastRunStyle(key, fontName)) {
        return last->StyleNo;
    }
    const int32_t styleNo = FindOrAddCachedTextStyle(unicode, paraNo);
    // A style added for this run is counted in the key.
    key.TextStyleCount = FVDStyle->GetTextStyles().GetCount();
    // The one found longest ago written over in place: its strings keep their room.
    PutLastRunStyleFirst(FLastRunStyleOrder.size() - 1);
    TLastRunStyle &entry = FLastRunStyles[FLastRunStyleOrder[0]];
    entry.Key = key;
    entry.Props = cp;
    entry.FontName = fontName;
    entry.StyleNo = styleNo;
    entry.Valid = true;
    return styleNo;
}

// The second level: the run's style is built and compared with styles built earlier, so runs whose
// RTF properties differ but whose finished style is the same still share one entry.
int32_t TVDRTFReaderProperties::FindOrAddCachedTextStyle(bool unicode, int32_t paraNo) {
    TFontInfo &run = NewRunStyle();
    InitNewTextStyle(run, unicode, paraNo);
    // Runs repeat a few formattings; comparing with the sheet's styles for each run compares
    // face names without regard to case, which costs more than the rest of the run.
    for (const TTextStyleCacheEntry &e : FTextStyleCache) {
        // The sheet is checked because a number means nothing in another sheet. The name is
        // compared exactly and then left out of IsEqual, so names differing only in case get
        // separate entries.
        if (e.Sheet == FVDStyle && e.Run->GetFontName() == run.GetFontName() &&
            e.Run->IsEqual(run, {vdfiFontName})) {
            return e.StyleNo;
        }
    }
    // run is the shared object that the next run overwrites, so the cache needs a copy of its own.
    auto cached = std::make_unique<TFontInfo>(nullptr);
    cached->Assign(run);
    int32_t styleNo;
    if (FTextStyleMode == vdrsUseClosest) {
        styleNo = FindClosestTextStyle(*cached);
    } else {
        const int32_t count = FVDStyle->GetTextStyles().GetCount();
        styleNo = FVDStyle->FindTextStyle(*cached);
        // FindTextStyle adds the style when it finds no equal one, and a grown count is how that
        // shows. The document is told only of styles really added.
        if (FVDStyle->GetTextStyles().GetCount() > count) {
            FCurrentVDData->AfterAddStyle(FVDStyle->GetTextStyles().GetItem(styleNo));
        }
    }
    TTextStyleCacheEntry entry{std::move(cached), FVDStyle, styleNo};
    // The cache grows to its limit and is then overwritten in a ring. The next position stays 0
    // while it grows, so the oldest entry is the first to go.
    if (FTextStyleCache.size() < TextStyleCacheSize) {
        FTextStyleCache.push_back(std::move(entry));
    } else {
        FTextStyleCache[FTextStyleCacheNext] = std::move(entry);
        FTextStyleCacheNext = (FTextStyleCacheNext + 1) % TextStyleCacheSize;
    }
    return styleNo;
}

int32_t TVDRTFReaderProperties::FindOrAddComparedTextStyle(const TFontInfo &run) {
    if (FTextStyleMode == vdrsUseClosest) {
        return FindClosestTextStyle(run);
    }
    TFontInfos &styles = FVDStyle->GetTextStyles();
    const int32_t found = FindComparedTextStyle(styles, run, *StyleComparer, FReader->CharProps());
    if (found >= 0) {
        return found;
    }
    // run lies outside the sheet's list, so adding an element cannot move it before it is copied.
    styles.Add().Assign(run);
    FCurrentVDData->AfterAddStyle(styles.GetItem(styles.GetCount() - 1));
    return styles.GetCount() - 1;
}

// Removes text styles the reading added that no text ended up using. Styles that were in the sheet
// before are kept, used or not.
void TVDRTFReaderProperties::DropTextStylesLeftUnused(TCustomVDData &vdData) {
    TVDStyle *sheet = vdData.GetVDStyle();
    // Style 0 stays whatever uses it: every document has one.
    const int32_t first = std::max(FOutcome.FirstAddedTextStyle, 1);
    // The recorded number is tested itself, not first, because a negative one (nothing recorded)
    // has already been raised to 1 there.
    if (FOutcome.FirstAddedTextStyle < 0 || !sheet || sheet->GetTextStyles().GetCount() <= first) {
        return;
    }
    // Header and footer documents that share this sheet are included: a style used only in a
    // footer would otherwise look unused and be deleted.
    std::vector<TCustomVDData *> docs{&vdData};
    for (TCustomVDData *d : FHFData) {
        if (d && d != &vdData && d->GetVDStyle() == sheet) {
            docs.push_back(d);
        }
    }
    TVDDeleteUnusedStylesData data(true, false, false);
    data.Init(*sheet);
    // Styles below first are marked as used beforehand: with first = 3, styles 0 to 2 survive
    // whatever the documents report.
    for (int32_t i = 0; i < first; ++i) {
        TVDDeleteUnusedStylesData::MarkUsed(data.UsedTextStyles(), i);
    }
    // All documents must have marked their styles before any deletion starts, since the decision
    // rests on their combined marks.
    for (TCustomVDData *d : docs) {
        d->MarkStylesInUse(data);
    }
    const TVDIntegerList &used = data.UsedTextStyles();
    bool unused = false;
    for (int32_t i = first; i < used.GetCount() && !unused; ++i) {
        unused = used.Get(i) == 0;
    }
    if (!unused) {
        return;
    }
    for (TCustomVDData *d : docs) {
        d->DeleteMarkedStyles(data);
    }
}

void TVDRTFReaderProperties::AssignRTFParaProps(const TVDRTFParaProperties &pp,
                                                TCustomVDParaInfo &style, bool marker) const {
    style.SetAlignment(TVDAlignment(pp.FAlignment));
    // Distributed text also stretches its last line. ParaStyleScore gives its higher alignment
    // score to this same pairing.
    style.SetLastLineAlignment(pp.FAlignment == rtf_al_Distribute ? vdllaJustify : vdllaDefault);
    // For a paragraph with a list marker the marker's first indent replaces the paragraph's own.
    // It is already in the sheet's units and so is not converted.
    style.SetFirstIndent(marker ? FLastMarkerFirstIndent
                                : FVDStyle->TwipsToUnits(pp.FFirstIndentTw));
    style.SetLeftIndent(FVDStyle->TwipsToUnits(pp.FLeftIndentTw));
    style.SetRightIndent(FVDStyle->TwipsToUnits(pp.FRightIndentTw));
    style.SetSpaceBefore(FVDStyle->TwipsToUnits(pp.FSpaceBeforeTw));
    style.SetSpaceAfter(FVDStyle->TwipsToUnits(pp.FSpaceAfterTw));
    style.SetOutlineLevel(pp.FOutlineLevel);
    if (DocumentHasDirection()) {
        style.SetBiDiMode(TVDBiDiMode(pp.FBiDiMode));
    } else if (pp.FBiDiMode == rtf_bidi_RTL) {
        // A right-to-left paragraph keeps its direction in a document without one (its Hebrew
        // or Arabic text read left to right otherwise); a left-to-right one goes the document's
        // way anyway.
        style.SetBiDiMode(vdbdRightToLeft);
    }
    AssignRTFParaLineSpacing(pp, style);
    style.GetBackground().Color = pp.FColor;
    AssignRTFParaOptions(pp, style);
    AssignRTFParaTabs(pp, style);
    AssignRTFParaBorder(pp, ConvertParaBorder(pp), style);
}

// The paragraph counterpart of FindOrAddTextStyle, without a cache: the style is built for each
// call and then looked up in the sheet or added to it.
int32_t TVDRTFReaderProperties::FindOrAddParaStyle() {
    if (FParaStyleMode == vdrsUseSpecified) {
        return FParaStyleNo;
    }
    TParaInfo &run = NewParaStyle();
    AssignRTFParaProps(FReader->Para(), run, FLastMarkerIndex >= 0);
    BindParaStyleToTemplates(run);
    if (FParaStyleMode == vdrsAddIfNeeded) {
        const int32_t count = FVDStyle->GetParaStyles().GetCount();
        const int32_t paraNo = FVDStyle->FindParaStyle(run);
        if (FVDStyle->GetParaStyles().GetCount() > count) {
            FCurrentVDData->AfterAddStyle(FVDStyle->GetParaStyles().GetItem(paraNo));
        }
        return paraNo;
    }
    // The closest style is chosen from the reader's paragraph properties themselves, not from the
    // style built above.
    return FindClosestParaStyle();
}

bool TVDRTFReaderProperties::AllowUseStyle(int32_t styleNo, bool textStyle) const {
    // Every style is allowed when no handler is set, or when the handler leaves the value alone.
    bool allow = true;
    if (OnAllowUseStyle) {
        OnAllowUseStyle(styleNo, textStyle, allow);
    }
    return allow;
}

int32_t TVDRTFReaderProperties::ParaStyleScore(const TVDRTFParaProperties &pp,
                                               const TParaInfo &s) const {
    const TVDStyle &sheet = *FVDStyle;
    int32_t score = 0;
    const TVDAlignment align = TVDAlignment(pp.FAlignment);
    if (s.GetAlignment() == align) {
        const TVDLastLineAlignment last = s.GetLastLineAlignment();
        // Justified text with a default last line, and distributed text with a justified one, are
        // the pairs AssignRTFParaProps produces, so they score above a match of the alignment
        // alone.
        score += (align == vdaJustify && last == vdllaDefault) ||
                         (align == vdaDistribute && last == vdllaJustify)
                     ? 66666
                     : 50000;
    }
    if (DocumentHasDirection() && s.GetBiDiMode() == TVDBiDiMode(pp.FBiDiMode)) {
        score += 10000;
    }
    const TVDParaOptions options = s.GetOptions();
    // The penalty is taken once, however many of these options the style has. RTF paragraphs do
    // not ask for them, and such a style would restrict how the text can be edited or wrapped.
    if (options.Contains(vdpaoNoWrap) || options.Contains(vdpaoReadOnly) ||
        options.Contains(vdpaoStyleProtect) || options.Contains(vdpaoDoNotWantReturns)) {
        score -= 100000;
    }
    // The RTF indents and spaces are compared with the style's after the style's border width is
    // added: an indent of 720 with a border of 30 is compared as 750. The first indent is relative
    // to the left one and takes no border.
    const int32_t tw = sheet.GetAsTwips(s.GetBorder().GetTotalWidth());
    auto twips = [&](TVDStyleLength v) { return sheet.GetAsTwips(v); };
    auto plus = [tw](int32_t v) {
        // The sum is made in 64 bits and clamped, as an indent from the file may lie near the
        // integer limits.
        return int32_t(std::clamp<int64_t>(int64_t(tw) + v, INT32_MIN, INT32_MAX));
    };
    score += GetIntSimilarity(plus(pp.FLeftIndentTw), twips(s.GetLeftIndent()), 66);
    score += GetIntSimilarity(plus(pp.FRightIndentTw), twips(s.GetRightIndent()), 66);
    score += GetIntSimilarity(pp.FFirstIndentTw, twips(s.GetFirstIndent()), 66);
    score += GetIntSimilarity(plus(pp.FSpaceBeforeTw), twips(s.GetSpaceBefore()), 66);
    score += GetIntSimilarity(plus(pp.FSpaceAfterTw), twips(s.GetSpaceAfter()), 66);
    if (s.GetOutlineLevel() == pp.FOutlineLevel) {
        score += 50000;
    }
    score += GetColorSimilarity(s.GetBackground().Color, pp.FColor, 10000, 50000);
    if (options.Contains(vdpaoKeepLinesTogether) == pp.FKeepLinesTogether) {
        score += 500;
    }
    if (options.Contains(vdpaoKeepWithNext) == pp.FKeepWithNext) {
        score += 500;
    }
    if (options.Contains(vdpaoWidowOrphanControl) == FReader->GetWidowOrphanControl(pp)) {
        score += 500;
    }
    const bool multi = pp.FLineSpacingMulti;
    const int32_t sl = multi ? RTFLineSpacingPercent(pp.FLineSpacing) : pp.FLineSpacing;
    // In RTF a positive spacing means at least that height and a negative one exactly that height,
    // so -240 is compared as 240 with an exact style and costs an at-least style 15000.
    // Proportional spacing fits only the percent type.
    switch (s.GetLineSpacingType()) {
    case vdlsPercent:
        score += multi ? GetIntSimilarity(sl, s.GetLineSpacing(), 5000) : -20000;
        break;
    case vdlsLineHeightAtLeast:
        score += multi    ? -20000
                 : sl < 0 ? -15000
                          : GetIntSimilarity(sl, twips(s.GetLineSpacing()), 333);
        break;
    case vdlsLineHeightExact:
        // Negating INT32_MIN would overflow, so INT32_MAX stands in for its magnitude.
        score += multi    ? -20000
                 : sl > 0 ? -15000
                          : GetIntSimilarity(sl == INT32_MIN ? INT32_MAX : -sl,
                                             twips(s.GetLineSpacing()), 333);
        break;
    default:
        score -= 20000;
        break;
    }
    // A paragraph without a border favours styles without one; a style with a border loses nothing
    // further but misses the 20000.
    if (pp.HasBorder()) {
        score += ParaBorderScore(pp, s);
    } else if (s.GetBorder().Style == vdbNone) {
        score += 20000;
    }
    return score;
}

// Works as FindClosestTextStyle does: the first of equal scores wins, and 0 is returned when no
// allowed style scores above zero.
int32_t TVDRTFReaderProperties::FindClosestParaStyle() {
    const TVDRTFParaProperties &pp = FReader->Para();
    const TParaInfos &styles = FVDStyle->GetParaStyles();
    int32_t best = 0;
    int64_t bestScore = 0;
    for (int32_t i = 0; i < styles.GetCount(); ++i) {
        if (!AllowUseStyle(i, false)) {
            continue;
        }
        const int32_t score = ParaStyleScore(pp, styles.GetItem(i));
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace vizivodu
