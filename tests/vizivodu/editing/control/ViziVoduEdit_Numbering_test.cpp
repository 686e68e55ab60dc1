// Setters that change numbering (notes given their own mark, sequences renamed, restarted or
// numbered otherwise, list items restarted or moved a level), through the document, the editor
// and undo and redo: every number after the changed item follows at once, is laid out as a full
// formatting lays it out, and reads back from the saved document the same.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// What the document holds before the change.
enum TSetup : uint8_t { sPlain, sMarkedFootnote, sRestartedSequence };

// "tab" numbered from 99 (a sequence of its own); three list items, each "<letter>" followed by
// a footnote, an endnote and an item of the sequence "fig". With sMarkedFootnote the second
// footnote is marked "*", with sRestartedSequence the second "fig" restarts at 1.
struct TNumbered : test::TEditorFixture {
    explicit TNumbered(TSetup setup = sPlain) {
        ListNo = Style.GetListStyles().GetCount();
        TVDListInfo &list = Style.GetListStyles().Add();
        for (const TVDListType type : {vdlstDecimal, vdlstLowerAlpha}) {
            TVDListLevel &level = list.GetLevels().Add();
            level.SetListType(type);
            level.SetFormatString(type == vdlstDecimal ? u"%0:s." : u"%1:s)");
        }
        Doc().Clear();
        Doc().AddNL(u"tab", 0, 0);
        Doc().AddItem(u"",
                      std::make_unique<TVDSeqItemInfo>(&Doc(), u"tab", vdseqDecimal, 0, 99, true));
        for (const char16_t *letter : {u"a", u"b", u"c"}) {
            const bool second = letter[0] == u'b';
            Editor->SetListMarkerInfo(-1, ListNo, 0, 1, 0, false);
            Doc().AddNL(letter, 0, -1);
            test::AddNote<TVDFootnoteItemInfo>(*Editor, [&](TVDFootnoteItemInfo &note) {
                if (setup == sMarkedFootnote && second) {
                    note.FormatString = u"*";
                }
            });
            test::AddNote<TVDEndnoteItemInfo>(*Editor);
            auto seq = std::make_unique<TVDSeqItemInfo>(&Doc(), u"fig", vdseqDecimal, 0, 1,
                                                        setup == sRestartedSequence && second);
            seq->ParaNo = -1;
            Doc().AddItem(u"", std::move(seq));
        }
        Editor->Format();
        SetCaret(0, 0);
    }
    int32_t ListNo = 0;
    // The item of class T in the paragraph of letter "b".
    template <class T> int32_t Second() {
        for (int32_t i = test::ItemWithText(Doc(), u"b"); i < Doc().ItemCount(); ++i) {
            if (dynamic_cast<T *>(Doc().GetItem(i))) {
                return i;
            }
        }
        ADD_FAILURE() << "no such item after b";
        return 0;
    }
    // The numbers shown, in document order: list markers, notes and sequence items.
    std::string Numbers() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            const TCustomVDItemInfo *item = Doc().GetItem(i);
            if (const auto *m = dynamic_cast<const TVDMarkerItemInfo *>(item)) {
                out += "[" + rtl::Utf16ToUtf8(m->DisplayString) + "]";
            } else if (const auto *s = dynamic_cast<const TVDSeqItemInfo *>(item)) {
                out += " " + rtl::Utf16ToUtf8(s->GetText());
            }
        }
        return out;
    }
};

struct TNumberingSetterCase {
    const char *Name;
    TSetup Setup;
    // The item changed and the change, through the document (false) or the editor (true).
    std::function<void(TNumbered &, bool)> Set;
};

std::function<void(TNumbered &, bool)> SetStringOf(std::function<int32_t(TNumbered &)> item,
                                                   int32_t prop, const char16_t *value) {
    return [=](TNumbered &f, bool editor) {
        if (editor) {
            f.Editor->SetItemExtraStrPropertyExEd(item(f), prop, value, true);
        } else {
            ASSERT_TRUE(f.Editor->SetItemExtraStrPropertyEx(item(f), prop, value));
            f.Editor->Format();
        }
    };
}

