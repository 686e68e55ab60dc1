// The page parts a native-format save of a printed page holds: items cut between pages at the
// ends of the page's range are saved with their part only.
#pragma once

#include "vizivodu/document/CVDData.h"

namespace vizivodu {

class TVDMultiDrawItemPart;

// For vdfss_Page and vdfss_FromPage of a paginated printable document while its StreamSavePage
// is a page: startPart is the part of the page's first draw item when the page begins with a
// part; endPart (vdfss_Page only) the first part of its last draw item when the next page goes
// on with that item. nullptr for an end that holds its item whole, and for every other
// document and scope. Defined with the printable documents' saving (PtVDData_Save.cpp).
void GetPagePartsForSaving(TCustomVDData &data, TVDFSaveScope saveScope,
                           TVDMultiDrawItemPart *&startPart, TVDMultiDrawItemPart *&endPart);

} // namespace vizivodu
