// Random editing sequences: typing Russian and Latin, Enter, Delete, Backspace, caret moves
// and selections, pictures, breaks, footnotes, text with line ends, text and paragraph styles and
// lists, tables and their row, column and cell operations, properties of tables, pictures and the
// editor, footnote documents replaced, and breaks and pictures replaced by new items. After
// every step the partial reformatting equals a full formatting; undoing everything gives the
// start's native-format bytes back, redoing everything the end's.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vizivodu;

namespace {

class TRandomEditor {
public:
    TRandomEditor(test::TEditFixture &f, uint32_t seed) : F(f), Rng(seed) {}

    // One random operation, as the editor control would run it; returns its name.
    std::string Step() {
        TVDEditVDData &doc = F.Doc();
        const int op = Pick(17);
        const bool selection = doc.SelectionExists(false, false);
        if (selection && op <= 7) {
            doc.DeleteSelection_();
        }
        switch (op) {
        case 0:
        case 1:
        case 2:
            F.Type(std::u16string(1, Letters[static_cast<size_t>(Pick(Letters.size()))]));
            return "type";
        case 3:
            doc.OnEnterPress_(Pick(4) == 0, false);
            return "enter";
        case 4:
            doc.OnDeletePress_(Pick(5) == 0, false);
            return "delete";
        case 5:
            doc.OnBackSpacePress_(Pick(5) == 0, false, false, 0);
            return "backspace";
        case 6:
            switch (Pick(3)) {
            case 0:
                Insert(CreateItemForStyleNo(StyleNoBreak, &doc));
                break;
            case 1:
                Insert(CreateItemForStyleNo(StyleNoPicture, &doc));
                break;
            default: {
                auto note = std::make_unique<TVDFootnoteItemInfo>(&doc);
                note->GetDocument().AddNL(u"сноска", 0, 0);
                Insert(std::move(note));
                break;
            }
            }
            return "insert";
        case 7:
            doc.BeginUndoSequence(vdutInsert, true);
            doc.InsertTextW_(StringToRawUnicode(Pick(2) ? u"xy\r\nжз" : u"q\u2028r"), true, false);
            return "text";
        case 8:
            if (selection) {
                doc.DeleteSelection_();
            }
            return "cut";
        case 9:
            doc.ApplyStyleConversion_(Pick(2) * 2, vdscTextStyle, true);
            return "text style";
        case 10:
            doc.BeginUndoSequence(vdutPara, true);
            doc.ApplyParaStyle(Pick(2), vdscParaStyle, true, true);
            return "para style";
        case 11:
            doc.ApplyListStyle(0, Pick(3) - 1, 1, Pick(2) == 0, false,
                               static_cast<TVDParaListOperation>(Pick(3)));
            return "list";
        default:
            Move();
            return "move";
        }
    }

private:
    int Pick(size_t n) { return static_cast<int>(Rng() % n); }

    void Insert(std::unique_ptr<TCustomVDItemInfo> item) {
        if (auto *pic = dynamic_cast<TVDGraphicItemInfo *>(item.get())) {
            item = std::make_unique<TVDGraphicItemInfo>(
                &F.Doc(), std::make_unique<gfx::TBitmap>(12 + Pick(30), 10), vdvaBaseline);
            item->StyleNo = StyleNoPicture;
            (void)pic;
        }
        F.Doc().BeginUndoSequence(vdutInsert, true);
        TVDRawByteString s, split;
        F.Doc().InsertSomething(std::move(item), s, split, false, false, false);
    }

    void Move() {
        TVDEditVDData &doc = F.Doc();
        const bool shift = Pick(3) == 0;
        const bool ctrl = Pick(4) == 0;
        switch (Pick(6)) {
        case 0:
            doc.OnLeftPress(shift, ctrl);
            break;
        case 1:
            doc.OnRightPress(shift, ctrl);
            break;
        case 2:
            doc.OnUpPress(shift, false);
            break;
        case 3:
            doc.OnDownPress(shift, false);
            break;
        case 4:
            doc.OnHomePress(shift, ctrl);
            break;
        default:
            doc.OnEndPress(shift, ctrl);
            break;
        }
    }

