// The WordprocessingML parts that describe a document as a whole: numbering, font table,
// styles, settings and core properties.
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams_p.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"
#include "vizivodu/formats/ooxml/VDOOXMLItems_p.h"
#include "vizivodu/formats/ooxml/VDOOXMLWriter_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Headings.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Graphic.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/StrUtils.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vizivodu {

using namespace docparams;

namespace {

// Kinds not listed here, pictures and image lists among them, fall through to "bullet". An
// image-list counter shows images but counts, so it is written as a decimal format.
const char *NumberFormat(TVDListType type) {
    switch (type) {
    case vdlstDecimal:
    case vdlstImageListCounter:
        return "decimal";
    case vdlstLowerAlpha:
        return "lowerLetter";
    case vdlstUpperAlpha:
        return "upperLetter";
    case vdlstLowerRoman:
        return "lowerRoman";
    case vdlstUpperRoman:
        return "upperRoman";
    default:
        return "bullet";
    }
}

// The level string with its placeholders for levels 1 to 9 ("%0:s" .. "%8:s", and "%s": the
// argument after the last one, as formatting takes it; the RTF reader stores level 1 so) as
// "%1" .. "%9".
rtl::UnicodeString NumberedLevelText(const rtl::UnicodeString &format) {
    rtl::UnicodeString out;
    // The argument a bare "%s" takes: one past the last placeholder, whichever form that had.
    // "%s.%s" becomes "%1.%2", and "%2:s-%s" becomes "%3-%4", because the explicit index 2 moves
    // the counter to 3.
    size_t nextArg = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // SIZE_MAX stands for "no placeholder here". It fails the arg <= 8 test below, so one
        // comparison covers both placeholder forms.
        size_t arg = SIZE_MAX;
        // Once the ninth level has been used nextArg is 9, and a further "%s" is no placeholder:
        // its two characters are copied as they stand.
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && nextArg <= 8) {
            arg = nextArg;
            ++i;
        } else if (format[i] == u'%' && i + 3 < format.size() && format[i + 1] >= u'0' &&
                   format[i + 1] <= u'8' && format[i + 2] == u':' && format[i + 3] == u's') {
            arg = size_t(format[i + 1] - u'0');
            // Skips three of the four characters of "%0:s"; the loop's own increment skips the
            // fourth.
            i += 3;
        }
        if (arg <= 8) {
            out += u'%';
            // Arguments count from 0 and OOXML levels from 1, so argument 0 gives '1' and argument
            // 8 gives '9'. The limit of 8 keeps this a single digit.
            out += static_cast<char16_t>(u'1' + arg);
            nextArg = arg + 1;
        } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
            // A doubled percent sign is the format's escape for one literal sign. Consuming both
            // here keeps the second from starting a placeholder: "%%0:s" comes out as the text
            // "%0:s".
            out += u'%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Bullet strings are taken as they are, so a percent sign in one is plain text; only the numbered
// kinds go through NumberedLevelText. Picture kinds have no text: when their picture can be used,
// WriteListLevel writes "*" and does not call this.
AnsiString LevelText(const TVDListLevel &level) {
    switch (level.GetListType()) {
    case vdlstBullet:
        return MakeOOXMLAttrStr(level.GetFormatString());
    case vdlstUnicodeBullet:
        return MakeOOXMLAttrStr(level.GetFormatStringW());
    case vdlstPicture:
    case vdlstImageList:
        return {};
    default:
        return MakeOOXMLAttrStr(NumberedLevelText(level.GetFormatString()));
    }
}

const char *Justification(TVDMarkerAlignment alignment) {
    switch (alignment) {
    case vdmaRight:
        return "right";
    case vdmaCenter:
        return "center";
    default:
        return "left";
    }
}

// A list counts as "multilevel" only when its levels are all numbered or all unnumbered. Nine
// levels of which one is a bullet give "hybridMultilevel", and so does a list without levels. A
// single level is settled first, whatever its kind.
const char *MultiLevelType(const TVDListLevelCollection &levels) {
    const int32_t count = levels.GetCount();
    if (count == 1) {
        return "singleLevel";
    }
    bool numbered = false;
    bool unnumbered = false;
    for (int32_t i = 0; i < count; ++i) {
        (levels.GetItem(i).HasNumbering() ? numbered : unnumbered) = true;
    }
    return count == 0 || (numbered && unnumbered) ? "hybridMultilevel" : "multilevel";
}

// Without allProperties only what differs from Arial, 10 points, plain style and window text
// colour is written. Font and size match the document defaults that SaveOOXMLStylesToStream
// writes, so the two must change together. WriteListLevel asks for all properties when the
// document uses style templates, since a style may then set other values than those defaults.
AnsiString LevelFontProperties(TVDListLevel &level, bool allProperties) {
    const gfx::TFont &font = level.GetFont();
    const gfx::TFontStyles style = font.GetStyle();
    AnsiString s;
    const bool arial = rtl::SameText(font.GetName(), u"Arial");
    if (allProperties || !arial) {
        const AnsiString name = MakeOOXMLAttrStr(font.GetName());
        s += "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\"/>";
    }
    const std::pair<const char *, gfx::TFontStyle> flags[] = {
        {"b", gfx::fsBold}, {"i", gfx::fsItalic}, {"strike", gfx::fsStrikeOut}};
    for (const auto &[name, member] : flags) {
        if (allProperties || style.Contains(member)) {
            s += GetOOXMLBoolProp(name, style.Contains(member));
        }
    }
    if (allProperties || font.GetColor() != gfx::clWindowText) {
        s += GetOOXMLColorProp("color", font.GetColor());
    }
    if (allProperties || font.GetSize() != 10) {
        // w:sz counts half points, so a 10 point font is written as 20.
        s += GetOOXMLIntProp("sz", font.GetSize() * 2);
    }
    if (allProperties || style.Contains(gfx::fsUnderline)) {
        // "none" can come up only with allProperties; otherwise the condition above lets only
        // underlined fonts through.
        s += GetOOXMLStrProp("u", style.Contains(gfx::fsUnderline) ? "single" : "none");
    }
    return s;
}

} // namespace

