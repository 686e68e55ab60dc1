// The DOCX package writer: the parts in their order, each part's relationships, the package
// relationships and the content types.
#include "vizivodu/formats/ooxml/VDDocXPackage.h"

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDSaveProgress.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/formats/zip/VDZipPacker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"

#include "platform/rtl/Exceptions.h"

#include <set>
#include <string>

namespace vizivodu {

namespace {

constexpr std::string_view kRelsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Ends in a slash because Relationship() appends the short type straight to it: "hyperlink" gives
// ".../relationships/hyperlink".
constexpr std::string_view kOfficeRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Core properties have a type outside the office base, so WritePackageRelationships builds that
// one element by hand instead of calling Relationship().
constexpr std::string_view kCoreRelType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// Ends in a dot; Override() appends the kind and "+xml", so "document.main" gives
// "...wordprocessingml.document.main+xml".
constexpr std::string_view kWordContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// One row per header or footer slot. File names the part under word/, Kind serves as relationship
// type, content type and element prefix, and Type is the w:type of the section reference.
struct THeaderFooterKind {
    TVDDocXPart Part;
    const char *File;
    const char *Kind;
    const char *Type;
};
constexpr THeaderFooterKind kHeaderFooters[6] = {
    {vddocxpHeader, "header.xml", "header", "default"},
    {vddocxpFooter, "footer.xml", "footer", "default"},
    {vddocxpHeader1, "headerFirstPage.xml", "header", "first"},
    {vddocxpFooter1, "footerFirstPage.xml", "footer", "first"},
    {vddocxpHeaderEven, "headerEvenPages.xml", "header", "even"},
    {vddocxpFooterEven, "footerEvenPages.xml", "footer", "even"}};

// Inserts its arguments unescaped, so callers must pass targets that are already fit for an
// attribute value. An external target, such as a hyperlink, is marked so that it isn't looked up
// as a part in the package.
AnsiString Relationship(std::string_view id, std::string_view type, std::string_view target,
                        bool external) {
    return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(kOfficeRelType) +
           std::string(type) + "\" Target=\"" + std::string(target) + "\"" +
           (external ? " TargetMode=\"External\"" : "") + "/>";
}

// The state of one package: the archive, the context and what was written.
class TVDDocXPackageWriter {
public:
    // Dereferences source.Data at once, so SaveDocXPackage checks it for null first. FSaving is
    // built from FZip and must stay declared after it; source is held by reference and must
    // outlive the writer.
    TVDDocXPackageWriter(rtl::TStream &stream, const TVDDocXPackageSource &source)
        : FSource(source), FData(*source.Data), FSaving(FZip), FProgress(FData, vdloDocXWrite) {
        FZip.CreateZipInStream(stream);
        FSaving.Progress = &FProgress;
    }

    bool Write();

private:
    // Adds the part written so far and starts the next one.
    void AddPart(const std::string &name);
    void WriteHeadersAndFooters();
    void WriteNumbering();
    void WriteNotesPart(const char *kind, rtl::TMemoryStream *notes);
    void WriteRelationships(TVDDocXPart part, const std::string &name);
    AnsiString MainRelationships() const;
    void WritePackageRelationships();
    void WriteContentTypes();
    bool HasListStyles() const { return FData.GetVDStyle()->GetListStyles().GetCount() > 0; }

