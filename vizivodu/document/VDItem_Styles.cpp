// What items do with the style sheet and their document: the actual text style, hyperlink
// answers, the unused-style bookkeeping and renumbering, insertion notices, the undo hand-over
// and word painters on typing.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDWordPainter.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// ---- Actual text style ----

int32_t TCustomVDItemInfo::GetActualTextStyleNo(TCustomVDData *vdData) const {
    // For a non-text item StyleNo holds the item type (a label sets StyleNoLabel there), so its
    // text style has to be asked for separately.
    int32_t n = IsText() ? StyleNo : GetAssociatedTextStyleNo();
    // Without a document neither the paragraph's default nor a style template can be looked up, so
    // StyleNoParaDefault may be returned unresolved.
    if (!vdData) {
        return n;
    }
    if (n == StyleNoParaDefault) {
        n = vdData->GetParaDefaultTextStyle(ParaNo);
    }
    // The template comes after the default is resolved, so a default style passes through it too.
    // A negative number is returned as it is.
    return n >= 0 ? vdData->GetStyleFromStyleTemplate(n, ParaNo) : n;
}

// Works from the style sheet alone, so it applies no style template, unlike the overload above.
// ParaNo must index a paragraph style when the item uses the paragraph default.
int32_t TCustomVDItemInfo::GetActualTextStyleNo(const TVDStyle *vdStyle) const {
    const int32_t n = IsText() ? StyleNo : GetAssociatedTextStyleNo();
    if (vdStyle && n == StyleNoParaDefault) {
        const int32_t def = vdStyle->GetParaStyles().GetItem(ParaNo).GetDefStyleNo();
        // A paragraph style without a default text style falls back to text style 0: -1 gives 0, 5
        // gives 5.
        return def >= 0 ? def : 0;
    }
    return n;
}

// The style number is resolved first, so text in the paragraph's default style is a hyperlink when
// that default style is one. For vdbpHotColdJump the style must also react to hovering.
bool TVDTextItemInfo::JumpAnswer(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    if (!vdStyle) {
        return false;
    }
    const int32_t n = GetActualTextStyleNo(vdStyle);
    const bool jump = vdStyle->GetTextStyles().GetItem(n).GetJump();
    if (prop == vdbpHotColdJump) {
        return jump && const_cast<TVDStyle *>(vdStyle)->StyleHoverSensitive(n);
    }
    return jump;
}

// ---- Unused styles ----

TVDDeleteUnusedStylesData::TVDDeleteUnusedStylesData(bool textStyles, bool paraStyles,
                                                     bool listStyles)
    : FUsedTextStyles(std::make_unique<TVDIntegerList>()),
      FUsedParaStyles(std::make_unique<TVDIntegerList>()),
      FUsedListStyles(std::make_unique<TVDIntegerList>()), FTextStyles(textStyles),
      FParaStyles(paraStyles), FListStyles(listStyles) {}

TVDDeleteUnusedStylesData::~TVDDeleteUnusedStylesData() = default;

// Indexes outside the list are skipped, so items can pass numbers that name no entry without
// checking them first.
void TVDDeleteUnusedStylesData::MarkUsed(TVDIntegerList &flags, int32_t index) {
    if (index >= 0 && index < flags.GetCount()) {
        flags.Put(index, 1);
    }
}

// The shift of a used entry is 1 plus the unused entries before it. With shifts 1, 0, 2, 0, 3
// index 4 becomes 4 - 3 + 1 = 2. A list filled with 1 changes nothing, which is how a kind of
// style that is not cleaned keeps its numbers. Items must have marked their styles before the
// flags became shifts.
void TVDDeleteUnusedStylesData::Renumber(const TVDIntegerList &shifts, int32_t &index) {
    if (index >= 0 && index < shifts.GetCount()) {
        index = index - shifts.Get(index) + 1;
    }
}

// For references between styles: unlike Renumber, a number past the end of the list becomes -1
// instead of staying as it is.
int32_t TVDDeleteUnusedStylesData::RenumberReference(const TVDIntegerList &shifts, int32_t r) {
    if (r < 0) {
        return r;
    }
    if (r >= shifts.GetCount()) {
        return -1;
    }
    return r - shifts.Get(r) + 1;
}

