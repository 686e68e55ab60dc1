// Whole native loads that fail, by the document, the viewer and the editor, in text and binary
// mode, with pictures in the stream or kept outside it: the document is left as it was, its
// page, colour, background and layout with it. A file cut after any of its lines that still
// loads gives a document that reads back as it saves.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

const TVDFOptions SaveAllOptions{vdfoSaveBack,        vdfoSaveTextStyles,    vdfoSaveParaStyles,
                                 vdfoSaveLayout,      vdfoSaveDocProperties, vdfoSavePicturesBody,
                                 vdfoSaveControlsBody};
const TVDFOptions LoadAllOptions{vdfoLoadBack, vdfoLoadLayout, vdfoLoadDocProperties};

// Fills a viewer with a list item, a picture, a table and a footnote, its page, colour,
// margins, background and properties; seed makes two such documents differ everywhere.
void FillViewer(TCustomViziVodu &v, int seed) {
    TCustomVDData &doc = v.GetVDData();
    doc.Clear();
    v.SetListMarkerInfo(-1, 0, 0, 1 + seed, 0, false);
    doc.AddNL(seed ? u"refused" : u"kept", 0, -1);
    auto picture = std::make_unique<gfx::TBitmap>(4 + seed, 3);
    picture->GetCanvas().GetBrush().SetColor(seed ? gfx::clRed : gfx::clBlue);
    picture->GetCanvas().FillRect(rtl::Rect(0, 0, 4 + seed, 3));
    doc.AddPictureEx("p", std::move(picture), 0, vdvaBaseline);
    auto table = std::make_unique<TVDTableItemInfo>(1, 2, &doc);
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(seed ? u"r" : u"k", 0, 0);
    table->ParaNo = 0;
    doc.AddItem(u"", std::move(table));
    test::AddNote<TVDFootnoteItemInfo>(v, [seed](TVDFootnoteItemInfo &note) {
        note.GetDocument().AddNL(seed ? u"refused note" : u"note", 0, 0);
    });
    v.SetColor(gfx::TColor(seed ? 0x00336699 : 0x00FFFFFF));
    v.LeftMargin = 5 + 12 * seed;
    v.BottomMargin = 5 + 4 * seed;
    v.GetBackground().Style = seed ? bsTiled : bsNoBitmap;
    v.GetDocProperties().Clear();
    v.GetDocProperties().Add(seed ? u"refused=1" : u"kept=1");
    TVDDocParameters &page = *v.GetDocParameters();
    page.PageWidth = seed ? 5 : 8.5;
    page.PageHeight = seed ? 7 : 11;
    page.LeftMargin = seed ? 0.25 : 1;
    v.Format();
}

// The viewer's whole state as native bytes saved with everything, its colour and margins.
std::string ViewerState(TCustomViziVodu &v) {
    const TVDFOptions options = v.VDFOptions;
    v.VDFOptions = SaveAllOptions;
    TVDMemoryStream stream;
    EXPECT_TRUE(v.SaveVDFToStream(stream, false));
    v.VDFOptions = options;
    return wbtest::StreamBytes(stream) + "|colour " + std::to_string(v.GetColor()) + "|margins " +
           std::to_string(v.LeftMargin) + " " + std::to_string(v.BottomMargin);
}

std::string SavedWithEverything(TCustomViziVodu &v, bool binary) {
    const TVDFOptions options = v.VDFOptions;
    v.VDFOptions = SaveAllOptions + (binary ? TVDFOptions{vdfoSaveBinary} : TVDFOptions{});
    TVDMemoryStream stream;
    EXPECT_TRUE(v.SaveVDFToStream(stream, false));
    v.VDFOptions = options;
    return wbtest::StreamBytes(stream);
}

// The streams that fail: the refused file cut after each of its lines, and with a line that
// is no record put before each of them.
std::vector<std::string> BrokenCopies(const std::string &file) {
    std::vector<std::string> out;
    for (size_t end = file.find("\r\n"); end != std::string::npos;
         end = file.find("\r\n", end + 2)) {
        out.push_back(file.substr(0, end + 2));
        out.push_back(file.substr(0, end + 2) + "x y\r\n" + file.substr(end + 2));
    }
    return out;
}

// Where two states part: the bytes from just before the first difference, as text.
std::string WhereStatesPart(const std::string &a, const std::string &b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const size_t from = at > 40 ? at - 40 : 0;
    const auto shown = [from](const std::string &s) {
        std::string out;
        for (const char c : s.substr(from, 100)) {
            out += c >= ' ' && c < 127 ? std::string(1, c) : "\\x" + std::to_string(uint8_t(c));
        }
        return out;
    };
    return "at byte " + std::to_string(at) + ":\n  was " + shown(a) + "\n  now " + shown(b);
}

struct TFailingLoader {
    const char *Name;
    std::function<std::unique_ptr<TCustomViziVodu>()> Make;
    std::function<bool(TCustomViziVodu &, rtl::TStream &)> Load;
};

const TFailingLoader FailingLoaders[] = {
    {"the viewer", [] { return std::make_unique<TViziVodu>(nullptr); },
     [](TCustomViziVodu &v, rtl::TStream &s) { return v.LoadVDFFromStream(s); }},
    {"the editor", [] { return std::make_unique<TViziVoduEdit>(nullptr); },
     [](TCustomViziVodu &v, rtl::TStream &s) { return v.LoadVDFFromStream(s); }},
    {"the document", [] { return std::make_unique<TViziVodu>(nullptr); },
     [](TCustomViziVodu &v, rtl::TStream &s) {
         uint32_t color = uint32_t(v.GetColor());
         const bool ok = v.GetVDData().LoadVDFFromStream(s, color, nullptr, nullptr);
         EXPECT_TRUE(ok || color == uint32_t(v.GetColor())) << "the colour given back";
         return ok;
     }},
};

