// Tables read in at an editor's caret whose cells hold footnotes, sequence numbers or list
// items, and notes that renumber those in closed cells: the cells are laid out with the numbers the
// notes end with, in the main editor, in an open cell and in a cell of a table nested in one, as a
// full formatting does.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/tables/CellLayoutTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/DragDrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// A footnote whose own text is "n".
void AddFootnote(TCustomVDData &doc) {
    test::AddNote<TVDFootnoteItemInfo>(
        doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"n", 0, 0); });
}

// What is read in: a 1 x 2 table ("00", "01") whose cell (0, 1) ends in a footnote, in a
// sequence number or in a list item numbered from 10; or "p" and a footnote.
enum TContent { cTableNote, cTableSequence, cTableList, cNote };

// List style 0, decimal.
void AddDecimalList(TVDStyle &style) {
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
}

// The cell's numbered item of the content.
void AddNumbered(TCustomVDData &cell, TContent content) {
    if (content == cTableNote) {
        AddFootnote(cell);
    } else if (content == cTableSequence) {
        auto seq = std::make_unique<TVDSeqItemInfo>(&cell, u"fig", vdseqDecimal, 0, 0, false);
        seq->ParaNo = -1;
        cell.AddItem(u"", std::move(seq));
    } else {
        auto marker = std::make_unique<TVDMarkerItemInfo>(&cell, 0, 0, 10, true);
        marker->ParaNo = 0;
        cell.AddItem(u"", std::move(marker));
        cell.AddNL(u"l", 0, -1);
    }
}

// The content alone, as native bytes (rtf: as RTF).
std::string Source(TContent content, bool rtf) {
    test::TEditorFixture source;
    AddDecimalList(source.Style);
    source.Doc().Clear();
    if (content != cNote) {
        auto table = TVDTableItemInfo::CreateEx(1, 2, &source.Doc());
        test::FillWithPositions(*table);
        AddNumbered(*table->GetCells(0, 1), content);
        table->ParaNo = 0;
        source.Doc().AddItem(u"", std::move(table));
    } else {
        source.Doc().AddNL(u"p", 0, 0);
        AddFootnote(source.Doc());
    }
    source.Doc().AddNL(u"z", 0, 0);
    source.Editor->Format();
    source.Select(0, 0, content == cNote ? 1 : 0, 1);
    rtl::TMemoryStream stream;
    if (rtf) {
        source.Editor->SaveRTFToStream(stream, true);
    } else {
        source.Doc().SaveVDFToStream(stream, true, gfx::clNone, nullptr, nullptr, true);
    }
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       static_cast<size_t>(stream.GetSize()));
}

// The content read in at the caret.
void Read(TCustomViziVoduEdit &e, TContent content, bool rtf) {
    const std::string bytes = Source(content, rtf);
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    ASSERT_TRUE(rtf ? e.InsertRTFFromStreamEd(stream) : e.InsertVDFFromStreamEd(stream));
}

// The editor's draw items and those of every cell in it.
std::string Layout(TCustomViziVoduEdit &e) {
    std::string out = test::DumpDrawItems(e.GetEditVDData());
    test::CellLayouts(e.GetEditVDData(), out);
    return out;
}

// Every table of data, nested ones too, is laid out from its content at the next formatting,
// whatever its width.
void MarkTablesChanged(TCustomVDData &data) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        if (auto *t = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i))) {
            t->Changed();
            for (int32_t r = 0; r < t->GetRowCount(); ++r) {
                for (int32_t c = 0; c < t->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = t->GetCells(r, c)) {
                        MarkTablesChanged(*cell->GetVDData());
                    }
                }
            }
        }
    }
}

// Where the caret stands: in "before" of the main editor, in the open cell (0, 1) of the outer
// table, or in the open cell (1, 1) of the table nested in the outer cell (0, 0).
enum TPlace { pMain, pOuterCell, pInnerCell };

TCustomViziVoduEdit *Open(test::TNestedCells &d, TPlace place) {
    switch (place) {
    case pMain:
        return d.F.Editor;
    case pOuterCell:
        d.Table->EditCell(0, 1);
        d.Settle();
        return d.Editor();
    case pInnerCell:
        return d.OpenInner(1, 1);
    }
    return nullptr;
}

// At the end of the editor's first item.
void CaretAtEndOfFirstItem(TCustomViziVoduEdit &e) {
    TVDEditVDData &data = e.GetEditVDData();
    data.Deselect(nullptr, false);
    data.SetCaretToItem(0, data.GetOffsAfterItem(0));
    data.ChangeCaret(false, false, false, false);
}

struct TReadCase {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &, TContent)> Insert;
};