// Must run before items mark their styles. Marking needs lists of the right length, and a later
// fill would wipe the marks, so repeated calls return at once.
void TVDDeleteUnusedStylesData::Init(TVDStyle &vdStyle) {
    if (FInitialized) {
        return;
    }
    FInitialized = true;
    // A kind that is not being cleaned starts with all entries at 1: they count as used, and read
    // as shifts they leave each index alone.
    FUsedTextStyles->InitWith(FTextStyles ? 0 : 1, vdStyle.GetTextStyles().GetCount());
    FUsedParaStyles->InitWith(FParaStyles ? 0 : 1, vdStyle.GetParaStyles().GetCount());
    FUsedListStyles->InitWith(FListStyles ? 0 : 1, vdStyle.GetListStyles().GetCount());
    // The sheet itself refers to this style, so it is kept even if no item uses it. A number past
    // the end of the list is reset to -1.
    if (FTextStyles && vdStyle.GetDefUnicodeStyle() >= 0) {
        if (vdStyle.GetDefUnicodeStyle() < FUsedTextStyles->GetCount()) {
            MarkUsed(*FUsedTextStyles, vdStyle.GetDefUnicodeStyle());
        } else {
            vdStyle.SetDefUnicodeStyle(-1);
        }
    }
    // Standard styles survive without being used by an item. Kinds that are not cleaned are
    // skipped, since they are flagged already.
    auto markStandard = [](bool cleaned, TVDIntegerList &flags, const TCustomVDInfos &infos) {
        if (!cleaned) {
            return;
        }
        for (int32_t i = 0; i < infos.GetCount(); ++i) {
            if (infos.GetInfo(i)->GetStandard()) {
                MarkUsed(flags, i);
            }
        }
    };
    markStandard(FTextStyles, *FUsedTextStyles, vdStyle.GetTextStyles());
    markStandard(FParaStyles, *FUsedParaStyles, vdStyle.GetParaStyles());
    markStandard(FListStyles, *FUsedListStyles, vdStyle.GetListStyles());
}

namespace {

// Flags to shifts (a used entry gets 1 + the unused entries before it), then frees the unused
// styles from the last to the first.
void FlagsToShifts(TVDIntegerList &flags, TCustomVDInfos &infos) {
    // Flags 1, 0, 1, 0, 1 become 1, 0, 2, 0, 3. Unused entries stay 0, which the loop below relies
    // on to find them.
    int32_t value = 1;
    for (int32_t i = 0; i < flags.GetCount(); ++i) {
        if (flags.Get(i) != 0) {
            flags.Put(i, value);
        } else {
            ++value;
        }
    }
    // Going backwards keeps the lower indexes valid while entries disappear. The flags keep their
    // old length, since they are still looked up by old style numbers afterwards.
    for (int32_t i = std::min(flags.GetCount(), infos.GetCount()) - 1; i >= 0; --i) {
        if (flags.Get(i) == 0) {
            infos.Delete(i);
        }
    }
}

} // namespace

// Call it after all items have marked their styles and before they update them. It deletes the
// unused styles and then moves the references that the remaining styles and the sheet hold.
void TVDDeleteUnusedStylesData::ConvertFlagsToShifts(TVDStyle &vdStyle) {
    // A second pass would delete again from lists that are already shortened: flags 1, 0, 2 would
    // remove index 1 of the two styles left, which is the former style 2.
    if (FConvertedToShifts) {
        return;
    }
    FConvertedToShifts = true;
    TFontInfos &texts = vdStyle.GetTextStyles();
    TParaInfos &paras = vdStyle.GetParaStyles();
    TVDListInfos &lists = vdStyle.GetListStyles();
    if (FTextStyles) {
        FlagsToShifts(*FUsedTextStyles, texts);
        // The count is now that of the surviving styles, but the references in them are still old
        // numbers, so they go through the shifts once.
        for (int32_t i = 0; i < texts.GetCount(); ++i) {
            TFontInfo &t = texts.GetItem(i);
            t.SetBaseStyleNo(RenumberReference(*FUsedTextStyles, t.GetBaseStyleNo()));
            t.SetNextStyleNo(RenumberReference(*FUsedTextStyles, t.GetNextStyleNo()));
        }
        if (vdStyle.GetDefUnicodeStyle() >= 0) {
            vdStyle.SetDefUnicodeStyle(
                RenumberReference(*FUsedTextStyles, vdStyle.GetDefUnicodeStyle()));
        }
    }
    if (FParaStyles) {
        FlagsToShifts(*FUsedParaStyles, paras);
        for (int32_t i = 0; i < paras.GetCount(); ++i) {
            TParaInfo &p = paras.GetItem(i);
            p.SetBaseStyleNo(RenumberReference(*FUsedParaStyles, p.GetBaseStyleNo()));
            p.SetNextParaNo(RenumberReference(*FUsedParaStyles, p.GetNextParaNo()));
        }
    }
    // Separate from the block above because paragraph styles refer to text styles even when they
    // are not cleaned themselves. Running after their deletion, it visits only the ones that
    // remain.
    if (FTextStyles) {
        for (int32_t i = 0; i < paras.GetCount(); ++i) {
            TParaInfo &p = paras.GetItem(i);
            p.SetDefStyleNo(RenumberReference(*FUsedTextStyles, p.GetDefStyleNo()));
        }
    }
    if (FListStyles) {
        FlagsToShifts(*FUsedListStyles, lists);
        for (int32_t i = 0; i < lists.GetCount(); ++i) {
            TVDListInfo &l = lists.GetItem(i);
            l.SetBaseStyleNo(RenumberReference(*FUsedListStyles, l.GetBaseStyleNo()));
        }
    }
}