struct TPictureKeeping {
    const char *Name;
    TVDFOptions Options;
};

const TPictureKeeping FailedLoadPictures[] = {
    {"pictures in the stream", {vdfoSavePicturesBody}},
    {"pictures kept outside", {}},
};

} // namespace

TEST(FailedLoads, LeaveTheDocumentAsItWas) {
    test::TLayoutStyle style;
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    for (const bool binary : {false, true}) {
        auto source = std::make_unique<TViziVodu>(nullptr);
        source->SetStyle(&style);
        FillViewer(*source, 1);
        const std::string refused = SavedWithEverything(*source, binary);
        for (const TFailingLoader &loader : FailingLoaders) {
            for (const TPictureKeeping &pictures : FailedLoadPictures) {
                SCOPED_TRACE(std::string(loader.Name) + ", " + pictures.Name +
                             (binary ? ", binary" : ", text"));
                auto v = loader.Make();
                v->SetStyle(&style);
                v->VDFOptions = LoadAllOptions + pictures.Options;
                FillViewer(*v, 0);
                const std::string before = ViewerState(*v);
                int failures = 0;
                for (const std::string &bytes : BrokenCopies(refused)) {
                    TVDMemoryStream stream;
                    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
                    stream.SetPosition(0);
                    if (loader.Load(*v, stream)) {
                        FillViewer(*v, 0);
                        continue;
                    }
                    ++failures;
                    const std::string after = ViewerState(*v);
                    if (after != before) {
                        ADD_FAILURE() << "refused after " << bytes.size() << " bytes:\n"
                                      << WhereStatesPart(before, after);
                        break;
                    }
                }
                EXPECT_GT(failures, 10);
            }
        }
    }
}

// A file cut right after a list marker loads with an empty text item after the marker. It was
// 8-bit in a Unicode style: read back, it was converted, and the second save differed from the
// first. Every cut after a line of the file is tried.
TEST(CutFiles, ReadBackAsTheySave) {
    test::TLayoutStyle style;
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    ASSERT_TRUE(style.GetTextStyles().GetItem(0).GetUnicode());
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        TViziVodu source(nullptr);
        source.SetStyle(&style);
        FillViewer(source, 1);
        const std::string file = SavedWithEverything(source, binary);
        int loaded = 0;
        for (size_t end = file.find("\r\n"); end != std::string::npos;
             end = file.find("\r\n", end + 2)) {
            TViziVodu v(nullptr);
            v.SetStyle(&style);
            if (!test::LoadVDFBytes(v.GetVDData(), file.substr(0, end + 2))) {
                continue;
            }
            ++loaded;
            const std::string once = SavedWithEverything(v, binary);
            ASSERT_TRUE(test::LoadVDFBytes(v.GetVDData(), once));
            EXPECT_EQ(SavedWithEverything(v, binary), once) << "cut after " << end + 2 << " bytes";
        }
        EXPECT_GT(loaded, 3);
    }
}

namespace {

// A document that keeps the numbering of the pages before it, as a printed page does.
class TNumberedPagesDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDMarkerList *GetPrevMarkers() override { return &Prev; }
    TVDMarkerList Prev;
};

} // namespace

// The numbering state of the pages before (two markers) read from a file that then fails: the
// state the document had stays.
TEST(FailedLoads, LeaveTheNumberingOfThePagesBeforeAsItWas) {
    TVDStyle style(nullptr);
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    TNumberedPagesDocument doc(&style);
    doc.SetVDFOptions({vdfoLoadLayout});
    doc.AddNL(u"kept", 0, 0);
    const std::string state = "-8 1 3 1\r\n-9 2 0 0 0 0 6\r\n\r\n0000000002000000000000000000000000"
                              "01000000010000000000000000000000000100000002000000\r\n";
    ASSERT_TRUE(test::LoadVDFBytes(doc, state + "0 1 0 0 0 0\r\nread\r\n"));
    ASSERT_EQ(doc.Prev.Count(), 2);
    doc.Prev.Clear();
    EXPECT_FALSE(test::LoadVDFBytes(doc, state + "x y\r\n"));
    EXPECT_EQ(doc.Prev.Count(), 0);
    EXPECT_EQ(test::Dump(doc), "P0:read");
}

// A note's document replaced in an editor from a stream that turns out bad keeps its text (it was
// cleared before the load, which then put back the empty document it found).
TEST(FailedLoads, LeaveANotesDocumentReplacedFromABadStreamAsItWas) {
    test::TEditFixture f;
    f.Doc().AddNL(u"text", 0, 0);
    TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(
        f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old note", 0, 0); });
    f.Format();
    const std::string before = f.VDFBytes();
    TVDMemoryStream stream;
    const std::string bad = "-8 1 3 1\r\n0 1 0 0 0 0\r\nnew\r\nx y\r\n";
    stream.WriteBuffer(bad.data(), int32_t(bad.size()));
    note.ReplaceDocumentEd(stream);
    EXPECT_EQ(test::Dump(note.GetDocument()), "P0:old note");
    EXPECT_EQ(f.VDFBytes(), before);
}
