// The editor's property setters with undo: an item's extra properties by number (at an item or
// at the caret), the editor's own document properties and its background picture.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include <cmath>

namespace vizivodu {

namespace {

// The undo type a change of an editor property is named by.
TVDUndoType IntPropertyUndoType(TVDIntProperty prop) {
    // The type also steers SetIntPropertyEd: vdutLayout leads to a full reformat, vdutBackground
    // to a repaint, and vdutProperty to neither.
    if (TVDUndoEditorIntProp::AffectsLayout(prop)) {
        return vdutLayout;
    }
    return prop == vdipBackgroundStyle ? vdutBackground : vdutProperty;
}

// Properties the pages alone show (a side note's box) leave the document's own layout alone;
// the page layout, when there is one, follows them itself.
void TellPageLayout(TVDEditVDData &doc, int32_t itemNo, TVDReformatType reformat) {
    // Normal and full reformats are dealt with in ChangeItemProperty, so just the two page-level
    // kinds pass here. The last argument below is true when a repaint is enough and false when the
    // page must be laid out again.
    if (reformat != vdrfSVDRepaint && reformat != vdrfSVDReformat) {
        return;
    }
    if (IVDRazavIrezIzirInterface *ifc = doc.GetRazavIrezIzirInterface()) {
        ifc->ItemPropertyChanged(&doc, itemNo, reformat == vdrfSVDRepaint);
    }
}

} // namespace

// The item's size may change with the property: the old size is taken before the change, so
// that a size crossing the document's width lays out every paragraph, not only the item's.
void TCustomViziVoduEdit::ChangeItemProperty(int32_t itemNo, TVDReformatType reformat,
                                             bool autoReformat,
                                             const std::function<void()> &change) {
    TVDEditVDData &doc = GetEditVDData();
    // The undo sequence is opened before the change runs, so that what the change records falls
    // into it.
    doc.BeginUndoSequence(vdutModifyItem, true);
    int32_t modifyData = 0;
    // BeginItemModify fills modifyData and EndItemModifyBeforeReport reads it after the change.
    // The two must run under the same condition, so a new reformat kind has to be handled in both
    // places.
    if (autoReformat && reformat == vdrfNormal) {
        doc.BeginItemModify(itemNo, modifyData);
    }
    change();
    // Without autoReformat the property is changed and its undo step exists, but layout and the
    // change report are left to the caller, who can set several properties and then do both once.
    if (!autoReformat) {
        return;
    }
    if (reformat == vdrfNormal) {
        doc.EndItemModifyBeforeReport(itemNo, modifyData);
    } else if (reformat == vdrfFull) {
        Reformat();
    } else {
        TellPageLayout(doc, itemNo, reformat);
    }
    // Reported last, when the layout already matches the new value.
    Change();
}

void TCustomViziVoduEdit::SetItemExtraIntPropertyExEd(int32_t itemNo, int32_t prop, int32_t value,
                                                      bool autoReformat) {
    TVDEditVDData &doc = GetEditVDData();
    int32_t old = 0;
    // The tests go from cheap to visible: an item without this property, or one that already has
    // the value, returns before BeforeChangeOfItem is asked. Setting 5 over 5 thus makes no undo
    // step and no report.
    if (!doc.GetItemExtraIntPropertyEx(itemNo, prop, old) || old == value ||
        !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    // The item itself says which reformat this property needs, and it is asked before the change
    // is made.
    ChangeItemProperty(itemNo, doc.GetItem(itemNo)->GetExtraIntPropertyReformat(prop), autoReformat,
                       [&]() { doc.Do_ExtraIntProperty(itemNo, prop, value); });
}

void TCustomViziVoduEdit::SetItemExtraStrPropertyExEd(int32_t itemNo, int32_t prop,
                                                      const rtl::UnicodeString &value,
                                                      bool autoReformat) {
    TVDEditVDData &doc = GetEditVDData();
    rtl::UnicodeString old;
    // The same order as for integers: a missing property or an equal string ends the call before
    // permission is asked.
    if (!doc.GetItemExtraStrPropertyEx(itemNo, prop, old) || old == value ||
        !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    // Strings have their own reformat query, because the same number may name a different property
    // among the integers.
    ChangeItemProperty(itemNo, doc.GetItem(itemNo)->GetExtraStrPropertyReformat(prop), autoReformat,
                       [&]() { doc.Do_ExtraStrProperty(itemNo, prop, value); });
}

void TCustomViziVoduEdit::SetCurrentItemExtraIntPropertyEx(int32_t prop, int32_t value,
                                                           bool autoReformat) {
    // With a cell open, the caret's item is numbered in the cell's document, so the call goes down
    // to the cell's editor, and from there to a cell opened inside it.
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemExtraIntPropertyEx(prop, value, autoReformat);
        return;
    }
    SetItemExtraIntPropertyExEd(GetEditVDData().GetCurItemNo(), prop, value, autoReformat);
}

void TCustomViziVoduEdit::SetCurrentItemExtraStrPropertyEx(int32_t prop,
                                                           const rtl::UnicodeString &value,
                                                           bool autoReformat) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemExtraStrPropertyEx(prop, value, autoReformat);
        return;
    }
    SetItemExtraStrPropertyExEd(GetEditVDData().GetCurItemNo(), prop, value, autoReformat);
}