// The base knows only the paragraph style; classes with a text style add it in their override.
// Whatever is marked here has to be renumbered in UpdateStyles, and the other way round.
void TCustomVDItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDDeleteUnusedStylesData::MarkUsed(data.UsedParaStyles(), ParaNo);
}

void TCustomVDItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDDeleteUnusedStylesData::Renumber(data.UsedParaStyles(), ParaNo);
}

void TVDTextItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TCustomVDItemInfo::MarkStylesInUse(data);
    TVDDeleteUnusedStylesData::MarkUsed(data.UsedTextStyles(), StyleNo);
}

// StyleNo is renumbered in place. A number outside the list of text styles stays untouched.
void TVDTextItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TCustomVDItemInfo::UpdateStyles(data);
    TVDDeleteUnusedStylesData::Renumber(data.UsedTextStyles(), StyleNo);
}

// The new number comes from paraMapList, looked up by the old number, or else from newIndices,
// read by position. One of the two must be given. With a map 2, 0, 1 paragraph style 0 becomes 2.
void TCustomVDItemInfo::ChangeParagraphStyles(const TVDIntegerList *paraMapList,
                                              const TVDIntegerList *newIndices,
                                              TVDIntegerList *oldIndices, int32_t &index) {
    // Such an item neither records a number nor advances index, so the lists hold entries only for
    // items with a paragraph style.
    if (ParaNo < 0) {
        return;
    }
    if (oldIndices) {
        oldIndices->Add(ParaNo);
    }
    ParaNo = paraMapList ? paraMapList->Get(ParaNo) : newIndices->Get(index);
    // Advanced with a map as well, so index stays in step with the entries added to oldIndices.
    ++index;
}

// The counterpart for text styles, with the same choice between a map and a list read by position.
void TCustomVDItemInfo::ChangeTextStyles(const TVDIntegerList *textMapList,
                                         const TVDIntegerList *newIndices,
                                         TVDIntegerList *oldIndices, int32_t &index) {
    const int32_t old = IsText() ? StyleNo : GetAssociatedTextStyleNo();
    // Items that follow the paragraph's default, and non-text items without a text style, are left
    // out and take no entry from the lists.
    if (old == StyleNoParaDefault || (!IsText() && old < 0)) {
        return;
    }
    if (oldIndices) {
        oldIndices->Add(old);
    }
    const int32_t value = textMapList ? textMapList->Get(old) : newIndices->Get(index);
    if (IsText()) {
        StyleNo = value;
    } else {
        // Goes through the virtual setter so that the item can react; a label drops its measured
        // size there.
        SetAssociatedTextStyleNo(value);
    }
    ++index;
}

// ---- The document's notices ----

void TCustomVDItemInfo::Inserting(TCustomVDData *vdData, TVDRawByteString &text, bool) {
    if (vdData) {
        vdData->ItemAction(vdiaInserting, *this, text, *vdData);
    }
}

void TCustomVDItemInfo::Inserted(TCustomVDData *vdData, int32_t) {
    if (vdData) {
        // Done before the notice, because the item may be gone once the handler returns.
        UpdateAnimator(vdData);
        TVDRawByteString none;
        vdData->ItemAction(vdiaInserted, *this, none, *vdData);
    }
}

// The notice comes last, in every override too: a handler there may clear the document, and the
// item with it.
void TCustomVDItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData, TVDUndoInfo *) {
    // Happens even without a document; only the notice depends on one.
    ClearWordPainters(0);
    if (vdData) {
        TVDRawByteString text = vdData->GetItemTextR(itemNo);
        vdData->ItemAction(vdiaMovingToUndoList, *this, text, *vdData);
    }
}