std::function<void(TNumbered &, bool)> SetIntOf(std::function<int32_t(TNumbered &)> item,
                                                int32_t prop, int32_t value) {
    return [=](TNumbered &f, bool editor) {
        if (editor) {
            f.Editor->SetItemExtraIntPropertyExEd(item(f), prop, value, true);
        } else {
            ASSERT_TRUE(f.Editor->SetItemExtraIntPropertyEx(item(f), prop, value));
            f.Editor->Format();
        }
    };
}

const auto SecondFootnote = [](TNumbered &f) { return f.Second<TVDFootnoteItemInfo>(); };
const auto SecondEndnote = [](TNumbered &f) { return f.Second<TVDEndnoteItemInfo>(); };
const auto SecondSequence = [](TNumbered &f) {
    for (int32_t i = f.Second<TVDEndnoteItemInfo>() + 1; i < f.Doc().ItemCount(); ++i) {
        if (dynamic_cast<TVDSeqItemInfo *>(f.Doc().GetItem(i))) {
            return i;
        }
    }
    return 0;
};

const TNumberingSetterCase NumberingSetterCases[] = {
    {"a footnote given its own mark", sPlain,
     SetStringOf(SecondFootnote, TVDSeqItemInfo::StrPropFormatString, u"*")},
    {"an endnote given its own mark", sPlain,
     SetStringOf(SecondEndnote, TVDSeqItemInfo::StrPropFormatString, u"*")},
    {"a footnote's own mark taken away", sMarkedFootnote,
     SetStringOf(SecondFootnote, TVDSeqItemInfo::StrPropFormatString, u"")},
    {"a sequence renamed", sPlain,
     SetStringOf(SecondSequence, TVDSeqItemInfo::StrPropSeqName, u"tab")},
    {"a sequence's format", sPlain,
     SetStringOf(SecondSequence, TVDSeqItemInfo::StrPropFormatString, u"(%s)")},
    {"a sequence restarted", sPlain, SetIntOf(SecondSequence, TVDSeqItemInfo::PropReset, 1)},
    {"a restarted sequence's start", sRestartedSequence,
     SetIntOf(SecondSequence, TVDSeqItemInfo::PropStartFrom, 70)},
    {"a sequence's number type", sPlain,
     SetIntOf(SecondSequence, TVDSeqItemInfo::PropNumberType, vdseqUpperRoman)},
    {"a list item restarted", sPlain,
     [](TNumbered &f, bool editor) {
         const int32_t b = test::ItemWithText(f.Doc(), u"b");
         if (editor) {
             f.SetCaret(b, 0);
             f.Editor->ApplyListStyle(f.ListNo, 0, 50, true, false);
         } else {
             f.Editor->SetListMarkerInfo(b, f.ListNo, 0, 50, 0, true);
             f.Editor->Format();
         }
     }},
    {"a list item a level down", sPlain,
     [](TNumbered &f, bool editor) {
         const int32_t b = test::ItemWithText(f.Doc(), u"b");
         if (editor) {
             f.SetCaret(b, 0);
             f.Editor->ChangeListLevels(1);
         } else {
             f.Editor->SetListMarkerInfo(b, f.ListNo, 1, 1, 0, false);
             f.Editor->Format();
         }
     }},
};

// The partial formatting after an edit lays out as a full formatting would.
::testing::AssertionResult NumbersLaidOutAsWhole(TNumbered &f) {
    const std::string partial = test::DumpDrawItems(f.Doc());
    f.Editor->Format();
    const std::string whole = test::DumpDrawItems(f.Doc());
    if (partial == whole) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "partial:\n" << partial << "whole:\n" << whole;
}

// The numbers a document saved and read again shows.
std::string NumbersReadBack(TNumbered &f) {
    TNumbered copy;
    EXPECT_TRUE(test::LoadVDFBytes(copy.Doc(), f.VDFBytes()));
    copy.Editor->Format();
    return copy.Numbers();
}

