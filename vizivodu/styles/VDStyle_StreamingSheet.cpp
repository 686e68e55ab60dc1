// The component streaming of list styles, style templates and the style sheet: their
// published-property tables, the properties they define beside them, and the sheet written to
// and read from a component stream.
#include "vizivodu/styles/VDStyle_Streaming_p.h"

#include "platform/gfx/Colors.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

namespace {

// Describes list styles, style templates and the whole style sheet to the component stream, and
// saves and loads a sheet through it. The sheet's table holds its style collections as objects, so
// writing the sheet as a root component reaches the styles below it. Values that do not fit a
// plain entry, such as marker formats in hexadecimal, ids and property sets, are added in
// DefineProperties. Loading copies the current sheet, reads the stream into the copy, and lets
// TakeStreamed bring the result back. A property added to the table may therefore need a line in
// TakeStreamed as well.
const UnicodeString BulletFormat = u"\u00b7";

// The level's marker font as the stream holds it: the font is made when a property is read.
class TStreamedMarkerFont final : public rtl::TPersistent {
public:
    // Only a reference is kept, so this object must not outlive its level; the level owns it
    // through FStreamedFont.
    explicit TStreamedMarkerFont(TVDListLevel &level) : FLevel(level) {}
    static const rtl::TClassInfo &StaticClassInfo();
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
    // Asks the level each time instead of keeping a pointer, so the entries of the table work on
    // the font the level has at that moment.
    TVDMarkerFont &Font() { return FLevel.GetFont(); }

private:
    TVDListLevel &FLevel;
};

const rtl::TClassInfo &TStreamedMarkerFont::StaticClassInfo() {
    using T = TStreamedMarkerFont;
    // Registered under the name TVDMarkerFont, though the object only passes values to and from
    // the level's font. The storing conditions are tested on the live font: a Size of 10 is
    // written, while 8 and anything below 1 are left out; Height is written only from 0 upwards,
    // and Name only when it is not Arial.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDMarkerFont", &rtl::TPersistent::StaticClassInfo())
            .Int(
                "Charset", [](T &f) { return f.Font().GetCharset(); },
                [](T &f, gfx::TFontCharset v) { f.Font().SetCharset(v); })
            .Default(gfx::TFontCharset(1))
            .Int(
                "Color", [](T &f) { return f.Font().GetColor(); },
                [](T &f, TColor v) { f.Font().SetColor(v); })
            .Default(gfx::clWindowText)
            .Idents(gfx::ColorIdents())
            .Int(
                "Height", [](T &f) { return f.Font().GetHeight(); },
                [](T &f, int32_t v) { f.Font().SetHeight(v); })
            .Stored([](T &f) { return f.Font().GetHeight() >= 0; })
            .Str(
                "Name", [](T &f) { return f.Font().GetName(); },
                [](T &f, const UnicodeString &v) { f.Font().SetName(v); })
            .Stored([](T &f) { return f.Font().GetName() != u"Arial"; })
            .Enum(
                "Pitch", [](T &f) { return f.Font().GetPitch(); },
                [](T &f, gfx::TFontPitch v) { f.Font().SetPitch(v); },
                {"fpDefault", "fpVariable", "fpFixed"})
            .Default(gfx::fpDefault)
            .Int(
                "Size", [](T &f) { return f.Font().GetSize(); },
                [](T &f, int32_t v) { f.Font().SetSize(v); })
            .Stored([](T &f) { return f.Font().GetSize() >= 1 && f.Font().GetSize() != 8; })
            .Set(
                "Style", [](T &f) { return ToStreamed(f.Font().GetStyle()); },
                [](T &f, TStreamedFontStyles v) { f.Font().SetStyle(FromStreamed(v)); },
                FontStyleNames())
            .Default(TStreamedFontStyles{})
            .Build();
    return info;
}

// The document that answers image-list requests for the level's list style, if any.
TCustomVDDataHooks *LevelVDData(const TVDListLevel &level) {
    // Climbs from the level to its collection, to the list style that owns it and to that style's
    // collection, and takes VDData there. Each step allows for a broken link, so a level outside a
    // list style, or a list style outside a TVDListInfos, gives null.
    const auto *levels = dynamic_cast<const TVDListLevelCollection *>(level.GetCollection());
    const TVDListInfo *list = levels ? levels->GetOwner() : nullptr;
    const auto *lists = list ? dynamic_cast<const TVDListInfos *>(list->GetCollection()) : nullptr;
    return lists ? lists->VDData : nullptr;
}

// The text is moved into the lambda, because the callers pass a temporary string that is gone by
// the time the writer runs.
rtl::TWriterProc WriteHexString(std::string hex) {
    return [hex = std::move(hex)](rtl::TWriter &w) { w.WriteString(rtl::Utf8ToUtf16(hex)); };
}

// Hexadecimal digits are plain ASCII, so the conversion from UTF-16 cannot alter them.
std::string ReadHexString(rtl::TReader &reader) {
    return rtl::Utf16ToUtf8(reader.ReadString());
}

} // namespace

