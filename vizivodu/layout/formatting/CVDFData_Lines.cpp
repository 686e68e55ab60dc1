// Line wrapping of everything that is not text: inline objects and tabs, full-width items,
// floating boxes; and opening new lines with the paragraph's indents, spacing and floats.
#include "vizivodu/layout/formatting/CVDFData_Wrap_p.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Places items that are not text and opens the lines they stand on. An item is sized by
// SizeNonText, either joins the current line or makes StartNewLine close it and open the next, and
// then goes into the draw item list. The steps share FState: CurX is the pen measured from
// LineLeft, BaseY the baseline that inline items hang from, and PendingSpace the space below it
// that the next line must still skip. Whatever changes the widths of a line (a trimmed space, a
// shown hyphen, a waiting tab) has to be settled before FinishLine takes that line.
constexpr char16_t SoftHyphen = 0x00AD;

// An item that the cast does not take as a rectangle counts as standing on the baseline.
TVDVAlign VAlignOf(const TCustomVDItemInfo &item) {
    const auto *rect = ItemCast<TVDRectItemInfo>(&item);
    return rect ? rect->VAlign : vdvaBaseline;
}

// Items aligned this way add neither ascent nor descent when FormatNonText places them;
// HasAbsAlignedItems marks the line so that they are aligned when it is finished.
bool IsAbsAligned(TVDVAlign a) {
    return a == vdvaAbsTop || a == vdvaAbsBottom || a == vdvaAbsMiddle;
}

} // namespace

// ---- Opening new lines ----

// A space that a wrapped line ends with belongs to neither line.
void TVDWrapper::TrimTrailingSpace() {
    if (FState.DrawItemCount == 0) {
        return;
    }
    const int32_t index = FState.DrawItemCount - 1;
    TVDDrawLineInfo &d = *FDoc.DrawItems[index];
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    // Offs counts from 1, so a draw item with Offs 4 and Length 3 ends with character 6, the one
    // tested here. A draw item that itself begins the line is left whole.
    if (!item->IsText() || d.Length <= 0 || d.FromNewLine ||
        !IsItemTextSpaceAt(item->ItemText, d.Offs + d.Length - 1, item->ItemOptions)) {
        return;
    }
    // A draw item that is nothing but the space goes away, provided it belongs to the item now
    // being wrapped. One of an earlier item stays in the list with length 0.
    if (d.Length == 1 && d.ItemNo == FItemNo) {
        const bool wasFirst = item->DrawItemNo == index;
        FDoc.DrawItems.Delete(index);
        --FState.DrawItemCount;
        if (wasFirst && !FDoc.SharesItems()) {
            // The item's first draw item is gone: its number now names whatever moved into the
            // place, or is -1 when the deleted one was the last in the list. Shared items are not
            // written to.
            item->DrawItemNo = index < FDoc.DrawItems.Count() ? index : -1;
        }
    } else {
        // The shortened text is measured again as a whole instead of taking the width of a space
        // off. The draw item may belong to an item of another style, so the current style is saved
        // and put back afterwards.
        --d.Length;
        const int32_t style = FState.CurTextStyleNo;
        SetCurrentTextStyle(FDoc.GetActualStyle(*item));
        const bool unicode = item->ItemOptions.Contains(vdioUnicode);
        const int32_t unit = unicode ? 2 : 1;
        const bool bidi = FDoc.GetItemBiDiMode(d.ItemNo) != vdbdUnspecified;
        const int32_t width =
            FGI.TextSize(*FState.Canvas, {.Str = item->ItemText.data() + (d.Offs - 1) * unit,
                                          .Length = d.Length,
                                          .Unicode = unicode,
                                          .BiDi = bidi})
                .cx;
        d.Width = ScaleFromFormatCanvas(width, FState.ScaledFormatCanvas);
        SetCurrentTextStyle(style);
    }
    // Reached only when a space was really taken; StartNewLine looks at this flag so as not to
    // trim a second one from the same line.
    FState.SpaceConsumed = true;
}

