// Partial reformatting against full formatting, on random documents: paragraphs in four styles
// (each with its own indent and space before and after) whose runs are hidden at random, some of
// them list items, edited by random keys (typing, Enter, Backspace, Delete, with Ctrl and Shift
// now and then; at list items' edges too), ranges hidden and shown, and undo. After every edit
// the document is whole, and the draw items and the height the editor's own reformatting left
// equal those of a new document that reads the same items and is formatted whole. The editor is
// never formatted whole between the edits, so what one edit leaves wrong stays for the next to
// build on.
//
// The test runs a modest number of seeds; VIZIVODU_PARTIAL_SEEDS=N runs N, and
// VIZIVODU_PARTIAL_FIRST_SEED the first one (to rerun one seed that failed).
#include "vizivodu/layout/formatting/CVDFData.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/layout/HiddenParaTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

uint32_t EnvCount(const char *name, uint32_t fallback) {
    const char *value = std::getenv(name);
    return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : fallback;
}

// Text style Hidden hides its text; paragraph styles 0 to 3 differ in indent and in the space
// before and after them; a style conversion applies its user data as the new text style. The
// editor is wide enough that no word of the edits grows wider than a line.
struct TFourParaStyles : test::TEditFixture {
    explicit TFourParaStyles(int32_t width = 500)
        : test::TEditFixture(width, 20000), Hidden(test::AddFourParaStyles(Style)) {
        Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t, int32_t, int32_t userData, bool,
                                       int32_t &newStyleNo) { newStyleNo = userData; };
    }
    int32_t Hidden = 0;
};

using test::LayoutAndHeight;

std::string DumpItems(TFourParaStyles &f) {
    return test::DumpParaItems(f.Doc(), f.Hidden);
}

void AddItems(TFourParaStyles &f, const std::string &written) {
    test::AddParaItems(f.Doc(), f.Hidden, written);
}

class TRandomHiddenEdits {
public:
    TRandomHiddenEdits(TFourParaStyles &f, uint32_t seed) : F(f), Rng(seed) {}

    // With lists, paragraphs may be list items, and the keys that join paragraphs are pressed
    // where list items start and end (draws of their own: the seeds without lists keep theirs).
    bool Lists = false;

    void FillDocument() {
        const int paras = 1 + Pick(5);
        for (int p = 0; p < paras; ++p) {
            const int runs = 1 + Pick(3);
            const int32_t paraNo = Pick(4);
            const bool listItem = Lists && Pick(2) == 0;
            if (listItem) {
                F.Doc().AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&F.Doc(), 0, 0, 1, false));
                F.Doc().GetItem(F.Doc().ItemCount() - 1)->ParaNo = paraNo;
            }
            for (int r = 0; r < runs; ++r) {
                // One statement a draw: the order of a call's arguments is the compiler's, and
                // a seed must give the same document in every build.
                const std::u16string text = Text(1 + Pick(18));
                const int32_t styleNo = Pick(3) == 0 ? F.Hidden : 0;
                F.Doc().AddNL(text, styleNo, r == 0 && !listItem ? paraNo : -1);
            }
        }
    }

    // One random edit; returns its name.
    std::string Edit() {
        TVDEditVDData &doc = F.Doc();
        const int op = Pick(Lists ? 10 : 9);
        if (op == 9) {
            return KeyAtAListItemEdge();
        }
        if (op < 8 && Pick(3) != 0) {
            PlaceCaret();
        }
        switch (op) {
        case 0:
        case 1:
            F.Type(std::u16string(1, u"ab c"[Pick(4)]));
            return "type";
        case 2: {
            const bool shift = Pick(5) == 0;
            doc.OnEnterPress_(shift, false);
            return shift ? "shift+enter" : "enter";
        }
        case 3: {
            const bool ctrl = Pick(4) == 0;
            doc.OnBackSpacePress_(ctrl, false, false, 0);
            return ctrl ? "ctrl+backspace" : "backspace";
        }
        case 4: {
            const bool ctrl = Pick(4) == 0;
            doc.OnDeletePress_(ctrl, false);
            return ctrl ? "ctrl+delete" : "delete";
        }
        case 5:
        case 6:
        case 7:
            return Restyle(op == 5 ? 0 : F.Hidden);
        default:
            if (doc.UndoList->Count() > 0) {
                doc.UndoList->Undo(doc);
            }
            return "undo";
        }
    }

