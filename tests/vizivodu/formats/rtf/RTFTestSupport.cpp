/*
 * Moves RTF between documents and byte strings through in-memory streams; both read helpers end in
 * the same ReadFromStream call and differ in who sets up the properties.
 */
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu::test {

std::string SaveRTFBytes(TCustomVDData &doc, bool selectionOnly) {
    rtl::TMemoryStream stream;
    TVDRTFSavingData saving;
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a string can't do.
    EXPECT_TRUE(doc.SaveRTFToStream(stream, selectionOnly, 0, gfx::clWindow, nullptr, saving,
                                    vdrtfdtMain, true, false, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr));
    // The explicit length keeps any zero bytes, and the copy outlives the local stream.
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

TVDRTFErrorCode ReadRTFBytes(const std::string &rtf, TCustomVDData &doc,
                             TVDRTFReaderProperties &props) {
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    // Writing left the position at the end; reading has to start from the first byte.
    stream.SetPosition(0);
    return props.ReadFromStream(stream, doc, false);
}

TVDRTFErrorCode ReadRTFAddingStyles(const std::string &rtf, TCustomVDData &doc, bool keepHidden) {
    // Fresh properties on each call, so no setting carries over between reads.
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    props.SetSkipHiddenText(!keepHidden);
    return ReadRTFBytes(rtf, doc, props);
}

} // namespace vizivodu::test
