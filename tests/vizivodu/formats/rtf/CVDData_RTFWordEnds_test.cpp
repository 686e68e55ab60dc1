// A control word the RTF writer writes is ended before the text after it: every item kind's RTF
// half, hidden and shown, in a paragraph of either direction, with text that would continue the
// word, written, read back and written again.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vizivodu {
namespace {

std::string Bytes(rtl::TMemoryStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, size_t(stream.GetSize())) : std::string();
}

// A viewer that reads RTF whole (hidden text kept, styles and lists added as needed) and writes
// its header with the document; the application's RTF for a control is Answer.
struct TWordEndsViewer {
    TWordEndsViewer() : Style(nullptr), Viewer(nullptr), Header(nullptr) {
        Viewer.SetStyle(&Style);
        Header.SetStyle(&Style);
        TVDRTFReaderProperties &props = *Viewer.GetRTFReadProperties();
        props.SetSkipHiddenText(false);
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        props.SetHeader(&Header.GetVDData(), vdhftNormal);
        Viewer.RTFOptions.Include(vdrtfSaveHeaderFooter);
        Viewer.OnSaveComponentToFile = [this](ui::TComponent *, const rtl::UnicodeString &,
                                              ui::TControl *control, TVDSaveFormat format,
                                              rtl::UnicodeString &out) {
            if (control && format == vdsfRTF) {
                out = Answer;
            }
        };
    }
    std::string RTF() {
        rtl::TMemoryStream stream;
        EXPECT_TRUE(Viewer.SaveRTFToStream(stream, false));
        return Bytes(stream);
    }
    void Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.WriteBuffer(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        EXPECT_TRUE(Viewer.LoadRTFFromStream(stream));
    }
    // The texts of the document, its header and its notes, with hidden text, and each note's
    // own mark.
    std::string Text() {
        std::u16string text;
        for (TCustomVDData *doc : {&Viewer.GetVDData(), &Header.GetVDData()}) {
            AddText(*doc, text);
        }
        return rtl::Utf16ToUtf8(text);
    }
    static void AddText(TCustomVDData &doc, std::u16string &text) {
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = doc.GetItem(i);
            if (item->IsText()) {
                text += doc.GetItemTextW(i);
            } else if (auto *note = ItemCast<TVDFootOrEndnoteItemInfo>(item)) {
                text += u"[" + (note->HasOwnMark() ? note->FormatString : u"") + u":";
                AddText(note->GetDocument(), text);
                text += u"]";
            }
        }
    }

    TVDStyle Style;
    TViziVodu Viewer;
    TViziVodu Header;
    rtl::UnicodeString Answer;
};

// An item of one kind put after "x" in the document's (or the header's) paragraph, holding text
// where its kind holds any; what of it the document read back must hold.
struct TItemCase {
    const char *Kind;
    std::function<void(TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden)> Add;
    // The text read back holds the item's text (false: the kind holds none of its own).
    bool HoldsText;
};

template <class T> void AddHidden(TCustomVDData &doc, std::unique_ptr<T> item, bool hidden) {
    item->Hidden = hidden;
    item->ParaNo = -1;
    doc.AddItem(u"", std::move(item));
}

