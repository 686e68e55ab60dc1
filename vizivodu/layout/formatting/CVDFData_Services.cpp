// Services of the formatted document around its layout: repainting requests, item
// coordinates and the canvas transform, checkpoints and hyperlink numbers, keyboard focus among
// items, soft page breaks, protection tests, printing widths, the background behind a rectangle and
// what lies behind an item.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/printing/PtblVD.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

#include <algorithm>

namespace vizivodu {

// ---- The outside page-layout component ----

void TCustomVDFormattedData::DoBeforeFormat() {
    // Nested documents are formatted too, and the component is to hear of the formatting from the
    // root document alone.
    if (!GetFlags().Contains(vdflRoot)) {
        return;
    }
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->FormattingStarts(this);
    }
}

// ---- Repainting ----

void TCustomVDFormattedData::Invalidate() {
    // The document has no window of its own, so this and the next two methods pass the request to
    // the parent control, and do nothing without one.
    if (ui::TControl *control = GetParentControl()) {
        control->Invalidate();
    }
}

void TCustomVDFormattedData::Refresh() {
    if (ui::TControl *control = GetParentControl()) {
        control->Refresh();
    }
}

void TCustomVDFormattedData::UpdateView() {
    if (ui::TControl *control = GetParentControl()) {
        control->Update();
    }
}

void TCustomVDFormattedData::InvalidateRect(const rtl::TRect &r, bool fromLiveSpelling) {
    ui::TControl *control = GetParentControl();
    if (!control) {
        return;
    }
    // With rotation or reversed line order, r does not match the same rectangle on screen, so the
    // whole control is repainted. The page-layout component is not told of a rectangle in that
    // case.
    if (IsRotationUsed() || IsLineOrderReversed()) {
        control->Invalidate();
        return;
    }
    if (TVDStyle *style = GetVDStyle()) {
        style->GetGraphicInterface().InvalidateRect(*control, &r);
        // Told after the control's own rectangle is marked, and with r unchanged. Without a style
        // neither step happens.
        if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
            ifc->RectInvalidated(this, r, fromLiveSpelling);
        }
    }
}

// ---- Item coordinates ----

bool TCustomVDFormattedData::GetItemCoords(int32_t itemNo, int32_t &left, int32_t &top) {
    const int32_t d = GetItem(itemNo)->DrawItemNo;
    if (d < 0 || d >= DrawItems.Count()) {
        return false;
    }
    left = DrawItems[d]->Left;
    top = GetTransformedDItemTop(d);
    return true;
}

bool TCustomVDFormattedData::GetItemClientCoords(int32_t itemNo, int32_t &left, int32_t &top) {
    if (!GetItemCoords(itemNo, left, top)) {
        return false;
    }
    // From document to view coordinates: an item at top 500 in a view scrolled by 480 is at 20.
    left -= GetHOffs();
    top -= GetVOffs();
    return true;
}

// Gives the rectangle of one part of an item, part 0 being its first draw item. With allowFloating
// it is the rectangle of the object itself, otherwise that of its place in the line.
bool TCustomVDFormattedData::GetItemCoordsAbsRoot(int32_t itemNo, int32_t part, bool allowFloating,
                                                  rtl::TRect &r) {
    const int32_t first = GetItem(itemNo)->DrawItemNo;
    // Comparing part with the remaining count avoids the sum first + part, which could overflow
    // for a huge part. The ItemNo test then rejects a part beyond the item's last one, which would
    // belong to the next item.
    if (first < 0 || part < 0 || part >= DrawItems.Count() - first ||
        DrawItems[first + part]->ItemNo != itemNo) {
        return false;
    }
    const int32_t d = first + part;
    const TVDDrawLineInfo &di = *DrawItems[d];
    r = allowFloating ? rtl::Bounds(di.GetObjectLeft(), GetTransformedDItemObjectTop(d),
                                    di.GetObjectWidth(), di.GetObjectHeight())
                      : rtl::Bounds(di.Left, GetTransformedDItemTop(d), di.Width, di.Height);
    // The rectangle is built in the document's own unrotated coordinates, so turning it must be
    // the last step.
    RotateRectFromDocToScreen(r, vdtrbAbsRoot);
    return true;
}

// Turns an offset in an item into the index of its draw item, counted from the item's first one.
// Returns -1 for an item number out of range or when no draw item is found.
int32_t TCustomVDFormattedData::GetItemPart(int32_t itemNo, int32_t offsetInItem,
                                            bool preferPartAfter) {
    if (itemNo < 0 || itemNo >= ItemCount()) {
        return -1;
    }
    int32_t d = -1, offs = 0;
    Item2DrawItem(itemNo, offsetInItem, d, offs, vddpStrict);
    if (d < 0) {
        return -1;
    }
    // At a line wrap one offset is both the end of a part and the start of the next. If the second
    // part has Offs 11 and the lookup for 11 gives part 0, this moves on to part 1.
    if (preferPartAfter && d + 1 < DrawItems.Count() && DrawItems[d + 1]->ItemNo == itemNo &&
        DrawItems[d + 1]->Offs == offsetInItem) {
        ++d;
    }
    return d - GetItem(itemNo)->DrawItemNo;
}

// Looks in this document alone, without entering nested ones. When nothing is hit itemNo is -1 and
// offsetInItem keeps the caller's value.
void TCustomVDFormattedData::GetItemAt(int32_t x, int32_t y, int32_t &itemNo,
                                       int32_t &offsetInItem) {
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(x, y, no, offs, true, false, false, false);
    itemNo = -1;
    if (no >= 0) {
        DrawItem2Item(no, offs, itemNo, offsetInItem);
    }
}