// A soft hyphen at the end of a wrapped line shows as a hyphen.
void TVDWrapper::AddSoftHyphenWidth() {
    if (FState.DrawItemCount == 0) {
        return;
    }
    TVDDrawLineInfo &d = *FDoc.DrawItems[FState.DrawItemCount - 1];
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    if (!item->IsText() || !item->ItemOptions.Contains(vdioUnicode) || d.Length < 1) {
        return;
    }
    // Offs counts from 1 and a unit takes two bytes: Offs 3 with Length 4 ends with character 6,
    // whose bytes start at (3 + 4 - 2) * 2 = 10.
    const std::u16string units = RawUnicodeToString(
        item->ItemText.substr(static_cast<size_t>(d.Offs + d.Length - 2) * 2, 2));
    if (units.empty() || units[0] != SoftHyphen) {
        return;
    }
    if (FDoc.SpecialCharactersShown() && VisibleSpecialCharacters.Contains(vdscSoftHyphen)) {
        return;
    }
    const int32_t styleNo = FDoc.GetActualStyle(*item);
    // A symbol font has its own glyphs at the character codes, so this code does not stand for a
    // hyphen there.
    if (FStyle.GetTextStyles().GetItem(styleNo).IsSymbolCharset()) {
        return;
    }
    TVDFontInfoCache &cache = *FState.FontCache;
    // Must be switched back below: the cache is shared through FState, and the setting would
    // otherwise stay on for the text measured next.
    cache.IgnoreParaBiDiMode = true;
    const int32_t style = FState.CurTextStyleNo;
    SetCurrentTextStyle(styleNo);
    // FontItem is read after the style is set, so that the hyphen is as wide as in the font of the
    // draw item and not in that of the text being wrapped.
    d.Width += FState.FontItem->HyphenWidth;
    SetCurrentTextStyle(style);
    cache.IgnoreParaBiDiMode = false;
}

// GetParaIndents asks this only for a paragraph without a list level, since a level sets the first
// indent to 0 and works through the marker indent instead.
bool TVDWrapper::FirstIndentApplies(int32_t itemNo, bool newPara) {
    return newPara && !IsFullWidthItem(*FDoc.GetItem(itemNo));
}

// Answers in device pixels. A list level replaces the indent on the side where the text starts:
// with a marker indent of 24 and a left indent of 48 the first line starts at 24 and later ones at
// 48. In a right-to-left paragraph the same values go to the right side, and the paragraph's left
// indent is kept.
void TVDWrapper::GetParaIndents(int32_t itemNo, bool newPara, int32_t &firstIndent,
                                int32_t &rightIndent, int32_t &leftIndent) {
    const TParaInfo &para = Para();
    const bool rtl = ParaBiDiMode() == vdbdRightToLeft;
    const TVDListLevel *level = nullptr;
    if (FState.ParaFirstItemNo >= 0 && FState.ParaFirstItemNo < FDoc.ItemCount()) {
        TCustomVDItemInfo *first = FDoc.GetItem(FState.ParaFirstItemNo);
        if (auto *marker = ItemCast<TVDMarkerItemInfo>(first)) {
            level = marker->GetLevelInfo(&FStyle);
        }
    }
    int32_t listNo = -1, levelNo = -1;
    const bool continued = !level && FDoc.State.Contains(vdstFirstParaAborted) &&
                           FState.ParaFirstItemNo == FDoc.GetFirstVisibleItemNo() &&
                           FDoc.GetFirstParaListLevel(listNo, levelNo);
    if (continued) {
        level = GetListLevelInfo(&FStyle, listNo, levelNo);
        // The list level is known but the paragraph's first item gives none, so even its first
        // line here takes the level's left indent, not the marker indent.
        newPara = false;
    }
    if (level) {
        firstIndent = 0;
        const int32_t indent = newPara ? level->GetMarkerIndent() : level->GetLeftIndent();
        leftIndent = rtl ? para.GetLeftIndent() : indent;
        rightIndent = rtl ? indent : para.GetRightIndent();
    } else {
        firstIndent = FirstIndentApplies(itemNo, newPara) ? para.GetFirstIndent() : 0;
        leftIndent = para.GetLeftIndent();
        rightIndent = para.GetRightIndent();
    }
    // Both branches leave lengths of the style; they are converted once here, so nothing above may
    // convert them already.
    firstIndent = FStyle.GetAsDevicePixelsX(firstIndent, &FSaD);
    leftIndent = FStyle.GetAsDevicePixelsX(leftIndent, &FSaD);
    rightIndent = FStyle.GetAsDevicePixelsX(rightIndent, &FSaD);
}

