// The clipboard on Qt's: formats as MIME types, pictures as images.
#include "platform/gfx/Clipbrd.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ClipboardHtml.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/MimeFormats_p.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/gfx/UriList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace gfx {

namespace {

// Translates between numbered clipboard formats and the MIME types of Qt's clipboard. MimeTypeOf
// turns a number into a type, using one process-wide table for registered names, and the Mime
// functions test, read and write that type in a QMimeData. TClipboard applies them to the data
// Current picks: what an open clipboard has collected, else the system's. Writes go through
// Replace into pending data, which the outermost Close publishes in one step, so several formats
// can be offered together between Open and Close.
constexpr uint32_t FirstRegisteredFormat = 0xC000;

// Both containers change together under Lock. Numbers leads from a name to its number, Names leads
// back, and the size of Names is the next free index. Entries are not removed, so a number keeps
// its meaning while the process runs.
struct TFormatTable {
    std::mutex Lock;
    std::map<QString, uint32_t> Numbers; // by the name folded to lower case
    std::vector<QString> Names;          // as first registered, by number - 0xC000
};

TFormatTable &Formats() {
    static TFormatTable table;
    return table;
}

// The desktop's MIME types of the well-known names; any other name is application/x-<name>.
QString MimeTypeOfName(const QString &name) {
    const QString folded = name.toLower();
    if (folded == u"rich text format"_qs) {
        return u"text/rtf"_qs;
    }
    if (folded == u"html format"_qs) {
        return u"text/html"_qs;
    }
    if (folded == u"uniformresourcelocator"_qs) {
        return u"text/uri-list"_qs;
    }
    if (folded == u"vizivodu format"_qs) {
        return u"application/x-vizivodu"_qs;
    }
    // The name is used unfolded, so the spelling registered first decides the type.
    return u"application/x-"_qs + name;
}

const QString PlainText = u"text/plain;charset=utf-8"_qs;

// Types that the desktop's programs name in two ways: ours first.
const std::pair<QString, QString> OtherNames[] = {
    {u"text/rtf"_qs, u"application/rtf"_qs},
    {u"image/emf"_qs, u"image/x-emf"_qs},
    {u"image/wmf"_qs, u"image/x-wmf"_qs},
};

bool IsMetafileFormat(uint32_t format) {
    return format == CF_ENHMETAFILE || format == CF_METAFILEPICT;
}

// The MIME type of a format; empty for a number nobody registered.
QString MimeTypeOf(uint32_t format) {
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        return PlainText;
    }
    if (IsMetafileFormat(format)) {
        return format == CF_ENHMETAFILE ? u"image/emf"_qs : u"image/wmf"_qs;
    }
    TFormatTable &t = Formats();
    // The lock is not recursive: code that already holds it, as RegisterClipboardFormat does, must
    // not call this function.
    std::lock_guard<std::mutex> guard(t.Lock);
    // 0xC002 gives index 2. A number below 0xC000 wraps to a large value here, which is why the
    // next line also compares format itself.
    const uint32_t i = format - FirstRegisteredFormat;
    return format >= FirstRegisteredFormat && i < t.Names.size() ? MimeTypeOfName(t.Names[i])
                                                                 : QString();
}

// Text goes to the desktop with its line ends ("\n") and comes back with the system's ("\r\n").
QString ToDesktopLines(QString text) {
    return text.replace(u"\r\n"_qs, u"\n"_qs);
}
QString FromDesktopLines(QString text) {
    // Pairs are reduced first, or an existing "\r\n" would turn into "\r\r\n". The text
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    return text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\n', u"\r\n"_qs);
}

// Text as the desktop takes it: text/plain, and text/plain;charset=utf-8 named outright for the
// programs that ask for that type.
void SetDesktopText(QMimeData &d, const QString &text) {
    d.setText(text);
    d.setData(PlainText, text.toUtf8());
}

