// The painter of a formatted document: one paint's state, from the clip to the selection, and
// its passes over the draw items.
#pragma once

#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vizivodu {

// Binds one document to one canvas and keeps the state of a paint in members, so that the passes
// can take little more than a draw item index or paragraph number. Document, canvas, style and
// graphic interface are held by reference and must outlive the painter. Positions are read through
// one helper that can replace the draw items' own tops, and the clip test builds on it, so both
// follow the same tops.
class TVDPainter {
public:
    // The style pointer is dereferenced at once, so the document must already have a style.
    TVDPainter(TCustomVDFormattedData &doc, gfx::TCanvas &canvas)
        : FDoc(doc), FCanvas(canvas), FStyle(*doc.GetVDStyle()), FGI(FStyle.GetGraphicInterface()),
          FFormatCanvas(doc.GetFormatCanvasEx(&canvas)) {}

    void Paint(const rtl::TRect &clipRect, bool strictTop, bool strictBottom, bool inplace,
               bool printMode, bool useWordPainters, int32_t extraX, int32_t extraY, int32_t minD,
               int32_t maxD, TVDPaintItemPart *minPart, TVDPaintItemPart *maxPart,
               bool forMetafile);

private:
    TVDDrawLineInfo &D(int32_t i) { return *FDoc.DrawItems[i]; }
    // When FTops is set it replaces the stored tops and needs an entry for i, as the index is not
    // checked.
    int32_t PaintedTop(int32_t i) { return FTops ? (*FTops)[static_cast<size_t>(i)] : D(i).Top; }
    void LineBounds(int32_t i, int32_t &top, int32_t &bottom);
    // The comparison is strict: with FClip.Bottom at 500, an item at 500 still counts as reached
    // and one at 501 is below. Without FUseClip the answer is false for every item.
    bool BelowClip(int32_t i) { return FUseClip && PaintedTop(i) > FClip.Bottom; }
    void DrawParaBackgrounds();
    // An assigned OnDrawParaBack handler makes every paragraph qualify, even one with no border
    // and no background colour, since the handler may draw there itself.
    bool DrawsParaBack(int32_t paraNo) const {
        const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
        return para.GetBorder().Style != vdbNone || para.GetBackground().Color != gfx::clNone ||
               FStyle.OnDrawParaBack;
    }
    void ParagraphBack(int32_t c, int32_t paraNo, int32_t &next, bool &stop);
    void DrawTextBackgrounds();
    void DrawSoftPageBreaks();
    void MainPass();
    void Placeholders(int32_t last);
    void DrawWordPainters();
    void ItemWordPainters(int32_t i, int32_t paraNo);
    void EndCheckpoint();
    void SelectionHandles();
    void TextDrawItem(int32_t i, int32_t paraNo, bool hover);
    void DrawTextDrawItem(int32_t i, bool selected, int32_t s, int32_t e, bool hover,
                          const TVDRawByteString &text);
    void SelectedPartBand(int32_t i, int32_t s, int32_t e, const TVDRawByteString &text,
                          const rtl::TRect &band);
    void PaintNonTextDrawItem(bool anchorLine, int32_t i, int32_t paraNo);
    void BackgroundOfItem(gfx::TBitmap &bmp, int32_t i, rtl::TPoint at);
    void PrintItemThroughBitmap(TCustomVDItemInfo &item, int32_t x, int32_t y,
                                TVDItemDrawStates state, int32_t i);
    void ApplyDrawStyle(int32_t itemNo, int32_t styleNo, int32_t paraNo);
    void DrawLineEndSymbol(int32_t i, int32_t paraNo);
    void ParagraphOptionSigns(int32_t paraNo, int32_t x, int32_t y, gfx::TSize sign);
    bool IsHovered(int32_t i);

    TCustomVDFormattedData &FDoc;
    gfx::TCanvas &FCanvas;
    // Must stay declared before FGI: members are initialised in declaration order, and FGI is
    // obtained from FStyle.
    TVDStyle &FStyle;
    TVDGraphicInterface &FGI;
    // A pointer, unlike its neighbours, because GetFormatCanvasEx can return null.
    gfx::TCanvas *FFormatCanvas;
    // Null means that the draw items' own Top values apply.
    std::unique_ptr<std::vector<int32_t>> FTops;
    int32_t FStartNo = -1, FEndNo = -1, FStartOffs = 0, FEndOffs = 0;
    bool FUseClip = false;
    rtl::TRect FClip;       // in document coordinates
    rtl::TRect FOriginClip; // the clip moved to the origin, for full-width items
    int32_t FXShift = 0, FYShift = 0, FExtraX = 0, FExtraY = 0;
    bool FStrictBottom = false, FInplace = false, FPrintMode = false, FShowSpecial = false;
    bool FForMetafile = false;
    TVDTextDrawStates FBaseTextState;
    TVDItemDrawStates FBaseItemState;
    int32_t FCachedStyle = -1;
    TVDBiDiMode FCachedBiDi = vdbdUnspecified, FLastTextBiDi = vdbdUnspecified;
    int32_t FFirst = 0, FLast = 0, FMinD = 0, FMaxD = 0, FParaNo = 0;
    bool FPlaceholdersFound = false;
    // Not owned: the painter's implicit destructor frees neither part.
    TVDPaintItemPart *FMinPart = nullptr, *FMaxPart = nullptr;
};

} // namespace vizivodu