    test::TEditFixture &F;
    std::mt19937 Rng;
    const std::u16string Letters = u"abc дежз.,";
};

// Table operations beside the editing steps, from a generator of their own so that the steps of
// the other editor follow the same seeds as before: a table inserted at the caret, rows and
// columns inserted and deleted, cells cleared, cell, row and border properties, cells merged,
// unmerged and split, styles applied to selected cells by the table and by the editor.
class TRandomTableEditor {
public:
    TRandomTableEditor(test::TEditFixture &f, uint32_t seed) : F(f), Rng(seed) {}
    // The editor's commands on selected cells are list commands half of the time (off by
    // default: the older tests keep their steps).
    bool WithLists = false;

    // Nothing (an empty name) most of the time.
    std::string Step() {
        if (Pick(4) != 0) {
            return {};
        }
        TVDTableItemInfo *t = SomeTable();
        if (!t || Pick(8) == 0) {
            auto table = TVDTableItemInfo::CreateEx(1 + Pick(3), 1 + Pick(3), &F.Doc());
            test::FillWithPositions(*table);
            F.Doc().BeginUndoSequence(vdutInsert, true);
            TVDRawByteString s, split;
            F.Doc().InsertSomething(std::move(table), s, split, false, false, false);
            return "insert table";
        }
        return Change(*t);
    }

private:
    int Pick(size_t n) { return static_cast<int>(Rng() % n); }

    TVDTableItemInfo *SomeTable() {
        std::vector<TVDTableItemInfo *> tables;
        for (int32_t i = 0; i < F.Doc().ItemCount(); ++i) {
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(F.Doc().GetItem(i))) {
                tables.push_back(t);
            }
        }
        return tables.empty() ? nullptr : tables[static_cast<size_t>(Pick(tables.size()))];
    }

    // A random position holding a cell of its own.
    void OwnCell(TVDTableItemInfo &t, int32_t &row, int32_t &col) {
        do {
            row = Pick(static_cast<size_t>(t.GetRowCount()));
            col = Pick(static_cast<size_t>(t.GetColCount()));
        } while (!t.GetCells(row, col));
    }

    std::string Change(TVDTableItemInfo &t) {
        const int32_t rows = t.GetRowCount(), cols = t.GetColCount();
        int32_t r = 0, c = 0;
        OwnCell(t, r, c);
        switch (Pick(12)) {
        case 0:
            t.InsertRows(Pick(rows + 1), 1 + Pick(2), Pick(rows + 1) - 1, false);
            return "table rows";
        case 1:
            t.InsertCols(Pick(cols + 1), 1, Pick(cols + 1) - 1, false);
            return "table cols";
        case 2:
            if (rows > 1) {
                t.DeleteRows(Pick(rows - 1), 1, Pick(2) == 0);
            }
            return "delete table row";
        case 3:
            if (cols > 1) {
                t.DeleteCols(Pick(cols - 1), 1, Pick(2) == 0);
            }
            return "delete table col";
        case 4:
            t.Select(r, c, 0, 0);
            t.DeletePartiallySelected();
            t.Deselect();
            return "clear cell";
        case 5:
            t.SetCellColor(Pick(2) ? 0xFF : gfx::clNone, r, c);
            t.SetCellBestWidth(Pick(3) * 40, r, c);
            return "cell properties";
        case 6:
            t.SetRowVAlign(static_cast<TVDCellVAlign>(Pick(3)), r);
            t.SetRowKeepTogether(Pick(2) == 0, r);
            return "row properties";
        case 7:
            t.SetCellVisibleBorders(Pick(2), Pick(2), Pick(2), Pick(2), r, c);
            return "cell borders";
        case 8:
            // Often refused (a cell crossing the rectangle's edge): then nothing is recorded.
            t.MergeCells(r, c, 1 + Pick(3), 1 + Pick(3), Pick(2) == 0);
            return "merge cells";
        case 9:
            t.UnmergeCells(r, c, 1, 1, Pick(2) == 0, Pick(2) == 0);
            return "unmerge cell";
        case 10:
            return CellStyles(t, r, c);
        default:
            t.Select(r, c, 0, 0);
            if (Pick(2) == 0) {
                t.SplitSelectedCellsVertically(1 + Pick(3));
            } else {
                t.SplitSelectedCellsHorizontally(1 + Pick(3));
            }
            t.Deselect();
            return "split cell";
        }
    }

