// The document cleared with a cell open, alone or as a load puts another in its place: the clear
// closes the cell and gives up the selection before the items go, and the application's
// handlers of those events may edit the document that is going. Nothing they recorded is left
// in the undo lists to be undone over what comes after.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "tests/support/StreamBytes.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

// A paragraph in the format that a load of the case reads.
std::string ShorterDocument(const std::function<void(TViziVoduEdit &, rtl::TStream &)> &save) {
    test::TEditorFixture other({u"loaded"});
    TVDMemoryStream stream;
    save(*other.Editor, stream);
    return wbtest::StreamBytes(stream);
}

void SaveNativeBytes(TViziVoduEdit &e, rtl::TStream &s) {
    e.SaveVDFToStream(s, false);
}

// The clears: by itself, and each load that clears before it reads (the bytes of another
// document, shorter than this one).
struct TClearOfAnOpenCell {
    const char *Name;
    std::function<void(TViziVoduEdit &, rtl::TStream &)> Save;
    std::function<void(TViziVoduEdit &, rtl::TStream &)> Run;
};

const TClearOfAnOpenCell ClearsOfAnOpenCell[] = {
    {"Clear", nullptr, [](TViziVoduEdit &e, rtl::TStream &) { e.Clear(); }},
    {"native loaded", SaveNativeBytes,
     [](TViziVoduEdit &e, rtl::TStream &s) { e.LoadVDFFromStream(s); }},
    {"native loaded as any format", SaveNativeBytes,
     [](TViziVoduEdit &e, rtl::TStream &s) { e.LoadFromStream(s, vdynaAuto); }},
    {"RTF loaded as any format",
     [](TViziVoduEdit &e, rtl::TStream &s) { e.SaveRTFToStream(s, false); },
     [](TViziVoduEdit &e, rtl::TStream &s) { e.LoadFromStream(s, vdynaAuto); }},
    {"text loaded as any format",
     [](TViziVoduEdit &e, rtl::TStream &s) { e.SaveTextToStreamW(u"", s, 80, false, false); },
     [](TViziVoduEdit &e, rtl::TStream &s) { e.LoadFromStream(s, vdynaAuto); }},
};

// The handlers that run as the clear closes the cell: the main editor's selection event and the
// table's cell-end event, each editing the main document once.
struct TClosingHandler {
    const char *Name;
    std::function<void(test::TInplaceFixture &, const std::function<void()> &)> Hook;
};

const TClosingHandler ClosingHandlers[] = {
    {"selection",
     [](test::TInplaceFixture &t, const std::function<void()> &edit) {
         t.F.Editor->OnSelect = [edit](ui::TComponent *) { edit(); };
     }},
    {"cell end",
     [](test::TInplaceFixture &t, const std::function<void()> &edit) {
         t.Table->OnCellEndEdit = [edit](TVDTableItemInfo &, int32_t, int32_t, bool) { edit(); };
     }},
};

struct TClosingEdit {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Run;
};

const TClosingEdit ClosingEdits[] = {
    {"typing", [](TViziVoduEdit &e) { e.TypeTextForTesting(u"x"); }},
    {"Enter", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_RETURN, {}); }},
    {"text inserted", [](TViziVoduEdit &e) { e.InsertText(u"one\r\ntwo"); }},
};

} // namespace

// The lists were emptied as the clear began, but the closing cell's handlers ran after: their
// records named the items of the document cleared, and an undo after the load ran them over the
// loaded one ("List index out of bounds" escaped).
TEST(ClearingWithACellOpen, RegressionLeavesNothingToUndoThatTheClosingsHandlersRecorded) {
    for (const TClearOfAnOpenCell &clear : ClearsOfAnOpenCell) {
        for (const TClosingHandler &handler : ClosingHandlers) {
            for (const TClosingEdit &edit : ClosingEdits) {
                SCOPED_TRACE(std::string(clear.Name) + ", " + handler.Name + " handler, " +
                             edit.Name);
                test::TInplaceFixture t;
                wbtest::TApplicationErrors errors;
                TVDMemoryStream in;
                if (clear.Save) {
                    const std::string bytes = ShorterDocument(clear.Save);
                    in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
                    in.SetPosition(0);
                }
                t.Table->EditCell(0, 0);
                t.Settle();
                ASSERT_NE(t.Editor(), nullptr);
                t.Editor()->TypeTextForTesting(u"y");
                bool ran = false;
                handler.Hook(t, [&] {
                    if (!std::exchange(ran, true)) {
                        edit.Run(*t.F.Editor);
                    }
                });

                EXPECT_NO_THROW(clear.Run(*t.F.Editor, in));
                t.F.Editor->OnSelect = nullptr;
                t.F.Editor->Format();
                t.Settle();

                EXPECT_TRUE(ran);
                EXPECT_EQ(t.F.Doc().UndoList->Count(), 0);
                EXPECT_EQ(t.F.Doc().RedoList->Count(), 0);
                EXPECT_NO_THROW(t.F.Editor->Undo());
                EXPECT_NO_THROW(t.F.Editor->Redo());
                t.Settle();
                EXPECT_EQ(errors.Messages, "");
                EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
            }
        }
    }
}
