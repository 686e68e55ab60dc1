// Loads and insertions by the viewer whose item-action handler clears the document while the
// reader places items, of every format, whole or cut short: the reading stops or goes on into
// the cleared document, and nothing of the freed items is touched.
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// Pairs a writer with a reader of the same format, so each run makes its own input. The bool from
// Load is not checked: a run fails only on an escaped exception or an inconsistent document.
struct TClearedLoad {
    const char *Name;
    std::function<void(TViziVoduEdit &, rtl::TStream &)> Save;
    std::function<bool(TViziVoduEdit &, rtl::TStream &)> Load;
};

void SaveRTF(TViziVoduEdit &e, rtl::TStream &s) {
    e.SaveRTFToStream(s, false);
}

void SaveNative(TViziVoduEdit &e, rtl::TStream &s) {
    e.SaveVDFToStream(s, false);
}

void SaveText(TViziVoduEdit &e, rtl::TStream &s) {
    e.SaveTextToStreamW(u"", s, 80, false, false);
}

// Each load runs on the document that was just saved, so inserting at item 1 and appending work
// among existing items, here between the first list marker and its text.
const TClearedLoad ClearedLoads[] = {
    {"RTF loaded", SaveRTF,
     [](TViziVoduEdit &e, rtl::TStream &s) { return e.LoadRTFFromStream(s); }},
    {"native loaded", SaveNative,
     [](TViziVoduEdit &e, rtl::TStream &s) { return e.LoadVDFFromStream(s); }},
    {"native inserted at an item", SaveNative,
     [](TViziVoduEdit &e, rtl::TStream &s) { return e.InsertVDFFromStream(s, 1); }},
    {"native appended", SaveNative,
     [](TViziVoduEdit &e, rtl::TStream &s) { return e.AppendVDFFromStream(s, -1); }},
    {"text loaded", SaveText,
     [](TViziVoduEdit &e, rtl::TStream &s) { return e.LoadTextFromStreamW(s, 0, 0, false); }},
};

// A list item whose text ends hidden, a plain paragraph and a second list item.
void FillListWithHiddenEnd(test::TEditorFixture &f) {
    TFontInfo &hidden = f.Style.GetTextStyles().Add();
    hidden.Assign(f.Style.GetTextStyles().GetItem(0));
    hidden.SetOptions(hidden.GetOptions() + TVDTextOptions{vdteoHidden});
    f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    f.Doc().Clear();
    f.Doc().AddNL(u"item", 0, 0);
    // Paragraph number -1 continues the paragraph of the item before, so the hidden text ends the
    // first list item.
    f.Doc().AddNL(u"hidden", hidden.GetIndex(), -1);
    f.Doc().AddNL(u"plain", 0, 0);
    f.Doc().AddNL(u"second", 0, 0);
    f.Doc().SetListMarkerInfo(0, 0, 0, 1, 0, false);
    // The marker set above went in as item 0 and moved the texts along, so "second" is now item 4,
    // not 3. Taking the index from the count allows for that.
    f.Doc().SetListMarkerInfo(f.Doc().ItemCount() - 1, 0, 0, 1, 0, false);
    f.Editor->Format();
}

} // namespace

TEST(LoadsClearedByAHandler, StopWithoutTouchingTheFreedItems) {
    for (const TClearedLoad &load : ClearedLoads) {
        for (const int cut : {0, 2, 3}) {
            // A load that gives fewer notices than clearAt is never interrupted and must simply
            // end consistent.
            for (int clearAt = 1; clearAt < 24; ++clearAt) {
                SCOPED_TRACE(std::string(load.Name) + ", cut " + std::to_string(cut) +
                             ", cleared at notice " + std::to_string(clearAt));
                test::TEditorFixture f;
                FillListWithHiddenEnd(f);
                TVDMemoryStream saved;
                load.Save(*f.Editor, saved);
                std::string bytes = wbtest::StreamBytes(saved);
                if (cut != 0) {
                    // The cut is in quarters: 2 keeps half and 3 keeps three quarters, so 1001
                    // bytes cut at 2 leave 500. A cut of 0 means the whole stream, not an empty
                    // one.
                    bytes.resize(bytes.size() * size_t(cut) / 4);
                }
                TVDMemoryStream in;
                in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
                in.SetPosition(0);
                int inserted = 0;
                // Set only after the document is filled and saved, so the count starts with the
                // first notice of the load itself.
                f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                             TCustomVDItemInfo &, TVDRawByteString &,
                                             TCustomVDData &) {
                    // Testing for equality lets the clearing happen once. Any notice raised by the
                    // handler's own AddNL finds the count already past clearAt and does not clear
                    // again.
                    if ((action == vdiaInserting || action == vdiaInserted) &&
                        ++inserted == clearAt) {
                        f.Editor->Clear();
                        // The undo list is emptied too, so that no removed item is kept there
                        // while the reader goes on.
                        f.Editor->ClearUndo();
                        f.Editor->AddNL(u"", 0, 0);
                        f.Editor->Format();
                    }
                };
                try {
                    load.Load(*f.Editor, in);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
                // The handler holds a reference to inserted, which is declared after the fixture
                // and destroyed before it. Left in place, it could be called with a dead counter
                // while the fixture is torn down.
                f.Editor->OnItemAction = nullptr;
                f.Editor->Format();
                EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            }
        }
    }
}

