// The editor programs' operations on the editor's modes and view, and on the print preview and
// printing: settings, pages' numbers and breaks (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include <unistd.h>

namespace wbfuzz::editorops {

namespace {

// A grey picture of 16 x 16 pixels in RTF, which the reader keeps as its PNG bytes: it is
// decoded when first drawn, as pictures of files are.
const char PictureRTF[] =
    "{\\rtf1{\\pict\\pngblip\\picw16\\pich16 "
    "89504e470d0a1a0a0000000d49484452000000100000001008000000003a98a0bd0000001d4944415478da63601050"
    "30700848286898b060c3810b0f3e308c6c010070b278017910e77b0000000049454e44ae426082}}";

} // namespace

// kind 0 the main editor read-only (a & 1) or not; 1 the table operations' tables also those in
// closed cells (a & 1); 2 the main editor scrolled to a / 255 of its range; 3 a checkpoint that
// raises its event inserted at the caret; 4 the main editor painted as its window is, a paint
// that may decode one pixel of pictures (a & 1) or the usual amount; 5 a picture decoded when
// drawn inserted at the caret; 6 a click with Ctrl on the main document's item a (a jump on a
// link), as the user makes it; 7 the first note of the innermost editor's document given its
// own mark (a & 1; else its number back) through the editor, or (a & 2) through the document;
// 8 the editor's style templates used (a & 1) or not; 9 to 18 the caret's item and the editor's
// own setters (TProgram::ItemOp).
void TProgram::EditorOp() {
    const uint8_t kind = B() % 19, a = B();
    TViziVoduEdit &e = W.Main();
    if (kind >= 9) {
        ItemOp(kind, a);
        return;
    }
    switch (kind) {
    case 0:
        e.SetReadOnly(a & 1);
        break;
    case 1:
        FDeepTables = a & 1;
        break;
    case 2:
        e.SetVScrollPos(int32_t(int64_t(e.GetVScrollMax()) * a / 255));
        break;
    case 3:
        FEdit = true;
        W.Innermost().InsertCheckpoint(u"r", u"raise" + rtl::Utf8ToUtf16(std::to_string(a)), true);
        break;
    case 4: {
        gfx::SetDrawingDecodesForTesting((a & 1) ? 1 : 0);
        gfx::TBitmap screen(std::max(1, e.GetClientWidth()), std::max(1, e.GetClientHeight()));
        e.PaintTo_(screen.GetCanvas(), 0, 0);
        gfx::SetDrawingDecodesForTesting(0);
        break;
    }
    case 6: {
        FEdit = true;
        TCustomVDData &doc = e.GetVDData();
        int32_t left = 0, top = 0;
        if (doc.ItemCount() > 0 && e.GetItemClientCoords(a % doc.ItemCount(), left, top)) {
            const rtl::TPoint p{left + 2, top + 2};
            W.Time += 10 * ui::GetDoubleClickTime();
            Mouse(ui::WM_LBUTTONDOWN, p, ui::MK_CONTROL | ui::MK_LBUTTON);
            W.Time += 10;
            Mouse(ui::WM_LBUTTONUP, p, ui::MK_CONTROL);
        }
        break;
    }
    case 8:
        e.UseStyleTemplates = a & 1;
        break;
    case 7: {
        TCustomViziVoduEdit &inner = W.Innermost();
        TCustomVDData &doc = inner.GetVDData();
        const rtl::UnicodeString mark = (a & 1) ? u"*" : u"";
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            if (dynamic_cast<TCustomVDNoteItemInfo *>(doc.GetItem(i))) {
                if (a & 2) {
                    Unrecorded();
                    doc.SetItemExtraStrPropertyEx(i, TVDSeqItemInfo::StrPropFormatString, mark);
                    W.Main().Format();
                } else {
                    FEdit = true;
                    inner.SetItemExtraStrPropertyExEd(i, TVDSeqItemInfo::StrPropFormatString, mark,
                                                      true);
                }
                break;
            }
        }
        break;
    }
    default: {
        FEdit = true;
        W.PristineStyles = false;
        TVDMemoryStream stream;
        stream.WriteBuffer(PictureRTF, int32_t(sizeof(PictureRTF) - 1));
        stream.SetPosition(0);
        W.Innermost().InsertRTFFromStreamEd(stream);
        break;
    }
    }
}