const TReadCase ReadCases[] = {
    {"native bytes", [](TCustomViziVoduEdit &e, TContent c) { Read(e, c, false); }},
    {"RTF", [](TCustomViziVoduEdit &e, TContent c) { Read(e, c, true); }},
    {"native bytes pasted",
     [](TCustomViziVoduEdit &e, TContent c) {
         test::PutOnClipboard(CF_VDF, test::NativeBlock(Source(c, false)));
         e.PasteVDF();
     }},
    {"RTF pasted",
     [](TCustomViziVoduEdit &e, TContent c) {
         test::PutOnClipboard(CF_RTF, Source(c, true));
         EXPECT_TRUE(e.PasteRTF());
     }},
    {"native bytes dropped",
     [](TCustomViziVoduEdit &e, TContent c) {
         int32_t left = 0, top = 0;
         e.GetItemClientCoords(0, left, top);
         ui::DragMimeOverControlForTesting(
             e, {{"application/x-vizivodu", test::NativeBlock(Source(c, false))}},
             {left + 11, top + 5}, {}, ui::DROPEFFECT_COPY, true);
     }},
};

const char *const PlaceNames[] = {"main editor", "open cell", "nested open cell"};

// The layout layout() reads, as the edit in e left it, as undo and redo of the edit in e leave
// it, and as a full formatting of whole gives it.
void ExpectLaidOutAsWhole(test::TNestedCells &d, TCustomViziVoduEdit &e, TCustomViziVoduEdit &whole,
                          const std::function<std::string()> &layout) {
    const std::string edited = layout();
    e.Undo();
    d.Settle();
    e.Redo();
    d.Settle();
    EXPECT_EQ(layout(), edited) << "redone";
    MarkTablesChanged(whole.GetEditVDData());
    whole.Format();
    d.Settle();
    EXPECT_EQ(layout(), edited) << "formatted whole";
}

} // namespace

// Mended: a table read in first at the caret was laid out as it went in, before its cells'
// footnotes were numbered (they take their numbers once the table is in the document); the
// reformatting after the reading kept the table's layout, its width being the same, and the
// note's mark kept the width of no number.
TEST(NumbersReadAtCaret, ATableReadInLaysItsCellsOutWithTheirNotesNumbered) {
    const char *const contentNames[] = {"a note", "a sequence number", "a list item"};
    for (const TContent content : {cTableNote, cTableSequence, cTableList}) {
        for (const TReadCase &c : ReadCases) {
            for (const TPlace place : {pMain, pOuterCell, pInnerCell}) {
                SCOPED_TRACE(std::string(contentNames[content]) + " in a cell, " + c.Name + ", " +
                             PlaceNames[place]);
                test::TNestedCells d;
                AddDecimalList(d.F.Style);
                TCustomViziVoduEdit *e = Open(d, place);
                ASSERT_NE(e, nullptr);
                CaretAtEndOfFirstItem(*e);
                c.Insert(*e, content);
                d.Settle();
                ASSERT_NE(test::FirstTableIn(e->GetEditVDData()), nullptr);
                ExpectLaidOutAsWhole(d, *e, *e, [e] { return Layout(*e); });
            }
        }
    }
}

// A note read in at the caret of an open cell, or of a cell of the table nested in one, moves
// the number of the note in the closed cell (1, 1) of the outer table from "9" to "10": that
// cell is laid out with its wider number, as a full formatting of the main editor lays it out.
TEST(NumbersReadAtCaret, ANoteReadInAnOpenCellLaysOutTheClosedCellsWhoseNumbersMoved) {
    for (const TReadCase &c : ReadCases) {
        for (const TPlace place : {pOuterCell, pInnerCell}) {
            SCOPED_TRACE(std::string(c.Name) + ", " + PlaceNames[place]);
            test::TNestedCells d;
            test::AddNote<TVDFootnoteItemInfo>(*d.Inner().GetCells(0, 0),
                                               [](TVDFootnoteItemInfo &n) {
                                                   n.Reset = true;
                                                   n.StartFrom = 8;
                                                   n.GetDocument().AddNL(u"n", 0, 0);
                                               });
            TVDFootnoteItemInfo &later = test::AddNote<TVDFootnoteItemInfo>(
                *d.Table->GetCells(1, 1),
                [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"n", 0, 0); });
            d.F.Editor->Format();
            d.F.Doc().UndoList->Clear();
            ASSERT_EQ(later.GetText(), u"9");
            TCustomViziVoduEdit *e = Open(d, place);
            ASSERT_NE(e, nullptr);
            CaretAtEndOfFirstItem(*e);
            c.Insert(*e, cNote);
            d.Settle();
            ASSERT_EQ(later.GetText(), u"10");
            TVDTableCellData &closed = *d.Table->GetCells(1, 1);
            ExpectLaidOutAsWhole(d, *e, *d.F.Editor, [&closed] {
                return test::DumpDrawItems(closed) + "height " +
                       std::to_string(closed.DocumentHeight);
            });
        }
    }
}