    // Styles of the selected cells' contents, by the table or by the editor's commands while
    // the table is the document's partially selected item: a Unicode text style (0 or the
    // last) or a paragraph style (0 or the indented last).
    std::string CellStyles(TVDTableItemInfo &t, int32_t r, int32_t c) {
        const int32_t rowOffs = std::min(Pick(2), t.GetRowCount() - 1 - r);
        const int32_t colOffs = std::min(Pick(2), t.GetColCount() - 1 - c);
        const bool text = Pick(2) == 0;
        TVDStyle &style = *F.Doc().GetVDStyle();
        const int32_t last =
            (text ? style.GetTextStyles().GetCount() : style.GetParaStyles().GetCount()) - 1;
        const int32_t styleNo = Pick(2) * last;
        const TVDEStyleConversionType convType = text ? vdscTextStyle : vdscParaStyle;
        if (Pick(2) == 0) {
            t.Select(r, c, rowOffs, colOffs);
            t.ApplyStyleConversionToSubVDDatas(styleNo, true, convType);
            t.Deselect();
            return "cell styles";
        }
        TVDEditVDData &doc = F.Doc();
        t.StartSelecting(r, c, true);
        t.Select(r, c, rowOffs, colOffs);
        if (WithLists && Pick(2) == 0) {
            doc.ApplyListStyle(0, Pick(3) - 1, 1 + Pick(3), Pick(2) == 0, false,
                               static_cast<TVDParaListOperation>(Pick(3)));
            doc.Deselect(nullptr, false);
            return "cell lists by the editor";
        }
        if (text) {
            doc.ApplyStyleConversion_(styleNo, convType, true);
        } else {
            doc.BeginUndoSequence(vdutPara, true);
            doc.ApplyParaStyle(styleNo, convType, true, true);
        }
        doc.Deselect(nullptr, false);
        return "cell styles by the editor";
    }

    test::TEditFixture &F;
    std::mt19937 Rng;
};

// Property changes beside the editing steps, from a generator of their own: a table's
// properties by name, a picture's extra properties, the editor's margin and colour, and the
// document of a footnote replaced.
class TRandomPropertyEditor {
public:
    TRandomPropertyEditor(test::TEditFixture &f, uint32_t seed) : F(f), Rng(seed) {}

    // Nothing (an empty name) most of the time.
    std::string Step() {
        if (Pick(3) != 0) {
            return {};
        }
        TVDEditVDData &doc = F.Doc();
        switch (Pick(4)) {
        case 0:
            if (auto *t = Some<TVDTableItemInfo>()) {
                switch (Pick(3)) {
                case 0:
                    t->SetBestWidth(Pick(3) * 60);
                    break;
                case 1:
                    t->SetColor(vdtcColor, Pick(2) ? 0xFF00 : gfx::clNone);
                    break;
                default:
                    t->SetCellPadding(1 + Pick(6));
                    break;
                }
                return "table property";
            }
            return {};
        case 1:
            if (auto *pic = Some<TVDGraphicItemInfo>()) {
                const int32_t itemNo = doc.GetItemNo(pic);
                doc.BeginUndoSequence(vdutModifyItem, true);
                if (Pick(2)) {
                    doc.Do_ExtraIntProperty(itemNo, Pick(2) ? vdepImageWidth : vdepSpacing,
                                            Pick(4) * 9);
                } else {
                    doc.Do_ExtraStrProperty(itemNo, vdespAlt, Pick(2) ? u"ритм" : u"");
                }
                doc.Reformat(false, true, false, itemNo, true);
                return "picture property";
            }
            return {};
        case 2:
            doc.BeginUndoSequence(Pick(2) ? vdutLayout : vdutProperty, true);
            if (Pick(2)) {
                doc.Do_SetIntProperty(vdipLeftMargin, 2 + Pick(3) * 8);
                F.Format();
            } else {
                doc.Do_SetIntProperty(vdipColor, Pick(2) ? 0xEEEEEE : gfx::clNone);
            }
            return "editor property";
        default:
            if (auto *note = Some<TVDFootnoteItemInfo>()) {
                test::TEditFixture scratch;
                scratch.Doc().AddNL(Pick(2) ? u"new note" : u"другая", 0, 0);
                TVDMemoryStream stream;
                scratch.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
                note->ReplaceDocumentEd(stream);
                return "replace note";
            }
            return {};
        }
    }

