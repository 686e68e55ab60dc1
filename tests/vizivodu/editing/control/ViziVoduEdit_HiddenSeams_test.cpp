// Keys and deletions that join or split paragraphs where list items, breaks and tables meet
// hidden text (shown and not shown): each leaves a whole document whose list markers start
// their paragraphs, laid out as a new editor lays out its saved bytes, through undo and redo.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/HiddenParaEditor.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;
using test::THiddenParaEditor;

namespace {

// The rules of lines a key must leave standing besides the document's own consistency: a
// full-width item (a table, a break) has its line to itself; a list marker starts its paragraph,
// and an item that is no full-width one goes on in its line.
::testing::AssertionResult LinesWellFormed(TCustomVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        const bool fullWidth = doc.GetItem(i)->GetBoolValue(vdbpFullWidth);
        if ((fullWidth && i > 0 && doc.GetItem(i)->GetSameAsPrev()) ||
            (fullWidth && i + 1 < doc.ItemCount() && doc.GetItem(i + 1)->GetSameAsPrev())) {
            return ::testing::AssertionFailure()
                   << "the full-width item " << i << " shares its line";
        }
        if (doc.GetItem(i)->StyleNo != StyleNoListMarker) {
            continue;
        }
        if (!doc.IsParaStart(i)) {
            return ::testing::AssertionFailure()
                   << "the marker at item " << i << " goes on in a paragraph";
        }
        if (i + 1 >= doc.ItemCount() || !doc.GetItem(i + 1)->GetSameAsPrev() ||
            doc.GetItem(i + 1)->GetBoolValue(vdbpFullWidth) ||
            doc.GetItem(i + 1)->StyleNo == StyleNoListMarker) {
            return ::testing::AssertionFailure()
                   << "the marker at item " << i << " has no text of its own after it";
        }
    }
    return ::testing::AssertionSuccess();
}

// An editor that reads the edited documents' bytes, one for hidden text shown and one for hidden
// text not shown.
class TReaders {
public:
    THiddenParaEditor &For(THiddenParaEditor &f) { return f.ShowsHidden() ? FShown : FNotShown; }

private:
    THiddenParaEditor FNotShown{""}, FShown{"", true};
};

// The document is whole, reads back as it was saved, is laid out as a new editor lays out its
// bytes and as its own full formatting does; false (a failure reported) when it is not whole.
bool ExpectWhole(THiddenParaEditor &f, TReaders &readers, const std::string &context) {
    const std::string consistency = CheckViewerConsistency(*f.Editor);
    EXPECT_EQ(consistency, "") << context << ": " << f.Items();
    const ::testing::AssertionResult lines = LinesWellFormed(f.Doc());
    EXPECT_TRUE(lines) << context << ": " << f.Items();
    if (!consistency.empty() || !lines) {
        return false;
    }
    THiddenParaEditor &read = readers.For(f);
    rtl::TMemoryStream in;
    const std::string bytes = f.VDFBytes();
    in.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    EXPECT_TRUE(read.Editor->LoadVDFFromStream(in)) << context;
    read.Editor->Format();
    EXPECT_EQ(read.Items(), f.Items()) << context << ": read back differently";
    const std::string layout = test::LayoutAndHeight(f.Doc());
    EXPECT_EQ(test::LayoutAndHeight(read.Doc()), layout) << context << ": " << f.Items();
    f.Editor->Format();
    EXPECT_EQ(test::LayoutAndHeight(f.Doc()), layout) << context << ", formatted whole";
    return true;
}

// The caret places at the edges of the shown items, where the seams are (a marker takes no
// caret).
std::vector<std::pair<int32_t, int32_t>> CaretPlaces(THiddenParaEditor &f) {
    std::vector<std::pair<int32_t, int32_t>> places;
    TVDEditVDData &doc = f.Doc();
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->StyleNo != StyleNoListMarker && !doc.IsItemHiddenInView(i)) {
            places.emplace_back(i, doc.GetOffsBeforeItem(i));
            places.emplace_back(i, doc.GetOffsAfterItem(i));
        }
    }
    return places;
}