// Finds the item at a point and goes on into nested documents, with vdData following to the
// innermost one reached. There itemNo can still be -1 if the point hits no item.
void TCustomVDFormattedData::GetItemAtEx(int32_t x, int32_t y, TCustomVDFormattedData *&vdData,
                                         int32_t &itemNo, int32_t &offsetInItem, bool strict,
                                         bool closestSubVDData, bool &inSubVDDataOwnerItem,
                                         bool ignoreFloating, bool coordRelativeToControl) {
    vdData = this;
    inSubVDDataOwnerItem = false;
    itemNo = -1;
    // Applies to the outermost call. The recursive one passes false because its point is already
    // in the nested document's coordinates.
    if (coordRelativeToControl) {
        const rtl::TPoint origin = GetOrigin();
        x -= origin.X;
        y -= origin.Y;
    }
    RotateCoordsFromScreenToDoc(x, y, false, false);
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(x, y, no, offs, strict, ignoreFloating, true, false);
    if (no < 0) {
        return;
    }
    DrawItem2Item(no, offs, itemNo, offsetInItem);
    TCustomVDItemInfo *item = GetItem(itemNo);
    auto *sub = dynamic_cast<TCustomVDFormattedData *>(item->GetSubVDDataAt(
        x - DrawItems[no]->Left, y - GetTransformedDItemTop(no), closestSubVDData));
    if (!sub) {
        // True when the item does have nested documents but none was found for this point.
        inSubVDDataOwnerItem = item->GetBoolValue(vdbpHasSubVDData);
        return;
    }
    // From this document's coordinates to the sub-document's: both origins are in the
    // absolute root's.
    const rtl::TPoint own = GetOrigin();
    const rtl::TPoint subOrigin = sub->GetOrigin();
    // The nested call resets all results at its start, so the item number found at this level is
    // replaced by the inner one.
    sub->GetItemAtEx(x + own.X - subOrigin.X, y + own.Y - subOrigin.Y, vdData, itemNo, offsetInItem,
                     strict, closestSubVDData, inSubVDDataOwnerItem, ignoreFloating, false);
}

// Returns Length + 1 caret positions: xs[0] stands before the first character and xs[Length] after
// the last. An empty draw item gives its left edge alone, and without a canvas every entry is the
// left edge.
std::vector<int32_t> TCustomVDFormattedData::GetDrawItemCaretXs(int32_t dItemNo,
                                                                TCaretXsOptions caretOptions) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    TCustomVDItemInfo *item = GetItem(d.ItemNo);
    std::vector<int32_t> xs(static_cast<size_t>(std::max(d.Length, 0)) + 1, d.Left);
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (d.Length <= 0 || !canvas) {
        return xs;
    }
    TVDStyle &style = *GetVDStyle();
    // With a separate format canvas the measuring runs in its units, so the extra width is scaled
    // to them beforehand and the results are scaled back afterwards.
    const bool scaled = GetFormatCanvasEx(nullptr) != nullptr;
    const int32_t styleNo = GetActualStyle(*item);
    const TFontInfo &font = style.GetTextStyles().GetItem(styleNo);
    TVDApplyOptions options{vdaoCanUseCustomPPI, vdaoCanUseFontQuality};
    if (scaled) {
        options.Include(vdaoToFormatCanvas);
    }
    if (caretOptions.VerticalFonts) {
        options.Include(vdaoUseVerticalFont);
    }
    // GetCaretPositions measures with what is set on the canvas, so the style must be applied
    // first, with the options that suit the canvas in use.
    style.ApplyStyle(*canvas, styleNo, GetParaBiDiMode(GetDrawItemPara(*this, dItemNo)), options,
                     nullptr);
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    TVDDrawTextForm form;
    form.unicode = unicode;
    form.allCaps = font.GetStyleEx().Contains(vdfsAllCaps);
    // Measured is the text as it is drawn, for instance in capitals, so that the carets match the
    // painted characters.
    const TVDRawByteString text = GetTextForDrawing(
        DrawItems.GetString(dItemNo, GetItems()), form, IsDrawItemLastOnWrappedLine(dItemNo),
        font.IsSymbolCharset(), false, SpecialCharactersShown());
    std::vector<int32_t> pos(xs.size());
    const TVDTextRun run{.Str = text.data(),
                         .Length = d.Length,
                         .Unicode = unicode,
                         .BiDi = GetItemBiDiMode(d.ItemNo) != vdbdUnspecified,
                         .IgnoreSpecialChars = font.IsSymbolCharset()};
    style.GetGraphicInterface().GetCaretPositions(
        *canvas, run, d.GetSpaceCount(),
        ScaleToFormatCanvas(d.Width - d.GetSpaceAtLeft() - d.GetTextWidth(), scaled), pos,
        d.GetLeftNoExpandIndex() - 1, d.GetRightNoExpandIndex() - 1);
    const int32_t left = d.Left + (caretOptions.AddSpaceAtLeft ? d.GetSpaceAtLeft() : 0);
    // Each position is scaled by itself from the line's start, not as a sum of scaled character
    // widths, so rounding errors don't add up along the line.
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = left + ScaleFromFormatCanvas(pos[i], scaled);
    }
    return xs;
}