void ExpectNumbersFollow(TNumbered &f, const std::string &step) {
    EXPECT_TRUE(test::ListsMatchDocument(f.Doc())) << step;
    EXPECT_TRUE(NumbersLaidOutAsWhole(f)) << step;
    EXPECT_EQ(NumbersReadBack(f), f.Numbers()) << step;
}

class NumberingSetters : public ::testing::TestWithParam<TNumberingSetterCase> {};

} // namespace

TEST_P(NumberingSetters, RenumberWhatFollows) {
    const TNumberingSetterCase &c = GetParam();
    {
        TNumbered f(c.Setup);
        const std::string start = f.Numbers();
        c.Set(f, false);
        EXPECT_NE(f.Numbers(), start);
        ExpectNumbersFollow(f, "through the document: " + f.Numbers());
    }
    TNumbered f(c.Setup);
    const std::string start = f.Numbers();
    c.Set(f, true);
    const std::string changed = f.Numbers();
    EXPECT_NE(changed, start);
    ExpectNumbersFollow(f, "through the editor: " + changed);
    f.Editor->Undo();
    EXPECT_EQ(f.Numbers(), start);
    ExpectNumbersFollow(f, "undone");
    f.Editor->Redo();
    EXPECT_EQ(f.Numbers(), changed);
    ExpectNumbersFollow(f, "redone");
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberingSetters, ::testing::ValuesIn(NumberingSetterCases),
                         [](const auto &info) { return wbtest::CaseName(info.param.Name); });

