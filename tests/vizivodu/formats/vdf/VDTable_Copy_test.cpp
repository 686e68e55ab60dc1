// Copies of items keep their whole content: a document appended to another and a note copied
// with its document come out as the native format writes the original, tables (their grid,
// properties, cells' items, nested tables and pictures) and persistent checkpoints included.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// The cell is emptied first, so the given line is its only item whatever CreateEx put there.
void FillCell(TVDTableCellData &cell, const char16_t *text) {
    cell.Clear();
    cell.AddNL(text, 0, 0);
}

// The reference is taken before the move and stays valid after it: only ownership passes to the
// document, the table object itself does not change place.
TVDTableItemInfo &AddTable(TCustomVDData &doc, int32_t rows, int32_t cols) {
    auto table = TVDTableItemInfo::CreateEx(rows, cols, &doc);
    TVDTableItemInfo &added = *table;
    doc.AddItem(u"", std::move(table));
    return added;
}

void AddTwoByTwo(TCustomVDData &doc) {
    TVDTableItemInfo &table = AddTable(doc, 2, 2);
    FillCell(*table.GetCells(0, 0), u"00");
    FillCell(*table.GetCells(0, 1), u"01");
    FillCell(*table.GetCells(1, 0), u"10");
    FillCell(*table.GetCells(1, 1), u"Ячейка 11");
}

// The 2 x 2 merge covers rows 0-1 of columns 0-1, so (0, 2) and row 2 are left free to carry the
// cell's own settings and the row setting. The lines before and after show that the table also
// keeps its place among other items.
void AddStyledTable(TCustomVDData &doc) {
    doc.AddNL(u"before", 0, 0);
    TVDTableItemInfo &table = AddTable(doc, 3, 3);
    table.MergeCells(0, 0, 2, 2, true);
    FillCell(*table.GetCells(0, 0), u"merged");
    TVDTableCellData &cell = *table.GetCells(0, 2);
    cell.SetColor(0x00FF80);
    cell.SetHint(u"hint");
    cell.SetVAlign(vdcBottom);
    table.SetColor(vdtcCellBorderColor, gfx::clGreen);
    table.SetCellPadding(4);
    table.SetRowKeepTogether(true, 2);
    table.SetBackgroundImageFileName(u"back.png");
    doc.AddNL(u"after", 0, 0);
}

// The inner table is created with the outer cell as its parent, and both its cells are filled
// before the move, after which the local pointer is null.
void AddNestedTable(TCustomVDData &doc) {
    TVDTableItemInfo &table = AddTable(doc, 1, 2);
    FillCell(*table.GetCells(0, 0), u"outer");
    TVDTableCellData &outer = *table.GetCells(0, 1);
    outer.Clear();
    auto nested = TVDTableItemInfo::CreateEx(2, 1, &outer);
    FillCell(*nested->GetCells(0, 0), u"inner");
    FillCell(*nested->GetCells(1, 0), u"inner 2");
    outer.AddItem(u"", std::move(nested));
}

void AddPictureAndCheckpointInACell(TCustomVDData &doc) {
    TVDTableItemInfo &table = AddTable(doc, 1, 1);
    TVDTableCellData &cell = *table.GetCells(0, 0);
    cell.Clear();
    cell.AddNamedCheckpointExTag(u"in the cell", true, u"tag");
    // The flag is set through NotAddedCP straight after the checkpoint is made, before the next
    // line is added to the cell.
    cell.NotAddedCP->Persistent = true;
    cell.AddNL(u"picture:", 0, 0);
    cell.AddPictureEx("pic", std::make_unique<gfx::TBitmap>(3, 2), -1, vdvaBaseline);
    // Unlike the picture above, whose ownership is handed over, this bitmap is destroyed at the
    // end of the statement, so its pointer must not be used later.
    cell.SetBackgroundImage(std::make_unique<gfx::TBitmap>(2, 2).get());
}

void AddPersistentCheckpoint(TCustomVDData &doc) {
    doc.AddNL(u"a", 0, 0);
    doc.AddNamedCheckpointExTag(u"kept", false, {});
    doc.NotAddedCP->Persistent = true;
    doc.AddNL(u"b", 0, 0);
}

// Fill takes the common base type, so one builder serves a plain document as well as the document
// inside a note. Name only labels a failure.
struct TContent {
    const char *Name;
    std::function<void(TCustomVDData &)> Fill;
};

const TContent Contents[] = {
    {"a 2 x 2 table", AddTwoByTwo},
    {"merged cells, colours and row settings", AddStyledTable},
    {"a nested table", AddNestedTable},
    {"a picture and a checkpoint in a cell", AddPictureAndCheckpointInACell},
    {"a persistent checkpoint", AddPersistentCheckpoint},
};

// Both sides of a comparison must go through here: the options are set on the document just before
// saving, so a difference in bytes comes from the content and not from how it was saved.
std::string Bytes(TCustomVDData &doc) {
    doc.SetVDFOptions(TVDFOptions{vdfoSavePicturesBody});
    return test::SaveVDFBytes(doc);
}

// Source and target share one style object, which keeps style differences out of the comparison.
class ItemCopies : public ::testing::Test {
protected:
    ItemCopies() : Style(nullptr) {}
    TVDStyle Style;
};

} // namespace

TEST_F(ItemCopies, ADocumentAppendedToAnotherKeepsItsWholeContent) {
    for (const TContent &content : Contents) {
        SCOPED_TRACE(content.Name);
        TTestDocument source(&Style), target(&Style);
        content.Fill(source);
        // The target is empty before this call, so its bytes can equal the source's only if
        // nothing is lost and nothing extra is added.
        target.AppendFrom(source);
        EXPECT_EQ(Bytes(target), Bytes(source));
    }
}

namespace {

// The note's document and its copy's, as native bytes.
template <class T>
std::pair<std::string, std::string> CopyNote(TVDStyle &style, const TContent &content) {
    TTestDocument doc(&style);
    doc.AddNL(u"text", 0, 0);
    auto &note = test::AddNote<T>(doc, [&content](T &n) { content.Fill(n.GetDocument()); });
    // The copy is made for the same parent document and is owned here, outside the document's
    // items. Both notes are turned into bytes while doc is still alive.
    const std::unique_ptr<TCustomVDItemInfo> copy = note.CreateCopy(&doc, false);
    return {Bytes(note.GetDocument()), Bytes(static_cast<T &>(*copy).GetDocument())};
}

} // namespace

TEST_F(ItemCopies, ACopiedNoteKeepsItsDocumentsWholeContent) {
    for (const TContent &content : Contents) {
        SCOPED_TRACE(content.Name);
        // The list is built in full before the loop starts, so all four kinds of note are copied
        // and saved before the first comparison.
        for (const auto &[original, copy] : {CopyNote<TVDFootnoteItemInfo>(Style, content),
                                             CopyNote<TVDEndnoteItemInfo>(Style, content),
                                             CopyNote<TVDSidenoteItemInfo>(Style, content),
                                             CopyNote<TVDTextBoxItemInfo>(Style, content)}) {
            EXPECT_EQ(copy, original);
        }
    }
}
