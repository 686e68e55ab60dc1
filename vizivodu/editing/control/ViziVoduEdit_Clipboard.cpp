// The editor and the clipboard: which formats can be pasted, the order of preference, reading
// each format (every block checked against its stated length, metafiles through the bounded
// metafile reader) into one undoable insertion, cutting, and the clipboard window messages.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/ViziVoduEdit_Blocks_p.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/System.h"

#include <algorithm>
#include <string_view>

namespace vizivodu {

namespace {

// Takes what the clipboard holds into the editor. Paste asks BeforeChange and then OnPaste, and
// tries the native format, RTF and finally PasteFallback, which picks one of the remaining
// formats; an rtl::Exception raised on the way ends in a beep. The format-specific methods fetch
// their block, have it decoded and hand the result to the editor's insertion methods, some passing
// the call to an open in-place editor first. ClipboardMessage leads the window's cut, paste and
// clear messages to the same methods and answers queries about what could be pasted. Presence
// tests go through one helper, for which format number 0 is absent.
bool Has(uint32_t format) {
    return format != 0 && gfx::Clipboard().HasFormat(format);
}

} // namespace

// Finds the folder of the page an HTML block was copied from, or an empty string when the block
// names no source. The result uses forward slashes whichever kind the source had.
rtl::UnicodeString detail::HtmlSourceBasePath(const std::vector<uint8_t> &html) {
    constexpr std::string_view key = "SourceURL:";
    const std::string_view text(reinterpret_cast<const char *>(html.data()), html.size());
    const size_t at = text.find(key);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view value = text.substr(at + key.size());
    // The set's length is given because it starts with a NUL, which would otherwise end the
    // literal at once. With no terminator found, npos is cut down to the size and the whole rest
    // is the value.
    value =
        value.substr(0, std::min(value.find_first_of(std::string_view("\0\n\r", 3)), value.size()));
    rtl::UnicodeString source = rtl::Utf8ToUtf16(std::string(value));
    // The lower-case copy serves only to compare schemes; the result is cut from source, whose
    // letter case must survive.
    const rtl::UnicodeString lower = rtl::LowerCase(source);
    // A web page's folder keeps the page's scheme, secure pages' too; a file's is a path here.
    for (const rtl::UnicodeString scheme : {u"http://", u"https://"}) {
        if (lower.starts_with(scheme)) {
            const size_t slash = source.find_last_of(u"/\\");
            std::replace(source.begin(), source.end(), u'\\', u'/');
            return slash >= scheme.size() ? source.substr(0, slash + 1) : source + u"/";
        }
    }
    if (lower.starts_with(u"file://")) {
        source = source.substr(7);
        source.erase(0, source.find_first_not_of(u"/\\"));
        source = u"/" + source;
    }
    std::replace(source.begin(), source.end(), u'\\', u'/');
    return rtl::ExtractFilePath(source);
}

// Returns nullptr when no graphic handler is set or it creates no metafile graphic, so callers
// must test the result.
std::unique_ptr<gfx::TGraphic> detail::MetafilePicture(const gfx::TMetafile &metafile) {
    std::unique_ptr<gfx::TGraphic> graphic =
        GlobalGraphicHandler ? GlobalGraphicHandler->CreateGraphicByType(vdgtMetafile) : nullptr;
    if (graphic) {
        GlobalGraphicHandler->SetMetafileHandle(*graphic, metafile);
    }
    return graphic;
}

// Tells only whether the format is present; whether the editor accepts it is for the caller to
// combine, as Paste does.
bool TCustomViziVoduEdit::CanPasteVDF() {
    return Has(CF_VDF);
}

bool TCustomViziVoduEdit::CanPasteRTF() {
    return Has(CF_RTF);
}

// A format counts only when it is both accepted and present. Read-only state is not looked at
// here; ClipboardMessage tests it before calling.
bool TCustomViziVoduEdit::CanPaste() {
    const TVDDragDropFormats &f = AcceptPasteFormats;
    return (f.Contains(vdddText) && Has(gfx::CF_TEXT)) ||
           (f.Contains(vdddUnicodeText) && Has(gfx::CF_UNICODETEXT)) ||
           (f.Contains(vdddBitmap) && Has(gfx::CF_BITMAP)) ||
           (f.Contains(vdddMetafile) && Has(gfx::CF_METAFILEPICT)) ||
           (f.Contains(vdddFiles) && Has(gfx::CF_HDROP)) || (f.Contains(vdddRTF) && Has(CF_RTF)) ||
           (f.Contains(vdddURL) && Has(CF_URL)) || (f.Contains(vdddVDF) && Has(CF_VDF));
}

void TCustomViziVoduEdit::Paste() {
    if (!BeforeChange(false)) {
        return;
    }
    try {
        bool doDefault = true;
        if (OnPaste) {
            // Kept from before the handler runs, for the comparison after it. It is null for an
            // editor without a root, which then passes itself as the sender.
            TCustomViziVoduEdit *root = GetRootEditor();
            {
                const THandlerRun run(*this);
                OnPaste(root ? root : this, doDefault);
            }
            // A handler that closed this cell's editor left the paste no place.
            if (GetRootEditor() != root) {
                return;
            }
        }
        if (!doDefault) {
            return;
        }
        // A native document settles the paste: if its block turns out unreadable, the exception
        // leads to the beep and RTF is not tried instead.
        if (AcceptPasteFormats.Contains(vdddVDF) && CanPasteVDF()) {
            PasteVDF();
            return;
        }
        // An empty RTF block makes PasteRTF return false, and the simpler formats get their turn.
        if (AcceptPasteFormats.Contains(vdddRTF) && CanPasteRTF() && PasteRTF()) {
            return;
        }
        PasteFallback();
    } catch (const rtl::Exception &) {
        GetEditVDData().Beep();
    }
}

// After the documents: text, then pictures.
bool TCustomViziVoduEdit::PasteFallback() {
    const TVDDragDropFormats &f = AcceptPasteFormats;
    if (f.Contains(vdddURL) && Has(CF_URL)) {
        PasteURL();
        return true;
    }
    if (f.Contains(vdddUnicodeText) && Has(gfx::CF_UNICODETEXT)) {
        // When the current text style is not a Unicode one, the ANSI block is preferred if there
        // is one. Acceptance of vdddUnicodeText is enough for this; vdddText is not asked.
        if (!GetEditVDData().IsUnicodeStyle(GetCurTextStyleNo()) && Has(gfx::CF_TEXT)) {
            PasteTextA();
        } else {
            PasteTextW();
        }
        return true;
    }
    if (f.Contains(vdddText) && Has(gfx::CF_TEXT)) {
        PasteTextA();
        return true;
    }
    // Files that yield nothing let the search go on, whereas a bitmap below ends it even when its
    // insertion fails.
    if (f.Contains(vdddFiles) && PasteGraphicFiles(false, false)) {
        return true;
    }
    if (f.Contains(vdddBitmap) && Has(gfx::CF_BITMAP)) {
        return PasteBitmap(false);
    }
    if (f.Contains(vdddMetafile) && Has(gfx::CF_METAFILEPICT)) {
        return PasteMetafile(false);
    }
    return false;
}

// The block is a 32-bit little-endian length, then that many bytes of the native format; a
// length beyond the block is refused.
void TCustomViziVoduEdit::PasteVDF() {
    rtl::TMemoryStream stream;
    if (!detail::NativeBlock(gfx::Clipboard().GetBuffer(CF_VDF), stream,
                             u"The clipboard's document")) {
        throw EViziVoduError(u"The clipboard's document is too short");
    }
    InsertVDFFromStreamEd(stream);
}

bool TCustomViziVoduEdit::PasteRTF() {
    const std::vector<uint8_t> block = gfx::Clipboard().GetBuffer(CF_RTF);
    if (block.empty()) {
        return false;
    }
    rtl::TMemoryStream stream;
    stream.Write(block.data(), static_cast<int32_t>(block.size()));
    // Writing left the position at the end; the reader has to start at the first byte.
    stream.SetPosition(0);
    TVDRTFReaderProperties &props = *GetRTFReadProperties();
    props.BasePath = detail::HtmlSourceBasePath(Has(CF_HTML) ? gfx::Clipboard().GetBuffer(CF_HTML)
                                                             : std::vector<uint8_t>());
    // The properties object outlives this call, so the path is cleared on every exit, an exception
    // included, and cannot reach a later RTF read.
    const rtl::TScopeExit clear([&props]() noexcept { props.BasePath.clear(); });
    InsertRTFFromStreamEd(stream);
    return true;
}

void TCustomViziVoduEdit::PasteTextW() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->PasteTextW();
        return;
    }
    if (BeforeChange(false)) {
        InsertRawUnicode(detail::UnicodeBlock(gfx::Clipboard().GetBuffer(gfx::CF_UNICODETEXT)));
    }
}