// The line from the paragraph's left edge to its right edge, narrowed or moved below floating
// boxes (drop mode: floats that no line reaches any more leave the list); then the first
// indent.
void TVDWrapper::FitLineBesideFloats(int32_t itemNo) {
    FState.LineMovedByFloats = false;
    int32_t left = FState.ParaLeft;
    int32_t width = FState.ParaRight - FState.ParaLeft;
    if (FState.Floats) {
        TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
        int32_t y = FState.LineTop;
        // The room that the line's first item needs; AdjustLineSize gets it together with the
        // edges and answers through y, left and width.
        const int32_t minWidth = FDoc.CalculateMinLineWidth(itemNo, &FSaD, FCanvas);
        FState.Floats->AdjustLineSize(FState.ParaLeft, minWidth, FState.ParaRight, y, left, width,
                                      true, item->GetClearLeft() || item->GetPageBreakBefore(),
                                      item->GetClearRight() || item->GetPageBreakBefore(),
                                      FState.ClearIgnore.get());
        // Finding the minimum width selects fonts into FCanvas, so the remembered style no longer
        // tells what the canvas holds.
        FState.CurTextStyleNo = -1;
        const int32_t moved = y - FState.LineTop;
        // BaseY moves by the same amount as LineTop, which keeps PendingSpace the distance between
        // them. With LineTop 100 and y 140 both go down by 40.
        FState.BaseY += moved;
        FState.LineTop = y;
        FState.LineMovedByFloats = moved != 0;
    }
    // The first indent comes off the width and goes onto the left edge, so the right edge stays:
    // 400 pixels from 50 with an indent of 30 become 370 from 80. A negative indent widens the
    // line to the left.
    FState.LineWidth = width - FState.FirstIndent;
    FState.LineLeft = left + FState.FirstIndent;
}

// withinPara says that the old line was wrapped and did not end because itemNo starts a line by
// itself; only then may its last space go and its soft hyphen show. Those two steps and FinishTab
// come before FinishLine, which takes the line as it stands. The caller sets LineStartsItem
// beforehand, as it is read here.
void TVDWrapper::StartNewLine(int32_t itemNo, bool withinPara) {
    if (withinPara && !FState.SpaceConsumed) {
        TrimTrailingSpace();
    }
    if (withinPara) {
        AddSoftHyphenWidth();
    }
    FinishTab();
    int32_t extra = 0;
    FDoc.FinishLine(FSaD, FState.LineStartsItem, FState, extra);
    const bool newPara = FState.LineStartsItem && FState.ParaFirstItemNo == itemNo &&
                         FDoc.IsVisibleParaStart(itemNo);
    int32_t first = 0, right = 0, left = 0;
    GetParaIndents(itemNo, newPara, first, right, left);
    FState.FirstIndent = first;
    FState.LeftIndent = left;
    FState.RightIndent = right;
    if (newPara) {
        // Added, not compared: what the last line left below its baseline is still in
        // PendingSpace. With 5 left there, 8 after the old paragraph and 12 before the new one,
        // the line starts 25 below BaseY.
        FState.PendingSpace +=
            SpaceAfterOf(FDoc.GetPrevVisibleItemNo(itemNo)) + SpaceBeforeOf(FState.CurParaNo);
        // PlaceFloatingBox gathers a paragraph's floating boxes in this list; a new paragraph
        // begins without one.
        FState.ClearIgnore.reset();
    }
    FState.BaseY += extra;
    FState.LineTop = FState.BaseY + FState.PendingSpace;
    // Without wrapping the right edge comes from the width of the document, which may differ from
    // the text width.
    const int32_t area = WrapOn() ? FDoc.TextWidth : FDoc.DocumentWidth;
    FState.ParaLeft = FSaD.LeftMargin + left;
    FState.ParaRight = FSaD.LeftMargin + area - right;
    FitLineBesideFloats(itemNo);
    FState.LineCharCount = 0;
    // These flags describe one line and were passed to FinishLine with the state, so they can be
    // cleared only after it.
    FState.HasFloats = FState.HasPlaceholders = FState.HasAbsAlignedItems = false;
    const TParaInfo &para = Para();
    if (para.GetLineSpacingType() == vdlsLineHeightAtLeast ||
        para.GetLineSpacingType() == vdlsLineHeightExact) {
        // A fixed line height is at least 4 pixels, and four fifths of it lie above the baseline.
        // The descent is the remainder, so the two add up exactly: 24 gives an ascent of 19 and a
        // descent of 5.
        const int32_t height = std::max(4, FStyle.GetAsDevicePixelsY(para.GetLineSpacing(), &FSaD));
        FState.FixedAscent = static_cast<int32_t>(rtl::Round(0.8L * height));
        FState.FixedDescent = height - FState.FixedAscent;
    }
    // Holds until FormatNonText adds an item that is neither floating nor a placeholder; while it
    // holds, a floating box is placed at once.
    FState.LineHasOnlyFloats = true;
}

