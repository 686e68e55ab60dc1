// Formatting only the tail of a document, after items were appended, against a full formatting
// of the same items: floating controls and pictures added at the end in every way.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/layout/HiddenParaTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace vizivodu;

namespace {

std::unique_ptr<ui::TControl> TailButton(int32_t width, int32_t height) {
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetBounds(0, 0, width, height);
    return button;
}

void TailStream(rtl::TMemoryStream &stream, const std::string &bytes) {
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
}

// The layout of a new editor of the same width that reads f's items and formats them whole.
std::string TailFullLayout(test::TEditFixture &f) {
    test::TEditFixture fresh;
    test::AddFourParaStyles(fresh.Style);
    fresh.Editor->SetVScrollVisible(false);
    rtl::TMemoryStream stream;
    TailStream(stream, f.VDFBytes());
    uint32_t color = 0;
    EXPECT_TRUE(fresh.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.Format();
    return test::LayoutAndHeight(fresh.Doc());
}

// The native bytes of two controls floating on the left, each a paragraph of its own.
std::string TwoFloatsBytes() {
    test::TEditFixture source;
    test::AddFourParaStyles(source.Style);
    source.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft);
    source.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft);
    return source.VDFBytes();
}

// Three lines of text in an editor without a scroll bar, formatted.
void StartWithThreeLines(test::TEditFixture &f) {
    test::AddFourParaStyles(f.Style);
    f.Editor->SetVScrollVisible(false);
    f.Editor->AddTextNL(u"line\r\nnext\r\nline", 0, 1, 1);
    f.Format();
}

// The document, and each of its tables' cells, ends below every draw item, its last line's too.
void ExpectObjectsInside(TCustomVDFormattedData &doc, const std::string &what) {
    for (int32_t d = 0; d < doc.DrawItems.Count(); ++d) {
        const TVDDrawLineInfo &item = *doc.DrawItems[d];
        EXPECT_LE(item.Top + item.Height, doc.DocumentHeight) << what;
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(item.ItemNo))) {
            ExpectObjectsInside(*table->GetCells(0, 0), what + ", in the cell");
        }
    }
}

// add run twice, the tail formatted after each.
void TwiceWithTheTail(test::TEditFixture &f, const std::function<void()> &add) {
    for (int i = 0; i < 2; ++i) {
        add();
        f.Editor->FormatTail();
    }
}

// Floats added after three lines of text, each a paragraph of its own, taller than its line:
// the second floats beside the first, however the items came and the tail was laid out.
// Formatting the tail went on from the document's height, which counts the floats' bottoms,
// without the floats above it.
TEST(TailFormatting, FloatsAddedAtTheEndStandWhereAFullFormattingPutsThem) {
    struct TCase {
        const char *Name;
        std::function<void(test::TEditFixture &)> Add;
    };
    const TCase cases[] = {
        {"controls added by the viewer, the tail formatted after each",
         [](test::TEditFixture &f) {
             TwiceWithTheTail(
                 f, [&f] { f.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft); });
         }},
        {"controls added by the viewer, the first formatted whole",
         [](test::TEditFixture &f) {
             f.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft);
             f.Editor->Format();
             f.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft);
             f.Editor->FormatTail();
         }},
        {"controls added to the document",
         [](test::TEditFixture &f) {
             TwiceWithTheTail(f, [&f] {
                 f.Doc().AddControlExTag("", TailButton(56, 40), 1, vdvaRight, u"tag");
             });
         }},
        {"pictures floating on the right",
         [](test::TEditFixture &f) {
             TwiceWithTheTail(f, [&f] {
                 f.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(50, 45), 2, vdvaRight);
             });
         }},
        {"a float, then a paragraph of text",
         [](test::TEditFixture &f) {
             f.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaLeft);
             f.Editor->FormatTail();
             f.Editor->AddNL(u"beside", 0, 3);
             f.Editor->FormatTail();
         }},
        {"a control in the line",
         [](test::TEditFixture &f) {
             TwiceWithTheTail(
                 f, [&f] { f.Editor->AddControlEx("", TailButton(56, 40), 1, vdvaBaseline); });
         }},
        {"native bytes appended",
         [](test::TEditFixture &f) {
             rtl::TMemoryStream stream;
             TailStream(stream, TwoFloatsBytes());
             ASSERT_TRUE(f.Editor->AppendVDFFromStream(stream, 1));
             f.Editor->FormatTail();
         }},
        {"native bytes inserted at the caret, at the end",
         [](test::TEditFixture &f) {
             rtl::TMemoryStream stream;
             TailStream(stream, TwoFloatsBytes());
             const int32_t last = f.Doc().ItemCount() - 1;
             f.SetCaret(last, f.Doc().GetOffsAfterItem(last));
             ASSERT_TRUE(f.Doc().InsertVDFFromStreamEd_(stream));
         }},
    };
    for (const TCase &c : cases) {
        test::TEditFixture f;
        StartWithThreeLines(f);
        c.Add(f);
        ASSERT_EQ(CheckDocumentConsistency(f.Doc()), "") << c.Name;
        EXPECT_EQ(test::LayoutAndHeight(f.Doc()), TailFullLayout(f)) << c.Name;
    }
}

// Objects aligned to their line's top, bottom or middle, each starting a paragraph of its own
// (alone, or with text after it on its line): the tail goes on below the first as a full
// formatting does. The line an object started forgot that it held one, so the last line was
// left unaligned and the document ended above the object: the tail went on from there.
TEST(TailFormatting, ObjectsAlignedToTheLineAddedAtTheEndStandWhereAFullFormattingPutsThem) {
    struct TCase {
        const char *Name;
        std::function<void(test::TEditFixture &, TVDVAlign)> Add;
    };
    const TCase cases[] = {
        {"hot pictures",
         [](test::TEditFixture &f, TVDVAlign align) {
             f.Editor->AddHotPicture("", std::make_unique<gfx::TBitmap>(14, 27), 1, align);
         }},
        {"pictures with text after them",
         [](test::TEditFixture &f, TVDVAlign align) {
             f.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(14, 27), 1, align);
             f.Editor->AddNL(u"x", 0, -1);
         }},
        {"controls",
         [](test::TEditFixture &f, TVDVAlign align) {
             f.Editor->AddControlEx("", TailButton(20, 33), 0, align);
         }},
        {"tables whose cell ends in such a control",
         [](test::TEditFixture &f, TVDVAlign align) {
             auto table = TVDTableItemInfo::CreateEx(1, 1, &f.Doc());
             table->GetCells(0, 0)->AddControlExTag("", TailButton(20, 33), 0, align, u"");
             f.Doc().AddItem(u"", std::move(table));
         }},
    };
    for (const TCase &c : cases) {
        for (const TVDVAlign align : {vdvaAbsTop, vdvaAbsBottom, vdvaAbsMiddle}) {
            test::TEditFixture f;
            StartWithThreeLines(f);
            TwiceWithTheTail(f, [&] { c.Add(f, align); });
            const std::string what = std::string(c.Name) + ", alignment " + std::to_string(align);
            EXPECT_EQ(test::LayoutAndHeight(f.Doc()), TailFullLayout(f)) << what;
            f.Format();
            ExpectObjectsInside(f.Doc(), what);
        }
    }
}

} // namespace