// Runs the edit on the document read from start (its bytes), then undo, redo and undo again;
// after each the document is whole, undo gives the start's bytes back and redo the edit's.
void ExpectWholeThroughUndoAndRedo(THiddenParaEditor &f, const std::string &start,
                                   TReaders &readers,
                                   const std::function<void(THiddenParaEditor &)> &edit,
                                   const std::string &context) {
    rtl::TMemoryStream in;
    in.WriteBuffer(start.data(), static_cast<int32_t>(start.size()));
    in.SetPosition(0);
    ASSERT_TRUE(f.Editor->LoadVDFFromStream(in)) << context;
    f.Editor->ClearUndo();
    f.Editor->Format();
    edit(f);
    if (!ExpectWhole(f, readers, context) || f.Doc().UndoList->Count() == 0) {
        return;
    }
    const std::string end = f.VDFBytes();
    while (f.Doc().UndoList->Count() > 0) {
        f.Editor->Undo();
    }
    EXPECT_EQ(f.VDFBytes(), start) << context << " undone: " << f.Items();
    if (!ExpectWhole(f, readers, context + " undone")) {
        return;
    }
    while (f.Doc().RedoList->Count() > 0) {
        f.Editor->Redo();
    }
    EXPECT_EQ(f.VDFBytes(), end) << context << " redone: " << f.Items();
    if (!ExpectWhole(f, readers, context + " redone")) {
        return;
    }
    while (f.Doc().UndoList->Count() > 0) {
        f.Editor->Undo();
    }
    EXPECT_EQ(f.VDFBytes(), start) << context << " undone again";
}

// List items, breaks and tables with hidden text on either side of their seams, and the same
// seams without hidden text.
const char *const SeamDocuments[] = {
    "(0)ab¶(1)#|cd",
    "(1)#|ab¶(1)#|cd¶(2)ef",
    "(0)ab¶(1)#|{xx}|cd",
    "(0)ab|{xx}¶(1)#|cd",
    "(0)ab|{xx}¶(1)#|{yy}|cd",
    "(1)#|ab|{xx}¶(1)#|{yy}|cd¶(2)ef",
    "(0){xx}¶(1)#|cd",
    "(1)#|{xx}¶(0)cd",
    "(0)ab¶(1)#|{xx}¶(2){yy}|cd",
    "(1)#|ab↵(1){xx}|cd",
    "(0)ab|{xx}¶(0)[br]¶(0){yy}|cd",
    "(0)ab¶(0)[br]¶(1)#|{xx}|cd",
    "(0)ab|{xx}¶(0)[table]¶(0){yy}|cd",
    "(1)#|ab|{xx}¶(0)[table]¶(1)#|{yy}|cd",
    "(0)ab¶(0){[br]}¶(0)cd",
    "(0)ab¶(0){[table]}¶(1)#|cd",
    "(0)ab¶(1){#}|{xx}¶(0)cd",
    "(0)ab¶(1)#|{xx}¶(0)cd",
};

// Hidden text shown and not shown; a document without hidden text once.
std::vector<bool> ShowHiddenCases(const char *document) {
    return std::string(document).find('{') == std::string::npos ? std::vector<bool>{false}
                                                                : std::vector<bool>{false, true};
}

struct TKey {
    const char *Name;
    uint16_t Key;
    ui::TShiftState Shift;
};

const TKey Keys[] = {
    {"Backspace", ui::VK_BACK, {}}, {"Ctrl+Backspace", ui::VK_BACK, {ui::ssCtrl}},
    {"Delete", ui::VK_DELETE, {}},  {"Ctrl+Delete", ui::VK_DELETE, {ui::ssCtrl}},
    {"Enter", ui::VK_RETURN, {}},   {"Shift+Enter", ui::VK_RETURN, {ui::ssShift}},
};

} // namespace

