// The graphic handler: formats of graphics and of raw data, the class per format, creating,
// cloning and loading graphics, and the neutral questions about them.
#include "vizivodu/base/VDGrHandler.h"

#include "vizivodu/base/VDStartup_p.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/WICImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace vizivodu {

// Sorts pictures by format and builds them through one class object per format, kept in the table
// FDefaultGraphicClasses. Raw data is sorted by its leading bytes, a graphic in memory by its
// dynamic type or, for a TWICImage, by the image format it reports. Loading a file tries the class
// its extension names and then the content; a failed load gives nullptr and leaves the reason in
// FLastLoadError. This pointer does not own the handler: InitializeGraphicHandler must run before
// it is used, and FinalizeGraphicHandler clears it.
TVDGraphicHandler *GlobalGraphicHandler = nullptr;

namespace {

// A function-local static is constructed on the first call, so the owner is ready whatever the
// order in which other static objects are set up.
std::unique_ptr<TVDGraphicHandler> &GlobalHandlerOwner() {
    static std::unique_ptr<TVDGraphicHandler> owner;
    return owner;
}

// Leading bytes that decide every format (the longest test reads the EMF signature at 40).
constexpr int32_t kSniffSize = 44;

// Built byte by byte, low byte first, so p needs no alignment and the byte order of the machine
// does not matter: 42 4D gives 0x4D42.
uint16_t Word(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The top byte is made unsigned before the shift, since a value such as 0x9A shifted by 24 does
// not fit a signed int.
uint32_t DWord(const uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// Each char becomes one UTF-16 unit with no decoding, so s must be ASCII.
rtl::UnicodeString Ascii(std::string_view s) {
    return rtl::UnicodeString(s.begin(), s.end());
}

// A dot before the last slash belongs to a folder name: v1.2/photo has no extension, while
// v1.2/Photo.JPG gives "jpg". The result is in lower case because ClassOfExtension compares
// exactly.
rtl::UnicodeString ExtensionOf(const rtl::UnicodeString &fileName) {
    const size_t dot = fileName.find_last_of(u'.');
    const size_t slash = fileName.find_last_of(u"/\\");
    if (dot == rtl::UnicodeString::npos || (slash != rtl::UnicodeString::npos && slash > dot)) {
        return {};
    }
    return rtl::LowerCase(fileName.substr(dot + 1));
}

// The class that the class library's picture-format registry gives a file extension.
const TVDGraphicClass *ClassOfExtension(const rtl::UnicodeString &ext,
                                        const TVDGraphicClass *metafileClass) {
    if (ext == u"bmp" || ext == u"dib") {
        return BitmapGraphicClass();
    }
    if (ext == u"png") {
        return PngGraphicClass();
    }
    if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif") {
        return JPEGGraphicClass();
    }
    if (ext == u"ico") {
        return IconGraphicClass();
    }
    if (ext == u"tif" || ext == u"tiff" || ext == u"gif") {
        return WICImageGraphicClass();
    }
    if (ext == u"emf" || ext == u"wmf") {
        // Handed in by the caller rather than fixed here, because the handler's metafile class can
        // be replaced. It may be null, which LoadFromFile treats like an unknown extension.
        return metafileClass;
    }
    return nullptr;
}

// The type is the index, so the names must stand in the order of TVDGraphicType, and a new format
// needs its name at the matching place.
rtl::UnicodeString FormatName(TVDGraphicType type) {
    static constexpr std::array<std::u16string_view, VDGraphicTypeCount> names = {
        u"BMP", u"ICO", u"EMF/WMF", u"JPEG", u"PNG", u"GIF", u"TIFF", u"неизвестного формата"};
    return rtl::UnicodeString(names[type]);
}

// The message of a picture file that could not be loaded, as the class library's pictures
// word it.
rtl::UnicodeString PictureFileFailure(const rtl::UnicodeString &fileName,
                                      const rtl::UnicodeString &reason) {
    return u"Не удалось открыть рисунок \"" + rtl::ExpandFileName(fileName) + u"\". " + reason;
}

} // namespace

// ---- Data sniffing ----

TVDGraphicType TVDGraphicHandler::GetDataGraphicType(const void *buffer, int32_t size) {
    // All 44 bytes are required even where a signature is short, because the EMF test reads bytes
    // 40 to 43. Past this check no test below needs a bound of its own.
    if (buffer == nullptr || size < kSniffSize) {
        return vdgtOther;
    }
    const auto *p = static_cast<const uint8_t *>(buffer);
    const uint16_t w0 = Word(p);
    const uint16_t w1 = Word(p + 2);
    // Words are read low byte first, so a TIFF that starts with II has 2A 00 next and reads as 42,
    // while one that starts with MM has 00 2A and reads as 0x2A00. Other data with these two
    // openings is refused at once and never reaches the later tests.
    if (w0 == 0x4949) {
        return w1 == 42 ? vdgtTIFF : vdgtOther;
    }
    if (w0 == 0x4D42) {
        return vdgtBitmap;
    }
    if (w0 == 0x4D4D) {
        return w1 == 0x2A00 ? vdgtTIFF : vdgtOther;
    }
    if (p[0] == 0xFF && p[1] == 0xD8) {
        return vdgtJPEG;
    }
    static const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(p, kPngSignature, 8) == 0) {
        return vdgtPNG;
    }
    const uint32_t d0 = DWord(p);
    if (d0 == 0x9AC6CDD7u) { // placeable Windows metafile
        return vdgtMetafile;
    }
    if (d0 == 1 && DWord(p + 40) == 0x464D4520u) { // EMR_HEADER with the " EMF" signature
        return vdgtMetafile;
    }
    if (p[0] == 'G' && p[1] == 'I' && p[2] == 'F') {
        return vdgtGIF;
    }
    // The weakest test stands last: it looks at bytes 2 and 3 alone, so data with a stronger
    // signature must have been taken before it. An icon beginning 00 00 01 00 gets here and gives
    // 1.
    if (w1 == 1) {
        return vdgtIcon;
    }
    return vdgtOther;
}

