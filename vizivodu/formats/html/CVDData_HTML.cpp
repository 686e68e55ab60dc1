// The pieces both HTML writers share: the file forms, hyperlink start tags, checkpoint anchors,
// the HTML text of an item, the background picture, and which text styles may be written.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/base/VDHTMLText.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_Symbol.h"
#include "vizivodu/formats/html/VDHTMLAnchors_p.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/html/VDPictureFiles_p.h"
#include "vizivodu/formats/html/VDStyle_CSS_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"

#include <set>

namespace vizivodu {

bool StyleCanBeSavedAs(const TCustomVDFontInfo &style) {
    const TVDTextOptions options = style.GetOptions();
    return !options.Contains(vdteoRTFCode) && !options.Contains(vdteoDocXCode) &&
           !options.Contains(vdteoDocXInRunCode);
}

namespace {

using SaveToStreamMethod = bool (TCustomVDData::*)(rtl::TStream &, TVDHTMLSaveParams &);

// The whole file or nothing: a failed save keeps the old file and removes the pictures it
// wrote, so that no half export stays beside it. The pictures are made durable together with the
// document's bytes, before the rename that shows the document naming them. The pictures the old
// file shows are written over under their names (a save into the same folder again wrote a new
// numbered set each time: 30 files after three saves of ten scans); a failed save leaves them,
// since the old file still shows them.
bool SaveHTMLFile(TCustomVDData &data, const rtl::UnicodeString &fileName,
                  TVDHTMLSaveParams &params, SaveToStreamMethod save) {
    rtl::TSaveBatch batch;
    const TVDPictureBatchScope scope(batch);
    const std::set<rtl::UnicodeString> replaced = PicturesShownBy(fileName);
    const TVDReplacedPicturesScope replacing(replaced);
    std::vector<rtl::UnicodeString> pictures;
    std::vector<rtl::UnicodeString> *outer = data.SavedPictureFiles;
    data.SavedPictureFiles = &pictures;
    // Also when memory runs out (the exception goes on to the caller): the list is this frame's.
    const rtl::TScopeExit restore([&]() noexcept { data.SavedPictureFiles = outer; });
    const auto removePictures = [&] {
        for (const rtl::UnicodeString &picture : pictures) {
            if (replaced.count(picture) == 0) {
                rtl::DeleteFile(picture);
            }
        }
    };
    params.Path = rtl::ExtractFilePath(fileName);
    bool ok = false;
    try {
        rtl::SaveFileSafely(fileName, batch, [&](rtl::TStream &stream) {
            if (!(data.*save)(stream, params)) {
                throw EViziVoduError(u"HTML export failed");
            }
        });
        ok = true;
    } catch (const rtl::Exception &) {
        removePictures();
    } catch (...) {
        removePictures();
        throw;
    }
    if (ok && outer) {
        outer->insert(outer->end(), pictures.begin(), pictures.end());
    }
    return ok;
}

bool IsSymbolFontName(const rtl::UnicodeString &name) {
    return rtl::SameText(name, u"Symbol") || rtl::SameText(name, u"Wingdings");
}

} // namespace

bool TCustomVDData::SaveHTML(const rtl::UnicodeString &fileName, TVDHTMLSaveParams &params) {
    params.Bullets = nullptr;
    return SaveHTMLFile(*this, fileName, params, &TCustomVDData::SaveHTMLToStream);
}

bool TCustomVDData::SaveHTMLEx(const rtl::UnicodeString &fileName, TVDHTMLSaveParams &params) {
    params.Bullets = nullptr;
    params.ListBullets = nullptr;
    return SaveHTMLFile(*this, fileName, params, &TCustomVDData::SaveHTMLToStreamEx);
}

bool TCustomVDData::NextItemFromSpace(int32_t itemNo) {
    if (itemNo + 1 >= ItemCount() || IsFromNewLine(itemNo + 1)) {
        return false;
    }
    TCustomVDItemInfo *next = GetItem(itemNo + 1);
    if (!next->IsText()) {
        return false;
    }
    const TVDUnicodeString text = GetItemTextW(itemNo + 1);
    return !text.empty() && text[0] == u' ';
}

TVDAnsiString TCustomVDData::GetHTMLLinkOpenTag(int32_t itemNo, const TVDAnsiString &classAttr,
                                                TVDSaveOptions options,
                                                const TVDHTMLAnchors *anchors) {
    rtl::UnicodeString target, extras;
    WriteHyperlink(JumpPointId(FFirstJumpNo, GetItem(itemNo)->JumpID), this, itemNo, vdsfHTML,
                   target, extras);
    // A link to a checkpoint of this file leads to the name its anchor is written under (a
    // number unless the options keep the checkpoints' names): it led nowhere.
    if (anchors && target.size() > 1 && target[0] == u'#') {
        if (const rtl::UnicodeString *anchor = anchors->AnchorOfName(target.substr(1))) {
            target = u"#" + *anchor;
        }
    }
    if (target.empty() && extras.empty()) {
        return {};
    }
    const bool utf8 = options.Contains(vdsoUTF8);
    const TVDAnsiString ex =
        extras.empty() ? "" : " " + UnicodeToHTMLEncoding(extras, utf8, GetVDStyle());
    const TVDAnsiString cls = classAttr.empty() ? "" : " " + classAttr;
    if (target.empty()) {
        return "<a" + cls + ex + ">";
    }
    rtl::UnicodeString href = EscapeHTMLAttrUnicode(target);
    if (!GetOptions().Contains(vdoPercentEncodedURL)) {
        href = PercentEncodeURL(href);
    }
    // An address is ASCII: letters of other scripts go as their UTF-8 bytes, also in a page of
    // another code page, where a browser would send them in that code page.
    href = PercentEncodeNonASCII(href);
    return "<a" + cls + " href=\"" + UnicodeToHTMLEncoding(href, utf8, GetVDStyle()) + "\"" + ex +
           ">";
}

void TCustomVDData::WriteHTMLCheckpoint(rtl::TStream &stream, const TVDCPInfo *checkpoint,
                                        TVDSaveOptions options, bool lineBefore,
                                        const rtl::UnicodeString &prefix, int32_t &count,
                                        const TVDHTMLAnchors *anchors) {
    if (!checkpoint) {
        return;
    }
    if (lineBefore) {
        WriteAnsiToStream(stream, "\r\n");
    }
    rtl::UnicodeString name;
    if (const rtl::UnicodeString *anchor = anchors ? anchors->AnchorOf(checkpoint) : nullptr) {
        name = *anchor;
    } else if (options.Contains(vdsoUseCheckpointsNames) && !checkpoint->Name.empty()) {
        name = checkpoint->Name;
    } else {
        name = prefix + rtl::IntToStr(count);
    }
    // A name is the document's text: escaped, so that a quote cannot end the attribute.
    WriteAnsiToStream(stream, "<a name=\"" +
                                  UnicodeToHTMLEncoding(EscapeHTMLAttrUnicode(name),
                                                        options.Contains(vdsoUTF8), GetVDStyle()) +
                                  "\"></a>\r\n");
    ++count;
}

TVDRawByteString TCustomVDData::GetItemTextForHTML(const rtl::UnicodeString &path, int32_t itemNo,
                                                   TVDSaveOptions options, bool useCSS) {
    const bool utf8 = options.Contains(vdsoUTF8);
    TVDRawByteString text;
    if (SaveItemToFile(path, this, itemNo, vdsfHTML, utf8, text)) {
        return utf8 ? rtl::Utf16ToUtf8(RawUnicodeToString(text)) : text;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->ItemText.empty() && IsFromNewLine(itemNo) &&
        (itemNo + 1 == ItemCount() || IsParaStart(itemNo + 1))) {
        return "<br" + GetXHTMLTagEnd(options) + ">";
    }
    const TFontInfo &style = GetVDStyle()->GetTextStyles().GetItem(GetActualStyle(*item));
    const bool code = style.GetOptions().Contains(vdteoHTMLCode);
    const bool spaceFollows = NextItemFromSpace(itemNo);
    if (useCSS && !code && IsSymbolFontName(style.GetFontName())) {
        const TVDUnicodeString w = GetItemTextW(itemNo);
        return rtl::SameText(style.GetFontName(), u"Symbol")
                   ? SymbolUnicodeToHTML(w, utf8, spaceFollows)
                   : WingdingsUnicodeToHTML(w, utf8, spaceFollows);
    }
    // 8-bit text is read in its style's code page first, so that both kinds of run are escaped
    // alike and a character outside the page of the file's charset survives as a reference.
    const TVDUnicodeString wide =
        item->ItemOptions.Contains(vdioUnicode)
            ? RawUnicodeToString(item->ItemText)
            : RawUnicodeToString(
                  AnsiToRawUnicode(GetStyleCodePage(GetActualStyle(*item)), item->ItemText));
    return TextToHTML(wide, utf8 ? TVDHTMLEncoding::UTF8 : TVDHTMLEncoding::Ascii, code,
                      IsFromNewLine(itemNo), spaceFollows);
}

rtl::UnicodeString TCustomVDData::SaveBackgroundToHTML(const gfx::TGraphic &bmp, TColor color,
                                                       TVDHTMLSaveParams &params) {
    rtl::UnicodeString location;
    bool doDefault = true;
    HTMLSaveImage(this, -1, params.Path, color, location, doDefault);
    if (doDefault) {
        location =
            DoSavePicture(vdsfHTML, this, -1, params.ImagesPrefix, params.Path, params.ImgSaveNo,
                          params.Options.Contains(vdsoOverrideImages), color, bmp);
    }
    return BackslashesToSlashes(location);
}

} // namespace vizivodu
