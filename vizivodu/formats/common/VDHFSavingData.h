// The header and footer documents of an RTF or DOCX save: those on a style sheet of their own
// are copied, for the time of the save, into hidden viewers over the control's style sheet, whose
// styles are matched against or added to the control's; the styles so added are freed afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace vizivodu {

class TCustomVDData;
class TCustomViziVodu;
class TVDRTFReaderProperties;
class TVDStyle;

// Indexes: 0 header, 1 footer, 2 first-page header, 3 first-page footer, 4 even-pages header,
// 5 even-pages footer.
class TVDHFSavingData {
public:
    static constexpr int32_t Count = 6;

    TVDHFSavingData();
    ~TVDHFSavingData();
    TVDHFSavingData(const TVDHFSavingData &) = delete;
    TVDHFSavingData &operator=(const TVDHFSavingData &) = delete;

    // Remembers the numbers of text, paragraph and list styles of the sheet.
    void StoreStylesCount(const TVDStyle &style);
    // Frees the styles added to the sheet since StoreStylesCount, from the end of each
    // collection, down to the last one that main or a header or footer written in place (not
    // a copy) uses; nothing before StoreStylesCount.
    void RestoreStylesCount(TVDStyle &style, TCustomVDData &main);
    // Checks the document against the control (CheckStyleTemplates) and keeps, for the index, the
    // document to write: a copy over the control's style sheet when it has a sheet of its own,
    // else the document itself (nullptr: none). Raises what the check and the copy raise.
    void ProcessVDData(int32_t index, TCustomVDData *vdData, TCustomViziVodu &control);
    // False for an index outside 0..5.
    bool GetVDByIndex(int32_t index, TCustomViziVodu *&vd) const;
    bool GetVDDataByIndex(int32_t index, TCustomVDData *&vdData) const;
    // The six documents to write, nullptr where absent.
    std::array<TCustomVDData *, Count> VDDatas() const { return FVDData; }

private:
    std::array<std::unique_ptr<TCustomViziVodu>, Count> FVD;
    std::array<TCustomVDData *, Count> FVDData{};
    int32_t TextStylesCount = -1;
    int32_t ParaStylesCount = -1;
    int32_t ListStylesCount = -1;
};

// The header and footer documents that a save of the whole document writes, by the indexes above:
// none unless the control's RTFOptions ask for them and props hold some, none for a selection,
// and none of those that are empty (an empty document is no header: written as one, other
// programs would show an empty header area, or a title page, that the document never had).
std::array<TCustomVDData *, TVDHFSavingData::Count>
HeaderFooterDocumentsToSave(const TCustomViziVodu &control, const TVDRTFReaderProperties *props,
                            bool selectionOnly);
bool HasAnyDocument(const std::array<TCustomVDData *, TVDHFSavingData::Count> &docs);

// Nothing for nullptr. With the control using style templates, a document whose sheet has other
// templates raises EViziVoduError "Headers/footers must use StyleTemplates of the main document";
// a document whose UseStyleTemplates or StyleTemplateInsertMode answer differs from the
// control's raises EViziVoduError "Headers/footers and main document have mismatched values of
// UseStyleTemplates and/or StyleTemplateInsertMode".
void CheckStyleTemplates(TCustomVDData *vdData, TCustomViziVodu &control);

// nullptr for an absent document or one on the control's style sheet. Otherwise a hidden viewer
// over the control's style sheet holding the document's items, read from the document's native
// form with its styles (so they are matched against or added to the control's sheet). Raises
// EViziVoduError when the document cannot be copied.
std::unique_ptr<TCustomViziVodu> MakeHeaderFooterCopy(TCustomVDData *vdData,
                                                      TCustomViziVodu &control);

} // namespace vizivodu