namespace {

// A document of two paragraphs, the second with a checkpoint.
void FillWithCheckpoint(test::TEditorFixture &f) {
    f.Doc().Clear();
    f.Doc().AddNL(u"first", 0, 0);
    // The checkpoint has to be added before its paragraph: it waits for the next item, so
    // "marked", item 1, takes it.
    f.Doc().AddNamedCheckpointExTag(u"mark", false, {});
    f.Doc().AddNL(u"marked", 0, 0);
    f.Editor->Format();
}

// Add runs with the counting handler already set on the fixture it is given. Source documents
// built inside Add have editors of their own, so filling them does not advance the count.
struct TCheckpointAdd {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Add;
};

// Each adds an item that takes a pending checkpoint.
const TCheckpointAdd CheckpointAdds[] = {
    {"a text added after a checkpoint",
     [](test::TEditorFixture &f) {
         f.Editor->AddNamedCheckpoint(u"cp");
         f.Editor->AddNL(u"text", 0, 0);
     }},
    {"a copied item with its checkpoint added",
     [](test::TEditorFixture &f) {
         test::TEditorFixture source;
         FillWithCheckpoint(source);
         f.Doc().AddItemR("copy", source.Doc().GetItem(1)->CreateCopy(&f.Doc(), true), true);
     }},
    {"RTF with a bookmark loaded",
     [](test::TEditorFixture &f) {
         test::TEditorFixture source;
         FillWithCheckpoint(source);
         TVDMemoryStream s;
         SaveRTF(*source.Editor, s);
         s.SetPosition(0);
         f.Editor->LoadRTFFromStream(s);
     }},
    {"native bytes with a checkpoint loaded",
     [](test::TEditorFixture &f) {
         test::TEditorFixture source;
         FillWithCheckpoint(source);
         TVDMemoryStream s;
         SaveNative(*source.Editor, s);
         s.SetPosition(0);
         f.Editor->LoadVDFFromStream(s);
     }},
};

} // namespace

// The document attached its pending checkpoint to the item before it told of the item's going
// in: a handler there that cleared the document left the item with a checkpoint the clearing
// took out of the chain (freed), and the item went in holding it.
TEST(LoadsClearedByAHandler,
     RegressionAnItemAddedAfterItsInsertingHandlerClearedHoldsNoFreedCheckpoint) {
    for (const TCheckpointAdd &add : CheckpointAdds) {
        for (int clearAt = 1; clearAt < 8; ++clearAt) {
            SCOPED_TRACE(std::string(add.Name) + ", cleared at notice " + std::to_string(clearAt));
            test::TEditorFixture f;
            FillWithCheckpoint(f);
            int inserting = 0;
            f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                         TCustomVDItemInfo &, TVDRawByteString &, TCustomVDData &) {
                // Only the notice given before an item goes in counts here. Clear is not followed
                // by a new paragraph, so the pending item goes into an empty document.
                if (action == vdiaInserting && ++inserting == clearAt) {
                    f.Editor->Clear();
                }
            };
            try {
                add.Add(f);
            } catch (const std::exception &e) {
                // A failure is recorded without ending the test, so the remaining positions and
                // cases still run.
                ADD_FAILURE() << "escaped: " << e.what();
            }
            // Removed before the final Format and the fixture's destruction, as the handler refers
            // to the local counter, which dies first.
            f.Editor->OnItemAction = nullptr;
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        }
    }
}
