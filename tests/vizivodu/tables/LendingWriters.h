// The writers of the whole document that lend an open cell's items to its cell while they read
// the table, each saving an editor to a stream of its own.
#pragma once

#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "platform/rtl/Classes.h"

#include <functional>

namespace vizivodu::test {

struct TLendingWriter {
    const char *Name;
    std::function<bool(TCustomViziVoduEdit &)> Save;
};

inline const TLendingWriter LendingWriters[] = {
    {"VDF",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream s;
         return e.SaveVDFToStream(s, false);
     }},
    {"RTF",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream s;
         return e.SaveRTFToStream(s, false);
     }},
    {"DOCX",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream s;
         return e.SaveDocXToStream(s, false);
     }},
    {"HTML",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream s;
         return e.SaveHTMLToStream(s, u"", u"t", u"img", {});
     }},
    {"Text",
     [](TCustomViziVoduEdit &e) {
         rtl::TMemoryStream s;
         return e.SaveTextToStream(u"", s, 80, false, false, 65001);
     }},
};

} // namespace vizivodu::test
