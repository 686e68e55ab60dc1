// What the round trip through our own formats lost until mended: the base of every kind of
// style template in the native format, loaded and inserted.
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

const char *KindName(TVDStyleTemplateKind kind) {
    return kind == vdstkText ? "text" : kind == vdstkPara ? "para" : "para-text";
}

// A template based on another of a kind it may be based on keeps its base in the native
// format, binary and text. Mended: the reader checked each parent id against the template's
// kind before it had read that kind, so a character template lost its character base.
TEST(RoundTripKeeps, EveryTemplateKindKeepsItsBaseInTheNativeFormat) {
    struct TCase {
        TVDStyleTemplateKind Child;
        TVDStyleTemplateKind Base;
    };
    constexpr TCase kCases[] = {
        {vdstkText, vdstkText},     {vdstkPara, vdstkPara},         {vdstkPara, vdstkParaText},
        {vdstkParaText, vdstkPara}, {vdstkParaText, vdstkParaText},
    };
    for (const TCase &c : kCases) {
        for (const bool binary : {true, false}) {
            const std::string name = std::string(KindName(c.Child)) + " on " + KindName(c.Base) +
                                     (binary ? " (binary)" : " (text)");
            TVDStyle source(nullptr);
            TVDStyleTemplateCollection &templates = source.GetStyleTemplates();
            TVDStyleTemplate &base = templates.Add();
            base.SetName(u"Base");
            base.SetKind(c.Base);
            TVDStyleTemplate &child = templates.Add();
            child.SetName(u"Child");
            child.SetKind(c.Child);
            child.SetParentId(base.GetId());
            ASSERT_EQ(child.GetParentId(), base.GetId()) << name;
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            doc.AddNL(u"x", 0, 0);
            TVDFOptions options{vdfoSaveTextStyles, vdfoSaveParaStyles};
            if (binary) {
                options.Include(vdfoSaveBinary);
            }
            const std::string bytes = test::SaveVDFBytes(doc, options);

            TVDStyle style(nullptr);
            test::TTestDocument read(&style);
            read.StyleTemplates = true;
            ASSERT_TRUE(test::LoadVDFBytes(read, bytes)) << name;
            const TVDStyleTemplate *readBase = style.GetStyleTemplates().FindItemByName(u"Base");
            const TVDStyleTemplate *readChild = style.GetStyleTemplates().FindItemByName(u"Child");
            ASSERT_TRUE(readBase && readChild) << name;
            EXPECT_EQ(readChild->GetKind(), c.Child) << name;
            EXPECT_EQ(readChild->GetParentId(), readBase->GetId()) << name;
            EXPECT_EQ(readChild->GetParent(), readBase) << name;
        }
    }
}

} // namespace
} // namespace vizivodu