private:
    int Pick(int n) { return static_cast<int>(Rng() % static_cast<uint32_t>(n)); }

    // Backspace (or Ctrl+Backspace) before a list item's first shown text, or Delete (or
    // Ctrl+Delete) after the shown text before a list item: where hidden text may start or end
    // the item.
    std::string KeyAtAListItemEdge() {
        TVDEditVDData &doc = F.Doc();
        std::vector<int32_t> markers;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            if (doc.GetItem(i)->StyleNo == StyleNoListMarker) {
                markers.push_back(i);
            }
        }
        const bool backspace = Pick(2) == 0;
        const bool ctrl = Pick(4) == 0;
        if (markers.empty()) {
            return "no list item";
        }
        const int32_t marker = markers[size_t(Pick(int(markers.size())))];
        const int32_t shown =
            backspace ? doc.GetNextVisibleItemNo(marker) : doc.GetPrevVisibleItemNo(marker);
        if (shown < 0 || doc.GetItem(shown)->StyleNo == StyleNoListMarker) {
            return "no shown text beside a list item";
        }
        if (backspace) {
            F.SetCaret(shown, doc.GetOffsBeforeItem(shown));
            doc.OnBackSpacePress_(ctrl, false, false, 0);
            return ctrl ? "ctrl+backspace at a list item's start"
                        : "backspace at a list item's start";
        }
        F.SetCaret(shown, doc.GetOffsAfterItem(shown));
        doc.OnDeletePress_(ctrl, false);
        return ctrl ? "ctrl+delete before a list item" : "delete before a list item";
    }

    std::u16string Text(int length) {
        std::u16string text;
        for (int i = 0; i < length; ++i) {
            text += u"abcd efgh"[Pick(9)];
        }
        return text;
    }

    // A random place among the shown text: an item and an offset in it.
    void RandomPlace(int32_t &itemNo, int32_t &offs) {
        TVDEditVDData &doc = F.Doc();
        const TVDDrawLineInfo &d = *doc.DrawItems[Pick(doc.DrawItems.Count())];
        itemNo = d.ItemNo;
        offs = d.Offs + Pick(d.Length + 1);
    }

    void PlaceCaret() {
        int32_t itemNo = 0, offs = 0;
        RandomPlace(itemNo, offs);
        F.SetCaret(itemNo, offs);
    }

    std::string Restyle(int32_t styleNo) {
        TVDEditVDData &doc = F.Doc();
        int32_t s = 0, so = 0, e = 0, eo = 0;
        RandomPlace(s, so);
        RandomPlace(e, eo);
        if (e < s || (e == s && eo < so)) {
            std::swap(s, e);
            std::swap(so, eo);
        }
        F.SetCaret(e, eo);
        doc.SetSelectionBounds(s, so, e, eo);
        doc.ApplyStyleConversion_(styleNo, vdscTextStyle, false);
        doc.Deselect(nullptr, false);
        return styleNo == F.Hidden ? "hide a range" : "show a range";
    }

    TFourParaStyles &F;
    std::mt19937 Rng;
};

