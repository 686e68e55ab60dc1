// A note's document replaced under an item-action handler that edits, undoes, redoes or clears
// the document when told of an item: the content is swapped unheard, and undoing everything
// gives the starting document back.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDNotes.h"

#include "platform/gfx/Colors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace vizivodu;

namespace {

struct TAskedDuringReplacement {
    const char *Name;
    void (*Ask)(test::TEditorFixture &);
};

const TAskedDuringReplacement AskedDuringReplacement[] = {
    {"undo", [](test::TEditorFixture &f) { f.Editor->Undo(); }},
    {"cut, then undo",
     [](test::TEditorFixture &f) {
         f.Editor->CutDef();
         f.Editor->Undo();
     }},
    {"text inserted, then undone",
     [](test::TEditorFixture &f) {
         f.Editor->InsertText(u"x");
         f.Editor->Undo();
     }},
    {"redo", [](test::TEditorFixture &f) { f.Editor->Redo(); }},
    {"the document cleared",
     [](test::TEditorFixture &f) {
         f.Editor->Clear();
         f.Editor->AddNL(u"", 0, 0);
         f.Editor->Format();
     }},
};

} // namespace

// Told of the items going out or in, an undo took the replacement's own record back before the
// new content was in, so undoing everything left the new content in the note, and a clear freed
// the note under its own load.
TEST(NoteReplacedUnderHandlers, RegressionTheContentIsSwappedUnheard) {
    for (const TAskedDuringReplacement &a : AskedDuringReplacement) {
        SCOPED_TRACE(a.Name);
        test::TEditorFixture f({u"text"});
        TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(
            f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old note", 0, 0); });
        f.Doc().AddNL(u"more text", 0, 0);
        f.Editor->Format();
        // An edit to undo and redo, and a selection to cut.
        f.SetCaret(0, 4);
        f.Editor->InsertText(u"!");
        f.Editor->Undo();
        f.Editor->SelectAll();
        const std::string start = f.VDFBytes();
        test::TEditorFixture scratch({u"new note"});
        TVDMemoryStream stream;
        scratch.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
        // Told of an item of the note's document (those of the redo list freed afterwards,
        // when the replacement is whole, are the main document's).
        bool asked = false;
        f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                     TVDRawByteString &, TCustomVDData &vdData) {
            if (&vdData == &note.GetDocument() && !std::exchange(asked, true)) {
                a.Ask(f);
            }
        };
        note.ReplaceDocumentEd(stream);
        f.Editor->OnItemAction = nullptr;
        EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"new note");
        while (f.Editor->UndoAction() != vdutNone) {
            f.Editor->Undo();
        }
        EXPECT_EQ(f.VDFBytes(), start);
    }
}