// ---- Tabs ----

void TVDWrapper::NextTab(int32_t x, TVDNextTab &tab) {
    // x and the position answered are measured like LineLeft, not from the start of the line;
    // callers add CurX to LineLeft first.
    tab = FStyle.GetNextTab(FState.CurParaNo, x, &FSaD, FDoc.GetBiDiMode(), FState.LeftIndent,
                            FState.RightIndent);
}

// A right or centre tab waits for the text after it: the tab widens so that the text ends at
// (or is centred on) the stop, and the text moves with it.
void TVDWrapper::FinishTab() {
    const int32_t tabNo = FState.TabDrawItemNo;
    // Cleared before anything else, so that a tab is settled once, even when several callers
    // finish the same line.
    FState.TabDrawItemNo = -1;
    if (tabNo < 0 || tabNo >= FState.DrawItemCount) {
        return;
    }
    TVDDrawLineInfo &tab = *FDoc.DrawItems[tabNo];
    const int32_t textStart = tab.Left + tab.Width;
    const int32_t textEnd = FState.LineLeft + FState.CurX;
    // With the stop at 300, an empty tab at 100 and text from 100 to 160, a right tab gives 300 -
    // 160 = 140 and the text ends at 300. A centre tab gives 300 - 30 - 100 = 170 and the text
    // runs from 270 to 330.
    int32_t delta = FState.TabAlign == vdtaRight
                        ? FState.TabPos - textEnd
                        : FState.TabPos - (textEnd - textStart) / 2 - textStart;
    // A tab can shrink to nothing but not below it. This matters to a centre tab, which
    // FormatNonText may give a width in advance.
    delta = std::max(delta, -tab.Width);
    if (delta == 0 || (FState.TabAlign == vdtaRight && delta < 0)) {
        return;
    }
    tab.Width += delta;
    // StartNewLine settles the tab before it opens a line, so the draw items behind the tab are
    // all on the tab's line.
    for (int32_t i = tabNo + 1; i < FState.DrawItemCount; ++i) {
        FDoc.DrawItems[i]->Left += delta;
    }
    FState.CurX += delta;
}

// ---- Inline objects ----

std::unique_ptr<TVDDrawLineInfo> TVDWrapper::MakeDrawItem(int32_t itemNo) {
    TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
    // The item may create a draw item class of its own when the flag allows it; otherwise the
    // document picks the class for the item and paragraph. The caller owns the result until
    // InsertDrawItem takes it.
    if (FDoc.GetFlags().Contains(vdflAllowCustomDrawItems)) {
        return item->CreatePrintingDrawItem(&FDoc, FState.CurParaNo, &FSaD);
    }
    return CreateDrawLineInfo(FDoc.GetStandardDrawLineInfoClass(*item, FState.CurParaNo));
}

