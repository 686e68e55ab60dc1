// Plain-text files of a document: loading 8-bit and UTF-16 text, saving the document as text.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/common/VDFuncs_Symbol.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/StrUtils.h"

namespace vizivodu {

namespace {

// A zero code unit of UTF-16 text goes in as "?", as a zero byte of 8-bit text does: the native
// format writes it so, and an item holding one would lay out otherwise once saved and read.
void ReplaceZeroUnits(TVDRawByteString &text) {
    // Without a big-endian mark the text is taken as little-endian. The order decides which byte
    // takes the "?": the pair 00 00 becomes 3F 00 in little-endian text and 00 3F in big-endian
    // text.
    const bool bigEndian = text.starts_with("\xFE\xFF");
    // Steps by whole units, so a zero byte that is half of a normal character is left alone, and
    // an odd last byte is not touched.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        if (text[i] == 0 && text[i + 1] == 0) {
            text[bigEndian ? i + 1 : i] = '?';
        }
    }
}

enum class TSymbolFont { None, Symbol, Wingdings };

// Tells whether a text style uses one of the two symbol fonts, whose character codes stand for
// pictures and need a mapping to Unicode. Names are compared in upper case, and an invalid style
// number counts as an ordinary font.
TSymbolFont SymbolFontOf(TVDStyle *style, int32_t styleNo) {
    if (style == nullptr || styleNo < 0 || styleNo >= style->GetTextStyles().GetCount()) {
        return TSymbolFont::None;
    }
    const rtl::UnicodeString name =
        rtl::AnsiUpperCase(style->GetTextStyles().GetItem(styleNo).GetFontName());
    if (name == u"SYMBOL") {
        return TSymbolFont::Symbol;
    }
    return name == u"WINGDINGS" ? TSymbolFont::Wingdings : TSymbolFont::None;
}

// Writes the pieces of a text save in the chosen encoding.
class TTextOut {
public:
    TTextOut(rtl::TStream &stream, bool unicode) : FStream(stream), FUnicode(unicode) {}

    void Bytes(std::string_view bytes) {
        if (!bytes.empty()) {
            FStream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
    }
    // The length is given explicitly because the UTF-16 line end contains zero bytes, at which a
    // plain literal would be cut off.
    void LineEnd() { Bytes(FUnicode ? std::string_view("\r\0\n\0", 4) : "\r\n"); }
    // 8-bit text of codePage in the output's encoding.
    void Ansi(std::string_view text, TVDCodePage codePage) {
        // In 8-bit output the bytes pass unchanged, whatever codePage says; it matters only for
        // the conversion to UTF-16.
        Bytes(FUnicode ? AnsiToRawUnicode(codePage, text) : std::string(text));
    }

private:
    rtl::TStream &FStream;
    bool FUnicode;
};

// A text item's stored characters from the 1-based offset from to the offset to (exclusive).
TVDRawByteString TextPart(const TCustomVDItemInfo &item, int32_t from, int32_t to) {
    // Offsets count characters while ItemText holds bytes, so Unicode text is measured in units of
    // two. For 10 bytes of Unicode text, offsets 2 to 4 give characters 1 and 2 counted from zero,
    // which are bytes 2 to 5.
    const size_t unit = item.ItemOptions.Contains(vdioUnicode) ? 2 : 1;
    const size_t length = item.ItemText.size() / unit;
    // Both ends are limited to the text, so offsets below 1 or past the end shorten the result
    // instead of failing, and a reversed range gives an empty one.
    const size_t first = std::min(length, static_cast<size_t>(std::max(from - 1, 0)));
    const size_t last = std::min(length, static_cast<size_t>(std::max(to - 1, 0)));
    if (last <= first) {
        return {};
    }
    return item.ItemText.substr(first * unit, (last - first) * unit);
}

// One document's items as text (SaveTextToStream).
class TTextSaver {
public:
    TTextSaver(TCustomVDData &data, TTextOut &out, const rtl::UnicodeString &path,
               int32_t lineWidth, bool textOnly, bool unicode, TVDCodePage codePage)
        : FData(data), FOut(out), FPath(path), FLineWidth(lineWidth), FTextOnly(textOnly),
          FUnicode(unicode), FCodePage(codePage) {}