namespace {

// The index is checked against the list's count because StorePictureBullet uses the image list and
// the index without testing them again. A level that fails here is written as an ordinary bullet
// with empty text.
bool IsImageListBullet(const TVDListLevel &level) {
    const gfx::TCustomImageList *list = level.GetImageList();
    return level.GetListType() == vdlstImageList && list && level.GetImageIndex() >= 0 &&
           level.GetImageIndex() < list->GetCount();
}

bool IsPictureBullet(const TVDListLevel &level) {
    return (level.GetListType() == vdlstPicture && level.HasPicture()) || IsImageListBullet(level);
}

// picBulletId: the level's picture bullet, -1 for a level without one. The number's tab stop
// stands in a w:tabs element: a bare w:tab is no paragraph property.
void WriteListLevel(rtl::TStream &stream, TCustomVDData &data, const TVDStyle &vdStyle,
                    const TVDListInfo &list, int32_t listNo, int32_t ilvl, TVDListLevel &level,
                    int32_t picBulletId) {
    // The children are collected in a convenient order, not the schema's; OrderOOXMLChildren sorts
    // them when the level is written. New properties can therefore be appended anywhere before
    // that call.
    AnsiString s = "<w:numFmt w:val=\"" + AnsiString(NumberFormat(level.GetListType())) + "\"/>";
    if (picBulletId >= 0) {
        // The level text has to hold something for the picture to stand in for; "*" is that
        // character, and LevelText would give an empty string for a picture level.
        s += "<w:lvlPicBulletId w:val=\"" + Num(picBulletId) + "\"/><w:lvlText w:val=\"*\"/>";
    } else {
        s += "<w:lvlText w:val=\"" + LevelText(level) + "\"/>";
    }
    s += "<w:lvlJc w:val=\"" + AnsiString(Justification(level.GetMarkerAlignment())) + "\"/>";
    if (level.HasNumbering()) {
        s += GetOOXMLIntProp("start", level.GetStartFrom());
    }
    if (level.GetOptions().Contains(vdloLegalStyleNumbering)) {
        s += GetOOXMLBoolProp("isLgl", true);
    }
    // A level restarts after a higher one by default, so the element is needed only to turn this
    // off: the value 0 makes the numbering run on.
    if (!level.GetOptions().Contains(vdloLevelReset)) {
        s += GetOOXMLIntProp("lvlRestart", 0);
    }
    // The application's own code joins the string before sorting, so it lands in schema order with
    // the rest. The list, level and list number tell the application what is being written.
    s += data.GetExtraDocXCode(vd_docxs_ListStyle, &list, ilvl, listNo);
    const int32_t left = vdStyle.GetAsTwips(level.GetLeftIndent());
    const int32_t marker = vdStyle.GetAsTwips(level.GetMarkerIndent());
    // OOXML gives the first line's offset from the left indent as one of two attributes, by
    // direction. A marker at 360 twips with a left indent of 720 gives hanging 360; a marker at
    // 720 with a left indent of 360 gives firstLine 360.
    const bool hanging = level.GetMarkerIndent() <= level.GetLeftIndent();
    s += "<w:pPr><w:tabs><w:tab w:val=\"num\" w:pos=\"" +
         Num(vdStyle.GetAsTwips(level.GetFirstIndent() + level.GetLeftIndent())) +
         "\"/></w:tabs><w:ind w:left=\"" + Num(left) +
         "\" w:" + (hanging ? "hanging" : "firstLine") + "=\"" +
         Num(hanging ? left - marker : marker - left) + "\"/></w:pPr>";
    // Levels whose kind takes no font get no run properties at all, even when all properties are
    // asked for.
    if (level.UsesFont()) {
        s += "<w:rPr>" + LevelFontProperties(level, data.UseStyleTemplates()) + "</w:rPr>";
    }
    OOXMLWrite(stream, "<w:lvl w:ilvl=\"" + Num(ilvl) + "\">" + OrderOOXMLChildren(vdoxsLevel, s) +
                           "</w:lvl>");
}

// The restarting markers that get numbering instances of their own: those the list counts
// were made from (numbered levels), so that the paragraphs' ids and the instances agree.
bool HasOwnInstance(const TVDMarkerItemInfo &marker, int32_t listNo, const TVDStyle &vdStyle) {
    // Only markers of this list that restart the numbering count. A negative level is refused
    // before the level is looked up.
    if (marker.ListNo != listNo || marker.Level < 0 || !marker.Reset) {
        return false;
    }
    // The lookup may find no level, so the pointer is tested first. Image-list counters are left
    // out by kind, even where they report numbering.
    const TVDListLevel *level = marker.GetLevelInfo(&vdStyle);
    return level && level->HasNumbering() && level->GetListType() != vdlstImageListCounter;
}

} // namespace