// Sizes a non-text item's draw item: the item's own answer to the document width, then the
// size it reports (a float is an anchor of width 0 and height 1 here).
void TVDWrapper::SizeNonText(TVDDrawLineInfo &d, int32_t docWidth, int32_t &hShift, int32_t &desc,
                             TCustomVDItemInfo &item, bool &actualSize) {
    if (!FDoc.SharesItems()) {
        item.Unhiding(&FDoc);
    }
    hShift = 0;
    desc = 0;
    // Comes first because it lets the item adapt to the width; for items not of actual print size,
    // the size it leaves in d is replaced below by the one the item reports.
    item.OnDocWidthChange(docWidth, d, Printing(), FCanvas, &FDoc, &FSaD, hShift, desc,
                          FState.NoCaching, FState.Reformatting, FState.ScaledFormatCanvas);
    if (item.GetBoolValue(vdbpDrawingChangesFont)) {
        // The item may have selected a font of its own, so the remembered style is given up.
        FState.CurTextStyleNo = -1;
    }
    actualSize = item.GetBoolValueEx(vdbpActualPrintSize, &FStyle);
    // The box's real size is read later by PlaceFloatingBox; the anchor must not widen or raise
    // the line.
    if (IsFloatingItem(item)) {
        d.Width = 0;
        d.Height = 1;
        desc = 0;
    } else if (!actualSize) {
        auto *nonText = dynamic_cast<TVDNonTextItemInfo *>(&item);
        if (nonText) {
            d.Width = Printing() ? nonText->GetWidthEx(&FStyle, &FSaD) : nonText->GetWidth(&FStyle);
            d.Height =
                Printing() ? nonText->GetHeightEx(&FStyle, &FSaD) : nonText->GetHeight(&FStyle);
        }
        // Here the descent is still in screen pixels. An item of actual print size has answered in
        // device pixels and is left alone.
        desc = ScreenToDeviceY(desc, FSaD);
    }
}

// Measures with a draw item that is thrown away. It is not free of effects: the item is told the
// full text width, and the current style may be given up.
int32_t TVDWrapper::NonTextWidth(int32_t itemNo) {
    TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
    std::unique_ptr<TVDDrawLineInfo> d = MakeDrawItem(itemNo);
    int32_t hShift = 0, desc = 0;
    bool actual = false;
    const int32_t saved = FState.CurParaNo;
    SizeNonText(*d, FDoc.TextWidth, hShift, desc, *item, actual);
    FState.CurParaNo = saved;
    return d->Width;
}

// A positive shift raises the item, as FormatNonText adds it to the part above the baseline. An
// associated text style takes precedence over the item's own shift, which is either a length or a
// percentage of the height: 25 at a height of 40 gives 10.
int32_t TVDWrapper::VerticalShift(TCustomVDItemInfo &item, int32_t height) {
    if (IsFloatingItem(item)) {
        return 0;
    }
    const int32_t assoc = item.GetAssociatedTextStyleNo();
    if (assoc >= 0) {
        FState.FontCache->LastTextStyle = FState.CurTextStyleNo;
        FState.FontCache->CurParaBiDiMode = ParaBiDiMode();
        const int32_t shift =
            FState.FontCache->GetItems(item.GetActualTextStyleNo(&FDoc)).VerticalOffset;
        FState.CurTextStyleNo = -1;
        return shift;
    }
    if (const auto *rect = dynamic_cast<const TVDRectItemInfo *>(&item)) {
        return rect->VShiftAbs ? FStyle.GetAsDevicePixelsY(rect->VShift, &FSaD)
                               : gfx::MulDiv(height, rect->VShift, 100);
    }
    return 0;
}

