// The readers' and writers' calls of the document_api programs (fuzz/DocumentApi.h): the file-name
// entry points and the stream ones of the viewer and the document, the file helpers, the RTF
// reader and its settings, and the pages saved in the native format; then a table's cells saved
// as the selection, HTML with a background picture, RTF read with control words translated, and
// the document's calls added after the tables were first numbered and the viewer's drag start
// (the last table's end keeps every earlier call's number). Files lie in the process's own folder;
// a call may write the program's bytes into one first.
#include "fuzz/DocumentApi.h"

#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Button.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wbfuzz::documentapi {

using namespace vizivodu;

namespace {

// The file's bytes in a memory stream (empty when there is none).
void ReadInto(const rtl::UnicodeString &file, rtl::TMemoryStream &stream) {
    // The error code overload keeps the test from throwing. A name that is missing or is a folder
    // ends the function here, with the stream left exactly as the caller passed it.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(rtl::Utf16ToUtf8(file), ignored)) {
        return;
    }
    std::ifstream in(rtl::Utf16ToUtf8(file), std::ios::binary);
    // The extra parentheses around the first iterator make this a variable definition. Without
    // them the line would be parsed as the declaration of a function named bytes.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file skips the write, so the caller sees the same stream for it as for a missing
    // file.
    if (!bytes.empty()) {
        stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    }
    // Writing leaves the position after the last byte, so a loader that reads from the current
    // position would find nothing without this rewind.
    stream.SetPosition(0);
}

// Takes two bytes of the program, the low one first, as a set of sixteen option bits. The bytes 5
// and 1 give 0x0105, which sets bits 0, 2 and 8. The two declarators are evaluated left to right,
// so the order is fixed.
TVDSaveOptions SaveOptions(TArgs &a) {
    const uint64_t low = a.Byte(), high = a.Byte();
    return TVDSaveOptions::FromBits(low | (high << 8));
}

// Picks one of eight fixed code pages by the remainder of one byte, so no byte is refused. Byte 10
// gives index 2, which is 65001. Changing the length or order of the list changes what existing
// programs select.
TVDCodePage CodePage(TArgs &a) {
    static constexpr TVDCodePage pages[] = {1251, 1252, 65001, 1200, 932, 0, 20127, 42};
    return pages[a.Byte() % std::size(pages)];
}

// Makes the print object on first use and keeps it in the world, so later calls of the same
// program work with the same object. The main viewer is assigned as its source only at that
// moment, and the returned reference is valid as long as the world keeps the object.
TVDPrint &Printer(TArgs &a) {
    if (!a.W.Print) {
        a.W.Print = std::make_unique<TVDPrint>(nullptr);
        a.W.Print->AssignSource(&a.W.Main());
    }
    return *a.W.Print;
}

// The RTF reader's settings with a hook that puts text of the program's in place of every
// every-th control word, and leaves the word out or lets it act too.
class TTranslatingRTFSettings : public TVDRTFReaderProperties {
public:
    // The interval is used as a divisor for each control word, so it must not be zero. The caller
    // below passes 1 to 8.
    TTranslatingRTFSettings(int32_t every, TVDAnsiString text, bool keepWord)
        : FEvery(every), FText(std::move(text)), FKeepWord(keepWord) {}

    // The inherited method answers first, and its answer stands for the words that are not picked.
    // For a picked word both the text and the decision to run the word are then overwritten, so
    // calling the base afterwards could undo the replacement.
    void ReaderTranslateKeyword(TVDRTFReader &reader, const TVDAnsiString &keyword, int32_t param,
                                bool fParam, TVDAnsiString &text, bool &doDefault) override {
        TVDRTFReaderProperties::ReaderTranslateKeyword(reader, keyword, param, fParam, text,
                                                       doDefault);
        // The counter goes up before the test, so with an interval of 3 the 3rd, 6th and 9th words
        // are replaced, and with 1 each word is.
        if (++FSeen % FEvery == 0) {
            text = FText;
            doDefault = FKeepWord;
        }
    }

private:
    int32_t FEvery;
    // Counts control words over the life of the settings object and is not reset between readings.
    // A new object therefore starts again at the first word.
    int32_t FSeen = 0;
    TVDAnsiString FText;
    bool FKeepWord;
};