// Gives the caret's x and the top and bottom of the draw item, in document coordinates.
void TCustomVDFormattedData::GetCoordsOfDrawItem(int32_t dItemNo, int32_t dItemOffs, int32_t &x,
                                                 int32_t &top, int32_t &bottom) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    top = GetTransformedDItemTop(dItemNo);
    bottom = top + d.Height;
    // Without text to measure there are just two places, the left edge and, for an offset past the
    // beginning, the right edge.
    if (!GetItem(d.ItemNo)->IsText() || d.Length == 0 || !GetFormatCanvas()) {
        x = dItemOffs > GetOffsBeforeDrawItem(dItemNo) ? d.Left + d.Width : d.Left;
        return;
    }
    const std::vector<int32_t> xs =
        GetDrawItemCaretXs(dItemNo, {.AddSpaceAtLeft = false, .VerticalFonts = UseVerticalFonts()});
    // Offset 1 is the position before the first character, hence the 1 taken off. For a length of
    // 5, offset 1 gives index 0, offset 6 gives 5, and 9 is held at 5.
    x = xs[static_cast<size_t>(std::clamp(dItemOffs - 1, 0, d.Length))];
}

void TCustomVDFormattedData::GetCoordsOf(int32_t itemNo, int32_t offs, int32_t &x, int32_t &top,
                                         int32_t &bottom) {
    int32_t d = -1, dOffs = 0;
    Item2DrawItem(itemNo, offs, d, dOffs, vddpBetterBelow);
    // For a position without a draw item the three results are left untouched, so a caller must
    // give them values beforehand.
    if (d >= 0) {
        GetCoordsOfDrawItem(d, dOffs, x, top, bottom);
    }
}

int32_t TCustomVDFormattedData::GetLineNo(int32_t itemNo, int32_t itemOffs) {
    int32_t d = -1, dOffs = 0;
    Item2DrawItem(itemNo, itemOffs, d, dOffs, vddpBetterBelow);
    if (d < 0) {
        return 0;
    }
    int32_t lines = 0;
    for (int32_t i = 0; i <= d; ++i) {
        lines += DrawItems[i]->FromNewLine ? 1 : 0;
    }
    return lines;
}

void TCustomVDFormattedData::ShowRectangle(int32_t left, int32_t top, int32_t width,
                                           int32_t height) {
    if (left < GetHOffs() || GetHOffs() + GetWidth() < left + width) {
        // Leaves a quarter of the view's width to the left of the rectangle: for left 1000 in a
        // view 400 wide, the target is 900.
        HScrollTo(left - GetWidth() / 4);
    }
    const int32_t bottom = top + height;
    const int32_t step = GetVSmallStep();
    // A rectangle that fills the view, or nearly so, is left where it is; otherwise one taller
    // than the view would make it jump. With an offset of 100, height 400 and step 10, a rectangle
    // from 105 to 485 causes no scrolling.
    if (GetVOffs() + GetHeight() - 2 * step < bottom && top < GetVOffs() + step) {
        return;
    }
    if (GetVOffs() + GetHeight() < bottom) {
        // Leaves one small step under the rectangle: bottom 700 with step 10 and height 400 gives
        // 310, so the view ends at 710.
        ScrollTo(bottom + step - GetHeight(), true);
    } else if (top < GetVOffs()) {
        ScrollTo(top, true);
    }
}

// Rotated documents (rotated table cells) draw through a world transform of the canvas: the
// document's own coordinates go in, the canvas turns them.
void TCustomVDFormattedData::PrepareTransform(gfx::TCanvas &canvas, TVDStoreDocTransform &oldState,
                                              int32_t extraX, int32_t extraY, TVDTransformBase base,
                                              int32_t docHeight) {
    // A negative height asks for the document's own. The recursive call for a parent uses this, as
    // the height given for the nested document does not fit there.
    if (docHeight < 0) {
        docHeight = DocumentHeight;
    }
    // Here the scroll offsets count only if the absolute parent is itself a top document; deeper
    // down they are 0. The content is placed at the top whatever the document's vertical
    // alignment.
    if (base == vdtrbInplaceBackground) {
        TCustomVDData *parent = GetAbsoluteParentData();
        const bool parentIsRoot = parent && !parent->GetParentData();
        DoPrepareTransform(canvas, oldState, extraX, extraY, parentIsRoot ? GetHOffs() : 0,
                           parentIsRoot ? GetVOffs() : 0, GetWidth(), GetHeight(), docHeight,
                           vdveraTop, base);
        return;
    }
    DoPrepareTransform(canvas, oldState, extraX, extraY, GetHOffs(), GetVOffs(), GetWidth(),
                       GetHeight(), docHeight, GetVerticalAlign(), base);
}