// Sizes the item, decides whether it stays on the line, fixes its position and only then inserts
// it; a floating box is placed after that, since it needs the number of its draw item.
void TVDWrapper::FormatNonText() {
    FDoc.HasObjectDrawItems = true;
    std::unique_ptr<TVDDrawLineInfo> d = MakeDrawItem(FItemNo);
    const TParaInfo &para = Para();
    // The first indent comes off whichever line the item lands on, so its size does not depend on
    // a line that is not chosen yet.
    const int32_t docWidth = FDoc.TextWidth -
                             FStyle.GetAsDevicePixelsX(para.GetLeftIndent(), &FSaD) -
                             FStyle.GetAsDevicePixelsX(para.GetRightIndent(), &FSaD) -
                             FStyle.GetAsDevicePixelsX(para.GetFirstIndent(), &FSaD);
    int32_t hShift = 0, desc = 0;
    bool actual = false;
    SizeNonText(*d, docWidth, hShift, desc, *FItem, actual);
    const bool floating = IsFloatingItem(*FItem);
    const TVDVAlign vAlign = VAlignOf(*FItem);
    const int32_t shift = VerticalShift(*FItem, d->Height);
    // The part above the baseline: a height of 40 with a descent of 6 gives 34, middle alignment
    // 20.
    int32_t above = d->Height - desc;
    if (vAlign == vdvaMiddle) {
        above = d->Height / 2;
    } else if (IsAbsAligned(vAlign) && !floating) {
        above = 0;
    }
    const bool isTab = FItem->StyleNo == StyleNoTab;
    int32_t width = d->Width;
    if (isTab) {
        // The tab before it must be settled first, as that moves CurX and with it the place from
        // which the next stop is looked for.
        FinishTab();
        const int32_t x = FState.LineLeft + FState.CurX;
        TVDNextTab tab;
        NextTab(x, tab);
        width = tab.Position - x;
        // A right or centre tab with its stop inside the line asks for no room yet, since the text
        // behind it may take the tab's place. A stop beyond the line keeps the full distance and
        // can push the tab onto a new line.
        if (tab.Position <= FState.LineLeft + FState.LineWidth && tab.Align != vdtaLeft) {
            width = tab.Align == vdtaRight
                        ? 0
                        : std::max(0, tab.Position - FState.LineLeft - FState.LineWidth);
        }
    }
    const bool startsLine = FDoc.IsVisibleFromNewLine(FItemNo);
    bool stays = false;
    if (!startsLine && !d->IsMultiPage()) {
        // An item behind a list marker stays even when it is too wide; a new line would part it
        // from its marker.
        if (FollowsListMarker(FItemNo) || !WrapOn()) {
            stays = true;
        } else if (FStyle.GetLineWrapMode() == vdWrapNormal) {
            // Room is what remains behind the item: 500 wide with the pen at 420 and an item of 60
            // leaves 20, which is offered to the items that follow.
            const int32_t room = FState.LineWidth - FState.CurX - width;
            stays = room >= 0 && FollowingItemsFit(room, FState.LineCharCount + 1);
        } else {
            stays = FState.CurX + width <= FState.LineWidth &&
                    (FState.MaxLength <= 0 || FState.LineCharCount < FState.MaxLength);
        }
    }
    const int32_t lift = above + shift;
    if (stays) {
        // The line makes room for the lift before Top is taken from BaseY.
        RaiseLine(lift);
        d->Top = FState.BaseY - lift;
        if (!IsAbsAligned(vAlign)) {
            // What reaches below the baseline is the height less the lift. The deepest item of the
            // line decides, so the larger value is kept.
            FState.PendingSpace = std::max(FState.PendingSpace, d->Height - lift);
        }
        d->FromNewLine = false;
        if (FState.DrawItemCount > 0) {
            d->FloatingAboveUsed = FDoc.DrawItems[FState.DrawItemCount - 1]->FloatingAboveUsed;
        }
        FState.LineCharCount += 1;
    } else {
        // StartNewLine reads this to tell a new paragraph from a wrapped line, so it has to be set
        // before the call.
        FState.LineStartsItem = startsLine;
        StartNewLine(FItemNo, !startsLine);
        FState.SpaceConsumed = false;
        d->FromNewLine = true;
        d->FromNewPara = startsLine;
        d->FloatingAboveUsed = FState.LineMovedByFloats || FloatsActive();
        FState.CurX = 0;
        int32_t top = 0;
        ApplyFixedAscent(lift, top);
        d->Top = top;
        FState.PendingSpace = IsAbsAligned(vAlign) ? 0 : d->Height - FState.LineAscent;
        FState.LineCharCount = 1;
    }
    // Told after the line is chosen: a new line forgets the flag with the line it finishes, and
    // the line this item starts must align it (the last line of all too).
    if (IsAbsAligned(vAlign) && !floating) {
        FState.HasAbsAlignedItems = true;
    }
    const TVDLineSpacingType spacing = para.GetLineSpacingType();
    // An exact line height overrides the item's depth; an at-least height only fills up a depth
    // smaller than its own.
    if (spacing == vdlsLineHeightExact ||
        (spacing == vdlsLineHeightAtLeast && FState.PendingSpace < FState.FixedDescent)) {
        FState.PendingSpace = FState.FixedDescent;
    }
    d->Left = FState.LineLeft + FState.CurX + hShift;
    if (isTab) {
        TVDNextTab tab;
        // The stop is looked up again, because a new line or the item's shift may have changed the
        // place where the tab starts.
        NextTab(d->Left, tab);
        if (auto *tabItem = dynamic_cast<TVDTabItemInfo *>(FItem)) {
            tabItem->Leader = tab.Leader;
        }
        d->Width = tab.Align == vdtaLeft ? tab.Position - d->Left : 0;
        if (tab.Align == vdtaCenter) {
            // Leaves the text behind the tab as much room before the stop as the line has after
            // it. With the tab at 100, the stop at 300 and the line's end at 350, the tab is 200 -
            // 50 = 150 wide and the text may fill 250 to 350.
            d->Width = std::max(0, (tab.Position - d->Left) -
                                       (FState.LineLeft + FState.LineWidth - tab.Position));
        }
        if (tab.Align != vdtaLeft) {
            // The number that the draw item gets when it is inserted at the end below; FinishTab
            // finds the tab by it.
            FState.TabDrawItemNo = FState.DrawItemCount;
            FState.TabAlign = tab.Align;
            FState.TabPos = tab.Position;
        }
    }
    FState.CurX += d->Width + hShift;
    d->ItemNo = FItemNo;
    d->Offs = d->Length = 0;
    const int32_t index = InsertDrawItem(std::move(d), true);
    if (auto *root = FDoc.GetAbsoluteRootData(); root && root->GetFlags().Contains(vdflUseJumps)) {
        FItem->BuildJumps(FDoc.nJmps);
    }
    if (FItem->GetBoolValue(vdbpPlaceholder)) {
        FState.HasPlaceholders = true;
    } else if (!floating) {
        FState.LineHasOnlyFloats = false;
    }
    if (floating) {
        FState.HasFloats = true;
        if (FState.LineHasOnlyFloats) {
            int32_t y = FState.LineTop;
            // Works on a copy of LineTop: the box may be moved down without the line, whose own
            // place is found by fitting it again.
            PlaceFloatingBox(y, index);
            const int32_t oldLeft = FState.LineLeft;
            const int32_t oldTop = FState.LineTop;
            FitLineBesideFloats(FItemNo);
            // The anchors already on this line move with it, back to and including the one that
            // began it.
            for (int32_t i = index; i >= 0; --i) {
                TVDDrawLineInfo &anchor = *FDoc.DrawItems[i];
                anchor.Left += FState.LineLeft - oldLeft;
                anchor.Top += FState.LineTop - oldTop;
                if (anchor.FromNewLine) {
                    break;
                }
            }
        }
    }
    if (FItem->GetBoolValueEx(vdbpJump, &FStyle)) {
        FItem->JumpID = FDoc.nJmps++;
    }
    if (FItem->GetBoolValue(vdbpDrawingChangesFont)) {
        FState.CurTextStyleNo = -1;
    }
}

