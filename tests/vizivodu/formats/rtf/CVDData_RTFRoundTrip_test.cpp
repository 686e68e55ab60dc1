// Random documents written as RTF and read back by our own reader: the same paragraphs, text,
// table shapes and the text and paragraph properties RTF carries.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

// Our reader does not read shapes yet: the boxes of sidenotes and text boxes (written as "\shp"
// groups) are left out of what is compared until it does; then this becomes true.
constexpr bool kReaderReadsShapes = false;

// A document as lines of what RTF carries, one a paragraph or table, cells and notes nested:
//   "[alignment left first right before after] {font size BIU colour}text" for paragraphs,
//   list paragraphs "[... list <type> <level>: left first]" with the list level's indents,
//   "/" line breaks, "\t" tabs, "<picture>", "<seq name>", "<footnote ...>", "@name" bookmarks.
// What RTF cannot carry is named here:
// - a break is written as an empty paragraph with a bottom border; our reader does not read
//   paragraph borders, so the break comes back as an empty paragraph (random documents have no
//   empty paragraphs of their own): both are "[empty paragraph]";
// - labels are written as their text and come back as text;
// - tags, style names and the styles' own numbering are not carried;
// - pictures come back as pictures, their data not compared here (the picture tests do).
class TDescriber {
public:
    explicit TDescriber(std::vector<std::string> &out) : FOut(out) {}

    void Document(TCustomVDData &doc, const std::string &indent);

private:
    void Paragraph(TCustomVDData &doc, int32_t first, int32_t last, const std::string &indent);
    std::string ParaHead(TCustomVDData &doc, int32_t first);
    void Item(TCustomVDData &doc, int32_t itemNo, std::string &line, std::string &lastKey);
    void Text(const TVDStyle &style, int32_t styleNo, const std::u16string &text, std::string &line,
              std::string &lastKey);
    void Table(TVDTableItemInfo &table, const std::string &indent);
    std::string Note(TCustomVDNoteItemInfo &note);

    std::vector<std::string> &FOut;
};

bool IsEmptyParagraph(TCustomVDData &doc, int32_t first, int32_t last) {
    TCustomVDItemInfo &item = *doc.GetItem(first);
    if (item.StyleNo == StyleNoBreak) {
        return true;
    }
    if (first != last || !item.IsText() || !doc.GetItemText(first).empty()) {
        return false;
    }
    return true;
}

void TDescriber::Document(TCustomVDData &doc, const std::string &indent) {
    int32_t first = 0;
    while (first < doc.ItemCount()) {
        int32_t last = first;
        while (last + 1 < doc.ItemCount() && !doc.GetItem(last + 1)->ParaStart(false)) {
            ++last;
        }
        if (doc.GetItem(first)->StyleNo == StyleNoTable) {
            Table(static_cast<TVDTableItemInfo &>(*doc.GetItem(first)), indent);
        } else if (IsEmptyParagraph(doc, first, last)) {
            FOut.push_back(indent + "[empty paragraph]");
        } else {
            Paragraph(doc, first, last, indent);
        }
        first = last + 1;
    }
}

std::string TDescriber::ParaHead(TCustomVDData &doc, int32_t first) {
    const TVDStyle &style = *doc.GetVDStyle();
    TCustomVDItemInfo &item = *doc.GetItem(first);
    const TParaInfo &p = style.GetParaStyles().GetItem(item.ParaNo);
    auto twips = [&](TVDStyleLength v) { return std::to_string(style.GetAsTwips(v)); };
    std::string head = "[" + std::to_string(p.GetAlignment()) + " ";
    if (item.StyleNo == StyleNoListMarker) {
        auto &marker = static_cast<TVDMarkerItemInfo &>(item);
        const TVDListLevel *level = marker.GetLevelInfo(&style);
        head += "list " + std::to_string(level ? int(level->GetListType()) : -1) + " " +
                std::to_string(marker.Level) + ": ";
        if (level) {
            head += twips(level->GetLeftIndent()) + " " +
                    twips(level->GetMarkerIndent() - level->GetLeftIndent());
        }
    } else {
        head += twips(p.GetLeftIndent()) + " " + twips(p.GetFirstIndent());
    }
    head += " " + twips(p.GetRightIndent()) + " " + twips(p.GetSpaceBefore()) + " " +
            twips(p.GetSpaceAfter());
    const TVDBorder &border = p.GetBorder();
    if (border.Style != vdbNone) {
        const TVDBooleanRect &v = border.VisibleBorders;
        head += " border " + std::to_string(int(border.Style)) + " " + std::to_string(v.Left) +
                std::to_string(v.Top) + std::to_string(v.Right) + std::to_string(v.Bottom);
    }
    return head + "] ";
}