namespace {

// Stores the level's picture or image-list image as media of the numbering part; answers its
// relationship id (empty when nothing was stored) and its size in pixels.
AnsiString StorePictureBullet(TVDListLevel &level, TVDDocXSavingData &savingData, int32_t &width,
                              int32_t &height) {
    // The level must have passed IsPictureBullet: both branches use the image list or the graphic
    // without a null check.
    AnsiString relId;
    if (level.GetListType() == vdlstImageList) {
        AnsiString fileName;
        savingData.AddImageListImage(level.GetImageList(), level.GetImageIndex(), fileName, relId);
        width = level.GetImageList()->GetWidth();
        height = level.GetImageList()->GetHeight();
        return relId;
    }
    const gfx::TGraphic &image = *level.GetPicture().GetGraphic();
    const AnsiString name = savingData.StorePicture(image);
    width = image.GetWidth();
    height = image.GetHeight();
    return savingData.PictureRelation(name);
}

// The pictures of the picture levels, stored as media of the numbering part, each declared as
// a picture bullet numbered in the order of lists and levels.
void WritePictureBullets(rtl::TStream &stream, const TVDStyle &vdStyle,
                         TVDDocXSavingData &savingData) {
    const TVDListInfos &lists = vdStyle.GetListStyles();
    // The bullet ids start at 0 and run on across all lists rather than starting again for each
    // one. The same number goes into the shape's id and title.
    int32_t p = 0;
    for (int32_t l = 0; l < lists.GetCount(); ++l) {
        TVDListLevelCollection &levels = lists.GetItem(l).GetLevels();
        for (int32_t i = 0; i < levels.GetCount(); ++i) {
            TVDListLevel &level = levels.GetItem(i);
            if (!IsPictureBullet(level)) {
                continue;
            }
            int32_t width = 0;
            int32_t height = 0;
            const AnsiString relId = StorePictureBullet(level, savingData, width, height);
            if (relId.empty()) {
                continue;
            }
            // Records in the shared saving data that the numbering part holds at least one picture
            // bullet.
            savingData.HasNumPics = true;
            OOXMLWrite(stream,
                       "<w:numPicBullet w:numPicBulletId=\"" + Num(p) +
                           "\"><w:pict><v:shape id=\"numpic" + Num(p) +
                           "\" style=\"width:" + vdStyle.GetCSSSize(vdStyle.PixelsToUnits(width)) +
                           ";height:" + vdStyle.GetCSSSize(vdStyle.PixelsToUnits(height)) +
                           "\" o:bullet=\"t\"><v:imagedata r:id=\"" + relId +
                           "\" o:title=\"numpic" + Num(p) +
                           "\"/></v:shape></w:pict></w:numPicBullet>");
            ++p;
        }
    }
}

// The abstract number's id is the list's index in the style sheet, and WriteNumberingInstances
// refers to it by that same index. Skipping a list here would leave its instances pointing at
// nothing.
void WriteAbstractNumberings(rtl::TStream &stream, TCustomVDData &data, const TVDStyle &vdStyle) {
    const TVDListInfos &lists = vdStyle.GetListStyles();
    // The picture bullets in the order they were declared; a repeated level reuses its own.
    int32_t picBullets = 0;
    for (int32_t l = 0; l < lists.GetCount(); ++l) {
        TVDListInfo &list = lists.GetItem(l);
        const TVDListLevelCollection &levels = list.GetLevels();
        OOXMLWrite(stream,
                   "<w:abstractNum w:abstractNumId=\"" + Num(l) + "\">" +
                       OrderOOXMLChildren(
                           vdoxsAbstractNum,
                           "<w:multiLevelType w:val=\"" + AnsiString(MultiLevelType(levels)) +
                               "\"/>" + data.GetExtraDocXCode(vd_docxs_ListStyle, &list, -1, l)));
        // A list of two or more levels defines all nine; the last level repeats.
        const int32_t count = levels.GetCount();
        // With three levels, positions 0 to 2 take their own level and 3 to 8 take level 2 again.
        // A list of one level writes just that one, and an empty list writes none, so the clamped
        // index below is never used with a count of 0.
        const int32_t written = count < 2 ? count : 9;
        for (int32_t i = 0; i < written; ++i) {
            TVDListLevel &level = levels.GetItem(std::min(i, count - 1));
            int32_t picBulletId = -1;
            if (IsPictureBullet(level)) {
                // Only a level's first appearance takes a new id. The repeats follow directly
                // after the last real level, so picBullets - 1 is still that level's id.
                picBulletId = i < count ? picBullets++ : picBullets - 1;
            }
            WriteListLevel(stream, data, vdStyle, list, l, i, level, picBulletId);
        }
        OOXMLWrite(stream, "</w:abstractNum>");
    }
}

// One plain instance per list, each followed by the start overrides of its restarting markers
// in the header and footer documents and then in the document itself.
void WriteNumberingInstances(rtl::TStream &stream, const std::vector<TCustomVDData *> &docs,
                             const TVDStyle &vdStyle, const TVDIntegerList &counts) {
    // One counter runs through all lists. If list 0 has a count of 3 and list 1 a count of 1, list
    // 0 gets ids 1 (plain), 2 and 3 (restarts) and list 1 gets 4. SaveOOXMLListTable works out the
    // same starting ids from the counts alone, so each list must write exactly as many instances
    // as its count says.
    int32_t numId = 1;
    for (int32_t l = 0; l < vdStyle.GetListStyles().GetCount(); ++l) {
        OOXMLWrite(stream, "<w:num w:numId=\"" + Num(numId++) + "\"><w:abstractNumId w:val=\"" +
                               Num(l) + "\"/></w:num>");
        // A count of 1 is the plain instance alone, so the markers need no search. A list beyond
        // the end of the counts is treated the same way.
        if (l >= counts.GetCount() || counts.Get(l) <= 1) {
            continue;
        }
        for (TCustomVDData *doc : docs) {
            // Header and footer slots may be null, and a document may have no marker list; both
            // simply add no instances.
            TVDMarkerList *markers = doc ? doc->GetMarkers(false) : nullptr;
            for (int32_t m = 0; markers && m < markers->Count(); ++m) {
                const TVDMarkerItemInfo &marker = *markers->Get(m);
                if (!HasOwnInstance(marker, l, vdStyle)) {
                    continue;
                }
                // The override touches only the marker's own level and gives it the marker's start
                // value; the other levels follow the abstract numbering.
                OOXMLWrite(stream, "<w:num w:numId=\"" + Num(numId++) +
                                       "\"><w:abstractNumId w:val=\"" + Num(l) +
                                       "\"/><w:lvlOverride w:ilvl=\"" + Num(marker.Level) +
                                       "\"><w:startOverride w:val=\"" + Num(marker.StartFrom) +
                                       "\"/></w:lvlOverride></w:num>");
            }
        }
    }
}

} // namespace