    // The editor's properties that the steps change, for comparing states.
    std::string EditorProps() {
        return std::to_string(F.Editor->GetIntProperty(vdipLeftMargin)) + " " +
               std::to_string(F.Editor->GetIntProperty(vdipColor));
    }

private:
    int Pick(size_t n) { return static_cast<int>(Rng() % n); }

    template <class T> T *Some() {
        std::vector<T *> found;
        for (int32_t i = 0; i < F.Doc().ItemCount(); ++i) {
            if (auto *item = dynamic_cast<T *>(F.Doc().GetItem(i))) {
                found.push_back(item);
            }
        }
        return found.empty() ? nullptr : found[static_cast<size_t>(Pick(found.size()))];
    }

    test::TEditFixture &F;
    std::mt19937 Rng;
};

// Items replaced beside the editing steps, from a generator of their own: a break by a new one
// of another thickness (its paragraph formatted again), a picture made a hot picture and back.
class TRandomReplacer {
public:
    TRandomReplacer(test::TEditFixture &f, uint32_t seed) : F(f), Rng(seed) {}

    // Nothing (an empty name) most of the time.
    std::string Step() {
        if (Pick(3) != 0) {
            return {};
        }
        TVDEditVDData &doc = F.Doc();
        std::vector<int32_t> found;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            const int32_t styleNo = doc.GetItem(i)->StyleNo;
            if (styleNo == StyleNoBreak || styleNo == StyleNoPicture ||
                styleNo == StyleNoHotPicture) {
                found.push_back(i);
            }
        }
        if (found.empty()) {
            return {};
        }
        const int32_t itemNo = found[static_cast<size_t>(Pick(found.size()))];
        const int32_t styleNo = doc.GetItem(itemNo)->StyleNo;
        if (styleNo == StyleNoBreak) {
            doc.BeginUndoSequence(vdutModifyItem, true);
            int32_t modifyData = 0;
            doc.BeginItemModify(itemNo, modifyData);
            doc.Do_ModifyItem(itemNo, {},
                              std::make_unique<TVDBreakItemInfo>(
                                  &doc, static_cast<uint8_t>(1 + Pick(3) * 10), vdbsLine, 0xFF));
            doc.EndItemModify(itemNo, modifyData);
            return "break replaced";
        }
        const bool toHot = styleNo == StyleNoPicture;
        doc.BeginUndoSequence(toHot ? vdutToHypertext : vdutFromHypertext, true);
        if (toHot) {
            doc.Do_ReplaceItem(itemNo, std::make_unique<TVDHotGraphicItemInfo>(&doc));
        } else {
            doc.Do_ReplaceItem(itemNo, std::make_unique<TVDGraphicItemInfo>(&doc));
        }
        return "picture converted";
    }

private:
    int Pick(size_t n) { return static_cast<int>(Rng() % n); }

    test::TEditFixture &F;
    std::mt19937 Rng;
};

// Each item's first draw item and the document's height.
std::string DumpDrawItemNos(TVDEditVDData &doc) {
    std::string out = std::to_string(doc.DocumentHeight) + ":";
    for (int32_t k = 0; k < doc.ItemCount(); ++k) {
        out += " " + std::to_string(doc.GetItem(k)->DrawItemNo);
    }
    return out;
}

