// The editor's text for screen readers: the document as its linear text (a line break before
// each paragraph, one character for each object) in which list markers and labels (a note's
// mark, a page number) read as the text they show; the caret and the selection at their
// offsets in that text; and what changed since the last look told to listeners.
#pragma once

#include "vizivodu/base/VDGapVector.h"

#include "platform/ui/AccessibleText.h"

#include <cstdint>
#include <vector>

namespace vizivodu {

class TCustomVDData;
class TCustomVDFormattedData;
class TCustomVDItemInfo;
class TCustomViziVoduEdit;

class TVDAccessibleText : public ui::IAccessibleText {
public:
    // owner outlives this object (it owns it).
    explicit TVDAccessibleText(TCustomViziVoduEdit &owner);
    ~TVDAccessibleText() override;

    rtl::UnicodeString Text() override;
    rtl::UnicodeString TextRange(int32_t start, int32_t count) override;
    int32_t CharacterCount() override;
    rtl::UnicodeString Lines(int32_t start, int32_t end, int32_t &first) override;
    int32_t CaretOffset() override;
    void Selection(int32_t &start, int32_t &end) override;
    void SetSelection(int32_t anchor, int32_t caret) override;
    bool ReadOnly() override;
    bool CharacterRect(int32_t offset, gfx::TRect &rect) override;
    int32_t OffsetAtPoint(gfx::TPoint point) override;

    // Registers this text for the owner's window (again for a new window).
    void Register();
    // The document changed: the next Update compares its text.
    void TextChanged();
    // The root document's items firstItemNo to lastItemNo (of itemCount now) were formatted
    // again: the next Update reads them again and compares only them.
    void ItemsFormatted(int32_t firstItemNo, int32_t lastItemNo, int32_t itemCount);
    // Tells listeners what changed since the last call: the text (as the part removed and the
    // part inserted between what stayed), the caret and the selection. Nothing is computed
    // while no one listens; while someone does, a change reads and compares the items formatted
    // since (a key costs its paragraph, not the document).
    void Update();
    // How many root items were read since this object was made: what a change costs.
    int64_t ItemsRead() const { return FItemsRead; }

private:
    // An object read as a text of its own (a list number, a note's mark): where it stands in
    // the linear text and in the text read, and how long its text is.
    struct TObject {
        int32_t Linear, Reader, Length;
    };
    // One item of the root document as read: its text (its line break first) and its objects
    // read as text (offsets in the item's texts).
    struct TItemText {
        const TCustomVDItemInfo *Item = nullptr;
        rtl::UnicodeString Reader;
        int32_t LinearLength = 0;
        // The item holds documents (a table's cells).
        bool Nested = false;
        std::vector<TObject> Objects;
        // Offsets within the item: the reader's of a linear one, and the linear one of a
        // reader's (and, for one inside an object's text, that object and the character's
        // index in its text).
        int32_t ToReader(int32_t linear) const;
        int32_t ToLinear(int32_t reader, int32_t &part, const TObject *&object) const;
    };
    struct TItemLengths {
        int32_t Reader = 0, Linear = 0;
    };
    TItemText ReadItem(TCustomVDData &root, int32_t itemNo);
    // The characters of the root's first line break, which the text leaves out.
    static int32_t Skipped(TCustomVDData &root);
    // The known items: all read again, or those from first on (lastOld of the known ones, last
    // of the document's) read again in place of the known ones, with the change told.
    void ReadAllItems();
    void ReplaceItems(int32_t first, int32_t lastOld, int32_t last);
    // ReplaceItems without what follows; whether what the items' objects read as changed.
    bool SpliceItems(int32_t first, int32_t lastOld, int32_t last);
    // Reads what changed since the last Update.
    void UpdateItems();
    // The sums of the known items' lengths before item itemNo.
    TItemLengths KnownBefore(int32_t itemNo);
    // The anchor and the caret as offsets of the known text.
    void KnownAnchorAndCaret(int32_t &anchor, int32_t &caret);
    int32_t KnownOffset(TCustomVDFormattedData &data, int32_t itemNo, int32_t itemOffs);
    // Brings the known items up to date for a reader's question (all read when none are
    // known), telling listeners what changed.
    void Refresh();
    void KnowAll();
    // The item whose text holds the offset of the known text (its first FSkip characters
    // counted; field tells which text), the last one for its end; -1 when no item is known.
    int32_t ItemHolding(int32_t known, int32_t TItemLengths::*field);
    int32_t LinearLength() const { return FTotal.Linear - FSkip; }
    // The linear offset of a reader's one, as TItemText::ToLinear; the reader's offset of a
    // linear one, and the object standing there.
    int32_t ReaderToLinear(int32_t reader, int32_t &part, const TObject *&object);
    int32_t LinearToReader(int32_t linear, const TObject **object = nullptr);
    // The known text from one offset to another (the first FSkip characters counted).
    rtl::UnicodeString KnownSlice(int64_t from, int64_t to);
    // Where the line holding the known offset starts (after its "\n"), and where the line
    // holding it ends (after its "\n", or at the text's end).
    int32_t LineStart(int32_t known);
    int32_t LineEnd(int32_t known);
    // The document position of a linear offset, read from the item it lies in.
    bool LinearToPosition(int32_t linear, TCustomVDData *&data, int32_t &itemNo, int32_t &itemOffs);
    // The linear offset of a position in data (the root or a document within one of its
    // items); false when data is not there.
    bool PositionToLinear(TCustomVDData &data, int32_t itemNo, int32_t itemOffs, int32_t &linear);
    // Where the character at a linear offset is drawn.
    bool LinearCharacterRect(int32_t linear, gfx::TRect &rect);
    // The linear offset of the character whose box holds the client point; -1 for none.
    int32_t LinearOffsetAtPoint(gfx::TPoint point);

    TCustomViziVoduEdit &FOwner;
    bool FKnown = false; // the fields below describe what listeners were last told
    bool FTextChanged = false;
    // The last look read a formatting but no reported change: a change reported next is that
    // formatting's (an edit places its items and moves the caret, which reads them, before it
    // reports the change).
    bool FFormattingRead = false;
    // A change was reported that no formatting read explains: documents within items may have
    // changed unformatted.
    bool FUnexplained = false;
    int64_t FItemsRead = 0;
    // The text told, item by item of the root document (without its first FSkip characters).
    TVDGapVector<TItemText> FItems;
    TVDGapVector<TItemLengths> FLengths;
    // The sums of all known items' lengths.
    TItemLengths FTotal;
    int32_t FSkip = 0;
    int32_t FNestedItems = 0;
    // KnownBefore(FBeforeAt), kept while no item before it changes.
    int32_t FBeforeAt = 0;
    TItemLengths FBefore;
    // The items formatted since the last Update, in today's numbers (none while FDirtyFirst
    // passes FDirtyLast), and the document's item count at the last of those formattings.
    int32_t FDirtyFirst = 0, FDirtyLast = -1, FDirtyCount = 0;
    int32_t FCaret = 0, FSelStart = 0, FSelEnd = 0;
};

} // namespace vizivodu