void TDescriber::Paragraph(TCustomVDData &doc, int32_t first, int32_t last,
                           const std::string &indent) {
    std::string line = indent + ParaHead(doc, first);
    std::string lastKey;
    for (int32_t i = first; i <= last; ++i) {
        if (i > first && doc.GetItem(i)->GetBR()) {
            line += "/";
            lastKey.clear();
        }
        Item(doc, i, line, lastKey);
    }
    FOut.push_back(line);
}

void TDescriber::Text(const TVDStyle &style, int32_t styleNo, const std::u16string &text,
                      std::string &line, std::string &lastKey) {
    if (text.empty()) {
        return;
    }
    const TFontInfo &t = style.GetTextStyles().GetItem(styleNo);
    const gfx::TFontStyles fs = t.GetStyle();
    const std::string key =
        "{" + rtl::Utf16ToUtf8(t.GetFontName()) + " " + std::to_string(t.GetSizeDouble()) + " " +
        std::to_string(fs.Contains(gfx::fsBold)) + std::to_string(fs.Contains(gfx::fsItalic)) +
        std::to_string(fs.Contains(gfx::fsUnderline)) + " " + std::to_string(t.GetColor()) + "}";
    if (key != lastKey) {
        line += key;
        lastKey = key;
    }
    line += rtl::Utf16ToUtf8(text);
}

void TDescriber::Item(TCustomVDData &doc, int32_t itemNo, std::string &line, std::string &lastKey) {
    TCustomVDItemInfo &item = *doc.GetItem(itemNo);
    const TVDStyle &style = *doc.GetVDStyle();
    if (item.Checkpoint && !item.Checkpoint->Name.empty()) {
        line += "@" + rtl::Utf16ToUtf8(item.Checkpoint->Name);
    }
    if (item.IsText()) {
        Text(style, item.StyleNo, doc.GetItemText(itemNo), line, lastKey);
        return;
    }
    std::string other;
    switch (item.StyleNo) {
    case StyleNoLabel: {
        auto &label = static_cast<TVDLabelItemInfo &>(item);
        Text(style, label.GetActualTextStyleNo(&doc), label.GetText(), line, lastKey);
        return;
    }
    case StyleNoListMarker:
        return; // described in the paragraph's head
    case StyleNoTab:
        other = "\\t";
        break;
    case StyleNoPicture:
    case StyleNoHotPicture:
        other = "<picture>";
        break;
    case StyleNoSequence:
        other = "<seq " + rtl::Utf16ToUtf8(static_cast<TVDSeqItemInfo &>(item).SeqName) + ">";
        break;
    case StyleNoFootnote:
    case StyleNoEndnote:
        other = Note(static_cast<TCustomVDNoteItemInfo &>(item));
        break;
    case StyleNoSidenote:
    case StyleNoTextBox:
        if (kReaderReadsShapes) {
            other = Note(static_cast<TCustomVDNoteItemInfo &>(item));
        } else if (item.StyleNo == StyleNoSidenote) {
            // Without its shape a sidenote leaves its number: a bookmark around a SEQ field.
            auto &note = static_cast<TCustomVDNoteItemInfo &>(item);
            other = "@_sidenote" + std::to_string(note.GetIndexInList(doc.GetSeqList(false))) +
                    "<seq " + rtl::Utf16ToUtf8(note.SeqName) + ">";
        }
        break;
    default:
        other = "<item " + std::to_string(item.StyleNo) + ">";
        break;
    }
    if (!other.empty()) {
        line += other;
        lastKey.clear();
    }
}

std::string TDescriber::Note(TCustomVDNoteItemInfo &note) {
    std::vector<std::string> lines;
    TDescriber(lines).Document(note.GetDocument(), "");
    std::string out = "<" + std::to_string(note.StyleNo);
    for (const std::string &l : lines) {
        out += " " + l;
    }
    return out + ">";
}

void TDescriber::Table(TVDTableItemInfo &table, const std::string &indent) {
    std::string shape = indent + "table " + std::to_string(table.GetRowCount()) + "x" +
                        std::to_string(table.GetColCount()) + ":";
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        const TVDTableRow &row = *table.GetRows().Get(r);
        shape += r > 0 ? " /" : "";
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            if (TVDTableCellData *cell = row.Get(c)) {
                shape.append(" ").append(std::to_string(cell->GetColSpan()));
                shape.append("x").append(std::to_string(cell->GetRowSpan()));
            } else {
                shape.append(" -");
            }
        }
    }
    FOut.push_back(shape);
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        const TVDTableRow &row = *table.GetRows().Get(r);
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            if (TVDTableCellData *cell = row.Get(c)) {
                FOut.push_back(indent + "cell " + std::to_string(r) + "," + std::to_string(c));
                Document(*cell, indent + "  ");
            }
        }
    }
}