    // Writes part of a text item. In a text-only save a hidden item counts as empty text but still
    // passes through SaveItemToFile.
    void TextItem(int32_t itemNo, int32_t from, int32_t to) {
        TCustomVDItemInfo &item = *FData.GetItem(itemNo);
        TVDRawByteString text;
        if (!(FTextOnly && FData.IsHiddenItem(itemNo))) {
            text = TextPart(item, from, to);
        }
        // The document gets the first chance to write the item. If it accepts, text holds what it
        // wants written, already in the output's encoding, and no conversion follows.
        if (FData.SaveItemToFile(FPath, &FData, itemNo, vdsfText, FUnicode, text)) {
            FOut.Bytes(text);
            return;
        }
        const int32_t styleNo = FData.GetActualStyle(item);
        const TSymbolFont symbol = SymbolFontOf(FData.GetVDStyle(), styleNo);
        // The item's storage and the output can each be Unicode or 8-bit. Unicode text going to
        // 8-bit uses the code page of the save, while 8-bit text going to Unicode uses that of its
        // own style.
        if (item.ItemOptions.Contains(vdioUnicode)) {
            if (!FUnicode) {
                FOut.Bytes(RawUnicodeToAnsi(FCodePage, text));
            } else if (symbol == TSymbolFont::Symbol) {
                FOut.Bytes(SymbolRawToUnicodeRaw(text));
            } else if (symbol == TSymbolFont::Wingdings) {
                FOut.Bytes(WingdingsRawToUnicodeRaw(text));
            } else {
                FOut.Bytes(text);
            }
        } else if (FUnicode && symbol == TSymbolFont::Symbol) {
            // Symbol font bytes are mapped to the Unicode characters they look like. Converting
            // them by code page would give ordinary letters instead.
            FOut.Bytes(SymbolAnsiToUnicodeRaw(text));
        } else if (FUnicode && symbol == TSymbolFont::Wingdings) {
            FOut.Bytes(WingdingsAnsiToUnicodeRaw(text));
        } else {
            FOut.Ansi(text, FData.GetStyleCodePage(styleNo));
        }
    }

    // Writes an item that is not text, such as a list marker. A text-only save drops it if it is
    // hidden or not meant to appear in text, and in that case the document is not asked either.
    void OtherItem(int32_t itemNo) {
        TCustomVDItemInfo &item = *FData.GetItem(itemNo);
        if (FTextOnly && (FData.IsHiddenItem(itemNo) || !item.GetBoolValue(vdbpAlwaysInText))) {
            return;
        }
        TVDRawByteString text;
        if (FData.SaveItemToFile(FPath, &FData, itemNo, vdsfText, FUnicode, text)) {
            FOut.Bytes(text);
            return;
        }
        // An item able to produce Unicode is asked for it directly. Any other returns 8-bit text,
        // which is then converted from the document's default code page; in an 8-bit save no
        // conversion is needed.
        const bool ownUnicode = item.GetBoolValue(vdbpCanSaveUnicode);
        text = item.AsText(FLineWidth, &FData, item.ItemText, FPath, FTextOnly,
                           FUnicode && ownUnicode, FCodePage);
        if (FUnicode && !ownUnicode) {
            FOut.Ansi(text, FData.GetDefaultCodePage());
        } else {
            FOut.Bytes(text);
        }
    }

private:
    TCustomVDData &FData;
    TTextOut &FOut;
    // Held by reference, so the path must outlive the saver.
    const rtl::UnicodeString &FPath;
    int32_t FLineWidth;
    bool FTextOnly;
    bool FUnicode;
    TVDCodePage FCodePage;
};

// The endnotes after the text of a root document, below a rule of "-".
void SaveEndnotes(TCustomVDData &data, TTextOut &out, const rtl::UnicodeString &path,
                  rtl::TStream &stream, int32_t lineWidth, bool textOnly, bool unicode,
                  TVDCodePage codePage) {
    const TVDItemClass endnoteClass = &TVDEndnoteItemInfo::ClassInfo;
    // Hidden endnotes too: their marks are in the text, as hidden items are but with text only.
    const bool allowHidden = true;
    TCustomVDNoteItemInfo *note = FindNextNote(&data, nullptr, endnoteClass, allowHidden);
    if (note == nullptr) {
        return;
    }
    // Ends the last line of the document, which the main loop leaves open. A second line end
    // follows the rule, or makes an empty line when there is no rule.
    out.LineEnd();
    // The rule takes a third of the line width, 26 dashes for a width of 80. Widths up to 2 would
    // give none.
    if (lineWidth > 2) {
        out.Ansi(std::string(static_cast<size_t>(lineWidth / 3), '-'), 0);
    }
    out.LineEnd();
    for (bool first = true; note != nullptr; first = false) {
        if (!first) {
            out.LineEnd();
        }
        // The note writes to the same stream as out, which works because out holds nothing back.
        // It gets no signature, which would end up in the middle of the text, and is not a root,
        // so it does not start the progress again.
        note->GetDocument().SaveTextToStream(path, stream, 0, false, textOnly, unicode, false,
                                             codePage, false);
        note = FindNextNote(&data, note, endnoteClass, allowHidden);
    }
}

} // namespace