// The printing component (made for the main editor when there is none), paginated, and the
// preview: kind 0 the preview made and shown the component's pages (a & 1: the preview freed
// instead); 1 its page; 2 its zoom; 3 its first, last, next or previous page; 4 it painted; 5
// the component's picture of a page; 6 a page's native bytes read into another viewer; 7 the
// first page printed to the PDF printer; 8 to 12 TProgram::PrintMore.
TVDPrint &TProgram::PaginatedPrint() {
    if (!W.Print) {
        W.Print = std::make_unique<TVDPrint>(nullptr);
        W.Print->AssignSource(&W.Main());
    }
    TVDPrint &print = *W.Print;
    // Pages are cut from the items as they were: paginated again unless the operation before
    // did it (see PrintOp).
    if (print.GetSourceViziVodu() && FPaginatedAt != FOperations - 1) {
        print.FormatPages();
    }
    FPaginatedAt = FOperations;
    return print;
}

void TProgram::PreviewOp() {
    const uint8_t kind = B() % 13, a = B();
    TVDPrint &print = PaginatedPrint();
    const int32_t pages = print.GetReady() ? print.GetPagesCount() : 0;
    const int32_t page = pages > 0 ? 1 + a % pages : 0;
    if (kind == 0) {
        if (a & 1) {
            W.Preview.reset();
            return;
        }
        if (!W.Preview) {
            W.Preview = std::make_unique<TVDPrintPreview>(nullptr);
            W.Preview->SetBounds(0, 0, 240, 320);
        }
        W.Preview->SetVDPrint(&print);
        return;
    }
    if (kind >= 8) {
        PrintMore(kind, a, page);
        return;
    }
    TVDPrintPreview *preview = W.Preview.get();
    switch (kind) {
    case 1:
        if (preview && page > 0) {
            preview->SetPageNo(page);
        }
        break;
    case 2:
        if (preview && (a & 1)) {
            preview->SetZoom(25 + a % 200);
        } else if (preview) {
            preview->SetZoomMode(TVDZoomMode(a / 2 % 3));
        }
        break;
    case 3:
        if (preview) {
            const int which = a % 4;
            which == 0   ? preview->First()
            : which == 1 ? preview->Last()
            : which == 2 ? preview->Next()
                         : preview->Prev();
        }
        break;
    case 4:
        if (preview) {
            gfx::TBitmap picture(240, 320);
            preview->PaintTo(picture.GetCanvas());
        }
        break;
    case 5:
        if (page > 0) {
            gfx::TBitmap picture(120, 170);
            print.DrawPreview(page, picture.GetCanvas(), rtl::Rect(0, 0, 120, 170));
        }
        break;
    case 6:
        if (page > 0) {
            TVDMemoryStream stream;
            if (print.SavePageAsVDF(stream, page)) {
                stream.SetPosition(0);
                W.Scratch().Clear();
                W.Scratch().LoadVDFFromStream(stream);
                W.Scratch().Clear();
            }
        }
        break;
    default:
        if (page > 0) {
            const std::string file = "/dev/shm/editor_ops_print." + std::to_string(getpid());
            gfx::Printer().SetFileName(rtl::Utf8ToUtf16(file));
            print.PrintPages(page, page, u"editor_ops", 1, false);
            gfx::Printer().SetFileName(u"");
            std::remove(file.c_str());
        }
        break;
    }
}

