// Minimum widths: how narrow the document (a paragraph section, a line beside floats) can be
// before a paragraph no longer fits. A paragraph section runs from an item that starts a line
// by itself to the next one. The widths of items' longest words are kept by text and
// measuring context.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace vizivodu {

namespace {

// The widest word of a run of n characters, widthOf(first, count) measuring a word: a word
// ends where a line may break (a space in 8-bit text; the line-break classes in UTF-16 text);
// trailing spaces do not count. text is the item's text in storage form, read in place.
template <class TWidthOf>
int32_t LongestWord(int32_t n, const TWidthOf &widthOf, std::string_view text, bool unicode) {
    // One pass keeps the word's start, its last character that is not a space, and the break class
    // of that character. A word is measured when the next one begins, and the last word after the
    // loop.
    int32_t longest = 0;
    int32_t start = 0;
    uint8_t before = 0;
    bool spaceSeen = false;
    int32_t lastNonSpace = -1;
    for (int32_t i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        bool breakHere = false;
        if (unicode) {
            const char16_t ch = RawUnitAt(text, at);
            if (ch == Space) {
                // A space only leaves a mark and becomes no part of a word's end. Spaces at the
                // very start do count in the first word, since start remains 0.
                spaceSeen = true;
                continue;
            }
            const uint8_t after = GetLineBreakClass(ch);
            if (lastNonSpace >= 0) {
                // 1: a break only where a space stands between the two.
                const uint8_t v = GetLineBreakPair(before, after);
                // A pair value of 0 breaks with or without a space between the two, 1 only with
                // one, and any other value keeps them together.
                breakHere = v == 0 || (v == 1 && spaceSeen);
            }
            before = after;
        } else {
            if (text[at] == ' ') {
                spaceSeen = true;
                continue;
            }
            // Leading spaces make no break, as no word stands before them.
            breakHere = lastNonSpace >= 0 && spaceSeen;
        }
        if (breakHere) {
            // In "one three" the letter at 4 breaks: characters 0 to 2 are measured, start becomes
            // 4, and the last five are measured after the loop.
            longest = std::max(longest, widthOf(start, lastNonSpace - start + 1));
            start = i;
        }
        spaceSeen = false;
        lastNonSpace = i;
    }
    // A run of spaces alone leaves lastNonSpace at -1, below start, and the answer is 0.
    if (lastNonSpace >= start) {
        longest = std::max(longest, widthOf(start, lastNonSpace - start + 1));
    }
    return longest;
}

// A UTF-16 text whose units all lie below 0x80 or in one block of 128 (most texts of one
// script: Cyrillic, Greek, Latin with its accents) is kept one byte a unit: units below 0x80
// as they are, the block's units as 0x80 and up. The kept text starts with two bytes: the
// block's number, or 0 for a text kept as it is. A text of units below 0x80 only takes block 1.
constexpr uint16_t KeptAsIs = 0;

// Keeps the units of text one byte each at to and answers their block, or KeptAsIs when they
// are not of one block (to then holds bytes of no use). The loop has no branches, so that the
// compiler takes many units a step. Blocks are below 512: a signed 16-bit minimum and maximum
// find them, units below 0x80 (block 0) taken as a block above every other for the minimum.
uint16_t KeepInBlock(std::string_view text, char *to) {
    int16_t lowest = INT16_MAX;
    int16_t highest = 0;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const char16_t ch = RawUnitAt(text, i);
        const auto block = static_cast<int16_t>(ch >> 7);
        // A unit below 0x80 gets 16384 instead of 0, so it cannot become the minimum beside a unit
        // of a real block.
        lowest = std::min<int16_t>(lowest, static_cast<int16_t>(block | ((block == 0) << 14)));
        highest = std::max(highest, block);
        // Keeps the low seven bits and uses the eighth to tell the block's units from those below
        // 0x80. The unit 0x0434 is of block 8 and is kept as 0xB4; an "a" beside it stays 0x61.
        to[i] = static_cast<char>((ch & 0x7F) | (ch < 0x80 ? 0 : 0x80));
    }
    if (highest == 0) {
        return 1;
    }
    // Equal minimum and maximum mean one block. Units of blocks 8 and 9 together differ here, and
    // the caller then copies the text itself.
    return lowest == highest ? static_cast<uint16_t>(highest) : KeptAsIs;
}

// The kept text must be as long as text and in the same storage form; no length is passed, so
// Holds compares length and context before it calls this.
bool SameAsKept(const char *kept, std::string_view text, bool unicode) {
    if (!unicode) {
        return std::memcmp(kept, text.data(), text.size()) == 0;
    }
    uint16_t block = 0;
    // Copied byte by byte, because texts are packed one behind another and kept need not be
    // aligned for a 16-bit read.
    std::memcpy(&block, kept, 2);
    kept += 2;
    if (block == KeptAsIs) {
        return std::memcmp(kept, text.data(), text.size()) == 0;
    }
    // No early way out: the loop takes many units a step.
    const auto first = static_cast<uint32_t>(block << 7) - 0x80;
    uint32_t differ = 0;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const auto b = static_cast<uint8_t>(kept[i]);
        // A kept byte from 0x80 up gets its block back: for block 8 first is 1024 - 128 = 896, and
        // 0xB4 (180) gives 1076, which is 0x0434. Any difference leaves a bit in differ that later
        // units cannot clear.
        differ |= RawUnitAt(text, i) ^ (b < 0x80 ? b : first + b);
    }
    return differ == 0;
}

} // namespace

