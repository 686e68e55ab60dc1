// The DOCX halves of notes: footnote and endnote references with their bodies collected for
// the notes parts, and note references inside notes and boxes.
#include "vizivodu/document/VDNotes.h"

#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/formats/ooxml/VDOOXMLItems_p.h"

namespace vizivodu {

// Writes a note as two pieces joined by one id: a reference element in the current run, and the
// note's body appended to the footnote or endnote stream of the saving context, which is created
// at the first such note. The body is a nested document saved with the same context, so counters
// and stored media are shared. References to a note write the automatic mark for footnotes and
// endnotes, or a REF field around the note's text for boxes, which needs the steps before, inside
// and after the run called in order.
void TVDFootOrEndnoteItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *, int32_t,
                                         TVDDocXSavingData &savingData, bool hiddenParent) {
    const bool footnote = StyleNo == StyleNoFootnote;
    // Relies on the order of TVDDocXPart: the values between main and header are numbering,
    // footnotes and endnotes. A footnote there or in a text box is dropped before its counter
    // moves, so the ids stay consecutive.
    if (footnote && (savingData.CurInTextBox ||
                     (savingData.CurPart != vddocxpMain && savingData.CurPart < vddocxpHeader))) {
        return;
    }
    const char *kind = footnote ? "footnote" : "endnote";
    // A reference to the owning pointer, so that the stream made below stays in the saving
    // context.
    std::unique_ptr<rtl::TMemoryStream> &notes =
        footnote ? savingData.FootnotesStream : savingData.EndnotesStream;
    if (!notes) {
        notes = std::make_unique<rtl::TMemoryStream>();
    }
    // Footnotes and endnotes count separately, each from 1 when its counter starts at 0. The local
    // copy keeps reference and body on the same id while the nested save uses the shared counters.
    const int32_t id = footnote ? ++savingData.FootnoteIndex : ++savingData.EndnoteIndex;
    const bool customMark = HasOwnMark();
    OOXMLWrite(stream, std::string("<w:") + kind + "Reference" +
                           (customMark ? " w:customMarkFollows=\"1\"" : "") + " w:id=\"" +
                           std::to_string(id) + "\"/>");
    // The attribute above announces that the mark is ordinary text, so it must come right after
    // the reference.
    if (customMark) {
        OOXMLWrite(stream, "<w:t>" + MakeOOXMLStr(FormatString) + "</w:t>");
    }
    OOXMLWrite(*notes, std::string("<w:") + kind + " w:id=\"" + std::to_string(id) + "\">");
    {
        // Directs the body's pictures and hyperlinks to the notes part's relationships; under the
        // main part their ids would not resolve from the note.
        TVDDocXPartScope scope(savingData, footnote ? vddocxpFootnotes : vddocxpEndnotes);
        GetDocument().SaveOOXMLDocumentToStream(*notes, {}, false, false, false,
                                                hiddenParent || Hidden, gfx::clNone, nullptr,
                                                savingData);
    }
    OOXMLWrite(*notes, std::string("</w:") + kind + ">");
}

void TVDFootOrEndnoteItemInfo::SaveOOXMLBeforeRun(rtl::TStream &, TCustomVDData *, int32_t,
                                                  TVDDocXSavingData &, bool) {}

void TVDFootOrEndnoteItemInfo::SaveOOXMLAfterRun(rtl::TStream &, TCustomVDData *, int32_t,
                                                 TVDDocXSavingData &, bool) {}

namespace {

// A missing owner answers false, so the steps before and after the run write nothing for it.
bool OwnedByBox(const TCustomVDNoteItemInfo *owner) {
    return owner && owner->StyleNo != StyleNoFootnote && owner->StyleNo != StyleNoEndnote;
}

// Finds the note's position in the sequence list of the document that holds it, or passes null
// when there is no parent. An index of 2 makes the field refer to _sidenote2.
int32_t OwnerIndex(TCustomVDNoteItemInfo &owner) {
    TCustomVDData *parent = owner.GetDocument().MainVDData;
    return owner.GetIndexInList(parent ? parent->GetSeqList(false) : nullptr);
}

} // namespace

void TVDNoteReferenceItemInfo::SaveOOXMLBeforeRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                                  TVDDocXSavingData &, bool) {
    TCustomVDNoteItemInfo *owner = GetOwnerNote();
    if (OwnedByBox(owner)) {
        OOXMLWrite(stream, "<w:fldSimple w:instr=\" REF _sidenote" +
                               std::to_string(OwnerIndex(*owner)) + "\">");
    }
}

void TVDNoteReferenceItemInfo::SaveOOXML(rtl::TStream &stream, TCustomVDData *, int32_t,
                                         TVDDocXSavingData &, bool) {
    TCustomVDNoteItemInfo *owner = GetOwnerNote();
    if (!owner) {
        return;
    }
    if (OwnedByBox(owner)) {
        OOXMLWrite(stream, "<w:t>" + MakeOOXMLStr(owner->GetNoteText()) + "</w:t>");
    } else {
        // These elements make the reader show the note's own number, so no text is written.
        OOXMLWrite(stream,
                   owner->StyleNo == StyleNoEndnote ? "<w:endnoteRef/>" : "<w:footnoteRef/>");
    }
}

void TVDNoteReferenceItemInfo::SaveOOXMLAfterRun(rtl::TStream &stream, TCustomVDData *, int32_t,
                                                 TVDDocXSavingData &, bool) {
    // Must remain the same test as before the run, or a field would be left open or closed without
    // a start.
    if (OwnedByBox(GetOwnerNote())) {
        OOXMLWrite(stream, "</w:fldSimple>");
    }
}

} // namespace vizivodu
