// The editor programs' operations on the document as a whole: styles, building through the
// viewer, files and printing (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/printing/PtVDData.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace wbfuzz::editorops {

// ---- Styles ----

void TProgram::StyleOp() {
    const uint8_t kind = B(), a = B(), b = B();
    TCustomViziVoduEdit &e = W.Innermost();
    TVDStyle &style = W.Style();
    switch (kind % 10) {
    case 0:
        e.ApplyTextStyle(a % style.GetTextStyles().GetCount());
        break;
    case 1:
        e.ApplyParaStyle(a % style.GetParaStyles().GetCount());
        break;
    case 2:
        e.ApplyStyleConversion(a, b & 1);
        break;
    case 3:
        e.ApplyParaStyleConversion(a, b & 1);
        break;
    case 4:
        e.ApplyListStyle(a % style.GetListStyles().GetCount(), b % 2, 1 + b / 2 % 3, b & 4, b & 8);
        break;
    case 5:
        e.RemoveLists(a & 1);
        break;
    case 6:
        e.ChangeListLevels((a & 1) ? 1 : -1);
        break;
    case 7:
        ChangeTemplates(a);
        break;
    case 8:
        e.ApplyParaStyleTemplate(int32_t(a % 4) - 1, b & 1, b & 2);
        break;
    default:
        e.ApplyStyleTemplate(int32_t(a % 4) - 1, b & 1);
        break;
    }
}

// The sheet's templates with one added or one changed.
void TProgram::ChangeTemplates(uint8_t a) {
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(W.Style().GetStyleTemplates(), true);
    if ((a & 1) || changed.GetCount() == 0) {
        changed.Add().SetName(u"T" + rtl::Utf8ToUtf16(std::to_string(changed.GetCount())));
    } else {
        changed.GetItem(a / 2 % changed.GetCount()).GetParaStyle().SetLeftIndent(a % 40);
    }
    W.Innermost().ChangeStyleTemplates(changed);
}

// ---- Building through the viewer ----

namespace {

std::string CellsText(TCustomVDData &doc);

// The tables among items [from, to) of doc, with their sizes and their cells' text and tables.
std::string TablesText(TCustomVDData &doc, int32_t from, int32_t to) {
    std::string out;
    for (int32_t i = from; i < to; ++i) {
        auto *t = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
        if (t == nullptr) {
            continue;
        }
        out += "[" + std::to_string(t->GetRowCount()) + "x" + std::to_string(t->GetColCount());
        for (int32_t r = 0; r < t->GetRowCount(); ++r) {
            for (int32_t c = 0; c < t->GetColCount(); ++c) {
                TVDTableCellData *cell = t->GetCells(r, c);
                out += cell != nullptr ? "|" + CellsText(*cell) : "|-";
            }
        }
        out += "]";
    }
    return out;
}

std::string CellsText(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItemStyle(i) >= 0) {
            // The characters' bytes without the zeros of UTF-16, readable in a message.
            const TVDRawByteString &text = doc.GetItem(i)->ItemText;
            std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                         [](char ch) { return ch != '\0'; });
            out += ' ';
        }
    }
    return out + TablesText(doc, 0, doc.ItemCount());
}

// A document appended to itself copies the items it held at the start, tables whole (a copy of
// a table once kept an empty 1 x 1 table). An open cell lends its items to its editor: no
// comparison then; nor when a handler's operation (counted by handlerSteps) ran during the
// copy: it may have changed a table before the copy reached it.
void AppendToItself(TEditorWorld &world, TViziVoduEdit &e, const int &handlerSteps) {
    TCustomVDData &doc = e.GetVDData();
    const int32_t count = doc.ItemCount();
    const std::vector<TVDTableItemInfo *> tables = world.Tables();
    const bool cellOpen = std::any_of(tables.begin(), tables.end(), [](TVDTableItemInfo *t) {
        int32_t r = -1, c = -1;
        return t->GetEditedCell(r, c) != nullptr;
    });
    const std::string before = TablesText(doc, 0, count);
    const int steps = handlerSteps;
    e.AppendFrom(e);
    if (!cellOpen && handlerSteps == steps && doc.ItemCount() >= 2 * count) {
        const std::string copied = TablesText(doc, doc.ItemCount() - count, doc.ItemCount());
        if (copied != before) {
            Fail("AppendFrom copied the tables " + copied + ", not " + before);
        }
    }
}

