// List paragraphs inserted into the editor in the native format and in RTF: pasted, dropped or
// inserted from a stream onto an empty paragraph that sticks to its neighbour, the list marker
// that cannot go there is dropped and nothing else goes in (a drop where nothing may go is
// refused before); into the middle of a paragraph, the marker of the first one is dropped and
// its text joins the paragraph.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/DragDrop.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

// Text style 2 sticks to the bottom, 3 to its neighbours of the same kind; list 0 numbers
// "1.", "2." ...
void PrepareStyles(TVDStyle &style) {
    TFontInfos &text = style.GetTextStyles();
    while (text.GetCount() < 4) {
        text.Add();
    }
    for (int32_t i = 2; i < 4; ++i) {
        text.GetItem(i).SetUnicode(true);
    }
    text.GetItem(2).SetProtection({vdprStickToBottom});
    text.GetItem(3).SetProtection({vdprSticking});
    TVDListLevel &level = style.GetListStyles().Add().GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%0:s.");
}

// "one" and "two" as items of list 0, saved whole in the native format and in RTF.
struct TListSource : test::TEditorFixture {
    TListSource() : test::TEditorFixture({u"one", u"two"}) {
        PrepareStyles(Style);
        Select(0, 1, 1, 4);
        Editor->ApplyListStyle(0, 0, 1, false, false);
    }
    std::string NativeBlock() {
        const std::string bytes = VDFBytes();
        std::string block(4, '\0');
        for (int i = 0; i < 4; ++i) {
            block[size_t(i)] = char(uint8_t(bytes.size() >> (8 * i)));
        }
        return block + bytes;
    }
    std::string RTF() {
        rtl::TMemoryStream stream;
        Editor->SaveRTFToStream(stream, false);
        return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                           static_cast<size_t>(stream.GetSize()));
    }
};

enum TRoad { rPasteNative, rDropNative, rStreamNative, rPasteRTF };

void Insert(test::TEditorFixture &f, TRoad road, int32_t itemNo, int32_t offs) {
    TListSource source;
    f.SetCaret(itemNo, offs);
    switch (road) {
    case rPasteNative:
    case rPasteRTF: {
        const std::string bytes = road == rPasteRTF ? source.RTF() : source.NativeBlock();
        gfx::TClipboard &clip = gfx::Clipboard();
        clip.Open();
        clip.Clear();
        clip.SetBuffer(road == rPasteRTF ? CF_RTF : CF_VDF, bytes.data(), bytes.size());
        clip.Close();
        f.Editor->Paste();
        break;
    }
    case rDropNative: {
        int32_t left = 0, top = 0;
        f.Editor->GetItemClientCoords(itemNo, left, top);
        const gfx::TPoint at{left + 10 * (offs - 1) + 1, top + 5};
        ui::DragMimeOverControlForTesting(*f.Editor,
                                          {{"application/x-vizivodu", source.NativeBlock()}}, at,
                                          {}, ui::DROPEFFECT_COPY, true);
        break;
    }
    case rStreamNative: {
        const std::string bytes = source.VDFBytes();
        rtl::TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        f.Editor->InsertVDFFromStreamEd(stream);
        break;
    }
    }
}

constexpr TRoad AllRoads[] = {rPasteNative, rDropNative, rStreamNative, rPasteRTF};
const char *const RoadNames[] = {"native paste", "native drop", "native stream", "RTF paste"};

} // namespace

// The editor dropped (freed) the marker it could not place and still reported it placed: the
// reader then announced and finished the freed item.
TEST(EditorListPaste, ListParagraphsOntoAStickingEmptyParagraphInsertNothing) {
    enum TStick { sToBottom, sWithPrevious, sByHandler };
    const struct {
        const char *Name;
        TStick Stick;
    } cases[] = {
        {"an empty last paragraph stuck to the bottom", sToBottom},
        {"an empty paragraph sticking to the one before", sWithPrevious},
        {"an empty paragraph that OnCheckStickingItems sticks to the next", sByHandler},
    };
    for (const auto &c : cases) {
        for (const TRoad road : AllRoads) {
            SCOPED_TRACE(std::string(c.Name) + ", " + RoadNames[road]);
            test::TEditorFixture f({});
            PrepareStyles(f.Style);
            f.Doc().Clear();
            f.Doc().AddNL(u"ab", c.Stick == sWithPrevious ? 3 : 0, 0);
            f.Doc().AddNL(u"", c.Stick == sToBottom ? 2 : c.Stick == sWithPrevious ? 3 : 0, 0);
            if (c.Stick != sToBottom) {
                f.Doc().AddNL(u"cd", 0, 0);
            }
            if (c.Stick == sByHandler) {
                f.Editor->OnCheckStickingItems = [](TCustomViziVoduEdit *, TCustomVDData &,
                                                    int32_t firstItemNo, bool &sticking) {
                    sticking = firstItemNo == 1;
                };
            }
            f.Editor->Format();
            const std::string start = f.VDFBytes();
            Insert(f, road, 1, 1);
            EXPECT_EQ(f.VDFBytes(), start);
        }
    }
}

// The marker of the first paragraph has no place inside text: it is dropped, as the insertion
// drops it, without a beep, and the paragraph's text joins the one at the caret; the next
// paragraph keeps its marker.
TEST(EditorListPaste, ListParagraphsIntoTheMiddleOfAParagraphDropTheFirstMarker) {
    for (const TRoad road : {rPasteNative, rDropNative, rStreamNative}) {
        SCOPED_TRACE(RoadNames[road]);
        test::TEditorFixture f({u"xy"});
        PrepareStyles(f.Style);
        f.Editor->Format();
        const std::string start = f.VDFBytes();
        test::TBeepCounter beeps;
        Insert(f, road, 0, 2);
        EXPECT_EQ(beeps.Count, 0);
        EXPECT_EQ(f.Text(), "xone¶[pic]|twoy");
        EXPECT_EQ(f.Doc().GetItem(1)->StyleNo, StyleNoListMarker);
        f.ExpectOneUndoStepBackTo(start);
    }
}
