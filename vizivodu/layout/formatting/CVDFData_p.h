// Internals of the formatted document: the state a formatting run carries from item to item,
// and small helpers shared by its units.
#pragma once

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/text/VDFontCache.h"
#include "vizivodu/styles/VDStyle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vizivodu {

// Where scans for the end of a word across items ended during one formatting run, by the item
// a scan had passed and the scan's state after it: a later scan that passes the same item in
// the same state ends at the same place, so a word of n items costs n steps, not n^2 / 2.
// Valid while the items do not change (one formatting run).
struct TVDWordEnds {
    struct TKey {
        int32_t ItemNo = 0;
        int32_t CandItemNo = 0;
        int32_t CandOffs = 0;
        char16_t PrevChar = 0;
        uint8_t Flags = 0;
        bool operator==(const TKey &) const = default;
    };
    struct THash {
        size_t operator()(const TKey &key) const noexcept;
    };
    std::unordered_map<TKey, std::pair<int32_t, int32_t>, THash> Known;
    // Items the scans have passed, for tests of the growth.
    int64_t Steps = 0;
};

// GetWordEndAfterItem, with the ends already found in this formatting run when known is given
// (nullptr: none kept).
void FindWordEndAfterItem(TCustomVDFormattedData &doc, int32_t &itemNo, int32_t &offs,
                          TVDWordEnds *known);

// One formatting run (Format_ or a partial reformatting); all values device pixels of the
// format canvas.
struct TVDFormattingState {
    int32_t CurX = 0;         // width used on the current line, from LineLeft
    int32_t BaseY = 0;        // baseline of the current line (see the wrapper)
    int32_t PendingSpace = 0; // space still to come below BaseY
    int32_t LineAscent = 0;
    int32_t CurParaNo = -1;
    bool LineStartsItem = false;
    int32_t LineWidth = 0;
    int32_t LineLeft = 0;
    int32_t LineTop = 0;
    int32_t DrawItemCount = 0; // where the next draw item is inserted
    int32_t VerticalOffset = 0;
    int32_t LeftIndent = 0;
    int32_t RightIndent = 0;
    int32_t FirstIndent = 0;
    int32_t CurTextStyleNo = -1; // -1 forces a new selection
    int32_t ParaLeft = 0;
    int32_t ParaRight = 0;
    int32_t ParaFirstItemNo = -1;
    TVDBiDiMode CurBiDiMode = vdbdUnspecified;
    int32_t FixedAscent = 0;
    int32_t FixedDescent = 0;
    int32_t LineCharCount = 0;
    int32_t MaxLength = 0;
    bool NoCaching = false;
    bool Reformatting = false;
    bool SkipLineEnd = true;
    bool HasAbsAlignedItems = false;
    bool HasFloats = false;
    bool HasPlaceholders = false;
    int32_t TabDrawItemNo = -1;
    TVDTabAlign TabAlign = vdtaLeft;
    int32_t TabPos = 0;
    bool SpaceConsumed = false;
    TVDFontInfoCache *FontCache = nullptr;
    TVDFontInfoCacheItem *FontItem = nullptr; // the item of CurTextStyleNo
    gfx::TCanvas *Canvas = nullptr;           // the canvas of the current text style
    gfx::TTextMetric TextMetric;
    bool WordWrap = true;
    bool IsSymbolFont = false;
    std::unique_ptr<TVDFloatingDrawItems> Floats;
    std::unique_ptr<TVDFloatingDrawItems> ClearIgnore;
    bool LineHasOnlyFloats = true;
    bool LineMovedByFloats = false;
    bool ScaledFormatCanvas = false;
    // The last line's last item (visible) and its paragraph style, from which the next line's
    // paragraph is found without walking back to its paragraph's start again.
    int32_t ParaOfItemNo = -1;
    int32_t ParaOfItem = -1;
    // The run's resolutions and format canvas.
    const TVDScreenAndDevice *SaD = nullptr;
    gfx::TCanvas *FormatCanvas = nullptr;
    TVDWordEnds WordEnds;
    // Buffers of the line wrapper, kept for the run: a text item's drawn form when it differs
    // from the stored text, and its UTF-16 units.
    TVDRawByteString DrawText;
    std::u16string Units;
};

