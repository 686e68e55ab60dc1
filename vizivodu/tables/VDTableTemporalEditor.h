// A hidden editor that runs editing operations on a cell's content outside any in-place
// editor: the cell's items move into its document, the operation runs there and records its
// undo groups, and the items move back. Its document names the main editor's document as its
// parent and root, so styles, events and undo reach the main document.
#pragma once

#include "vizivodu/editing/control/ViziVoduEdit.h"

#include <memory>

namespace vizivodu {

class TVDTableCellData;

class TVDTableTemporalEditorData : public TVDEditVDData {
public:
    using TVDEditVDData::TVDEditVDData;
    // While it holds a cell's items, the document stands where the cell stands: its parent and
    // its position there are the cell's, so markers it gains are listed in document order. A
    // handler that frees the cell's table meanwhile (a document cleared) leaves it standing
    // nowhere.
    void StandFor(TVDTableCellData *cell);
    TVDTableCellData *StandsFor() const;
    // The cell's parent, else the document of the control the editor is placed on (nullptr
    // without one), and its root.
    TCustomVDData *GetAbsoluteParentData() override;
    TCustomVDData *GetAbsoluteRootData() override;
    void GetParentInfo(int32_t &parentItemNo,
                       std::unique_ptr<TVDStoreSubVDData> &location) override;
    // The editor is never paginated.
    IVDRazavIrezIzirInterface *GetRazavIrezIzirInterface() override { return nullptr; }

private:
    TVDTableCellData *FStandsFor = nullptr;
    std::weak_ptr<const char> FStandsForAlive;
};

class TVDTableTemporalEditor : public TCustomViziVoduEdit {
public:
    // Hidden, without an owner, on parent (the main document's control); its undo lists record
    // for the parent's root document, and it never starts live spelling.
    explicit TVDTableTemporalEditor(ui::TWinControl *parent);
    TVDTableTemporalEditorData &GetTemporalData() {
        return static_cast<TVDTableTemporalEditorData &>(GetVDData());
    }
    // None: it works inside a change of the main editor, which holds the root's thread and lets
    // it go on afterwards.
    TVDWordEnumThread *GetRootWordEnumThread() override { return nullptr; }
};

} // namespace vizivodu