// A new document of the given width that reads the items (as native-format bytes), formatted
// whole: it found nothing before.
std::string FreshCopy(const std::string &vdf, int32_t width,
                      const std::function<std::string(TFourParaStyles &)> &show) {
    TFourParaStyles fresh(width);
    rtl::TMemoryStream stream;
    stream.Write(vdf.data(), int32_t(vdf.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(fresh.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.Format();
    return show(fresh);
}

std::string LayoutOfAFreshCopy(const std::string &vdf, int32_t width = 500) {
    return FreshCopy(vdf, width, [](TFourParaStyles &g) { return LayoutAndHeight(g.Doc()); });
}

// The items with their paragraph style numbers, and their layout.
std::string ItemsAndLayout(TFourParaStyles &f) {
    return DumpItems(f) + " laid out as " + LayoutAndHeight(f.Doc());
}

// 25 random edits of one seed's document in an editor of the given width, each compared with a
// full formatting.
void EditOneSeed(uint32_t seed, int32_t width, bool lists = false) {
    TFourParaStyles f(width);
    TRandomHiddenEdits edits(f, seed);
    edits.Lists = lists;
    edits.FillDocument();
    f.Format();
    f.SetCaret(0, f.Doc().GetOffsBeforeItem(0));
    std::string steps;
    for (int i = 0; i < 25; ++i) {
        const std::string before = DumpItems(f) + " laid out as " + LayoutAndHeight(f.Doc());
        const std::string edit = edits.Edit();
        steps += edit + "; ";
        ASSERT_EQ(CheckDocumentConsistency(f.Doc()), "")
            << "seed " << seed << " at " << width << " px, edit " << i << " (" << edit << ") of "
            << before << " gave " << DumpItems(f) << "; the edits: " << steps;
        ASSERT_EQ(LayoutAndHeight(f.Doc()), LayoutOfAFreshCopy(f.VDFBytes(), width))
            << "seed " << seed << " at " << width << " px, edit " << i << " (" << edit << ") of "
            << before << " gave " << DumpItems(f) << "; the edits: " << steps;
    }
}

// A text style applied to a range, as the editor's user applies it to a selection.
void Restyle(TFourParaStyles &f, int32_t s, int32_t so, int32_t e, int32_t eo, int32_t styleNo) {
    f.SetCaret(e, eo);
    f.Doc().SetSelectionBounds(s, so, e, eo);
    f.Doc().ApplyStyleConversion_(styleNo, vdscTextStyle, false);
    f.Doc().Deselect(nullptr, false);
}

// A key pressed with the caret at the place.
std::function<void(TFourParaStyles &)> KeyAt(int32_t itemNo, int32_t offs,
                                             std::function<void(TVDEditVDData &)> press) {
    return [=](TFourParaStyles &f) {
        f.SetCaret(itemNo, offs);
        press(f.Doc());
    };
}

// Bytes read in at the place, in the native format (as a paste reads them) or as RTF.
void ReadInAt(TFourParaStyles &f, const std::string &bytes, bool rtf, int32_t itemNo,
              int32_t offs) {
    rtl::TMemoryStream in;
    in.Write(bytes.data(), int32_t(bytes.size()));
    in.SetPosition(0);
    f.SetCaret(itemNo, offs);
    f.Doc().GetRTFReadProperties()->SetSkipHiddenText(false);
    EXPECT_TRUE(rtf ? f.Doc().InsertRTFFromStreamEd_(in) : f.Doc().InsertVDFFromStreamEd_(in))
        << bytes;
}

// The native-format bytes of a document written as AddItems reads it, pasted at the place.
std::function<void(TFourParaStyles &)> PasteAt(const char *written, int32_t itemNo, int32_t offs) {
    return [=](TFourParaStyles &f) {
        TFourParaStyles source;
        AddItems(source, written);
        source.Format();
        ReadInAt(f, source.VDFBytes(), false, itemNo, offs);
    };
}

std::function<void(TFourParaStyles &)> InsertRTFAt(const char *rtf, int32_t itemNo, int32_t offs) {
    return [=](TFourParaStyles &f) { ReadInAt(f, rtf, true, itemNo, offs); };
}

// Text of several lines inserted at the place in hidden text style, as the editor inserts it.
std::function<void(TFourParaStyles &)> InsertHiddenTextAt(const char16_t *text, int32_t itemNo,
                                                          int32_t offs) {
    return [=](TFourParaStyles &f) {
        f.SetCaret(itemNo, offs);
        f.Doc().SetCurTextStyleNo(f.Hidden);
        f.Doc().BeginUndoSequence(vdutInsert, true);
        f.Doc().InsertTextW_(StringToRawUnicode(text), false, false);
    };
}

std::function<void(TFourParaStyles &)> DeleteRange(int32_t s, int32_t so, int32_t e, int32_t eo) {
    return [=](TFourParaStyles &f) {
        f.SetCaret(e, eo);
        f.Doc().SetSelectionBounds(s, so, e, eo);
        f.Doc().DeleteSelection_();
    };
}

struct TUndoRedoCase {
    const char *Name;
    const char *Document;
    std::function<void(TFourParaStyles &)> Edit;
};

// The edit, its undo, redo and a second undo in an editor 300 pixels wide, each laid out as a
// full formatting lays it out.
void ExpectFullFormattingThroughUndoAndRedo(const TUndoRedoCase &c) {
    TFourParaStyles f(300);
    AddItems(f, c.Document);
    f.Format();
    const std::function<void(TFourParaStyles &)> steps[] = {
        c.Edit,
        [](TFourParaStyles &g) { g.Doc().UndoList->Undo(g.Doc()); },
        [](TFourParaStyles &g) { g.Doc().RedoList->Redo(g.Doc()); },
        [](TFourParaStyles &g) { g.Doc().UndoList->Undo(g.Doc()); },
    };
    const char *const names[] = {"", " undone", " redone", " undone again"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i](f);
        EXPECT_EQ(ItemsAndLayout(f), FreshCopy(f.VDFBytes(), 300, ItemsAndLayout))
            << c.Name << names[i];
        ASSERT_GT(f.Doc().UndoList->Count() + f.Doc().RedoList->Count(), 0)
            << c.Name << names[i] << " left nothing to undo or redo";
    }
}

} // namespace

// Each seed runs in a wide editor and in a narrow one, where the lines of a paragraph wrap.
TEST(PartialReformattingRandom, EditsAroundHiddenTextLeaveTheLayoutOfAFullFormatting) {
    const uint32_t first = EnvCount("VIZIVODU_PARTIAL_FIRST_SEED", 1);
    const uint32_t count = EnvCount("VIZIVODU_PARTIAL_SEEDS", 100);
    for (uint32_t seed = first; seed < first + count; ++seed) {
        for (const int32_t width : {500, 300}) {
            EditOneSeed(seed, width);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// The same with list items among the paragraphs, hidden text starting or ending some of them, and
// the keys that join paragraphs pressed where list items start and end. Backspace before the
// shown text of an item that starts hidden went on at the end of its own line for ever, and
// Delete before one left its marker in the middle of the joined paragraph.
TEST(PartialReformattingRandom, EditsAroundHiddenListItemEdgesLeaveTheLayoutOfAFullFormatting) {
    const uint32_t first = EnvCount("VIZIVODU_PARTIAL_FIRST_SEED", 1);
    const uint32_t count = EnvCount("VIZIVODU_PARTIAL_SEEDS", 100);
    for (uint32_t seed = first; seed < first + count; ++seed) {
        for (const int32_t width : {500, 300}) {
            EditOneSeed(seed, width, true);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// The space after a document's last paragraph, and before what is added after it, is that of the
// last shown paragraph: a hidden last paragraph's own style (here without space after) is not
// shown. Each way of laying out part of the document again takes it so.
TEST(PartialReformatting, AHiddenLastParagraphLeavesTheSpaceAfterTheLastShownOne) {
    struct TCase {
        const char *Name;
        std::function<void(TFourParaStyles &)> Change;
    };
    const TCase cases[] = {
        {"a key in the last shown paragraph",
         [](TFourParaStyles &f) {
             f.SetCaret(0, 4);
             f.Type(u"d");
         }},
        {"Enter in the last shown paragraph",
         [](TFourParaStyles &f) {
             f.SetCaret(0, 2);
             f.Doc().OnEnterPress_(false, false);
         }},
        {"a paragraph added and the tail formatted",
         [](TFourParaStyles &f) {
             f.Doc().AddNL(u"def", 0, 3);
             f.Editor->FormatTail();
         }},
    };
    for (const TCase &c : cases) {
        TFourParaStyles f;
        f.Doc().AddNL(u"abc", 0, 1);
        f.Doc().AddNL(u"xyz", f.Hidden, 2);
        f.Format();
        c.Change(f);
        EXPECT_EQ(LayoutAndHeight(f.Doc()), LayoutOfAFreshCopy(f.VDFBytes())) << c.Name;
    }
}

// Delete in an empty paragraph whose next line starts after a line break: the line takes the
// empty paragraph's start, also when hidden text lies between (the line break is then on a
// hidden item, and the next shown item starts no line). Found by the seeds 8064 and 9041; the
// cases without hidden text and with a paragraph start after the empty one are of the family.
TEST(PartialReformatting, DeleteInAnEmptyParagraphGivesItsStartToTheNextLine) {
    struct TCase {
        const char *Document;
        int32_t EmptyItem;
    };
    const TCase cases[] = {
        {"(0){hid}¶(3)↵(3){ed}|{b}| |{abc}¶(1)xy", 1},
        {"(1){c }¶(2)↵(2){bg dc}|f ¶(2)af", 1},
        {"(1)c ¶(2)↵(2)bg dc|f ¶(2)af", 1},
        {"(1)c ¶(2)¶(3){bg}|f ¶(2)af", 1},
        {"(2)↵(2){bg dc}|f ¶(1)af", 0},
    };
    for (const TCase &c : cases) {
        for (const int32_t width : {500, 300}) {
            TFourParaStyles f(width);
            AddItems(f, c.Document);
            f.Format();
            f.SetCaret(c.EmptyItem, f.Doc().GetOffsAfterItem(c.EmptyItem));
            f.Doc().OnDeletePress_(false, false);
            EXPECT_EQ(LayoutAndHeight(f.Doc()), LayoutOfAFreshCopy(f.VDFBytes(), width))
                << c.Document << " at " << width << " px gave " << DumpItems(f);
        }
    }
}

// A key that removes a paragraph's first item, hidden text going on after it: the hidden item
// takes the paragraph start, in the paragraph's style, also when it becomes the document's first
// item (seed 46277 under another draw order left it first, continuing nothing). Through undo and
// redo the items and the layout are those of a fresh load.
TEST(PartialReformatting, ARemovedParagraphStartLeavesItToTheHiddenTextAfterIt) {
    const auto del = [](bool ctrl) {
        return [ctrl](TVDEditVDData &d) { d.OnDeletePress_(ctrl, false); };
    };
    const auto backspace = [](bool ctrl) {
        return [ctrl](TVDEditVDData &d) { d.OnBackSpacePress_(ctrl, false, false, 0); };
    };
    const char *first = "(3)|{daeg bdhcg}¶(3)¶(3){ dgd}¶(2){aagcaddg}";
    const char *middle = "(2)ab¶(3)|{hid}¶(1)cd";
    const char *letter = "(3)a|{hid}¶(1)cd";
    const char *word = "(3)ab|{hid}¶(1)cd";
    const TUndoRedoCase cases[] = {
        {"Ctrl+Delete in an empty first paragraph (seed 46277)", first, KeyAt(0, 1, del(true))},
        {"Delete in an empty first paragraph", first, KeyAt(0, 1, del(false))},
        {"Ctrl+Delete in an empty paragraph", middle, KeyAt(1, 1, del(true))},
        {"Delete in an empty paragraph", middle, KeyAt(1, 1, del(false))},
        {"Backspace in an empty paragraph", middle, KeyAt(1, 1, backspace(false))},
        {"Delete in an empty paragraph before a line break", "(3)|{hid}↵(3)ef¶(1)cd",
         KeyAt(0, 1, del(false))},
        {"Delete in an empty line after a line break", "(3)ab↵(3)|{hid}¶(1)cd",
         KeyAt(1, 1, del(false))},
        {"Delete of a first paragraph's only letter", letter, KeyAt(0, 1, del(false))},
        {"Backspace after a first paragraph's only letter", letter, KeyAt(0, 2, backspace(false))},
        {"Ctrl+Delete of a first paragraph's only word", word, KeyAt(0, 1, del(true))},
        {"Ctrl+Backspace after a first paragraph's only word", word, KeyAt(0, 3, backspace(true))},
        {"a first paragraph's only word selected and deleted", word, DeleteRange(0, 1, 0, 3)},
    };
    for (const TUndoRedoCase &c : cases) {
        ExpectFullFormattingThroughUndoAndRedo(c);
    }
}

// A word wider than the window makes the document wider; every edit that changes the widest
// paragraph section's width, narrowing or widening it, leaves the document as wide as a full
// formatting makes it, and its lines wrapped to that width.
TEST(PartialReformatting, AnEditOfTheWidestWordGivesTheDocumentTheWidthOfAFullFormatting) {
    struct TCase {
        const char *Name;
        const char *Document;
        std::function<void(TFourParaStyles &)> Edit;
    };
    const auto caret = [](TFourParaStyles &f, int32_t itemNo, int32_t offs) {
        f.SetCaret(itemNo, offs);
    };
    const auto undo = [](TFourParaStyles &f) { f.Doc().UndoList->Undo(f.Doc()); };
    const auto redo = [](TFourParaStyles &f) { f.Doc().RedoList->Redo(f.Doc()); };
    const auto restyle = [](TFourParaStyles &f, int32_t s, int32_t so, int32_t e, int32_t eo,
                            int32_t styleNo) {
        f.SetCaret(e, eo);
        f.Doc().SetSelectionBounds(s, so, e, eo);
        f.Doc().ApplyStyleConversion_(styleNo, vdscTextStyle, false);
        f.Doc().Deselect(nullptr, false);
    };
    const char *wide = "(0)ab abcdefghabcdefghabcdefghabcdefgh¶(1)xyz";
    const TCase cases[] = {
        {"a space typed into the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Type(u" ");
         }},
        {"a hidden space typed into the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().SetCurTextStyleNo(f.Hidden);
             f.Type(u" ");
         }},
        {"a hidden space inserted as text into the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().SetCurTextStyleNo(f.Hidden);
             f.Doc().BeginUndoSequence(vdutInsert, true);
             f.Doc().InsertTextW_(StringToRawUnicode(u" "), false, false);
         }},
        {"a hidden space typed into the word, undone and redone", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().SetCurTextStyleNo(f.Hidden);
             f.Type(u" ");
             undo(f);
             redo(f);
         }},
        {"a letter typed into the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Type(u"a");
         }},
        {"Enter inside the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnEnterPress_(false, false);
         }},
        {"Shift+Enter inside the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnEnterPress_(true, false);
         }},
        {"Backspace in the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnBackSpacePress_(false, false, false, 0);
         }},
        {"Delete in the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnDeletePress_(false, false);
         }},
        {"Ctrl+Backspace after the word", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 36);
             f.Doc().OnBackSpacePress_(true, false, false, 0);
         }},
        {"Delete joining a paragraph onto the word",
         "(0)ab abcdefghabcdefghabcd¶(1)efghabcdefghabcd",
         [&](TFourParaStyles &f) {
             caret(f, 0, 24);
             f.Doc().OnDeletePress_(false, false);
         }},
        {"Backspace joining the word onto a paragraph",
         "(0)ab abcdefghabcdefghabcd¶(1)efghabcdefghabcd",
         [&](TFourParaStyles &f) {
             caret(f, 1, 1);
             f.Doc().OnBackSpacePress_(false, false, false, 0);
         }},
        {"Backspace removing a letter of its own between two parts of a word",
         "(0)ab abcdefghabcdefgh|f|abcdefghabcdefgh¶(1)xyz",
         [&](TFourParaStyles &f) {
             caret(f, 1, 2);
             f.Doc().OnBackSpacePress_(false, false, false, 0);
         }},
        {"a selection inside the word deleted", wide,
         [&](TFourParaStyles &f) {
             f.SetCaret(0, 30);
             f.Doc().SetSelectionBounds(0, 10, 0, 30);
             f.Doc().DeleteSelection_();
         }},
        {"a selection from the word into the next paragraph deleted", wide,
         [&](TFourParaStyles &f) {
             f.SetCaret(1, 2);
             f.Doc().SetSelectionBounds(0, 10, 1, 2);
             f.Doc().DeleteSelection_();
         }},
        {"a part of the word hidden", wide,
         [&](TFourParaStyles &f) { restyle(f, 0, 10, 0, 30, f.Hidden); }},
        {"a hidden part of the word shown", "(0)ab abcdefghabcd|{efghabcdefgh}|abcd",
         [&](TFourParaStyles &f) { restyle(f, 0, 10, 1, 6, 0); }},
        {"an item inside the word shown, joining both its neighbours",
         "(2)ab abcdefghabcd|efghabcdefgh|abcdefgh¶(3)xyz|{a}",
         [&](TFourParaStyles &f) { restyle(f, 1, 3, 1, 6, 0); }},
        {"a hidden first part of the word shown, joining the items after it",
         "(1)ab¶(2){abcdefgh abcdefghabcd}|efghabcdefgh|abcdefgh",
         [&](TFourParaStyles &f) { restyle(f, 1, 1, 2, 5, 0); }},
        {"the item after the word's first part shown, joining it",
         "(2)ab abcdefghabcdefgh|cdefghabcdefgh¶(3)xyz|{a}",
         [&](TFourParaStyles &f) { restyle(f, 1, 5, 2, 2, 0); }},
        {"a space typed and undone", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Type(u" ");
             undo(f);
         }},
        {"Enter undone", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnEnterPress_(false, false);
             undo(f);
         }},
        {"a letter typed and undone", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Type(u"a");
             undo(f);
         }},
        {"Backspace undone and redone", wide,
         [&](TFourParaStyles &f) {
             caret(f, 0, 20);
             f.Doc().OnBackSpacePress_(false, false, false, 0);
             undo(f);
             redo(f);
         }},
        {"a hidden part undone", wide,
         [&](TFourParaStyles &f) {
             restyle(f, 0, 10, 0, 30, f.Hidden);
             undo(f);
         }},
        {"a hidden part undone and redone", wide,
         [&](TFourParaStyles &f) {
             restyle(f, 0, 10, 0, 30, f.Hidden);
             undo(f);
             redo(f);
         }},
    };
    for (const TCase &c : cases) {
        TFourParaStyles f(300);
        AddItems(f, c.Document);
        f.Format();
        c.Edit(f);
        EXPECT_EQ(LayoutAndHeight(f.Doc()), LayoutOfAFreshCopy(f.VDFBytes(), 300))
            << c.Name << " gave " << DumpItems(f);
    }
}