// ---- list styles ----

rtl::TPersistent &TVDListLevel::GetStreamedFont() {
    // Made on the first request and then reused. Making it does not ask for the level's font, so
    // the request alone creates none; whether Font is written is decided by HasFont in the table.
    if (!FStreamedFont) {
        FStreamedFont = std::make_unique<TStreamedMarkerFont>(*this);
    }
    return *FStreamedFont;
}

const rtl::TClassInfo &TVDListLevel::StaticClassInfo() {
    using T = TVDListLevel;
    // Picture and Font go through helper objects and are written only when HasPicture or HasFont
    // says so. ImageList is written as a component reference only when no document answers for the
    // level; otherwise ILTag in DefineProperties takes its place, so a level uses one form or the
    // other.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDListLevel", &rtl::TPersistent::StaticClassInfo())
            .Enum("ListType", &T::GetListType, &T::SetListType,
                  {"vdlstBullet", "vdlstPicture", "vdlstImageList", "vdlstDecimal",
                   "vdlstLowerAlpha", "vdlstUpperAlpha", "vdlstLowerRoman", "vdlstUpperRoman",
                   "vdlstImageListCounter", "vdlstUnicodeBullet"})
            .Default(vdlstBullet)
            .Object("Picture", [](T &l) -> rtl::TPersistent & { return l.GetStreamedPicture(); })
            .Stored(&T::HasPicture)
            .Reference("ImageList", &T::GetImageList, &T::SetImageList)
            .Stored([](T &l) { return !LevelVDData(l); })
            .Int("ImageIndex", &T::GetImageIndex, &T::SetImageIndex)
            .Default(0)
            .Int("LeftIndent", &T::GetLeftIndent, &T::SetLeftIndent)
            .Default(0)
            .Int("FirstIndent", &T::GetFirstIndent, &T::SetFirstIndent)
            .Default(10)
            .Int("MarkerIndent", &T::GetMarkerIndent, &T::SetMarkerIndent)
            .Default(0)
            .Enum("MarkerAlignment", &T::GetMarkerAlignment, &T::SetMarkerAlignment,
                  {"vdmaLeft", "vdmaRight", "vdmaCenter"})
            .Default(vdmaLeft)
            .Object("Font", [](T &l) -> rtl::TPersistent & { return l.GetStreamedFont(); })
            .Stored(&T::HasFont)
            .Set("Options", &T::GetOptions, &T::SetOptions,
                 {"vdloContinuous", "vdloLevelReset", "vdloLegalStyleNumbering"})
            .Default(TVDListLevelOptions{vdloContinuous, vdloLevelReset})
            .Int("StartFrom", &T::GetStartFrom, &T::SetStartFrom)
            .Default(1)
            .Build();
    return info;
}