// Looks ahead without consuming anything, so that LoadFromStream can pass the same stream to a
// loader that starts at the picture's first byte.
TVDGraphicType TVDGraphicHandler::GetStreamGraphicType(rtl::TStream &stream) {
    const int64_t position = stream.GetPosition();
    const int64_t rest = stream.GetSize() - position;
    if (rest < kSniffSize) {
        return vdgtOther;
    }
    if (auto *memory = dynamic_cast<rtl::TMemoryStream *>(&stream)) {
        // A memory stream is examined in place and its position never moves. The length is capped
        // because the sniffer takes a 32-bit size; a rest of 3 GB is passed as INT32_MAX, which is
        // still far more than the 44 bytes it needs.
        const int32_t size = static_cast<int32_t>(std::min<int64_t>(rest, INT32_MAX));
        return GetDataGraphicType(memory->GetMemory() + position, size);
    }
    uint8_t buffer[kSniffSize] = {};
    const int32_t read = stream.Read(buffer, kSniffSize);
    // Steps back by the count really read, not by 44, so that a short read also returns to the
    // starting position. Such a read then counts as vdgtOther.
    stream.Seek(-int64_t{read}, rtl::soCurrent);
    return GetDataGraphicType(buffer, read);
}

// ---- Handler ----

TVDGraphicHandler::TVDGraphicHandler() {
    // PNG and JPEG go through the same methods that callers use later to replace these classes.
    RegisterPngGraphic(PngGraphicClass());
    RegisterJpegGraphic(JPEGGraphicClass());
    FDefaultGraphicClasses[vdgtBitmap] = BitmapGraphicClass();
    FDefaultGraphicClasses[vdgtIcon] = IconGraphicClass();
    FDefaultGraphicClasses[vdgtMetafile] = MetafileGraphicClass();
    FDefaultGraphicClasses[vdgtTIFF] = WICImageGraphicClass();
}

TVDGraphicHandler::~TVDGraphicHandler() = default;

rtl::UnicodeString TVDGraphicHandler::GetGraphicExt(const gfx::TGraphic &graphic) {
    // One TWICImage class holds several formats, so the image itself is asked first. A format
    // outside the list falls through to the extension of its class.
    if (const auto *wic = dynamic_cast<const gfx::TWICImage *>(&graphic)) {
        switch (wic->GetImageFormat()) {
        case gfx::wifBmp:
            return u"bmp";
        case gfx::wifPng:
            return u"png";
        case gfx::wifJpeg:
            return u"jpg";
        case gfx::wifGif:
            return u"gif";
        case gfx::wifTiff:
            return u"tif";
        default:
            break;
        }
    }
    const TVDGraphicClass *c = GraphicClassOf(graphic);
    // A graphic whose class is not found has an empty extension.
    return c ? Ascii(c->GetExtension()) : rtl::UnicodeString();
}