// The draw items after the editing's own reformatting (and the moves it left pending) equal
// those of a full formatting, and so do the items' first draw items and the document's height;
// the caret stays where it was.
void ExpectFormattedAsWhole(test::TEditFixture &f, const std::string &step, int i) {
    TVDEditVDData &doc = f.Doc();
    const std::string drawItemNos = DumpDrawItemNos(doc);
    const std::string partial = test::DumpDrawItems(doc);
    const int32_t item = doc.GetCurItemNo(), offs = doc.GetOffsetInCurItem();
    const bool selection = doc.SelectionExists(false, false);
    int32_t s = 0, so = 0, e = 0, eo = 0;
    if (selection) {
        doc.GetSelectionBounds(s, so, e, eo, false);
    }
    f.Format();
    ASSERT_EQ(test::DumpDrawItems(doc), partial)
        << "after step " << i << " (" << step << "): " << f.Dump() << " paragraphs " << [&] {
               std::string paras;
               for (int32_t k = 0; k < doc.ItemCount(); ++k) {
                   paras += std::to_string(doc.GetItem(k)->ParaNo) + " ";
               }
               return paras;
           }();
    ASSERT_EQ(DumpDrawItemNos(doc), drawItemNos) << "after step " << i << " (" << step << ")";
    f.SetCaret(item, offs);
    if (selection) {
        doc.DoSetSelectionBounds(s, so, e, eo, false);
    }
}

// A Unicode text style, an indented paragraph style, a decimal list, a style conversion that
// takes its user data as the new style, and three paragraphs (Russian, Latin, empty).
TVDListInfo &AddStylesAndText(test::TEditFixture &f) {
    f.Style.GetTextStyles().Add().SetUnicode(true);
    f.Style.GetParaStyles().Add().SetLeftIndent(20);
    TVDListInfo &list = f.Style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    f.Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t, int32_t, int32_t userData, bool,
                                     int32_t &newStyleNo) { newStyleNo = userData; };
    for (const char16_t *p : {u"Съешь же ещё этих мягких", u"French rolls and tea", u""}) {
        f.Doc().AddNL(p, 0, 0);
    }
    return list;
}

} // namespace

TEST(EditRandom, UndoingEverythingRestoresTheStartAndRedoingTheEnd) {
    std::vector<uint32_t> seeds;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        seeds.push_back(seed);
    }
    // Seeds that once (before footnotes were inserted) left a list marker without a paragraph of
    // its own.
    seeds.insert(seeds.end(), {114, 173});
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Tall enough that no scroll bar comes and narrows the text.
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f).GetLevels().Add().SetListType(vdlstLowerAlpha);
        f.Format();
        f.SetCaret(1, 3);
        const std::string start = f.VDFBytes();
        TRandomEditor editor(f, seed);
        // Comparing with a full formatting makes every pending move; checking after some steps
        // only lets moves pile up over several edits first.
        std::mt19937 checks(seed);
        std::string steps;
        for (int i = 0; i < 300; ++i) {
            const std::string step = editor.Step();
            steps += step + "; ";
            ASSERT_GT(f.Doc().ItemCount(), 0);
            if (checks() % 3 != 0 && i < 299) {
                continue;
            }
            ExpectFormattedAsWhole(f, steps, i);
            steps.clear();
            if (HasFatalFailure()) {
                return;
            }
        }
        const std::string end = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << "seed " << seed << ": " << f.Dump();
        f.Format();
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end) << "seed " << seed;
    }
}