std::vector<TItemCase> ItemCases() {
    return {
        {"text",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             TFontInfo &style = v.Style.GetTextStyles().Add();
             style.SetOptions(hidden ? TVDTextOptions{vdteoHidden} : TVDTextOptions{});
             v.Viewer.GetVDData().AddNL(text, v.Style.GetTextStyles().GetCount() - 1, -1);
         },
         true},
        {"label",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             TCustomVDData &doc = v.Viewer.GetVDData();
             AddHidden(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, text), hidden);
         },
         true},
        {"label in a header",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             TCustomVDData &doc = v.Header.GetVDData();
             doc.AddNL(u"h", 0, 0);
             AddHidden(doc, std::make_unique<TVDLabelItemInfo>(&doc, 0, text), hidden);
         },
         true},
        {"note's own mark",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             test::AddNote<TVDFootnoteItemInfo>(v.Viewer.GetVDData(), [&](TVDFootnoteItemInfo &n) {
                 n.FormatString = text.substr(0, 1);
                 n.GetDocument().AddNL(text, 0, 0);
                 n.Hidden = hidden;
             });
         },
         true},
        {"numbered note",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             test::AddNote<TVDEndnoteItemInfo>(v.Viewer.GetVDData(), [&](TVDEndnoteItemInfo &n) {
                 n.GetDocument().AddNL(text, 0, 0);
                 n.Hidden = hidden;
             });
         },
         true},
        {"sequence",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             TCustomVDData &doc = v.Viewer.GetVDData();
             AddHidden(doc, std::make_unique<TVDSeqItemInfo>(&doc, text, vdseqDecimal, 0, 0, false),
                       hidden);
         },
         false},
        {"page number",
         [](TWordEndsViewer &v, const rtl::UnicodeString &, bool hidden) {
             TCustomVDData &doc = v.Viewer.GetVDData();
             AddHidden(doc, std::make_unique<TVDPageNumberItemInfo>(&doc, vdpntDecimal, 0), hidden);
         },
         false},
        {"control",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             v.Answer = text;
             auto button = std::make_unique<ui::TButton>(nullptr);
             button->SetBounds(0, 0, 30, 12);
             v.Viewer.AddControlEx("", std::move(button), -1, vdvaBaseline);
             TCustomVDData &doc = v.Viewer.GetVDData();
             static_cast<TVDControlItemInfo &>(*doc.GetItem(doc.ItemCount() - 1)).Hidden = hidden;
         },
         true},
        {"tab",
         [](TWordEndsViewer &v, const rtl::UnicodeString &, bool hidden) {
             TCustomVDData &doc = v.Viewer.GetVDData();
             AddHidden(doc, std::make_unique<TVDTabItemInfo>(&doc), hidden);
         },
         false},
        {"picture",
         [](TWordEndsViewer &v, const rtl::UnicodeString &, bool hidden) {
             TCustomVDData &doc = v.Viewer.GetVDData();
             AddHidden(doc,
                       std::make_unique<TVDGraphicItemInfo>(
                           &doc, std::make_unique<gfx::TBitmap>(4, 4), vdvaBaseline),
                       hidden);
         },
         false},
        {"checkpoint",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool) {
             v.Viewer.AddNamedCheckpoint(text);
             v.Viewer.GetVDData().AddNL(u"y", 0, -1);
         },
         false},
        {"hyperlink",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool hidden) {
             TFontInfo &style = v.Style.GetTextStyles().Add();
             style.SetJump(true);
             style.SetOptions(hidden ? TVDTextOptions{vdteoHidden} : TVDTextOptions{});
             v.Viewer.GetVDData().AddNLTag(text, v.Style.GetTextStyles().GetCount() - 1, -1,
                                           u"http://example.org/");
         },
         true},
        {"list text",
         [](TWordEndsViewer &v, const rtl::UnicodeString &text, bool) {
             TVDListLevel &level = v.Style.GetListStyles().Add().GetLevels().Add();
             level.SetListType(vdlstUnicodeBullet);
             level.SetFormatStringW(text);
             TCustomVDData &doc = v.Viewer.GetVDData();
             auto marker = std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false);
             marker->ParaNo = 0;
             doc.AddItem(u"", std::move(marker));
             doc.AddNL(u"item", 0, -1);
         },
         false},
    };
}

} // namespace

// Mended: a hidden label's text, a hidden note's own mark and a hidden control's RTF were written
// straight after "\v" (and a control's in a right-to-left paragraph after "\ltrpar"), so that
// "a" became the word "\va" and the text was lost; a hidden note read from another program's RTF
// lost one more character at each save. Each kind, with text that begins with a letter, a digit,
// a hyphen or a blank, comes back with its text, and the document read back writes the RTF it
// was read from.
TEST(RTFWordEnds, AControlWordIsEndedBeforeTheTextAfterIt) {
    for (const TItemCase &c : ItemCases()) {
        for (const char16_t *text : {u"ab", u"12", u"-3", u" c"}) {
            for (const bool hidden : {false, true}) {
                for (const bool rightToLeft : {false, true}) {
                    SCOPED_TRACE(std::string(c.Kind) + " \"" + rtl::Utf16ToUtf8(text) + "\"" +
                                 (hidden ? " hidden" : "") + (rightToLeft ? " right to left" : ""));
                    TWordEndsViewer made;
                    made.Style.GetParaStyles().GetItem(0).SetBiDiMode(
                        rightToLeft ? vdbdRightToLeft : vdbdUnspecified);
                    made.Viewer.GetVDData().AddNL(u"x", 0, 0);
                    c.Add(made, text, hidden);
                    const std::string written = made.RTF();
                    TWordEndsViewer read;
                    read.Answer = made.Answer;
                    read.Read(written);
                    if (c.HoldsText) {
                        EXPECT_NE(read.Text().find(rtl::Utf16ToUtf8(text)), std::string::npos)
                            << read.Text() << "\n"
                            << written;
                    }
                    const std::string again = read.RTF();
                    TWordEndsViewer third;
                    third.Read(again);
                    EXPECT_EQ(third.RTF(), again) << written;
                }
            }
        }
    }
}

} // namespace vizivodu