// On entry ListOverrideOffsetsList1 holds the number of numbering instances for each list; on
// return it and ListOverrideOffsetsList2 hold each list's first numbering id. A second call with
// the same saving data would take those ids for counts.
void TCustomVDData::SaveOOXMLListTable(rtl::TStream &stream, TVDDocXSavingData &savingData,
                                       TCustomVDData *const headers[6]) {
    // Has to be in place before the bullets are stored, so that their pictures and relationships
    // go to the numbering part.
    TVDDocXPartScope scope(savingData, vddocxpNumbering);
    const TVDStyle &vdStyle = *GetVDStyle();
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream,
               "<w:numbering " +
                   GetOOXMLNamespaceAttrs({"ve", "o", "r", "m", "v", "wp", "w10", "w", "wne"}) +
                   ">");
    // The schema wants picture bullets first, then abstract numberings, then instances, so these
    // three calls cannot be reordered.
    WritePictureBullets(stream, vdStyle, savingData);
    WriteAbstractNumberings(stream, *this, vdStyle);
    // The six header and footer documents come before the main one. This order decides which
    // restarting marker gets which id, so it has to match the order in which the paragraphs' ids
    // are counted.
    std::vector<TCustomVDData *> docs(headers, headers + 6);
    docs.push_back(this);
    TVDIntegerList &counts = savingData.ListOverrideOffsetsList1;
    WriteNumberingInstances(stream, docs, vdStyle, counts);
    OOXMLWrite(stream, "</w:numbering>");
    // The counts become the lists' first numbering ids.
    int32_t first = 1;
    for (int32_t l = 0; l < counts.GetCount(); ++l) {
        // The count is read before its slot is overwritten. Counts 3, 1, 2 become first ids 1, 4,
        // 5.
        const int32_t count = counts.Get(l);
        counts.Put(l, first);
        first += count;
    }
    // Both lists start out with the same first ids.
    savingData.ListOverrideOffsetsList2.Assign(counts);
}