TEST(EditRandom, TableCellOperationsUndoAndRedoWithTheRest) {
    for (uint32_t seed = 1; seed <= 15; ++seed) {
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f);
        f.Format();
        f.SetCaret(1, 3);
        const std::string start = f.VDFBytes();
        TRandomEditor editor(f, seed);
        TRandomTableEditor tables(f, seed + 1000);
        for (int i = 0; i < 200; ++i) {
            std::string step = tables.Step();
            if (step.empty()) {
                step = editor.Step();
            }
            ASSERT_GT(f.Doc().ItemCount(), 0);
            for (int32_t k = 0; k < f.Doc().ItemCount(); ++k) {
                if (auto *t = dynamic_cast<TVDTableItemInfo *>(f.Doc().GetItem(k))) {
                    ASSERT_TRUE(test::GridRuleHolds(*t)) << "seed " << seed << " step " << i;
                }
            }
            ExpectFormattedAsWhole(f, step, i);
            if (HasFatalFailure()) {
                return;
            }
        }
        const std::string end = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << "seed " << seed << ": " << f.Dump();
        f.Format();
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end) << "seed " << seed;
    }
}

namespace {

// The markers of data and of its tables' cells, in reading order (notes keep lists of their
// own).
void CollectMarkers(TCustomVDData &data, std::vector<const TVDMarkerItemInfo *> &out) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        TCustomVDItemInfo &item = *data.GetItem(i);
        if (const auto *m = dynamic_cast<const TVDMarkerItemInfo *>(&item)) {
            out.push_back(m);
        }
        if (!dynamic_cast<TVDTableItemInfo *>(&item)) {
            continue;
        }
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *sub = item.GetSubVDData(state, vddFirst); sub;
             sub = item.GetSubVDData(state, vddNext)) {
            CollectMarkers(*sub, out);
        }
    }
}

// The document's marker list holds its markers in the order in which they stand.
::testing::AssertionResult MarkersInDocumentOrder(TVDEditVDData &doc) {
    std::vector<const TVDMarkerItemInfo *> inDocument;
    CollectMarkers(doc, inDocument);
    const TVDMarkerList *list = doc.GetMarkers(false);
    std::vector<const TVDMarkerItemInfo *> listed;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        listed.push_back(list->Get(i));
    }
    if (listed != inDocument) {
        return ::testing::AssertionFailure() << listed.size() << " markers listed, "
                                             << inDocument.size() << " in the document, or "
                                             << "in another order";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// List commands on selected cells among the other steps: the marker list keeps the document's
// order, and everything undoes and redoes.
TEST(EditRandom, ListCommandsOnSelectedCellsUndoAndRedoWithTheRest) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f).GetLevels().Add().SetListType(vdlstLowerAlpha);
        f.Format();
        f.SetCaret(1, 3);
        const std::string start = f.VDFBytes();
        TRandomEditor editor(f, seed);
        TRandomTableEditor tables(f, seed + 2000);
        tables.WithLists = true;
        for (int i = 0; i < 200; ++i) {
            std::string step = tables.Step();
            if (step.empty()) {
                step = editor.Step();
            }
            ASSERT_GT(f.Doc().ItemCount(), 0);
            ASSERT_TRUE(MarkersInDocumentOrder(f.Doc()))
                << "seed " << seed << " step " << i << " (" << step << ")";
            ExpectFormattedAsWhole(f, step, i);
            if (HasFatalFailure()) {
                return;
            }
        }
        const std::string end = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << "seed " << seed << ": " << f.Dump();
        EXPECT_TRUE(MarkersInDocumentOrder(f.Doc())) << "seed " << seed;
        f.Format();
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end) << "seed " << seed;
        EXPECT_TRUE(MarkersInDocumentOrder(f.Doc())) << "seed " << seed;
    }
}

