// Edits that hand a checkpoint on to another item or take it away inside their undo group (the
// joins of Backspace and Delete, of inserted text, pastes and insertions of native and RTF
// blocks, a deleted selection) are undone to the checkpoints before them and redone to those
// after, with live spelling on as without it.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/viewer/SpellingTestSupport.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// The checkpoints of the document as "item:name", in document order.
std::string CheckpointsOf(test::TEditorFixture &f) {
    std::string out;
    for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
        if (const TVDCPInfo *cp = f.Doc().GetItem(i)->Checkpoint) {
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" + rtl::Utf16ToUtf8(cp->Name);
        }
    }
    return out;
}

// A block an editor of the paragraphs writes, its item cpItem holding the checkpoint "block".
std::string BlockOf(std::initializer_list<const char16_t *> paragraphs, int32_t cpItem, bool rtf) {
    test::TEditorFixture source(paragraphs);
    source.Editor->SetCheckpointInfo(cpItem, u"tag", u"block", false);
    return source.Written(rtf);
}

void Insert(test::TEditorFixture &f, const std::string &bytes, bool rtf) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    if (rtf) {
        f.Editor->InsertRTFFromStreamEd(stream);
    } else {
        f.Editor->InsertVDFFromStreamEd(stream);
    }
}

// The block copied to the clipboard by another editor, pasted at the caret.
void Paste(test::TEditorFixture &f, bool rtf) {
    test::TEditorFixture source({u"", u"b"});
    source.Editor->SetCheckpointInfo(0, u"tag", u"block", false);
    source.Editor->SelectAll();
    source.Editor->Copy();
    if (rtf) {
        f.Editor->PasteRTF();
    } else {
        f.Editor->PasteVDF();
    }
}

void Key(test::TEditorFixture &f, uint16_t key) {
    f.Editor->KeyPressForTesting(key, {});
}

const struct {
    const char *Name;
    int32_t CheckpointItem;   // of the document "one", "two", "", "three"
    int32_t CaretItem, Caret; // where the edit starts
    std::function<void(test::TEditorFixture &)> Edit;
} Edits[] = {
    {"Backspace at the start of a paragraph with a checkpoint", 1, 1, 1,
     [](test::TEditorFixture &f) { Key(f, ui::VK_BACK); }},
    {"Delete takes an empty paragraph with a checkpoint away", 2, 2, 1,
     [](test::TEditorFixture &f) { Key(f, ui::VK_DELETE); }},
    {"Backspace takes an empty paragraph with a checkpoint away", 2, 3, 1,
     [](test::TEditorFixture &f) { Key(f, ui::VK_BACK); }},
    {"inserted text joins an item with a checkpoint", 1, 1, 1,
     [](test::TEditorFixture &f) { f.Editor->InsertText(u"a\r\nb"); }},
    {"a native block inserted at an empty paragraph", 2, 2, 1,
     [](test::TEditorFixture &f) {
         Insert(f, BlockOf({u"", u"b"}, 0, false), false);
     }},
    {"an RTF block with a bookmark inserted at the start of a paragraph", 1, 3, 1,
     [](test::TEditorFixture &f) {
         Insert(f, BlockOf({u"", u"b"}, 0, true), true);
     }},
    {"an RTF block inserted at an item with a checkpoint", 1, 1, 1,
     [](test::TEditorFixture &f) {
         Insert(f, BlockOf({u"a", u""}, 0, true), true);
     }},
    // The empty last item's checkpoint goes to the text it is joined to.
    {"a native block ending in an empty paragraph with a checkpoint, before text", 0, 1, 1,
     [](test::TEditorFixture &f) {
         Insert(f, BlockOf({u"a", u""}, 1, false), false);
     }},
    {"an RTF block ending in an empty paragraph with a bookmark, before text", 0, 1, 1,
     [](test::TEditorFixture &f) {
         Insert(f, BlockOf({u"a", u""}, 1, true), true);
     }},
    {"a native block pasted", 1, 1, 1, [](test::TEditorFixture &f) { Paste(f, false); }},
    {"an RTF block pasted", 1, 1, 1, [](test::TEditorFixture &f) { Paste(f, true); }},
    {"a deleted selection joins an item with a checkpoint", 3, 1, 2,
     [](test::TEditorFixture &f) {
         f.Select(1, 2, 3, 3);
         f.Editor->DeleteSelection();
     }},
};

void WaitIfSpelling(test::TEditorFixture &f, bool spelling) {
    if (spelling) {
        test::WaitUntilSpellingChecked(*f.Editor);
    }
}

} // namespace

TEST(EditorCheckpointJoins, AnEditMovingOrTakingACheckpointIsUndoneAndRedoneWhole) {
    for (const bool spelling : {false, true}) {
        for (const auto &e : Edits) {
            SCOPED_TRACE(std::string(e.Name) + (spelling ? ", live spelling" : ""));
            gfx::Clipboard().Clear();
            test::TEditorFixture f({u"one", u"two", u"", u"three"});
            f.Editor->SetCheckpointInfo(e.CheckpointItem, u"tag", u"cp", false);
            if (spelling) {
                f.Editor->OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word,
                                               int32_t,
                                               bool &misspelled) { misspelled = word == u"two"; };
                f.Editor->StartLiveSpelling();
                test::WaitUntilSpellingChecked(*f.Editor);
            }
            f.SetCaret(e.CaretItem, e.Caret);
            const std::string before = f.VDFBytes(), checkpointsBefore = CheckpointsOf(f);
            e.Edit(f);
            WaitIfSpelling(f, spelling);
            const std::string after = f.VDFBytes(), checkpointsAfter = CheckpointsOf(f);
            ASSERT_NE(after, before);
            f.Editor->Undo();
            WaitIfSpelling(f, spelling);
            EXPECT_EQ(CheckpointsOf(f), checkpointsBefore);
            EXPECT_EQ(f.VDFBytes(), before);
            f.Editor->Redo();
            WaitIfSpelling(f, spelling);
            EXPECT_EQ(CheckpointsOf(f), checkpointsAfter);
            EXPECT_EQ(f.VDFBytes(), after);
        }
    }
}