std::vector<std::string> Describe(TCustomVDData &doc) {
    std::vector<std::string> out;
    TDescriber(out).Document(doc, "");
    return out;
}

// Two tables with nothing between them are one table in RTF (Word and LibreOffice join them
// too): an empty paragraph goes between them before writing.
void SeparateAdjacentTables(TCustomVDData &doc) {
    for (int32_t i = doc.ItemCount() - 1; i >= 0; --i) {
        if (doc.GetItem(i)->StyleNo != StyleNoTable) {
            continue;
        }
        auto &table = static_cast<TVDTableItemInfo &>(*doc.GetItem(i));
        for (int32_t r = 0; r < table.GetRowCount(); ++r) {
            const TVDTableRow &row = *table.GetRows().Get(r);
            for (int32_t c = 0; c < row.GetCount(); ++c) {
                if (TVDTableCellData *cell = row.Get(c)) {
                    SeparateAdjacentTables(*cell);
                }
            }
        }
        if (i > 0 && doc.GetItem(i - 1)->StyleNo == StyleNoTable) {
            std::unique_ptr<TCustomVDItemInfo> empty = ViziVoduTextItemClass->Create(&doc);
            empty->StyleNo = 0;
            empty->ParaNo = 0;
            doc.GetItems().InsertObject(i, "", std::move(empty));
        }
    }
}

class RTFRoundTrip : public testing::TestWithParam<uint32_t> {
protected:
    RTFRoundTrip() : Style(nullptr), Doc(&Style), ReadStyle(nullptr), Read(&ReadStyle) {
        test::AddRandomDocumentStyles(Style);
        Doc.SetRTFOptions({vdrtfDuplicateUnicode});
        Props.SetTextStyleMode(vdrsAddIfNeeded);
        Props.SetParaStyleMode(vdrsAddIfNeeded);
    }

    TVDRTFErrorCode ReadBack(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Read, false);
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDStyle ReadStyle;
    test::TTestDocument Read;
    TVDRTFReaderProperties Props;
};

TEST_P(RTFRoundTrip, EveryItemKindComesBackAsWritten) {
    test::TRandomDocumentKinds kinds;
    kinds.Fields = kinds.Boxes = true;
    test::FillRandomDocument(Doc, GetParam(), kinds);
    SeparateAdjacentTables(Doc);
    const std::string rtf = test::SaveRTFBytes(Doc);
    int32_t depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            ASSERT_GT(depth, 0) << i;
            --depth;
        }
    }
    ASSERT_EQ(depth, 0);
    ASSERT_EQ(ReadBack(rtf), rtf_ec_OK);
    const std::vector<std::string> written = Describe(Doc);
    const std::vector<std::string> read = Describe(Read);
    size_t i = 0;
    while (i < written.size() && i < read.size() && written[i] == read[i]) {
        ++i;
    }
    auto at = [i](const std::vector<std::string> &lines) {
        return i < lines.size() ? lines[i] : std::string("(none)");
    };
    EXPECT_TRUE(read == written) << "line " << i << "\nwritten: " << at(written)
                                 << "\nread:    " << at(read) << "\n"
                                 << rtf;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RTFRoundTrip, testing::Range(1u, 41u));

// Every cell ends with a paragraph after a nested table, and readers take an empty one there as
// that end; a break ending such a cell (its empty paragraph with a bottom border) is kept.
class RTFRoundTripCells : public RTFRoundTrip {};

TEST_F(RTFRoundTripCells, ABreakAfterANestedTableEndsItsCell) {
    for (const int32_t breaks : {0, 1, 2}) {
        SCOPED_TRACE(breaks);
        Doc.Clear();
        Read.Clear();
        Doc.AddNL(u"before", 0, 0);
        auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
        TVDTableCellData &cell = *table->GetCells(0, 0);
        cell.Clear();
        auto nested = TVDTableItemInfo::CreateEx(1, 1, &cell);
        nested->GetCells(0, 0)->Clear();
        nested->GetCells(0, 0)->AddNL(u"inner", 0, 0);
        cell.AddItem(u"", std::move(nested));
        for (int32_t i = 0; i < breaks; ++i) {
            cell.AddBreak();
        }
        table->GetCells(0, 1)->Clear();
        table->GetCells(0, 1)->AddNL(u"beside", 0, 0);
        Doc.AddItem(u"", std::move(table));
        Doc.AddNL(u"after", 0, 0);
        const std::string rtf = test::SaveRTFBytes(Doc);
        ASSERT_EQ(ReadBack(rtf), rtf_ec_OK);
        EXPECT_EQ(Describe(Read), Describe(Doc)) << rtf;
    }
}