// The fonts are gathered with the table builder the RTF side uses. It also fills a map from styles
// to fonts, which has no use in this part.
void TCustomVDData::SaveOOXMLFontTableToStream(rtl::TStream &stream) {
    TVDRTFTables tables;
    TVDIntegerList styleToFont;
    MakeFontTable(tables, styleToFont);
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream, "<w:fonts " + GetOOXMLNamespaceAttrs({"r", "w"}) + ">");
    const TVDRTFFontTable &fonts = tables.GetFontTable();
    for (int32_t i = 0; i < fonts.Count(); ++i) {
        char charset[4];
        // The character set is written as at least two hexadecimal digits, so 0 becomes "00" and
        // 204 becomes "CC".
        std::snprintf(charset, sizeof charset, "%02X", static_cast<unsigned>(fonts.Get(i).Charset));
        OOXMLWrite(stream, "<w:font w:name=\"" + MakeOOXMLAttrStr(fonts.Get(i).FontName) +
                               "\"><w:charset w:val=\"" + charset + "\"/></w:font>");
    }
    OOXMLWrite(stream, "</w:fonts>");
}

namespace {

// A template's own properties: paragraph properties (with its parent's tabs) and run
// properties, each inside its element when not empty.
AnsiString TemplateProperties(TCustomVDData &data, const TVDStyleTemplate &t, int32_t k,
                              bool paragraph) {
    const TVDStyle &vdStyle = *data.GetVDStyle();
    AnsiString s;
    if (paragraph) {
        AnsiString para =
            t.GetParaStyle().GetOOXMLStr(vdStyle, 0, TVDStyleTemplate::GetTabs(t.GetParent()),
                                         t.ValidParaProperties) +
            data.GetExtraDocXCode(vd_docxs_StyleTemplatePara, &t, -1, k);
        // A "heading N" template without an outline level of its own (as LibreOffice writes
        // them into RTF) gets its name's, so that a reader that goes by levels sees it too.
        const int32_t heading = HeadingLevelOfName(t.GetName());
        // The trailing space makes the search match the element itself with its attribute. It runs
        // after the application's code was added, so a level from there is respected as well and
        // no second one is written.
        if (heading > 0 && para.find("<w:outlineLvl ") == AnsiString::npos) {
            // Outline levels count from 0 in OOXML: "heading 3" gets the value 2.
            para += GetOOXMLIntProp("outlineLvl", heading - 1);
        }
        if (!para.empty()) {
            s += "<w:pPr>" + OrderOOXMLChildren(vdoxsParaProps, para) + "</w:pPr>";
        }
    }
    // As the template shows its own properties, with what its chain gives beside them: an
    // underline's kind of its own goes with the underline its base sets. The automatic underline
    // colour against a base's colour is the text's, black for the automatic one: "auto"
    // LibreOffice shows as no line, and nothing as the base's colour.
    TFontInfo shown(nullptr);
    // A text template is applied in the text role and every other kind in the paragraph role.
    // Either way "shown" ends up with inherited values too; which of them are written is decided
    // by "own" below.
    if (t.GetKind() == vdstkText) {
        TVDStyleTemplate::ApplyToTextStyle(&t, shown, nullptr);
    } else {
        TVDStyleTemplate::ApplyToTextStyle(nullptr, shown, &t);
    }
    TVDFontInfoProperties own = t.ValidTextProperties;
    // An underline colour of clNone means "as the text". It is replaced by the text's actual
    // colour, or by black where that is the window text colour, so that the file names a definite
    // colour.
    if (own.Contains(vdfiUnderlineColor)) {
        if (shown.GetUnderlineColor() == gfx::clNone) {
            shown.SetUnderlineColor(shown.GetColor() == gfx::clWindowText ? gfx::clBlack
                                                                          : shown.GetColor());
        }
        // In OOXML the colour is an attribute of the underline element, so the kind must be
        // written with it, even when the kind is inherited.
        own.Include(vdfiUnderlineType);
    }
    // "shown" supplies the values and "own" picks the properties, so that inherited settings stay
    // with the parent style instead of being repeated here.
    const AnsiString run = shown.GetOOXMLStr(vdStyle, own) +
                           data.GetExtraDocXCode(vd_docxs_StyleTemplateText, &t, -1, k);
    if (!run.empty()) {
        s += "<w:rPr>" + OrderOOXMLChildren(vdoxsRunProps, run) + "</w:rPr>";
    }
    return s;
}

// srCharacter is for pure text templates. A template of both kinds is written twice, as
// srParagraph and as srLinkedCharacter, and the role selects the name, base and link of each half.
enum TStyleRole { srParagraph, srCharacter, srLinkedCharacter };

// name, qFormat, basedOn, next, link and the application's code; the caller puts them in the
// schema's order.
AnsiString TemplateCommon(TCustomVDData &data, const TVDStyleTemplateCollection &templates,
                          const TVDStyleTemplate &t, int32_t k, TStyleRole role) {
    const TVDStyleTemplate *parent = t.GetParent();
    const AnsiString parentNo = parent ? Num(parent->GetIndex()) : AnsiString();
    // Both halves of a linked pair need names of their own, so the character half of "Quote"
    // becomes "Quote Text", adjusted further if a template already has that name.
    const rtl::UnicodeString name =
        role == srLinkedCharacter ? templates.MakeNameUnique(t.GetName() + u" Text") : t.GetName();
    AnsiString s = "<w:name w:val=\"" + MakeOOXMLAttrStr(name) + "\"/>";
    if (t.GetQuickAccess()) {
        s += "<w:qFormat/>";
    }
    AnsiString basedOn;
    // A paragraph style without a parent gets no base. A character style falls back to "def" when
    // it has no parent, and the character half of a linked pair also does so when its parent is
    // "Normal". With another parent of index 4, the base is "c4".
    if (role == srParagraph) {
        basedOn = parentNo;
    } else if (parent && (role == srCharacter || parent != templates.GetNormalStyleTemplate())) {
        basedOn = "c" + parentNo;
    } else {
        basedOn = "def";
    }
    if (!basedOn.empty()) {
        s += "<w:basedOn w:val=\"" + basedOn + "\"/>";
    }
    // Only paragraph styles can name the style of the following paragraph.
    if (role == srParagraph && t.GetNext()) {
        s += "<w:next w:val=\"" + Num(t.GetNext()->GetIndex()) + "\"/>";
    }
    // The halves point at each other: paragraph style "5" links to "c5", and "c5" links back to
    // "5".
    if (t.GetKind() == vdstkParaText) {
        s += "<w:link w:val=\"" + (role == srParagraph ? "c" + Num(k) : Num(k)) + "\"/>";
    }
    return s + data.GetExtraDocXCode(vd_docxs_StyleTemplate, &t, -1, k);
}

// Each template as a paragraph style (styleId its index), a character style ("c" + index) or
// both, linked; "def" is the default character style the character styles build on.
void WriteTemplateStyles(rtl::TStream &stream, TCustomVDData &data,
                         const TVDStyleTemplateCollection &templates) {
    // "def" is written once, just ahead of the first template that yields a character style. A
    // collection of pure paragraph templates has no use for it and gets none.
    bool defaultWritten = false;
    for (int32_t k = 0; k < templates.GetCount(); ++k) {
        const TVDStyleTemplate &t = templates.GetItem(k);
        if (t.GetKind() != vdstkPara && !defaultWritten) {
            OOXMLWrite(stream, "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"def\">"
                               "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority "
                               "w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>");
            defaultWritten = true;
        }
        if (t.GetKind() != vdstkText) {
            // The comparison is by address, so t must stay a reference into the collection; a copy
            // would never be recognised as the default.
            const bool normal = &t == templates.GetNormalStyleTemplate();
            OOXMLWrite(stream,
                       AnsiString("<w:style w:type=\"paragraph\"") +
                           (normal ? " w:default=\"1\"" : "") + " w:styleId=\"" + Num(k) + "\">" +
                           OrderOOXMLChildren(vdoxsStyle,
                                              TemplateCommon(data, templates, t, k, srParagraph) +
                                                  TemplateProperties(data, t, k, true)) +
                           "</w:style>");
        }
        // Not an alternative to the block above: a template of both kinds passes through both and
        // yields two styles with the same index.
        if (t.GetKind() != vdstkPara) {
            const TStyleRole role = t.GetKind() == vdstkText ? srCharacter : srLinkedCharacter;
            OOXMLWrite(stream, "<w:style w:type=\"character\" w:styleId=\"c" + Num(k) + "\">" +
                                   OrderOOXMLChildren(vdoxsStyle,
                                                      TemplateCommon(data, templates, t, k, role) +
                                                          TemplateProperties(data, t, k, false)) +
                                   "</w:style>");
        }
    }
}

// The "Normal" template, when the document uses templates and has one.
const TVDStyleTemplate *NormalTemplate(TCustomVDData &data) {
    return data.UseStyleTemplates()
               ? data.GetVDStyle()->GetStyleTemplates().GetNormalStyleTemplate()
               : nullptr;
}

// The style of the paragraphs that name none: the "Normal" template's, else one the styles part
// adds ("0" without templates; "Normal", which no template's number is, where the templates have
// no "Normal").
AnsiString DefaultParaStyleId(TCustomVDData &data) {
    if (const TVDStyleTemplate *normal = NormalTemplate(data)) {
        return Num(normal->GetIndex());
    }
    return data.UseStyleTemplates() ? "Normal" : "0";
}

// The "heading N" styles of AddedHeadingStyleLevel for the levels the paragraph styles use,
// on the style the other paragraphs name by default.
void WriteAddedHeadingStyles(rtl::TStream &stream, TCustomVDData &data) {
    const TVDStyle &sheet = *data.GetVDStyle();
    // Slot 0 collects the paragraphs that need no added style. The loop below starts at 1 and so
    // ignores it.
    bool used[MaxHeadingLevel + 1] = {};
    for (int32_t i = 0; i < sheet.GetParaStyles().GetCount(); ++i) {
        used[AddedHeadingStyleLevel(data, sheet.GetParaStyles().GetItem(i))] = true;
    }
    const AnsiString base = DefaultParaStyleId(data);
    for (int32_t level = 1; level <= MaxHeadingLevel; ++level) {
        if (!used[level]) {
            continue;
        }
        // For level 2 this gives the id "Heading2", the name "heading 2" and outline level 1. The
        // children are already in schema order here, since this string does not go through
        // OrderOOXMLChildren.
        OOXMLWrite(stream, "<w:style w:type=\"paragraph\" w:styleId=\"" +
                               AddedHeadingStyleId(level) + "\"><w:name w:val=\"heading " +
                               Num(level) + "\"/><w:basedOn w:val=\"" + base + "\"/>" +
                               "<w:qFormat/><w:pPr>" + GetOOXMLIntProp("outlineLvl", level - 1) +
                               "</w:pPr></w:style>");
    }
}

} // namespace