TVDGraphicType TVDGraphicHandler::GetGraphicType(const gfx::TGraphic &graphic) {
    if (const auto *wic = dynamic_cast<const gfx::TWICImage *>(&graphic)) {
        switch (wic->GetImageFormat()) {
        case gfx::wifBmp:
            return vdgtBitmap;
        case gfx::wifPng:
            return vdgtPNG;
        case gfx::wifJpeg:
            return vdgtJPEG;
        // GIF and TIFF pictures held in a TWICImage end here too, so the answer can differ from
        // what GetDataGraphicType gives for the bytes they were loaded from.
        default:
            return vdgtOther;
        }
    }
    if (dynamic_cast<const gfx::TBitmap *>(&graphic)) {
        return vdgtBitmap;
    }
    if (dynamic_cast<const gfx::TIcon *>(&graphic)) {
        return vdgtIcon;
    }
    // The metafile class is taken from the table, so that one set through SetDefaultGraphicClass
    // is recognised as well. With none set, nothing counts as a metafile.
    const TVDGraphicClass *metafile = FDefaultGraphicClasses[vdgtMetafile];
    if (metafile && metafile->IsInstance(graphic)) {
        return vdgtMetafile;
    }
    if (dynamic_cast<const gfx::TJPEGImage *>(&graphic)) {
        return vdgtJPEG;
    }
    if (dynamic_cast<const gfx::TPngImage *>(&graphic)) {
        return vdgtPNG;
    }
    // A class given to RegisterPngGraphic need not derive from TPngImage, so the registered class
    // is asked after the cast has failed.
    const TVDGraphicClass *png = FDefaultGraphicClasses[vdgtPNG];
    if (png && png->IsInstance(graphic)) {
        return vdgtPNG;
    }
    return vdgtOther;
}

const TVDGraphicClass *TVDGraphicHandler::GetGraphicClassByType(TVDGraphicType graphicType) {
    // The type is used as an index without a check, so it must be a valid one. A null entry means
    // that the format has no class, and callers have to test for it.
    return FDefaultGraphicClasses[graphicType];
}

// A bitmap answers from its own setting and a JPEG is never transparent. Whatever no test
// recognises counts as transparent, so callers prepare a background for it rather than rely on it
// to cover its area.
bool TVDGraphicHandler::IsTransparent(const gfx::TGraphic &graphic) {
    if (dynamic_cast<const gfx::TBitmap *>(&graphic)) {
        return graphic.GetTransparent();
    }
    if (dynamic_cast<const gfx::TJPEGImage *>(&graphic)) {
        return false;
    }
    if (const auto *wic = dynamic_cast<const gfx::TWICImage *>(&graphic)) {
        return wic->GetImageFormat() != gfx::wifJpeg && wic->GetImageFormat() != gfx::wifTiff;
    }
    return true;
}

bool TVDGraphicHandler::IsVectorGraphic(const gfx::TGraphic &graphic) {
    return GetGraphicType(graphic) == vdgtMetafile;
}

bool TVDGraphicHandler::IsResizeable(const gfx::TGraphic &graphic) {
    return dynamic_cast<const gfx::TIcon *>(&graphic) == nullptr;
}

bool TVDGraphicHandler::IsHTMLGraphic(const gfx::TGraphic &graphic) {
    const TVDGraphicType type = GetGraphicType(graphic);
    if (type == vdgtJPEG || type == vdgtPNG) {
        return true;
    }
    // Entries are called without a null test, which holds because RegisterHTMLGraphicFormat keeps
    // null out of the list.
    return std::any_of(FHTMLGraphicFormats.begin(), FHTMLGraphicFormats.end(),
                       [&](const TVDGraphicClass *c) { return c->IsExactly(graphic); });
}

