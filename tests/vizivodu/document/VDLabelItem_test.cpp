// Label items and tabs under text styles applied in an editor: a selection's labels, sequences,
// notes and tabs take the style (the conversion's answer for their resolved style), protected
// labels and text boxes keep theirs, also over random documents and selections. A label with a
// cursor of its own shows it; its minimum width changes units with the sheet; loading makes it
// measure again; in an undo list it belongs to the list owner's document.
#include "vizivodu/document/VDLabelItem.h"

#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vizivodu;

namespace {

template <class T> T &Append(TCustomVDData &doc, std::unique_ptr<T> item) {
    item->ParaNo = -1;
    T &added = *item;
    doc.AddItem(u"", std::move(item));
    return added;
}

// The text style of every item that has one, "-" for the others, joined by " ".
std::string Styles(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *doc.GetItem(i);
        const int32_t n = item.IsText() ? item.StyleNo : item.GetAssociatedTextStyleNo();
        out += (i ? " " : "") + (n < 0 ? std::string("-") : std::to_string(n));
    }
    return out;
}

} // namespace

TEST(LabelStyles, AppliedTextStyleConvertsLabelsSequencesNotesAndTabsNotProtectedOnes) {
    test::TEditorFixture f({u"ab"});
    TVDEditVDData &doc = f.Doc();
    Append(doc, std::make_unique<TVDTabItemInfo>(&doc));
    Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, u"label"));
    auto &kept = Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, u"kept"));
    kept.ProtectTextStyleNo = true;
    Append(doc, std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 0, false));
    test::AddNote<TVDFootnoteItemInfo>(doc);
    test::AddNote<TVDTextBoxItemInfo>(doc);
    doc.AddNL(u"cd", 0, -1);
    f.Editor->Format();
    ASSERT_EQ(Styles(doc), "0 0 0 0 0 0 - 0");
    f.Select(0, 1, doc.ItemCount() - 1, 3);
    f.Editor->ApplyTextStyle(1);
    EXPECT_EQ(Styles(doc), "1 1 1 0 1 1 - 1");
    // A label in its paragraph's default style takes the conversion's answer for that style.
    auto &byDefault =
        Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, StyleNoParaDefault, u"default"));
    f.Editor->Format();
    std::vector<int32_t> asked;
    f.Editor->OnStyleConversion = [&](TCustomViziVoduEdit *, int32_t styleNo, int32_t userData,
                                      bool, int32_t &newStyleNo) {
        asked.push_back(styleNo);
        newStyleNo = userData;
    };
    const int32_t last = doc.ItemCount() - 1;
    f.Select(last, 0, last, 1);
    f.Editor->ApplyStyleConversion(1);
    EXPECT_NE(std::find(asked.begin(), asked.end(), 0), asked.end());
    EXPECT_EQ(byDefault.GetAssociatedTextStyleNo(), 1);
}

class RandomLabelStyles : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomLabelStyles, EveryWhollySelectedItemWithATextStyleTakesTheAppliedOne) {
    std::mt19937 random(GetParam());
    test::TEditorFixture f;
    test::AddRandomDocumentStyles(f.Style);
    TVDEditVDData &doc = f.Doc();
    doc.Clear();
    test::TRandomDocumentKinds kinds;
    kinds.Fields = true;
    kinds.Boxes = true;
    kinds.Tables = false;
    test::FillRandomDocument(doc, GetParam(), kinds);
    f.Editor->Format();
    const int32_t count = doc.ItemCount();
    const int32_t first = static_cast<int32_t>(random() % uint32_t(count));
    const int32_t last = first + static_cast<int32_t>(random() % uint32_t(count - first));
    const int32_t styleNo = 1 + static_cast<int32_t>(random() % 6);
    const std::string before = Styles(doc);
    // Text items may be split and joined; the others stay the objects they are. Each with the
    // style it must have afterwards.
    std::vector<std::pair<TCustomVDItemInfo *, int32_t>> expected;
    for (int32_t i = 0; i < count; ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        const int32_t n = item->GetAssociatedTextStyleNo();
        if (item->IsText() || n < 0) {
            continue;
        }
        const auto *label = ItemCast<TVDLabelItemInfo>(item);
        const bool converted = i >= first && i <= last && !(label && label->ProtectTextStyleNo);
        expected.emplace_back(item, converted ? styleNo : n);
    }
    f.Select(first, doc.GetOffsBeforeItem(first), last, doc.GetOffsAfterItem(last));
    f.Editor->ApplyTextStyle(styleNo);
    for (const auto &[item, n] : expected) {
        EXPECT_EQ(item->GetAssociatedTextStyleNo(), n)
            << doc.GetItems().IndexOfObject(item) << " of " << first << ".." << last << "\n"
            << before;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLabelStyles, ::testing::Range(1u, 17u));

TEST(LabelItem, OwnCursorIsShownOverIt) {
    test::TLayoutStyle style;
    ui::TForm form(nullptr);
    auto *view = new TViziVodu(&form);
    view->SetStyle(&style);
    view->SetParent(&form);
    TCustomVDData &doc = view->GetVDData();
    auto &plain = Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, u"plain"));
    auto &hand = Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, u"hand"));
    hand.Cursor = ui::crHandPoint;
    view->Format();
    ui::SetShownCursor(*view, ui::crIBeam);
    EXPECT_FALSE(plain.MouseMove({}, 1, 1, 0, &doc));
    EXPECT_EQ(ui::GetShownCursor(*view), ui::crIBeam);
    EXPECT_TRUE(hand.MouseMove({}, 1, 1, 1, &doc));
    EXPECT_EQ(ui::GetShownCursor(*view), ui::crHandPoint);
}

TEST(LabelItem, MinWidthChangesUnitsAndLoadingMeasuresAgain) {
    test::TLayoutStyle style;
    test::TTestDocument doc(&style);
    auto &label = Append(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, u"abc"));
    label.SetMinWidth(20);
    label.UpdateMe();
    ASSERT_TRUE(label.IsUpdated());
    label.ConvertToDifferentUnits(vdstuTwips, &style, true);
    EXPECT_EQ(label.MinWidth(), 300);
    label.UpdateMe();
    label.AfterLoading(vdlfVDF);
    EXPECT_FALSE(label.IsUpdated());
}

namespace {

using LabelInACellEditor = test::TInplaceEditing;

} // namespace

// Undoing a label typed into a cell's editor moves it into that editor's redo list, which the
// main editor's document owns: the label takes that document as its parent, for the cell
// editor's document goes when the editor closes; redo gives it the cell editor's document again.
TEST_F(LabelInACellEditor, InAnUndoListItBelongsToTheListOwnersDocument) {
    ClickCell(0, 0);
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    TVDEditVDData &cellDoc = editor->GetEditVDData();
    CaretInCell(1);
    auto item = std::make_unique<TVDLabelItemInfo>(&cellDoc, 0, u"label");
    TVDLabelItemInfo *label = item.get();
    ASSERT_TRUE(editor->InsertItem(u"", std::move(item)));
    ASSERT_EQ(label->GetParentVDData(), &cellDoc);
    ASSERT_EQ(cellDoc.RedoList->FVDData, &F.Doc());
    editor->Undo();
    Settle();
    ASSERT_EQ(cellDoc.GetItemNo(label), -1);
    EXPECT_EQ(label->GetParentVDData(), &F.Doc());
    editor->Redo();
    Settle();
    ASSERT_NE(cellDoc.GetItemNo(label), -1);
    EXPECT_EQ(label->GetParentVDData(), &cellDoc);
}