void TVDListLevel::DefineProperties(rtl::TFiler &filer) {
    TVDCollectionItem::DefineProperties(filer);
    // ILTag is defined only when LevelVDData finds a document. The stream then holds the tag of
    // the image list, a number, and on reading the document is asked for the list that belongs to
    // it.
    if (TCustomVDDataHooks *vdData = LevelVDData(*this)) {
        filer.DefineProperty(
            "ILTag",
            [this, vdData](rtl::TReader &r) {
                SetImageList(vdData->VDFImageListNeeded(r.ReadInteger()));
            },
            FImageList ? rtl::TWriterProc(
                             [this](rtl::TWriter &w) { w.WriteInteger(FImageList->GetTag()); })
                       : nullptr);
    }
    // Left out when the string is empty. The hexadecimal text is made during this call and not
    // when the writer runs, so a later change of the string would not reach the stream.
    filer.DefineProperty(
        "FormatStringWCode",
        [this](rtl::TReader &r) { FFormatStringW = VDFHexToUnicode(ReadHexString(r)); },
        FFormatStringW.empty() ? nullptr : WriteHexString(VDFUnicodeToHex(FFormatStringW)));
    // The single bullet character counts as the usual format and is not written. An empty format
    // differs from it, so the stream does record that one.
    const bool storeFormat = FFormatString != BulletFormat;
    // The ANSI form is defined first and the Unicode form after it. A character outside the ANSI
    // code page can be lost in the first, but the second is read later into the same field and
    // replaces it, so the order of the two definitions has to stay.
    filer.DefineProperty(
        "FormatStringCode",
        [this](rtl::TReader &r) {
            // Undoes the writer's steps in reverse: hexadecimal text to bytes, then bytes to
            // Unicode.
            FFormatString = rtl::AnsiToUnicode(VDFHexToString(ReadHexString(r)));
        },
        storeFormat ? WriteHexString(VDFStringToHex(rtl::UnicodeToAnsi(FFormatString))) : nullptr);
    filer.DefineProperty(
        "FormatStringCodeW",
        [this](rtl::TReader &r) { FFormatString = VDFHexToUnicode(ReadHexString(r)); },
        storeFormat ? WriteHexString(VDFUnicodeToHex(FFormatString)) : nullptr);
}

const rtl::TClassInfo &TVDListInfo::StaticClassInfo() {
    using T = TVDListInfo;
    // The levels are reached through the streamed object of their collection. The record
    // properties come with the table of TCustomVDInfo and keep its checks.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDListInfo", &TCustomVDInfo::StaticClassInfo())
            .Object("Levels",
                    [](T &l) -> rtl::TPersistent & { return l.GetLevels().GetStreamed(); })
            .Bool("OneLevelPreview", &T::GetOneLevelPreview, &T::SetOneLevelPreview)
            .Default(false)
            .Build();
    return info;
}

void TVDListInfo::DefineProperties(rtl::TFiler &filer) {
    TCustomVDInfo::DefineProperties(filer);
    // Written without a condition, whatever the value, so each streamed list style carries its id.
    filer.DefineProperty(
        "LstID", [this](rtl::TReader &r) { SetListID(r.ReadInteger()); },
        [this](rtl::TWriter &w) { w.WriteInteger(GetListID()); });
}

// ---- style templates ----

const rtl::TClassInfo &TVDStyleTemplate::StaticClassInfo() {
    using T = TVDStyleTemplate;
    // The types of TextStyle and ParaStyle are among those IsTemplateStyle tests for, so
    // BaseStyleNo, StyleName, Standard and StyleTemplateId are not written for them, and finding
    // one of these on reading raises an error.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDStyleTemplate", &rtl::TPersistent::StaticClassInfo())
            .Object("TextStyle", [](T &t) -> TVDSTFontInfo & { return t.GetTextStyle(); })
            .Object("ParaStyle", [](T &t) -> TVDSTParaInfo & { return t.GetParaStyle(); })
            .Str("Name", &T::GetName, &T::SetName)
            .Int("ParentId", &T::GetParentId, &T::SetParentId)
            .Default(-1)
            .Int("NextId", &T::GetNextId, &T::SetNextId)
            .Default(-1)
            .Enum("Kind", &T::GetKind, &T::SetKind, {"vdstkParaText", "vdstkPara", "vdstkText"})
            .Default(vdstkParaText)
            .Bool("QuickAccess", &T::GetQuickAccess, &T::SetQuickAccess)
            .Default(true)
            .Build();
    return info;
}