// Answers the level of the heading style to be added for this paragraph, or 0 for none.
// WriteAddedHeadingStyles defines styles by this result, so code that names such a style for a
// paragraph has to use the same test, or it would refer to an undefined style.
int32_t AddedHeadingStyleLevel(TCustomVDData &data, const TCustomVDParaInfo &para) {
    if (!para.IsHeading(MaxHeadingLevel)) {
        return 0;
    }
    const int32_t level = para.GetOutlineLevel();
    if (!data.UseStyleTemplates()) {
        return level;
    }
    const TVDStyleTemplateCollection &templates = data.GetVDStyle()->GetStyleTemplates();
    const TVDStyleTemplate *templ = templates.FindItemById(para.GetStyleTemplateId());
    // A paragraph with a template other than "Normal" keeps that template's style. Where the
    // templates already have a heading for the level, a second one would only compete with it.
    if ((templ && templ != templates.GetNormalStyleTemplate()) ||
        FindHeadingTemplate(templates, level)) {
        return 0;
    }
    return level;
}

// Template styles use a bare number or "c" with a number, and the fixed ids are "def" and
// "Normal", so these ids cannot clash with them.
AnsiString AddedHeadingStyleId(int32_t level) {
    return "Heading" + Num(level);
}

void TCustomVDData::SaveOOXMLStylesToStream(rtl::TStream &stream) {
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream, "<w:styles " + GetOOXMLNamespaceAttrs({"r", "w"}) + ">");
    // Sizes are in half points, so 20 is 10 points, and a line value of 240 with the "auto" rule
    // is single spacing. The defaults must come before the styles in the part.
    OOXMLWrite(stream,
               "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" "
               "w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/>"
               "</w:rPr></w:rPrDefault><w:pPrDefault>"
               "<w:pPr><w:widowControl w:val=\"0\"/><w:spacing w:after=\"0\" w:before=\"0\" "
               "w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>");
    if (UseStyleTemplates()) {
        WriteTemplateStyles(stream, *this, GetVDStyle()->GetStyleTemplates());
    }
    // Paragraphs carry their formatting directly, so one base style is all a reader needs. Also
    // with templates none of which is "Normal" (RTF without a style sheet): a reader found no
    // style for the paragraphs that name none (python-docx's was None).
    if (!NormalTemplate(*this)) {
        OOXMLWrite(stream, "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"" +
                               DefaultParaStyleId(*this) +
                               "\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>");
    }
    WriteAddedHeadingStyles(stream, *this);
    OOXMLWrite(stream, "</w:styles>");
}

