// The RTF halves of notes: footnotes and endnotes with their documents, note references.
#include "vizivodu/document/VDNotes.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/common/VDFuncs_RTF.h"
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// Writes footnotes and endnotes to RTF as a reference mark followed by a group holding the note's
// own document, and writes the references that stand inside notes. Table filling descends into the
// note's document, so what its items register is in the same tables as the main text's. Saving
// descends likewise, passing on a document type that reference items use to choose their form.
void TCustomVDNoteItemInfo::FillRTFTables(TCustomVDRTFTables *rtfTables,
                                          TVDIntegerList *listOverrideCountList,
                                          TCustomVDData *vdData) {
    TVDSeqItemInfo::FillRTFTables(rtfTables, listOverrideCountList, vdData);
    GetDocument().FillRTFTables(rtfTables, listOverrideCountList);
}

void TVDFootOrEndnoteItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo,
                                       int32_t level, TVDRTFSavingData &savingData,
                                       TVDRTFDocType docType, bool hiddenParent) {
    // A note met outside the main document writes nothing, neither mark nor text.
    if (docType != vdrtfdtMain) {
        return;
    }
    // The hidden group opened here spans both the mark and the note's group, so its closing brace
    // comes last.
    const bool hidden = hiddenParent || Hidden;
    if (hidden) {
        RTFWrite(stream, "{\\v");
    }
    if (HasOwnMark()) {
        // A sign of its own is the label's plain text, not the sequence's number field.
        // NOLINTNEXTLINE(bugprone-parent-virtual-call)
        TVDLabelItemInfo::SaveRTF(stream, vdData, itemNo, level, savingData, docType, hiddenParent);
    } else {
        // No space is needed after the control word, because the brace of the next group ends it.
        RTFWrite(stream, "\\chftn");
    }
    RTFWrite(stream, "{\\footnote");
    if (StyleNo == StyleNoFootnote) {
        RTFWrite(stream, "{}");
    } else if (StyleNo == StyleNoEndnote) {
        // This word is what makes the RTF footnote group an endnote.
        RTFWrite(stream, "\\ftnalt ");
    } else {
        RTFWrite(stream, " ");
    }
    GetDocument().SaveRTFToStream(stream, false, 0, gfx::clNone, nullptr, savingData,
                                  GetSubDocRTFDocType(), false, hidden, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
    RTFWrite(stream, "}");
    if (hidden) {
        RTFWrite(stream, "}");
    }
}

void TVDNoteReferenceItemInfo::SaveRTF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                       int32_t, TVDRTFSavingData &, TVDRTFDocType docType,
                                       bool hiddenParent) {
    const bool hidden = hiddenParent || Hidden;
    // Here the automatic number serves as the mark, so the owner note isn't needed.
    if (docType == vdrtfdtNote) {
        RTFWrite(stream, hidden ? "{\\v\\chftn}" : "\\chftn ");
        return;
    }
    TCustomVDNoteItemInfo *owner = GetOwnerNote();
    if (docType != vdrtfdtSidenote || !owner) {
        return;
    }
    TCustomVDData *parent = owner->GetDocument().MainVDData;
    const int32_t index = owner->GetIndexInList(parent ? parent->GetSeqList(false) : nullptr);
    // An index of 2 gives "REF _sidenote2", with the note's current text as the field result.
    std::string field = "{\\field{\\*\\fldinst REF _sidenote" + std::to_string(index) +
                        "}{\\fldrslt " +
                        UnicodeToRTF(owner->GetNoteText(), vdData->GetVDStyle()->GetDefCodePage(),
                                     vdData->GetRTFOptions().Contains(vdrtfDuplicateUnicode)) +
                        "}}";
    RTFWrite(stream, hidden ? RTFHiddenGroup(field) : field);
}

} // namespace vizivodu
