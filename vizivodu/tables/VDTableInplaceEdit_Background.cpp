// What the cell editor's document shows behind its content, as the cell would: the cell's
// picture or colour, and for a cell that lets the table through, what lies under the cell (the
// main document's background under a transparent editor, the table's paragraph, picture and
// colour) below the cell's own layer.
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

namespace {

// The main document's background under the editor's part r (the editor's client coordinates),
// drawn at the canvas's origin.
void DrawMainBackground(TVDTableInplaceEdit &editor, gfx::TCanvas &canvas, const rtl::TRect &r,
                        TVDGraphicInterface &gi, bool allowThumbnails, bool printing) {
    TCustomVDFormattedData *main = editor.MainVDData();
    if (!main) {
        return;
    }
    rtl::TRect under = r;
    under.Offset(editor.GetLeft(), editor.GetTop());
    main->DrawBackground(canvas, under, gi, allowThumbnails, printing);
}

// The cell's own layer: its picture with its colour and opacity, else its colour at its
// opacity. The editor's client area begins at the cell box's left and the extra vertical offset.
void DrawCellLayer(TVDTableItemInfo &table, TVDTableCellData &cell, int32_t row, int32_t col,
                   gfx::TCanvas &canvas, const rtl::TRect &r, TVDGraphicInterface &gi,
                   bool allowThumbnails) {
    const gfx::TColor color = table.GetCellColor(row, col, false, false);
    const rtl::TRect all = rtl::Rect(0, 0, r.Width(), r.Height());
    TVDBackground *picture = cell.GetCellBackground();
    if (picture && picture->Visible()) {
        picture->Draw(canvas, all, 0, 0, -r.Left, -(r.Top + cell.GetExtraVOffs()),
                      cell.GetBoxWidth(), cell.GetBoxHeight(), color, cell.GetOpacity(), true,
                      false, gi, &cell, &cell, allowThumbnails);
    } else if (color != gfx::clNone) {
        gi.FillRectAlpha(canvas, all, color, OpacityToAlpha(cell.GetOpacity()));
    }
}

} // namespace

TVDBackground *TVDTableInplaceVDData::GetBackground() {
    TVDTableCellData *cell = Cell();
    TVDBackground *picture = cell ? cell->GetCellBackground() : nullptr;
    if (picture && picture->Visible() && !State.Contains(vdstCompletelySelected)) {
        return picture;
    }
    return TVDEditVDData::GetBackground();
}

void TVDTableInplaceVDData::GetItemBackground(int32_t itemNo, rtl::TRect &r, bool makeImageRect,
                                              gfx::TColor &color,
                                              std::unique_ptr<gfx::TBitmap> &bmp, bool &useBitmap,
                                              TVDGraphicInterface &gi, bool allowThumbnails,
                                              bool printing) {
    if (TVDTableCellData *cell = Cell()) {
        cell->GetItemBackground(itemNo, r, makeImageRect, color, bmp, useBitmap, gi,
                                allowThumbnails, printing);
        return;
    }
    TVDEditVDData::GetItemBackground(itemNo, r, makeImageRect, color, bmp, useBitmap, gi,
                                     allowThumbnails, printing);
}

void TVDTableInplaceVDData::PaintTo(gfx::TCanvas &canvas, const rtl::TRect &clipRect,
                                    bool strictTop, bool strictBottom, bool inplaceOnMainCanvas,
                                    bool printMode, bool useWordPainters, int32_t extraXOffs,
                                    int32_t extraYOffs, int32_t minDItemNo, int32_t maxDItemNo,
                                    TVDPaintItemPart *minItemPart, TVDPaintItemPart *maxItemPart,
                                    bool forMetafile) {
    if (DrawOnParentMode) {
        TVDEditVDData::PaintTo(canvas, clipRect, strictTop, strictBottom, inplaceOnMainCanvas,
                               printMode, useWordPainters, extraXOffs, extraYOffs, minDItemNo,
                               maxDItemNo, minItemPart, maxItemPart, forMetafile);
        return;
    }
    // The canvas holds the part clipRect of the editor: the turn is about that part's origin.
    TVDStoreDocTransform transform;
    PrepareTransform(canvas, transform, clipRect.Left + extraXOffs, clipRect.Top + extraYOffs,
                     vdtrbLocal, -1);
    const rtl::TScopeExit restore([&]() noexcept { RestoreTransform(canvas, transform); });
    TVDEditVDData::PaintTo(canvas, clipRect, strictTop, strictBottom, inplaceOnMainCanvas,
                           printMode, useWordPainters, extraXOffs, extraYOffs, minDItemNo,
                           maxDItemNo, minItemPart, maxItemPart, forMetafile);
}

void TVDTableInplaceVDData::DrawBackground(gfx::TCanvas &canvas, const rtl::TRect &r,
                                           TVDGraphicInterface &gi, bool allowThumbnails,
                                           bool printing) {
    TVDTableInplaceEdit *editor = EditorOf(*this);
    TVDTableCellData *cell = Cell();
    TVDTableItemInfo *table = cell ? cell->GetTable() : nullptr;
    if (!editor || !table) {
        TVDEditVDData::DrawBackground(canvas, r, gi, allowThumbnails, printing);
        return;
    }
    const bool seeThrough = !State.Contains(vdstCompletelySelected) &&
                            table->IsCellTransparent(editor->Row(), editor->Col());
    // Backgrounds are not turned with a rotated cell's content, as the table paints them.
    if (seeThrough && editor->Transparent) {
        DrawMainBackground(*editor, canvas, r, gi, allowThumbnails, printing);
    }
    if (seeThrough) {
        table->DrawBackgroundUnderCell(canvas, *cell, r, gi, allowThumbnails);
        DrawCellLayer(*table, *cell, editor->Row(), editor->Col(), canvas, r, gi, allowThumbnails);
        return;
    }
    if (TVDBackground *background = GetBackground()) {
        const rtl::TPoint origin = GetOrigin();
        background->Draw(canvas, rtl::Rect(0, 0, r.Width(), r.Height()), GetHOffs() + origin.X,
                         GetVOffs() + origin.Y, -r.Left, -r.Top, GetWidth(), GetHeight(),
                         GetColor(), cell->GetOpacity(), false, false, gi, this, cell,
                         allowThumbnails);
    }
}

} // namespace vizivodu