// kind 8 a setting of the printing component (a % 12: a margin, the header's or footer's place
// in millimetres or in its units, facing pages, mirrored margins, the title page, the units,
// the colour mode, a transparent background), paginated again; 9 a header or footer of a page
// kind (a >> 2 % 3) set from a document of its own (a & 1: a footer; a & 2: removed); 10 the
// preview's other settings (a % 5: a zoom kept at a point, the click mode, the margins' pens,
// the magnifiers' cursors); 11 the component cleared, its continuous pagination, the whole
// document printed to the PDF printer, the main document's parameters taken, its units
// converted; 12 a page's first item found, its page asked back, the page's rectangles and
// pictures made, and the preview shown that page.
void TProgram::PrintMore(uint8_t kind, uint8_t a, int32_t page) {
    TVDPrint &print = *W.Print;
    TVDPrintPreview *preview = W.Preview.get();
    switch (kind) {
    case 8: {
        const int32_t mm = 5 + a / 12 % 30;
        switch (a % 12) {
        case 0:
            print.SetLeftMarginMM(mm + print.GetLeftMarginMM() % 2);
            break;
        case 1:
            print.SetRightMarginMM(mm + print.GetRightMarginMM() % 2);
            break;
        case 2:
            print.SetTopMarginMM(mm + print.GetTopMarginMM() % 2);
            break;
        case 3:
            print.SetBottomMarginMM(mm + print.GetBottomMarginMM() % 2);
            break;
        case 4:
            print.SetHeaderYMM(mm + print.GetHeaderYMM() % 2);
            print.SetFooterYMM(mm + print.GetFooterYMM() % 2);
            break;
        case 5:
            print.SetHeaderY(print.GetHeaderY() + 1);
            print.SetFooterY(print.GetFooterY() + 1);
            break;
        case 6:
            print.SetFacingPages(!print.GetFacingPages());
            break;
        case 7:
            print.SetMirrorMargins(!print.GetMirrorMargins());
            break;
        case 8:
            print.SetTitlePage(!print.GetTitlePage());
            break;
        case 9:
            print.SetUnits(TVDUnits((int(print.GetUnits()) + 1 + a / 12) % 6));
            (void)print.GetMargins();
            break;
        case 10:
            print.SetColorMode(TVDColorMode((int(print.GetColorMode()) + 1) % 4));
            break;
        default:
            print.SetTransparentBackground(!print.GetTransparentBackground());
            break;
        }
        if (print.GetSourceViziVodu()) {
            print.FormatPages();
        }
        break;
    }
    case 9: {
        const auto type = TVDHFType((a >> 2) % 3);
        TViziVodu &text = W.Scratch();
        {
            const rtl::TValueScope checking(FChecking, true);
            text.Clear();
            text.AddNL((a & 1) ? u"footer" : u"header", 0, 0);
            text.Format();
        }
        TCustomVDFormattedData *data = (a & 2) ? nullptr : &text.GetVDData();
        if (a & 1) {
            print.SetFooter(data, type);
        } else {
            print.SetHeader(data, type);
        }
        text.Clear();
        if (print.GetSourceViziVodu()) {
            print.FormatPages();
        }
        if (page > 0) {
            (void)print.GetHeaderRect(page);
            (void)print.GetFooterRect(page);
        }
        break;
    }
    case 10:
        if (!preview) {
            break;
        }
        switch (a % 5) {
        case 0:
            preview->ZoomAt(a, 2 * a, 30 + a % 150);
            break;
        case 1:
            preview->SetClickMode(preview->GetClickMode() == vdcmNone ? vdcmSwitchZoom : vdcmNone);
            break;
        case 2: {
            gfx::TPen pen;
            pen.SetColor(gfx::clRed);
            pen.SetWidth(a % 3);
            preview->SetMarginsPen(pen);
            preview->SetPrintableAreaPen(pen);
            (void)preview->GetMarginsPen();
            (void)preview->GetPrintableAreaPen();
            break;
        }
        default:
            preview->SetZoomInCursor(ui::TCursor(preview->GetZoomOutCursor()));
            preview->SetZoomOutCursor(ui::TCursor(102 + a % 2));
            break;
        }
        if (preview) {
            gfx::TBitmap picture(240, 320);
            preview->PaintTo(picture.GetCanvas());
            (void)preview->GetPageRect();
            (void)preview->PageRectOf(std::max(1, page));
            (void)preview->GetPhysPageWidth();
            (void)preview->GetPhysPageHeight();
            (void)preview->GetZoomMode();
            (void)preview->GetVDPrint();
        }
        break;
    case 11: {
        const std::string file = "/dev/shm/editor_ops_print." + std::to_string(getpid());
        switch (a % 5) {
        case 0:
            print.Clear();
            break;
        case 1:
        case 2:
            gfx::Printer().SetFileName(rtl::Utf8ToUtf16(file));
            if (a % 5 == 1) {
                // It prints into the job its caller began.
                gfx::Printer().BeginDoc();
                print.ContinuousPrint();
                gfx::Printer().EndDoc();
            } else {
                print.Print(u"editor_ops", 1, false);
            }
            gfx::Printer().SetFileName(u"");
            if (std::FILE *printed = std::fopen(file.c_str(), "rb")) {
                ++W.PrintJobs;
                std::fclose(printed);
            }
            std::remove(file.c_str());
            break;
        case 3:
            print.AssignDocParameters(*W.Main().GetDocParameters());
            if (print.GetSourceViziVodu()) {
                print.FormatPages();
            }
            break;
        default:
            print.ConvertToUnits(TVDUnits(a / 5 % 6));
            break;
        }
        break;
    }
    default:
        if (page > 0) {
            int32_t itemNo = -1, offs = 0, extra = 0;
            print.GetFirstItemOnPage(page, itemNo, offs);
            print.GetFirstItemOnPageEx(page, itemNo, offs, extra);
            TCustomViziVodu *source = print.GetSourceViziVodu();
            if (source && itemNo >= 0 && itemNo < source->GetVDData().ItemCount()) {
                const int32_t back = print.GetPageNo(&source->GetVDData(), itemNo, offs);
                if (back != page) {
                    Fail("the first item of page " + std::to_string(page) + " lies on page " +
                         std::to_string(back));
                }
            }
            (void)print.IsComplexSoftPageBreak(page);
            (void)print.GetFormattingID();
            gfx::TBitmap full(1, 1), scaled(1, 1);
            print.MakePreview(page, full);
            print.MakeScaledPreview(page, scaled);
            print.DrawMarginsRect(full.GetCanvas(), rtl::Rect(0, 0, 50, 70), page);
            if (preview) {
                preview->SetPageNo(page);
            }
        }
        break;
    }
}