// The scratch document appended to e: copied, or (native) its native bytes read through the
// document's own reader, as a program building a document reads a part, with no control around
// it to hold the live-spelling thread.
void AppendFromScratch(TViziVodu &scratch, TViziVoduEdit &e, bool native) {
    if (!native) {
        e.AppendFrom(scratch);
        return;
    }
    TVDMemoryStream stream;
    scratch.SaveVDFToStream(stream, false);
    stream.SetPosition(0);
    uint32_t color = 0;
    e.GetVDData().AppendVDFFromStream(stream, -1, color, nullptr);
}

} // namespace

// Changes made outside the undo lists: the groups recorded before would apply to other items,
// so an application clears them (and formats) afterwards.
void TProgram::Build() {
    static const char16_t *const texts[] = {u"added", u"", u"два слова", u"a b"};
    const uint8_t kind = B(), a = B(), b = B(), c = B();
    TViziVoduEdit &e = W.Main();
    TCustomVDData &doc = e.GetVDData();
    const int32_t count = doc.ItemCount();
    const int32_t textStyle = a % W.Style().GetTextStyles().GetCount();
    Unrecorded();
    switch (kind % 10) {
    case 0: {
        // An empty item is a paragraph of its own.
        const char16_t *text = texts[c % std::size(texts)];
        e.AddNL(text, textStyle, *text ? int32_t(b % 3) - 1 : int32_t(b % 2));
        break;
    }
    case 1:
        if (b & 1) {
            e.AddBreak();
        } else {
            e.AddPictureEx("added", std::make_unique<gfx::TBitmap>(9, 9), -1, vdvaBaseline);
        }
        break;
    case 2:
        AddMarker(b, a % W.Style().GetListStyles().GetCount());
        break;
    case 3:
        if (count > 0) {
            const int32_t first = a % count;
            e.DeleteParas(first, std::min(count - 1, first + b % 3));
        }
        break;
    case 4:
        if (count > 0) {
            DeleteWholeParagraphs(a % count, b % 3);
        }
        break;
    case 5:
        // An item that is not alone in its paragraph keeps some text.
        if (count > 0 && doc.GetItem(a % count)->StyleNo >= 0) {
            const int32_t i = a % count;
            const bool alone = doc.IsParaStart(i) && (i + 1 == count || doc.IsParaStart(i + 1));
            e.SetItemTextR(i, (b & 1) || !alone ? TVDRawByteString("s\0e\0t\0", 6)
                                                : TVDRawByteString());
        }
        break;
    case 6:
        // Of a built document (b >> 1: BuildRichDocument's kind), appended (natively with c
        // bit 0) or drained (c bit 1: its items and lists taken).
        if (b & 1) {
            AppendToItself(W, e, FHandlerSteps);
        } else if (c & 2) {
            // A document of its own, gone with the operation: what its lists keep of the items
            // it gave away is not read again.
            TViziVodu victim(nullptr);
            victim.SetStyle(&W.Style());
            BuildRichDocument(victim, b >> 1 & 3);
            doc.DrainFrom(&victim.GetVDData());
        } else {
            BuildRichDocument(W.Scratch(), b >> 1 & 3);
            AppendFromScratch(W.Scratch(), e, c & 1);
            W.Scratch().Clear();
        }
        break;
    case 7:
        if (count > 0) {
            e.SetListMarkerInfo(a % count, b % W.Style().GetListStyles().GetCount(), c % 2, 1, -1,
                                false);
        }
        break;
    case 8:
        if (count > 0 && (b & 1)) {
            e.SetCheckpointInfo(a % count, u"b", u"built", false);
            // Persistent: a deletion gives it to an item that stays.
            doc.GetItem(a % count)->Checkpoint->Persistent = (b & 2) != 0;
        } else if (count > 0) {
            e.RemoveCheckpoint(a % count);
        }
        break;
    default: {
        auto note = std::make_unique<TVDFootnoteItemInfo>(&doc);
        note->GetDocument().AddNL(u"built", 0, 0);
        e.AddItem(u"", std::move(note));
        break;
    }
    }
    e.ClearUndo();
    e.Format();
}