bool TCustomVDData::SaveOOXMLDocumentSettingsToStream(rtl::TStream &stream) {
    const TVDAnsiString extra = GetExtraDocXCode(vd_docxs_Settings, nullptr, -1, -1);
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream,
               "<w:settings " + GetOOXMLNamespaceAttrs({"o", "r", "m", "v", "w10", "w"}) + ">");
    // The settings go to memory first, because they have to be sorted together with the
    // application's code and the compatibility element before anything reaches the stream.
    rtl::TMemoryStream settings;
    if (GetRTFOptions().Contains(vdrtfSaveDocParameters)) {
        if (const TVDDocParameters *params = GetDocParameters(false)) {
            params->SaveOOXMLDocumentSettings(settings);
        }
    }
    const auto *bytes = reinterpret_cast<const char *>(settings.GetMemory());
    // An empty memory stream may have no buffer, and a string must not be built from a null
    // pointer; the empty literal with size 0 stands in for it.
    const AnsiString own(bytes ? bytes : "", static_cast<size_t>(settings.GetSize()));
    // The compatibility element is written even when saving document parameters is off. Without it
    // Word opens the file in its compatibility mode for older formats.
    OOXMLWrite(stream,
               OrderOOXMLChildren(vdoxsSettings,
                                  own + extra +
                                      "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                                      "w:uri=\"http://schemas.microsoft.com/office/word\" "
                                      "w:val=\"15\"/></w:compat>"));
    OOXMLWrite(stream, "</w:settings>");
    return true;
}

