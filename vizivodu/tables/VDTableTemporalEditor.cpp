// The hidden editor of cell contents and its document.
#include "vizivodu/tables/VDTableTemporalEditor.h"

#include "vizivodu/tables/VDTable_Cells.h"

namespace vizivodu {

namespace {

std::unique_ptr<TViziVoduVDData> MakeTemporalData(TCustomViziVodu &control) {
    return std::make_unique<TVDTableTemporalEditorData>(&control);
}

} // namespace

void TVDTableTemporalEditorData::StandFor(TVDTableCellData *cell) {
    FStandsFor = cell;
    // The token comes from the rows that own the cell, so it expires when they are freed. A null
    // cell, or one without a row, leaves an empty weak pointer, which also counts as expired:
    // StandFor(nullptr) therefore ends the standing.
    FStandsForAlive = cell && cell->GetRow() ? cell->GetRow()->GetRows()->LifeToken()
                                             : std::weak_ptr<const char>();
}

TVDTableCellData *TVDTableTemporalEditorData::StandsFor() const {
    // The token is tested before the pointer is handed out, so a cell freed with its rows is not
    // touched. Callers ask again on every use instead of keeping the answer.
    return FStandsForAlive.expired() ? nullptr : FStandsFor;
}

TCustomVDData *TVDTableTemporalEditorData::GetAbsoluteParentData() {
    if (TVDTableCellData *cell = StandsFor()) {
        if (TCustomVDData *parent = cell->GetAbsoluteParentData()) {
            return parent;
        }
    }
    // Without a cell, or when the cell names no parent, the control the editor sits on supplies
    // the document.
    auto *editor = Viewer();
    auto *parent = editor ? dynamic_cast<TCustomViziVodu *>(editor->GetParent()) : nullptr;
    return parent ? &parent->GetVDData() : nullptr;
}

TCustomVDData *TVDTableTemporalEditorData::GetAbsoluteRootData() {
    // Alone (no parent yet) it is its own root, as any editor's document.
    TCustomVDData *parent = GetAbsoluteParentData();
    return parent ? parent->GetAbsoluteRootData() : TVDEditVDData::GetAbsoluteRootData();
}

void TVDTableTemporalEditorData::GetParentInfo(int32_t &parentItemNo,
                                               std::unique_ptr<TVDStoreSubVDData> &location) {
    if (TVDTableCellData *cell = StandsFor()) {
        cell->GetParentInfo(parentItemNo, location);
        return;
    }
    TVDEditVDData::GetParentInfo(parentItemNo, location);
}

TVDTableTemporalEditor::TVDTableTemporalEditor(ui::TWinControl *parent)
    : TCustomViziVoduEdit(nullptr, &MakeTemporalData) {
    SetVisible(false);
    SetParent(parent);
    LiveSpellingMode = vdlspManualStart;
    TVDEditVDData &doc = GetEditVDData();
    // The root is found through the control's parent, so this must come after SetParent. Asked
    // earlier, the document would name itself as root and the undo lists would record for the
    // hidden editor.
    auto *root = dynamic_cast<TCustomVDFormattedData *>(doc.GetAbsoluteRootData());
    if (root) {
        doc.UndoList->FVDData = root;
        doc.RedoList->FVDData = root;
    }
}

} // namespace vizivodu