// Backspace after a paragraph's only letter removes the item, and the next item of the line takes
// over its paragraph start; undone, the next item goes on in the paragraph of the letter brought
// back, in its style, not in the style of the paragraph before (seed 2431). The items and their
// layout are those before the key; the same again after a redo and a second undo.
TEST(PartialReformatting, AnUndoneBackspaceLeavesTheNextItemInTheParagraphOfTheItemBroughtBack) {
    const char *const documents[] = {
        "(2)ab¶(1)f|{ }|b g|{ db}|dd¶(3)xyz",
        "(2)ab¶(1)f|{ }|b g",
        "(2){ab}¶(1)f|{x}|b g¶(3)xyz",
    };
    for (const char *document : documents) {
        TFourParaStyles f;
        AddItems(f, document);
        f.Format();
        const std::string items = DumpItems(f);
        const std::string layout = LayoutAndHeight(f.Doc());
        f.SetCaret(1, 2);
        f.Doc().OnBackSpacePress_(false, false, false, 0);
        f.Doc().UndoList->Undo(f.Doc());
        EXPECT_EQ(DumpItems(f), items) << document;
        EXPECT_EQ(LayoutAndHeight(f.Doc()), layout) << document;
        f.Doc().RedoList->Redo(f.Doc());
        EXPECT_EQ(LayoutAndHeight(f.Doc()), LayoutOfAFreshCopy(f.VDFBytes())) << document;
        f.Doc().UndoList->Undo(f.Doc());
        EXPECT_EQ(DumpItems(f), items) << document;
    }
}