// ---- Full-width items ----

void TVDWrapper::FormatFullWidth() {
    FDoc.HasObjectDrawItems = true;
    FinishTab();
    int32_t extra = 0;
    FDoc.FinishLine(FSaD, true, FState, extra);
    // A full-width item begins with no boxes noted for the paragraph before it.
    FState.ClearIgnore.reset();
    FState.BaseY += extra;
    FState.PendingSpace += SpaceAfterOf(FDoc.GetPrevVisibleItemNo(FItemNo));
    // An item that ignores its paragraph takes the space before it from paragraph style 0, has no
    // indents and is centred.
    const bool ignorePara = FItem->GetBoolValue(vdbpIgnorePara);
    const TParaInfo &para = ignorePara ? FStyle.GetParaStyles().GetItem(0) : Para();
    FState.PendingSpace += FStyle.GetAsDevicePixelsY(para.GetSpaceBefore(), &FSaD);
    const int32_t left = ignorePara ? 0 : FStyle.GetAsDevicePixelsX(para.GetLeftIndent(), &FSaD);
    const int32_t right = ignorePara ? 0 : FStyle.GetAsDevicePixelsX(para.GetRightIndent(), &FSaD);
    int32_t y = FState.BaseY + FState.PendingSpace;
    FState.LineWidth = FDoc.TextWidth - left - right;
    FState.ParaLeft = FSaD.LeftMargin + left;
    FState.ParaRight = FSaD.LeftMargin + FDoc.TextWidth - right;
    int32_t lineLeft = FState.ParaLeft;
    int32_t moved = 0;
    if (FloatsActive()) {
        const int32_t y0 = y;
        FState.Floats->AdjustLineSize(
            FState.ParaLeft, FDoc.CalculateMinLineWidth(FItemNo, &FSaD, FCanvas), FState.ParaRight,
            y, lineLeft, FState.LineWidth, true,
            FItem->GetClearLeft() || FItem->GetPageBreakBefore(),
            FItem->GetClearRight() || FItem->GetPageBreakBefore(), FState.ClearIgnore.get());
        FState.CurTextStyleNo = -1;
        // Kept so that BaseY, which does not follow y here, can be advanced by it at the end.
        moved = y - y0;
    }
    std::unique_ptr<TVDDrawLineInfo> d = MakeDrawItem(FItemNo);
    int32_t hShift = 0, desc = 0;
    bool actual = false;
    // Sized after the boxes beside it have narrowed the line, so that an item that follows the
    // width gets the narrowed one.
    SizeNonText(*d, FState.LineWidth, hShift, desc, *FItem, actual);
    int32_t x = 0;
    if (ignorePara) {
        x = (FState.LineWidth - d->Width) / 2;
    } else if (para.GetAlignment() == vdaRight) {
        x = FState.LineWidth - d->Width;
    } else if (para.GetAlignment() == vdaCenter) {
        x = (FState.LineWidth - d->Width) / 2;
    }
    // An item wider than its line starts at the left edge: 600 in 500 would centre at -50, and 0
    // is taken.
    d->Left = lineLeft + std::max(0, x) + hShift;
    d->Top = y;
    d->FromNewLine = true;
    d->FloatingAboveUsed = moved != 0 || FloatsActive();
    d->ItemNo = FItemNo;
    d->Offs = d->Length = 0;
    // Read now, since d is given away by the next call.
    const int32_t height = d->Height;
    InsertDrawItem(std::move(d), true);
    if (auto *root = FDoc.GetAbsoluteRootData(); root && root->GetFlags().Contains(vdflUseJumps)) {
        FItem->BuildJumps(FDoc.nJmps);
    }
    // BaseY ends at the item's bottom edge: from 100 with 10 pending, 30 moved and a height of 5
    // it goes to 145, the item's top being 140. Nothing is left pending for the next line.
    FState.BaseY += FState.PendingSpace + height + moved;
    FState.LineAscent = height;
    FState.PendingSpace = 0;
    FState.LineStartsItem = false;
}

