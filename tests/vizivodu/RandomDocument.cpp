// Random documents for property tests (see RandomDocument.h).
#include "tests/vizivodu/RandomDocument.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"

#include <random>

namespace vizivodu::test {

namespace {

// Builds documents, styles, page settings and images whose content follows from a seed, so a
// failing case can be repeated from its number. FillRandomDocument hands the seed to a TMaker,
// whose Fill adds paragraphs; AddParagraph chooses between a table, a break and text, then mixes
// in the kinds that are switched on. Table cells are filled by further makers seeded from the
// outer one. Style numbers are drawn from fixed ranges, so AddRandomDocumentStyles has to have
// extended the style sheet first. Adding, removing or reordering a draw changes what the seeds
// produce.
constexpr const char16_t *kRussian[] = {
    u"Электрокардиограмма", u"ритм",     u"синусовый", u"частота", u"сердечных",
    u"сокращений",          u"интервал", u"отведение", u"ёжик",    u"Ю"};
// Words picks with Below(10) from this array and the one above, so both need at least ten entries;
// the compiler does not check that. Braces and the backslash are syntax characters in RTF.
constexpr const char16_t *kLatin[] = {u"lead", u"rhythm",  u"sinus",       u"rate", u"QRS",
                                      u"axis", u"{brace}", u"back\\slash", u"wave", u"T"};

class TMaker {
public:
    TMaker(uint32_t seed, const TRandomDocumentKinds &kinds) : FRandom(seed), FKinds(kinds) {}

    void Fill(TCustomVDData &doc, int32_t nesting);

private:
    // Takes the remainder of the raw generator output, which the C++ standard fixes for mt19937,
    // whereas the results of the standard distributions may differ between libraries. n must be
    // above zero.
    int32_t Below(int32_t n) { return static_cast<int32_t>(FRandom() % uint32_t(n)); }
    bool Chance(int32_t percent) { return Below(100) < percent; }
    std::u16string Words();
    void AddParagraph(TCustomVDData &doc, int32_t nesting);
    void AddRun(TCustomVDData &doc, int32_t paraNo);
    void AddPicture(TCustomVDData &doc);
    std::unique_ptr<gfx::TGraphic> MakePicture();
    void AddBullet(TCustomVDData &doc);
    void ColourBorders(TVDTableItemInfo &table);
    void AddNote(TCustomVDData &doc);
    void AddField(TCustomVDData &doc);
    void AddBox(TCustomVDData &doc);
    void AddTable(TCustomVDData &doc, int32_t nesting);