// A section after hidden text takes its paragraph from the hidden run: an edit of the items before
// a word wider than the window moves the word into another paragraph's indent, and so do its undo
// and redo. Each leaves the document as wide as a full formatting makes it, its lines wrapped to
// that width. Undoing a hidden range measured only the sections of the items it showed, not the
// one after them that went back to its own paragraph (seed 16980), undoing a join of paragraphs
// across hidden text measured none of the sections it split, and hiding a range did not measure
// the section its end left after it.
TEST(PartialReformatting,
     AWideWordAfterHiddenTextKeepsTheWidthOfAFullFormattingThroughUndoAndRedo) {
    const auto del = [](TVDEditVDData &d) { d.OnDeletePress_(false, false); };
    const auto backspace = [](TVDEditVDData &d) { d.OnBackSpacePress_(false, false, false, 0); };
    const auto enter = [](TVDEditVDData &d) { d.OnEnterPress_(false, false); };
    // The word is 280 pixels wide: it fits the window in paragraph 0, not in paragraph 3.
    const char *inWide = "(0)ab¶(3){cd}¶(0)abcdefghabcdefghabcdefghabcd";
    const char *inNarrow = "(0)ab¶(0){cd}¶(3)abcdefghabcdefghabcdefghabcd";
    const TUndoRedoCase cases[] = {
        {"the start of the word's paragraph hidden with the text before",
         "(3)ab¶(3)cd¶(0)ef abcdefghabcdefghabcdefghabcd",
         [](TFourParaStyles &f) { Restyle(f, 0, 3, 2, 3, f.Hidden); }},
        {"the text before a word across two items hidden, the rest joining them (seed 13950)",
         "(3)agh ddgcg cfhhhfgf|haadhegdbbfdbhbhdbce¶(3)xyz",
         [](TFourParaStyles &f) { Restyle(f, 0, 1, 0, 6, f.Hidden); }},
        {"a paragraph before the word's own hidden", "(0)ab¶(3)cd¶(0)abcdefghabcdefghabcdefghabcd",
         [](TFourParaStyles &f) { Restyle(f, 1, 1, 1, 3, f.Hidden); }},
        {"a hidden paragraph start before the word shown",
         "(3)ab¶(0){cd}|{ef}| abcdefghabcdefghabcdefghabcd",
         [](TFourParaStyles &f) { Restyle(f, 0, 3, 3, 1, 0); }},
        {"Delete joining the paragraphs across the hidden text", inNarrow, KeyAt(0, 3, del)},
        {"Delete joining a wide paragraph across the hidden text", inWide, KeyAt(0, 3, del)},
        {"Backspace joining the paragraphs across the hidden text", inNarrow,
         KeyAt(2, 1, backspace)},
        {"Enter before the hidden text", inNarrow, KeyAt(0, 3, enter)},
        {"Enter before the word", "(0)ab¶(3){cd}|abcdefghabcdefghabcdefghabcd", KeyAt(2, 1, enter)},
        {"a letter typed before the hidden text", inWide,
         [](TFourParaStyles &f) {
             f.SetCaret(0, 3);
             f.Type(u"x");
         }},
    };
    for (const TUndoRedoCase &c : cases) {
        ExpectFullFormattingThroughUndoAndRedo(c);
    }
}