bool TCustomVDData::LoadTextFromStream(rtl::TStream &stream, int32_t styleNo, int32_t paraNo,
                                       bool asSingleParagraph, TVDCodePage codePage) {
    try {
        // Nothing left to read is a success and leaves the document unchanged.
        if (stream.GetPosition() >= stream.GetSize()) {
            return true;
        }
        TVDAnsiString text = ReadRestOfStream(stream, u"The text file is too large");
        // A UTF-8 signature is not text.
        if (codePage == rtl::CP_UTF8 && text.starts_with("\xEF\xBB\xBF")) {
            text.erase(0, 3);
        }
        // Follows the signature check and precedes the insertion, so the items never hold a zero
        // character.
        ReplaceZeroChars(text);
        return AddTextNLARaw(text, styleNo, paraNo, paraNo, asSingleParagraph, true, codePage, {});
    } catch (const rtl::Exception &) {
        return false;
    }
}

// Opening the file is inside the try block too, so a missing or locked file gives false instead of
// an exception.
bool TCustomVDData::LoadText(const rtl::UnicodeString &fileName, int32_t styleNo, int32_t paraNo,
                             bool asSingleParagraph, TVDCodePage codePage) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return LoadTextFromStream(stream, styleNo, paraNo, asSingleParagraph, codePage);
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool TCustomVDData::LoadTextFromStreamW(rtl::TStream &stream, int32_t styleNo, int32_t paraNo,
                                        bool defAsSingleParagraph) {
    try {
        TVDRawByteString text = ReadRestOfStream(stream, u"The text file is too large");
        // The byte order mark is only looked at here, not removed; it reaches AddTextNLWRaw with
        // the text.
        ReplaceZeroUnits(text);
        AddTextNLWRaw(text, styleNo, paraNo, paraNo, defAsSingleParagraph);
    } catch (const rtl::Exception &) {
        return false;
    }
    return true;
}

bool TCustomVDData::LoadTextW(const rtl::UnicodeString &fileName, int32_t styleNo, int32_t paraNo,
                              bool defAsSingleParagraph) {
    rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    return LoadTextFromStreamW(stream, styleNo, paraNo, defAsSingleParagraph);
}