// The viewer's background for one call: given back when the call ends, as it ends.
class TBackgroundForCall {
public:
    // The initializer list stores the present style before the body sets the new one, which is
    // what lets the destructor put it back. The picture is handed over by address, so the caller
    // keeps it alive longer than this object.
    TBackgroundForCall(TViziVoduEdit &viewer, const gfx::TGraphic &picture, TBackgroundStyle style)
        : FViewer(viewer), FStyle(viewer.GetBackgroundStyle()) {
        FViewer.SetBackgroundBitmap(&picture);
        FViewer.SetBackgroundStyle(style);
    }
    // Runs when the save throws as well, so a refused call does not leave its picture or style on
    // the viewer for the calls that follow.
    ~TBackgroundForCall() {
        FViewer.SetBackgroundBitmap(nullptr);
        FViewer.SetBackgroundStyle(FStyle);
    }
    // A copy would run the destructor a second time and reset the viewer while the first object is
    // still in use.
    TBackgroundForCall(const TBackgroundForCall &) = delete;
    TBackgroundForCall &operator=(const TBackgroundForCall &) = delete;

private:
    TViziVoduEdit &FViewer;
    TBackgroundStyle FStyle;
};

// Reads what a selection's saving wrote into the second document: it must read, and whole.
void ReadSelectionBack(TArgs &a, rtl::TMemoryStream &stream, TVDFileFormat format) {
    // Looks at the stream's whole buffer and not at its position, so the caller need not rewind
    // after saving. A null buffer becomes an empty view, because a string view must not be built
    // from null with a length.
    const uint8_t *bytes = stream.GetMemory();
    const std::string_view saved =
        bytes ? std::string_view(reinterpret_cast<const char *>(bytes), size_t(stream.GetSize()))
              : std::string_view();
    TViziVodu &back = a.Source();
    // Only two formats are told apart here: whatever is not the native one gets the RTF name. The
    // callers pass just these two.
    const char16_t *name = format == vdffVDF ? u"cells.vdf" : u"cells.rtf";
    // The load must report success first. The error text and the number of saved bytes go into the
    // failure message, which helps to tell an empty save from a damaged one.
    if (const TVDFileResult r = LoadDocumentBytes(back, name, saved, format); !r.Done) {
        Fail("table.SaveSelection: the saved cells do not read back: " + rtl::Utf16ToUtf8(r.Error) +
             " (" + std::to_string(saved.size()) + " bytes)");
    }
    // A load that reports success may still have built a broken document, so its structure is
    // checked separately. An empty string means that no fault was found.
    if (const std::string f = CheckViewerConsistency(back); !f.empty()) {
        Fail("table.SaveSelection: the saved cells read back broken: " + f);
    }
}

// The document of a call added later: the root's or a cell's (as TArgs::Doc), or a note's, whose
// class answers the tree's questions through the root instead of answering them itself.
TCustomVDData &DocOrNote(TArgs &a) {
    // Two remainders out of three go to the root or a cell, and the third goes to the notes. Byte
    // 5 leaves 2 and so asks for a note, while byte 6 leaves 0 and does not.
    if (a.Byte() % 3 != 2) {
        return a.Doc();
    }
    // Only the root's own items are searched, so a note that sits inside a table cell is not among
    // the candidates.
    TCustomVDData &root = a.W.Main().GetVDData();
    std::vector<TCustomVDNoteItemInfo *> notes;
    for (int32_t i = 0; i < root.ItemCount(); ++i) {
        if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(root.GetItem(i))) {
            notes.push_back(note);
        }
    }
    // The byte is taken before the test for an empty list, so the program is consumed alike with
    // and without notes. With three notes, byte 7 picks index 1. With none, the root is returned
    // and the remainder by zero is never computed.
    const uint8_t b = a.Byte();
    return notes.empty() ? root : notes[b % notes.size()]->GetDocument();
}

