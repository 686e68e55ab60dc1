// The try-out programs' reading and saving settings.
#include "tools/tryout/TryoutDocument.h"

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/layout/viewer/ViziVodu.h"

#include "platform/rtl/Files.h"

namespace tryout {

rtl::UnicodeString HTMLTitle(vizivodu::TCustomViziVodu &viewer, const rtl::UnicodeString &path) {
    if (viewer.DocParametersAssigned() && !viewer.GetDocParameters()->Title.empty()) {
        return viewer.GetDocParameters()->Title;
    }
    return rtl::ExtractFileName(path);
}

} // namespace tryout