// The text of a CF_TEXT (8-bit, system code page) or CF_UNICODETEXT (UTF-16LE) block, up to
// its terminator.
QString TextOfBlock(uint32_t format, const char *data, size_t size) {
    if (format == CF_TEXT) {
        // The search stops at the block's end, so a block without a terminator is taken whole.
        const std::string_view bytes(data, size_t(std::find(data, data + size, '\0') - data));
        return qt::ToQString(rtl::AnsiToUnicode(bytes));
    }
    std::u16string units;
    // Only whole units are read, low byte first: AC 20 gives 0x20AC. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = char16_t(uint8_t(data[i]) | (uint8_t(data[i + 1]) << 8));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return qt::ToQString(units);
}

std::vector<uint8_t> BlockOfText(uint32_t format, const QString &text) {
    const rtl::UnicodeString units = qt::FromQString(FromDesktopLines(text));
    std::vector<uint8_t> out;
    if (format == CF_TEXT) {
        const std::string bytes = rtl::UnicodeToAnsi(units);
        out.assign(bytes.begin(), bytes.end());
        out.push_back(0);
        return out;
    }
    for (char16_t u : units) {
        out.push_back(uint8_t(u & 0xFF));
        out.push_back(uint8_t(u >> 8));
    }
    // The terminator is a whole UTF-16 unit, hence two bytes where CF_TEXT gets one.
    out.insert(out.end(), {0, 0});
    return out;
}

QClipboard &System() {
    // Qt needs an application object before its clipboard can be used.
    qt::EnsureApplication();
    return *QGuiApplication::clipboard();
}

} // namespace

// ---- Numbered formats in MIME data (shared with drag and drop) ----

namespace qt {

QString MimeTypeOfFormat(uint32_t format) {
    return MimeTypeOf(format);
}

QString MimeOtherName(const QString &mime) {
    for (const auto &[own, other] : OtherNames) {
        if (mime == own) {
            return other;
        }
    }
    return {};
}

// A type that is not a second name comes back unchanged, whereas MimeOtherName answers empty when
// there is no second name.
QString MimeOwnName(const QString &mime) {
    for (const auto &[own, other] : OtherNames) {
        if (mime == other) {
            return own;
        }
    }
    return mime;
}

namespace {

// Text a program offers as text: Qt also counts a URI list as text, which would make every
// dropped file list text first.
bool HasOwnText(const QMimeData &data) {
    return data.hasFormat(u"text/plain"_qs) || data.hasFormat(PlainText);
}

QString OwnText(const QMimeData &data) {
    return data.hasFormat(u"text/plain"_qs) ? data.text() : QString::fromUtf8(data.data(PlainText));
}

bool IsUrlFormat(uint32_t format) {
    return MimeTypeOf(format) == u"text/uri-list"_qs && format >= FirstRegisteredFormat;
}

// The first URI of the data's list that names no local file; empty when none.
std::string FirstOtherUri(const QMimeData &data) {
    const QByteArray list = data.data(u"text/uri-list"_qs);
    for (const std::string &uri :
         ParseUriList(std::string_view(list.constData(), size_t(list.size())))) {
        if (FileNameOfUri(uri).empty()) {
            return uri;
        }
    }
    return {};
}

} // namespace

bool MimeHasFormat(const QMimeData &data, uint32_t format) {
    // Both numbers stand for any picture. The image is really fetched, so a type that is offered
    // but does not decode answers false.
    if (format == CF_BITMAP || format == CF_DIB) {
        return !MimeImage(data).isNull();
    }
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        return HasOwnText(data);
    }
    if (format == CF_HDROP) {
        return !MimeFileNames(data).empty();
    }
    if (IsUrlFormat(format)) {
        return !FirstOtherUri(data).empty();
    }
    const QString mime = MimeTypeOf(format);
    const QString other = MimeOtherName(mime);
    // A number nobody registered has an empty type and is never present; otherwise either of the
    // two names will do.
    return !mime.isEmpty() && (data.hasFormat(mime) || (!other.isEmpty() && data.hasFormat(other)));
}