bool TCustomVDData::SaveOOXMLCorePropertiesToStream(rtl::TStream &stream) {
    const TVDAnsiString extra = GetExtraDocXCode(vd_docxs_CoreProperties, nullptr, -1, -1);
    const TVDDocParameters *params =
        GetRTFOptions().Contains(vdrtfSaveDocParameters) ? GetDocParameters(false) : nullptr;
    // Parameters with no author, title or comments count as absent, so on their own they do not
    // bring the part into being.
    if (params && !params->HasOOXMLCoreProperties()) {
        params = nullptr;
    }
    // This test comes before the first write: a result of false means the stream is untouched and
    // there is no part to add.
    if (!params && extra.empty()) {
        return false;
    }
    OOXMLWrite(stream, OOXMLDeclaration);
    OOXMLWrite(stream, "<cp:coreProperties " + GetOOXMLNamespaceAttrs({"cp", "dc"}) + ">");
    if (params) {
        params->SaveOOXMLCoreProperties(stream);
    }
    OOXMLWrite(stream, extra + "</cp:coreProperties>");
    return true;
}

namespace {

// Comments for the core properties: line breaks as "_x000d_", and "_x" kept literal.
rtl::UnicodeString PrepareComments(const rtl::UnicodeString &s) {
    // The first pass turns every kind of line break into CR LF, so the second has one form to look
    // for. "a", LF, "b_x" ends up as "a_x000d_b_x005f_x".
    rtl::UnicodeString lines;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' || s[i] == u'\n') {
            // A CR directly followed by LF is one break; a CR or LF alone is a break as well.
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
                ++i;
            }
            lines += u"\r\n";
        } else {
            lines += s[i];
        }
    }
    rtl::UnicodeString out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // "_x" could be read as the start of an escape, so its underscore is escaped itself: a
        // literal "_x000d_" in the text becomes "_x005f_x000d_". Doing this in the same pass that
        // writes the line break escapes keeps those from being escaped again.
        if (lines[i] == u'_' && i + 1 < lines.size() && lines[i + 1] == u'x') {
            out += u"_x005f_";
            continue;
        }
        if (lines[i] == u'\r' && i + 1 < lines.size() && lines[i + 1] == u'\n') {
            out += u"_x000d_";
            ++i;
            continue;
        }
        out += lines[i];
    }
    return out;
}

} // namespace

// Writes only the children of a section's properties; the enclosing element is the caller's. They
// go out unsorted, so the order of page size, margins and title page flag here must stay the
// schema's.
void TVDDocParameters::SaveOOXMLSectionProperties(rtl::TStream &stream) const {
    auto twips = [this](TVDLength v) { return std::to_string(ToTwips(v)); };
    std::string out = "<w:pgSz w:w=\"" + twips(PageWidth) + "\" w:h=\"" + twips(PageHeight) + "\"";
    // The width and height are written as stored; landscape only adds the attribute and does not
    // swap them.
    if (Orientation == poLandscape) {
        out += " w:orient=\"landscape\"";
    }
    out += "/><w:pgMar w:top=\"" + twips(TopMargin) + "\" w:right=\"" + twips(RightMargin) +
           "\" w:bottom=\"" + twips(BottomMargin) + "\" w:left=\"" + twips(LeftMargin) +
           "\" w:header=\"" + twips(HeaderY) + "\" w:footer=\"" + twips(FooterY) +
           "\" w:gutter=\"0\"/>";
    if (TitlePage) {
        out += "<w:titlePg/>";
    }
    VDFWrite(stream, out);
}

// Writes bare elements without a root; SaveOOXMLDocumentSettingsToStream sorts them and encloses
// them in the settings element.
void TVDDocParameters::SaveOOXMLDocumentSettings(rtl::TStream &stream) const {
    std::string out = "<w:zoom";
    if (ZoomMode == vdzmFullPage) {
        out += " w:val=\"fullPage\"";
    } else if (ZoomMode == vdzmPageWidth) {
        out += " w:val=\"bestFit\"";
    }
    // The percentage is written in every zoom mode; the mode attribute is left out for modes other
    // than full page and page width.
    out += " w:percent=\"" + std::to_string(ZoomPercent) + "\"/>";
    if (MirrorMargins) {
        out += "<w:mirrorMargins/>";
    }
    if (FacingPages) {
        out += "<w:evenAndOddHeaders/>";
    }
    VDFWrite(stream, out);
}

// Has to test the same fields that SaveOOXMLCoreProperties writes. A field added only there would
// be lost whenever it is the sole one set, because the part would be skipped.
bool TVDDocParameters::HasOOXMLCoreProperties() const {
    return !Author.empty() || !Title.empty() || !Comments.empty();
}

void TVDDocParameters::SaveOOXMLCoreProperties(rtl::TStream &stream) const {
    std::string out;
    if (!Author.empty()) {
        out += "<dc:creator>" + MakeOOXMLStr(Author) + "</dc:creator>";
    }
    if (!Title.empty()) {
        out += "<dc:title>" + MakeOOXMLStr(Title) + "</dc:title>";
    }
    if (!Comments.empty()) {
        // Line breaks are encoded before the XML escaping, while they are still plain characters
        // in the text.
        out += "<dc:description>" + MakeOOXMLStr(PrepareComments(Comments)) + "</dc:description>";
    }
    VDFWrite(stream, out);
}

} // namespace vizivodu
