// A test document that is a document of its own (a root), as a viewer's document is.
#pragma once

#include "tests/vizivodu/DocumentTestSupport.h"

namespace vizivodu::test {

class TRootTestDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    TVDFlags GetFlags() override { return {vdflRoot}; }
};

} // namespace vizivodu::test