// The printing component paginated (TProgram::PaginatedPrint); kind % 3: 0 the
// first and last printed pages of the items from a % 16 - 1 to a / 16 - 1 (past the end too),
// which must lie in the pages; 1 each page that starts inside a table gives its breaks to the
// main document's items, and the editor paints them; 2 the preview made, zoomed to a percent
// from a (0 and beyond the largest too) and (a & 4) given zoom mode (a >> 3) % 3, and its view
// updated.
void TProgram::Pages() {
    const uint8_t kind = B() % 3, a = B();
    TVDPrint &print = PaginatedPrint();
    const int32_t pages = print.GetReady() ? print.GetPagesCount() : 0;
    switch (kind) {
    case 0: {
        const int32_t min = print.MinPrintedItemNo, max = print.MaxPrintedItemNo;
        print.MinPrintedItemNo = a % 16 - 1;
        print.MaxPrintedItemNo = a / 16 - 1;
        if (pages > 0) {
            const int32_t first = print.GetFirstPageNo(), last = print.GetLastPageNo();
            if (first < 1 || first > pages + 1 || last < 1 || last > pages) {
                Fail("the printed pages " + std::to_string(first) + " to " + std::to_string(last) +
                     " lie outside the " + std::to_string(pages) + " pages");
            }
        }
        print.MinPrintedItemNo = min;
        print.MaxPrintedItemNo = max;
        break;
    }
    case 1:
        for (int32_t page = 1; page <= pages; ++page) {
            if (print.IsComplexSoftPageBreak(page)) {
                print.AssignComplexSoftPageBreakToItem(page, &W.Main().GetVDData());
            }
        }
        W.PaintAndScroll();
        break;
    default: {
        if (!W.Preview) {
            W.Preview = std::make_unique<TVDPrintPreview>(nullptr);
            W.Preview->SetBounds(0, 0, 240, 320);
        }
        TVDPrintPreview &preview = *W.Preview;
        preview.SetVDPrint(&print);
        static const int32_t percents[] = {0, -5, 1, 10, 100, 400, 5000};
        preview.SetZoomPercent(percents[a % std::size(percents)]);
        if (a & 4) {
            preview.SetZoomMode(TVDZoomMode((a >> 3) % 3));
        }
        preview.UpdateView();
        gfx::TBitmap picture(240, 320);
        preview.PaintTo(picture.GetCanvas());
        break;
    }
    }
}

} // namespace wbfuzz::editorops