// Shown text after a hidden run that starts a paragraph goes on in the run's paragraph, and so do
// the lines after its line breaks. An edit that moves the run's start (hiding or showing text
// before it, removing the shown text between two runs, joining or splitting paragraphs) moves
// those lines into another paragraph's indent, and so do its undo and redo: each leaves a wide
// word on such a line as wide as a full formatting makes the document. The measuring stopped at
// the run's first shown line, undoing an added hidden item measured no section after it (undoing
// a hidden range that split a paragraph's first item left the document as wide as the word under
// the hidden run: seed 23103), and removing shown text between runs, joining paragraphs across
// one and Enter splitting one (seed 37780) measured only their own sections. A paste or RTF
// insertion of several paragraphs did not measure the lines its last paragraph took into its
// style, nor those a hidden paragraph start in it took over; undoing and redoing several items at
// once measured only the items.
TEST(PartialReformatting, TheLinesOfAParagraphAHiddenRunGivesKeepTheWidthOfAFullFormatting) {
    const auto del = [](TVDEditVDData &d) { d.OnDeletePress_(false, false); };
    const auto backspace = [](TVDEditVDData &d) { d.OnBackSpacePress_(false, false, false, 0); };
    const auto enter = [](TVDEditVDData &d) { d.OnEnterPress_(false, false); };
    const auto shiftEnter = [](TVDEditVDData &d) { d.OnEnterPress_(true, false); };
    // The word, 280 pixels wide, fits the window in paragraph 0, not in paragraph 3.
    const char *joined = "(0)ab|{cd}¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd";
    const char *apart = "(0)ab¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd";
    const char *between = "(0)ab|{cd}|e¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd";
    const char *twoRuns = "(3)ab¶(0){cd}¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd";
    const char *beforeRun = "(0)ab¶(1)cd¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd";
    const TUndoRedoCase cases[] = {
        {"the end of the first line's item hidden (seed 23103)",
         "(0)abcdef¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd",
         [](TFourParaStyles &f) { Restyle(f, 0, 4, 0, 7, f.Hidden); }},
        {"the end of the first line's item hidden with the run's start",
         "(0)abcdef¶(3)gh|xy↵(3)abcdefghabcdefghabcdefghabcd",
         [](TFourParaStyles &f) { Restyle(f, 0, 4, 1, 3, f.Hidden); }},
        {"the text before the run hidden", apart,
         [](TFourParaStyles &f) { Restyle(f, 0, 1, 0, 3, f.Hidden); }},
        {"Backspace removing the shown letter between two runs", between, KeyAt(2, 2, backspace)},
        {"Delete removing the shown letter between two runs", between, KeyAt(2, 1, del)},
        {"the shown letter between two runs selected and deleted", between,
         [](TFourParaStyles &f) {
             f.SetCaret(2, 2);
             f.Doc().SetSelectionBounds(2, 1, 2, 2);
             f.Doc().DeleteSelection_();
         }},

        {"Delete joining the paragraphs across the run", apart, KeyAt(0, 3, del)},
        {"Backspace joining the paragraphs across the run", apart, KeyAt(2, 1, backspace)},
        {"Enter before the hidden text", joined, KeyAt(0, 3, enter)},
        {"Enter after the run", apart, KeyAt(2, 1, enter)},
        {"Enter at the end of a paragraph that hidden paragraphs follow", twoRuns,
         KeyAt(0, 3, enter)},
        {"Enter before the text after two hidden paragraph starts, splitting their run "
         "(seed 37780)",
         twoRuns, KeyAt(3, 1, enter)},
        {"Shift+Enter after the run", apart, KeyAt(2, 1, shiftEnter)},
        {"a letter typed before the hidden text", joined,
         [](TFourParaStyles &f) {
             f.SetCaret(0, 3);
             f.Type(u"x");
         }},
        {"a letter typed after the run", apart,
         [](TFourParaStyles &f) {
             f.SetCaret(2, 1);
             f.Type(u"x");
         }},
        // Several items at once (a paste, an RTF insertion, a deletion across paragraphs) and
        // their undo and redo, one record for all but the first item.
        {"two paragraphs pasted after the run", apart, PasteAt("(1)12¶(0)34", 2, 1)},
        {"two paragraphs pasted after the run, a paragraph after the word",
         "(0)ab¶(3){gh}|xy↵(3)abcdefghabcdefghabcdefghabcd¶(1)end", PasteAt("(1)12¶(0)34", 2, 1)},
        {"two paragraphs with a wide word pasted before the hidden text", apart,
         PasteAt("(1)12¶(3)abcdefghabcdefghabcdefghabcd", 0, 3)},
        {"two paragraphs with a wide word pasted after the run", apart,
         PasteAt("(1)12¶(3)abcdefghabcdefghabcdefghabcd", 2, 1)},
        {"two paragraphs pasted, the second a hidden paragraph start",
         "(0)ab¶(0)xy↵(0)abcdefghabcdefghabcdefghabcd", PasteAt("(1)12¶(3){34}", 1, 1)},
        {"RTF of two paragraphs read in after the run", apart,
         InsertRTFAt("{\\rtf1\\ansi 12\\par 34}", 2, 1)},
        {"RTF of two paragraphs with a wide word read in before the hidden text", apart,
         InsertRTFAt("{\\rtf1\\ansi 12\\par\\li400 abcdefghabcdefghabcdefghabcd}", 0, 3)},
        {"a selection from a paragraph into the text after the run deleted", beforeRun,
         DeleteRange(0, 2, 3, 2)},
        {"a selection from a paragraph to the run deleted", beforeRun, DeleteRange(0, 2, 1, 3)},
        {"a selection from a paragraph into the text after a run of its own paragraph deleted",
         "(0)ab¶(1)cd¶(0){gh}|xy↵(0)abcdefghabcdefghabcdefghabcd", DeleteRange(0, 2, 2, 2)},
    };
    for (const TUndoRedoCase &c : cases) {
        ExpectFullFormattingThroughUndoAndRedo(c);
    }
}

