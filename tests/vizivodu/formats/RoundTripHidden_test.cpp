// Hidden items and text through RTF: a hidden table or break comes back where it stood, hidden,
// with no paragraph of its own before it; an empty paragraph of hidden text keeps its style.
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/System.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripHidden : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

// The items of doc and of its tables' cells, each as its start ("P" paragraph, "L" same line,
// "B" line break), its kind or text and "h" when hidden (by its own flag or its text style).
std::string HiddenShape(TCustomVDData &doc) {
    std::string out;
    std::string start;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (start.empty()) {
            start = item->GetSameAsPrev() ? " L" : item->GetBR() ? " B" : " P";
        }
        // An empty run is no item of its own before another on its line (a paragraph that
        // begins with hidden text reads its start on one).
        if (item->IsText() && doc.GetItemTextW(i).empty() && i + 1 < doc.ItemCount() &&
            doc.GetItem(i + 1)->GetSameAsPrev()) {
            continue;
        }
        out += start;
        start.clear();
        if (item->IsText()) {
            out += "'" + rtl::Utf16ToUtf8(doc.GetItemText(i)) + "'";
            const TFontInfos &texts = doc.GetVDStyle()->GetTextStyles();
            if (item->StyleNo < texts.GetCount() &&
                texts.GetItem(item->StyleNo).GetOptions().Contains(vdteoHidden)) {
                out += "h";
            }
            continue;
        }
        out += "#" + std::to_string(item->StyleNo) + (item->IsHiddenNonText() ? "h" : "");
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(item)) {
            out += "[";
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        out += "{" + HiddenShape(*cell) + " }";
                    }
                }
            }
            out += "]";
        }
    }
    return out;
}

// A table of one cell holding text in text style styleNo.
std::unique_ptr<TVDTableItemInfo> OneCellTable(TCustomVDData &doc, const char16_t *text,
                                               int32_t styleNo = 0) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(text, styleNo, 0);
    table->ParaNo = 0;
    return table;
}

std::unique_ptr<TCustomVDItemInfo> MadeHidden(std::unique_ptr<TCustomVDItemInfo> item) {
    EXPECT_TRUE(item->SetExtraIntProperty(vdepHidden, 1));
    return item;
}

// Text in a hidden table comes back hidden itself: it is hidden already (the sheet's last
// text style is).
std::unique_ptr<TCustomVDItemInfo> HiddenTable(TCustomVDData &doc) {
    return MadeHidden(OneCellTable(doc, u"hid", doc.GetVDStyle()->GetTextStyles().GetCount() - 1));
}

// A hidden table whose cell holds a table alone (hidden with it).
std::unique_ptr<TCustomVDItemInfo> HiddenTableHoldingATable(TCustomVDData &doc) {
    std::unique_ptr<TCustomVDItemInfo> table = HiddenTable(doc);
    TVDTableCellData &cell = *static_cast<TVDTableItemInfo &>(*table).GetCells(0, 0);
    cell.Clear();
    cell.AddItem(u"", HiddenTable(cell));
    return table;
}

std::unique_ptr<TCustomVDItemInfo> HiddenBreak(TCustomVDData &doc) {
    auto item = std::make_unique<TVDBreakItemInfo>(&doc);
    item->ParaNo = 0;
    return MadeHidden(std::move(item));
}

