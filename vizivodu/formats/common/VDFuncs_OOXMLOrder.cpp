// The schema order of WordprocessingML property elements: the sequences of ECMA-376 Part 1
// (wml.xsd) for the elements whose children several writers contribute to, and the sorting of
// such children into them.
#include "vizivodu/formats/common/VDFuncs_OOXML.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace vizivodu {

namespace {

// Each list is one schema type's sequence (names in the w namespace); names on one row of a
// choice share a place. The run properties follow the sequence of the first edition and of the
// strict schema, which every later schema accepts.
constexpr std::string_view kParaProps[] = {"pStyle",
                                           "keepNext",
                                           "keepLines",
                                           "pageBreakBefore",
                                           "framePr",
                                           "widowControl",
                                           "numPr",
                                           "suppressLineNumbers",
                                           "pBdr",
                                           "shd",
                                           "tabs",
                                           "suppressAutoHyphens",
                                           "kinsoku",
                                           "wordWrap",
                                           "overflowPunct",
                                           "topLinePunct",
                                           "autoSpaceDE",
                                           "autoSpaceDN",
                                           "bidi",
                                           "adjustRightInd",
                                           "snapToGrid",
                                           "spacing",
                                           "ind",
                                           "contextualSpacing",
                                           "mirrorIndents",
                                           "suppressOverlap",
                                           "jc",
                                           "textDirection",
                                           "textAlignment",
                                           "textboxTightWrap",
                                           "outlineLvl",
                                           "divId",
                                           "cnfStyle",
                                           "rPr",
                                           "sectPr",
                                           "pPrChange"};

// The index in the list is the place used for sorting: b is 6, color 22 and sz 27, so a colour
// written after the size is moved in front of it. Places mean something only within one list;
// spacing is 23 here but 21 among the paragraph properties.
constexpr std::string_view kRunProps[] = {"ins",
                                          "del",
                                          "moveFrom",
                                          "moveTo",
                                          "rStyle",
                                          "rFonts",
                                          "b",
                                          "bCs",
                                          "i",
                                          "iCs",
                                          "caps",
                                          "smallCaps",
                                          "strike",
                                          "dstrike",
                                          "outline",
                                          "shadow",
                                          "emboss",
                                          "imprint",
                                          "noProof",
                                          "snapToGrid",
                                          "vanish",
                                          "webHidden",
                                          "color",
                                          "spacing",
                                          "w",
                                          "kern",
                                          "position",
                                          "sz",
                                          "szCs",
                                          "highlight",
                                          "u",
                                          "effect",
                                          "bdr",
                                          "shd",
                                          "fitText",
                                          "vertAlign",
                                          "rtl",
                                          "cs",
                                          "em",
                                          "lang",
                                          "eastAsianLayout",
                                          "specVanish",
                                          "oMath",
                                          "rPrChange"};

// Some names, such as jc and shd, also occur in other lists at other places, so the caller has to
// pass the sequence of the element whose children it holds.
constexpr std::string_view kTableProps[] = {"tblStyle",
                                            "tblpPr",
                                            "tblOverlap",
                                            "bidiVisual",
                                            "tblStyleRowBandSize",
                                            "tblStyleColBandSize",
                                            "tblW",
                                            "jc",
                                            "tblCellSpacing",
                                            "tblInd",
                                            "tblBorders",
                                            "shd",
                                            "tblLayout",
                                            "tblCellMar",
                                            "tblLook",
                                            "tblCaption",
                                            "tblDescription",
                                            "tblPrChange"};

// The row properties are a choice in the schema; this is the order it lists them in.
constexpr std::string_view kRowProps[] = {
    "cnfStyle", "divId",     "gridBefore", "gridAfter", "wBefore",
    "wAfter",   "cantSplit", "trHeight",   "tblHeader", "tblCellSpacing",
    "jc",       "hidden",    "ins",        "del",       "trPrChange"};

// For example tcW is place 1, tcBorders 5, shd 6 and vAlign 11, so width, borders, shading and
// alignment come out in that order whichever writer added them first.
constexpr std::string_view kCellProps[] = {
    "cnfStyle", "tcW",     "gridSpan", "hMerge",        "vMerge",    "tcBorders",
    "shd",      "noWrap",  "tcMar",    "textDirection", "tcFitText", "vAlign",
    "hideMark", "headers", "cellIns",  "cellDel",       "cellMerge", "tcPrChange"};

// The first entry joins two names with a bar, so header and footer references both get place 0 and
// keep the order they were written in. PlaceOf takes such entries apart; a bar must not be used
// for anything else in these lists.
constexpr std::string_view kSectionProps[] = {"headerReference|footerReference",
                                              "footnotePr",
                                              "endnotePr",
                                              "type",
                                              "pgSz",
                                              "pgMar",
                                              "paperSrc",
                                              "pgBorders",
                                              "lnNumType",
                                              "pgNumType",
                                              "cols",
                                              "formProt",
                                              "vAlign",
                                              "noEndnote",
                                              "titlePg",
                                              "textDirection",
                                              "bidi",
                                              "rtlGutter",
                                              "docGrid",
                                              "printerSettings",
                                              "sectPrChange"};

// The property containers pPr to tcPr come after the descriptive children, at places 16 to 20.
// They are moved as whole elements; their own children are not sorted by this list and need a call
// with their own sequence.
constexpr std::string_view kStyle[] = {"name",          "aliases",
                                       "basedOn",       "next",
                                       "link",          "autoRedefine",
                                       "hidden",        "uiPriority",
                                       "semiHidden",    "unhideWhenUsed",
                                       "qFormat",       "locked",
                                       "personal",      "personalCompose",
                                       "personalReply", "rsid",
                                       "pPr",           "rPr",
                                       "tblPr",         "trPr",
                                       "tcPr",          "tblStylePr"};

// The levels of a list share the place of lvl, 6, and stay in the order they were written. Their
// level numbers are not looked at, so the writer has to produce them in ascending order.
constexpr std::string_view kAbstractNum[] = {"nsid",      "multiLevelType", "tmpl", "name",
                                             "styleLink", "numStyleLink",   "lvl"};

// pPr and rPr at places 10 and 11 close the level, after the number format (1), the level text (6)
// and the justification (9).
constexpr std::string_view kLevel[] = {"start",  "numFmt", "lvlRestart", "pStyle",
                                       "isLgl",  "suff",   "lvlText",    "lvlPicBulletId",
                                       "legacy", "lvlJc",  "pPr",        "rPr"};

// Settings can also hold elements of other namespaces, such as m:mathPr. PlaceOf knows only names
// with the w prefix, so such an element takes the place of the child before it and has to be
// written directly behind the one it should follow.
constexpr std::string_view kSettings[] = {"writeProtection",
                                          "view",
                                          "zoom",
                                          "removePersonalInformation",
                                          "removeDateAndTime",
                                          "doNotDisplayPageBoundaries",
                                          "displayBackgroundShape",
                                          "printPostScriptOverText",
                                          "printFractionalCharacterWidth",
                                          "printFormsData",
                                          "embedTrueTypeFonts",
                                          "embedSystemFonts",
                                          "saveSubsetFonts",
                                          "saveFormsData",
                                          "mirrorMargins",
                                          "alignBordersAndEdges",
                                          "bordersDoNotSurroundHeader",
                                          "bordersDoNotSurroundFooter",
                                          "gutterAtTop",
                                          "hideSpellingErrors",
                                          "hideGrammaticalErrors",
                                          "activeWritingStyle",
                                          "proofState",
                                          "formsDesign",
                                          "attachedTemplate",
                                          "linkStyles",
                                          "stylePaneFormatFilter",
                                          "stylePaneSortMethod",
                                          "documentType",
                                          "mailMerge",
                                          "revisionView",
                                          "trackRevisions",
                                          "doNotTrackMoves",
                                          "doNotTrackFormatting",
                                          "documentProtection",
                                          "autoFormatOverride",
                                          "styleLockTheme",
                                          "styleLockQFSet",
                                          "defaultTabStop",
                                          "autoHyphenation",
                                          "consecutiveHyphenLimit",
                                          "hyphenationZone",
                                          "doNotHyphenateCaps",
                                          "showEnvelope",
                                          "summaryLength",
                                          "clickAndTypeStyle",
                                          "defaultTableStyle",
                                          "evenAndOddHeaders",
                                          "bookFoldRevPrinting",
                                          "bookFoldPrinting",
                                          "bookFoldPrintingSheets",
                                          "drawingGridHorizontalSpacing",
                                          "drawingGridVerticalSpacing",
                                          "displayHorizontalDrawingGridEvery",
                                          "displayVerticalDrawingGridEvery",
                                          "doNotUseMarginsForDrawingGridOrigin",
                                          "drawingGridHorizontalOrigin",
                                          "drawingGridVerticalOrigin",
                                          "doNotShadeFormData",
                                          "noPunctuationKerning",
                                          "characterSpacingControl",
                                          "printTwoOnOne",
                                          "strictFirstAndLastChars",
                                          "noLineBreaksAfter",
                                          "noLineBreaksBefore",
                                          "savePreviewPicture",
                                          "doNotValidateAgainstSchema",
                                          "saveInvalidXml",
                                          "ignoreMixedContent",
                                          "alwaysShowPlaceholderText",
                                          "doNotDemarcateInvalidXml",
                                          "saveXmlDataOnly",
                                          "useXSLTWhenSaving",
                                          "saveThroughXslt",
                                          "showXMLTags",
                                          "alwaysMergeEmptyNamespace",
                                          "updateFields",
                                          "hdrShapeDefaults",
                                          "footnotePr",
                                          "endnotePr",
                                          "compat",
                                          "docVars",
                                          "rsids",
                                          "attachedSchema",
                                          "themeFontLang",
                                          "clrSchemeMapping",
                                          "doNotIncludeSubdocsInStats",
                                          "doNotAutoCompressPictures",
                                          "forceUpgrade",
                                          "captions",
                                          "readModeInkLockDown",
                                          "smartTagType",
                                          "shapeDefaults",
                                          "doNotEmbedSmartTags",
                                          "decimalSymbol",
                                          "listSeparator"};

// Returns a view of a constant array, which stays valid for the whole program. A value outside the
// enumeration gives an empty sequence: every child is then unknown and OrderOOXMLChildren returns
// its input unchanged. A new enumerator needs its own case here for its children to be sorted.
std::span<const std::string_view> SequenceOf(TVDOOXMLSequence sequence) {
    switch (sequence) {
    case vdoxsParaProps:
        return kParaProps;
    case vdoxsRunProps:
        return kRunProps;
    case vdoxsTableProps:
        return kTableProps;
    case vdoxsRowProps:
        return kRowProps;
    case vdoxsCellProps:
        return kCellProps;
    case vdoxsSectionProps:
        return kSectionProps;
    case vdoxsStyle:
        return kStyle;
    case vdoxsAbstractNum:
        return kAbstractNum;
    case vdoxsLevel:
        return kLevel;
    case vdoxsSettings:
        return kSettings;
    }
    return {};
}

// Less than any real place, so unknown children that come before the first known one sort to the
// front and stay there.
constexpr int32_t kUnknown = -1;

// Finds the index of the entry that names the element. The prefix must be exactly "w:", so an
// extension name such as "w14:glow" is unknown even if its local part were in the list. The whole
// local name is compared: "b" does not match "bCs".
int32_t PlaceOf(std::span<const std::string_view> sequence, std::string_view name) {
    if (!name.starts_with("w:")) {
        return kUnknown;
    }
    name.remove_prefix(2);
    for (size_t i = 0; i < sequence.size(); ++i) {
        std::string_view names = sequence[i];
        // Walks through the names of one entry. For footerReference the first pass finds the bar
        // at 15 and compares "headerReference"; the rest, "footerReference", has no bar, so the
        // second pass compares it whole and returns place 0. An entry without a bar takes one
        // pass.
        for (size_t bar = names.find('|'); !names.empty(); bar = names.find('|')) {
            if (names.substr(0, bar) == name) {
                return static_cast<int32_t>(i);
            }
            // The last name must leave an empty view to end the loop. Adding 1 to npos would wrap
            // to 0 and the same name would be tried for ever.
            names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
        }
    }
    return kUnknown;
}

// The index after the tag that starts at at ('<'); npos when it does not end. Attribute values
// may hold '>' when the application's markup does not escape it.
size_t TagEnd(std::string_view s, size_t at) {
    // Holds the quote character that opened the current attribute value, or 0 outside of one.
    char quote = 0;
    for (size_t i = at + 1; i < s.size(); ++i) {
        if (quote) {
            // Only the same character closes the value, so an apostrophe inside a double-quoted
            // value is plain text, and a '>' there does not end the tag.
            quote = s[i] == quote ? 0 : quote;
        } else if (s[i] == '"' || s[i] == '\'') {
            quote = s[i];
        } else if (s[i] == '>') {
            // One past the '>', so that the end minus the start is the length of the tag.
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The index after the whole element that starts at at; npos when it is not whole, or is no
// element (a comment, a declaration).
size_t ElementEnd(std::string_view s, size_t at) {
    // Number of elements open after the tags read so far. For an element with one empty child the
    // start tag makes it 1, the child leaves it at 1 and the end tag brings it to 0, which ends
    // the element. Tag names are not compared, only counted, so well-formed nesting is the
    // writer's duty.
    int32_t depth = 0;
    while (at < s.size() && s[at] == '<') {
        // This applies at any depth: a comment, CDATA section or processing instruction inside an
        // element also makes it count as not whole. Their content may hold '<' and '>' that are
        // not tags and would upset the count.
        if (at + 1 >= s.size() || s[at + 1] == '!' || s[at + 1] == '?') {
            return std::string_view::npos;
        }
        const size_t end = TagEnd(s, at);
        if (end == std::string_view::npos) {
            return end;
        }
        if (s[at + 1] == '/') {
            // The character before the closing '>' tells an empty element from a start tag. An
            // empty element leaves the depth as it is, so one standing alone ends at once with
            // depth 0.
            --depth;
        } else if (s[end - 2] != '/') {
            ++depth;
        }
        // Below 0 can only happen on the very first tag, when the text begins with an end tag;
        // that is no element.
        if (depth <= 0) {
            return depth == 0 ? end : std::string_view::npos;
        }
        // Skips the text between tags. When no further '<' follows, at becomes npos, the loop ends
        // and the element counts as unfinished.
        at = s.find('<', end);
    }
    return std::string_view::npos;
}

// One child element with everything inside it. Markup points into the text passed to
// OrderOOXMLChildren, so it must not outlive that call. Place is the child's own index in the
// sequence or the one taken over from the child before it.
struct TChild {
    std::string_view Markup;
    int32_t Place;
};

} // namespace

// Cuts the text into whole elements, gives each a place and joins them again in ascending order.
// Nothing is added, merged or dropped: a property that two writers both contributed appears twice
// in the result. Only the outermost elements move; what they contain stays as written.
AnsiString OrderOOXMLChildren(TVDOOXMLSequence sequence, std::string_view children) {
    const std::span<const std::string_view> order = SequenceOf(sequence);
    std::vector<TChild> parts;
    int32_t previous = kUnknown;
    bool sorted = true;
    for (size_t at = 0; at < children.size();) {
        // Anything but '<' between two children, even a blank or a line break, counts as markup
        // that cannot be split. The whole input is then returned, and the parts gathered so far
        // are discarded, so the result is never half sorted.
        const size_t end = children[at] == '<' ? ElementEnd(children, at) : std::string_view::npos;
        if (end == std::string_view::npos) {
            return AnsiString(children);
        }
        const std::string_view markup = children.substr(at, end - at);
        // The search starts behind the '<'. For an empty element w:b the slash is found at 4, and
        // the name is the 3 characters from index 1. The markup ends with '>', so a delimiter is
        // always found.
        const size_t nameEnd = markup.find_first_of(" \t\r\n/>", 1);
        int32_t place = PlaceOf(order, markup.substr(1, nameEnd - 1));
        // A child the sequence does not know keeps to the one before it.
        place = place == kUnknown ? previous : place;
        // Equal places count as sorted. Places 6, 27, 22 clear the flag at the third child, and it
        // stays cleared.
        sorted = sorted && place >= previous;
        // An unknown child passes on the place it took over, so several of them in a row all stay
        // with the same known child.
        previous = place;
        parts.push_back({markup, place});
        at = end;
    }
    // Children already in order are returned without sorting. Empty input ends here as well, since
    // the loop did not run.
    if (sorted) {
        return AnsiString(children);
    }
    // The sort must be stable, because equal places are common: repeated header references or
    // levels, and unknown children that share the place of the one before them. Given sz, w14:glow
    // and b as run properties, the places are 27, 27 and 6, and the result is b, sz, w14:glow. An
    // unstable sort could put w14:glow ahead of sz.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const TChild &a, const TChild &b) { return a.Place < b.Place; });
    AnsiString s;
    // The parts cover the input without gaps, so the result has exactly its length.
    s.reserve(children.size());
    for (const TChild &part : parts) {
        s += part.Markup;
    }
    return s;
}

} // namespace vizivodu