// The viewer's DeleteItems leaves the paragraphs around the items as they are: the items from
// the start of item's paragraph to the end of the paragraph extra paragraphs later go.
void TProgram::DeleteWholeParagraphs(int32_t itemNo, int32_t extra) {
    TCustomVDData &doc = W.Main().GetVDData();
    const int32_t count = doc.ItemCount();
    int32_t first = itemNo;
    while (first > 0 && !doc.IsParaStart(first)) {
        --first;
    }
    int32_t last = first;
    for (int32_t paras = 0; last + 1 < count; ++last) {
        if (doc.IsParaStart(last + 1) && ++paras > extra) {
            break;
        }
    }
    W.Main().DeleteItems(first, last - first + 1);
}

// A list marker through the viewer's AddItemR, the document's AddItemAsIsR, or DrainFrom of a
// document that holds one. The raw additions register nothing: their callers (the readers)
// put the item in its list, as the program does.
void TProgram::AddMarker(uint8_t how, int32_t listNo) {
    TViziVoduEdit &e = W.Main();
    TCustomVDData &doc = e.GetVDData();
    switch (how % 3) {
    case 0:
        e.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&doc, listNo, 0, 1, false), true);
        doc.DoOnAddSpecialItem(doc.ItemCount() - 1);
        break;
    case 1:
        doc.AddItemAsIsR("", std::make_unique<TVDMarkerItemInfo>(&doc, listNo, 0, 1, false));
        doc.DoOnAddSpecialItem(doc.ItemCount() - 1);
        break;
    default: {
        TCustomVDData &other = W.Scratch().GetVDData();
        W.Scratch().Clear();
        other.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&other, listNo, 0, 1, false), true);
        other.AddNL(u"drained", 0, -1);
        doc.DrainFrom(&other);
        W.Scratch().Clear();
        break;
    }
    }
    e.AddNL(u"", 0, -1);
}

// ---- Files ----

void TProgram::Stream() {
    const uint8_t kind = B();
    // The insertions are edits; the loads replace the document.
    FEdit = kind % 6 >= 2;
    TViziVoduEdit &e = W.Main();
    TCustomViziVoduEdit &inner = W.Innermost();
    TVDMemoryStream stream;
    switch (kind % 6) {
    case 0:
        Unrecorded();
        e.SaveVDFToStream(stream, false);
        stream.SetPosition(0);
        e.LoadVDFFromStream(stream);
        e.Format();
        return;
    case 1:
        Unrecorded();
        e.SaveRTFToStream(stream, false);
        stream.SetPosition(0);
        e.LoadRTFFromStream(stream);
        e.Format();
        return;
    case 2:
        inner.SaveVDFToStream(stream, true);
        break;
    case 3:
        inner.SaveRTFToStream(stream, true);
        break;
    case 4:
        e.SaveVDFToStream(stream, false);
        break;
    default:
        e.SaveRTFToStream(stream, false);
        break;
    }
    // A document read into itself doubles (into a cell, as a table in a table): a few times
    // over, one input would take minutes.
    constexpr int64_t MaxBytes = 64 * 1024;
    if (stream.GetSize() > MaxBytes) {
        return;
    }
    stream.SetPosition(0);
    if (kind % 2 == 0) {
        inner.InsertVDFFromStreamEd(stream);
    } else {
        inner.InsertRTFFromStreamEd(stream);
    }
}

