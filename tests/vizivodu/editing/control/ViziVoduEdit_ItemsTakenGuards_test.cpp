// Operations that keep an item, or its number, across an application's handler they raise (a
// table's OnCellEditing, the style conversions, the item actions of a reading): a handler that
// deletes that item's paragraph through the viewer, without clearing the document, ends the
// operation there, as a clear does.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// The document: "one two", a 2 x 2 table, "three"; the caret in "one two".
constexpr int32_t TableItemNo = 1;

// Which handler the test fits with the deletion. CellEditing sits on the table itself, the others
// on the editor; the switch in the test has a branch for each value, so a new value needs one too.
enum class TGuardHook { CellEditing, StyleConversion, ParaStyleConversion, ItemInserted, Changing };

// One row of the test: Run starts the operation after the handler for Hook is in place, and has to
// make that handler fire at least once.
struct TGuardedOperation {
    const char *Name;
    TGuardHook Hook;
    std::function<void(test::TEditorFixture &)> Run;
    // Text of the operation that does not land once its paragraph went (none: not checked).
    const char *Dropped = nullptr;
};

// Selecting everything brings the table into the range, so this one function serves two rows:
// under CellEditing the table's handler deletes, under StyleConversion the conversion handler
// does.
void ConvertingStyles(test::TEditorFixture &f) {
    f.Editor->SelectAll();
    f.Editor->ApplyStyleConversion(1, true);
}

void ConvertingParaStyles(test::TEditorFixture &f) {
    f.Editor->SelectAll();
    f.Editor->ApplyParaStyleConversion(1, true);
}

// The source has two paragraphs, so text is still to come when the handler deletes the paragraph
// of the first inserted item. The inner braces end the source editor before the insertion starts;
// only its bytes are left.
void InsertingNative(test::TEditorFixture &f) {
    rtl::TMemoryStream stream;
    {
        test::TEditorFixture source({u"ab", u"cd"});
        source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, true);
    }
    // Saving leaves the position after the last byte, and reading from there would find nothing.
    stream.SetPosition(0);
    f.Editor->InsertVDFFromStreamEd(stream);
}

// Two \par marks give three paragraphs, so the first inserted item is not the last. The buffer is
// written without its terminating zero.
void InsertingRTF(test::TEditorFixture &f) {
    const std::string rtf = "{\\rtf1 ab\\par cd\\par ef}";
    rtl::TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), static_cast<int32_t>(rtf.size()));
    stream.SetPosition(0);
    f.Editor->InsertRTFFromStreamEd(stream);
}

const TGuardedOperation GuardedOperations[] = {
    {"a paragraph style over the table", TGuardHook::CellEditing,
     [](test::TEditorFixture &f) {
         f.Editor->SelectAll();
         f.Editor->ApplyParaStyle(1);
     }},
    {"a style conversion over the table", TGuardHook::CellEditing, ConvertingStyles},
    {"a paragraph style conversion over the table", TGuardHook::CellEditing, ConvertingParaStyles},
    {"a style conversion", TGuardHook::StyleConversion, ConvertingStyles},
    {"a paragraph style conversion", TGuardHook::ParaStyleConversion, ConvertingParaStyles},
    {"native text inserted", TGuardHook::ItemInserted, InsertingNative},
    {"RTF inserted", TGuardHook::ItemInserted, InsertingRTF},
    {"an item's text set", TGuardHook::Changing,
     [](test::TEditorFixture &f) { f.Editor->SetItemTextEd(0, u"new"); }, "new"},
};

// Take gets the number of any item in the paragraph, not the number of a paragraph.
struct TParagraphTaker {
    const char *Name;
    std::function<void(test::TEditorFixture &, int32_t)> Take;
};

const TParagraphTaker ItsParagraphTakers[] = {
    {"DeleteParas",
     [](test::TEditorFixture &f, int32_t itemNo) { f.Editor->DeleteParas(itemNo, itemNo); }},
    {"DeleteItems",
     [](test::TEditorFixture &f, int32_t itemNo) {
         // DeleteItems wants a first item and a count, so the range is widened to the whole
         // paragraph first. For the table, alone in its paragraph as item 1, first and last are
         // both 1 and the count is 1.
         int32_t first = itemNo, last = itemNo;
         f.Doc().ExpandToPara(itemNo, itemNo, first, last);
         f.Editor->DeleteItems(first, last - first + 1);
         f.Editor->Format();
     }},
};

} // namespace