QImage MimeImage(const QMimeData &data) {
    if (data.hasImage()) {
        return qvariant_cast<QImage>(data.imageData());
    }
    for (const QString &type : {u"image/png"_qs, u"image/bmp"_qs}) {
        if (data.hasFormat(type)) {
            // The first type present decides, PNG before BMP; bytes that do not decode give a null
            // image.
            return QImage::fromData(data.data(type));
        }
    }
    return {};
}

std::vector<uint32_t> MimeFormats(const QMimeData &data) {
    std::vector<uint32_t> formats;
    for (uint32_t f :
         {CF_UNICODETEXT, CF_TEXT, CF_BITMAP, CF_DIB, CF_ENHMETAFILE, CF_METAFILEPICT, CF_HDROP}) {
        if (MimeHasFormat(data, f)) {
            formats.push_back(f);
        }
    }
    for (const char16_t *name :
         {u"ViziVodu Format", u"Rich Text Format", u"HTML Format", u"UniformResourceLocator"}) {
        // Registering a known name returns its existing number, so asking again on each call adds
        // nothing to the table. Other registered names are not listed, though MimeHasFormat can
        // still be asked about them.
        const uint32_t f = RegisterClipboardFormat(name);
        if (MimeHasFormat(data, f)) {
            formats.push_back(f);
        }
    }
    return formats;
}

namespace {

// The page that HTML was copied from, as browsers give it beside the HTML (UTF-16 or UTF-8); it
// becomes the fragment header's "SourceURL:" line.
QString SourceUrlMime() {
    return u"text/x-moz-url-priv"_qs;
}

std::string SourceUrlOf(const QMimeData &data) {
    const QByteArray bytes = data.data(SourceUrlMime());
    // A zero byte tells UTF-16 from UTF-8, since a plain address in UTF-8 has none: "ht" is 68 00
    // 74 00 in UTF-16. The length must be even to hold whole units.
    if (bytes.contains('\0') && bytes.size() % 2 == 0) {
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()),
                                  bytes.size() / 2)
            .toStdString();
    }
    return bytes.toStdString();
}

} // namespace

std::vector<uint8_t> MimeGetBuffer(const QMimeData &data, uint32_t format) {
    const QString mime = MimeTypeOf(format);
    // CF_BITMAP, CF_DIB and CF_HDROP end here too, as they have no type in MimeTypeOf; they are
    // read through MimeImage and MimeFileNames.
    if (mime.isEmpty()) {
        return {};
    }
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        return HasOwnText(data) ? BlockOfText(format, OwnText(data)) : std::vector<uint8_t>();
    }
    if (IsUrlFormat(format)) {
        const std::string uri = FirstOtherUri(data);
        std::vector<uint8_t> out(uri.begin(), uri.end());
        // The terminator is added only to a found address, so that an empty buffer still means
        // there is none.
        if (!out.empty()) {
            out.push_back(0);
        }
        return out;
    }
    QByteArray bytes = data.data(mime);
    // The second name is tried only when the first yields no bytes.
    if (const QString other = MimeOtherName(mime); bytes.isEmpty() && !other.isEmpty()) {
        bytes = data.data(other);
    }
    // Callers expect the Windows form with its header. Missing HTML stays empty, because a header
    // alone would look like content.
    if (mime == u"text/html"_qs && !bytes.isEmpty()) {
        const std::string withHeader = AddHtmlClipboardHeader(
            std::string_view(bytes.constData(), size_t(bytes.size())), SourceUrlOf(data));
        return std::vector<uint8_t>(withHeader.begin(), withHeader.end());
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void MimeSetBuffer(QMimeData &d, uint32_t format, const void *data, size_t size) {
    const QString mime = MimeTypeOf(format);
    // Thrown before d is touched.
    if (mime.isEmpty()) {
        throw rtl::EConvertError(u"Invalid clipboard format");
    }
    const auto *bytes = static_cast<const char *>(data);
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        SetDesktopText(d, ToDesktopLines(TextOfBlock(format, bytes, size)));
        return;
    }
    // The array copies the bytes, so the caller's block need not outlive the call.
    QByteArray block(bytes, qsizetype(size));
    if (mime == u"text/html"_qs) {
        const std::string html = RemoveHtmlClipboardHeader(std::string_view(bytes, size));
        block = QByteArray(html.data(), qsizetype(html.size()));
        // The address goes into a type of its own, since taking the header off loses it;
        // MimeGetBuffer puts it back from there.
        const std::string source = HtmlClipboardSourceUrl(std::string_view(bytes, size));
        if (!source.empty()) {
            d.setData(SourceUrlMime(), QString::fromStdString(source).toUtf8());
        }
    } else if (IsUrlFormat(format)) {
        // The length is bounded by size, so the block may come without a terminator.
        const std::string url(bytes, strnlen(bytes, size));
        block = QByteArray::fromStdString(MakeUriList({url}));
    }
    d.setData(mime, block);
    // The same bytes are offered under both names, so programs that know only one of them find the
    // data.
    if (const QString other = MimeOtherName(mime); !other.isEmpty()) {
        d.setData(other, block);
    }
}

} // namespace qt

