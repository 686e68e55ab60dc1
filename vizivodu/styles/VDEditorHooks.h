// What the editable document and the tables ask of the editor control that shows them: the
// editor control derives from this class and answers; a document's GetEditorHooks() is null when
// no editor shows it. The answers here are the neutral ones of a control that edits nothing.
#pragma once

#include <cstdint>

namespace vizivodu {

class TCustomVDData;
class TCustomVDFormattedData;
class TCustomViziVoduEdit;
class TVDEditVDData;

class TVDEditorHooks {
public:
    virtual ~TVDEditorHooks() = default;

    // The editor control itself, for a table's cell editor that works through its main editor.
    virtual TCustomViziVoduEdit *EditorControl() { return nullptr; }
    // The document of the editor holding the caret (the last of the chain of cell editors).
    virtual TVDEditVDData *TopLevelData() { return nullptr; }
    // Whether a change may begin: the editor's BeforeChange (read-only mode, OnChanging).
    virtual bool AllowChange(bool /*fromOutside*/) { return true; }
    // Whether the editor is read-only.
    virtual bool IsReadOnly() { return false; }
    // Sets the current text style through the editor, which fires its style change event.
    virtual void SetTextStyle(int32_t /*styleNo*/) {}
    // Sets the current paragraph style through the editor, which fires its style change event.
    virtual void SetParaStyle(int32_t /*styleNo*/) {}
    // The editor's reaction to a moved caret (its OnCaretMove event among others).
    virtual void CaretMoved() {}
    // The editor shows its platform caret at the document's caret.
    virtual void PlaceCaret() {}
    // Whether the editor forces the highlighting of fields (its ForceFieldHighlight).
    virtual bool FieldHighlight() { return false; }
    // Whether the items from firstItemNo on must stay together (the editor's
    // OnCheckStickingItems, raised with the root editor as sender).
    virtual bool Sticking(TVDEditVDData & /*vdData*/, int32_t /*firstItemNo*/) { return false; }
    // Whether a deletion may go on (the editor's OnDeleting, raised by the root editor).
    virtual bool AllowDeleting() { return true; }
    // The root editor's OnItemResize for a table's row (kind 0) or column (kind 1).
    virtual void ItemResized(TCustomVDFormattedData & /*vdData*/, int32_t /*itemNo*/,
                             int32_t /*kind*/, int32_t /*index*/) {}
    // Live spelling follows a key typed into a text item (the text before it; positions from 1).
    virtual void SpellingOnKeyPress(TCustomVDData * /*vdData*/, int32_t /*itemNo*/,
                                    int32_t /*index*/, char16_t /*ch*/) {}
    // Live spelling follows characters deleted from a text item (the text after it).
    virtual void SpellingOnDelete(TCustomVDData * /*vdData*/, int32_t /*itemNo*/, int32_t /*index*/,
                                  int32_t /*count*/) {}
    // Live spelling checks again from that item of the document.
    virtual void SpellLater(TCustomVDData * /*vdData*/, int32_t /*itemNo*/, int32_t /*offs*/) {}
    // Live spelling forgets a document that leaves the tree.
    virtual void SpellingForget(TCustomVDData * /*vdData*/) {}
    // Live spelling checks the caret's item now when a word in it was edited.
    virtual void SpellCurrentItem() {}
    // The items firstItemNo to lastItemNo of vdData were formatted again (changed, inserted or
    // rewrapped): what the editor keeps of their text (for screen readers) is read again.
    virtual void ItemsFormatted(TCustomVDData & /*vdData*/, int32_t /*firstItemNo*/,
                                int32_t /*lastItemNo*/) {}
};

} // namespace vizivodu
