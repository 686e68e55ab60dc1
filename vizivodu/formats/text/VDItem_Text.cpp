// The plain-text halves of the items that show text of their own: labels and the sequences,
// notes, note references, sidenotes and text boxes built on them, and controls.
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"

namespace vizivodu {

namespace {

// text as UTF-16 bytes, or converted to codePage.
TVDRawByteString Encoded(const rtl::UnicodeString &text, bool unicode, TVDCodePage codePage) {
    // The UTF-16 bytes are made in either case because the code page conversion starts from them;
    // codePage is ignored when unicode is true.
    const TVDRawByteString raw = StringToRawUnicode(text);
    return unicode ? raw : RawUnicodeToAnsi(codePage, raw);
}

// A note's document saved as plain text in the requested encoding.
TVDRawByteString DocumentText(TCustomVDNoteItemInfo &note, const rtl::UnicodeString &path,
                              int32_t lineWidth, bool unicode, TVDCodePage codePage) {
    TVDMemoryStream stream;
    // The fifth argument is the text-only flag. It can be false here because footnotes and
    // sidenotes return before this call when only text is wanted.
    note.GetDocument().SaveTextToStream(path, stream, lineWidth, false, false, unicode, false,
                                        codePage, false);
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    // A stream without a memory block gives an empty string, so no string is built from a null
    // pointer.
    return bytes ? TVDRawByteString(bytes, static_cast<size_t>(stream.GetSize()))
                 : TVDRawByteString();
}

// open, the note's document, "]".
TVDRawByteString BracketedDocument(TCustomVDNoteItemInfo &note, const char16_t *open,
                                   const rtl::UnicodeString &path, int32_t lineWidth, bool unicode,
                                   TVDCodePage codePage) {
    // The brackets go through the same encoding as the document, so the joined bytes can be read
    // as one run. In UTF-16 an empty note opened with " [" takes 4 + 0 + 2 = 6 bytes.
    return Encoded(open, unicode, codePage) +
           DocumentText(note, path, lineWidth, unicode, codePage) +
           Encoded(u"]", unicode, codePage);
}

} // namespace

// The label's text is written even in text-only output, as that flag is not looked at.
TVDRawByteString TVDLabelItemInfo::AsText(int32_t, TCustomVDData *, const TVDRawByteString &,
                                          const rtl::UnicodeString &, bool, bool unicode,
                                          TVDCodePage codePage) {
    return Encoded(GetText(), unicode, codePage);
}

TVDRawByteString TVDFootnoteItemInfo::AsText(int32_t lineWidth, TCustomVDData *,
                                             const TVDRawByteString &,
                                             const rtl::UnicodeString &path, bool textOnly,
                                             bool unicode, TVDCodePage codePage) {
    if (textOnly) {
        return {};
    }
    // The space in the opening sets the note off from the text before it, as in "word [note]".
    return BracketedDocument(*this, u" [", path, lineWidth, unicode, codePage);
}

// Unlike a footnote, an endnote writes the text it shows in brackets and not its document, so the
// path and line width go unused.
TVDRawByteString TVDEndnoteItemInfo::AsText(int32_t, TCustomVDData *, const TVDRawByteString &,
                                            const rtl::UnicodeString &, bool textOnly, bool unicode,
                                            TVDCodePage codePage) {
    if (textOnly) {
        return {};
    }
    return Encoded(u"[" + GetText() + u"]", unicode, codePage);
}

TVDRawByteString TVDNoteReferenceItemInfo::AsText(int32_t, TCustomVDData *,
                                                  const TVDRawByteString &,
                                                  const rtl::UnicodeString &, bool, bool unicode,
                                                  TVDCodePage codePage) {
    const TCustomVDNoteItemInfo *owner = GetOwnerNote();
    // The text comes from the note that owns the reference, not from the reference itself; without
    // an owner the result is empty.
    return owner ? Encoded(owner->GetNoteText(), unicode, codePage) : TVDRawByteString();
}

TVDRawByteString TVDSidenoteItemInfo::AsText(int32_t lineWidth, TCustomVDData *,
                                             const TVDRawByteString &,
                                             const rtl::UnicodeString &path, bool textOnly,
                                             bool unicode, TVDCodePage codePage) {
    if (textOnly) {
        return {};
    }
    // Text boxes share this method. Theirs opens with "[" and no space, while other sidenotes open
    // with " [".
    const bool textBox = ItemCast<TVDTextBoxItemInfo>(this) != nullptr;
    return BracketedDocument(*this, textBox ? u"[" : u" [", path, lineWidth, unicode, codePage);
}

TVDRawByteString TVDControlItemInfo::AsText(int32_t, TCustomVDData *vdData,
                                            const TVDRawByteString &,
                                            const rtl::UnicodeString &path, bool, bool unicode,
                                            TVDCodePage codePage) {
    // The control's text is obtained through vdData, so without it there is nothing to ask and the
    // result is empty.
    if (!vdData) {
        return {};
    }
    return Encoded(vdData->SaveComponentToFile(path, GetControl(), vdsfText), unicode, codePage);
}

} // namespace vizivodu