uint32_t RegisterClipboardFormat(const rtl::UnicodeString &name) {
    if (name.empty()) {
        return 0; // as the system answers an empty name
    }
    TFormatTable &t = Formats();
    const QString q = qt::ToQString(name);
    std::lock_guard<std::mutex> guard(t.Lock);
    // The 0 only holds the place until the number is known. The first name gets 0xC000 and the
    // second 0xC001; a name that differs only in case gets the number already given.
    auto [at, added] = t.Numbers.try_emplace(q.toLower(), 0);
    if (added) {
        at->second = FirstRegisteredFormat + uint32_t(t.Names.size());
        t.Names.push_back(q);
    }
    return at->second;
}

rtl::UnicodeString ClipboardFormatMimeType(uint32_t format) {
    return qt::FromQString(MimeTypeOf(format));
}

// What an open clipboard collects. Changed stays false until something is written or cleared, so
// an Open and Close around mere reading leave the system clipboard alone.
struct TClipboard::TPending {
    std::unique_ptr<QMimeData> Data = std::make_unique<QMimeData>();
    bool Changed = false;
};

TClipboard::TClipboard() = default;
// Defined here because the unique_ptr can delete TPending only where that type is complete.
TClipboard::~TClipboard() = default;

void TClipboard::Open() {
    // Opens nest: only the first one makes the pending data, and inner pairs work on the same
    // data.
    if (FOpenCount++ == 0) {
        FPending = std::make_unique<TPending>();
    }
}

void TClipboard::Close() {
    // A Close without an Open is ignored, so the count cannot drop below zero; an inner Close only
    // counts down.
    if (FOpenCount == 0 || --FOpenCount > 0) {
        return;
    }
    // Taken out of the member first, so anything that reads the clipboard while it is being
    // published already gets the system's data.
    std::unique_ptr<TPending> pending = std::move(FPending);
    if (!pending->Changed) {
        return;
    }
    // Changed without any format means that the clipboard is to be emptied.
    if (pending->Data->formats().isEmpty()) {
        System().clear();
    } else {
        System().setMimeData(pending->Data.release()); // the clipboard takes it
    }
}

// On its own this empties the system clipboard at once. Inside an outer Open it drops what was
// collected so far, and the result is published only by the outer Close.
void TClipboard::Clear() {
    Open();
    FPending->Data = std::make_unique<QMimeData>();
    FPending->Changed = true;
    Close();
}