void TCustomVDFormattedData::DoPrepareTransform(gfx::TCanvas &canvas,
                                                TVDStoreDocTransform &oldState, int32_t extraX,
                                                int32_t extraY, int32_t hOffs, int32_t vOffs,
                                                int32_t width, int32_t height, int32_t docHeight,
                                                TVDVerticalAlign vAlign, TVDTransformBase base) {
    auto *parent = dynamic_cast<TCustomVDFormattedData *>(GetParentData());
    // The ancestors' transforms must be on the canvas first, because this document's own is then
    // combined with them.
    if (base == vdtrbRecursive && parent) {
        parent->PrepareTransform(canvas, oldState, extraX, extraY, base, -1);
        extraX = 0;
        extraY = 0;
    }
    TVDDocRotation rotation = vdrotNone;
    switch (base) {
    case vdtrbRoot:
    case vdtrbRecursive:
        rotation = GetRealRotation(false);
        break;
    case vdtrbAbsRoot:
        rotation = GetRealRotation(true);
        break;
    case vdtrbInplaceBackground:
        if (TCustomVDData *absParent = GetAbsoluteParentData()) {
            rotation = absParent->GetRealRotation(true);
        }
        break;
    case vdtrbLocal:
        rotation = GetRotation();
        break;
    }
    // A top document with a rotation of its own places its content by its vertical alignment
    // even when it is not turned.
    const bool used = rotation != vdrotNone || (!GetParentData() && GetRotation() != vdrotNone);
    // The same oldState runs through the whole chain of parents. Whoever first finds it unused
    // saves the canvas, so RestoreTransform undoes all of the chain's transforms at once.
    const bool outermost = !oldState.Used;
    // The canvas and oldState are untouched on this exit, and a RestoreTransform that follows has
    // nothing to do unless a parent has set a transform.
    if (!used) {
        return;
    }
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    // World transforms need the advanced graphics mode. The call returns the previous mode, which
    // decides below between combining and replacing.
    const bool wasAdvanced = gi.SetGraphicsMode(canvas, vdgmAdvanced) == vdgmAdvanced;
    if (outermost) {
        oldState.Used = true;
        oldState.AdvancedMode = wasAdvanced;
        gi.GetWorldTransform(canvas, oldState.XForm);
    }
    const gfx::TXForm xf = GetRotationXForm(rotation, hOffs + extraX, vOffs + extraY, width, height,
                                            docHeight, vAlign);
    // In a canvas that was already advanced, a transform from a parent or the caller may be in
    // force, so this one is multiplied into it. Otherwise it simply becomes the transform.
    if (wasAdvanced) {
        gi.ModifyWorldTransform(canvas, xf);
    } else {
        gi.SetWorldTransform(canvas, xf);
    }
}

// Counterpart of PrepareTransform, to be called with the same oldState once the drawing is done.
void TCustomVDFormattedData::RestoreTransform(gfx::TCanvas &canvas,
                                              const TVDStoreDocTransform &oldState) {
    if (!oldState.Used) {
        return;
    }
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    // The canvas came with a transform of its own, so the saved matrix is put back and the mode
    // stays advanced.
    if (oldState.AdvancedMode) {
        gi.SetWorldTransform(canvas, oldState.XForm);
    } else {
        gi.SetGraphicsMode(canvas, vdgmCompatible);
    }
}

// ---- Checkpoints and hyperlinks ----

void TCustomVDFormattedData::GetCheckpointXY(TCheckpointData checkpointData, int32_t &x,
                                             int32_t &y) {
    // A null checkpoint is a caller's mistake and is reported as an exception, as is a document
    // that is not formatted.
    if (!checkpointData) {
        throw EViziVoduError("Parameter can't be NIL");
    }
    // This checkpoint belongs to no item yet, so it stands at the document's end, and it works
    // without a look at the draw items.
    if (checkpointData == NotAddedCP) {
        x = 0;
        y = DocumentHeight;
        return;
    }
    const int32_t itemNo = GetItemNo(checkpointData->ItemInfo);
    const int32_t d = itemNo >= 0 ? GetItem(itemNo)->DrawItemNo : -1;
    // Also reached when the checkpoint's item is not in this document, since itemNo is then -1.
    if (d < 0 || d >= DrawItems.Count()) {
        throw EViziVoduError("ViziVodu must be formatted for this operation");
    }
    x = DrawItems[d]->Left;
    y = GetTransformedDItemTop(d);
}

// Throws in the same cases as GetCheckpointXY.
int32_t TCustomVDFormattedData::GetCheckpointYEx(TCheckpointData checkpointData) {
    int32_t x = 0, y = 0;
    GetCheckpointXY(checkpointData, x, y);
    return y;
}

// Searches this document's own items and returns the first with that number, or -1. Nested
// documents and hidden items get no special treatment, unlike in GetJumpPointLocation.
int32_t TCustomVDFormattedData::GetJumpPointItemNo(int32_t id) {
    TVDStyle *style = GetVDStyle();
    for (int32_t i = 0; i < ItemCount(); ++i) {
        TCustomVDItemInfo *item = GetItem(i);
        if (item->GetBoolValueEx(vdbpJump, style) &&
            JumpPointId(FFirstJumpNo, item->JumpID) == id) {
            return i;
        }
    }
    return -1;
}

// Returns -1 both for an unknown number and for an item that has no draw item yet.
int32_t TCustomVDFormattedData::GetJumpPointY(int32_t id) {
    const int32_t itemNo = GetJumpPointItemNo(id);
    if (itemNo < 0 || GetItem(itemNo)->DrawItemNo < 0) {
        return -1;
    }
    return GetTransformedDItemTop(GetItem(itemNo)->DrawItemNo);
}

// Finds a hyperlink by number through all nested levels, passing hidden items with everything in
// them. A null vdData means not found.
void TCustomVDFormattedData::GetJumpPointLocation(int32_t id, TCustomVDFormattedData *&vdData,
                                                  int32_t &itemNo) {
    vdData = nullptr;
    itemNo = -1;
    TVDStyle *style = GetVDStyle();
    for (int32_t i = 0; i < ItemCount(); ++i) {
        if (IsItemHiddenInView(i)) {
            continue;
        }
        TCustomVDItemInfo *item = GetItem(i);
        if (item->GetBoolValueEx(vdbpJump, style) &&
            JumpPointId(FFirstJumpNo, item->JumpID) == id) {
            vdData = this;
            itemNo = i;
            return;
        }
        std::unique_ptr<TVDStoreSubVDData> store;
        for (TCustomVDData *sub = item->GetSubVDData(store, vddFirst); sub;
             sub = item->GetSubVDData(store, vddNext)) {
            if (auto *formatted = dynamic_cast<TCustomVDFormattedData *>(sub)) {
                formatted->GetJumpPointLocation(id, vdData, itemNo);
                // Each nested call begins by clearing the results, so a non-null vdData here can
                // only come from a match inside.
                if (vdData) {
                    return;
                }
            }
        }
    }
}

