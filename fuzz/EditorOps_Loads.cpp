// The editor programs' loads and insertions of a document's bytes, whole or cut short, with the
// loaders' options, and the documents built to be appended, drained or read (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

namespace wbfuzz::editorops {

namespace {

// A paragraph of text in a list (list 0 at level) at the end of doc.
void AddListItem(TCustomVDData &doc, const char16_t *text, int32_t level) {
    doc.AddNLR(TVDRawByteString(reinterpret_cast<const char *>(text),
                                std::char_traits<char16_t>::length(text) * 2),
               0, 0);
    doc.SetListMarkerInfo(doc.ItemCount() - 1, 0, level, 1, 0, false);
}

void AddNote(TCustomVDData &doc, const char16_t *text) {
    auto note = std::make_unique<TVDFootnoteItemInfo>(&doc);
    note->GetDocument().AddNL(text, 0, 0);
    doc.AddItemR("", std::move(note), false);
}

// A table of 2 x 2 at the end of doc whose cells hold list items and a note; nested: its last
// cell holds such a table too.
void AddListTable(TCustomVDData &doc, bool nested) {
    auto owned = TVDTableItemInfo::CreateEx(2, 2, &doc);
    TVDTableItemInfo &table = *owned;
    FillCells(table, nested ? "o" : "t");
    doc.AddItemR("", std::move(owned), true);
    AddListItem(*table.GetCells(0, 0), u"cell item", 0);
    AddListItem(*table.GetCells(0, 0), u"cell item 2", 1);
    AddNote(*table.GetCells(0, 1), u"cell note");
    AddListItem(*table.GetCells(1, 0), u"cell item 3", 0);
    if (nested) {
        AddListTable(*table.GetCells(1, 1), false);
    }
}

} // namespace

// Kind 0: a paragraph; 1: list items around a table of list items and a note; 2: the same with a
// table nested in it; 3: both tables and a note between them.
void BuildRichDocument(TViziVodu &viewer, int kind) {
    viewer.Clear();
    TCustomVDData &doc = viewer.GetVDData();
    viewer.AddNL(u"from elsewhere", 0, 0);
    if (kind == 0) {
        return;
    }
    AddListItem(doc, u"first", 0);
    AddListTable(doc, kind >= 2);
    if (kind == 3) {
        AddNote(doc, u"note");
        AddListTable(doc, false);
    }
    AddListItem(doc, u"last", 1);
}

namespace {

enum class TFormat { Native, RTF, Text, TextW };

// The options of a load, taken for its run and given back at its end.
class TLoadOptions {
public:
    TLoadOptions(TCustomViziVodu &viewer, uint8_t o)
        : FViewer(viewer), FVDF(viewer.VDFOptions), FText(viewer.VDFTextStylesReadMode),
          FPara(viewer.VDFParaStylesReadMode), FRTF(*viewer.GetRTFReadProperties()),
          FHidden(FRTF.GetSkipHiddenText()), FTables(FRTF.GetIgnoreTables()),
          FNotes(FRTF.GetIgnoreNotes()), FPictures(FRTF.GetIgnorePictures()) {
        if (o & 1) {
            viewer.VDFOptions.Exclude(vdfoSavePicturesBody);
        }
        if (o & 2) {
            viewer.VDFOptions.Include(vdfoSaveLayout);
            viewer.VDFOptions.Include(vdfoLoadLayout);
            viewer.VDFOptions.Include(vdfoSaveBack);
            viewer.VDFOptions.Include(vdfoLoadBack);
        }
        if (o & 4) {
            viewer.VDFTextStylesReadMode = viewer.VDFParaStylesReadMode = vdf_sInsertMap;
        }
        if (o & 8) {
            viewer.VDFOptions.Exclude(vdfoLoadDocProperties);
        }
        FRTF.SetSkipHiddenText(!(o & 1) && FHidden);
        FRTF.SetIgnoreTables(o & 2);
        FRTF.SetIgnoreNotes(o & 4);
        FRTF.SetIgnorePictures(o & 8);
    }
    ~TLoadOptions() {
        FViewer.VDFOptions = FVDF;
        FViewer.VDFTextStylesReadMode = FText;
        FViewer.VDFParaStylesReadMode = FPara;
        FRTF.SetSkipHiddenText(FHidden);
        FRTF.SetIgnoreTables(FTables);
        FRTF.SetIgnoreNotes(FNotes);
        FRTF.SetIgnorePictures(FPictures);
    }
    TLoadOptions(const TLoadOptions &) = delete;
    TLoadOptions &operator=(const TLoadOptions &) = delete;

private:
    TCustomViziVodu &FViewer;
    TVDFOptions FVDF;
    TVDFReaderStyleMode FText, FPara;
    TVDRTFReaderProperties &FRTF;
    bool FHidden, FTables, FNotes, FPictures;
};

// The bytes of source (its selection only when selection) in format.
void Save(TCustomViziVodu &source, TFormat format, bool selection, rtl::TStream &stream) {
    switch (format) {
    case TFormat::Native:
        source.SaveVDFToStream(stream, selection);
        break;
    case TFormat::RTF:
        source.SaveRTFToStream(stream, selection);
        break;
    case TFormat::Text:
        source.SaveTextToStream(u"", stream, 80, selection, false, 1251);
        break;
    default:
        source.SaveTextToStreamW(u"", stream, 80, selection, false);
        break;
    }
}

// A file of the process's own in memory holding bytes, removed when it goes.
class TLoadFile {
public:
    explicit TLoadFile(const std::string &bytes)
        : FName("/dev/shm/editor_ops_load." + std::to_string(getpid())) {
        if (std::FILE *f = std::fopen(FName.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~TLoadFile() { std::remove(FName.c_str()); }
    TLoadFile(const TLoadFile &) = delete;
    TLoadFile &operator=(const TLoadFile &) = delete;
    rtl::UnicodeString Name() const { return rtl::Utf8ToUtf16(FName); }

private:
    std::string FName;
};

} // namespace

// A load (kind) of a document's bytes in the loader's format: the main document's, its
// selection's or a built one's (options % 4), cut to cut / 256 of their length (whole at 0),
// with the loader's options (options >> 2). The viewer's loads replace the document outside the
// undo lists; the editor's insert at the innermost editor's caret.
void TProgram::LoadOp() {
    const uint8_t kind = B() % 12, cut = B(), options = B();
    const uint8_t o = options >> 2;
    TViziVoduEdit &e = W.Main();
    TCustomViziVoduEdit &inner = W.Innermost();
    const bool inserts = kind >= 6 && kind <= 9;
    const bool rtf = kind == 1 || kind == 7 || ((kind == 8 || kind == 10) && (o & 1));
    const bool text = kind == 3 || kind == 4 || kind == 9 || kind == 11;
    TFormat format = rtf ? TFormat::RTF : TFormat::Native;
    if (text) {
        format = (kind == 4 || (kind == 9 && o % 4 >= 2) || (kind == 11 && (o & 1)))
                     ? TFormat::TextW
                     : TFormat::Text;
    } else if (kind == 2) {
        format = TFormat((o >> 4) % 3);
    }
    const bool readsRTF = rtf || format == TFormat::RTF;
    W.PristineStyles = false;
    TVDMemoryStream stream;
    {
        const TLoadOptions loading(e, o);
        if (options % 4 == 1 || options % 4 == 3) {
            BuildRichDocument(W.Scratch(), options % 4);
            Save(W.Scratch(), format, false, stream);
            W.Scratch().Clear();
        } else {
            Save(e, format, options % 4 == 2, stream);
        }
    }
    // A document read into itself doubles: see Stream.
    if (stream.GetSize() > 64 * 1024 || (inserts && !W.Holds(inner))) {
        return;
    }
    const auto *memory = reinterpret_cast<const char *>(stream.GetMemory());
    std::string bytes = memory ? std::string(memory, size_t(stream.GetSize())) : std::string();
    if (cut != 0) {
        bytes.resize(bytes.size() * cut / 256);
    }
    TVDMemoryStream in;
    in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    in.SetPosition(0);
    // The main editor's options: a cell editor reads RTF with them (a handler may free it).
    const TLoadOptions loading(e, o);
    FEdit = inserts;
    if (!inserts) {
        Unrecorded();
    }
    bool ok = true;
    TVDLoadFormat loaded = vdlfVDF;
    switch (kind) {
    case 0:
        ok = e.LoadVDFFromStream(in);
        break;
    case 1:
        ok = e.LoadRTFFromStream(in);
        break;
    case 2: {
        bool unicode = false;
        const TVDLoadFormats all{vdlfText, vdlfRTF, vdlfVDF};
        ok = e.LoadFromStreamEx(in, TVDYesNoAuto(o % 3), (o & 8) ? TVDLoadFormats{vdlfVDF} : all,
                                o & 4, unicode, loaded);
        break;
    }
    case 3:
        ok = e.LoadTextFromStream(in, o % 6, o / 6 % 2, o & 16, (o & 32) ? 0 : 1251);
        break;
    case 4:
        ok = e.LoadTextFromStreamW(in, o % 6, o / 6 % 2, o & 16);
        break;
    case 5:
        ok = (o & 16) ? e.InsertVDFFromStream(in, e.GetVDData().ItemCount() / 2)
                      : e.AppendVDFFromStream(in, (o & 32) ? 0 : -1);
        break;
    case 6:
        ok = inner.InsertVDFFromStreamEd(in);
        break;
    case 7:
        ok = inner.InsertRTFFromStreamEd(in);
        break;
    case 8: {
        const TLoadFile file(bytes);
        ok = rtf ? inner.InsertRTFFromFileEd(file.Name()) : inner.InsertVDFFromFileEd(file.Name());
        break;
    }
    case 9: {
        const TLoadFile file(bytes);
        switch (o % 4) {
        case 0:
            ok = inner.InsertTextFromFile(file.Name(), (o & 4) ? 0 : 1251);
            break;
        case 1:
            ok = inner.InsertOEMTextFromFile(file.Name());
            break;
        case 2:
            ok = inner.InsertTextFromFileW(file.Name());
            break;
        default:
            ok = inner.InsertTextFromFileUTF8(file.Name());
            break;
        }
        break;
    }
    case 10: {
        const TLoadFile file(bytes);
        ok = rtf ? e.LoadRTF(file.Name()) : e.LoadVDF(file.Name());
        break;
    }
    default: {
        const TLoadFile file(bytes);
        ok = (o & 1) ? e.LoadTextW(file.Name(), o / 2 % 6, 0, o & 16)
                     : e.LoadText(file.Name(), o / 2 % 6, 0, o & 16, 1251);
        break;
    }
    }
    // A failed RTF read keeps what it placed; every other failed load changes nothing.
    FLoadFailed = !ok && !readsRTF && loaded != vdlfRTF;
    if (!inserts) {
        e.Format();
    }
}

} // namespace wbfuzz::editorops
