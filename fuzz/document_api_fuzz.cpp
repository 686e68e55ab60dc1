// Programs of calls on a viewer's document, its files and its readers and writers, with the
// editor programs' checks after each call (fuzz/DocumentApi.h says how programs read).
#include "fuzz/DocumentApi.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace wbfuzz {

using namespace vizivodu;

namespace documentapi {

int32_t TArgs::Int() {
    static constexpr std::array<int32_t, 8> limits = {-1,       INT_MIN, INT_MAX, 1000000,
                                                      -1000000, 32767,   65536,   255};
    const uint8_t b = Byte();
    return b < 240 ? int32_t(b % 24) : limits[b % limits.size()];
}

namespace {

// Most choices among count things name one of them; a few name -1, count or a limit.
int32_t Among(uint8_t b, int32_t count) {
    if (b >= 248) {
        static constexpr std::array<int32_t, 4> beyond = {-1, INT_MIN, INT_MAX, -2};
        return b < 252 ? count + (b - 248) : beyond[b % beyond.size()];
    }
    return count > 0 ? b % count : -1;
}

} // namespace

int32_t TArgs::Item(TCustomVDData &doc) {
    return Among(Byte(), doc.ItemCount());
}

bool TArgs::Open() {
    static const bool open = std::getenv("DOCUMENT_API_OPEN") != nullptr;
    return open;
}

// A stored style beyond the sheet makes a document the native reader refuses (by design): the
// styles are the sheet's, and -1 or MaxInt (the paragraph's default text style).
int32_t TArgs::TextStyle() {
    const uint8_t b = Byte();
    if (b >= 248) {
        return b & 1 ? -1 : INT_MAX;
    }
    return Among(b, W.Style().GetTextStyles().GetCount());
}

int32_t TArgs::ParaStyle() {
    const uint8_t b = Byte();
    return b >= 248 ? -1 : Among(b, W.Style().GetParaStyles().GetCount());
}

// A marker of a list beyond the sheet reads back as its first list (by design, as a style beyond
// it is refused): the lists are the sheet's, and -1 (none), -2 and INT_MIN, which are refused.
int32_t TArgs::ListNo() {
    const uint8_t b = Byte();
    const int32_t count = W.Style().GetListStyles().GetCount();
    if (b >= 248) {
        static constexpr std::array<int32_t, 4> below = {-1, INT_MIN, -1, -2};
        return b < 252 ? b % count : below[b % below.size()];
    }
    return Among(b, count);
}

std::string TArgs::Stored() {
    const std::u16string s = Text();
    return std::string(reinterpret_cast<const char *>(s.data()), s.size() * 2);
}

std::u16string TArgs::Text() {
    std::u16string s = RawText();
    // The native format stores a zero character of item text as "?", by design (read back, the
    // text is another one and lays out otherwise).
    if (!Open()) {
        std::erase(s, u'\0');
    }
    return s;
}

std::u16string TArgs::RawText() {
    static const std::array<std::u16string, 12> pieces = {
        u"",       u"word",    u"one two",      u"line\r\nnext",
        u"a\tb",   u"\n",      u"и ЭКГ",        std::u16string(u"z\0z", 3),
        u"\xD800", u"\xDC00x", u"\xD83D\xDE00", u"  "};
    const uint8_t b = Byte();
    std::u16string s = pieces[b % pieces.size()];
    // Bits 4-7: repeated up to 15 times, the last value 2,000 times (long text).
    const int repeat = b >> 4;
    const std::u16string piece = s;
    for (int i = 1; i < (repeat == 15 ? 2000 : repeat); ++i) {
        s += piece;
    }
    return s;
}

std::string TArgs::CutUtf8(const std::u16string &s) {
    std::string bytes = rtl::Utf16ToUtf8(s);
    if (const uint8_t cut = Byte(); cut > 0 && cut < bytes.size()) {
        bytes.resize(cut);
    }
    return bytes;
}

std::string TArgs::Ansi() {
    return CutUtf8(Text());
}

std::string TArgs::Name() {
    return CutUtf8(RawText());
}

TVDTag TArgs::Tag() {
    const uint8_t b = Byte();
    static const std::array<TVDTag, 4> tags = {u"", u"tag", u"start", u"link"};
    return b < 200 ? tags[b % tags.size()] : RawText();
}

TCustomVDData &TArgs::Doc() {
    const uint8_t b = Byte();
    TCustomVDData &root = W.Main().GetVDData();
    if (b < 128) {
        return root;
    }
    std::vector<TVDTableItemInfo *> tables;
    CollectTables(root, true, tables);
    if (tables.empty()) {
        return root;
    }
    TVDTableItemInfo &table = *tables[b % tables.size()];
    const uint8_t at = Byte();
    const int32_t row = at % table.GetRowCount(), col = (at >> 4) % table.GetColCount();
    if (TVDTableCellData *cell = table.GetCells(row, col)) {
        return *cell;
    }
    return root;
}

TCheckpointData TArgs::Checkpoint(TCustomVDData &doc) {
    const uint8_t b = Byte();
    if (b % 8 == 7) {
        return nullptr;
    }
    int32_t n = b / 8;
    TCheckpointData cp = doc.GetFirstCheckpoint();
    while (cp && n-- > 0) {
        cp = doc.GetNextCheckpoint(cp) ? doc.GetNextCheckpoint(cp) : doc.GetFirstCheckpoint();
    }
    return cp;
}

std::unique_ptr<gfx::TGraphic> TArgs::Picture() {
    const uint8_t b = Byte();
    return std::make_unique<gfx::TBitmap>(1 + b % 40, 1 + (b >> 3) % 30);
}

namespace {

// The image list of bullets and hotspots, found by its tag when a document is read.
gfx::TImageList &ImageList() {
    static gfx::TImageList *const images = [] {
        auto *list = new gfx::TImageList(nullptr, 8, 8);
        gfx::TBitmap image(8, 8);
        list->Add(image, nullptr);
        list->Add(image, nullptr);
        list->SetTag(1);
        return list;
    }();
    return *images;
}

// Every viewer of the world (the checks' readers among them) finds the image list by its tag,
// as an application that stores bullets answers.
void AnswerImageLists(TEditorWorld &world) {
    static const bool answering = [&world] {
        for (int32_t i = 0; i < world.Form().GetComponentCount(); ++i) {
            if (auto *v = dynamic_cast<TCustomViziVodu *>(world.Form().GetComponent(i))) {
                v->OnVDFImageListNeeded = [](ui::TComponent *, int32_t tag,
                                             gfx::TCustomImageList *&il) {
                    il = tag == ImageList().GetTag() ? &ImageList() : nullptr;
                };
            }
        }
        return true;
    }();
    (void)answering;
}

} // namespace

gfx::TCustomImageList *TArgs::Images() {
    return &ImageList();
}

namespace {

constexpr std::array<const char *, 8> FileNames = {
    "api.rtf", "api.vdf", "api.txt", "api.html", "api.htm", "api.docx", "none/api.rtf", ""};

const std::filesystem::path &Folder() {
    static const std::filesystem::path folder =
        std::filesystem::path(rtl::Utf16ToUtf8(InputFile({}, "api-folder"))).parent_path();
    return folder;
}

// Every program starts without the files an earlier one wrote.
void RemoveFiles() {
    std::error_code ignored;
    for (const char *name : FileNames) {
        if (*name) {
            std::filesystem::remove(Folder() / name, ignored);
        }
    }
}

} // namespace

rtl::UnicodeString TArgs::File() {
    return rtl::Utf8ToUtf16((Folder() / FileNames[Byte() % FileNames.size()]).string());
}

std::string TArgs::Bytes() {
    const size_t low = Byte(), high = Byte();
    const size_t n = low + (high << 8) % 1024;
    std::string bytes;
    for (size_t i = 0; i < n && !FReader.AtEnd(); ++i) {
        bytes += char(Byte());
    }
    return bytes;
}

void TArgs::WholeParagraphs(TCustomVDData &doc, int32_t &first, int32_t &count) {
    if (Open() || first < 0 || first >= doc.ItemCount() || count <= 0) {
        return;
    }
    const int32_t last = int32_t(std::min<int64_t>(int64_t(first) + count, doc.ItemCount()) - 1);
    int32_t from = first, to = last;
    doc.ExpandToPara(first, last, from, to);
    first = from;
    count = to - from + 1;
}

TViziVodu &TArgs::Source() {
    if (!FSource) {
        FSource = std::make_unique<TViziVodu>(nullptr);
        FSource->SetStyle(&W.Style());
    }
    TViziVodu &s = *FSource;
    s.Clear();
    s.AddNL(u"source", 0, 0);
    s.SetListMarkerInfo(0, 0, 0, 1, 0, false);
    s.AddNamedCheckpointEx(u"from", false);
    auto note = std::make_unique<TVDFootnoteItemInfo>(&s.GetVDData());
    note->GetDocument().AddNL(u"note", 0, 0);
    s.AddItem(u"", std::move(note));
    auto table = TVDTableItemInfo::CreateEx(2, 2, &s.GetVDData());
    FillCells(*table, "s");
    s.AddItem(u"", std::move(table));
    s.AddNL(u"end", 1, 0);
    return s;
}

namespace {

const std::vector<const TApiCall *> &AllCalls() {
    static const std::vector<const TApiCall *> all = [] {
        std::vector<const TApiCall *> calls;
        for (const std::vector<TApiCall> *table :
             {&DocumentCalls(), &ViewerCalls(), &FormatCalls()}) {
            for (const TApiCall &call : *table) {
                calls.push_back(&call);
            }
        }
        return calls;
    }();
    return all;
}

// DOCUMENT_API_TRACE=1 prints each call as it begins.
bool Trace() {
    static const bool trace = std::getenv("DOCUMENT_API_TRACE") != nullptr;
    return trace;
}

void Check(TEditorWorld &world, const std::string &what) {
    if (std::string f = CheckViewerConsistency(world.Main()); !f.empty()) {
        Fail(what + ": " + f);
    }
    const std::string after = world.CheckNativeRoundTrip(what);
    world.CheckLayout(what, after);
}

void Run(TEditorWorld &world, TInput input) {
    RemoveFiles();
    TProgramReader reader(input.data(), input.size());
    TArgs args(world, reader);
    const std::vector<const TApiCall *> &calls = AllCalls();
    for (int index = 1; !reader.AtEnd() && index <= 64; ++index) {
        const TApiCall &call = *calls[reader.Byte() % calls.size()];
        const std::string what =
            "after call " + std::to_string(index) + " (" + std::string(call.Name) + ")";
        if (Trace()) {
            std::fprintf(stderr, "document_api: call %d %s\n", index, call.Name);
        }
        const int32_t itemCount = world.Main().ItemCount();
        try {
            call.Run(args);
        } catch (const rtl::Exception &) {
            // The call's refusal: the document must still be whole.
        } catch (const std::exception &e) {
            Fail(what + ": an exception escaped: " + e.what());
        }
        Settle();
        if (call.Reach == TReach::Styles) {
            world.PristineStyles = false;
        }
        // Formatting the tail lays out new paragraphs after the old ones untouched: for items
        // that continue the last paragraph the application formats everything.
        // New paragraphs wider than the document widen it, which only a full formatting gives
        // the items before them.
        TViziVoduVDData &root = world.Main().GetVDData();
        const int32_t width = root.DocumentWidth;
        if (call.Reach == TReach::Tail && itemCount < world.Main().ItemCount() &&
            world.Main().IsParaStart(itemCount)) {
            world.Main().FormatTail();
            if (root.DocumentWidth != width) {
                world.Main().Format();
            }
        } else if (call.Reach != TReach::Read) {
            world.Main().Format();
        }
        Check(world, what);
    }
}

// The viewer's settings a program may change, kept to be given back at its end: the world
// starts every program from the same viewer.
class TViewerSettings {
public:
    explicit TViewerSettings(TViziVoduEdit &v)
        : FViewer(v), FOptions(v.GetOptions()),
          FRTFOptions(v.RTFOptions), FMargins{v.LeftMargin,   v.RightMargin,  v.TopMargin,
                                              v.BottomMargin, v.MinTextWidth, v.MaxTextWidth},
          FCtl3D(v.GetCtl3D()), FFirstJumpNo(v.GetFirstJumpNo()),
          FTabNavigation(v.GetTabNavigation()), FSmallStep(v.GetVSmallStep()),
          FAnimationMode(v.AnimationMode), FAddParagraphs(v.GetVDData().GetAddParagraphMode()) {
        FRTFReading.Assign(*v.GetRTFReadProperties());
    }
    ~TViewerSettings() {
        TViziVoduEdit &v = FViewer;
        ui::TComponent *form = v.GetOwner();
        v.UnregisterVScrollHandler(form);
        v.UnregisterHScrollHandler(form);
        v.UnregisterResizeHandler(form);
        v.UnRegisterSaveHandler(form);
        v.UnregisterStyleTemplatesChangeHandler(form);
        v.OnProgress = nullptr;
        v.OnSaveComponentToFile = nullptr;
        v.OnItemHint = nullptr;
        v.SetSelectionHandlesVisible(false);
        v.SetSmartPopupVisible(false);
        v.SetSmartPopupProperties(nullptr);
        // The checks' readers keep what the native bytes brought them.
        for (int32_t i = 0; i < form->GetComponentCount(); ++i) {
            if (auto *viewer = dynamic_cast<TCustomViziVodu *>(form->GetComponent(i))) {
                viewer->SetDocParameters(nullptr);
            }
        }
        v.SetOptions(FOptions);
        v.RTFOptions = FRTFOptions;
        v.LeftMargin = FMargins[0];
        v.RightMargin = FMargins[1];
        v.TopMargin = FMargins[2];
        v.BottomMargin = FMargins[3];
        v.MinTextWidth = FMargins[4];
        v.MaxTextWidth = FMargins[5];
        v.SetCtl3D(FCtl3D);
        v.SetFirstJumpNo(FFirstJumpNo);
        v.SetTabNavigation(FTabNavigation);
        v.SetVSmallStep(FSmallStep);
        v.SetAnimationMode(FAnimationMode);
        v.FreeAnimators();
        v.SetName(u"");
        v.GetVDData().SetAddParagraphMode(FAddParagraphs);
        v.GetRTFReadProperties()->Assign(FRTFReading);
    }
    TViewerSettings(const TViewerSettings &) = delete;
    TViewerSettings &operator=(const TViewerSettings &) = delete;

private:
    TViziVoduEdit &FViewer;
    TVDOptions FOptions;
    TVDRTFOptions FRTFOptions;
    int32_t FMargins[6];
    bool FCtl3D;
    int32_t FFirstJumpNo;
    TVDTabNavigationType FTabNavigation;
    int32_t FSmallStep;
    TVDAnimationMode FAnimationMode;
    bool FAddParagraphs;
    TVDRTFReaderProperties FRTFReading;
};

} // namespace

} // namespace documentapi

void FuzzOne(TInput input) {
    if (input.size() > 4096) {
        return;
    }
    TEditorWorld &world = TheEditorWorld();
    documentapi::AnswerImageLists(world);
    world.Start(false);
    {
        const documentapi::TViewerSettings settings(world.Main());
        documentapi::Run(world, input);
    }
    world.Finish();
}

} // namespace wbfuzz