void TVDStyleTemplate::DefineProperties(rtl::TFiler &filer) {
    TVDCollectionItem::DefineProperties(filer);
    // The id is written whatever its value, and read back through SetIdForLoading instead of a
    // setter in the table.
    filer.DefineProperty(
        "IDProp", [this](rtl::TReader &r) { SetIdForLoading(r.ReadInteger()); },
        [this](rtl::TWriter &w) { w.WriteInteger(GetId()); });
    // This set and ValidTextProps are left out when empty. Each must be read and written with its
    // own name list: paragraph names begin with vdpi and text names with vdfi, so a mix-up would
    // match nothing and give an empty set.
    filer.DefineProperty(
        "ValidParaProps",
        [this](rtl::TReader &r) {
            ValidParaProperties = TVDParaInfoProperties::FromBits(
                ReadPropertySetValue(r, ParaPropertyStreamNames(), u"ValidParaProps"));
        },
        ValidParaProperties.Empty() ? nullptr : rtl::TWriterProc([this](rtl::TWriter &w) {
            w.WriteSet(ValidParaProperties.Bits(), ParaPropertyStreamNames());
        }));
    filer.DefineProperty(
        "ValidTextProps",
        [this](rtl::TReader &r) {
            // Replaces the whole set. A value that is not a set raises an error before the
            // assignment, so the old set is then kept.
            ValidTextProperties = TVDFontInfoProperties::FromBits(
                ReadPropertySetValue(r, TextPropertyStreamNames(), u"ValidTextProps"));
        },
        ValidTextProperties.Empty() ? nullptr : rtl::TWriterProc([this](rtl::TWriter &w) {
            w.WriteSet(ValidTextProperties.Bits(), TextPropertyStreamNames());
        }));
}

// ---- the style sheet ----