// A note's document replaced as an editing step (ReplaceDocumentEd), from native bytes that
// another document wrote.
void TProgram::ReplaceNote() {
    const uint8_t which = B(), content = B();
    TCustomVDData &doc = W.Innermost().GetVDData();
    std::vector<TCustomVDNoteItemInfo *> notes;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(doc.GetItem(i))) {
            notes.push_back(note);
        }
    }
    if (notes.empty()) {
        return;
    }
    TViziVodu &source = W.Scratch();
    source.Clear();
    if (content & 4) {
        // Read as RTF by the scratch viewer, which shares the style sheet: its text styles join
        // the sheet while the main editor's spelling thread reads it (the reader's own mode
        // would take the closest style there is and add none).
        static const char rtf[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 Serif;}{\\f1 Mono;}}"
                                  "\\f1\\fs30\\b\\i neu\\par}";
        W.PristineStyles = false;
        Unrecorded();
        TVDMemoryStream in;
        in.WriteBuffer(rtf, int32_t(sizeof(rtf) - 1));
        in.SetPosition(0);
        TVDRTFReaderProperties &props = *source.GetRTFReadProperties();
        const TVDReaderStyleMode mode = props.GetTextStyleMode();
        props.SetTextStyleMode(vdrsAddIfNeeded);
        source.LoadRTFFromStream(in);
        props.SetTextStyleMode(mode);
    } else {
        source.AddNL(u"новая", 0, 0);
    }
    if (content & 1) {
        source.AddNL(u"second", 0, 0);
    }
    // A note taller than a printed page.
    for (int n = 0; (content & 2) && n < 600; ++n) {
        source.AddNL(u"tall", 0, 0);
    }
    TVDMemoryStream stream;
    source.SaveVDFToStream(stream, false);
    source.Clear();
    notes[which % notes.size()]->ReplaceDocumentEd(stream);
}

// ---- Printing ----

// Every footnote the pages reference lies on the sheets whole, over as many pieces as it takes,
// unless the pages count a part cut off: a note printed in part without a word loses its text.
void TProgram::CheckNotesPrinted(const std::string &what) {
    if (!FPaginated || !W.Print) {
        return;
    }
    TVDPrint &print = *W.Print;
    auto *main = dynamic_cast<TCustomMainPtblVDData *>(&print.GetVD().GetVDData());
    if (!main || !main->Pages) {
        return;
    }
    const int32_t sheet = main->GetPageHeight();
    std::map<TVDFootnotePtblVDData *, int32_t> shown;
    int32_t cutOff = 0;
    for (int32_t p = 0; p < main->GetPagesCount(); ++p) {
        const TVDPageInfo &page = main->Pages->Items(p);
        for (size_t n = 0; page.FootnoteVDDataList && n < page.FootnoteVDDataList->size(); ++n) {
            shown.emplace((*page.FootnoteVDDataList)[n], 0);
        }
        for (const TVDFootnotePart &part : page.FootnoteParts) {
            shown[part.Note] += std::max(0, std::min(part.Top + part.Height, sheet) -
                                                std::max(part.Top, int32_t(0)));
        }
        cutOff += main->PartsCutOffOnPage(p + 1);
    }
    for (const auto &[note, height] : shown) {
        if (height < note->DocumentHeight && cutOff == 0) {
            Fail(what + ": a footnote " + std::to_string(note->DocumentHeight) + " high shows " +
                 std::to_string(height) + " of it on the sheets, and no page counts a cut");
        }
    }
}

void TProgram::PrintOp() {
    const uint8_t kind = B(), a = B();
    if (!W.Print) {
        W.Print = std::make_unique<TVDPrint>(nullptr);
    }
    TVDPrint &print = *W.Print;
    switch (kind % 5) {
    case 0:
        print.AssignSource(&W.Main());
        break;
    case 1:
        print.AssignSource(&W.Innermost());
        break;
    case 2:
        if (print.GetSourceViziVodu()) {
            print.FormatPages();
            FPaginatedAt = FOperations;
            FPaginated = true;
        }
        break;
    case 3:
        // Pages are cut from the items as they were: an application paginates again after the
        // document changed (or a cell editor took a cell's items) before it draws a page.
        if (print.GetReady() && FPaginatedAt != FOperations - 1 && print.GetSourceViziVodu()) {
            print.FormatPages();
        }
        FPaginatedAt = FOperations;
        if (print.GetReady() && print.GetPagesCount() > 0) {
            gfx::TBitmap page(120, 170);
            print.GetVD().DrawPage(1 + a % print.GetPagesCount(), page.GetCanvas(), a & 0x80,
                                   false);
        }
        break;
    default:
        W.Print.reset();
        break;
    }
}

} // namespace wbfuzz::editorops