// Each operation runs once with each taker, on a fresh document, since the deletion leaves the old
// one unfit for another run.
TEST(ItemsTakenGuards, RegressionAHandlerDeletingTheItemsParagraphEndsTheOperation) {
    for (const TGuardedOperation &op : GuardedOperations) {
        for (const TParagraphTaker &taker : ItsParagraphTakers) {
            SCOPED_TRACE(std::string(op.Name) + ", its paragraph deleted by " + taker.Name);
            // Checked apart from the catch below, which sees only what leaves Run as an exception.
            const wbtest::TApplicationErrors errors;
            test::TEditorFixture f({u"one two"});
            f.Doc().AddItem(u"", TVDTableItemInfo::CreateEx(2, 2, &f.Doc()));
            f.Doc().AddNL(u"three", 0, 0);
            f.Editor->Format();
            f.SetCaret(0, 3);
            // Valid only until the handler deletes the table. Nothing uses it after Run, and so
            // the clean-up below resets the editor's handlers but not the table's.
            auto &table = dynamic_cast<TVDTableItemInfo &>(*f.Doc().GetItem(TableItemNo));
            bool ran = false;
            // The handler takes the paragraph of itemNo, once.
            const auto take = [&](int32_t itemNo) {
                // The flag is set before the deletion, because the deletion can raise the same
                // handler again. A number outside the document is passed over without using up the
                // single run.
                if (!ran && itemNo >= 0 && itemNo < f.Doc().ItemCount()) {
                    ran = true;
                    taker.Take(f, itemNo);
                }
            };
            // A conversion without a handler changes nothing.
            f.Editor->OnStyleConversion =
                f.Editor->OnParaStyleConversion = [](TCustomViziVoduEdit *, int32_t, int32_t, bool,
                                                     int32_t &newStyleNo) { newStyleNo = 1; };
            // The conversion handlers set above stay in place for the CellEditing rows; a
            // conversion row replaces just its own.
            switch (op.Hook) {
            case TGuardHook::CellEditing:
                table.OnCellEditing = [&](TVDTableItemInfo &, int32_t, int32_t, bool, bool &) {
                    take(TableItemNo);
                };
                break;
            case TGuardHook::StyleConversion:
            case TGuardHook::ParaStyleConversion:
                (op.Hook == TGuardHook::StyleConversion ? f.Editor->OnStyleConversion
                                                        : f.Editor->OnParaStyleConversion) =
                    [&](TCustomViziVoduEdit *, int32_t, int32_t, bool, int32_t &newStyleNo) {
                        newStyleNo = 1;
                        // The table's paragraph goes at the first call, whichever text that call
                        // was about.
                        take(TableItemNo);
                    };
                break;
            case TGuardHook::Changing:
                // Item 0 is the one whose text the operation is about to set.
                f.Editor->OnChanging = [&](TCustomViziVoduEdit *, bool &) { take(0); };
                break;
            case TGuardHook::ItemInserted:
                f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                             TCustomVDItemInfo &item, TVDRawByteString &,
                                             TCustomVDData &data) {
                    // Notices from other data, such as a table cell's, are left out: the item's
                    // number is looked up in the main document.
                    if (action == vdiaInserted && &data == &f.Doc()) {
                        take(f.Doc().GetItemNo(&item));
                    }
                };
                break;
            }
            try {
                op.Run(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
            // The handlers hold references to this pass's locals, which end before the fixture
            // does, so they come off before anything else can raise them.
            f.Editor->OnItemAction = nullptr;
            f.Editor->OnChanging = nullptr;
            f.Editor->OnStyleConversion = f.Editor->OnParaStyleConversion = nullptr;
            // If the handler never fired, the checks below would pass without testing anything.
            EXPECT_TRUE(ran);
            EXPECT_EQ(errors.Messages, "");
            // With paragraph 0 gone another item has taken number 0, and "new" must not land
            // there.
            if (op.Dropped) {
                EXPECT_EQ(f.Text().find(op.Dropped), std::string::npos) << f.Text();
            }
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        }
    }
}