const TVDGraphicClass *TVDGraphicHandler::GetGraphicClass(const rtl::UnicodeString &className) {
    // This name, in any letter case, is an alias of the built-in PNG class and is resolved before
    // the search by class name. A class set through RegisterPngGraphic does not change it.
    if (rtl::SameText(className, rtl::UnicodeString(u"TPNGObject"))) {
        return PngGraphicClass();
    }
    return FindGraphicClass(rtl::Utf16ToUtf8(className));
}

std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::LoadFromFile(const rtl::UnicodeString &fileName) {
    std::unique_ptr<gfx::TGraphic> result;
    rtl::UnicodeString extensionFailure;
    const TVDGraphicClass *byExtension =
        ClassOfExtension(ExtensionOf(fileName), FDefaultGraphicClasses[vdgtMetafile]);
    if (byExtension) {
        try {
            rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
            result = CreateGraphic(*byExtension);
            byExtension->LoadFromStream(*result, file);
            if (GetGraphicType(*result) == vdgtMetafile) {
                AfterLoadMetafile(*result);
            }
        } catch (const rtl::Exception &e) {
            // The partly loaded graphic is dropped, as the test below takes any graphic left in
            // result for a success. A failure to open the file is caught here as well, and the
            // second opening then reports it.
            result.reset();
            extensionFailure = e.Message();
        }
    }
    if (result) {
        FLastLoadError.clear();
        return result;
    }
    try {
        // Opened anew, so that sniffing starts at the first byte and not where the failed loader
        // stopped.
        rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        result = LoadFromStream(file);
    } catch (const rtl::EFOpenError &e) {
        // A file that cannot be opened keeps its plain message and returns at once; the wording of
        // PictureFileFailure is for files whose content did not load.
        FLastLoadError = e.Message();
        return nullptr;
    } catch (const rtl::Exception &e) {
        result.reset();
        FLastLoadError = e.Message();
    }
    if (!result) {
        // The format the file's name claims says best what is wrong with it.
        FLastLoadError = PictureFileFailure(fileName, extensionFailure.empty() ? FLastLoadError
                                                                               : extensionFailure);
    }
    return result;
}

std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::LoadFromStream(rtl::TStream &stream) {
    FLastLoadError.clear();
    const TVDGraphicType type = GetStreamGraphicType(stream);
    if (type == vdgtOther) {
        // Too little data and unknown data both give vdgtOther, so the length is measured again to
        // tell them apart. This works because sniffing has put the position back.
        FLastLoadError = stream.GetSize() - stream.GetPosition() < kSniffSize
                             ? u"Данных слишком мало для рисунка"
                             : u"Данные не являются рисунком известного формата";
        return nullptr;
    }
    std::unique_ptr<gfx::TGraphic> graphic = CreateGraphicByType(type);
    if (!graphic) {
        FLastLoadError = u"Рисунки формата " + FormatName(type) + u" не поддерживаются";
        return nullptr;
    }
    try {
        // CreateGraphicByType read the same table entry, so it is not null once a graphic exists.
        // If the loader throws, the graphic is freed on return and the stream stays where the
        // loader left it.
        FDefaultGraphicClasses[type]->LoadFromStream(*graphic, stream);
    } catch (const rtl::Exception &e) {
        FLastLoadError =
            e.Message().empty() ? u"Рисунок " + FormatName(type) + u" повреждён" : e.Message();
        return nullptr;
    }
    return graphic;
}

void TVDGraphicHandler::PrepareGraphic(gfx::TGraphic &) {
    // Icons are decoded when they are loaded: nothing is left to prepare.
}

void TVDGraphicHandler::AfterImportGraphic(gfx::TGraphic &) {}

void TVDGraphicHandler::SetPalette(gfx::TGraphic &graphic, const TVDLogPalette *logPalette) {
    if (logPalette == nullptr) {
        return;
    }
    // Pictures here are true-colour: only a JPEG notes the request in its pixel format.
    if (auto *jpeg = dynamic_cast<gfx::TJPEGImage *>(&graphic)) {
        jpeg->SetPixelFormat(gfx::jf8Bit);
    }
}

// Null is accepted and leaves PNG without a class: GetGraphicType tests for that, and
// CreateGraphicByType then gives nullptr.
void TVDGraphicHandler::RegisterPngGraphic(const TVDGraphicClass *graphicClass) {
    FDefaultGraphicClasses[vdgtPNG] = graphicClass;
}