// Asks one question: a refusal is an answer too, and the questions after it are still asked.
template <typename TQuestion> void AskOne(TQuestion &&question) {
    // Only the library's own exception type is taken as a refusal. Exceptions of other types pass
    // through and end the call.
    try {
        question();
    } catch (const rtl::Exception &) {
    }
}

// A map of count styles to styles among them, read from the program.
TVDIntegerList StyleMap(TArgs &a, int32_t count) {
    // Builds one entry for each style, moved round the sheet by the shift, so each target is a
    // valid index. With five styles and a shift of 2, style 0 goes to 2 and style 3 goes to 0. A
    // shift of 0, or a multiple of the count, maps each style to itself, and a count of 0 gives an
    // empty map without dividing.
    TVDIntegerList map;
    const uint8_t shift = a.Byte();
    for (int32_t i = 0; i < count; ++i) {
        map.Add(shift == 0 ? i : (i + shift) % count);
    }
    return map;
}

} // namespace

// The table is built on the first call and shared afterwards. Since a call is numbered by its
// place, a new entry belongs at the end. Entries that read several values mostly store them in
// locals first: C++ does not fix the order in which function arguments are evaluated, and the same
// program must always be read the same way.
const std::vector<TApiCall> &FormatCalls() {
    static const std::vector<TApiCall> calls = {
        {"file.Write", TReach::Read,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             const std::string bytes = a.Bytes();
             // The unnamed stream is destroyed at the end of this statement, which flushes and
             // closes the file, so the next call can already read it. An existing file is cut to
             // nothing first. If the file cannot be opened, the write does nothing and the call
             // goes on.
             std::ofstream(rtl::Utf16ToUtf8(file), std::ios::binary | std::ios::trunc)
                 .write(bytes.data(), std::streamsize(bytes.size()));
         }},
        // ---- The viewer's file-name entry points ----
        {"viewer.SaveFile", TReach::Read,
         [](TArgs &a) {
             // The name and the selection flag are read before the writer is chosen, even for
             // writers that take no selection, so these values sit at the same place in the
             // program for each case.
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
                 // The width needs its own statement because the code page is read from the
                 // program too, and the two reads must not change places.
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
                 // Here the settings are filled one statement at a time and the format is read
                 // last, from its own byte. It is chosen independently of the file name, so the
                 // name and the contents may disagree.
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
             // Styles and the paragraph flag are read for each loader, though only the two text
             // loaders use them. This keeps the byte that selects the loader at a fixed place
             // after them.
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
             // The second name is free text from the program, so the question is also asked of
             // names under which no file exists.
             Use(FileFormatOfName(a.Text()));
         }},
        {"viewer.LoadBytes", TReach::Styles,
         [](TArgs &a) {
             const rtl::UnicodeString file = a.File();
             // The bytes go straight to the loader without being written to a file. The format has
             // its own byte, so the loader can be given contents and a name that do not match it.
             const std::string bytes = a.Bytes();
             Use(LoadDocumentBytes(V(a), file, bytes, TVDFileFormat(a.Byte() % 8)));
         }},
        // ---- The viewer's streams ----
        {"viewer.LoadStream", TReach::Styles,
         [](TArgs &a) {
             rtl::TMemoryStream stream;
             // When the file does not exist the stream stays empty, and the chosen loader is then
             // tried on empty input instead of being skipped.
             ReadInto(a.File(), stream);
             const auto unicode = TVDYesNoAuto(a.Byte() % 4);
             switch (a.Byte() % 6) {
             case 0:
                 Use(V(a).LoadFromStream(stream, unicode));
                 break;
             case 1: {
                 bool isUnicode = false;
                 TVDLoadFormat format{};
                 // One byte is taken as a set of formats, so the allowed formats can be any
                 // combination of the first eight bits. Byte 0 allows none, and byte 5 sets bits 0
                 // and 2.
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
             // The two HTML writers take no selection flag and ignore this value. It is still read
             // for them, so that the byte choosing the writer comes at the same place.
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
             // The document is chosen before the other arguments are read, and it may be a cell's.
             // Everything below then goes through the document's own methods and not through the
             // viewer's.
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
                 // The options were read in the statement above, so the flag that chooses between
                 // the two writers comes after them. Only the chosen writer runs.
                 Use(a.Bool() ? d.SaveHTML(file, params) : d.SaveHTMLEx(file, params));
                 break;
             }
             default: {
                 rtl::TMemoryStream stream;
                 const int32_t width = a.Int();
                 // Declarators in one statement are evaluated from left to right, so the three
                 // flags are always read in this order. Only one flag is left to be read in the
                 // argument list below.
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
                 // The loader needs a variable for the colour, but the value is dropped
                 // afterwards: nothing here passes it on to the viewer.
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
             TCustomVDData &d = a.Doc();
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
                 // A load that returns false is followed by a second step, which gets the same
                 // layout record that was handed to the load. After a successful load the record
                 // is simply dropped.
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
             // The reader works alone, with no document behind it. Its questions are asked
             // whatever the reading returned, so they must also have an answer after a missing or
             // broken file.
             TVDRTFReader reader;
             Use(reader.ReadFromFile(a.File()));
             Use(reader.CodePage());
             Use(reader.ColorTable());
             Use(reader.ObjectInserted());
             Use(reader.WidowOrphanControl());
         }},
        {"rtf.Settings", TReach::Read,
         [](TArgs &a) {
             // These are the viewer's own settings and not a copy, so a change made here stays in
             // force for later RTF loads of the same program.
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
                 // The settings travel to a fresh object and back again. Nothing compares the two
                 // here; the getters below are then asked of what came back.
                 TVDRTFReaderProperties copy;
                 copy.Assign(p);
                 p.Assign(copy);
                 break;
             }
             }
             // The getters follow each case of the switch, so a setting is also read back directly
             // after it was changed.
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
             // The name is stored first because the last argument is read from the program as
             // well. The reading uses the viewer's settings, but fills the chosen document, which
             // may be a cell's.
             const rtl::UnicodeString file = a.File();
             Use(V(a).GetRTFReadProperties()->ReadFromFile(file, d, a.Bool()));
         }},
        // ---- Pages in the native format ----
        {"print.SavePageAsVDF", TReach::Read,
         [](TArgs &a) {
             TVDPrint &print = Printer(a);
             // Pages are formatted anew each time, because earlier calls may have edited the
             // document since the print object was made. The page number below is passed on
             // unchecked, so it may be zero, negative or past the last page.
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
                 // The breaks come from the print's pages, so the formatting has to be done before
                 // they are assigned.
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
        // ---- Added later: the formats' ----
        // A table's cells selected and saved as the selection in each format; what the native and
        // RTF writers wrote reads back whole (DOCX the library only writes).
        {"table.SaveSelection", TReach::Styles,
         [](TArgs &a) {
             std::vector<TVDTableItemInfo *> tables;
             CollectTables(V(a).GetVDData(), true, tables);
             // All three bytes are read before the test for tables, so a document without tables
             // consumes them too.
             const uint8_t which = a.Byte(), at = a.Byte(), span = a.Byte();
             if (tables.empty()) {
                 return;
             }
             TVDTableItemInfo &table = *tables[which % tables.size()];
             // The row uses the whole byte and the column its upper four bits. With 3 rows and 4
             // columns, byte 37 gives row 37 % 3 = 1 and column 2 % 4 = 2. Both remainders need a
             // table with at least one row and one column.
             const int32_t row = at % table.GetRowCount(), col = (at >> 4) % table.GetColCount();
             // Values from 240 up take free offsets, which may reach far outside the table. Below
             // that, each offset comes from two bits less one, so it lies between -1 and 2. A span
             // of 14 gives 2 - 1 = 1 for the rows and 3 - 1 = 2 for the columns.
             if (span >= 240) {
                 const int32_t rowOffs = a.Int();
                 table.Select(row, col, rowOffs, a.Int());
             } else {
                 table.Select(row, col, int32_t(span & 3) - 1, int32_t((span >> 2) & 3) - 1);
             }
             rtl::TMemoryStream stream;
             switch (a.Byte() % 4) {
             case 0:
                 // A save that returns false counts as a refusal and not as a failure, so only
                 // what was reported as saved is read back.
                 if (V(a).SaveVDFToStream(stream, true)) {
                     ReadSelectionBack(a, stream, vdffVDF);
                 }
                 break;
             case 1:
                 if (V(a).SaveRTFToStream(stream, true)) {
                     ReadSelectionBack(a, stream, vdffRTF);
                 }
                 break;
             case 2:
                 Use(V(a).SaveDocXToStream(stream, true));
                 break;
             default: {
                 const rtl::UnicodeString path = a.File();
                 const int32_t width = a.Int();
                 const bool textOnly = a.Bool();
                 Use(V(a).SaveTextToStream(path, stream, width, true, textOnly, CodePage(a)));
                 break;
             }
             }
         }},
        // HTML of a document with a background picture, which is saved beside the page.
        {"html.Background", TReach::Read,
         [](TArgs &a) {
             // The picture is declared before the background object. Locals are destroyed in
             // reverse order, so the viewer lets go of the picture before it is freed.
             const auto picture = a.Picture();
             // The object needs its name: an unnamed one would be destroyed at the end of this
             // statement, and the page would be saved without the background.
             const TBackgroundForCall background(V(a), *picture, TBackgroundStyle(a.Byte() % 9));
             rtl::TMemoryStream stream;
             const rtl::UnicodeString path = a.File();
             const std::u16string title = a.Text();
             if (a.Bool()) {
                 Use(V(a).SaveHTMLToStream(stream, path, title, u"bg", SaveOptions(a)));
             } else {
                 Use(V(a).SaveHTMLToStreamEx(stream, path, title, u"bg", u"", u"", u"",
                                             SaveOptions(a)));
             }
         }},
        // An RTF file read with control words translated into text.
        {"rtf.ReadTranslated", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const rtl::UnicodeString file = a.File();
             const bool insert = a.Bool();
             // Besides plain text, the pieces include single braces, which open or close an RTF
             // group without a partner, a whole control word, and a byte outside ASCII.
             static const char *const pieces[] = {"", "x", "{", "}", "\\par ", "\xff"};
             const uint8_t every = a.Byte(), kind = a.Byte();
             // The bound must match the number of pieces. Only kinds from 6 up read more of the
             // program, for a text of its own.
             const TVDAnsiString text = kind < 6 ? TVDAnsiString(pieces[kind]) : a.Ansi();
             // Adding 1 after the remainder keeps the interval between 1 and 8, so it can never
             // divide by zero. Byte 10 gives 1 + 2 = 3, which replaces every third word.
             TTranslatingRTFSettings settings(1 + every % 8, text, a.Bool());
             // The reading follows the viewer's present settings, while the hook lives only in
             // this local object. The viewer's own settings are left without it.
             settings.Assign(*V(a).GetRTFReadProperties());
             Use(settings.ReadFromFile(file, d, insert));
         }},
        // ---- The document's, added after the formats' so that the numbers before keep: the
        // building calls without a tag, on a note's document too ----
        {"doc.AddUntagged", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = DocOrNote(a);
             // The count has to be taken before anything is added, because CompleteListItem is
             // given the number of items that stood there beforehand.
             const int32_t count = d.ItemCount();
             switch (a.Byte() % 3) {
             case 0: {
                 const std::string name = a.Name();
                 auto gr = a.Picture();
                 const int32_t para = a.ParaStyle();
                 d.AddHotPicture(name, std::move(gr), para, a.VAlign());
                 break;
             }
             case 1: {
                 const std::string name = a.Name();
                 const int32_t index = a.ImageIndex(), hot = a.ImageIndex();
                 d.AddHotspotEx(name, index, hot, a.Images(), a.ParaStyle());
                 break;
             }
             default: {
                 const std::u16string s = a.Text();
                 const int32_t style = a.TextStyle(), first = a.ParaStyle();
                 d.AddTextNL(s, style, first, a.ParaStyle());
                 break;
             }
             }
             CompleteListItem(d, count);
         }},
        // Questions of every kind, each asked even when one before it was refused; together
        // they leave the document's bytes as they were.
        {"doc.Questions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = DocOrNote(a);
             // All values are read outside the guarded questions. How much of the program is
             // consumed then does not depend on which questions are refused.
             const int32_t i = a.Item(d), n = a.Int();
             const TCheckpointData cp = a.Checkpoint(d);
             const std::u16string hint = a.Text();
             const auto format = TVDSaveFormat(a.Byte() % 5);
             const std::string before = a.W.NativeBytes();
             AskOne([&] { Use(d.GetItemOptions(i)); });
             AskOne([&] { AskItemInfo(d, i, 0); });
             AskOne([&] { Use(d.FindCheckpointBeforeItem(i)); });
             AskOne([&] { Use(d.GetCheckpointByNo(n)); });
             AskOne([&] { Use(d.GetCheckpointItemNo(cp)); });
             AskOne([&] { Use(d.GetCheckpointNo(cp)); });
             AskOne([&] { Use(d.GetPrevCheckpoint(cp)); });
             AskOne([&] { Use(d.GetNextCheckpoint(cp)); });
             AskOne([&] {
                 TVDTag tag;
                 rtl::UnicodeString name;
                 bool raise = false;
                 d.GetCheckpointInfo(cp, tag, name, raise);
             });
             AskOne([&] {
                 const TVDIntegerList lists = TVDIntegerList::CreateEx(1, n);
                 Use(d.GetLastMarkerIndexOfLists(i, lists));
             });
             AskOne([&] {
                 rtl::TStringList names;
                 names.SetSorted(true);
                 names.Add(hint);
                 Use(d.GetLastSeqIndexOfNames(i, names));
             });
             AskOne([&] { Use(d.GetChosenVDData()); });
             AskOne([&] { Use(d.GetChosenItem()); });
             AskOne([&] { Use(d.GetColor()); });
             AskOne([&] { Use(d.GetURL(i)); });
             AskOne([&] { Use(d.GetItemHint(d, i, hint)); });
             AskOne([&] {
                 // The button has no owner, so nothing else will free it and it can live on the
                 // stack until the question ends.
                 ui::TButton button(nullptr);
                 Use(d.SaveComponentToFile(u"", &button, format));
             });
             // The comparison comes after the last question, so it also catches a change left
             // behind by a question that was refused halfway. It covers the world's bytes and not
             // only those of the chosen document.
             if (a.W.NativeBytes() != before) {
                 Fail("doc.Questions changed the document");
             }
         }},
        // Styles renumbered by a map (every style to one of the sheet), or item by item: the
        // styles the items hold collected first, then given back shifted.
        {"doc.ChangeStyles", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = DocOrNote(a);
             const bool text = a.Bool(), byMap = a.Bool();
             // The count comes from the same kind of style that will be changed, since it bounds
             // the targets of the map.
             const int32_t count = text ? a.W.Style().GetTextStyles().GetCount()
                                        : a.W.Style().GetParaStyles().GetCount();
             const TVDIntegerList map = StyleMap(a, count);
             // Hides which of the two methods is called and starts the running index at 0 for each
             // pass. The collecting pass and the pass that gives the styles back therefore begin
             // counting at the same place.
             auto change = [&d, text](const TVDIntegerList *m, const TVDIntegerList *newIndices,
                                      TVDIntegerList *old) {
                 int32_t index = 0;
                 if (text) {
                     d.ChangeTextStyles(m, newIndices, old, index);
                 } else {
                     d.ChangeParagraphStyles(m, newIndices, old, index);
                 }
             };
             if (byMap) {
                 change(&map, nullptr, nullptr);
                 return;
             }
             TVDIntegerList old;
             // Mapping each style to itself lets the first pass collect the styles in use without
             // altering them.
             TVDIntegerList same;
             for (int32_t s = 0; s < count; ++s) {
                 same.Add(s);
             }
             change(&same, nullptr, &old);
             TVDIntegerList shifted;
             for (int32_t k = 0; k < old.GetCount(); ++k) {
                 // A collected value outside the sheet, such as a negative one, is kept as it is,
                 // which also keeps the map from being indexed out of range. With five styles and
                 // a shift of 2, the values 0, -1, 4 become 2, -1, 1. There is one entry for each
                 // collected one, in the same order.
                 shifted.Add(old[k] >= 0 && old[k] < count ? map[old[k]] : old[k]);
             }
             change(nullptr, &shifted, nullptr);
         }},
        // The progress of a long saving, reported through the viewer's event.
        {"doc.Progress", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = DocOrNote(a);
             const auto operation = TVDLongOperation(a.Byte() % 16);
             const int32_t max = a.Int();
             const TVDProgressEvent kept = V(a).OnProgress;
             int32_t reported = -1;
             V(a).OnProgress = [&reported](ui::TComponent *, TVDLongOperation, TVDProgressStage,
                                           int32_t percent) { reported = percent; };
             int32_t progress = 0;
             Use(d.SaveProgressInit(progress, max, operation));
             for (int step = a.Byte() % 6; step > 0; --step) {
                 const int32_t position = a.Int();
                 // Resetting to -1 before each step separates a step that reported nothing from
                 // one that did, so an older report is not judged again.
                 reported = -1;
                 d.SaveProgressRun(progress, position, max, operation);
                 // Only sensible input is judged: a positive maximum and a position from 0 up to
                 // it. With a maximum of 200 and a position of 50, a report of 25 passes and one
                 // of 101 fails. Other positions are still run, but their reports are not checked.
                 if (max > 0 && position >= 0 && position <= max && reported != -1 &&
                     (reported < 0 || reported > 100)) {
                     // The temporary handler refers to a local variable of this call, so the
                     // earlier handler is put back before the failure is raised.
                     V(a).OnProgress = kept;
                     Fail("doc.Progress reported " + std::to_string(reported) + "%");
                 }
             }
             d.SaveProgressDone(operation);
             // The stage and the percentage come directly from the program here, so this last
             // report is not held to the 0 to 100 range.
             d.DoProgress(operation, TVDProgressStage(a.Byte() % 3), a.Int());
             V(a).OnProgress = kept;
         }},
        // A drag of the selection (kept, or items chosen) started as an application starts
        // one: it runs when its posted message arrives and drops where the mouse went (the
        // world's drag loop), on the viewer or outside it.
        {"viewer.BeginOleDrag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &root = V(a).GetVDData();
             if (a.Bool()) {
                 // The item and offset of each end are read in a fixed order. The offsets are
                 // passed on unchecked, and the end may lie before the start.
                 const int32_t start = a.Item(root), so = a.Int();
                 const int32_t end = a.Item(root), eo = a.Int();
                 V(a).SetSelectionBounds(start, so, end, eo);
             }
             const rtl::TPoint o = a.W.Origin(V(a));
             // Doubling and subtracting 20 covers the even distances from -20 to 490 from the
             // viewer's origin. Byte 0 lands 20 to the left or above it, byte 10 exactly on it,
             // and byte 255 at 490.
             const int32_t x = int32_t(a.Byte()) * 2 - 20, y = int32_t(a.Byte()) * 2 - 20;
             // The point must be in place before the drag begins, because the drop uses it.
             a.W.MousePoint = rtl::TPoint{o.X + x, o.Y + y};
             V(a).BeginOleDrag();
             // The drag has only been posted so far. Without settling here it would still be
             // pending when this call returns, and would run in the middle of a later one.
             Settle();
         }},
    };
    return calls;
}

} // namespace wbfuzz::documentapi
