// Insertions of many lines into a cell of a table nested in the open cell: the main editor
// scrolls to show the caret at the insertion's end, and the application's handler of that
// scroll (or of the mouse move it makes under a resting mouse) clears the document or closes a
// cell and runs the message loop, as a message box does. The insertion ends over what stands.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/System.h"
#include "platform/ui/Application.h"

#include <QCursor>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

constexpr int ScrollingLines = 40;

std::u16string ScrollingText() {
    std::u16string text;
    for (int i = 0; i < ScrollingLines; ++i) {
        text += u"line\r\n";
    }
    return text;
}

std::string ScrollingRTF() {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < ScrollingLines; ++i) {
        rtf += "line\\par ";
    }
    return rtf + "}";
}

// Native bytes of many paragraphs, made on first use (an editor needs the application).
const std::string &ScrollingNative() {
    static const std::string bytes = [] {
        test::TEditorFixture source({u"line"});
        for (int i = 1; i < ScrollingLines; ++i) {
            source.Doc().AddNL(u"line", 0, 0);
        }
        source.Editor->Format();
        return source.VDFBytes();
    }();
    return bytes;
}

// bytes written to a file of this process, removed when it goes.
struct TScrollInsertFile {
    explicit TScrollInsertFile(const std::string &bytes)
        : Path(::testing::TempDir() + "scroll_insert." + std::to_string(getpid()) + ".bin") {
        std::ofstream(Path, std::ios::binary) << bytes;
    }
    ~TScrollInsertFile() { std::remove(Path.c_str()); }
    std::string Path;
};

void StreamInto(TCustomViziVoduEdit &e, const std::string &bytes, bool native) {
    rtl::TMemoryStream in;
    in.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    if (native) {
        e.InsertVDFFromStreamEd(in);
    } else {
        e.InsertRTFFromStreamEd(in);
    }
}

// Each goes through the main editor to the innermost open cell, as an application's call does.
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &)> Run;
} ScrollingInsertions[] = {
    {"Text", [](TCustomViziVoduEdit &e) { e.InsertText(ScrollingText()); }},
    {"NativeStream", [](TCustomViziVoduEdit &e) { StreamInto(e, ScrollingNative(), true); }},
    {"RTFStream", [](TCustomViziVoduEdit &e) { StreamInto(e, ScrollingRTF(), false); }},
    {"NativeFile",
     [](TCustomViziVoduEdit &e) {
         const TScrollInsertFile file(ScrollingNative());
         e.InsertVDFFromFileEd(rtl::Utf8ToUtf16(file.Path));
     }},
    {"RTFFile",
     [](TCustomViziVoduEdit &e) {
         const TScrollInsertFile file(ScrollingRTF());
         e.InsertRTFFromFileEd(rtl::Utf8ToUtf16(file.Path));
     }},
    {"TextPasted",
     [](TCustomViziVoduEdit &e) {
         const std::u16string text = ScrollingText();
         test::PutOnClipboard(gfx::CF_UNICODETEXT,
                              std::string(reinterpret_cast<const char *>(text.data()),
                                          (text.size() + 1) * sizeof(char16_t)));
         e.PasteTextW();
     }},
    {"NativePasted",
     [](TCustomViziVoduEdit &e) {
         test::PutOnClipboard(CF_VDF, test::NativeBlock(ScrollingNative()));
         e.PasteVDF();
     }},
    {"RTFPasted",
     [](TCustomViziVoduEdit &e) {
         test::PutOnClipboard(CF_RTF, ScrollingRTF());
         e.PasteRTF();
     }},
};

// What the handler does, once, before it runs the message loop.
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &)> Run;
} ScrollHandlers[] = {
    {"Clear",
     [](test::TNestedCells &t) {
         t.F.Editor->Clear();
         t.F.Editor->Format();
     }},
    {"CloseInnerCell", [](test::TNestedCells &t) { t.Inner().CloseInplaceEditor(true); }},
    {"CloseOuterCell", [](test::TNestedCells &t) { t.Table->CloseInplaceEditor(true); }},
};

enum class TScrollEvent { MouseMove, VScrolled };

const std::pair<const char *, TScrollEvent> ScrollEvents[] = {
    {"MouseMove", TScrollEvent::MouseMove},
    {"VScrolled", TScrollEvent::VScrolled},
};

struct TInsertionScrollHandler : ::testing::TestWithParam<int32_t> {};

} // namespace

// A handler of the main editor's scroll or mouse move, run as the view followed the caret at the
// end of an insertion into the innermost cell, that closed a cell or cleared the document and ran
// the message loop freed the cell's editor under the insertion, which went on showing its caret
// (UBSan: invalid vptr in ChangeCaret; ASan: heap-use-after-free).
TEST_P(TInsertionScrollHandler, RegressionTheCellEditorOutlivesTheHandler) {
    const auto &insertion = ScrollingInsertions[GetParam()];
    for (const auto &[eventName, event] : ScrollEvents) {
        for (const auto &handler : ScrollHandlers) {
            SCOPED_TRACE(std::string(eventName) + " handler " + handler.Name);
            test::TNestedCells t;
            // A document taller than the view: the caret after the lines is below it.
            for (int i = 0; i < ScrollingLines; ++i) {
                t.F.Doc().AddNL(u"after", 0, 0);
            }
            t.F.Editor->Format();
            t.F.Doc().UndoList->Clear();
            TVDTableInplaceEdit *inner = t.OpenInner(1, 1);
            ASSERT_NE(inner, nullptr);
            // The mouse rests over the main editor, whose scroll moves the text under it.
            const gfx::TPoint screen = t.F.Editor->ClientToScreen({5, 5});
            const QPoint saved = QCursor::pos();
            const rtl::TScopeExit restore([saved]() noexcept { QCursor::setPos(saved); });
            QCursor::setPos(screen.X, screen.Y);
            const wbtest::TApplicationErrors errors;
            bool ran = false;
            const auto run = [&] {
                if (!std::exchange(ran, true)) {
                    handler.Run(t);
                    ui::Application->ProcessMessages();
                }
            };
            if (event == TScrollEvent::MouseMove) {
                t.F.Editor->OnMouseMove = [&](ui::TComponent *, ui::TShiftState, int32_t, int32_t) {
                    run();
                };
            } else {
                t.F.Editor->OnVScrolled = [&](ui::TComponent *) { run(); };
            }
            EXPECT_NO_THROW(insertion.Run(*t.F.Editor));
            t.F.Editor->OnMouseMove = nullptr;
            t.F.Editor->OnVScrolled = nullptr;
            t.Settle();
            EXPECT_TRUE(ran);
            EXPECT_EQ(errors.Messages, "");
            EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
            EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Insertions, TInsertionScrollHandler,
                         ::testing::Range(0, int32_t(std::size(ScrollingInsertions))),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(ScrollingInsertions[info.param].Name);
                         });