bool TCustomViziVoduEdit::GetCurrentItemExtraIntPropertyEx(int32_t prop, int32_t &value) {
    // Reading takes the same route as SetCurrentItemExtraIntPropertyEx, so both address the same
    // item.
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItemExtraIntPropertyEx(prop, value);
    }
    return GetItemExtraIntPropertyEx(GetEditVDData().GetCurItemNo(), prop, value);
}

bool TCustomViziVoduEdit::GetCurrentItemExtraStrPropertyEx(int32_t prop,
                                                           rtl::UnicodeString &value) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItemExtraStrPropertyEx(prop, value);
    }
    return GetItemExtraStrPropertyEx(GetEditVDData().GetCurItemNo(), prop, value);
}

void TCustomViziVoduEdit::SetIntPropertyEd(TVDIntProperty prop, int32_t value, bool autoReformat) {
    // An equal value returns before BeforeChange, so it neither asks permission nor leaves an undo
    // step.
    if (GetIntProperty(prop) == value || !BeforeChange(false)) {
        return;
    }
    const TVDUndoType undoType = IntPropertyUndoType(prop);
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(undoType, true);
    doc.Do_SetIntProperty(prop, value);
    // The value and its undo record are in place by now; autoReformat governs just the redraw and
    // the report.
    if (!autoReformat) {
        return;
    }
    // Setting vdipBackgroundStyle, for example, has the type vdutBackground and repaints without a
    // new layout, while a property that affects layout lays out everything again.
    if (undoType == vdutLayout) {
        ReformatAll();
    } else if (undoType == vdutBackground) {
        RefreshAll();
    }
    Change();
}

void TCustomViziVoduEdit::SetStrPropertyEd(TVDStrProperty prop, const rtl::UnicodeString &value,
                                           bool autoReformat) {
    if (GetStrProperty(prop) == value || !BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutProperty, true);
    doc.Do_SetStrProperty(prop, value);
    // String properties start no layout or repaint here, so autoReformat decides only whether the
    // change is reported.
    if (autoReformat) {
        Change();
    }
}

void TCustomViziVoduEdit::SetFloatPropertyEd(TVDFloatProperty prop, TVDLength value,
                                             bool autoReformat) {
    // Floating values count as equal within a tiny absolute difference: 1.5 over 1.5 stops here,
    // while 1.25 over 1.5 differs by 0.25 and goes on.
    if (std::fabs(GetFloatProperty(prop) - value) <= 1e-20L || !BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutProperty, true);
    doc.Do_SetFloatProperty(prop, value);
    if (autoReformat) {
        Change();
    }
}

void TCustomViziVoduEdit::SetBackgroundImageEd(const gfx::TGraphic *graphic, bool autoReformat) {
    // Pictures are not compared with the present one, so setting the same picture again still asks
    // BeforeChange and, if allowed, opens another undo sequence.
    if (!BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutBackground, true);
    doc.Do_SetBackgroundImage(graphic);
    if (autoReformat) {
        Change();
    }
}

} // namespace vizivodu