// The base changes no style of the item itself. It only passes the conversion on to nested
// documents, and the overrides convert their own text style after calling it.
void TCustomVDItemInfo::ApplyStyleConversion(TCustomVDData *, int32_t, int32_t userData,
                                             TVDEStyleConversionType convType, bool recursive) {
    if (recursive) {
        ApplyStyleConversionToSubVDDatas(userData, false, convType);
    }
}

namespace {

// A non-text item's text style resolved (the paragraph's default, style templates applied),
// then converted by the text style conversion an editor is applying; unchanged elsewhere.
int32_t ConvertedItemTextStyle(TCustomVDData &vdData, int32_t styleNo, int32_t paraNo,
                               int32_t userData) {
    // A paragraph without a default text style gives a negative number, raised to 0 here so that
    // the conversion starts from a text style index.
    if (styleNo == StyleNoParaDefault) {
        styleNo = std::max(0, vdData.GetParaDefaultTextStyle(paraNo));
    }
    if (styleNo >= 0) {
        styleNo = vdData.GetStyleFromStyleTemplate(styleNo, paraNo);
    }
    return vdData.ConvertedTextStyle(styleNo, paraNo, userData);
}

} // namespace

void TVDLabelItemInfo::ApplyStyleConversion(TCustomVDData *vdData, int32_t itemNo, int32_t userData,
                                            TVDEStyleConversionType convType, bool recursive) {
    TVDRectItemInfo::ApplyStyleConversion(vdData, itemNo, userData, convType, recursive);
    // The inherited call has run by now, so protection keeps only the label's own style from
    // changing.
    if (ProtectTextStyleNo || !vdData) {
        return;
    }
    // The setter also marks the label for measuring again. A label that followed the paragraph's
    // default holds the number returned by the conversion from now on.
    SetAssociatedTextStyleNo(ConvertedItemTextStyle(*vdData, FTextStyleNo, ParaNo, userData));
}

void TVDTabItemInfo::ApplyStyleConversion(TCustomVDData *vdData, int32_t itemNo, int32_t userData,
                                          TVDEStyleConversionType convType, bool recursive) {
    TVDSimpleRectItemInfo::ApplyStyleConversion(vdData, itemNo, userData, convType, recursive);
    if (vdData) {
        FTextStyleNo = ConvertedItemTextStyle(*vdData, FTextStyleNo, ParaNo, userData);
    }
}

// Called for character ch inserted at the 1-based position index. Painters before it stay, those
// it touches are deleted and those after it move by one. True means that ch is a delimiter or a
// painter was deleted.
bool TCustomVDItemInfo::AdjustWordPaintersOnInsert(int32_t index, const rtl::UnicodeString &text,
                                                   char16_t ch, TCustomVDData *vdData) {
    const bool delim = vdData && vdData->IsDelimiterW(ch);
    // A letter joins the word it touches, so it also affects painters that begin or end right at
    // index; a delimiter affects only those it splits.
    const int32_t extra = delim ? 0 : 1;
    // A letter right after an apostrophe may continue the word before the apostrophe, so the reach
    // grows by one. index - 2 is the 0-based place of the character before the insertion.
    const bool apostrophe = !delim && index >= 2 &&
                            static_cast<int32_t>(text.size()) >= index - 1 &&
                            (text[static_cast<size_t>(index - 2)] == u'\'' ||
                             text[static_cast<size_t>(index - 2)] == 0x2019);
    const int32_t reach = apostrophe ? 2 : extra;
    bool removed = false;
    if (WordPaintList) {
        // Backwards, because entries are deleted on the way.
        for (int32_t i = WordPaintList->Count() - 1; i >= 0; --i) {
            TVDWordPainter &p = WordPaintList->Get(i);
            // For a painter at 3 with length 4, a delimiter at 7 leaves it alone (7 >= 7), while a
            // letter at 7 does not (7 < 8) and deletes it.
            if (index >= p.StartOffs + p.Length + reach) {
                continue;
            }
            // With the painter at 3, a letter at 3 deletes it (3 < 4), but a delimiter at 3 only
            // moves it to 4.
            if (p.StartOffs < index + extra) {
                WordPaintList->Delete(i);
                removed = true;
            } else {
                ++p.StartOffs;
            }
        }
        if (WordPaintList->Count() == 0) {
            WordPaintList.reset();
        }
    }
    return delim || removed;
}

} // namespace vizivodu