// The widths of the longest words of text items (format canvas pixels), each kept by all that
// its measuring depends on: the item's text and options, the font, reading order and character
// spacing selected into the canvas, and the graphic interface that measured it. A paragraph
// section's minimum width is asked for before and after every editing step and undo record:
// only texts not seen before are measured, and an item made again with the same text and font
// (an undo, a redo, a paste of the same text) is not.
class TVDLongestWords {
public:
    struct TSource {
        const TVDRawByteString &Text;
        const gfx::TLogFont &Font;
        uint32_t TextAlign;
        int32_t CharExtra;
        bool Unicode;
        bool BiDi;
        const TVDGraphicInterface *GraphicInterface;
    };
    // What a look-up found out about its source, so that the Store after a failed Find does
    // not number the context and hash the text again.
    struct TKey {
        uint32_t Hash = 0;
        uint32_t Context = 0;
    };
    // The width kept for text measured from source; -1 when there is none.
    int32_t Find(const TSource &source, TKey &key);
    // Keeps the width of source, looked up into key by Find; when the entries outnumber twice
    // the document's items (and a few), all go first, so entries of texts no longer there
    // cannot pile up.
    void Store(const TSource &source, TKey key, int32_t width, int32_t itemCount);
    // Every text hashes alike while set, so that look-ups rest on the texts' comparison alone.
    static inline bool SameHashForTesting = false;

private:
    // All that a width depends on besides the text, kept once each and numbered: a font (with
    // its face name on the heap) in each entry would hold more than the text does.
    struct TContext {
        gfx::TLogFont Font;
        uint32_t TextAlign = 0;
        int32_t CharExtra = 0;
        bool Unicode = false;
        bool BiDi = false;
        const TVDGraphicInterface *GraphicInterface = nullptr;
        friend bool operator==(const TContext &, const TContext &) = default;
        bool Matches(const TSource &source) const;
    };
    struct TContextHash {
        size_t operator()(const TContext &context) const;
    };
    // An entry's text is kept in FTexts in its stored form (see KeepText), which lives as long
    // as the entry; Length is the byte length of the text it was made from.
    struct TEntry {
        const char *Text = nullptr;
        uint32_t Hash = 0;
        uint32_t Length = 0;
        uint32_t Context = 0;
        int32_t Width = 0;
    };
    uint32_t ContextOf(const TSource &source);
    static uint32_t HashOf(const TSource &source, uint32_t context);
    bool Holds(const TEntry &entry, const TSource &source, const TKey &key) const;
    const char *KeepText(const TSource &source);
    char *Room(size_t bytes);
    void Clear();
    void Grow();
    // Entries in the order they came, found through FSlots: an open-addressed table of entry
    // numbers plus one (0 is free), at most half full. Texts are copied one after another into
    // blocks, not each into a string of its own.
    std::vector<TEntry> FEntries;
    std::vector<uint32_t> FSlots;
    std::vector<std::unique_ptr<char[]>> FTexts;
    char *FTextEnd = nullptr; // where the next text goes in the last block of FTexts
    size_t FTextRoom = 0;     // bytes left there
    std::unordered_map<TContext, uint32_t, TContextHash> FContexts;
    // The contexts by number (keys of FContexts), and the numbers of the few used last, the
    // latest first: a document's items mostly take turns among a few fonts.
    std::vector<const TContext *> FContextList;
    std::array<uint32_t, 4> FRecent = NoneRecent;
    static constexpr std::array<uint32_t, 4> NoneRecent{UINT32_MAX, UINT32_MAX, UINT32_MAX,
                                                        UINT32_MAX};
};

inline bool IsFloatingItem(const TCustomVDItemInfo &item) {
    return item.GetBoolValue(vdbpFloating);
}

inline bool IsFullWidthItem(const TCustomVDItemInfo &item) {
    return item.GetBoolValue(vdbpFullWidth);
}

inline const char *RawChars(const TVDRawByteString &s) {
    return s.data();
}

inline constexpr char16_t Space = u' ';

// The document at the top of data's chain of cells (data itself when it is the top).
inline TCustomVDFormattedData *AbsRootOf(TCustomVDFormattedData &data) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(data.GetAbsoluteRootData());
    return root ? root : &data;
}

// The point of client (x, y) relative to the draw item, in document coordinates.
inline void PointInDrawItem(TCustomVDFormattedData &data, int32_t dItemNo, int32_t &x, int32_t &y) {
    x += data.GetHOffs();
    y += data.GetVOffs();
    data.RotateCoordsFromScreenToDoc(x, y, false, false);
    x -= data.DrawItems[dItemNo]->Left;
    y -= data.GetTransformedDItemTop(dItemNo);
}

// A word wider than the window is one draw item of up to millions of characters: measured or
// drawn whole, each paint and each point the mouse rests on cost all of them. The text of draw
// item dItemNo as GetTextForDrawing gives it, cut after the characters that reach width pixels
// (and a few line heights more, for a glyph that reaches back) from the left of its text on
// canvas, whose font is the item's. Only a long item placed by its characters' own advances
// (neither justified nor bidirectional) is cut, after the first prefix as wide, of a length
// doubled from a few thousand; characters keep their places in a prefix.
TVDRawByteString TextForDrawingReaching(TCustomVDFormattedData &doc, int32_t dItemNo,
                                        gfx::TCanvas &canvas, int32_t width,
                                        const TVDDrawTextForm &form, bool symbol,
                                        bool removeInvisible, bool showSpecial);

} // namespace vizivodu