// Shown text after an inserted run whose last paragraph starts with hidden text opens a line of
// its own, yet goes on in that paragraph: it takes the paragraph's style number, as a new
// document reading the same items gives it, and keeps it through undo and redo. It kept the
// number of the paragraph it was cut from (a paste, an RTF insertion, the redo of either, the
// undo of a deletion of such a run). Text of several lines typed in a hidden text style went in
// behind the first line, in the shown style the caret took on beside it.
TEST(PartialReformatting, TheTextAfterAnInsertedRunGoesOnInTheParagraphOfItsHiddenLastStart) {
    using TInsertion = std::function<std::function<void(TFourParaStyles &)>(int32_t, int32_t)>;
    struct TInsertionCase {
        const char *Name;
        TInsertion At;
    };
    const auto paste = [](const char *written) {
        return [=](int32_t itemNo, int32_t offs) { return PasteAt(written, itemNo, offs); };
    };
    const TInsertionCase insertions[] = {
        {"a hidden paragraph start pasted last", paste("(1)12¶(3){34}")},
        {"two hidden items starting the last paragraph pasted", paste("(1)12¶(3){34}|{56}")},
        {"two hidden paragraph starts pasted last", paste("(1)12¶(2){34}¶(3){56}")},
        {"a last paragraph pasted that starts hidden", paste("(1)12¶(3){34}|56")},
        {"RTF read in, its last paragraph hidden",
         [](int32_t itemNo, int32_t offs) {
             return InsertRTFAt("{\\rtf1\\ansi 12\\par\\li600{\\v 34}}", itemNo, offs);
         }},
        {"hidden text of two lines inserted",
         [](int32_t itemNo, int32_t offs) {
             return InsertHiddenTextAt(u"12\r\n34", itemNo, offs);
         }},
    };
    struct TPlace {
        const char *Document;
        int32_t ItemNo, Offs;
    };
    const TPlace places[] = {
        {"(0)ab cd¶(1)end", 0, 3},
        {"(0)ab|{xy}|cd¶(1)end", 2, 1},
        {"(2)ab cd↵(2)ef gh", 0, 3},
        {"(0)ab cd", 0, 3},
    };
    for (const TInsertionCase &insertion : insertions) {
        for (const TPlace &place : places) {
            const std::string name = std::string(insertion.Name) + " into " + place.Document;
            ExpectFullFormattingThroughUndoAndRedo(
                {name.c_str(), place.Document, insertion.At(place.ItemNo, place.Offs)});
        }
    }
    // The undo of a deletion puts such a run back.
    for (const char *document : {"(0)ab¶(1)12¶(3){34}|cd¶(1)end", "(0)ab¶(1)12¶(3){34}|cd↵(3)ef"}) {
        ExpectFullFormattingThroughUndoAndRedo(
            {"a selection from a paragraph to the text after a hidden paragraph start deleted",
             document, DeleteRange(0, 3, 3, 1)});
    }
}

// Text of several lines inserted in a hidden text style goes in at the caret in that style, its
// lines in order: the caret leaves the first line's hidden item for the shown text beside it, and
// the other lines went in after that text, in its shown style.
TEST(PartialReformatting, HiddenTextOfSeveralLinesGoesInInOrderAndHidden) {
    struct TCase {
        const char *Document;
        int32_t ItemNo, Offs;
        const char *Expected;
    };
    const TCase cases[] = {
        {"(0)ab cd¶(1)end", 0, 3, "(0)ab|{12}¶(0){34}| cd¶(1)end"},
        {"(0)ab|{xy}|cd¶(1)end", 2, 1, "(0)ab|{12}¶(0){34xy}|cd¶(1)end"},
        {"(2)ab cd↵(2)ef gh", 1, 3, "(2)ab cd↵(2)ef|{12}¶(2){34}| gh"},
    };
    for (const TCase &c : cases) {
        TFourParaStyles f;
        AddItems(f, c.Document);
        f.Format();
        InsertHiddenTextAt(u"12\r\n34", c.ItemNo, c.Offs)(f);
        EXPECT_EQ(DumpItems(f), c.Expected) << c.Document;
    }
}