void TCustomViziVoduEdit::PasteTextA() {
    if (BeforeChange(false)) {
        InsertTextA(detail::AnsiBlock(gfx::Clipboard().GetBuffer(gfx::CF_TEXT)), false);
    }
}

// With textAsName, text lying on the clipboard beside the picture becomes its name; PasteFallback
// passes false, which leaves the name empty.
bool TCustomViziVoduEdit::PasteBitmap(bool textAsName) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->PasteBitmap(textAsName);
    }
    // Presence is tested after BeforeChange, so what counts is the clipboard as it stands once
    // that call has returned.
    if (!BeforeChange(false) || !Has(gfx::CF_BITMAP)) {
        return false;
    }
    auto bitmap = std::make_unique<gfx::TBitmap>();
    gfx::Clipboard().AssignTo(*bitmap);
    const TVDAnsiString name = textAsName && Has(gfx::CF_TEXT)
                                   ? detail::AnsiBlock(gfx::Clipboard().GetBuffer(gfx::CF_TEXT))
                                   : TVDAnsiString();
    return InsertPicture(name, std::move(bitmap), DefaultPictureVAlign);
}

bool TCustomViziVoduEdit::PasteMetafile(bool textAsName) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->PasteMetafile(textAsName);
    }
    if (!BeforeChange(false) || !Has(gfx::CF_METAFILEPICT)) {
        return false;
    }
    // Another program's metafile is outside input: the reader checks every record and raises
    // for one that breaks the format, before anything is inserted.
    gfx::TMetafile metafile;
    gfx::Clipboard().AssignTo(metafile);
    std::unique_ptr<gfx::TGraphic> graphic = detail::MetafilePicture(metafile);
    if (!graphic) {
        return false;
    }
    // The handler needs no null test here: without it MetafilePicture would have returned nullptr.
    GlobalGraphicHandler->AfterLoadMetafile(*graphic);
    const TVDAnsiString name = textAsName && Has(gfx::CF_TEXT)
                                   ? detail::AnsiBlock(gfx::Clipboard().GetBuffer(gfx::CF_TEXT))
                                   : TVDAnsiString();
    return InsertPicture(name, std::move(graphic), DefaultPictureVAlign);
}

