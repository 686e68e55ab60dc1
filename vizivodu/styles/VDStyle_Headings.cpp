// Heading levels of paragraph styles and style templates.
#include "vizivodu/styles/VDStyle_Headings.h"

#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"

namespace vizivodu {

// Works out which heading level, 1 to 9, a paragraph has, with 0 for none. HeadingLevelOfPara asks
// the paragraph's own outline level first and then its template, where the name counts before the
// outline level.
int32_t HeadingLevelOfName(const rtl::UnicodeString &name) {
    static constexpr std::u16string_view kHeading = u"heading ";
    // Exactly one character may follow the prefix, so "heading 10" gives 0.
    if (name.size() != kHeading.size() + 1) {
        return 0;
    }
    for (size_t i = 0; i < kHeading.size(); ++i) {
        const char16_t c = name[i];
        // Folds ASCII capitals only, which makes "Heading 3" match and give 3.
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != kHeading[i]) {
            return 0;
        }
    }
    const char16_t digit = name[kHeading.size()];
    return digit >= u'1' && digit <= u'9' ? digit - u'0' : 0;
}

int32_t HeadingLevelOfTemplate(const TVDStyleTemplate *templ) {
    if (!templ) {
        return 0;
    }
    if (const int32_t level = HeadingLevelOfName(templ->GetName())) {
        return level;
    }
    const TCustomVDParaInfo &para = templ->GetParaStyle();
    // The template's outline level counts only if the template itself sets that property.
    return templ->ValidParaProperties.Contains(vdpiOutlineLevel) && para.IsHeading(MaxHeadingLevel)
               ? para.GetOutlineLevel()
               : 0;
}

const TVDStyleTemplate *FindHeadingTemplate(const TVDStyleTemplateCollection &templates,
                                            int32_t level) {
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        // Expects a level from 1 to 9; 0 would match the first template with any other name.
        if (HeadingLevelOfName(templates.GetItem(i).GetName()) == level) {
            return &templates.GetItem(i);
        }
    }
    return nullptr;
}

int32_t HeadingLevelOfPara(const TVDStyle &sheet, const TCustomVDParaInfo &para,
                           bool styleTemplates) {
    if (para.IsHeading(MaxHeadingLevel)) {
        return para.GetOutlineLevel();
    }
    if (!styleTemplates) {
        return 0;
    }
    // An id without a template yields a null pointer, which reads as 0.
    return HeadingLevelOfTemplate(
        sheet.GetStyleTemplates().FindItemById(para.GetStyleTemplateId()));
}

} // namespace vizivodu