// The graphic interface is left out. That is allowed, since equal contexts still hash alike;
// contexts that differ only there collide and are told apart by comparison.
size_t TVDLongestWords::TContextHash::operator()(const TContext &context) const {
    const gfx::TLogFont &font = context.Font;
    size_t h = std::hash<std::u16string_view>()(font.lfFaceName);
    for (const size_t part :
         {size_t(uint32_t(font.lfHeight)), size_t(uint32_t(font.lfWidth)),
          size_t(font.lfWeight) * 2 + font.lfItalic, size_t(context.TextAlign),
          size_t(uint32_t(context.CharExtra)), size_t(context.Unicode) * 2 + context.BiDi}) {
        h = h * 31 + part;
    }
    return h;
}

// Compares with the source directly, so that a recent context is recognised without copying its
// font into a new TContext. It must cover every field that ContextOf copies, or texts measured
// differently would share a width.
bool TVDLongestWords::TContext::Matches(const TSource &source) const {
    return TextAlign == source.TextAlign && CharExtra == source.CharExtra &&
           Unicode == source.Unicode && BiDi == source.BiDi &&
           GraphicInterface == source.GraphicInterface && Font == source.Font;
}

// Turns the measuring context into a small number that entries can hold. The numbers used last are
// tried first, before the map has to hash a whole font; UINT32_MAX marks the unused end of that
// list.
uint32_t TVDLongestWords::ContextOf(const TSource &source) {
    for (size_t i = 0; i < FRecent.size() && FRecent[i] != UINT32_MAX; ++i) {
        if (FContextList[FRecent[i]]->Matches(source)) {
            // Brings the context found to the front and moves the ones before it back by one, so
            // the order stays that of last use.
            std::rotate(FRecent.begin(), FRecent.begin() + ptrdiff_t(i),
                        FRecent.begin() + ptrdiff_t(i) + 1);
            return FRecent[0];
        }
    }
    // The next number is the count of contexts so far, which is also the place that the new one
    // takes in FContextList. The two must grow and be cleared together.
    const auto [at, added] =
        FContexts.try_emplace(TContext{.Font = source.Font,
                                       .TextAlign = source.TextAlign,
                                       .CharExtra = source.CharExtra,
                                       .Unicode = source.Unicode,
                                       .BiDi = source.BiDi,
                                       .GraphicInterface = source.GraphicInterface},
                              static_cast<uint32_t>(FContexts.size()));
    if (added) {
        // A pointer into the map's key, not a copy: the key has to stay where it is as long as the
        // list is used.
        FContextList.push_back(&at->first);
    }
    // Makes room at the front and lets the oldest fall out: in a list of three, 2 0 1 becomes 3 2
    // 0 when context 3 arrives.
    std::copy_backward(FRecent.begin(), FRecent.end() - 1, FRecent.end());
    FRecent[0] = at->second;
    return FRecent[0];
}