struct TClipboardAccess {
    // What the clipboard holds now: what an open clipboard collected, else the system's.
    static const QMimeData *Current(const TClipboard &c) {
        // An open clipboard shows the system's contents until its first write. The result may be
        // null, which callers test, and a later write or Close can replace the object, so it must
        // not be kept.
        return c.FPending && c.FPending->Changed ? c.FPending->Data.get() : System().mimeData();
    }
    // Runs put on the data the clipboard publishes: everything else goes, as when a program
    // empties the clipboard before it puts its formats.
    template <typename Put> static void Replace(TClipboard &c, Put &&put) {
        c.Open();
        // Closes also when put throws, which keeps the open count balanced.
        const rtl::TScopeFinally closer([&c] { c.Close(); });
        // Only the first write after the outermost Open starts from empty data. Later ones add to
        // it, so text and a picture set within one Open are published together.
        if (!c.FPending->Changed) {
            c.FPending->Data = std::make_unique<QMimeData>();
            c.FPending->Changed = true;
        }
        put(*c.FPending->Data);
    }
};

namespace {

// The metafile kind that the clipboard converts a metafile format from.
uint32_t OtherMetafileFormat(uint32_t format) {
    return format == CF_ENHMETAFILE ? CF_METAFILEPICT : CF_ENHMETAFILE;
}

// The data's metafile of the given kind, else of the other kind; empty when it holds none.
std::vector<uint8_t> MetafileBytes(const QMimeData &data, uint32_t preferred) {
    // The preferred kind comes first, so the other is used only when the data lacks it.
    for (uint32_t f : {preferred, OtherMetafileFormat(preferred)}) {
        if (qt::MimeHasFormat(data, f)) {
            return qt::MimeGetBuffer(data, f);
        }
    }
    return {};
}

} // namespace

bool TClipboard::HasFormat(uint32_t format) const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    if (data && IsMetafileFormat(format)) {
        // Either kind will do, because GetBuffer converts between them.
        return qt::MimeHasFormat(*data, format) ||
               qt::MimeHasFormat(*data, OtherMetafileFormat(format));
    }
    return data && qt::MimeHasFormat(*data, format);
}

rtl::UnicodeString TClipboard::GetAsText() const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    return data && data->hasText() ? qt::FromQString(FromDesktopLines(data->text()))
                                   : rtl::UnicodeString();
}

void TClipboard::SetAsText(const rtl::UnicodeString &text) {
    TClipboardAccess::Replace(
        *this, [&](QMimeData &d) { SetDesktopText(d, ToDesktopLines(qt::ToQString(text))); });
}

void TClipboard::Assign(const TGraphic &graphic) {
    if (const auto *metafile = dynamic_cast<const TMetafile *>(&graphic)) {
        // The bytes are made before Replace, so an exception here leaves the clipboard as it was.
        // An empty metafile puts no format, which empties the clipboard.
        const std::vector<uint8_t> emf =
            metafile->Empty() ? std::vector<uint8_t>() : metafile->EmfBytes();
        TClipboardAccess::Replace(*this, [&](QMimeData &d) {
            if (!emf.empty()) {
                qt::MimeSetBuffer(d, CF_ENHMETAFILE, emf.data(), emf.size());
            }
        });
        return;
    }
    // Converted before Replace for the same reason; a null image likewise leaves the clipboard
    // without a format.
    const QImage image = qt::ImageOfGraphic(graphic);
    TClipboardAccess::Replace(*this, [&](QMimeData &d) {
        if (!image.isNull()) {
            d.setImageData(image);
        }
    });
}

void TClipboard::Assign(const TPicture &picture) {
    if (const TGraphic *g = picture.GetGraphic()) {
        Assign(*g);
    } else {
        Clear();
    }
}