// Hyperlinks are numbered in draw-item order; an item wrapped over several lines keeps one
// number. Asked while items are being deleted (a handler of their deletion), before the layout
// follows, the lines may still name items that are gone: those are passed (the formatting that
// follows numbers the links again).
void TCustomVDFormattedData::BuildJumps(int32_t &startJumpNo) {
    // startJumpNo goes in as the first free number and comes out as the next one. With 3 going in,
    // a link wrapped over two lines gets 3, an item with two links inside takes 4 and 5, and a
    // further link gets 6; nJmps is then 4 and startJumpNo 7. Without a style nothing is changed.
    TVDStyle *style = GetVDStyle();
    if (!style) {
        return;
    }
    nJmps = 0;
    for (int32_t i = 0; i < DrawItems.Count(); ++i) {
        const int32_t itemNo = DrawItems[i]->ItemNo;
        if (itemNo < 0 || itemNo >= ItemCount()) {
            continue;
        }
        TCustomVDItemInfo *item = GetItem(itemNo);
        const bool firstOfItem = i == 0 || DrawItems[i - 1]->ItemNo != itemNo;
        if (item->GetBoolValueEx(vdbpJump, style)) {
            // Further draw items of a wrapped link are skipped, as a second number would overwrite
            // the first and leave a gap.
            if (firstOfItem) {
                item->JumpID = startJumpNo + nJmps;
                ++nJmps;
            }
        } else if (!item->IsText() && firstOfItem) {
            int32_t next = startJumpNo + nJmps;
            // The item numbers its inner links from next and moves next past them; the difference
            // is what it used.
            item->BuildJumps(next);
            nJmps = next - startJumpNo;
        }
    }
    startJumpNo += nJmps;
}

// The checkpoint-visible event: while scrolling, the checkpoint that the view shows (as a
// section start, or only when it is on screen) is reported once.
void TCustomVDFormattedData::AfterVScroll() {
    const TCPEventKind kind = GetCPEventKind();
    if (!IsAssignedCheckpointVisible() || kind == cpeNone) {
        return;
    }
    const auto report = [this](TVDCPInfo *cp) {
        // Keeps the event from repeating on every scroll step while the same checkpoint applies. A
        // null report says that no checkpoint is in view, and is likewise sent once.
        if (cp != LastRaisedCP) {
            LastRaisedCP = cp;
            DoCheckpointVisible(cp);
        }
    };
    const int32_t y1 = GetVOffs();
    const int32_t y2 = y1 + GetHeight();
    // The search relies on the list running in document order: the first flagged checkpoint at or
    // below the view's top decides, and the loop ends there.
    for (TVDCPInfo *cp = FirstCP; cp; cp = cp->Next) {
        if (!cp->RaiseEvent) {
            continue;
        }
        const int32_t d = cp->ItemInfo ? cp->ItemInfo->DrawItemNo : -1;
        // A checkpoint without a valid draw item means the layout is not ready, so no event is
        // raised at all.
        if (d < 0 || d >= DrawItems.Count()) {
            return;
        }
        const int32_t top = GetTransformedDItemTop(d);
        if (top < y1) {
            continue;
        }
        if (top <= y2) {
            report(cp);
        } else if (kind == cpeWhenVisible) {
            // The nearest flagged checkpoint is below the view and the earlier ones are above it,
            // so none is on screen.
            report(nullptr);
        } else {
            // For a section start the view belongs to the last flagged checkpoint above it. If
            // there is none, the view lies before the first section and nothing is reported.
            TVDCPInfo *prev = cp->Prev;
            while (prev && !prev->RaiseEvent) {
                prev = prev->Prev;
            }
            if (prev) {
                report(prev);
            }
        }
        return;
    }
    // Reached when no flagged checkpoint is at or below the view's top. The one not yet attached
    // stands at the document's end, so it counts once that end is above the view's lower edge.
    if (NotAddedCP && NotAddedCP->RaiseEvent && DocumentHeight < y2) {
        report(NotAddedCP);
        return;
    }
    if (kind == cpeWhenVisible) {
        report(nullptr);
        return;
    }
    // All flagged checkpoints are above the view, so for section starts the last of them applies.
    TVDCPInfo *last = LastCP;
    while (last && !last->RaiseEvent) {
        last = last->Prev;
    }
    if (last && last->ItemInfo && last->ItemInfo->DrawItemNo >= 0 &&
        last->ItemInfo->DrawItemNo < DrawItems.Count() &&
        GetTransformedDItemTop(last->ItemInfo->DrawItemNo) <= y1) {
        report(last);
    }
}

// ---- Focus ----