uint32_t TVDLongestWords::HashOf(const TSource &source, uint32_t context) {
    // Gives every text the same hash, so that tests run through the collisions that Holds must
    // sort out.
    if (SameHashForTesting) {
        return 0;
    }
    const size_t h = std::hash<std::string_view>()(source.Text) * 31 + context;
    // Folds the upper half into the lower, so that the bits cut off by the 32-bit result still
    // count.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

bool TVDLongestWords::Holds(const TEntry &entry, const TSource &source, const TKey &key) const {
    // The cheap numbers are compared first. An equal context also means an equal Unicode flag,
    // which SameAsKept relies on to read the kept text.
    return entry.Hash == key.Hash && entry.Context == key.Context &&
           entry.Length == source.Text.size() &&
           SameAsKept(entry.Text, source.Text, source.Unicode);
}

// Fills key even when nothing is found, so that Store can use it without hashing the text again.
// The key is good until the next Clear. An answer of -1 means not found; a kept width of 0 is a
// find.
int32_t TVDLongestWords::Find(const TSource &source, TKey &key) {
    key.Context = ContextOf(source);
    key.Hash = HashOf(source, key.Context);
    // Without this an empty table would give a mask of all ones and a read outside it.
    if (FSlots.empty()) {
        return -1;
    }
    const size_t mask = FSlots.size() - 1;
    // Walks on from the hash's slot until an empty one. It comes to an end because Store keeps at
    // least half of the slots empty. A slot holds the entry's number plus one, 0 meaning empty,
    // and the mask needs a table size that is a power of two.
    for (size_t i = key.Hash & mask; FSlots[i] != 0; i = (i + 1) & mask) {
        const TEntry &entry = FEntries[FSlots[i] - 1];
        if (Holds(entry, source, key)) {
            return entry.Width;
        }
    }
    return -1;
}

// Everything goes together: entries point into the texts and carry context numbers, and FRecent
// holds numbers of FContextList. Keys made before are void afterwards.
void TVDLongestWords::Clear() {
    FEntries.clear();
    FSlots.clear();
    FTexts.clear();
    FTextEnd = nullptr;
    FTextRoom = 0;
    FContexts.clear();
    FContextList.clear();
    FRecent = NoneRecent;
}

void TVDLongestWords::Grow() {
    // The size starts at 64 and doubles, so it stays a power of two as the masks require.
    FSlots.assign(std::max<size_t>(64, 2 * FSlots.size()), 0);
    const size_t mask = FSlots.size() - 1;
    for (size_t e = 0; e < FEntries.size(); ++e) {
        // The hash kept in the entry is enough to place it again; no text is read. Entries are
        // known to differ, so the first empty slot will do.
        size_t i = FEntries[e].Hash & mask;
        while (FSlots[i] != 0) {
            i = (i + 1) & mask;
        }
        FSlots[i] = static_cast<uint32_t>(e + 1);
    }
}

// Texts go into blocks of this many bytes (a longer text into one of its own).
constexpr size_t TextBlockBytes = 64 * 1024;

// Hands out bytes from the end of the current block, uninitialised. A request that does not fit
// starts a new block and gives up the rest of the old one; blocks are not moved, so texts handed
// out earlier keep their addresses until Clear.
char *TVDLongestWords::Room(size_t bytes) {
    if (bytes > FTextRoom) {
        const size_t size = std::max(TextBlockBytes, bytes);
        FTexts.push_back(std::make_unique_for_overwrite<char[]>(size));
        FTextEnd = FTexts.back().get();
        FTextRoom = size;
    }
    char *at = FTextEnd;
    FTextEnd += bytes;
    FTextRoom -= bytes;
    return at;
}

// The form kept here must be the one SameAsKept reads: bare bytes for 8-bit text, two bytes of
// block number and then the text for UTF-16.
const char *TVDLongestWords::KeepText(const TSource &source) {
    const std::string_view text = source.Text;
    if (!source.Unicode) {
        char *at = Room(text.size());
        std::copy(text.begin(), text.end(), at);
        return at;
    }
    // Room for the worst case, a text kept as it is. Ten units take 2 + 20 bytes at first; if they
    // share a block, 10 go back and 12 remain used. Giving back works only while this is the
    // latest room handed out.
    char *at = Room(2 + text.size());
    // An odd number of bytes is not whole units, so such a text is kept as it is.
    const uint16_t block = text.size() % 2 == 0 ? KeepInBlock(text, at + 2) : KeptAsIs;
    std::memcpy(at, &block, 2);
    if (block == KeptAsIs) {
        std::copy(text.begin(), text.end(), at + 2);
    } else {
        // The half of the room the bytes did not take goes back.
        FTextEnd -= text.size() / 2;
        FTextRoom += text.size() / 2;
    }
    return at;
}

// The key is the one Find has filled for the same source; it is taken by value because a Clear on
// the way makes it void. The text must not be in the table yet, as nothing here looks for it.
void TVDLongestWords::Store(const TSource &source, TKey key, int32_t width, int32_t itemCount) {
    // An entry holds the length in 32 bits; a longer text is simply not kept and will be measured
    // again.
    if (source.Text.size() > UINT32_MAX) {
        return;
    }
    // Entries are not removed one by one, so those of texts since changed pile up. Past twice the
    // item count plus 64 (84 for ten items) all are dropped and gathered anew.
    const size_t most = 2 * static_cast<size_t>(std::max(itemCount, 0)) + 64;
    if (FEntries.size() >= most) {
        Clear();
        // Clear has forgotten the contexts, so the old number would name nothing or another one;
        // the hash includes that number and changes with it.
        key.Context = ContextOf(source);
        key.Hash = HashOf(source, key.Context);
    }
    if (FEntries.empty()) {
        // Room for every item's entry at once: growing by doubling would hold the old and
        // the new copies together.
        FEntries.reserve(static_cast<size_t>(std::max(itemCount, 0)) + 64);
    }
    // Keeps the table at most half full with the new entry counted: 64 slots take 32 entries, and
    // the 33rd doubles them. Growing comes before the entry is added, since Grow places every
    // entry there is and the new one is placed below.
    if (2 * (FEntries.size() + 1) > FSlots.size()) {
        Grow();
    }
    FEntries.push_back(TEntry{.Text = KeepText(source),
                              .Hash = key.Hash,
                              .Length = static_cast<uint32_t>(source.Text.size()),
                              .Context = key.Context,
                              .Width = width});
    const size_t mask = FSlots.size() - 1;
    size_t i = key.Hash & mask;
    while (FSlots[i] != 0) {
        i = (i + 1) & mask;
    }
    // The size after adding is the new entry's number plus one, which is what slots hold.
    FSlots[i] = static_cast<uint32_t>(FEntries.size());
}

// Documents of up to this many items keep no longest-word widths, unless an item is longer
// than LongestMeasuredAgain characters.
constexpr int32_t FewItemsMeasuredAgain = 4;
constexpr int32_t LongestMeasuredAgain = 4096;

// The minimum width machinery of one document for one canvas and resolution.
class TVDMinWidths {
public:
    // Cheap to make for one call: it holds references and decides once whether widths come from a
    // format canvas and need scaling back. The document must have a style, as it is dereferenced
    // here.
    TVDMinWidths(TCustomVDFormattedData &doc, PVDScreenAndDevice sad, gfx::TCanvas &canvas)
        : FDoc(doc), FSaD(sad), FCanvas(canvas), FStyle(*doc.GetVDStyle()),
          FGI(FStyle.GetGraphicInterface()), FScaled(doc.GetFormatCanvasEx(nullptr) != nullptr) {}

    // firstParaItemNo goes both ways: a negative value is replaced by the paragraph's first item,
    // which the caller can hand in again for the next line of the same paragraph.
    int32_t Indents(int32_t itemNo, int32_t &firstParaItemNo, bool eventNegativeFirstIndent);
    int32_t TextWidth(int32_t itemNo);
    int32_t LongestWordOf(int32_t itemNo);
    // In format canvas pixels, with the item's font applied.
    int32_t MeasureLongestWord(const TCustomVDItemInfo &item, int32_t len, bool unicode, bool bidi);
    int32_t MarkerMinWidth(int32_t markerItemNo);
    // Converts a style length for the device; FSaD may be null, as it is in the calls that measure
    // for the document's own format canvas.
    int32_t X(TVDStyleLength v) { return FStyle.GetAsDevicePixelsX(v, FSaD); }

    TCustomVDFormattedData &FDoc;
    PVDScreenAndDevice FSaD;
    gfx::TCanvas &FCanvas;
    TVDStyle &FStyle;
    TVDGraphicInterface &FGI;
    bool FScaled;

private:
    void Apply(int32_t styleNo);
};

// Leaves the font selected in the canvas. Every measurement here relies on that, so it has to be
// called for the item first.
void TVDMinWidths::Apply(int32_t styleNo) {
    TVDApplyOptions options;
    options.Include(vdaoIgnoreSubSuperScript);
    if (FScaled) {
        options.Include(vdaoToFormatCanvas);
    }
    FStyle.GetTextStyles().GetItem(styleNo).Apply(FCanvas, FDoc.GetBiDiMode(), options, nullptr,
                                                  FStyle);
}

// The width of the whole text in one piece, spaces included, for lines that do not wrap.
int32_t TVDMinWidths::TextWidth(int32_t itemNo) {
    TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
    Apply(FDoc.GetActualStyle(*item));
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    const int32_t len = GetItemTextLength(item->ItemText, item->ItemOptions);
    const bool bidi = FDoc.GetItemBiDiMode(itemNo) != vdbdUnspecified;
    return ScaleFromFormatCanvas(
        FGI.TextSize(
               FCanvas,
               {.Str = item->ItemText.data(), .Length = len, .Unicode = unicode, .BiDi = bidi})
            .cx,
        FScaled);
}

int32_t TVDMinWidths::LongestWordOf(int32_t itemNo) {
    TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
    const int32_t len = GetItemTextLength(item->ItemText, item->ItemOptions);
    if (len <= 0) {
        return 0;
    }
    // Must come before the source is built below, since the key takes its font, alignment and
    // spacing from the canvas.
    Apply(FDoc.GetActualStyle(*item));
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    const bool bidi = FDoc.GetItemBiDiMode(itemNo) != vdbdUnspecified;
    // A document of a few items (most table cells) is measured again rather than keep widths:
    // the kept widths cost a few hundred bytes a document, and a cell's minimum width is kept
    // by the cell while it is unchanged. A long item is kept all the same: a formatting run
    // that formats again (a scroll bar come or gone) measured a text file of one long line
    // twice, each time placing all its characters in fresh memory.
    if (FDoc.ItemCount() <= FewItemsMeasuredAgain && len <= LongestMeasuredAgain) {
        return ScaleFromFormatCanvas(MeasureLongestWord(*item, len, unicode, bidi), FScaled);
    }
    if (!FDoc.FLongestWords) {
        FDoc.FLongestWords = std::make_unique<TVDLongestWords>();
    }
    TVDLongestWords &words = *FDoc.FLongestWords;
    // The font selected into the canvas (Apply sets the canvas font, which selects it), and the
    // alignment and spacing as the graphic interface holds them (one may keep them apart from
    // the canvas).
    const TVDLongestWords::TSource source{.Text = item->ItemText,
                                          .Font = FCanvas.GetLogFont(),
                                          .TextAlign = FGI.GetTextAlign(FCanvas),
                                          .CharExtra = FGI.GetTextCharacterExtra(FCanvas),
                                          .Unicode = unicode,
                                          .BiDi = bidi,
                                          .GraphicInterface = &FGI};
    TVDLongestWords::TKey key;
    int32_t longest = words.Find(source, key);
    if (longest < 0) {
        // Kept in format canvas pixels and scaled only on return, so a width found and one just
        // measured go through the same step.
        longest = MeasureLongestWord(*item, len, unicode, bidi);
        words.Store(source, key, longest, FDoc.ItemCount());
    }
    return ScaleFromFormatCanvas(longest, FScaled);
}

int32_t TVDMinWidths::MeasureLongestWord(const TCustomVDItemInfo &item, int32_t len, bool unicode,
                                         bool bidi) {
    const int32_t unit = unicode ? 2 : 1;
    const TVDTextRun run{
        .Str = item.ItemText.data(), .Length = len, .Unicode = unicode, .BiDi = bidi};
    // A left-to-right run is placed once and a word spans its characters' edges; a reordered
    // run has words measured on their own.
    const std::unique_ptr<TCustomVDGlyphDXData> placed =
        bidi ? nullptr : FGI.GetGlyphDX(FCanvas, run, 0, 0, {vdgnCoords}, -1, -1);
    // The edges are used only when there is exactly one pair for each character; otherwise a
    // character's number would not find its edge, and words are measured by TextSize.
    const bool hasEdges = placed && placed->PXL.size() == static_cast<size_t>(len) &&
                          placed->PXR.size() == static_cast<size_t>(len);
    const auto widthOf = [&](int32_t first, int32_t count) {
        if (hasEdges) {
            // From the left edge of the first character to the right edge of the last: with left
            // edges 0, 7, 14 and right edges 7, 14, 20, the two characters from 1 on take 20 - 7 =
            // 13.
            return placed->PXR[static_cast<size_t>(first + count - 1)] -
                   placed->PXL[static_cast<size_t>(first)];
        }
        TVDTextRun word = run;
        // Str points at bytes, so a character number is multiplied by the unit size.
        word.Str += first * unit;
        word.Length = count;
        return FGI.TextSize(FCanvas, word).cx;
    };
    if (unicode) {
        // Checked before LongestWord reads the text two bytes at a time.
        CheckUnicodeByteLength(item.ItemText.size());
    }
    return LongestWord(len, widthOf, item.ItemText, unicode);
}

int32_t TVDMinWidths::MarkerMinWidth(int32_t markerItemNo) {
    TCustomVDItemInfo *marker = FDoc.GetItem(markerItemNo);
    return marker->GetMinWidth(FSaD, &FCanvas, &FDoc);
}

// The indent need of the line that itemNo starts.
int32_t TVDMinWidths::Indents(int32_t itemNo, int32_t &firstParaItemNo,
                              bool eventNegativeFirstIndent) {
    if (firstParaItemNo < 0) {
        firstParaItemNo = FDoc.GetVisibleParaStart(itemNo);
    }
    const int32_t paraNo = FDoc.GetVisibleItemPara(itemNo);
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    const bool rtl = FDoc.GetParaBiDiMode(paraNo) == vdbdRightToLeft;
    const TVDListLevel *level = nullptr;
    TCustomVDItemInfo *firstItem = FDoc.GetItem(firstParaItemNo);
    auto *marker = ItemCast<TVDMarkerItemInfo>(firstItem);
    if (marker) {
        level = marker->GetLevelInfo(&FStyle);
    }
    int32_t listNo = -1, levelNo = -1;
    // The paragraph's first item gives no list level, but the level is known from the document. No
    // marker stands on the line then, so marker is cleared and its width stays out.
    if (!level && FDoc.State.Contains(vdstFirstParaAborted) &&
        firstParaItemNo == FDoc.GetFirstVisibleItemNo() &&
        FDoc.GetFirstParaListLevel(listNo, levelNo)) {
        level = GetListLevelInfo(&FStyle, listNo, levelNo);
        marker = nullptr;
    }
    if (level) {
        int32_t w = X(level->GetLeftIndent());
        // A negative first indent counts only on request. With indents of 20 left, 10 right and
        // -15 first, the need is 30 without it and 15 with it. Wrapped text asks without, because
        // its later lines do not get the gain.
        if (eventNegativeFirstIndent || level->GetFirstIndent() > 0) {
            w += X(level->GetFirstIndent());
        }
        if (marker && level) {
            int32_t markerWidth = MarkerMinWidth(firstParaItemNo);
            // How far the marker reaches to the right of its indent: not at all when
            // right-aligned, by half when centred, by its full width otherwise.
            if (level->GetMarkerAlignment() == vdmaRight) {
                markerWidth = 0;
            } else if (level->GetMarkerAlignment() == vdmaCenter) {
                markerWidth /= 2;
            }
            // The text starts behind the marker if that reaches past the indent: a left indent of
            // 48, a marker indent of 24 and a marker of 40 give 64.
            w = std::max(w, X(level->GetMarkerIndent()) + markerWidth);
        }
        // The level has replaced the indent on the side where the text starts, so only the
        // paragraph's other indent is added.
        return w + X(rtl ? para.GetLeftIndent() : para.GetRightIndent());
    }
    int32_t w = X(para.GetLeftIndent()) + X(para.GetRightIndent());
    if ((para.GetFirstIndent() > 0 || eventNegativeFirstIndent) &&
        !IsFullWidthItem(*FDoc.GetItem(itemNo))) {
        w += X(para.GetFirstIndent());
    }
    return w;
}

int32_t TCustomVDFormattedData::CalculateEmptyParaSectionWidth(int32_t itemNo,
                                                               int32_t &firstParaItemNo,
                                                               PVDScreenAndDevice sad,
                                                               gfx::TCanvas &canvas,
                                                               bool eventNegativeFirstIndent) {
    // A hidden line needs no width, and firstParaItemNo is left as it came.
    if (IsLineHiddenFromItem(itemNo)) {
        return 0;
    }
    return TVDMinWidths(*this, sad, canvas)
        .Indents(itemNo, firstParaItemNo, eventNegativeFirstIndent);
}

int32_t TCustomVDFormattedData::CalculateMinItemWidthWrap(int32_t itemNo, PVDScreenAndDevice sad,
                                                          gfx::TCanvas &canvas, bool ignoreFloating,
                                                          bool ignoreMarkers) {
    if (IsItemHiddenInView(itemNo)) {
        return 0;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (ignoreFloating && IsFloatingItem(*item)) {
        return 0;
    }
    TVDMinWidths mw(*this, sad, canvas);
    // Text can break between words and needs its longest one; any other item answers for itself.
    int32_t w = item->IsText() ? mw.LongestWordOf(itemNo) : item->GetMinWidth(sad, &canvas, this);
    // A marker and the item behind it share a line, so their widths add up. Callers that get the
    // marker from Indents pass ignoreMarkers, or it would count twice.
    if (!ignoreMarkers && itemNo > 0 && item->GetSameAsPrev() &&
        GetItem(itemNo - 1)->StyleNo == StyleNoListMarker) {
        w += mw.MarkerMinWidth(itemNo - 1);
    }
    return w;
}

int32_t TCustomVDFormattedData::CalculateMinItemsWidthNoWrap(int32_t startItemNo, int32_t endItemNo,
                                                             PVDScreenAndDevice sad,
                                                             gfx::TCanvas &canvas,
                                                             bool ignoreFloating,
                                                             bool ignoreMarkers) {
    // Adds up the items as one unbroken line. Floating boxes stand beside the line, so they are
    // not summed; the widest one is a lower bound for the result.
    TVDMinWidths mw(*this, sad, canvas);
    int32_t sum = 0;
    int32_t floatMin = 0;
    int32_t lineLeft = 0;
    bool tabsReady = false;
    TVDScreenAndDevice own;
    PVDScreenAndDevice tabSad = sad;
    int32_t leftIndent = 0, rightIndent = 0;
    int32_t pullBack = 0; // what the text after a right or centre tab may be pulled back
    int32_t pullFactor = 0;
    for (int32_t i = startItemNo; i <= endItemNo; ++i) {
        if (IsItemHiddenInView(i)) {
            if (!SharesItems()) {
                // Measuring writes here: a hidden item has no draw item any more. Shared items are
                // left untouched.
                GetItem(i)->DrawItemNo = -1;
            }
            continue;
        }
        TCustomVDItemInfo *item = GetItem(i);
        if (ignoreMarkers && item->StyleNo == StyleNoListMarker) {
            continue;
        }
        int32_t w = 0;
        if (item->IsText()) {
            w = mw.TextWidth(i);
        } else if (item->StyleNo == StyleNoTab) {
            // The indents and the device are needed only for tabs, so they are found at the first
            // one and used for the rest of the line.
            if (!tabsReady) {
                const TParaInfo &para =
                    GetVDStyle()->GetParaStyles().GetItem(GetVisibleItemPara(i));
                leftIndent = mw.X(para.GetLeftIndent());
                rightIndent = mw.X(para.GetRightIndent());
                lineLeft = leftIndent;
                // Looking up stops needs a resolution and margins even when the caller measures
                // without one. own is declared outside the loop because tabSad goes on pointing at
                // it.
                if (!sad) {
                    GetSaDForCanvas(canvas, own);
                    own.LeftMargin = ScreenToDeviceX(GetLeftMargin(), own);
                    own.RightMargin = ScreenToDeviceX(GetRightMargin(), own);
                    tabSad = &own;
                }
                tabsReady = true;
            }
            const int32_t margin = tabSad ? tabSad->LeftMargin : 0;
            // Stops are looked up by position on the page, so margin and indent are added to the
            // sum and taken off again below. A stop that lies behind the text gives a width of 0.
            const TVDNextTab tab =
                GetVDStyle()->GetNextTab(GetVisibleItemPara(i), margin + lineLeft + sum, tabSad,
                                         GetBiDiMode(), leftIndent, rightIndent);
            const int32_t tabWidth = std::max(0, tab.Position - margin - lineLeft - sum);
            sum += tabWidth;
            pullBack = tabWidth;
            // The factor counts halves of the text's width: a right tab gives way to all of it, a
            // centre tab to half. A left tab sets 0, which also ends the effect of the tab before
            // it.
            pullFactor = tab.Align == vdtaRight ? 2 : tab.Align == vdtaCenter ? 1 : 0;
            continue;
        } else if (IsFloatingItem(*item)) {
            if (!ignoreFloating) {
                floatMin = std::max(floatMin, item->GetMinWidth(sad, &canvas, this));
            }
            continue;
        } else {
            w = item->GetMinWidth(sad, &canvas, this);
        }
        if (pullFactor > 0) {
            // Text of 30 behind a right tab of 100 takes 30 back: the sum stays as it was and 70
            // remain for the next item. Behind a centre tab 15 go back, and the line grows by 15.
            const int32_t back = std::min(pullBack, w * pullFactor / 2);
            sum -= back;
            pullBack -= back;
        }
        sum += w;
    }
    return std::max(sum, floatMin);
}

int32_t TCustomVDFormattedData::CalculateMinItemsWidthPlusWrap(
    int32_t startItemNo, int32_t endItemNo, int32_t &firstParaItemNo, PVDScreenAndDevice sad,
    gfx::TCanvas &canvas, TVDSectionMinWidth *parts) {
    if (endItemNo < startItemNo) {
        return 0;
    }
    TVDMinWidths mw(*this, sad, canvas);
    int32_t result = 0;
    int32_t indents = 0;
    for (int32_t i = startItemNo; i <= endItemNo; ++i) {
        // Indents are worked out anew at each line start and hold for the items up to the next.
        if (i == startItemNo || IsVisibleFromNewLine(i)) {
            if (IsVisibleParaStart(i)) {
                // A new paragraph makes the remembered first item void; the negative value has
                // Indents look it up again.
                firstParaItemNo = -1;
            }
            // Negative indents do not make the section narrower than its words.
            indents = std::max(0, mw.Indents(i, firstParaItemNo, false));
            if (parts) {
                // Stays true only if no later item of the range starts a line; such an item
                // overwrites it, and Indents with it.
                parts->Followable = i == startItemNo;
                parts->Indents = indents;
            }
        }
        // Markers are left out because Indents has already counted them; floating boxes are
        // counted here.
        const int32_t w = CalculateMinItemWidthWrap(i, sad, canvas, false, true);
        if (parts) {
            parts->Widest = std::max(parts->Widest, w);
        }
        // The largest sum, not the sum of the largest: indents of 40 with a word of 50 give 90,
        // and a line with indents of 10 and a word of 70 does not change that.
        result = std::max(result, indents + w);
    }
    return result;
}

int32_t TCustomVDFormattedData::CalculateParaSectionMinWidth(int32_t startItemNo,
                                                             int32_t &firstParaItemNo,
                                                             PVDScreenAndDevice sad,
                                                             gfx::TCanvas &canvas,
                                                             TVDSectionMinWidth *parts) {
    int32_t first = startItemNo, last = startItemNo;
    // Any item of the section will do as the start; the range is widened to the whole line it
    // belongs to.
    ExpandToVisibleLine(startItemNo, startItemNo, first, last);
    if (parts) {
        parts->First = first;
        parts->Last = last;
    }
    const TParaInfo &para = GetVDStyle()->GetParaStyles().GetItem(GetVisibleItemPara(first));
    if (!para.GetOptions().Contains(vdpaoNoWrap) && GetWordWrap()) {
        return CalculateMinItemsWidthPlusWrap(first, last, firstParaItemNo, sad, canvas, parts);
    }
    // An unwrapped section is a single line, so its indents and items simply add up. A negative
    // first indent counts, since no later line would lack it.
    return CalculateEmptyParaSectionWidth(first, firstParaItemNo, sad, canvas, true) +
           CalculateMinItemsWidthNoWrap(first, last, sad, canvas, false, true);
}

int32_t TCustomVDFormattedData::CalculateParaSectionsMinWidth(int32_t startItemNo,
                                                              int32_t endItemNo,
                                                              int32_t &firstParaItemNo,
                                                              PVDScreenAndDevice sad,
                                                              gfx::TCanvas &canvas) {
    // An empty document must not get as far as widening the range.
    if (endItemNo < startItemNo || ItemCount() == 0) {
        return 0;
    }
    int32_t first = startItemNo, last = endItemNo;
    ExpandToVisibleLine(startItemNo, endItemNo, first, last);
    // Measuring changes no item, and each section asks its paragraph style: a walk back to the
    // paragraph's start for every line break of a paragraph of 25,000 of them.
    const TVDPaginationPass pass;
    int32_t result = 0;
    for (int32_t i = first; i <= last; ++i) {
        // Each section is measured from its first item, and the items inside it are passed over.
        // The first item of the range is measured in any case.
        if (i != first && !IsVisibleFromNewLine(i)) {
            continue;
        }
        if (IsVisibleParaStart(i)) {
            // Handing the paragraph's start on spares each of its later sections the search for
            // it.
            firstParaItemNo = i;
        }
        result = std::max(result, CalculateParaSectionMinWidth(i, firstParaItemNo, sad, canvas));
    }
    return result;
}

int32_t TCustomVDFormattedData::CalculateMinDocWidthPlus(int32_t firstItemNo,
                                                         PVDScreenAndDevice sad,
                                                         gfx::TCanvas &canvas) {
    // With equal resolutions there is nothing to convert, and null says so to everything below.
    if (sad && sad->ppixScreen == sad->ppixDevice && sad->ppiyScreen == sad->ppiyDevice) {
        sad = nullptr;
    }
    int32_t firstParaItemNo = firstItemNo;
    return CalculateParaSectionsMinWidth(firstItemNo, ItemCount() - 1, firstParaItemNo, sad,
                                         canvas);
}

int32_t TCustomVDFormattedData::CalculateMinItemWidthPlusEx(int32_t itemNo) {
    return MeasureParaSection(itemNo).Width;
}

TVDSectionMinWidth TCustomVDFormattedData::MeasureParaSection(int32_t itemNo) {
    TVDSectionMinWidth section;
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (!canvas) {
        // Without a canvas nothing can be measured, and the section is returned with its initial
        // values.
        return section;
    }
    // Negative, so that the paragraph's first item is looked up on first use.
    int32_t firstParaItemNo = -1;
    section.Width =
        CalculateParaSectionMinWidth(itemNo, firstParaItemNo, nullptr, *canvas, &section);
    return section;
}

int32_t TCustomVDFormattedData::ItemMinWidthInSection(int32_t itemNo) {
    gfx::TCanvas *canvas = GetFormatCanvas();
    // The item alone: floating boxes count, but the marker before it does not, as in the Widest
    // that MeasureParaSection collects.
    return canvas ? CalculateMinItemWidthWrap(itemNo, nullptr, *canvas, false, true) : 0;
}

int32_t TCustomVDFormattedData::CalculateParaSectionMinWidthDef(int32_t startItemNo) {
    return CalculateMinItemWidthPlusEx(startItemNo);
}

int32_t TCustomVDFormattedData::CalculateParaSectionsMinWidthDef(int32_t startItemNo,
                                                                 int32_t endItemNo) {
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (!canvas) {
        return 0;
    }
    int32_t firstParaItemNo = -1;
    return CalculateParaSectionsMinWidth(startItemNo, endItemNo, firstParaItemNo, nullptr, *canvas);
}

// Measures a range that may begin and end inside sections, in three parts: the rest of the first
// section, the whole sections between, and the start of the last one. The widest part decides.
int32_t TCustomVDFormattedData::CalculateMinItemsWidthPlusEx(int32_t startItemNo,
                                                             int32_t endItemNo) {
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (!canvas || endItemNo < startItemNo) {
        return 0;
    }
    const auto wraps = [&](int32_t itemNo) {
        const TParaInfo &para = GetVDStyle()->GetParaStyles().GetItem(GetVisibleItemPara(itemNo));
        return !para.GetOptions().Contains(vdpaoNoWrap) && GetWordWrap();
    };
    int32_t firstParaItemNo = -1;
    int32_t sectionStart = 0, sectionEnd = 0;
    ExpandToVisibleLine(startItemNo, startItemNo, sectionStart, sectionEnd);
    int32_t result =
        wraps(startItemNo)
            ? CalculateMinItemsWidthPlusWrap(startItemNo, std::min(sectionEnd, endItemNo),
                                             firstParaItemNo, nullptr, *canvas)
            : CalculateParaSectionMinWidth(startItemNo, firstParaItemNo, nullptr, *canvas);
    if (endItemNo > sectionEnd) {
        int32_t lastStart = 0, lastEnd = 0;
        ExpandToVisibleLine(endItemNo, endItemNo, lastStart, lastEnd);
        // Only if a section lies between: with the first ending at 4 and the last starting at 9,
        // items 5 to 8 are measured.
        if (lastStart > sectionEnd + 1) {
            result =
                std::max(result, CalculateParaSectionsMinWidth(sectionEnd + 1, lastStart - 1,
                                                               firstParaItemNo, nullptr, *canvas));
        }
        result = std::max(result, wraps(endItemNo)
                                      ? CalculateMinItemsWidthPlusWrap(
                                            lastStart, endItemNo, firstParaItemNo, nullptr, *canvas)
                                      : CalculateParaSectionMinWidth(lastStart, firstParaItemNo,
                                                                     nullptr, *canvas));
    }
    return result;
}

int32_t TCustomVDFormattedData::CalculateMinWidthAfterInsert(TCustomVDItemInfo &item,
                                                             int32_t insertItemNo) {
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (!canvas) {
        return 0;
    }
    int32_t w = IsItemInfoHiddenInView(item) ? 0 : item.GetMinWidth(nullptr, canvas, this);
    if (insertItemNo >= 0 && insertItemNo < ItemCount()) {
        const TParaInfo &para =
            GetVDStyle()->GetParaStyles().GetItem(GetVisibleItemPara(insertItemNo));
        // On a line that does not wrap the new item adds to the width of the whole section. In
        // wrapped text it can go to a line of its own, so its own width is the answer, as it is
        // behind the last item.
        if (para.GetOptions().Contains(vdpaoNoWrap) || !GetWordWrap()) {
            w += CalculateParaSectionMinWidthDef(insertItemNo);
        }
    }
    return w;
}

// The room a line needs beside floating boxes, for which FitLineBesideFloats and FormatFullWidth
// ask. Floating boxes are left out of it and list markers counted. Fonts are selected into canvas
// on the way, so a caller that remembers the selected style must forget it.
int32_t TCustomVDFormattedData::CalculateMinLineWidth(int32_t firstItemNo, PVDScreenAndDevice sad,
                                                      gfx::TCanvas &canvas) {
    const int32_t paraNo = GetVisibleItemPara(firstItemNo);
    const TParaInfo &para = GetVDStyle()->GetParaStyles().GetItem(paraNo);
    int32_t w = 0;
    if (para.GetOptions().Contains(vdpaoNoWrap) || !GetWordWrap()) {
        int32_t first = firstItemNo, last = firstItemNo;
        ExpandToVisibleLine(firstItemNo, firstItemNo, first, last);
        // Measured over the whole line, even when firstItemNo stands in the middle of it.
        w = CalculateMinItemsWidthNoWrap(first, last, sad, canvas, true, false);
    } else {
        int32_t itemNo = firstItemNo;
        // A marker does not stand on a line alone, so the item behind it is measured, and that
        // adds the marker's width again.
        if (GetItem(itemNo)->StyleNo == StyleNoListMarker && itemNo < ItemCount() - 1) {
            ++itemNo;
        }
        w = CalculateMinItemWidthWrap(itemNo, sad, canvas, true, false);
    }
    const int32_t firstVisible = GetVisibleParaStart(firstItemNo);
    const auto *marker = dynamic_cast<TVDMarkerItemInfo *>(GetItem(firstVisible));
    const bool hasLevel = marker && marker->GetLevelInfo(GetVDStyle());
    // The first indent is added under the same conditions as when the line is opened: at the
    // paragraph's first item, without a list level, and not for a full-width item. A negative
    // indent makes the need smaller.
    if (firstItemNo == firstVisible && !hasLevel && !IsFullWidthItem(*GetItem(firstItemNo))) {
        w += GetVDStyle()->GetAsDevicePixelsX(para.GetFirstIndent(), sad);
    }
    return w;
}

} // namespace vizivodu