#define WB_SHEET_COLOR(name, def)                                                                  \
    Int(#name, &T::Get##name, &T::Set##name).Default(TColor(def)).Idents(gfx::ColorIdents())

const rtl::TClassInfo &TVDStyle::StaticClassInfo() {
    using T = TVDStyle;
    // These lists are made before the table, whose construction uses them. This one serves
    // footnotes, endnotes and sidenotes, each with its own default.
    static const std::vector<std::string> seqTypes = {
        "vdseqDecimal", "vdseqLowerAlpha", "vdseqUpperAlpha", "vdseqLowerRoman", "vdseqUpperRoman"};
    // Shared by GridStyle and GridReadOnlyStyle. The order has to follow the pen style enum, as
    // the names carry no numbers.
    static const std::vector<std::string> penStyles = {
        "psSolid", "psDash",        "psDot",       "psDashDot",  "psDashDotDot",
        "psClear", "psInsideFrame", "psUserStyle", "psAlternate"};
    // WB_SHEET_COLOR builds an entry from one word: Color gives the property name with GetColor
    // and SetColor, so the three must share that word. HoverColor is written out because its
    // getter is wrapped in a lambda. TakeStreamed walks this table, so a new integer, boolean or
    // enum is copied without further work, but a new object or floating-point property needs its
    // own line there. StyleTemplates is written only for a sheet that has no main sheet.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<T>("TVDStyle", &rtl::TComponent::StaticClassInfo())
            .Int("SpacesInTab", &T::GetSpacesInTab, &T::SetSpacesInTab)
            .Default(0)
            .Int("DefTabWidth", &T::GetDefTabWidth, &T::SetDefTabWidth)
            .Default(48)
            .Int("JumpCursor", &T::GetJumpCursor, &T::SetJumpCursor)
            .Default(TCursor(101))
            .Int("LineSelectCursor", &T::GetLineSelectCursor, &T::SetLineSelectCursor)
            .Default(TCursor(106))
            .Bool("FullRedraw", &T::GetFullRedraw, &T::SetFullRedraw)
            .Default(false)
            .Bool("UseSound", &T::GetUseSound, &T::SetUseSound)
            .Default(true)
            .WB_SHEET_COLOR(Color, gfx::clWindow)
            .Int(
                "HoverColor", [](T &s) { return s.GetHoverColor(); }, &T::SetHoverColor)
            .Default(gfx::clNone)
            .Idents(gfx::ColorIdents())
            .WB_SHEET_COLOR(CurrentItemColor, gfx::clNone)
            .WB_SHEET_COLOR(SelColor, gfx::clHighlight)
            .WB_SHEET_COLOR(SelTextColor, gfx::clHighlightText)
            .WB_SHEET_COLOR(InactiveSelColor, gfx::clHighlight)
            .WB_SHEET_COLOR(InactiveSelTextColor, gfx::clHighlightText)
            .WB_SHEET_COLOR(CheckpointColor, gfx::clGreen)
            .WB_SHEET_COLOR(CheckpointEvColor, gfx::clLime)
            .WB_SHEET_COLOR(PageBreakColor, gfx::clBtnShadow)
            .WB_SHEET_COLOR(SoftPageBreakColor, gfx::clBtnFace)
            .WB_SHEET_COLOR(LiveSpellingColor, gfx::clRed)
            .WB_SHEET_COLOR(FloatingLineColor, 0xBDA28A)
            .WB_SHEET_COLOR(SpecialCharactersColor, gfx::clNone)
            .WB_SHEET_COLOR(GridColor, gfx::clBtnFace)
            .WB_SHEET_COLOR(GridReadOnlyColor, gfx::clBtnFace)
            .Enum("GridStyle", &T::GetGridStyle, &T::SetGridStyle, penStyles)
            .Default(gfx::psDot)
            .Enum("GridReadOnlyStyle", &T::GetGridReadOnlyStyle, &T::SetGridReadOnlyStyle,
                  penStyles)
            .Default(gfx::psClear)
            .Enum("SelectionMode", &T::GetSelectionMode, &T::SetSelectionMode,
                  {"vdsmChar", "vdsmWord", "vdsmParagraph"})
            .Default(vdsmWord)
            .Enum("SelectionStyle", &T::GetSelectionStyle, &T::SetSelectionStyle,
                  {"vdssItems", "vdssLines"})
            .Default(vdssItems)
            .Enum("TextBackgroundKind", &T::GetTextBackgroundKind, &T::SetTextBackgroundKind,
                  {"vdtbkSimple", "vdtbkItems", "vdtbkLines"})
            .Default(vdtbkItems)
            .WB_SHEET_COLOR(FieldHighlightColor, gfx::clBtnFace)
            .Enum("FieldHighlightType", &T::GetFieldHighlightType, &T::SetFieldHighlightType,
                  {"vdfhNever", "vdfhCurrent", "vdfhAlways"})
            .Default(vdfhCurrent)
            .WB_SHEET_COLOR(DisabledFontColor, gfx::clNone)
            .Enum("FootnoteNumbering", &T::GetFootnoteNumbering, &T::SetFootnoteNumbering, seqTypes)
            .Default(vdseqDecimal)
            .Enum("EndnoteNumbering", &T::GetEndnoteNumbering, &T::SetEndnoteNumbering, seqTypes)
            .Default(vdseqLowerRoman)
            .Enum("SidenoteNumbering", &T::GetSidenoteNumbering, &T::SetSidenoteNumbering, seqTypes)
            .Default(vdseqLowerAlpha)
            .Bool("FootnotePageReset", &T::GetFootnotePageReset, &T::SetFootnotePageReset)
            .Default(true)
            .Enum("LineWrapMode", &T::GetLineWrapMode, &T::SetLineWrapMode,
                  {"vdWrapAnywhere", "vdWrapSimple", "vdWrapNormal"})
            .Default(vdWrapNormal)
            .Int("DefUnicodeStyle", &T::GetDefUnicodeStyle, &T::SetDefUnicodeStyle)
            .Default(-1)
            .Int("DefCodePage", &T::GetDefCodePage, &T::SetDefCodePage)
            .Default(TVDCodePage(0))
            .Object("InvalidPicture",
                    [](T &s) -> rtl::TPersistent & { return s.GetStreamedInvalidPicture(); })
            .Enum("Units", &T::GetUnits, &T::SetUnits, {"vdstuPixels", "vdstuTwips"})
            .Default(vdstuPixels)
            .Enum("FontQuality", &T::GetFontQuality, &T::SetFontQuality,
                  {"fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased",
                   "fqClearType", "fqClearTypeNatural"})
            .Default(fqDefault)
            .Enum("SelectionHandleKind", &T::GetSelectionHandleKind, &T::SetSelectionHandleKind,
                  {"vdshkWedge", "vdshkCircle"})
            .Default(vdshkWedge)
            .Enum("TextEngine", &T::GetTextEngine, &T::SetTextEngine,
                  {"vdteWindows", "vdteUniscribe"})
            .Default(vdteUniscribe)
            .Object(
                "StyleTemplates",
                [](T &s) -> rtl::TPersistent & { return s.GetOwnStyleTemplates().GetStreamed(); })
            .Stored([](T &s) { return !s.GetMainVDStyle(); })
            .Reference("MainVDStyle", &T::GetMainVDStyle, &T::SetMainVDStyle)
            .Object("TextStyles",
                    [](T &s) -> rtl::TPersistent & { return s.GetTextStyles().GetStreamed(); })
            .Object("ParaStyles",
                    [](T &s) -> rtl::TPersistent & { return s.GetParaStyles().GetStreamed(); })
            .Object("ListStyles",
                    [](T &s) -> rtl::TPersistent & { return s.GetListStyles().GetStreamed(); })
            .Build();
    return info;
}

#undef WB_SHEET_COLOR

namespace {

// Everything the stream stores of a sheet, copied from source; the name and the main sheet
// first, the only parts that can be refused, so that a refusal changes nothing.
void TakeStreamed(TVDStyle &target, TVDStyle &source) {
    // Remembered so that the main sheet can be put back if the name is refused.
    TVDStyle *oldMain = target.GetMainVDStyle();
    target.SetMainVDStyle(source.GetMainVDStyle());
    try {
        target.SetName(source.GetName());
    } catch (const rtl::Exception &) {
        // Nothing but the main sheet has been changed at this point, so this one call undoes
        // everything. The error then goes on to the caller.
        target.SetMainVDStyle(oldMain);
        throw;
    }
    // Copies the simple values through the accessors the stream uses. Objects are skipped, because
    // passing them on as numbers could at best make two sheets share one object; the calls after
    // the loop copy their contents instead.
    for (const rtl::TPropInfo &p : TVDStyle::StaticClassInfo().Properties) {
        if (p.Kind == rtl::tkString) {
            p.SetStr(target, p.GetStr(source));
        } else if (p.Kind != rtl::tkClass && p.Kind != rtl::tkFloat) {
            // Integers, booleans and enums all travel as ordinals here.
            p.SetOrd(target, p.GetOrd(source));
        }
    }
    // From here on comes what the loop does not reach: the tag, two members that have no table
    // entry, and the objects.
    target.SetTag(source.GetTag());
    target.SetInvalidPicture(&source.GetInvalidPicture());
    target.DefaultUnicodeStyles = source.DefaultUnicodeStyles;
    target.IgnoreStyleTemplates = source.IgnoreStyleTemplates;
    target.SetParaStyles(source.GetParaStyles());
    target.SetTextStyles(source.GetTextStyles());
    TVDListInfos &lists = target.GetListStyles();
    // The flag is raised on the target's list styles for this one assignment and then returned to
    // the value it had. It is not simply cleared, because it may have been set before the call.
    const bool allowIds = lists.ViziVoduAllowAssignListID;
    lists.ViziVoduAllowAssignListID = true;
    target.SetListStyles(source.GetListStyles());
    lists.ViziVoduAllowAssignListID = allowIds;
    // Both sides use GetOwnStyleTemplates, so the copy runs between the two sheets' own
    // collections whether or not a main sheet is set.
    target.GetOwnStyleTemplates().AssignLoaded(source.GetOwnStyleTemplates());
}

} // namespace

// Writes this sheet itself as the root component, with no copy made first. The tables and the
// DefineProperties methods decide what goes out.
void TVDStyle::SaveToComponentStream(rtl::TStream &stream) {
    rtl::TWriter(stream).WriteRootComponent(*this);
}

void TVDStyle::LoadFromComponentStream(rtl::TStream &stream) {
    // A copy of this sheet reads the stream, so that what the stream does not hold stays as it
    // is here and a stream that fails half-way leaves this sheet untouched.
    TVDStyle loaded(nullptr);
    // Fills the copy with the present state, so a property the stream does not mention comes back
    // with its present value in the last step.
    TakeStreamed(loaded, *this);
    // Comes after the first copy and before the reading, so the setters run by TakeStreamed work
    // on an ordinary sheet and those run by the reader on one that is loading.
    loaded.BeginLoading();
    rtl::TReader(stream).ReadRootComponent(loaded);
    // The only step that changes this sheet, reached when the whole stream has been read without
    // an error. The name or the main sheet can still be refused here, and TakeStreamed then
    // restores the main sheet before the error leaves.
    TakeStreamed(*this, loaded);
}

} // namespace vizivodu