    std::mt19937 FRandom;
    TRandomDocumentKinds FKinds;
};

std::u16string TMaker::Words() {
    std::u16string s;
    const int32_t n = 1 + Below(6);
    for (int32_t i = 0; i < n; ++i) {
        if (!s.empty()) {
            s += u' ';
        }
        s += Chance(60) ? kRussian[Below(10)] : kLatin[Below(10)];
    }
    return s;
}

void TMaker::AddRun(TCustomVDData &doc, int32_t paraNo) {
    // Drawn in its own statement because C++ leaves the evaluation order of arguments open; with
    // two draws in one call, a seed could give different documents under different compilers. The
    // other methods keep to the same rule.
    const std::u16string words = Words();
    // Below(7) needs text styles 0 to 6 to exist. A paraNo of -1 continues the current paragraph,
    // while 0 or more starts one in that paragraph style.
    doc.AddNL(words, Below(7), paraNo);
}

void TMaker::AddPicture(TCustomVDData &doc) {
    std::unique_ptr<gfx::TGraphic> picture = MakePicture();
    auto item = std::make_unique<TVDGraphicItemInfo>(&doc, std::move(picture), vdvaBaseline);
    item->ParaNo = -1;
    if (FKinds.ColouredBorders && Chance(50)) {
        item->BorderWidth = 1 + Below(3);
        // The mask keeps the top byte zero, so the value is a plain RGB colour and not a system or
        // special one.
        item->BorderColor = gfx::TColor(FRandom() & 0xFFFFFF);
    }
    doc.AddItem(u"", std::move(item));
}

// A bitmap, or with PictureFormats also a metafile or a PNG or JPEG image of one.
std::unique_ptr<gfx::TGraphic> TMaker::MakePicture() {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    const int32_t width = 2 + Below(6);
    bitmap->SetSize(width, 2 + Below(6));
    // Without PictureFormats the bitmap goes out unpainted and no further numbers are drawn, so
    // switching the flag changes everything generated after the first picture.
    if (!FKinds.PictureFormats) {
        return bitmap;
    }
    const gfx::TColor colour = gfx::TColor(FRandom() & 0xFFFFFF);
    bitmap->GetCanvas().GetBrush().SetColor(colour);
    bitmap->GetCanvas().FillRect(rtl::Rect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
    switch (Below(4)) {
    case 0: {
        auto metafile = std::make_unique<gfx::TMetafile>();
        metafile->SetWidth(bitmap->GetWidth());
        metafile->SetHeight(bitmap->GetHeight());
        {
            // The inner block ends the canvas's life before the return: a metafile canvas hands
            // its recording to the metafile when it is destroyed.
            gfx::TMetafileCanvas canvas(*metafile);
            canvas.GetBrush().SetColor(colour);
            canvas.Rectangle(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
        }
        return metafile;
    }
    case 1:
        return gfx::PngFromPixels(*bitmap, false);
    case 2: {
        auto jpeg = std::make_unique<gfx::TJPEGImage>();
        jpeg->Assign(*bitmap);
        return jpeg;
    }
    default:
        return bitmap;
    }
}

void TMaker::AddBullet(TCustomVDData &doc) {
    gfx::TCustomImageList *images = FKinds.Images;
    // The list must be there and hold at least one image, which AddParagraph checks before
    // calling; with a count of zero Below would divide by zero.
    const int32_t image = Below(images->GetCount());
    std::unique_ptr<TVDBulletItemInfo> item;
    if (Chance(50)) {
        item = std::make_unique<TVDBulletItemInfo>(&doc, image, images,
                                                   Chance(50) ? vdvaBaseline : vdvaMiddle);
    } else {
        item = std::make_unique<TVDHotspotItemInfo>(&doc, image, Below(images->GetCount()), images,
                                                    vdvaBaseline);
    }
    item->ParaNo = -1;
    doc.AddItem(u"", std::move(item));
}

void TMaker::ColourBorders(TVDTableItemInfo &table) {
    const auto colour = [this] { return gfx::TColor(FRandom() & 0xFFFFFF); };
    table.SetBorderWidth(1 + Below(3));
    table.SetCellBorderWidth(1 + Below(2));
    table.SetColor(vdtcBorderColor, colour());
    table.SetColor(vdtcBorderLightColor, colour());
    table.SetColor(vdtcCellBorderColor, colour());
    table.SetColor(vdtcCellBorderLightColor, colour());
    // Besides the table-wide colours, only the top-left cell gets colours of its own. The null
    // check is there because a merged grid can have positions without a cell.
    if (table.GetRowCount() > 0 && table.GetCells(0, 0) != nullptr) {
        table.GetCells(0, 0)->SetBorderColor(colour());
        table.GetCells(0, 0)->SetBorderLightColor(colour());
    }
}

void TMaker::AddNote(TCustomVDData &doc) {
    const std::u16string text = Words();
    auto fill = [&](TCustomVDNoteItemInfo &note) { note.GetDocument().AddNL(text, 0, 0); };
    if (Chance(50)) {
        // The qualifier is needed because this member hides the function template of the same name
        // in the namespace.
        test::AddNote<TVDFootnoteItemInfo>(doc, [&](TVDFootnoteItemInfo &n) { fill(n); });
    } else {
        test::AddNote<TVDEndnoteItemInfo>(doc, [&](TVDEndnoteItemInfo &n) { fill(n); });
    }
}

void TMaker::AddField(TCustomVDData &doc) {
    if (Chance(30)) {
        const std::u16string name = u"cp" + rtl::Utf8ToUtf16(std::to_string(Below(100)));
        const bool raiseEvent = Chance(50);
        doc.AddNamedCheckpointExTag(name, raiseEvent, Chance(50) ? u"" : u"tag \"q\"");
    }
    if (Chance(50)) {
        const int32_t styleNo = Below(7);
        auto label = std::make_unique<TVDLabelItemInfo>(&doc, styleNo, Words());
        label->ParaNo = -1;
        doc.AddItem(u"", std::move(label));
    } else {
        const char16_t *seqName = Chance(50) ? u"fig" : u"таблица";
        const int32_t styleNo = Below(7);
        const int32_t start = 1 + Below(5);
        auto seq = std::make_unique<TVDSeqItemInfo>(&doc, seqName, vdseqDecimal, styleNo, start,
                                                    Chance(30));
        seq->ParaNo = -1;
        doc.AddItem(u"", std::move(seq));
    }
    AddRun(doc, -1);
    // Relies on AddRun having left its text as the last item, so the tag lands on that run and not
    // on the label or sequence before it.
    doc.GetItem(doc.ItemCount() - 1)->Tag = Chance(50) ? u"0" : u"тег";
}

void TMaker::AddBox(TCustomVDData &doc) {
    const std::u16string text = Words();
    auto fill = [&](TCustomVDNoteItemInfo &note) { note.GetDocument().AddNL(text, 0, 0); };
    if (Chance(50)) {
        test::AddNote<TVDSidenoteItemInfo>(doc, [&](TVDSidenoteItemInfo &n) { fill(n); });
    } else {
        test::AddNote<TVDTextBoxItemInfo>(doc, [&](TVDTextBoxItemInfo &n) { fill(n); });
    }
}

void TMaker::AddTable(TCustomVDData &doc, int32_t nesting) {
    const int32_t rows = 1 + Below(3);
    const int32_t cols = 1 + Below(3);
    auto table = TVDTableItemInfo::CreateEx(rows, cols, &doc);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            TVDTableCellData &cell = *table->GetCells(r, c);
            // Empties the cell first, so that it holds nothing but what its own maker adds.
            cell.Clear();
            TRandomDocumentKinds inner = FKinds;
            inner.Notes = false;
            inner.Boxes = false;
            // A cell takes one number from the outer generator however much it contains, so its
            // content does not shift the draws for later cells. Notes and boxes are off at every
            // depth below, as inner is passed on to nested tables.
            TMaker maker(static_cast<uint32_t>(FRandom()), inner);
            maker.Fill(cell, nesting - 1);
        }
    }
    // Merges the first two rows of column 0; the step below merges the first two columns of the
    // last row. In a table of two rows both want cell (1, 0), so CanMergeCells is asked again
    // after the first merge. Chance comes before it, so the number of draws does not depend on its
    // answer.
    if (rows > 1 && Chance(50) && table->CanMergeCells(0, 0, 1, 2, false)) {
        table->MergeCells(0, 0, 1, 2, false);
    }
    if (cols > 1 && Chance(50) && table->CanMergeCells(rows - 1, 0, 2, 1, false)) {
        table->MergeCells(rows - 1, 0, 2, 1, false);
    }
    if (FKinds.ColouredBorders) {
        ColourBorders(*table);
    }
    doc.AddItem(u"", std::move(table));
}

void TMaker::AddParagraph(TCustomVDData &doc, int32_t nesting) {
    const int32_t paraNo = Below(5);
    const int32_t kind = Below(100);
    // The limits are cumulative, and a kind that is switched off leaves its share to the next one:
    // a value of 5 gives a table, or a break when tables are off or nesting has reached 0, or a
    // list item when breaks are off as well. Nesting falls by one per table level, which ends the
    // recursion.
    if (FKinds.Tables && nesting > 0 && kind < 8) {
        AddTable(doc, nesting);
        return;
    }
    if (FKinds.Breaks && kind < 12) {
        doc.AddBreak();
        return;
    }
    if (FKinds.Lists && kind < 30) {
        const int32_t level = Below(3);
        auto marker = std::make_unique<TVDMarkerItemInfo>(&doc, 0, level, 5, Chance(20));
        // The marker opens the paragraph and carries its style, so the run after it is added with
        // -1 to stay on the same paragraph.
        marker->ParaNo = paraNo;
        doc.AddItem(u"", std::move(marker));
        AddRun(doc, -1);
    } else {
        AddRun(doc, paraNo);
    }
    const int32_t extra = Below(4);
    for (int32_t i = 0; i < extra; ++i) {
        const int32_t what = Below(100);
        if (what < 25) {
            doc.AddTab(Below(7), -1);
        } else if (what < 40) {
            AddRun(doc, -1);
            doc.GetItem(doc.ItemCount() - 1)->SetBR(true);
            // This run is itself the text of the step, so the closing AddRun is skipped; AddField
            // below ends with a run of its own and skips it too.
            continue;
        } else if (FKinds.Pictures && what < 50) {
            // Here too a disabled kind passes its range on: 45 gives a picture, or a note when
            // only pictures are off. Values no branch takes, such as 90, add just the closing run.
            AddPicture(doc);
        } else if (FKinds.Notes && what < 60) {
            AddNote(doc);
        } else if (FKinds.Fields && what < 70) {
            AddField(doc);
            continue;
        } else if (FKinds.Boxes && what < 75) {
            AddBox(doc);
        } else if (FKinds.Images != nullptr && FKinds.Images->GetCount() > 0 && what < 82) {
            AddBullet(doc);
        }
        AddRun(doc, -1);
    }
}

void TMaker::Fill(TCustomVDData &doc, int32_t nesting) {
    // One to twelve paragraphs at nesting 2 or more, otherwise one to three, which keeps deeply
    // nested cells short.
    const int32_t paragraphs = 1 + Below(nesting >= 2 ? 12 : 3);
    for (int32_t i = 0; i < paragraphs; ++i) {
        AddParagraph(doc, nesting);
    }
}

} // namespace

void AddRandomDocumentStyles(TVDStyle &style) {
    TFontInfos &texts = style.GetTextStyles();
    const char16_t *fonts[] = {u"Arial", u"Times New Roman", u"Courier New"};
    for (int32_t i = 1; i <= 6; ++i) {
        // TMaker's ranges assume the sheet starts with one text style, one paragraph style and no
        // list: six and four additions then make text styles 0 to 6 and paragraph styles 0 to 4,
        // and the list becomes number 0.
        TFontInfo &t = texts.Add();
        t.SetFontName(fonts[i % 3]);
        t.SetSizeDouble(16 + 4 * i);
        t.SetCharset(204);
        gfx::TFontStyles fs;
        if (i % 2 == 1) {
            fs.Include(gfx::fsBold);
        }
        if (i % 3 == 2) {
            fs.Include(gfx::fsItalic);
        }
        if (i == 4) {
            fs.Include(gfx::fsUnderline);
        }
        t.SetStyle(fs);
        t.SetColor(i == 5 ? gfx::TColor(0x0000C0) : gfx::clWindowText);
        t.SetStyleName(u"Text " + std::u16string(1, char16_t(u'0' + i)));
    }
    TParaInfos &paras = style.GetParaStyles();
    for (int32_t i = 1; i <= 4; ++i) {
        TParaInfo &p = paras.Add();
        // The remainder covers the values 1, 2, 3 and 0, so style 4 gets the alignment with value
        // 0.
        p.SetAlignment(static_cast<TVDAlignment>(i % 4));
        p.SetLeftIndent(10 * i);
        p.SetFirstIndent(i == 2 ? 15 : 0);
        p.SetSpaceBefore(2 * i);
        p.SetSpaceAfter(i);
        p.SetStyleName(u"Paragraph " + std::u16string(1, char16_t(u'0' + i)));
    }
    TVDListInfo &list = style.GetListStyles().Add();
    const TVDListType types[] = {vdlstDecimal, vdlstLowerAlpha, vdlstUpperRoman};
    for (int32_t k = 0; k < 3; ++k) {
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(types[k]);
        // The index in each placeholder picks the level whose number is shown: the second level
        // repeats the first, as in "1.a)", while the third shows only its own, as in "(I)".
        level.SetFormatString(k == 0 ? u"%0:s." : k == 1 ? u"%0:s.%1:s)" : u"(%2:s)");
        level.SetLeftIndent(20 * (k + 1));
        level.SetMarkerIndent(10 * k);
    }
}

void SetRandomPageSettings(TVDDocParameters &params, uint32_t seed) {
    std::mt19937 random(seed);
    const auto below = [&random](int32_t n) { return int32_t(random() % uint32_t(n)); };
    const TVDLength perInch = TVDDocParameters::UnitsPerInch(params.Units);
    // Lengths are whole eighths of an inch in the units params already has. The narrowest page is
    // 40 eighths and the two side margins take at most 15 each, so at least 10, or 1.25 inches,
    // remain for text; for the height it is 60 less 30.
    const auto length = [&](int32_t eighths) { return perInch * eighths / 8; };
    params.PageWidth = length(40 + below(40));
    params.PageHeight = length(60 + below(40));
    params.LeftMargin = length(below(16));
    params.RightMargin = length(below(16));
    params.TopMargin = length(below(16));
    params.BottomMargin = length(below(16));
    params.HeaderY = length(below(8));
    params.FooterY = length(below(8));
    params.Orientation = below(2) == 0 ? poPortrait : poLandscape;
    params.ZoomPercent = 50 + below(150);
    params.ZoomMode = static_cast<TVDZoomMode>(below(3));
    params.MirrorMargins = below(2) == 0;
    params.FacingPages = below(2) == 0;
    params.TitlePage = below(2) == 0;
    params.Author = below(2) == 0 ? u"Иванов И.И." : u"";
    params.Title = u"Протокол \"ЭКГ\" " + rtl::Utf8ToUtf16(std::to_string(below(100)));
    params.Comments = below(2) == 0 ? u"line one\r\nline two" : u"";
}

std::unique_ptr<gfx::TImageList> MakeColourImages(int32_t size) {
    auto images = std::make_unique<gfx::TImageList>(nullptr, size, size);
    for (gfx::TColor c : {gfx::clRed, gfx::clLime, gfx::clBlue}) {
        gfx::TBitmap image(size, size);
        image.GetCanvas().GetBrush().SetColor(c);
        image.GetCanvas().FillRect(rtl::Rect(0, 0, size, size));
        // The order of the colours fixes the image indices: 0 is red, 1 lime and 2 blue.
        images->Add(image, nullptr);
    }
    return images;
}

std::unique_ptr<gfx::TImageList> MakeRandomDocumentImages() {
    std::unique_ptr<gfx::TImageList> images = MakeColourImages();
    images->SetTag(17);
    return images;
}

void FillRandomDocument(TCustomVDData &doc, uint32_t seed, const TRandomDocumentKinds &kinds,
                        int32_t nesting) {
    // Adds to whatever doc already holds, without clearing it. Each call starts a new generator,
    // so earlier calls have no effect on what a seed gives; a nesting of 0 means no tables.
    TMaker(seed, kinds).Fill(doc, nesting);
}

} // namespace vizivodu::test
