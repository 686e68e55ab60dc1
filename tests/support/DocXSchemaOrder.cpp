// The element sequences of the WordprocessingML schema for the elements our writers make, and a
// small XML walk that holds each part's elements against them.
#include "tests/support/DocXSchemaOrder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace wbtest {

namespace {

// One element's children in the order its schema type's sequence lists them. Names joined by
// "|" share a place (a choice); "*" stands for every child the list does not name; without it a
// child the list does not name is a fault.
struct TSequence {
    // The name with its prefix, as it stands in the markup. Prefixes are compared as text and not
    // resolved to namespaces.
    std::string_view Parent;
    // An entry's index is its place. The views point at string literals, so they stay valid for
    // the whole run.
    std::vector<std::string_view> Children;
};

// ECMA-376 Part 1 (5th edition, transitional), wml.xsd and dml-wordprocessingDrawing.xsd.
const std::vector<TSequence> &Sequences() {
    // Built once, at first use, and never changed afterwards: SequenceOf returns pointers into it
    // that the open elements keep. An element without a row here has its children left unchecked.
    static const std::vector<TSequence> sequences = {
        {"w:document", {"w:background", "w:body"}},
        {"w:body", {"*", "w:sectPr"}},
        {"w:p", {"w:pPr", "*"}},
        {"w:r", {"w:rPr", "*"}},
        {"w:tbl", {"w:tblPr", "w:tblGrid", "*"}},
        {"w:tr", {"w:tblPrEx", "w:trPr", "*"}},
        {"w:tc", {"w:tcPr", "*"}},
        // CT_PPr: EG_PPrBase, then rPr, sectPr, pPrChange.
        {"w:pPr",
         {"w:pStyle",
          "w:keepNext",
          "w:keepLines",
          "w:pageBreakBefore",
          "w:framePr",
          "w:widowControl",
          "w:numPr",
          "w:suppressLineNumbers",
          "w:pBdr",
          "w:shd",
          "w:tabs",
          "w:suppressAutoHyphens",
          "w:kinsoku",
          "w:wordWrap",
          "w:overflowPunct",
          "w:topLinePunct",
          "w:autoSpaceDE",
          "w:autoSpaceDN",
          "w:bidi",
          "w:adjustRightInd",
          "w:snapToGrid",
          "w:spacing",
          "w:ind",
          "w:contextualSpacing",
          "w:mirrorIndents",
          "w:suppressOverlap",
          "w:jc",
          "w:textDirection",
          "w:textAlignment",
          "w:textboxTightWrap",
          "w:outlineLvl",
          "w:divId",
          "w:cnfStyle",
          "w:rPr",
          "w:sectPr",
          "w:pPrChange"}},
        // CT_RPr and CT_ParaRPr (whose revision marks come first): EG_RPrBase as a sequence, as
        // the first edition and the strict schema have it.
        {"w:rPr",
         {"w:ins",
          "w:del",
          "w:moveFrom",
          "w:moveTo",
          "w:rStyle",
          "w:rFonts",
          "w:b",
          "w:bCs",
          "w:i",
          "w:iCs",
          "w:caps",
          "w:smallCaps",
          "w:strike",
          "w:dstrike",
          "w:outline",
          "w:shadow",
          "w:emboss",
          "w:imprint",
          "w:noProof",
          "w:snapToGrid",
          "w:vanish",
          "w:webHidden",
          "w:color",
          "w:spacing",
          "w:w",
          "w:kern",
          "w:position",
          "w:sz",
          "w:szCs",
          "w:highlight",
          "w:u",
          "w:effect",
          "w:bdr",
          "w:shd",
          "w:fitText",
          "w:vertAlign",
          "w:rtl",
          "w:cs",
          "w:em",
          "w:lang",
          "w:eastAsianLayout",
          "w:specVanish",
          "w:oMath",
          "w:rPrChange"}},
        {"w:tblPr",
         {"w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
          "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders",
          "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook", "w:tblCaption", "w:tblDescription",
          "w:tblPrChange"}},
        // CT_TrPrBase is a choice: any order is valid. We hold to the order it lists, as
        // LibreOffice and Word write it.
        {"w:trPr",
         {"w:cnfStyle", "w:divId", "w:gridBefore", "w:gridAfter", "w:wBefore", "w:wAfter",
          "w:cantSplit", "w:trHeight", "w:tblHeader", "w:tblCellSpacing", "w:jc", "w:hidden",
          "w:ins", "w:del", "w:trPrChange"}},
        {"w:tcPr",
         {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd",
          "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark",
          "w:headers", "w:cellIns", "w:cellDel", "w:cellMerge", "w:tcPrChange"}},
        {"w:sectPr",
         {"w:headerReference|w:footerReference",
          "w:footnotePr",
          "w:endnotePr",
          "w:type",
          "w:pgSz",
          "w:pgMar",
          "w:paperSrc",
          "w:pgBorders",
          "w:lnNumType",
          "w:pgNumType",
          "w:cols",
          "w:formProt",
          "w:vAlign",
          "w:noEndnote",
          "w:titlePg",
          "w:textDirection",
          "w:bidi",
          "w:rtlGutter",
          "w:docGrid",
          "w:printerSettings",
          "w:sectPrChange"}},
        {"w:tblBorders",
         {"w:top", "w:left|w:start", "w:bottom", "w:right|w:end", "w:insideH", "w:insideV"}},
        {"w:tcBorders",
         {"w:top", "w:left|w:start", "w:bottom", "w:right|w:end", "w:insideH", "w:insideV",
          "w:tl2br", "w:tr2bl"}},
        {"w:pBdr", {"w:top", "w:left", "w:bottom", "w:right", "w:between", "w:bar"}},
        {"w:pgBorders", {"w:top", "w:left", "w:bottom", "w:right"}},
        {"w:tblCellMar", {"w:top", "w:left|w:start", "w:bottom", "w:right|w:end"}},
        {"w:tcMar", {"w:top", "w:left|w:start", "w:bottom", "w:right|w:end"}},
        {"w:tabs", {"w:tab"}},
        {"w:numPr", {"w:ilvl", "w:numId", "w:numberingChange", "w:ins"}},
        {"w:styles", {"w:docDefaults", "w:latentStyles", "w:style"}},
        {"w:docDefaults", {"w:rPrDefault", "w:pPrDefault"}},
        {"w:style", {"w:name",          "w:aliases",
                     "w:basedOn",       "w:next",
                     "w:link",          "w:autoRedefine",
                     "w:hidden",        "w:uiPriority",
                     "w:semiHidden",    "w:unhideWhenUsed",
                     "w:qFormat",       "w:locked",
                     "w:personal",      "w:personalCompose",
                     "w:personalReply", "w:rsid",
                     "w:pPr",           "w:rPr",
                     "w:tblPr",         "w:trPr",
                     "w:tcPr",          "w:tblStylePr"}},
        {"w:numbering", {"w:numPicBullet", "w:abstractNum", "w:num", "w:numIdMacAtCleanup"}},
        {"w:abstractNum",
         {"w:nsid", "w:multiLevelType", "w:tmpl", "w:name", "w:styleLink", "w:numStyleLink",
          "w:lvl"}},
        {"w:lvl",
         {"w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
          "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"}},
        {"w:num", {"w:abstractNumId", "w:lvlOverride"}},
        {"w:lvlOverride", {"w:startOverride", "w:lvl"}},
        {"w:fonts", {"w:font"}},
        {"w:font",
         {"w:altName", "w:panose1", "w:charset", "w:family", "w:notTrueType", "w:pitch", "w:sig",
          "w:embedRegular", "w:embedBold", "w:embedItalic", "w:embedBoldItalic"}},
        {"w:settings",
         {"w:writeProtection",
          "w:view",
          "w:zoom",
          "w:removePersonalInformation",
          "w:removeDateAndTime",
          "w:doNotDisplayPageBoundaries",
          "w:displayBackgroundShape",
          "w:printPostScriptOverText",
          "w:printFractionalCharacterWidth",
          "w:printFormsData",
          "w:embedTrueTypeFonts",
          "w:embedSystemFonts",
          "w:saveSubsetFonts",
          "w:saveFormsData",
          "w:mirrorMargins",
          "w:alignBordersAndEdges",
          "w:bordersDoNotSurroundHeader",
          "w:bordersDoNotSurroundFooter",
          "w:gutterAtTop",
          "w:hideSpellingErrors",
          "w:hideGrammaticalErrors",
          "w:activeWritingStyle",
          "w:proofState",
          "w:formsDesign",
          "w:attachedTemplate",
          "w:linkStyles",
          "w:stylePaneFormatFilter",
          "w:stylePaneSortMethod",
          "w:documentType",
          "w:mailMerge",
          "w:revisionView",
          "w:trackRevisions",
          "w:doNotTrackMoves",
          "w:doNotTrackFormatting",
          "w:documentProtection",
          "w:autoFormatOverride",
          "w:styleLockTheme",
          "w:styleLockQFSet",
          "w:defaultTabStop",
          "w:autoHyphenation",
          "w:consecutiveHyphenLimit",
          "w:hyphenationZone",
          "w:doNotHyphenateCaps",
          "w:showEnvelope",
          "w:summaryLength",
          "w:clickAndTypeStyle",
          "w:defaultTableStyle",
          "w:evenAndOddHeaders",
          "w:bookFoldRevPrinting",
          "w:bookFoldPrinting",
          "w:bookFoldPrintingSheets",
          "w:drawingGridHorizontalSpacing",
          "w:drawingGridVerticalSpacing",
          "w:displayHorizontalDrawingGridEvery",
          "w:displayVerticalDrawingGridEvery",
          "w:doNotUseMarginsForDrawingGridOrigin",
          "w:drawingGridHorizontalOrigin",
          "w:drawingGridVerticalOrigin",
          "w:doNotShadeFormData",
          "w:noPunctuationKerning",
          "w:characterSpacingControl",
          "w:printTwoOnOne",
          "w:strictFirstAndLastChars",
          "w:noLineBreaksAfter",
          "w:noLineBreaksBefore",
          "w:savePreviewPicture",
          "w:doNotValidateAgainstSchema",
          "w:saveInvalidXml",
          "w:ignoreMixedContent",
          "w:alwaysShowPlaceholderText",
          "w:doNotDemarcateInvalidXml",
          "w:saveXmlDataOnly",
          "w:useXSLTWhenSaving",
          "w:saveThroughXslt",
          "w:showXMLTags",
          "w:alwaysMergeEmptyNamespace",
          "w:updateFields",
          "w:hdrShapeDefaults",
          "w:footnotePr",
          "w:endnotePr",
          "w:compat",
          "w:docVars",
          "w:rsids",
          "m:mathPr",
          "w:attachedSchema",
          "w:themeFontLang",
          "w:clrSchemeMapping",
          "w:doNotIncludeSubdocsInStats",
          "w:doNotAutoCompressPictures",
          "w:forceUpgrade",
          "w:captions",
          "w:readModeInkLockDown",
          "w:smartTagType",
          "sl:schemaLibrary",
          "w:shapeDefaults",
          "w:doNotEmbedSmartTags",
          "w:decimalSymbol",
          "w:listSeparator"}},
        // The legacy compatibility options come before the named settings.
        {"w:compat", {"*", "w:compatSetting"}},
        {"wp:inline",
         {"wp:extent", "wp:effectExtent", "wp:docPr", "wp:cNvGraphicFramePr", "a:graphic"}},
        // Word's relative sizes follow the graphic, as extensions of the anchor.
        {"wp:anchor",
         {"wp:simplePos", "wp:positionH", "wp:positionV", "wp:extent", "wp:effectExtent",
          "wp:wrapNone|wp:wrapSquare|wp:wrapTight|wp:wrapThrough|wp:wrapTopAndBottom", "wp:docPr",
          "wp:cNvGraphicFramePr", "a:graphic", "wp14:sizeRelH", "wp14:sizeRelV"}},
        {"pic:pic", {"pic:nvPicPr", "pic:blipFill", "pic:spPr"}},
        // ISO/IEC 29500-3: alternatives first, one fallback last.
        {"mc:AlternateContent", {"mc:Choice", "mc:Fallback"}},
        {"wps:wsp",
         {"wps:cNvPr", "wps:cNvSpPr|wps:cNvCnPr", "wps:spPr", "wps:style", "wps:extLst",
          "wps:txbx|wps:linkedTxbx", "wps:bodyPr"}},
    };
    return sequences;
}

// Null means that the element has no row, and callers then accept children of any name in any
// order.
const TSequence *SequenceOf(std::string_view parent) {
    for (const TSequence &s : Sequences()) {
        if (s.Parent == parent) {
            return &s;
        }
    }
    return nullptr;
}

// The place of child in the sequence; -1 when the sequence does not name it.
int32_t PlaceOf(const TSequence &sequence, std::string_view child, bool &wildcard) {
    // A child named in the list takes its own place, and only one that is named nowhere falls back
    // to the place of "*". In w:body, w:p gets 0 through the star and w:sectPr gets 1.
    wildcard = false;
    int32_t star = -1;
    for (size_t i = 0; i < sequence.Children.size(); ++i) {
        std::string_view names = sequence.Children[i];
        if (names == "*") {
            // The search goes on past the star, because a later entry may still name the child.
            star = static_cast<int32_t>(i);
            continue;
        }
        // Takes the joined names one at a time and compares each as a whole. For "w:left|w:start"
        // both names return the same index. At the last name find gives npos, so substr takes the
        // rest, and names then becomes empty and ends the loop.
        while (!names.empty()) {
            const size_t bar = names.find('|');
            if (names.substr(0, bar) == child) {
                return static_cast<int32_t>(i);
            }
            names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
        }
    }
    wildcard = star >= 0;
    return star;
}

// One element whose end tag has not been met yet. The walk keeps these on a stack with the
// innermost last.
struct TOpen {
    std::string Name;
    // Null when the children are not checked.
    const TSequence *Sequence;
    // The furthest place a child has reached so far, -1 before the first. It only moves forward.
    int32_t Place = -1;
    // The child that set Place, named in the message when a later one comes too late.
    std::string Previous;
    // Whose sequence the children stand in: the element itself, or for a branch of
    // mc:AlternateContent the element that holds the wrapper.
    std::string Owner;
    // Of mc:AlternateContent: the furthest place one of its branches reached, and how often
    // mc:Fallback stood in it.
    int32_t Reached = -1;
    // The child that set Reached. It becomes the holder's Previous when the wrapper ends.
    std::string ReachedBy;
    int32_t Fallbacks = 0;
};

// Looks at the name alone; both callers also check that the parent is mc:AlternateContent before
// they treat the element as a branch.
bool IsBranch(const std::string &name) {
    return name == "mc:Choice" || name == "mc:Fallback";
}

// The index after the markup that begins at at ('<'), or npos when it does not end.
size_t TagEnd(const std::string &xml, size_t at) {
    // Comments, CDATA and processing instructions end only at their own closing mark. A '>' or a
    // quote inside them means nothing, so they are dealt with before the search for the end of a
    // tag.
    for (const auto &[open, close] :
         {std::pair{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
        if (xml.compare(at, std::string_view(open).size(), open) == 0) {
            const size_t end = xml.find(close, at);
            return end == std::string::npos ? end : end + std::string_view(close).size();
        }
    }
    // Holds the quote mark that opened the current attribute value, or 0 outside one. A '>' within
    // a value does not end the tag, so val="a>b" is passed over whole, and an apostrophe inside
    // double quotes does not close them.
    char quote = 0;
    for (size_t i = at + 1; i < xml.size(); ++i) {
        if (quote) {
            quote = xml[i] == quote ? 0 : quote;
        } else if (xml[i] == '"' || xml[i] == '\'') {
            quote = xml[i];
        } else if (xml[i] == '>') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// The caller passes the index just after "<" or "</". The name stops at white space, '/' or '>',
// so "w:b/>" gives w:b.
std::string TagName(const std::string &xml, size_t from) {
    const size_t end = xml.find_first_of(" \t\r\n/>", from);
    return xml.substr(from, end - from);
}

// Checks the new element against its parent's sequence, then puts it on the stack with the
// sequence its own children must follow.
void OpenChild(std::vector<TOpen> &open, const std::string &name, size_t at,
               std::vector<std::string> &faults) {
    const std::string where = " at " + std::to_string(at);
    // The wrapper itself has no place in its holder's sequence. It is let through here, and the
    // children of its branches are checked in its stead.
    if (!open.empty() && open.back().Sequence && name != "mc:AlternateContent") {
        TOpen &parent = open.back();
        bool wildcard = false;
        const int32_t place = PlaceOf(*parent.Sequence, name, wildcard);
        // A child at fault does not move the parent's place, so the next ones are still measured
        // from the last good child and one misplaced element gives one fault.
        if (place < 0) {
            faults.push_back(parent.Owner + ": " + name + " is no child it may have" + where);
        } else if (place < parent.Place) {
            // In w:tcPr, w:vAlign has place 11 and w:shd has 6. With w:shd second, 6 < 11 gives
            // "w:tcPr: w:shd after w:vAlign". A w:hideMark after that, at 12, is fine again.
            faults.push_back(parent.Owner + ": " + name + " after " + parent.Previous + where);
        } else {
            // An equal place passes too, so a child may repeat, names that share a place may
            // follow each other, and children under "*" may come in any order.
            parent.Place = place;
            parent.Previous = name;
        }
    }
    // The other fields keep their defaults: no child seen yet and no branch reached.
    TOpen child{name, SequenceOf(name)};
    child.Owner = name;
    // A branch of mc:AlternateContent stands where the wrapper stands (ISO/IEC 29500-3): its
    // children continue the sequence of the element holding the wrapper, from the wrapper's place.
    const bool branch =
        IsBranch(name) && !open.empty() && open.back().Name == "mc:AlternateContent";
    // The count is kept in the wrapper, which is still the last on the stack because the new child
    // is not pushed yet.
    if (branch && name == "mc:Fallback" && ++open.back().Fallbacks > 1) {
        faults.push_back("mc:AlternateContent: a second mc:Fallback" + where);
    }
    // The last entry is the wrapper and the one before it is the holder. A wrapper that is the
    // root element has no holder, and its branches then keep no sequence.
    if (branch && open.size() >= 2) {
        const TOpen &holder = open[open.size() - 2];
        child.Sequence = holder.Sequence;
        // Each branch starts from a copy of the holder's place, not from where the branch before
        // it ended. In a w:r whose w:rPr is past, place 0, w:drawing in mc:Choice reaches 1, and
        // mc:Fallback still begins at 0.
        child.Place = holder.Place;
        child.Previous = holder.Previous;
        child.Owner = holder.Owner + " (" + name + ")";
    }
    // Pushing can move the whole vector, so it comes after the last use of the references into it.
    open.push_back(child);
}

// Ends the innermost element; a branch hands the place it reached to its wrapper, and the wrapper
// the furthest of them to the element holding it, so what follows must come after every branch.
void CloseElement(std::vector<TOpen> &open) {
    // A copy, because pop_back destroys the entry and its values are still needed below.
    const TOpen closed = open.back();
    open.pop_back();
    if (open.empty()) {
        return;
    }
    TOpen &parent = open.back();
    // Keeps the largest place of all branches, whichever comes last. An empty branch hands over
    // the place it started from, which moves nothing in the holder.
    if (IsBranch(closed.Name) && parent.Name == "mc:AlternateContent" &&
        closed.Place > parent.Reached) {
        parent.Reached = closed.Place;
        parent.ReachedBy = closed.Previous;
    } else if (closed.Name == "mc:AlternateContent" && parent.Sequence &&
               closed.Reached > parent.Place) {
        // If w:drawing in a branch took a w:r to place 1, a w:rPr after the wrapper, at 0, is now
        // reported as standing after w:drawing. A holder that is itself a branch passes the place
        // on in the same way when it ends.
        parent.Place = closed.Reached;
        parent.Previous = closed.ReachedBy;
    }
}

} // namespace

// Goes from one '<' to the next, skips the text between, and keeps the open elements on a stack.
// Faults in the order are collected and the walk goes on. Broken markup ends it, because the stack
// would no longer match the text. Positions in the messages are byte offsets into xml.
std::vector<std::string> WordprocessingOrderFaults(const std::string &xml) {
    std::vector<std::string> faults;
    std::vector<TOpen> open;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at)) {
        const size_t end = TagEnd(xml, at);
        if (end == std::string::npos) {
            faults.push_back("markup does not end at " + std::to_string(at));
            break;
        }
        // The character after '<' tells the kinds apart: '/' for an end tag, '?' or '!' for markup
        // that is no element, and anything else for a start tag.
        const char kind = at + 1 < xml.size() ? xml[at + 1] : 0;
        if (kind == '/') {
            // The end tag has to name the innermost open element, since CloseElement takes off the
            // last entry without looking at a name.
            if (open.empty() || open.back().Name != TagName(xml, at + 2)) {
                faults.push_back("end tag without its start at " + std::to_string(at));
                break;
            }
            CloseElement(open);
        } else if (kind != '?' && kind != '!') {
            OpenChild(open, TagName(xml, at + 1), at, faults);
            // end is one past '>', so end - 2 is the character before it: the slash in <w:b/>. A
            // value that ends in a slash does not mislead it, as its closing quote stands there.
            // Such an element has no end tag, so it is closed at once.
            if (xml[end - 2] == '/') {
                CloseElement(open);
            }
        }
        // Going on from the end of the markup keeps a '<' inside a comment or CDATA from being
        // read as a tag.
        at = end;
    }
    return faults;
}

namespace {

// Builds a little-endian number of up to four bytes: 50 4b 03 04 gives 0x04034b50. The caller
// makes sure that the bytes lie within s.
uint32_t Le(const std::string &s, size_t at, size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // The cast to uint8_t comes first, or a byte of 0x80 and above could be widened as a
        // negative number and set all the higher bits.
        v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
    }
    return v;
}

// Unpacks in a single call into a buffer of exactly the size the header gives. A damaged stream,
// or one that does not fit, returns false, and out is then not to be used.
bool Inflate(const std::string &data, size_t size, std::string &out) {
    out.assign(size, '\0');
    z_stream z{};
    // Negative window bits mean raw deflate data without a zlib header or checksum, which is how a
    // zip archive stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return false;
    }
    // next_in may be declared without const, hence the cast; inflate only reads from it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // Runs before the result is judged, so zlib's memory is freed on failure too.
    inflateEnd(&z);
    // Z_OK is not enough here: only Z_STREAM_END says that the stream was unpacked to its end.
    return rc == Z_STREAM_END;
}

// Relationship parts are XML too. Other entries, such as pictures, must not reach the tag walk.
bool IsXMLPart(const std::string &name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

} // namespace

// Walks the local file headers from the front and does not use the central directory, so the sizes
// must stand in the local headers. Returns name and unpacked content in archive order.
std::vector<std::pair<std::string, std::string>> UnzipEntries(const std::string &zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t at = 0;
    // 30 is the length of a local header's fixed part, so every field read below lies inside the
    // data. Any other signature, normally that of the central directory, ends the walk.
    while (at + 30 <= zip.size() && Le(zip, at, 4) == 0x04034b50) {
        const uint32_t method = Le(zip, at + 8, 2);
        const uint32_t packed = Le(zip, at + 18, 4);
        const uint32_t size = Le(zip, at + 22, 4);
        const uint32_t nameLength = Le(zip, at + 26, 2);
        const uint32_t extra = Le(zip, at + 28, 2);
        // The name and the extra field follow the fixed part. With word/document.xml, 17 bytes,
        // and no extra field the content starts at at + 47.
        const size_t data = at + 30 + nameLength + extra;
        if (data + packed > zip.size()) {
            // An entry that runs past the end gives up the whole archive, also the entries read
            // before it, and ExpectDocXInSchemaOrder reports that as no archive.
            return {};
        }
        std::string body = zip.substr(data, packed);
        // Method 8 is deflate; the bytes of any other method are taken as they are, which is right
        // for stored entries. When unpacking fails the entry stays in the list with an empty body.
        if (method == 8) {
            std::string inflated;
            body = Inflate(body, size, inflated) ? inflated : std::string();
        }
        entries.emplace_back(zip.substr(at + 30, nameLength), body);
        at = data + packed;
    }
    return entries;
}

void ExpectWordprocessingOrder(const std::vector<std::pair<std::string, std::string>> &entries,
                               const std::string &what) {
    for (const auto &[name, text] : entries) {
        if (!IsXMLPart(name)) {
            continue;
        }
        for (const std::string &fault : WordprocessingOrderFaults(text)) {
            // ADD_FAILURE lets the test go on, so one run shows the faults of every part. The
            // label is optional, and the space after it is left out with it.
            ADD_FAILURE() << what << (what.empty() ? "" : " ") << name << ": " << fault;
        }
    }
}

// package holds the bytes of the file, not its path.
void ExpectDocXInSchemaOrder(const std::string &package, const std::string &what) {
    const auto entries = UnzipEntries(package);
    // Without this check an unreadable package would pass, since there would be no part to find a
    // fault in.
    if (entries.empty()) {
        ADD_FAILURE() << what << ": no archive";
        return;
    }
    ExpectWordprocessingOrder(entries, what);
}

} // namespace wbtest