void TClipboard::AssignTo(TBitmap &bitmap) const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    const QImage image = data ? qt::MimeImage(*data) : QImage();
    // Raised before the bitmap is touched, so a failed paste leaves it unchanged.
    if (image.isNull()) {
        throw rtl::EConvertError(u"Cannot assign a TClipboard to a TBitmap");
    }
    // With pf32bit the bitmap keeps the alpha byte of the pasted image; other formats are opaque.
    bitmap.SetPixelFormat(pf32bit);
    qt::SetImage(bitmap, image);
}

void TClipboard::AssignTo(TPicture &picture) const {
    TBitmap bitmap;
    AssignTo(bitmap);
    picture.SetGraphic(&bitmap);
}

namespace {

// Another program's metafile, its records played at once: a paste takes only a metafile that
// draws, and a broken one raises the reader's exception.
TMetafile PlayedMetafile(const std::vector<uint8_t> &bytes) {
    TMetafile metafile;
    metafile.LoadFromMemory(bytes.data(), bytes.size());
    // Called for its effect, not its result: it makes the records play, and only then does
    // GetPlayError have something to report.
    metafile.GetOperationCount();
    if (const rtl::UnicodeString error = metafile.GetPlayError(); !error.empty()) {
        throw rtl::Exception(error);
    }
    return metafile;
}

} // namespace

void TClipboard::AssignTo(TMetafile &metafile) const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    const std::vector<uint8_t> bytes =
        data ? MetafileBytes(*data, CF_ENHMETAFILE) : std::vector<uint8_t>();
    if (bytes.empty()) {
        throw rtl::EConvertError(u"Cannot assign a TClipboard to a TMetafile");
    }
    // Assigned only after the records have played without error, so a broken metafile leaves the
    // target as it was.
    metafile = PlayedMetafile(bytes);
}

std::vector<uint8_t> TClipboard::GetBuffer(uint32_t format) const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    if (!data) {
        return {};
    }
    // Data that holds the requested kind is returned as it is; only a missing metafile kind goes
    // on to the conversion below.
    if (!IsMetafileFormat(format) || qt::MimeHasFormat(*data, format)) {
        return qt::MimeGetBuffer(*data, format);
    }
    const std::vector<uint8_t> other = qt::MimeGetBuffer(*data, OtherMetafileFormat(format));
    if (other.empty()) {
        return {};
    }
    try {
        const TMetafile metafile = PlayedMetafile(other);
        // With only image/wmf present, a request for CF_ENHMETAFILE plays the WMF and returns it
        // as EMF bytes, and the reverse for CF_METAFILEPICT.
        return format == CF_ENHMETAFILE ? metafile.EmfBytes() : metafile.WmfBytes();
    } catch (const rtl::Exception &) {
        // A metafile that does not play counts as no data here, while AssignTo lets the exception
        // out. HasFormat looks only at the types, so it can be true for a format whose buffer is
        // empty.
        return {};
    }
}

void TClipboard::SetBuffer(uint32_t format, const void *data, size_t size) {
    // Checked before Replace, which by the time MimeSetBuffer threw would already have dropped the
    // earlier contents.
    if (qt::MimeTypeOfFormat(format).isEmpty()) {
        throw rtl::EConvertError(u"Invalid clipboard format");
    }
    TClipboardAccess::Replace(*this,
                              [&](QMimeData &d) { qt::MimeSetBuffer(d, format, data, size); });
}

std::vector<rtl::UnicodeString> TClipboard::GetFileNames() const {
    const QMimeData *data = TClipboardAccess::Current(*this);
    return data ? qt::MimeFileNames(*data) : std::vector<rtl::UnicodeString>();
}

void TClipboard::SetFileNames(const std::vector<rtl::UnicodeString> &fileNames) {
    TClipboardAccess::Replace(*this, [&](QMimeData &d) { qt::MimeSetFileNames(d, fileNames); });
}

TClipboard &Clipboard() {
    // One instance, made on the first call, so the open count and pending data are shared by all
    // callers.
    static TClipboard clipboard;
    return clipboard;
}

} // namespace gfx