int32_t TCustomVDFormattedData::GetNextFocusedItem(int32_t itemNo, bool goForward,
                                                   TCustomVDFormattedData *&topLevelVDData,
                                                   int32_t &topLevelItemNo) {
    // Items may have been deleted since the number was stored, so a number past the end is
    // dropped.
    if (FocusedItemNo >= ItemCount()) {
        FocusedItemNo = -1;
    }
    TVDStyle *style = GetVDStyle();
    const auto focusable = [&](int32_t i) {
        return !IsItemHiddenInView(i) && GetItem(i)->GetBoolValueEx(vdbpAllowsFocus, style);
    };
    int32_t i;
    if (goForward) {
        // An item that takes the focus itself is left behind, but one that doesn't is asked again,
        // because the focus may be inside it and have further to go there. A negative itemNo
        // starts at the first item.
        i = itemNo < 0 ? 0 : (focusable(itemNo) ? itemNo + 1 : itemNo);
    } else {
        if (itemNo < 0) {
            itemNo = ItemCount();
        }
        // Backwards, a negative itemNo has become ItemCount(), one past the last item. That
        // comparison must come first, since focusable would read an item that doesn't exist.
        i = itemNo == ItemCount() || focusable(itemNo) ? itemNo - 1 : itemNo;
    }
    for (; i >= 0 && i < ItemCount(); i += goForward ? 1 : -1) {
        if (IsItemHiddenInView(i)) {
            continue;
        }
        if (focusable(i)) {
            topLevelVDData = this;
            topLevelItemNo = i;
            return i;
        }
        TCustomVDData *data = topLevelVDData;
        // An item that can't take the focus itself may hold something that can. On success it has
        // set the innermost document and item, while the return value is the item at this level.
        if (GetItem(i)->MoveFocus(goForward, data, topLevelItemNo)) {
            topLevelVDData = dynamic_cast<TCustomVDFormattedData *>(data);
            return i;
        }
    }
    // There is nothing more to focus in this direction within this document.
    return -1;
}

void TCustomVDFormattedData::ClearFocus() {
    if (FocusedItemNo >= ItemCount()) {
        FocusedItemNo = -1;
    }
    if (FocusedItemNo >= 0) {
        // The item is told to drop the focus, while FocusedItemNo keeps its value.
        GetItem(FocusedItemNo)->ClearFocus();
    }
}

void TCustomVDFormattedData::AdjustFocus(int32_t newFocusedItemNo, TCustomVDFormattedData *,
                                         int32_t) {
    // Of the three arguments, this version uses the item number at its own level and ignores the
    // innermost document and item.
    FocusedItemNo = newFocusedItemNo;
}

// ---- Soft page breaks ----

void TCustomVDFormattedData::AssignSoftPageBreaks(TCustomVDPrint &vdPrint) {
    ClearSoftPageBreaks();
    FSoftPageBreaks = std::make_unique<TVDSoftPageBreakList>();
    TCustomMainPtblVDData &pages = vdPrint.GetVD().GetPrintData();
    // Page 1 starts with the document and needs no break, so a print of 3 pages has breaks for
    // pages 2 and 3.
    for (int32_t pageNo = 2; pageNo <= vdPrint.GetPagesCount(); ++pageNo) {
        AssignSoftPageBreak(pages, pageNo);
    }
    if (GetOptions().Contains(vdoShowPageBreaks)) {
        Invalidate();
    }
}

void TCustomVDFormattedData::AssignSoftPageBreak(TCustomMultiPagePtblVDData &pages,
                                                 int32_t pageNo) {
    // The method can also be called for a single page without AssignSoftPageBreaks, so the list is
    // made on demand.
    if (!FSoftPageBreaks) {
        FSoftPageBreaks = std::make_unique<TVDSoftPageBreakList>();
    }
    // Such a break is stored with the item concerned and gets no entry in this document's list, so
    // the list can be shorter than the number of breaks.
    if (pages.IsComplexSoftPageBreak(pageNo)) {
        pages.AssignComplexSoftPageBreakToItem(pageNo, this);
        return;
    }
    TVDSoftPageBreakInfo info;
    pages.GetFirstItemOnPageEx(pageNo, info.ItemNo, info.Offset, info.ExtraData);
    FSoftPageBreaks->push_back(info);
}

// False means nothing was cleared, either because the state asks to keep the breaks or because
// there are none.
bool TCustomVDFormattedData::ClearSoftPageBreaks() {
    if (State.Contains(vdstPreserveSoftPageBreaks) || !FSoftPageBreaks) {
        return false;
    }
    FSoftPageBreaks.reset();
    // Breaks kept inside items must go together with the list, or they would survive with the old
    // page division.
    TCustomVDData *data = GetVDData();
    for (int32_t i = 0; i < data->ItemCount(); ++i) {
        data->GetItem(i)->ClearSoftPageBreaks();
    }
    return true;
}

void TCustomVDFormattedData::UpdateBackgroundPaletteInfo(TVDBackground &background) {
    // The state flag holds until the method returns and marks the time in which the palette copy
    // is being changed.
    const rtl::TFlagScope changing(State, vdstChangingBkPalette);
    // The thumbnail goes with the palette copy: its owner leaves the cache, which would
    // otherwise keep a slot (and a pointer) for it.
    if (background.HasThumbnail()) {
        if (TVDThumbnailCache *cache = GetThumbnailCache()) {
            cache->RemoveThumbnail(GetSourceVDData());
        }
    }
    background.UpdatePaletted(GetDoInPaletteMode());
}

void TCustomVDFormattedData::FreeBackgroundThumbnail() {
    if (TVDBackground *background = GetBackground()) {
        background->FreeThumbnail();
    }
}

// ---- Protection ----