// A hidden table or break, where it stands, comes back there: in the main text after a
// paragraph, first in the document, after a table, and in a cell (nested, alone or after text).
// Mended: the hidden group's "\v" before the row's or break's own paragraph properties forced
// an empty run there, which came back as a paragraph of its own before the item; a hidden
// table whose cell held only a nested table came back shown.
TEST_F(RoundTripHidden, AHiddenTableOrBreakComesBackWithoutAParagraphBeforeIt) {
    using TMake = std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &)>;
    struct TCase {
        const char *Name;
        TMake Make;
        bool First;      // the item starts the document
        bool InCell;     // the item stands in the cell of a shown table
        bool AfterTable; // a shown table stands right before it
    };
    const TCase kCases[] = {
        {"table after text", HiddenTable, false, false, false},
        {"table first", HiddenTable, true, false, false},
        {"table after a table", HiddenTable, false, false, true},
        {"table in a cell", HiddenTable, false, true, false},
        {"table alone in a cell", HiddenTable, true, true, false},
        {"table holding a table", HiddenTableHoldingATable, false, false, false},
        {"table holding a table, in a cell", HiddenTableHoldingATable, false, true, false},
        {"break after text", HiddenBreak, false, false, false},
        {"break first", HiddenBreak, true, false, false},
        {"break after a table", HiddenBreak, false, false, true},
        {"break in a cell", HiddenBreak, false, true, false},
        {"break alone in a cell", HiddenBreak, true, true, false},
    };
    for (const TCase &c : kCases) {
        TVDStyle style(nullptr);
        style.GetTextStyles().Add().SetOptions({vdteoHidden});
        test::TTestDocument doc(&style);
        TCustomVDData *target = &doc;
        std::unique_ptr<TVDTableItemInfo> outer;
        if (c.InCell) {
            doc.AddNL(u"before", 0, 0);
            outer = OneCellTable(doc, u"x");
            target = outer->GetCells(0, 0);
            target->Clear();
        }
        if (c.AfterTable) {
            target->AddNL(u"before", 0, 0);
            target->AddItem(u"", OneCellTable(*target, u"shown"));
        } else if (!c.First) {
            target->AddNL(u"before", 0, 0);
        }
        target->AddItem(u"", c.Make(*target));
        target->AddNL(u"after", 0, 0);
        if (outer) {
            doc.AddItem(u"", std::move(outer));
            doc.AddNL(u"end", 0, 0);
        }
        // A break comes back as an empty paragraph (with a bottom border), hidden text here.
        std::string written = HiddenShape(doc);
        for (size_t at; (at = written.find("#-1h")) != std::string::npos;) {
            written.replace(at, 4, "''h");
        }
        const std::string rtf = test::SaveRTFBytes(doc);

        TVDStyle readStyle(nullptr);
        test::TTestDocument read(&readStyle);
        ASSERT_EQ(test::ReadRTFAddingStyles(rtf, read, true), rtf_ec_OK) << c.Name;
        EXPECT_EQ(HiddenShape(read), written) << c.Name << "\n" << rtf;
    }
}

// An empty paragraph of hidden text keeps its text style through RTF, whatever the style sets.
// Mended: "\v" stood among the style's words, and a reader reports a paragraph that begins
// hidden at "\v", in the formatting read so far: the paragraph came back in the default size
// and colours, and the next way through RTF wrote other RTF.
TEST_F(RoundTripHidden, AnEmptyHiddenParagraphKeepsItsTextStyle) {
    struct TCase {
        const char *Name;
        std::function<void(TFontInfo &)> Set;
    };
    const TCase kCases[] = {
        {"size", [](TFontInfo &t) { t.SetSizeDouble(6); }},
        {"colour", [](TFontInfo &t) { t.SetColor(gfx::clRed); }},
        {"background", [](TFontInfo &t) { t.SetBackColor(gfx::clYellow); }},
        {"right to left", [](TFontInfo &t) { t.SetBiDiMode(vdbdRightToLeft); }},
    };
    for (const TCase &c : kCases) {
        TVDStyle style(nullptr);
        TFontInfo &hidden = style.GetTextStyles().Add();
        hidden.SetOptions({vdteoHidden});
        c.Set(hidden);
        test::TTestDocument doc(&style);
        doc.AddNL(u"before", 0, 0);
        doc.AddNL(u"", style.GetTextStyles().GetCount() - 1, 0);
        doc.AddNL(u"after", 0, 0);
        const std::string rtf = test::SaveRTFBytes(doc);

        TVDStyle readStyle(nullptr);
        test::TTestDocument read(&readStyle);
        ASSERT_EQ(test::ReadRTFAddingStyles(rtf, read, true), rtf_ec_OK) << c.Name;
        ASSERT_EQ(read.ItemCount(), 3) << c.Name << "\n" << test::Dump(read);
        const TFontInfo &back = readStyle.GetTextStyles().GetItem(read.GetItem(1)->StyleNo);
        EXPECT_TRUE(back.GetOptions().Contains(vdteoHidden)) << c.Name;
        EXPECT_EQ(back.GetSizeDouble(), hidden.GetSizeDouble()) << c.Name;
        EXPECT_EQ(back.GetColor(), hidden.GetColor()) << c.Name;
        EXPECT_EQ(back.GetBackColor(), hidden.GetBackColor()) << c.Name;
        EXPECT_EQ(back.GetBiDiMode(), hidden.GetBiDiMode()) << c.Name;
    }
}

} // namespace
} // namespace vizivodu