// The selection is deleted only after CopyDef reports success, so a failed copy loses no text.
void TCustomViziVoduEdit::CutDef() {
    if (BeforeChange(false) && CopyDef()) {
        DeleteSelection();
    }
}

// Any message other than cut, paste and clear is taken as a query whether the format in WParam can
// be pasted, answered with 1 or 0 in Result.
void TCustomViziVoduEdit::ClipboardMessage(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_CUT:
        CutDef();
        return;
    case ui::WM_PASTE:
        Paste();
        return;
    case ui::WM_CLEAR:
        DeleteSelection();
        return;
    default:
        break;
    }
    const auto format = static_cast<uint32_t>(message.WParam);
    const TVDDragDropFormats &f = AcceptPasteFormats;
    bool can = false;
    if (GetReadOnly()) {
        can = false;
    } else if (format == 0) {
        // Format 0 asks about no particular format, so any pasteable one will do.
        can = CanPaste();
    } else if (format == gfx::CF_TEXT || format == gfx::CF_UNICODETEXT ||
               format == gfx::CF_BITMAP || format == gfx::CF_METAFILEPICT ||
               format == gfx::CF_HDROP) {
        // The last arm stands for CF_BITMAP, the one format of the condition above not named here.
        // A format added to that condition needs its own arm, or it would be judged by vdddBitmap.
        const TVDDragDropFormat element = format == gfx::CF_TEXT           ? vdddText
                                          : format == gfx::CF_UNICODETEXT  ? vdddUnicodeText
                                          : format == gfx::CF_HDROP        ? vdddFiles
                                          : format == gfx::CF_METAFILEPICT ? vdddMetafile
                                                                           : vdddBitmap;
        can = f.Contains(element) && Has(format);
    } else if (format == CF_RTF) {
        can = f.Contains(vdddRTF) && CanPasteRTF();
    } else if (format == CF_URL || format == CF_VDF) {
        can = Has(format);
    }
    message.Result = can ? 1 : 0;
}

} // namespace vizivodu