    const TVDDocXPackageSource &FSource;
    TCustomVDData &FData;
    TVDZipPacker FZip;
    TVDDocXSavingData FSaving;
    // Ends when the package is complete or given up.
    TVDSaveProgress FProgress;
    // The part being written, deflated as it grows.
    TVDZipEntryStream FBuffer;
    bool FHasCore = false;
    // Set once the part is in the archive; the main relationships and the content types list just
    // the slots marked here.
    bool FHeaderWritten[6] = {};
};

void TVDDocXPackageWriter::AddPart(const std::string &name) {
    // FBuffer is shared by all XML parts and must be reset after each, or the next part would
    // begin with the old content. A refused entry throws, which SaveDocXPackage turns into false.
    // Pictures bypass this buffer: FSaving adds them to the archive directly, even while a part is
    // still being written.
    if (!FZip.AddEntry(name, FBuffer)) {
        throw rtl::Exception(u"The DOCX package could not take a part");
    }
    FBuffer.Reset();
}

void TVDDocXPackageWriter::WriteHeadersAndFooters() {
    for (int32_t i = 0; i < 6; ++i) {
        TCustomVDData *doc = FSource.Headers[i];
        // An absent slot gets no part, no relationship and no reference, but the others keep their
        // index, so ids may have gaps such as rIdHF0 and rIdHF3.
        if (!doc) {
            continue;
        }
        const THeaderFooterKind &kind = kHeaderFooters[i];
        TVDDocXPartScope scope(FSaving, kind.Part);
        doc->SaveOOXMLDocumentToStream(FBuffer, {}, false, true, false, false, gfx::clNone, nullptr,
                                       FSaving);
        AddPart(std::string("word/") + kind.File);
        // Must follow AddPart, because the relationships go through the same FBuffer. The pictures
        // and links of this part are known only after its document has been saved.
        WriteRelationships(kind.Part, kind.File);
        FHeaderWritten[i] = true;
        // Gathered with |=, so either a first-page header or a first-page footer sets it and later
        // slots can't clear it.
        FSaving.FirstPageHeaderFooter |= kind.Part == vddocxpHeader1 || kind.Part == vddocxpFooter1;
        // Collects the section references for the body, which is saved later with the same
        // FSaving. Slot 3 gives a footerReference of type "first" with r:id "rIdHF3", the id that
        // MainRelationships declares.
        FSaving.SectProps += std::string("<w:") + kind.Kind + "Reference w:type=\"" + kind.Type +
                             "\" r:id=\"rIdHF" + Num(i) + "\"/>";
    }
}

void TVDDocXPackageWriter::WriteNumbering() {
    // MainRelationships and WriteContentTypes ask the same question, so the part, its relationship
    // and its content type appear together or not at all.
    if (!HasListStyles()) {
        return;
    }
    // A reference into FSaving, so the counts filled here are still there when the body is saved.
    // One numbering part serves the whole package, which is why the header documents and the main
    // one all add to the same list.
    TVDIntegerList &counts = FSaving.ListOverrideOffsetsList1;
    FData.MakeRTFTables(nullptr, &counts, false);
    for (TCustomVDData *doc : FSource.Headers) {
        if (doc) {
            doc->FillRTFTables(nullptr, &counts);
        }
    }
    FData.FillRTFTables(nullptr, &counts);
    FData.SaveOOXMLListTable(FBuffer, FSaving, FSource.Headers);
    AddPart("word/numbering.xml");
}

// Takes the singular kind and adds the "s" for the root element and file name: "footnote" gives
// footnotes.xml. The notes stream is copied in between the root tags as it is, so it must hold
// bare note elements without a declaration or root.
void TVDDocXPackageWriter::WriteNotesPart(const char *kind, rtl::TMemoryStream *notes) {
    const std::string k = kind;
    OOXMLWrite(FBuffer, OOXMLDeclaration);
    OOXMLWrite(FBuffer,
               "<w:" + k + "s " +
                   GetOOXMLNamespaceAttrs({"ve", "o", "r", "m", "v", "wp", "w10", "w", "wne"}) +
                   ">");
    const std::string spacing = "<w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
                                "w:lineRule=\"auto\"/></w:pPr>";
    // The two separator entries take ids -1 and 0, so the notes in the stream must use other ids.
    OOXMLWrite(FBuffer, "<w:" + k + " w:type=\"separator\" w:id=\"-1\"><w:p>" + spacing +
                            "<w:r><w:separator/></w:r></w:p></w:" + k + "><w:" + k +
                            " w:type=\"continuationSeparator\" w:id=\"0\"><w:p>" + spacing +
                            "<w:r><w:continuationSeparator/></w:r></w:p></w:" + k + ">");
    if (notes && notes->GetSize() > 0) {
        notes->SaveToStream(FBuffer);
    }
    OOXMLWrite(FBuffer, "</w:" + k + "s>");
    AddPart("word/" + k + "s.xml");
    // Anything other than "footnote" counts as endnotes here, so a new kind needs its own case.
    WriteRelationships(k == "footnote" ? vddocxpFootnotes : vddocxpEndnotes, k + "s.xml");
}

// Reads what the earlier steps left behind: the written header slots and the note counters. It is
// correct only after the headers and the body have been saved.
AnsiString TVDDocXPackageWriter::MainRelationships() const {
    AnsiString s = Relationship("rIdFT", "fontTable", "fontTable.xml", false) +
                   Relationship("rIdSt", "styles", "styles.xml", false);
    for (int32_t i = 0; i < 6; ++i) {
        if (FHeaderWritten[i]) {
            s += Relationship("rIdHF" + Num(i), kHeaderFooters[i].Kind, kHeaderFooters[i].File,
                              false);
        }
    }
    // Uses the same test as Write and WriteContentTypes; the three must agree, or a relationship
    // would point to a part that isn't there.
    if (FSaving.FootnoteIndex > 0) {
        s += Relationship("rIdFn", "footnotes", "footnotes.xml", false);
    }
    if (FSaving.EndnoteIndex > 0) {
        s += Relationship("rIdEn", "endnotes", "endnotes.xml", false);
    }
    if (HasListStyles()) {
        s += Relationship("rIdNm", "numbering", "numbering.xml", false);
    }
    return s + Relationship("rIdSet", "settings", "settings.xml", false);
}

void TVDDocXPackageWriter::WriteRelationships(TVDDocXPart part, const std::string &name) {
    const TVDDocXRelationCatalog *catalog = FSaving.FindCatalog(part);
    // The main part always gets its file, since it links styles, fonts and settings. Other parts
    // get one only if they have links, pictures or image list pictures; returning here leaves
    // FBuffer untouched for the next part.
    if (part != vddocxpMain && (!catalog || catalog->IsEmpty()) &&
        !FSaving.HasImageListImagesFor(part)) {
        return;
    }
    AnsiString s(OOXMLDeclaration);
    s += "<Relationships xmlns=\"" + std::string(kRelsNamespace) + "\">";
    if (part == vddocxpMain) {
        s += MainRelationships();
    }
    if (catalog) {
        const bool encoded = FData.GetOptions().Contains(vdoPercentEncodedURL);
        // Ids count from 1 by position in the catalog: the first link is hrId1, the first picture
        // prId1. PictureRelation hands out the picture ids by the same rule, so the two must
        // change together.
        for (size_t i = 0; i < catalog->Hyperlinks.size(); ++i) {
            s += Relationship("hrId" + Num(int64_t(i) + 1), "hyperlink",
                              MakeOOXMLURL(catalog->Hyperlinks[i], encoded), true);
        }
        for (size_t i = 0; i < catalog->Images.size(); ++i) {
            s += Relationship("prId" + Num(int64_t(i) + 1), "image",
                              "media/" + MakeOOXMLAttrStr(rtl::UnicodeString(
                                             catalog->Images[i].begin(), catalog->Images[i].end())),
                              false);
        }
    }
    // Image list ids carry an underscore, as in prId1_0, so they can't clash with the catalog's
    // prId1 in the same file.
    for (const TVDDocXImageListRelation &r : FSaving.ImageListRelations(part)) {
        s += Relationship(r.RelId, "image", "media/" + r.FileName, false);
    }
    OOXMLWrite(FBuffer, s + "</Relationships>");
    AddPart("word/_rels/" + name + ".rels");
}

// These targets are relative to the package root, hence "word/document.xml", while the main part's
// relationships name files relative to word/.
void TVDDocXPackageWriter::WritePackageRelationships() {
    AnsiString s(OOXMLDeclaration);
    s += "<Relationships xmlns=\"" + std::string(kRelsNamespace) + "\">" +
         Relationship("rId1", "officeDocument", "word/document.xml", false);
    if (FHasCore) {
        s += "<Relationship Id=\"rId2\" Type=\"" + std::string(kCoreRelType) +
             "\" Target=\"docProps/core.xml\"/>";
    }
    OOXMLWrite(FBuffer, s + "</Relationships>");
    AddPart("_rels/.rels");
}

// Expects the part name without leading slash or extension, as in "word/styles", and adds both.
AnsiString Override(const std::string &name, std::string_view kind) {
    return "<Override PartName=\"/" + name + ".xml\" ContentType=\"" +
           std::string(kWordContentType) + std::string(kind) + "+xml\"/>";
}

// Maps a lower-case extension to its image subtype: "emf" gives "x-emf", "ico" gives "x-icon", and
// "png" stays as it is.
AnsiString ImageSubtype(const std::string &ext) {
    if (ext == "emf" || ext == "wmf") {
        return "x-" + ext;
    }
    return ext == "ico" ? "x-icon" : ext;
}

void TVDDocXPackageWriter::WriteContentTypes() {
    // Holds "extension=subtype" strings, so ten PNG pictures in several parts still yield a single
    // Default element; an extension may be declared only once.
    std::set<std::string> defaults;
    for (int32_t p = 0; p < VDDocXPartCount; ++p) {
        const TVDDocXRelationCatalog *catalog = FSaving.FindCatalog(TVDDocXPart(p));
        for (size_t i = 0; catalog && i < catalog->Images.size(); ++i) {
            const std::string &file = catalog->Images[i];
            const size_t dot = file.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
            defaults.insert(ext + "=" + ImageSubtype(ext));
        }
    }
    // Image list pictures aren't in the relation catalogs, so their extensions come from the flags
    // set when they were stored. The set absorbs a PNG already found above.
    const std::pair<bool, const char *> listPictures[] = {
        {FSaving.HasBitmaps, "bmp"}, {FSaving.HasIcons, "ico"}, {FSaving.HasPng, "png"}};
    for (const auto &[has, ext] : listPictures) {
        if (has) {
            defaults.insert(ext + ("=" + ImageSubtype(ext)));
        }
    }
    AnsiString s(OOXMLDeclaration);
    s += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    for (const std::string &entry : defaults) {
        const size_t eq = entry.find('=');
        s += "<Default Extension=\"" + entry.substr(0, eq) + "\" ContentType=\"image/" +
             entry.substr(eq + 1) + "\"/>";
    }
    s += Override("word/document", "document.main");
    if (FSaving.FootnoteIndex > 0) {
        s += Override("word/footnotes", "footnotes");
    }
    if (FSaving.EndnoteIndex > 0) {
        s += Override("word/endnotes", "endnotes");
    }
    s += Override("word/styles", "styles") + Override("word/fontTable", "fontTable");
    if (HasListStyles()) {
        s += Override("word/numbering", "numbering");
    }
    for (int32_t i = 0; i < 6; ++i) {
        if (FHeaderWritten[i]) {
            // Cuts the four characters of ".xml", which Override() adds again:
            // "footerEvenPages.xml" becomes "footerEvenPages".
            const std::string file = kHeaderFooters[i].File;
            s += Override("word/" + file.substr(0, file.size() - 4), kHeaderFooters[i].Kind);
        }
    }
    s += Override("word/settings", "settings");
    if (FHasCore) {
        s += "<Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    }
    OOXMLWrite(FBuffer, s + "</Types>");
    AddPart("[Content_Types].xml");
}

// The order matters. Headers and numbering come before the body because they fill FSaving, which
// the body is saved with; the main relationships and notes follow the body because it determines
// the links, pictures and note counters. Content types come last, as they describe everything
// written before.
bool TVDDocXPackageWriter::Write() {
    if (!FSource.SelectionOnly) {
        FData.DoBeforeSaving();
    }
    // On false no part is added and FBuffer isn't reset, so this relies on the call having written
    // nothing; otherwise settings.xml would start with the leftovers.
    FHasCore = FData.SaveOOXMLCorePropertiesToStream(FBuffer);
    if (FHasCore) {
        AddPart("docProps/core.xml");
    }
    FData.SaveOOXMLDocumentSettingsToStream(FBuffer);
    AddPart("word/settings.xml");
    WriteHeadersAndFooters();
    WriteNumbering();
    // Pictures and links are recorded under the current part, so the body must be saved with the
    // main part selected.
    FSaving.CurPart = vddocxpMain;
    FData.SaveOOXMLDocumentToStream(FBuffer, {}, FSource.SelectionOnly, true, false, false,
                                    FSource.Color, FSource.Background, FSaving);
    AddPart("word/document.xml");
    FData.SaveOOXMLFontTableToStream(FBuffer);
    AddPart("word/fontTable.xml");
    FData.SaveOOXMLStylesToStream(FBuffer);
    AddPart("word/styles.xml");
    WriteRelationships(vddocxpMain, "document.xml");
    if (FSaving.HasNumPics) {
        WriteRelationships(vddocxpNumbering, "numbering.xml");
    }
    if (FSaving.FootnoteIndex > 0) {
        WriteNotesPart("footnote", FSaving.FootnotesStream.get());
    }
    if (FSaving.EndnoteIndex > 0) {
        WriteNotesPart("endnote", FSaving.EndnotesStream.get());
    }
    WritePackageRelationships();
    WriteContentTypes();
    // Reached only if every part was accepted; an exception skips the close and leaves the archive
    // incomplete.
    return FZip.Close();
}

} // namespace

bool SaveDocXPackage(rtl::TStream &stream, const TVDDocXPackageSource &source) {
    if (!source.Data || !source.Data->GetVDStyle()) {
        return false;
    }
    TVDDocXPackageWriter writer(stream, source);
    const TVDWriterPictureBudget budget;
    bool result = false;
    // Only rtl::Exception and its descendants become a noted failure and false; other exception
    // types pass through to the caller.
    try {
        result = writer.Write();
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        result = false;
    }
    return result;
}

} // namespace vizivodu