// ---- Floating boxes ----

void TVDWrapper::PlaceFloatingBox(int32_t &y, int32_t dItemNo) {
    if (!FState.Floats) {
        FState.Floats = std::make_unique<TVDFloatingDrawItems>();
    }
    auto *f = dynamic_cast<TVDFloatingDrawLineInfo *>(FDoc.DrawItems[dItemNo]);
    if (!f) {
        return;
    }
    TCustomVDItemInfo *item = FDoc.GetItem(f->ItemNo);
    auto *box = dynamic_cast<TVDNonTextItemInfo *>(item);
    f->FloatTop = y;
    // Whatever is not aligned right floats on the left.
    f->FloatType = VAlignOf(*item) == vdvaRight ? vddifRight : vddifLeft;
    if (box) {
        f->FloatWidth = Printing() ? box->GetWidthEx(&FStyle, &FSaD) : box->GetWidth(&FStyle);
        f->FloatHeight = Printing() ? box->GetHeightEx(&FStyle, &FSaD) : box->GetHeight(&FStyle);
    }
    int32_t left = FState.ParaLeft;
    int32_t width = FState.ParaRight - FState.ParaLeft;
    // The box's own width is the least width asked for, so y and the edges come back for a place
    // that holds it. Unlike the calls that fit lines, this one passes false for dropping floats
    // from the list.
    FState.Floats->AdjustLineSize(FState.ParaLeft, f->FloatWidth, FState.ParaRight, y, left, width,
                                  false, item->GetClearLeft() || item->GetPageBreakBefore(),
                                  item->GetClearRight() || item->GetPageBreakBefore(),
                                  FState.ClearIgnore.get());
    f->FloatTop = y;
    f->FloatLeft = left;
    if (f->FloatType == vddifRight) {
        // A right box goes to the far end of the free stretch: from 100, 400 wide, a box of 150
        // starts at 350.
        f->FloatLeft += width - f->FloatWidth;
    }
    FState.Floats->Add(f);
    if (!FState.ClearIgnore) {
        FState.ClearIgnore = std::make_unique<TVDFloatingDrawItems>();
    }
    // Noted for the rest of the paragraph as well, and handed to AdjustLineSize when later lines
    // and boxes are fitted.
    FState.ClearIgnore->Add(f);
}

} // namespace vizivodu
