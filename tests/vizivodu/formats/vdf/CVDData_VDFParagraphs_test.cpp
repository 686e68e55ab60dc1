// Paragraphs in the native format where a caller left an item continuing nothing: DeleteItems
// keeps the options of the item after the deleted ones, so an item that continued a deleted one
// may be left first in its document or cell, or after a table or a break.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "platform/gfx/Bitmap.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// What stands before the paragraph whose first item is deleted.
enum class TBefore : uint8_t { Nothing, Table, Break, Cell };

struct TLeftContinuingCase {
    const char *Name;
    TBefore Before;
    // Adds the item that continues the paragraph (paragraph number -1).
    std::function<void(TCustomVDData &)> Add;
    bool LineBreak; // the item starts a line of the paragraph instead
    // Adds what follows the item (may be empty).
    std::function<void(TCustomVDData &)> Then = nullptr;
};

class VDFParagraphs : public ::testing::Test {
protected:
    VDFParagraphs() : Style(nullptr), Doc(&Style) {
        InitializeLibrary(); // the picture classes
        Style.GetParaStyles().Add().SetLeftIndent(20);
    }

    std::string Save(TCustomVDData &doc) {
        doc.SetVDFOptions({vdfoSavePicturesBody});
        return test::SaveVDFBytes(doc);
    }
    // The document that holds the case's item: the first cell of the table, or doc.
    static TCustomVDData &Holder(TCustomVDData &doc, TBefore before) {
        if (before != TBefore::Cell) {
            return doc;
        }
        auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(0));
        EXPECT_NE(table, nullptr);
        return *table->GetCells(0, 0);
    }
    // A paragraph of style 1 whose first item is deleted, the case's item continuing it.
    void Build(const TLeftContinuingCase &c) {
        std::unique_ptr<TVDTableItemInfo> table;
        TCustomVDData *at = &Doc;
        if (c.Before == TBefore::Table) {
            Doc.AddNL(u"before", 0, 0);
            Doc.AddItem(u"", TVDTableItemInfo::CreateEx(1, 1, &Doc));
        } else if (c.Before == TBefore::Break) {
            Doc.AddBreak();
        } else if (c.Before == TBefore::Cell) {
            table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
            at = table->GetCells(0, 0);
            at->Clear();
        }
        at->AddNL(u"gone", 0, 1);
        ItemNo = at->ItemCount() - 1;
        c.Add(*at);
        if (c.LineBreak) {
            at->GetItem(at->ItemCount() - 1)->SetBR(true);
        }
        if (c.Then) {
            c.Then(*at);
        }
        at->DeleteItems(ItemNo, 1);
        if (table) {
            Doc.AddItem(u"", std::move(table));
        }
    }

    TVDStyle Style;
    TTestDocument Doc;
    int32_t ItemNo = 0; // the case's item in its document
};

} // namespace

// Mended: such an item was written as continuing (paragraph reference -1, with its line break),
// and the reader, having nothing before it to continue, made it a paragraph start in style 0:
// the paragraph's style was lost, and the bytes read back saved differently.
TEST_F(VDFParagraphs, AnItemLeftContinuingNothingKeepsItsParagraphStyle) {
    const auto text = [](TCustomVDData &doc) { doc.AddNL(u"kept", 0, -1); };
    const auto picture = [](TCustomVDData &doc) {
        doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(4, 4), -1, vdvaBaseline);
    };
    const auto tab = [](TCustomVDData &doc) { doc.AddTab(0, -1); };
    const auto label = [](TCustomVDData &doc) {
        auto item = std::make_unique<TVDLabelItemInfo>(&doc, 0, u"label");
        item->ParaNo = -1;
        doc.AddItem(u"", std::move(item));
    };
    const TLeftContinuingCase cases[] = {
        {"text first in the document", TBefore::Nothing, text, false},
        {"a picture first in the document", TBefore::Nothing, picture, false},
        {"a tab first in the document", TBefore::Nothing, tab, false},
        {"a label first in the document", TBefore::Nothing, label, false},
        {"text after a table", TBefore::Table, text, false},
        {"a picture after a break", TBefore::Break, picture, false},
        {"text first in a cell", TBefore::Cell, text, false},
        {"a picture first in a cell", TBefore::Cell, picture, false},
        {"a line of text first in the document", TBefore::Nothing, text, true},
        {"a line with a picture first in a cell", TBefore::Cell, picture, true},
        // Written as a paragraph start, the text joins the record of the paragraph after it
        // when it is read back: written so at once.
        {"text first in the document, a paragraph in its style after it", TBefore::Nothing, text,
         false, [](TCustomVDData &doc) { doc.AddNL(u"next", 0, 1); }},
    };
    for (const TLeftContinuingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        Build(c);
        TCustomVDData &holder = Holder(Doc, c.Before);
        ASSERT_FALSE(holder.GetItem(ItemNo)->ParaStart(false));
        const std::string saved = Save(Doc);
        TTestDocument copy(&Style);
        ASSERT_TRUE(test::LoadVDFBytes(copy, saved));
        TCustomVDData &read = Holder(copy, c.Before);
        ASSERT_EQ(read.ItemCount(), holder.ItemCount());
        const TCustomVDItemInfo &item = *read.GetItem(ItemNo);
        EXPECT_TRUE(item.ParaStart(false));
        EXPECT_EQ(item.ParaNo, 1);
        EXPECT_EQ(Save(copy), saved);
    }
}