// "ab" and a list item that starts with hidden "xx" before "cd": Backspace before "cd" went on
// at the end of the line before, which is the same line, for ever. It takes the item out of
// its list, as it does when no hidden text lies between.
TEST(EditorHiddenSeams, RegressionBackspaceAfterAHiddenListItemStartReturns) {
    struct TCase {
        bool ShowHidden;
        int32_t ItemNo, Offs;
        const char *Expected;
    };
    const TCase cases[] = {
        {false, 3, 1, "(0)ab¶(1){xx}|cd"},
        {true, 2, 1, "(0)ab¶(1){xx}|cd"},
    };
    TReaders readers;
    for (const TCase &c : cases) {
        THiddenParaEditor f("(0)ab¶(1)#|{xx}|cd", c.ShowHidden);
        f.SetCaret(c.ItemNo, c.Offs);
        f.Editor->KeyPressForTesting(ui::VK_BACK);
        EXPECT_EQ(f.Items(), c.Expected) << c.ShowHidden;
        ExpectWhole(f, readers, "Backspace");
    }
}

// "ab", a list item of hidden "xx" only, and "cd": Delete at the end of "ab" (Backspace before
// "cd") joined "cd" to "ab" across the hidden item and left its marker in the middle of the
// joined paragraph; read back, the paragraph broke at the marker. The hidden item's text joins
// the paragraph, and its marker goes, as the marker of a shown list item does.
TEST(EditorHiddenSeams, RegressionKeysJoiningAcrossAHiddenListItemTakeItsMarker) {
    struct TCase {
        const char *Name;
        int32_t ItemNo, Offs;
        uint16_t Key;
    };
    const TCase cases[] = {{"Delete", 0, 3, ui::VK_DELETE}, {"Backspace", 3, 1, ui::VK_BACK}};
    TReaders readers;
    for (const TCase &c : cases) {
        THiddenParaEditor f("(0)ab¶(1)#|{xx}¶(0)cd");
        f.SetCaret(c.ItemNo, c.Offs);
        f.Editor->KeyPressForTesting(c.Key);
        EXPECT_EQ(f.Items(), "(0)ab|{xx}|cd") << c.Name;
        ExpectWhole(f, readers, c.Name);
    }
}

// Shift+Enter at the start of a list item's text put the new line before the marker, which
// then went on after a line break in the new line's paragraph (read back, a paragraph of its
// own). The line breaks after the marker: the item's first line is empty, its text on the next.
TEST(EditorHiddenSeams, RegressionShiftEnterAtAListItemsStartBreaksTheLineAfterItsMarker) {
    struct TCase {
        const char *Document;
        int32_t ItemNo;
        const char *Expected;
    };
    const TCase cases[] = {
        {"(0)ab¶(1)#|cd", 2, "(0)ab¶(1)#|↵(1)cd"},
        {"(0)ab¶(1)#|{xx}|cd", 3, "(0)ab¶(1)#|↵(1){xx}|cd"},
    };
    TReaders readers;
    for (const TCase &c : cases) {
        THiddenParaEditor f(c.Document);
        f.SetCaret(c.ItemNo, 1);
        f.Editor->KeyPressForTesting(ui::VK_RETURN, {ui::ssShift});
        EXPECT_EQ(f.Items(), c.Expected) << c.Document;
        EXPECT_EQ(f.Caret(), std::to_string(c.ItemNo + 1) + ":1") << c.Document;
        ExpectWhole(f, readers, c.Document);
    }
}

