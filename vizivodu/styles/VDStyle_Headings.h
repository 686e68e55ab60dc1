// Which paragraphs are headings, for the writers that mark them as such (RTF, DOCX, HTML): by a
// paragraph's outline level, or by its style template's name or outline level.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>

namespace vizivodu {

class TCustomVDParaInfo;
class TVDStyle;
class TVDStyleTemplate;
class TVDStyleTemplateCollection;

// The most heading levels the writers know ("heading 1" .. "heading 9", outline levels 1..9).
constexpr int32_t MaxHeadingLevel = 9;

// The level a template name gives: "heading 1" .. "heading 9" in any case (Word writes them in
// lower case, LibreOffice capitalised), else 0.
int32_t HeadingLevelOfName(const rtl::UnicodeString &name);

// The level a template gives: its name's, else its own paragraph style's outline level when the
// template sets one; 0 for none (and for nullptr).
int32_t HeadingLevelOfTemplate(const TVDStyleTemplate *templ);

// The first template whose name gives level, nullptr when none.
const TVDStyleTemplate *FindHeadingTemplate(const TVDStyleTemplateCollection &templates,
                                            int32_t level);

// The heading level of a paragraph style: its outline level, else, when the document uses
// style templates, its template's; 0 for body text.
int32_t HeadingLevelOfPara(const TVDStyle &sheet, const TCustomVDParaInfo &para,
                           bool styleTemplates);

} // namespace vizivodu
