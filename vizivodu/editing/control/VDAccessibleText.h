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
    int32_t CaretOffset() override;
    void Selection(int32_t &start, int32_t &end) override;
    void SetSelection(int32_t anchor, int32_t caret) override;
    bool ReadOnly() override;
    bool CharacterRect(int32_t offset, gfx::TRect &rect) override;
    int32_t OffsetAtPoint(gfx::TPoint point) override;

    // Registers this text for the owner's window (again for a new window).
    void Register();
    // The document changed: the next Update compares its text.
    void TextChanged() { FTextChanged = true; }
    // The root document's items firstItemNo to lastItemNo (of itemCount now) were formatted
    // again: the next Update reads them again and compares only them.
    void ItemsFormatted(int32_t firstItemNo, int32_t lastItemNo, int32_t itemCount);
    // Tells listeners what changed since the last call: the text (as the part removed and the
    // part inserted between what stayed), the caret and the selection. Nothing is computed
    // while no one listens; while someone does, a change reads and compares the items formatted
    // since (a key costs its paragraph, not the document).
    void Update();

private:
    // The text as read, and where it differs from the linear text: the objects read as a text
    // of their own, in order.
    struct TReaderText {
        struct TObject {
            int32_t Linear, Reader, Length;
        };
        rtl::UnicodeString Text;
        int32_t LinearLength = 0;
        std::vector<TObject> Objects;
        int32_t ToReader(int32_t linear) const;
        // An offset inside an object's text gives the object's linear offset and, in part, the
        // character's index in its text (0 elsewhere).
        int32_t ToLinear(int32_t reader, int32_t &part) const;
        // The object at a linear offset; nullptr for a character read as it stands.
        const TObject *ObjectAt(int32_t linear) const;
    };
    // One item of the root document as read: its text (its line break first) and its objects
    // read as text (offsets in the item's texts).
    struct TItemText {
        const TCustomVDItemInfo *Item = nullptr;
        rtl::UnicodeString Reader;
        int32_t LinearLength = 0;
        // The item holds documents (a table's cells).
        bool Nested = false;
        std::vector<TReaderText::TObject> Objects;
    };
    struct TItemLengths {
        int32_t Reader = 0, Linear = 0;
    };
    TItemText ReadItem(TCustomVDData &root, int32_t itemNo);
    // The characters of the root's first line break, which the text leaves out.
    static int32_t Skipped(TCustomVDData &root);
    TReaderText ReaderText();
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
    int32_t KnownOffset(TCustomVDData &root, TCustomVDFormattedData &data, int32_t itemNo,
                        int32_t itemOffs);
    // The anchor and the caret (the selection's moving end), as linear offsets.
    void LinearAnchorAndCaret(int32_t &anchor, int32_t &caret);
    // The anchor and the caret as offsets of the text read.
    void AnchorAndCaret(int32_t &anchor, int32_t &caret);
    // Where the character at a linear offset (at most linearLength) is drawn.
    bool LinearCharacterRect(int32_t linear, int32_t linearLength, gfx::TRect &rect);
    // The linear offset of the character whose box holds the client point; -1 for none.
    int32_t LinearOffsetAtPoint(gfx::TPoint point, int32_t linearLength);

    TCustomViziVoduEdit &FOwner;
    bool FKnown = false; // the fields below describe what listeners were last told
    bool FTextChanged = false;
    // The text told, item by item of the root document (without its first FSkip characters).
    TVDGapVector<TItemText> FItems;
    TVDGapVector<TItemLengths> FLengths;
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