// Writes the document or its selection as text, item by item. With nothing to write it returns
// true and leaves the stream untouched, without even a signature. Endnotes call it again for their
// own documents with root set to false.
bool TCustomVDData::SaveTextToStream(const rtl::UnicodeString &path, rtl::TStream &stream,
                                     int32_t lineWidth, bool selectionOnly, bool textOnly,
                                     bool unicode, bool unicodeWriteSignature, TVDCodePage codePage,
                                     bool root) {
    TVDSaveProgress progress(*this, vdloTextWrite);
    try {
        // Code page 0 asks for the document's default. It is resolved first, so everything below
        // works with a real code page.
        if (codePage == 0) {
            codePage = GetDefaultCodePage();
        }
        if (!selectionOnly) {
            DoBeforeSaving();
        }
        // When the range to save lies inside an item, such as a table with a selection in a cell,
        // that item writes it and the rest is skipped.
        if (TCustomVDItemInfo *owner = GetItemSavingRange(GetVDFSaveScope(selectionOnly))) {
            owner->SaveTextSelection(stream, this, lineWidth, path, textOnly, unicode, codePage);
            return true;
        }
        // The starting value of -1 stays in place for an empty document and is caught by the range
        // check below.
        int32_t startNo = -1, startOffs = 0, endNo = -1, endOffs = 0;
        if (ItemCount() > 0) {
            GetRangeForSaving(GetVDFSaveScope(selectionOnly), startNo, startOffs, endNo, endOffs);
        }
        if (startNo < 0 || endNo < startNo || endNo >= ItemCount()) {
            return true;
        }
        // Only the outermost call sets the progress range; an endnote saved within it would
        // otherwise reset the count.
        if (root) {
            progress.Start(endNo - startNo);
        }
        TTextOut out(stream, unicode);
        if (unicode && unicodeWriteSignature) {
            // The little-endian signature, matching the byte order that LineEnd writes.
            out.Bytes(std::string_view("\xFF\xFE", 2));
        }
        TTextSaver saver(*this, out, path, lineWidth, textOnly, unicode, codePage);
        // A selection that starts inside a list paragraph would lose its number or bullet, so the
        // marker at the paragraph's start is written first.
        const int32_t paraStart = GetFirstParaItem(startNo);
        if (selectionOnly && paraStart != startNo &&
            GetItem(paraStart)->StyleNo == StyleNoListMarker) {
            saver.OtherItem(paraStart);
        }
        for (int32_t i = startNo; i <= endNo; ++i) {
            TCustomVDItemInfo &item = *GetItem(i);
            // Line ends are written before an item that starts a new paragraph, not after each
            // paragraph, so the text has none at its end. Items hidden in a text-only save do not
            // add one.
            if (i > startNo && !(textOnly && IsHiddenItem(i)) && !item.GetSameAsPrev()) {
                out.LineEnd();
            }
            // The range offsets apply to the first and last item; items between them are taken
            // whole. If both are the same item, both offsets apply to it.
            const int32_t from = i == startNo ? startOffs : GetOffsBeforeItem(i);
            const int32_t to = i == endNo ? endOffs : GetOffsAfterItem(i);
            if (item.IsText()) {
                saver.TextItem(i, from, to);
            } else if (from < to) {
                saver.OtherItem(i);
            }
            if (i > startNo && i < endNo) {
                progress.Step(i - startNo);
            }
        }
        // Endnotes belong to the document as a whole, so a selection or a text-only save leaves
        // them out. They come last, after the main text.
        if (!selectionOnly && !textOnly && GetFlags().Contains(vdflRoot)) {
            SaveEndnotes(*this, out, path, stream, lineWidth, textOnly, unicode, codePage);
        }
    } catch (const rtl::Exception &) {
        return false;
    }
    return true;
}

bool TCustomVDData::SaveText(const rtl::UnicodeString &fileName, int32_t lineWidth, bool unicode,
                             TVDCodePage codePage) {
    return rtl::TrySaveFileSafely(fileName, [&](rtl::TStream &stream) {
        // The unicode flag is passed twice: it also asks for the signature, so a UTF-16 file can
        // be recognised when it is opened. The file's folder serves as the path for items that
        // save something of their own.
        return SaveTextToStream(rtl::ExtractFilePath(fileName), stream, lineWidth, false, false,
                                unicode, unicode, codePage, true);
    });
}

} // namespace vizivodu