// With an undo list of three groups, rows, columns, cells and whole tables holding list markers
// go into records, come back with undo and redo, and are freed when their records are pushed
// out: after every step the marker list names exactly the document's markers, in order (the
// sanitizer build reports a marker freed while listed).
TEST(EditRandom, MarkersOfCellsInUndoRecordsLeaveTheListWithASmallUndoLimit) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f).GetLevels().Add().SetListType(vdlstLowerAlpha);
        f.Doc().UndoList->Limit = 3;
        f.Format();
        f.SetCaret(1, 3);
        TRandomEditor editor(f, seed);
        TRandomTableEditor tables(f, seed + 4000);
        tables.WithLists = true;
        std::mt19937 rng(seed);
        for (int i = 0; i < 200; ++i) {
            std::string step;
            if (rng() % 8 == 0 && f.Doc().UndoList->Count() > 0) {
                f.Doc().UndoList->Undo(f.Doc());
                step = "undo";
            } else if (rng() % 8 == 0 && f.Doc().RedoList->Count() > 0) {
                f.Doc().RedoList->Redo(f.Doc());
                step = "redo";
            } else {
                const TVDUndoInfos *last = f.Doc().UndoList->Last();
                const int32_t records = last ? last->Count() : 0;
                step = tables.Step();
                if (step.empty()) {
                    step = editor.Step();
                }
                // A change clears the redo list, as the editor control does on every change:
                // a record redone after later changes would name items that moved.
                const TVDUndoInfos *now = f.Doc().UndoList->Last();
                if (now != last || (now && now->Count() != records)) {
                    f.Doc().RedoList->Clear();
                }
            }
            ASSERT_GT(f.Doc().ItemCount(), 0);
            ASSERT_TRUE(MarkersInDocumentOrder(f.Doc()))
                << "seed " << seed << " step " << i << " (" << step << ")";
            f.Format();
        }
    }
}

TEST(EditRandom, KeysInTheMiddleOfALongDocumentLeaveItAsAFullFormattingWould) {
    test::TEditFixture f(300, 20000);
    for (int32_t i = 0; i < 80; ++i) {
        f.Doc().AddNL(u"Синусовый ритм, sinus rhythm " + std::u16string(1, u'a' + i % 26), 0, 0);
    }
    f.Format();
    f.SetCaret(40, 5);
    // The moves of the draw items and items below pile up over the keys and are read only
    // at the end.
    for (int k = 0; k < 60; ++k) {
        if (k % 7 == 6) {
            f.Doc().OnEnterPress_(false, false);
        } else if (k >= 45) {
            f.Doc().OnBackSpacePress_(false, false, false, 0);
        } else {
            f.Doc().KeyPress(u"ритм sinus "[k % 11]);
        }
    }
    ExpectFormattedAsWhole(f, "keys", 60);
}

TEST(EditRandom, PropertyChangesUndoAndRedoWithTheRest) {
    for (uint32_t seed = 1; seed <= 15; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f);
        test::AddNote<TVDFootnoteItemInfo>(
            f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"сноска", 0, 0); });
        f.Format();
        f.SetCaret(1, 3);
        const std::string start = f.VDFBytes();
        TRandomEditor editor(f, seed);
        TRandomTableEditor tables(f, seed + 1000);
        TRandomPropertyEditor props(f, seed + 2000);
        const std::string startProps = props.EditorProps();
        for (int i = 0; i < 200; ++i) {
            std::string step = props.Step();
            if (step.empty()) {
                step = tables.Step();
            }
            if (step.empty()) {
                step = editor.Step();
            }
            ASSERT_GT(f.Doc().ItemCount(), 0);
            ExpectFormattedAsWhole(f, step, i);
            if (HasFatalFailure()) {
                return;
            }
        }
        const std::string end = f.VDFBytes();
        const std::string endProps = props.EditorProps();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << f.Dump();
        EXPECT_EQ(props.EditorProps(), startProps);
        f.Format();
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end);
        EXPECT_EQ(props.EditorProps(), endProps);
    }
}

TEST(EditRandom, ItemReplacementsUndoAndRedoWithTheRest) {
    for (uint32_t seed = 1; seed <= 15; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        test::TEditFixture f(300, 20000);
        AddStylesAndText(f);
        f.Format();
        f.SetCaret(1, 3);
        const std::string start = f.VDFBytes();
        TRandomEditor editor(f, seed);
        TRandomReplacer replacer(f, seed + 3000);
        for (int i = 0; i < 200; ++i) {
            std::string step = replacer.Step();
            if (step.empty()) {
                step = editor.Step();
            }
            ASSERT_GT(f.Doc().ItemCount(), 0);
            ExpectFormattedAsWhole(f, step, i);
            if (HasFatalFailure()) {
                return;
            }
        }
        const std::string end = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << f.Dump();
        f.Format();
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end);
    }
}
