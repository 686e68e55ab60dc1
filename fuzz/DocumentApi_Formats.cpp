// The readers' and writers' calls of the document_api programs (fuzz/DocumentApi.h): the file-name
// entry points and the stream ones of the viewer and the document, the file helpers, the RTF
// reader and its settings, and the pages saved in the native format. Files lie in the process's
// own folder; a call may write the program's bytes into one first.
#include "fuzz/DocumentApi.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wbfuzz::documentapi {

using namespace vizivodu;

namespace {

// The file's bytes in a memory stream (empty when there is none).
void ReadInto(const rtl::UnicodeString &file, rtl::TMemoryStream &stream) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(rtl::Utf16ToUtf8(file), ignored)) {
        return;
    }
    std::ifstream in(rtl::Utf16ToUtf8(file), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!bytes.empty()) {
        stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    }
    stream.SetPosition(0);
}

TVDSaveOptions SaveOptions(TArgs &a) {
    const uint64_t low = a.Byte(), high = a.Byte();
    return TVDSaveOptions::FromBits(low | (high << 8));
}

TVDCodePage CodePage(TArgs &a) {
    static constexpr TVDCodePage pages[] = {1251, 1252, 65001, 1200, 932, 0, 20127, 42};
    return pages[a.Byte() % std::size(pages)];
}

TVDPrint &Printer(TArgs &a) {
    if (!a.W.Print) {
        a.W.Print = std::make_unique<TVDPrint>(nullptr);
        a.W.Print->AssignSource(&a.W.Main());
    }
    return *a.W.Print;
}

} // namespace