// The result points to the caller's own graphic, so it lives no longer than that and must not be
// freed. An empty icon gives nullptr, like a graphic that is no icon.
const gfx::TIcon *TVDGraphicHandler::GetIconHandle(const gfx::TGraphic &graphic) {
    const auto *icon = dynamic_cast<const gfx::TIcon *>(&graphic);
    return (icon && !icon->Empty()) ? icon : nullptr;
}

// Returns the graphic it was given, not a copy, so ownership stays with the caller.
const gfx::TGraphic *TVDGraphicHandler::GetMetafileHandle(const gfx::TGraphic &graphic) {
    return GetGraphicType(graphic) == vdgtMetafile ? &graphic : nullptr;
}

void TVDGraphicHandler::AfterLoadMetafile(gfx::TGraphic &graphic) {
    const TVDGraphicClass *c = FDefaultGraphicClasses[vdgtMetafile];
    // The value is filled in only where a metafile that is not enhanced has 0 there; one that the
    // file brought along is kept.
    if (c && c->IsInstance(graphic) && !c->IsEnhanced(graphic) && c->GetInch(graphic) == 0) {
        c->SetInch(graphic, 1440);
    }
}

void TVDGraphicHandler::GetMetafileMMSize(const gfx::TGraphic &graphic, int32_t &cx, int32_t &cy) {
    // Cleared first, so that the caller reads 0 by 0 for a graphic that is no metafile.
    cx = cy = 0;
    const TVDGraphicClass *c = FDefaultGraphicClasses[vdgtMetafile];
    if (c && c->IsInstance(graphic)) {
        c->GetMMSize(graphic, cx, cy);
    }
}

bool TVDGraphicHandler::IsEnhancedMetafile(const gfx::TGraphic &graphic) {
    const TVDGraphicClass *c = FDefaultGraphicClasses[vdgtMetafile];
    // IsInstance stands before IsEnhanced, so that the class is asked only about graphics it
    // recognises as its own. The setters below keep the same order and leave other graphics
    // unchanged.
    return c && c->IsInstance(graphic) && c->IsEnhanced(graphic);
}

void TVDGraphicHandler::SetMetafileEnhanced(gfx::TGraphic &graphic, bool enhanced) {
    const TVDGraphicClass *c = FDefaultGraphicClasses[vdgtMetafile];
    if (c && c->IsInstance(graphic)) {
        c->SetEnhanced(graphic, enhanced);
    }
}

void TVDGraphicHandler::SetMetafileHandle(gfx::TGraphic &graphic, const gfx::TGraphic &metafile) {
    const TVDGraphicClass *c = FDefaultGraphicClasses[vdgtMetafile];
    if (c && c->IsInstance(graphic)) {
        c->Assign(graphic, metafile);
    }
}

// The content is copied into the target, so the two bitmaps remain separate objects; a graphic
// that is no bitmap is left as it is.
void TVDGraphicHandler::SetBitmapHandle(gfx::TGraphic &graphic, const gfx::TBitmap &bitmap) {
    if (auto *target = dynamic_cast<gfx::TBitmap *>(&graphic)) {
        *target = bitmap;
    }
}

int32_t TVDGraphicHandler::GetBitmapScanLineWidth(const gfx::TGraphic &graphic) {
    const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(&graphic);
    // Zero tells the caller that the graphic has no scan lines to read.
    if (!bitmap) {
        return 0;
    }
    if (bitmap->GetHeight() < 2) {
        return bitmap->GetWidth();
    }
    return std::abs(bitmap->StrideBytes());
}

// The canvas belongs to the bitmap and is valid only as long as the bitmap exists.
gfx::TCanvas *TVDGraphicHandler::GetBitmapCanvas(gfx::TGraphic &graphic) {
    auto *bitmap = dynamic_cast<gfx::TBitmap *>(&graphic);
    return bitmap ? &bitmap->GetCanvas() : nullptr;
}

bool TVDGraphicHandler::IsJpegClassAssigned() {
    return FDefaultGraphicClasses[vdgtJPEG] != nullptr;
}

void TVDGraphicHandler::RegisterJpegGraphic(const TVDGraphicClass *graphicClass) {
    FDefaultGraphicClasses[vdgtJPEG] = graphicClass;
}

bool TVDGraphicHandler::CanConvertIconToPng() {
    return true;
}