bool TCustomVDFormattedData::IsProtected(int32_t itemNo, TVDProtectOption option) {
    TCustomVDItemInfo *item = GetItem(itemNo);
    TVDStyle *style = GetVDStyle();
    if (item->IsText()) {
        return style->GetTextStyles()
            .GetItem(GetActualStyle(*item))
            .GetProtection()
            .Contains(option);
    }
    const int32_t textStyle = GetActualTextStyle(*item);
    // A negative style number means the item has no text style, and looking it up would read
    // outside the list.
    const bool byStyle = textStyle >= 0 &&
                         style->GetTextStyles().GetItem(textStyle).GetProtection().Contains(option);
    const auto *nonText = dynamic_cast<const TVDNonTextItemInfo *>(item);
    return byStyle || (option == vdprDeleteProtect && nonText && nonText->DeleteProtect);
}

bool TCustomVDFormattedData::IsParaProtected(int32_t paraNo, TVDParaOption option) {
    return GetVDStyle()->GetParaStyles().GetItem(paraNo).GetOptions().Contains(option);
}

bool TCustomVDFormattedData::IsItemParaProtected(int32_t itemNo) {
    return IsParaProtected(GetVisibleItemPara(itemNo), vdpaoReadOnly);
}

// Tells whether the boundary after firstItemNo is closed to insertion. The number -1 stands for
// the place before the first item, and the last item's number for the document's end; these two
// depend on that one item alone. In an empty document the place at -1 is open.
bool TCustomVDFormattedData::IsSticking(int32_t firstItemNo, bool noSound) {
    bool sticking;
    if (firstItemNo < 0) {
        sticking = ItemCount() > 0 && IsProtected(0, vdprStickToTop);
    } else if (firstItemNo >= ItemCount() - 1) {
        sticking = IsProtected(ItemCount() - 1, vdprStickToBottom);
    } else {
        sticking = false;
        // Both neighbours must carry the same one of the three options. An item with vdprSticking
        // next to one with vdprSticking2 does not stick to it.
        for (TVDProtectOption o : {vdprSticking, vdprSticking2, vdprSticking3}) {
            sticking = sticking || (IsProtected(firstItemNo, o) && IsProtected(firstItemNo + 1, o));
        }
    }
    if (sticking && !noSound) {
        Beep();
    }
    return sticking;
}

// At an item's edge the question is whether it sticks to its neighbour: for item 3 the start asks
// about items 2 and 3, the end about 3 and 4. Modify protection counts strictly inside the item,
// and a read-only paragraph refuses everywhere.
bool TCustomVDFormattedData::CanInsertHere(int32_t itemNo, int32_t offs) {
    if (IsItemParaProtected(itemNo)) {
        return false;
    }
    if (offs <= GetOffsBeforeItem(itemNo)) {
        return !IsSticking(itemNo - 1, true);
    }
    if (offs >= GetOffsAfterItem(itemNo)) {
        return !IsSticking(itemNo, true);
    }
    return !IsProtected(itemNo, vdprModifyProtect);
}

// ---- Printing widths ----

namespace {

// The part of draw item i that a page from firstDrawItemNo to lastDrawItemNo shows: the given
// part of the first; the first part of a last one that is cut between pages (it begins on this
// page); the whole for the others.
int32_t PrintingPart(TCustomVDFormattedData &doc, int32_t i, int32_t firstDrawItemNo,
                     int32_t lastDrawItemNo, int32_t firstItemPart) {
    // Tested first, so when the page begins and ends in the same draw item the given part wins.
    if (i == firstDrawItemNo) {
        return firstItemPart;
    }
    auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(doc.DrawItems[i]);
    return i == lastDrawItemNo && multi && multi->GetPartsList().Count() > 0 ? 0 : -1;
}

} // namespace

// Prepares the draw items of one page before printing, because a width can depend on the page
// number and count, as that of a page-number field does. Text keeps its layout width.
void TCustomVDFormattedData::AdjustItemsPrintingWidth(int32_t firstDrawItemNo,
                                                      int32_t lastDrawItemNo, int32_t firstItemPart,
                                                      int32_t pageNo, int32_t pageCount) {
    TVDStyle *style = GetVDStyle();
    gfx::TCanvas *canvas = GetCanvas();
    for (int32_t i = firstDrawItemNo; i <= lastDrawItemNo; ++i) {
        TVDDrawLineInfo &d = *DrawItems[i];
        TCustomVDItemInfo *item = GetItem(d.ItemNo);
        if (item->IsText()) {
            continue;
        }
        if (item->GetBoolValueEx(vdbpHasPrintingWidth, style) && canvas) {
            ChangeDItemWidth(i, item->GetFinalPrintingWidth(*canvas, d, this, pageNo, pageCount));
        }
        // Comes after the item's own width is set, since the item receives the draw item d for
        // adjusting what is inside it.
        item->AdjustSubitemsDIWidth(
            pageNo, pageCount,
            PrintingPart(*this, i, firstDrawItemNo, lastDrawItemNo, firstItemPart), d);
    }
}

void TCustomVDFormattedData::AdjustAllItemsPrintingWidth(int32_t pageNo, int32_t pageCount) {
    // Treats the whole document as one page, with -1 meaning all parts of the first draw item. In
    // an empty document the range is 0 to -1 and the loop does not run.
    AdjustItemsPrintingWidth(0, DrawItems.Count() - 1, -1, pageNo, pageCount);
}

// ---- What lies behind an item ----