const std::vector<TApiCall> &FormatCalls() {
    static const std::vector<TApiCall> calls = {
        {"file.Write", TReach::Read,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             const std::string bytes = a.Bytes();
             std::ofstream(rtl::Utf16ToUtf8(file), std::ios::binary | std::ios::trunc)
                 .write(bytes.data(), std::streamsize(bytes.size()));
         }},
        // ---- The viewer's file-name entry points ----
        {"viewer.SaveFile", TReach::Read,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             const bool selection = a.Bool();
             switch (a.Byte() % 8) {
             case 0:
                 Use(V(a).SaveRTF(file, selection));
                 break;
             case 1:
                 Use(V(a).SaveVDF(file, selection));
                 break;
             case 2:
                 Use(V(a).SaveDocX(file, selection));
                 break;
             case 3: {
                 const int32_t width = a.Int();
                 Use(V(a).SaveText(file, width, CodePage(a)));
                 break;
             }
             case 4:
                 Use(V(a).SaveTextW(file, a.Int()));
                 break;
             case 5: {
                 const std::u16string title = a.Text();
                 Use(V(a).SaveHTML(file, title, u"img", SaveOptions(a)));
                 break;
             }
             case 6: {
                 const std::u16string title = a.Text();
                 const char16_t *css = a.Bool() ? u"" : u"s.css";
                 Use(V(a).SaveHTMLEx(file, title, u"img", u"p {}", css, u"cp", SaveOptions(a)));
                 break;
             }
             default: {
                 TVDFileSaveSettings settings;
                 settings.HTMLOptions = SaveOptions(a);
                 settings.TextLineWidth = a.Int();
                 settings.TextCodePage = CodePage(a);
                 Use(SaveDocumentFile(V(a), file, TVDFileFormat(a.Byte() % 8), settings));
                 break;
             }
             }
         }},
        {"viewer.LoadFile", TReach::Styles,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             const bool single = a.Bool();
             switch (a.Byte() % 5) {
             case 0:
                 Use(V(a).LoadRTF(file));
                 break;
             case 1:
                 Use(V(a).LoadVDF(file));
                 break;
             case 2:
                 Use(V(a).LoadText(file, style, para, single, CodePage(a)));
                 break;
             case 3:
                 Use(V(a).LoadTextW(file, style, para, single));
                 break;
             default:
                 Use(LoadDocumentFile(V(a), file, TVDFileFormat(a.Byte() % 8)));
                 break;
             }
         }},
        {"file.Questions", TReach::Read,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             std::string bytes;
             TVDFileResult result;
             Use(ReadDocumentFile(file, bytes, result));
             Use(FileFormatOfName(file));
             Use(FileFormatOfName(a.Text()));
         }},
        {"viewer.LoadBytes", TReach::Styles,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             const std::string bytes = a.Bytes();
             Use(LoadDocumentBytes(V(a), file, bytes, TVDFileFormat(a.Byte() % 8)));
         }},
        // ---- The viewer's streams ----
        {"viewer.LoadStream", TReach::Styles,
         [](TArgs &a) {
             rtl::TMemoryStream stream;
             ReadInto(a.File(), stream);
             const auto unicode = TVDYesNoAuto(a.Byte() % 4);
             switch (a.Byte() % 6) {
             case 0:
                 Use(V(a).LoadFromStream(stream, unicode));
                 break;
             case 1: {
                 bool isUnicode = false;
                 TVDLoadFormat format{};
                 const auto formats = TVDLoadFormats::FromBits(a.Byte());
                 Use(V(a).LoadFromStreamEx(stream, unicode, formats, a.Bool(), isUnicode, format));
                 break;
             }
             case 2:
                 Use(V(a).InsertVDFFromStream(stream, a.Item(V(a).GetVDData())));
                 break;
             case 3:
                 Use(V(a).AppendVDFFromStream(stream, a.ParaStyle()));
                 break;
             case 4:
                 Use(V(a).LoadVDFFromStream(stream));
                 break;
             default:
                 Use(V(a).LoadRTFFromStream(stream));
                 break;
             }
         }},
        {"viewer.SaveStream", TReach::Read,
         [](TArgs &a) {
             rtl::TMemoryStream stream;
             const rtl::UnicodeString path = a.File();
             const bool selection = a.Bool();
             switch (a.Byte() % 7) {
             case 0: {
                 const std::u16string title = a.Text();
                 Use(V(a).SaveHTMLToStream(stream, path, title, u"i", SaveOptions(a)));
                 break;
             }
             case 1: {
                 const std::u16string title = a.Text();
                 Use(V(a).SaveHTMLToStreamEx(stream, path, title, u"i", u"", u"", u"",
                                             SaveOptions(a)));
                 break;
             }
             case 2: {
                 const int32_t width = a.Int();
                 const bool textOnly = a.Bool();
                 Use(V(a).SaveTextToStream(path, stream, width, selection, textOnly, CodePage(a)));
                 break;
             }
             case 3: {
                 const int32_t width = a.Int();
                 Use(V(a).SaveTextToStreamW(path, stream, width, selection, a.Bool()));
                 break;
             }
             case 4:
                 Use(V(a).SaveRTFToStream(stream, selection));
                 break;
             case 5:
                 Use(V(a).SaveDocXToStream(stream, selection));
                 break;
             default:
                 Use(V(a).SaveVDFToStream(stream, selection));
                 break;
             }
         }},
        // ---- The document's entry points (the root's or a cell's) ----
        {"doc.SaveFile", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const rtl::UnicodeString file = a.File();
             const bool selection = a.Bool();
             switch (a.Byte() % 5) {
             case 0: {
                 const int32_t width = a.Int();
                 const bool unicode = a.Bool();
                 Use(d.SaveText(file, width, unicode, CodePage(a)));
                 break;
             }
             case 1:
                 Use(d.SaveRTF(file, selection, gfx::clNone, nullptr));
                 break;
             case 2:
                 Use(d.SaveVDF(file, selection, gfx::clNone, nullptr, nullptr, a.Bool()));
                 break;
             case 3: {
                 TVDHTMLSaveParams params;
                 params.Path = file;
                 params.Options = SaveOptions(a);
                 Use(a.Bool() ? d.SaveHTML(file, params) : d.SaveHTMLEx(file, params));
                 break;
             }
             default: {
                 rtl::TMemoryStream stream;
                 const int32_t width = a.Int();
                 const bool textOnly = a.Bool(), unicode = a.Bool(), signature = a.Bool();
                 const TVDCodePage page = CodePage(a);
                 Use(d.SaveTextToStream(file, stream, width, selection, textOnly, unicode,
                                        signature, page, a.Bool()));
                 break;
             }
             }
         }},
        {"doc.LoadFile", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const rtl::UnicodeString file = a.File();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             const bool single = a.Bool();
             switch (a.Byte() % 4) {
             case 0:
                 Use(d.LoadRTF(file));
                 break;
             case 1: {
                 uint32_t color = 0;
                 Use(d.LoadVDF(file, color, nullptr, nullptr));
                 break;
             }
             case 2:
                 Use(d.LoadText(file, style, para, single, CodePage(a)));
                 break;
             default:
                 Use(d.LoadTextW(file, style, para, single));
                 break;
             }
         }},
        {"doc.LoadStream", TReach::Styles,
         [](TArgs &a) {
             // A cell a native load that failed left empty lays out 0 pixels high: open.
             TCustomVDData &d = TArgs::Open() ? a.Doc() : a.W.Main().GetVDData();
             rtl::TMemoryStream stream;
             ReadInto(a.File(), stream);
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             switch (a.Byte() % 4) {
             case 0: {
                 const bool single = a.Bool();
                 Use(d.LoadTextFromStream(stream, style, para, single, CodePage(a)));
                 break;
             }
             case 1:
                 Use(d.LoadTextFromStreamW(stream, style, para, a.Bool()));
                 break;
             case 2: {
                 uint32_t color = 0;
                 TVDLayoutInfo layout;
                 const bool ok = d.LoadVDFFromStream(stream, color, nullptr, &layout);
                 if (!ok) {
                     d.ApplyLayoutAbortInfo(layout);
                 }
                 break;
             }
             default:
                 Use(d.LoadRTFFromStream(stream));
                 break;
             }
         }},
        // ---- The RTF reader and its settings ----
        {"rtf.Reader", TReach::Read,
         [](TArgs &a) {
             TVDRTFReader reader;
             Use(reader.ReadFromFile(a.File()));
             Use(reader.CodePage());
             Use(reader.ColorTable());
             Use(reader.ObjectInserted());
             Use(reader.WidowOrphanControl());
         }},
        {"rtf.Settings", TReach::Read,
         [](TArgs &a) {
             TVDRTFReaderProperties &p = *V(a).GetRTFReadProperties();
             const bool on = a.Bool();
             switch (a.Byte() % 16) {
             case 0:
                 p.SetUnicodeMode(TVDReaderUnicode(a.Byte() % 4));
                 break;
             case 1:
                 p.SetTextStyleNo(a.TextStyle());
                 break;
             case 2:
                 p.SetParaStyleNo(a.ParaStyle());
                 break;
             case 3:
                 p.SetIgnoreFields(on);
                 break;
             case 4:
                 p.SetIgnoreSequences(on);
                 break;
             case 5:
                 p.SetIgnoreBookmarks(on);
                 break;
             case 6:
                 p.SetUseHypertextStyles(on);
                 break;
             case 7:
                 p.SetAutoHideTableGridLines(on);
                 break;
             case 8:
                 p.SetLineBreaksAsParagraphs(on);
                 break;
             case 9:
                 p.SetExtractMetafileBitmaps(on);
                 break;
             case 10:
                 p.SetConvertHighlight(TVDRTFHighlight(a.Byte() % 4));
                 break;
             case 11:
                 p.SetBasePathLinks(on);
                 break;
             case 12:
                 p.SetUseCharsetForUnicode(on);
                 break;
             case 13:
                 p.SetCharsetForUnicode(gfx::TFontCharset(a.Byte()));
                 break;
             case 14:
                 p.SetParaStyleMode(TVDReaderStyleMode(a.Byte() % 4));
                 break;
             default: {
                 TVDRTFReaderProperties copy;
                 copy.Assign(p);
                 p.Assign(copy);
                 break;
             }
             }
             Use(p.GetUnicodeMode());
             Use(p.GetTextStyleNo());
             Use(p.GetParaStyleNo());
             Use(p.GetParaStyleMode());
             Use(p.GetIgnoreFields());
             Use(p.GetIgnoreSequences());
             Use(p.GetIgnoreBookmarks());
             Use(p.GetUseHypertextStyles());
             Use(p.GetAutoHideTableGridLines());
             Use(p.GetLineBreaksAsParagraphs());
             Use(p.GetReadDocParameters());
             Use(p.GetUseSingleCellPadding());
             Use(p.GetExtractMetafileBitmaps());
             Use(p.GetConvertHighlight());
             Use(p.GetStoreImagesFileNames());
             Use(p.GetBasePathLinks());
             Use(p.GetUseCharsetForUnicode());
             Use(p.GetCharsetForUnicode());
             Use(p.HeaderYMM());
             Use(p.FooterYMM());
             Use(p.RTFReader());
         }},
        {"rtf.ReadFromFile", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const rtl::UnicodeString file = a.File();
             Use(V(a).GetRTFReadProperties()->ReadFromFile(file, d, a.Bool()));
         }},
        // ---- Pages in the native format ----
        {"print.SavePageAsVDF", TReach::Read,
         [](TArgs &a) {
             TVDPrint &print = Printer(a);
             print.FormatPages();
             rtl::TMemoryStream stream;
             const int32_t page = a.Int();
             Use(a.Bool() ? print.SavePageAsVDF(stream, page)
                          : print.SaveFromPageAsVDF(stream, page));
         }},
        {"viewer.SoftPageBreaks", TReach::Any,
         [](TArgs &a) {
             switch (a.Byte() % 3) {
             case 0: {
                 TVDPrint &print = Printer(a);
                 print.FormatPages();
                 V(a).AssignSoftPageBreaks(&print);
                 break;
             }
             case 1:
                 V(a).ClearSoftPageBreaks();
                 break;
             default:
                 V(a).AssignSoftPageBreaks(&a.W.Form());
                 break;
             }
         }},
    };
    return calls;
}

} // namespace wbfuzz::documentapi