// A join across hidden paragraphs makes them go on in the joined line: one that must stay a
// paragraph of its own (a delete-protected marker, a persistent checkpoint) refuses the join, as
// the shown paragraph after the seam would.
TEST(EditorHiddenSeams, AJoinAcrossAHiddenParagraphThatMustStayIsRefused) {
    struct TCase {
        const char *Name;
        const char *Document;
        std::function<void(THiddenParaEditor &)> Protect;
    };
    const TCase cases[] = {
        {"a delete-protected marker", "(0)ab¶(1)#|{xx}¶(0)cd",
         [](THiddenParaEditor &f) {
             static_cast<TVDNonTextItemInfo *>(f.Doc().GetItem(1))->DeleteProtect = true;
         }},
        {"a persistent checkpoint", "(0)ab¶(1){xx}¶(0)cd",
         [](THiddenParaEditor &f) {
             f.Editor->SetCheckpointInfoEd(1, u"", u"P", false);
             f.Doc().GetItem(1)->Checkpoint->Persistent = true;
             f.Editor->ClearUndo();
         }},
    };
    const std::pair<const char *, uint16_t> keys[] = {{"Delete", ui::VK_DELETE},
                                                      {"Backspace", ui::VK_BACK}};
    for (const TCase &c : cases) {
        for (const auto &[keyName, key] : keys) {
            THiddenParaEditor f(c.Document);
            c.Protect(f);
            const std::string start = f.VDFBytes();
            const int32_t last = f.Doc().ItemCount() - 1;
            if (key == ui::VK_DELETE) {
                f.SetCaret(0, 3);
            } else {
                f.SetCaret(last, 1);
            }
            test::TBeepCounter beeps;
            f.Editor->KeyPressForTesting(key);
            EXPECT_EQ(f.VDFBytes(), start) << c.Name << ", " << keyName << ": " << f.Items();
            EXPECT_EQ(beeps.Count, 1) << c.Name << ", " << keyName;
        }
    }
}

// Every key that joins or splits paragraphs at the edges of the documents' shown items.
TEST(EditorHiddenSeams, KeysBesideHiddenTextLeaveAWholeDocument) {
    TReaders readers;
    for (const char *document : SeamDocuments) {
        for (const bool showHidden : ShowHiddenCases(document)) {
            THiddenParaEditor f(document, showHidden);
            const std::string start = f.VDFBytes();
            for (const auto &place : CaretPlaces(f)) {
                const int32_t itemNo = place.first, offs = place.second;
                for (const TKey &key : Keys) {
                    const std::string name = std::string(key.Name) + " at " +
                                             std::to_string(itemNo) + ":" + std::to_string(offs) +
                                             (showHidden ? " (hidden text shown)" : "") + " in " +
                                             document;
                    ExpectWholeThroughUndoAndRedo(
                        f, start, readers,
                        [&](THiddenParaEditor &g) {
                            g.SetCaret(itemNo, offs);
                            g.Editor->KeyPressForTesting(key.Key, key.Shift);
                        },
                        name);
                }
            }
        }
    }
}

// A selection between the edges of two shown items of the documents, deleted or typed over.
TEST(EditorHiddenSeams, SelectionsAcrossHiddenSeamsDeletedOrTypedOverLeaveAWholeDocument) {
    const TKey keys[] = {{"Delete", ui::VK_DELETE, {}}, {"a typed letter", 'Q', {}}};
    TReaders readers;
    for (const char *document : SeamDocuments) {
        for (const bool showHidden : ShowHiddenCases(document)) {
            THiddenParaEditor f(document, showHidden);
            const std::string start = f.VDFBytes();
            const auto places = CaretPlaces(f);
            for (size_t s = 0; s < places.size(); ++s) {
                for (size_t e = s + 1; e < places.size(); ++e) {
                    if (places[e].first == places[s].first) {
                        continue;
                    }
                    for (const TKey &key : keys) {
                        const std::string name =
                            std::string(key.Name) + " over " + std::to_string(places[s].first) +
                            ":" + std::to_string(places[s].second) + "-" +
                            std::to_string(places[e].first) + ":" +
                            std::to_string(places[e].second) +
                            (showHidden ? " (hidden text shown)" : "") + " in " + document;
                        ExpectWholeThroughUndoAndRedo(
                            f, start, readers,
                            [&](THiddenParaEditor &g) {
                                g.SetCaret(places[e].first, places[e].second);
                                g.Select(places[s].first, places[s].second, places[e].first,
                                         places[e].second);
                                g.Editor->KeyPressForTesting(key.Key, key.Shift);
                            },
                            name);
                    }
                }
            }
        }
    }
}