void TCustomVDFormattedData::DrawBackground(gfx::TCanvas &canvas, const rtl::TRect &r,
                                            TVDGraphicInterface &graphicInterface,
                                            bool allowThumbnails, bool printing) {
    // The page-layout component, when there is one, draws the background in place of the
    // document's own.
    if (IVDRazavIrezIzirInterface *ifc = GetRazavIrezIzirInterface()) {
        ifc->DrawBackground(canvas, this, printing, r);
        return;
    }
    TVDBackground *background = GetBackground();
    if (!background) {
        return;
    }
    // The canvas holds only the part r of the area (a paint buffer, a bitmap behind an item):
    // its origin is r's top-left corner, where the area's own origin is at (-r.Left, -r.Top).
    const rtl::TPoint origin = GetOrigin();
    // For r from (30, 40) to (130, 90) the canvas is 100 by 50 and the area begins at (-30, -40)
    // on it. Adding the document's origin to the scroll offsets keeps a nested document's
    // background in line with that around it.
    background->Draw(canvas, rtl::Rect(0, 0, r.Width(), r.Height()), GetHOffs() + origin.X,
                     GetVOffs() + origin.Y, -r.Left, -r.Top, GetWidth(), GetHeight(), GetColor(),
                     100000, false, false, graphicInterface, this, GetSourceVDData(),
                     allowThumbnails);
}

// Answers in one of two ways: a plain color with useBitmap false, or a bitmap of what lies behind
// the item with useBitmap true. The bitmap is made only when a color can't tell the whole.
void TCustomVDFormattedData::GetItemBackground(int32_t itemNo, rtl::TRect &r, bool makeImageRect,
                                               gfx::TColor &color,
                                               std::unique_ptr<gfx::TBitmap> &bmp, bool &useBitmap,
                                               TVDGraphicInterface &graphicInterface,
                                               bool allowThumbnails, bool printing) {
    useBitmap = false;
    TVDStyle &style = *GetVDStyle();
    const TParaInfo &para = style.GetParaStyles().GetItem(GetVisibleItemPara(itemNo));
    const TVDBackgroundRect &back = para.GetBackground();
    color = back.Color;
    // An opaque paragraph background hides everything under it, so its color is the full answer.
    if (color != gfx::clNone && back.Opacity >= 100000) {
        return;
    }
    color = GetColor();
    TVDBackground *background = GetBackground();
    // Without a picture or page-layout component behind the text one color will do: the
    // paragraph's if it shows at all, otherwise the document's.
    if ((!background || background->Style == bsNoBitmap) && !GetRazavIrezIzirInterface()) {
        if (back.Color != gfx::clNone && back.Opacity > 0) {
            color = back.Color;
        }
        return;
    }
    // A bitmap that the caller already holds is used again.
    if (!bmp) {
        bmp = std::make_unique<gfx::TBitmap>();
    }
    const int32_t d = GetItem(itemNo)->DrawItemNo;
    // An unformatted item has no place to take the background from; color then holds the
    // document's color and useBitmap stays false.
    if (d < 0) {
        return;
    }
    useBitmap = true;
    if (makeImageRect) {
        TCustomVDItemInfo *item = GetItem(itemNo);
        // The picture's rectangle without its border, in document coordinates. With makeImageRect
        // false the caller must supply r in the same coordinates.
        r = rtl::Bounds(DrawItems[d]->Left + style.GetAsPixels(item->GetBorderWidth()),
                        GetTransformedDItemTop(d) + style.GetAsPixels(item->GetBorderHeight()),
                        item->GetImageWidth(&style), item->GetImageHeight(&style));
    }
    bmp->SetSize(r.Width(), r.Height());
    // The layers go from back to front: the document's color, its background, then the paragraph's
    // background on top, which may let the others show through.
    graphicInterface.FillColorRect(bmp->GetCanvas(), rtl::Rect(0, 0, r.Width(), r.Height()), color);
    rtl::TRect area = r;
    // DrawBackground expects view coordinates and adds the scroll offsets itself. With r.Top 500
    // and a scroll of 480, area.Top is 20. The copy leaves r unscrolled for the caller.
    area.Offset(-GetHOffs(), -GetVOffs());
    DrawBackground(bmp->GetCanvas(), area, graphicInterface, allowThumbnails, printing);
    back.Draw(rtl::Rect(0, 0, r.Width() - 1, r.Height() - 1), bmp->GetCanvas(), false, vdcmColor,
              graphicInterface, true);
}

// ---- Styles ----

void TCustomVDFormattedData::AfterDeleteStyles(TVDDeleteUnusedStylesData &data) {
    // An editor open inside this document has a document of its own that uses the same style
    // numbers. Its numbers must be brought up to date before the follow-up step runs on them.
    if (auto *editor = dynamic_cast<TCustomViziVodu *>(GetEditor())) {
        TCustomVDData &editorData = editor->GetVDData();
        editorData.DoUpdateStyles(data);
        editorData.AfterDeleteStyles(data);
    }
}

TVDPaletteAction TCustomVDFormattedData::GetDoInPaletteMode() {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetRootData());
    // A nested document takes the root's answer. The test against this stops the root from asking
    // itself without end.
    return root && root != this ? root->GetDoInPaletteMode() : vdpaDoNothing;
}

void TCustomVDFormattedData::SetControlHint(const rtl::UnicodeString &hint) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    // Passes the hint up to the outermost document. When that is this object, nothing is done
    // here.
    if (root && root != this) {
        root->SetControlHint(hint);
    }
}

TVDDragDropCaretInfo *TCustomVDFormattedData::GetDragDropCaretInfo() {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    // The caret information is kept with the outermost document, and null is the answer when this
    // object is that document or there is none.
    return root && root != this ? root->GetDragDropCaretInfo() : nullptr;
}

} // namespace vizivodu