// Mended: a document ending with a table came back with an empty paragraph after it, in the
// table's paragraph style (a band and a line in other programs where it had a background and a
// border): RTF's last paragraph end was written after the table's last row. A note's document
// ending with a table ends with it too, and so does every header and footer (they gained the
// empty paragraph their group's "\par" gave after the table).
TEST_F(RTFRoundTripCells, ADocumentEndingWithATableEndsWithIt) {
    TParaInfo &bordered = Style.GetParaStyles().Add();
    bordered.GetBorder().Style = vdbSingle;
    bordered.GetBorder().Width = 2;
    bordered.GetBorder().VisibleBorders.SetValues(false, false, false, true);
    const int32_t paraNo = Style.GetParaStyles().GetCount() - 1;
    const auto addTable = [paraNo](TCustomVDData &doc) {
        auto table = TVDTableItemInfo::CreateEx(1, 2, &doc);
        table->ParaNo = paraNo;
        for (int32_t c = 0; c < 2; ++c) {
            table->GetCells(0, c)->Clear();
            table->GetCells(0, c)->AddNL(c == 0 ? u"cell" : u"beside", 0, 0);
        }
        doc.AddItem(u"", std::move(table));
    };
    enum TPlace { Main, Note, Header, Footer };
    const struct {
        const char *Name;
        TPlace Place;
        TVDHFType Kind;
    } places[] = {{"document", Main, vdhftNormal},
                  {"note", Note, vdhftNormal},
                  {"header", Header, vdhftNormal},
                  {"footer", Footer, vdhftNormal},
                  {"first page's header", Header, vdhftFirstPage},
                  {"first page's footer", Footer, vdhftFirstPage},
                  {"even pages' header", Header, vdhftEvenPages},
                  {"even pages' footer", Footer, vdhftEvenPages}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.Name);
        Doc.Clear();
        Read.Clear();
        Doc.AddNL(u"before", 0, 0);
        test::TTestDocument part(&Style), partRead(&ReadStyle);
        TCustomVDData *parts[6] = {};
        if (place.Place == Note) {
            test::AddNote<TVDFootnoteItemInfo>(Doc, [&](TVDFootnoteItemInfo &n) {
                n.GetDocument().AddNL(u"note", 0, 0);
                addTable(n.GetDocument());
            });
            Doc.AddNL(u"after", 0, -1);
        } else if (place.Place == Main) {
            addTable(Doc);
        } else {
            part.AddNL(u"running", 0, 0);
            addTable(part);
            parts[2 * int32_t(place.Kind) + (place.Place == Footer ? 1 : 0)] = &part;
            if (place.Place == Header) {
                Props.SetHeader(&partRead, place.Kind);
            } else {
                Props.SetFooter(&partRead, place.Kind);
            }
        }
        rtl::TMemoryStream stream;
        TVDRTFSavingData saving;
        ASSERT_TRUE(Doc.SaveRTFToStream(stream, false, 0, gfx::clWindow, nullptr, saving,
                                        vdrtfdtMain, true, false, parts[0], parts[1], parts[2],
                                        parts[3], parts[4], parts[5]));
        const std::string rtf(reinterpret_cast<const char *>(stream.GetMemory()),
                              size_t(stream.GetSize()));
        ASSERT_EQ(ReadBack(rtf), rtf_ec_OK);
        EXPECT_EQ(Describe(Read), Describe(Doc)) << rtf;
        EXPECT_EQ(Describe(partRead), Describe(part)) << rtf;
        Props.SetHeader(nullptr, place.Kind);
        Props.SetFooter(nullptr, place.Kind);
    }
}

// A nested table alone in its cell, given a paragraph style with a border: the paragraph that
// ends the cell after it took that style's border and came back as a break after the table.
TEST_F(RTFRoundTripCells, ANestedTableInABorderedParagraphEndsItsCell) {
    TParaInfo &bordered = Style.GetParaStyles().Add();
    bordered.GetBorder().Style = vdbSingle;
    bordered.GetBorder().Width = 2;
    bordered.GetBorder().VisibleBorders.SetValues(false, false, false, true);
    const int32_t paraNo = Style.GetParaStyles().GetCount() - 1;
    Doc.AddNL(u"before", 0, 0);
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    cell.Clear();
    auto nested = TVDTableItemInfo::CreateEx(1, 1, &cell);
    nested->GetCells(0, 0)->Clear();
    nested->GetCells(0, 0)->AddNL(u"inner", 0, 0);
    nested->ParaNo = paraNo;
    cell.AddItem(u"", std::move(nested));
    Doc.AddItem(u"", std::move(table));
    Doc.AddNL(u"after", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    ASSERT_EQ(ReadBack(rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(Read), Describe(Doc)) << rtf;
}

} // namespace
} // namespace vizivodu
