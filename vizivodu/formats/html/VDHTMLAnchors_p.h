// The anchor names of the checkpoints of one HTML file, and where its links to them lead.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace vizivodu {

class TCustomVDData;
class TVDCPInfo;

// Made once for a file from its document: every checkpoint of the document and of the documents
// inside its items (table cells, notes, boxes) gets the anchor name WriteHTMLCheckpoint writes,
// the name itself when useNames and it has one, else prefix and a number. The document's own
// checkpoints are numbered first, from 0 in order, as the writer counts them; those of the
// documents inside follow, so that no name stands twice in the file (each cell and note counted
// from 0 again, and a link could not tell them apart).
class TVDHTMLAnchors {
public:
    TVDHTMLAnchors(TCustomVDData &data, const rtl::UnicodeString &prefix, bool useNames);

    // nullptr for a checkpoint the file does not hold.
    const rtl::UnicodeString *AnchorOf(const TVDCPInfo *checkpoint) const;
    // The anchor of the first checkpoint of that name; nullptr when none has it.
    const rtl::UnicodeString *AnchorOfName(const rtl::UnicodeString &name) const;

private:
    void NumberOwn(TCustomVDData &data);
    void NumberInside(TCustomVDData &data, int32_t depth);
    void Add(const TVDCPInfo &checkpoint);

    rtl::UnicodeString FPrefix;
    bool FUseNames;
    int32_t FCount = 0;
    std::unordered_map<const TVDCPInfo *, rtl::UnicodeString> FByCheckpoint;
    std::map<rtl::UnicodeString, rtl::UnicodeString> FByName;
};

} // namespace vizivodu