void TVDGraphicHandler::RegisterHTMLGraphicFormat(const TVDGraphicClass *graphicClass) {
    // Null is dropped because IsHTMLGraphic calls every entry, and a class already in the list is
    // not added again.
    if (graphicClass && std::find(FHTMLGraphicFormats.begin(), FHTMLGraphicFormats.end(),
                                  graphicClass) == FHTMLGraphicFormats.end()) {
        FHTMLGraphicFormats.push_back(graphicClass);
    }
}

// A new class for vdgtMetafile also changes which graphics count as metafiles and what
// LoadFromFile uses for emf and wmf. The other extensions keep their built-in classes there, so
// for them a replacement takes effect only when a picture is created by type or loaded by content.
void TVDGraphicHandler::SetDefaultGraphicClass(TVDGraphicType graphicType,
                                               const TVDGraphicClass *graphicClass) {
    FDefaultGraphicClasses[graphicType] = graphicClass;
}

std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::CreateGraphicByType(TVDGraphicType graphicType) {
    const TVDGraphicClass *c = GetGraphicClassByType(graphicType);
    return c ? CreateGraphic(*c) : nullptr;
}

// CreateGraphicByType, LoadFromFile and Clone all create through this method, so a change here
// reaches each of them.
std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::CreateGraphic(const TVDGraphicClass &c) {
    return c.Create();
}

// The copy is of the same class as the source and belongs to the caller. The result is nullptr for
// a null source and also for one whose class is not found, so it needs a test even when a graphic
// was passed.
std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::Clone(const gfx::TGraphic *graphic) {
    if (!graphic) {
        return nullptr;
    }
    const TVDGraphicClass *c = GraphicClassOf(*graphic);
    if (!c) {
        return nullptr;
    }
    std::unique_ptr<gfx::TGraphic> copy = CreateGraphic(*c);
    c->Assign(*copy, *graphic);
    // Set apart from the content, so that the copy matches the source whatever Assign does with
    // this setting.
    copy->SetTransparent(graphic->GetTransparent());
    return copy;
}

std::unique_ptr<gfx::TBitmap> TVDGraphicHandler::ToBitmap(const gfx::TGraphic &graphic) {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf32bit);
    AssignToBitmap(graphic, *bitmap);
    return bitmap;
}

void TVDGraphicHandler::AssignToBitmap(const gfx::TGraphic &graphic, gfx::TBitmap &bitmap) {
    // The bitmap draws any picture it is given, on white for pictures with transparency.
    try {
        bitmap.Assign(graphic);
    } catch (const rtl::Exception &) {
        // Reached when the bitmap cannot take the graphic directly. The size comes first because
        // the fill covers the bitmap's area, and the fill comes before Draw so that white shows
        // through the transparent parts.
        bitmap.SetSize(graphic.GetWidth(), graphic.GetHeight());
        gfx::TCanvas &canvas = bitmap.GetCanvas();
        canvas.GetBrush().SetColor(0xFFFFFF);
        canvas.FillRect(gfx::Rect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()));
        canvas.Draw(0, 0, graphic);
    }
}

// ---- The global handler ----

void InitializeGraphicHandler() {
    // A second call changes nothing, so classes set on the running handler are kept and the
    // registrations below are not repeated.
    if (GlobalGraphicHandler) {
        return;
    }
    GlobalHandlerOwner() = std::make_unique<TVDGraphicHandler>();
    GlobalGraphicHandler = GlobalHandlerOwner().get();
    GlobalGraphicHandler->RegisterHTMLGraphicFormat(PngGraphicClass());
    for (const TVDGraphicClass *c :
         {BitmapGraphicClass(), IconGraphicClass(), MetafileGraphicClass(), WICImageGraphicClass(),
          JPEGGraphicClass(), PngGraphicClass()}) {
        RegisterGraphicClass(c);
    }
}

void startup::InitializeVDGrHandler() {
    InitializeGraphicHandler();
}

void FinalizeGraphicHandler() {
    // The pointer is cleared before the handler is destroyed, so that it never refers to a freed
    // object. A later InitializeGraphicHandler builds a new handler with the default classes;
    // replacements set on the old one are gone.
    GlobalGraphicHandler = nullptr;
    GlobalHandlerOwner().reset();
}

} // namespace vizivodu
