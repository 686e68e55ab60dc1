// Document parameters: defaults and units; their native-format, RTF and DOCX forms stand with
// those formats.
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDDocParams_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDFuncs.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <cmath>

namespace vizivodu {

using namespace docparams;

// Sets the default values and keeps the eight lengths in step with Units. Lengths are held in the
// current unit, so a change of unit has to rescale them and replace Units together; the twips
// conversions rely on that. The name lookup starts at 1 because entry 0 of the table is the empty
// string, so an empty name also gives 0.
int32_t GetDocParameterIndex(std::string_view name) {
    for (int32_t i = 1; i < 20; ++i) {
        if (kNames[i] == name) {
            return i;
        }
    }
    return 0;
}

void TVDDocParameters::Reset() {
    Units = vduInches;
    Orientation = poPortrait;
    ZoomPercent = 100;
    ZoomMode = vdzmCustom;
    Author.clear();
    Title.clear();
    Comments.clear();
    PageWidth = kA4Width;
    PageHeight = kA4Height;
    LeftMargin = RightMargin = kSideMargin;
    TopMargin = BottomMargin = kTopMargin;
    HeaderY = FooterY = kHeaderY;
    MirrorMargins = FacingPages = TitlePage = HTMLAutoSpacing = false;
}

// Units, zoom, texts and HTMLAutoSpacing keep their values. With 2.54 units to the inch, a side
// margin becomes 1.25 * 2.54 = 3.175.
void TVDDocParameters::ResetLayout() {
    const TVDLength k = UnitsPerInch(Units);
    Orientation = poPortrait;
    PageWidth = kA4Width * k;
    PageHeight = kA4Height * k;
    LeftMargin = RightMargin = kSideMargin * k;
    TopMargin = BottomMargin = kTopMargin * k;
    HeaderY = FooterY = kHeaderY * k;
    MirrorMargins = TitlePage = FacingPages = false;
}

TVDLength TVDDocParameters::UnitsPerInch(TVDUnits units) {
    return GetUnitsPerInch(units);
}

void TVDDocParameters::ConvertToUnits(TVDUnits units) {
    if (units == Units) {
        return;
    }
    // The ratio needs the old Units, so Units is replaced last. Going from 1 to 72 units per inch,
    // a header distance of 0.5 becomes 36.
    const TVDLength k = UnitsPerInch(units) / UnitsPerInch(Units);
    for (TVDLength *v : {&PageWidth, &PageHeight, &LeftMargin, &RightMargin, &TopMargin,
                         &BottomMargin, &HeaderY, &FooterY}) {
        *v *= k;
    }
    Units = units;
}

int32_t TVDDocParameters::ToTwips(TVDLength value) const {
    return static_cast<int32_t>(rtl::Round(value * 1440 / UnitsPerInch(Units)));
}

TVDLength TVDDocParameters::FromTwips(int32_t value) const {
    // Multiplying first keeps the fraction: 1800 twips at 1 unit per inch give 1.25.
    return UnitsPerInch(Units) * value / 1440;
}

bool TVDDocParameters::AreAllValuesDefault() const {
    return GetVDFLineCount() == 0;
}

} // namespace vizivodu