namespace {

// A numbered item standing in the items out of its list while an application's item-action
// handler runs: the marker or sequence item Backspace takes has left its list before it is told
// of its move to the undo record, and one an edit or an undo puts in joins its list after it is
// told of its going in. The handler appends an item of the same numbering through the viewer.
struct TOutOfListCase {
    const char *Name;
    TVDItemAction Told;
    // The item told of is a list marker (else a sequence item).
    bool Marker;
    // Before the handler is set, and the edit it runs in.
    std::function<void(TNumbered &)> Prepare, Edit;
};

void BackspaceAtLastListItem(TNumbered &f) {
    f.SetCaret(test::ItemWithText(f.Doc(), u"c"), 0);
    f.Editor->KeyPressForTesting(ui::VK_BACK);
}

// The caret after the last item, the sequence item of "c".
void CaretAtEnd(TNumbered &f) {
    f.SetCaret(f.Doc().ItemCount() - 1, 1);
}

const TOutOfListCase OutOfListCases[] = {
    {"Backspace takes the last marker", vdiaMovingToUndoList, true, nullptr,
     BackspaceAtLastListItem},
    {"Backspace takes the last sequence item", vdiaMovingToUndoList, false, CaretAtEnd,
     [](TNumbered &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Enter copies the last marker", vdiaInserted, true, CaretAtEnd,
     [](TNumbered &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"an undo gives the last marker back", vdiaInserted, true, BackspaceAtLastListItem,
     [](TNumbered &f) { f.Editor->Undo(); }},
};

class NumberingHandlers : public ::testing::TestWithParam<TOutOfListCase> {};

} // namespace

// The appended item followed the item out of its list, which no list holds: it went first in its
// list, and the numbers after it counted on from it (the first list item showed 4.).
TEST_P(NumberingHandlers, RegressionAnItemAppendedWhileAnotherIsOutOfItsListFollowsTheListed) {
    const TOutOfListCase &c = GetParam();
    TNumbered f;
    if (c.Prepare) {
        c.Prepare(f);
    }
    bool appended = false;
    f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &item,
                                 TVDRawByteString &, TCustomVDData &) {
        const bool marker = dynamic_cast<TVDMarkerItemInfo *>(&item) != nullptr;
        const bool seq = dynamic_cast<TVDSeqItemInfo *>(&item) != nullptr;
        if (appended || action != c.Told || !(c.Marker ? marker : seq)) {
            return;
        }
        appended = true;
        if (c.Marker) {
            f.Editor->SetListMarkerInfo(-1, f.ListNo, 0, 1, 0, false);
            f.Doc().AddNL(u"d", 0, -1);
        } else {
            f.Doc().AddItem(
                u"", std::make_unique<TVDSeqItemInfo>(&f.Doc(), u"fig", vdseqDecimal, 0, 1, false));
        }
        f.Editor->Format();
    };
    c.Edit(f);
    f.Editor->OnItemAction = nullptr;
    ASSERT_TRUE(appended);
    ExpectNumbersFollow(f, f.Numbers());
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberingHandlers, ::testing::ValuesIn(OutOfListCases),
                         [](const auto &info) { return wbtest::CaseName(info.param.Name); });

namespace {

// A numbered item put in through the viewer whose item-action handler, told of its going in,
// changes the document around its place.
struct TToldPlaceCase {
    const char *Name;
    TVDItemAction Told;
    // The insertion, and what the handler does.
    std::function<void(TNumbered &)> Insert, Handle;
};

void ListFirstParagraph(TNumbered &f) {
    f.Editor->SetListMarkerInfo(0, f.ListNo, 0, 1, 0, false);
}

void AppendParagraph(TNumbered &f) {
    f.Doc().AddNL(u"appended", 0, 0);
}

const TToldPlaceCase ToldPlaceCases[] = {
    {"a marker set where the handler applies a list", vdiaInserting, ListFirstParagraph,
     [](TNumbered &f) {
         f.SetCaret(0, 0);
         f.Editor->ApplyListStyle(f.ListNo, 0, 1, false, false);
     }},
    {"a marker appended as the handler sets one before", vdiaInserted,
     [](TNumbered &f) {
         f.Editor->SetListMarkerInfo(-1, f.ListNo, 0, 1, 0, false);
         f.Doc().AddNL(u"d", 0, -1);
     },
     ListFirstParagraph},
    {"a sequence item added as the handler appends", vdiaInserted,
     [](TNumbered &f) {
         f.Doc().AddItem(
             u"", std::make_unique<TVDSeqItemInfo>(&f.Doc(), u"fig", vdseqDecimal, 0, 1, false));
     },
     AppendParagraph},
    {"a list appended as the handler appends", vdiaInserted,
     [](TNumbered &f) {
         TNumbered source;
         f.Doc().AppendFrom(source.Doc());
     },
     AppendParagraph},
};

class NumberingToldPlaces : public ::testing::TestWithParam<TToldPlaceCase> {};

} // namespace

// The insertion went on at the place it took before the notice: the marker went in before the
// handler's own at the paragraph's start, or the item joined its list by a number that named
// another item, and stayed out of it.
TEST_P(NumberingToldPlaces, RegressionAnItemPutInAsAHandlerMovesItsPlaceKeepsTheListsWhole) {
    const TToldPlaceCase &c = GetParam();
    TNumbered f;
    bool handled = false;
    f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &item,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!handled && action == c.Told &&
            (dynamic_cast<TVDMarkerItemInfo *>(&item) || dynamic_cast<TVDSeqItemInfo *>(&item))) {
            handled = true;
            c.Handle(f);
        }
    };
    c.Insert(f);
    f.Editor->OnItemAction = nullptr;
    ASSERT_TRUE(handled);
    f.Editor->Format();
    ExpectNumbersFollow(f, f.Numbers());
    // Every marker starts its paragraph: the document reads back as it is laid out.
    TNumbered copy;
    ASSERT_TRUE(test::LoadVDFBytes(copy.Doc(), f.VDFBytes()));
    copy.Editor->Format();
    EXPECT_EQ(test::DumpDrawItems(copy.Doc()), test::DumpDrawItems(f.Doc()));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberingToldPlaces, ::testing::ValuesIn(ToldPlaceCases),
                         [](const auto &info) { return wbtest::CaseName(info.param.Name); });
