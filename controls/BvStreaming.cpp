// What the styled controls keep in component streams: the published properties of the panel,
// the push and glyph buttons, the frame controller and the settings store, with their defaults
// and storage rules, and the glyph's pixels.
#include "controls/BvStreaming.h"

#include "controls/BvButton.h"
#include "controls/BvCommon_Settings.h"
#include "controls/BvPanel.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace controls {

namespace {

using TNames = std::vector<std::string>;

const TNames &StreamedFrameStyleNames() {
    // The list carries no numbers: a name's position is its only link to the enum value, so the
    // order must be that of the enum. Renaming an entry makes stored forms that use the old name
    // unreadable.
    static const TNames names = {"fsNone",    "fsFlat",       "fsGroove",   "fsBump",
                                 "fsLowered", "fsButtonDown", "fsRaised",   "fsButtonUp",
                                 "fsStatus",  "fsPopup",      "fsFlatBold", "fsFlatRounded"};
    return names;
}

// TFrameStyle: the frame styles without fsFlatRounded.
TNames StreamedFrameStyleNamesWithoutRounded() {
    // Works on a copy, because the full list is shared by the panel's BorderInner and BorderOuter.
    TNames names = StreamedFrameStyleNames();
    // Drops the last entry, so fsFlatRounded must stay at the end of the full list. A style added
    // after it would be removed in its place.
    names.pop_back();
    return names;
}

// For a set, a name's position tells which element it stands for. This list and the ones below are
// filled when the file's static objects are initialised, so StaticClassInfo must not be called
// before that.
const TNames StreamedSideNames = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
const TNames StreamedAlignNames = {"alNone",  "alTop",    "alBottom", "alLeft",
                                   "alRight", "alClient", "alCustom"};
// The order is left, right, centre, not the order on screen: taCenter is the third entry, and
// sorting the list by position would swap the meaning of stored values.
const TNames StreamedAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TNames StreamedVerticalNames = {"avTop", "avCenter", "avBottom"};
const TNames StreamedGradientStyleNames = {"gcsSystem", "gcsMSOffice", "gcsCustom"};
const TNames StreamedDirectionNames = {
    "gdDiagonalUp",  "gdDiagonalDown",   "gdHorizontalEnd", "gdHorizontalCenter", "gdHorizontalBox",
    "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox",   "gdSquareBox",        "gdBigSquareBox"};
// These are the element names of FrameControllerNotifications. A new notification needs its name
// here, at the place it has in the enum.
const TNames StreamedNotificationNames = {"fcpColor",
                                          "fcpFocusColor",
                                          "fcpDisabledColor",
                                          "fcpReadOnlyColor",
                                          "fcpReadOnlyColorOnFocus",
                                          "fcpParentColor",
                                          "fcpFlatButtonColor",
                                          "fcpFlatButtons",
                                          "fcpFrameColor",
                                          "fcpFrameHotColor",
                                          "fcpFrameHotTrack",
                                          "fcpFrameHotStyle",
                                          "fcpFrameSides",
                                          "fcpFrameStyle",
                                          "fcpFrameVisible",
                                          "fcpFramingPreference"};
// Used by the bit button's Kind, whose default bkCustom is the first entry.
const TNames StreamedKindNames = {"bkCustom", "bkOK",    "bkCancel", "bkHelp",   "bkYes", "bkNo",
                                  "bkClose",  "bkAbort", "bkRetry",  "bkIgnore", "bkAll"};
const TNames StreamedLayoutNames = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};

// The glyph's pixels: a magic word, width, height, then the $AARRGGBB words row by row.
constexpr char StreamedGlyphMagic[4] = {'W', 'B', 'G', 'L'};

// Writes the low byte first whatever the machine's byte order, so that ReadGlyphWord gets the same
// number back everywhere. The pixel 0xFF102030 goes out as 30 20 10 FF.
void WriteGlyphWord(rtl::TStream &stream, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    stream.WriteBuffer(bytes, 4);
}

[[noreturn]] void RefuseGlyphData() {
    // Both the header checks and a short read end here, so damaged glyph data raises one kind of
    // error. Callers rely on it not returning: they go on as if their check had passed.
    throw rtl::EReadError(std::string_view("Invalid glyph data"));
}

uint32_t ReadGlyphWord(rtl::TStream &stream) {
    uint8_t bytes[4];
    // A short read leaves part of bytes unset, so the word is refused rather than put together
    // from them.
    if (stream.Read(bytes, 4) != 4) {
        RefuseGlyphData();
    }
    // Every byte is widened before its shift. Left as uint8_t it would be promoted to a signed
    // int, and a top byte of 0xFF shifted by 24 does not fit there. The bytes 10 00 00 00 give 16.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

} // namespace

const rtl::TClassInfo &TBvPanel::StaticClassInfo() {
    using P = TBvPanel;
    // Built on the first call and kept from then on. Default, Idents and Stored apply to the
    // property named just before them. A component stream leaves out a value equal to its default,
    // so Default must agree with what a new panel starts with: BevelWidth 1 is not written and 3
    // is, and if a new panel began with 2, a stored 1 would come back as 2.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<P>("TBvPanel", &ui::TControl::StaticClassInfo())
            .Enum("Align", &P::GetAlign, &P::SetAlign, StreamedAlignNames)
            .Default(ui::alNone)
            .Enum("Alignment", &P::GetAlignment, &P::SetAlignment, StreamedAlignmentNames)
            .Default(ui::taCenter)
            .Enum("AlignmentVertical", &P::GetAlignmentVertical, &P::SetAlignmentVertical,
                  StreamedVerticalNames)
            .Default(avCenter)
            .Int("BevelWidth", &P::GetBevelWidth, &P::SetBevelWidth)
            .Default(1)
            .Int("BorderColor", &P::GetBorderColor, &P::SetBorderColor)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Int("BorderHighlight", &P::GetBorderHighlight, &P::SetBorderHighlight)
            .Default(gfx::clBtnHighlight)
            .Idents(gfx::ColorIdents())
            .Enum("BorderInner", &P::GetBorderInner, &P::SetBorderInner, StreamedFrameStyleNames())
            .Default(fsNone)
            .Enum("BorderOuter", &P::GetBorderOuter, &P::SetBorderOuter, StreamedFrameStyleNames())
            .Default(fsRaised)
            .Int("BorderShadow", &P::GetBorderShadow, &P::SetBorderShadow)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Set("BorderSides", &P::GetBorderSides, &P::SetBorderSides, StreamedSideNames)
            .Default(AllSides)
            .Int("BorderWidth", &P::GetBorderWidth, &P::SetBorderWidth)
            .Default(0)
            .Str("Caption", &P::GetCaption, &P::SetCaption)
            .Int("Color", &P::GetColor, &P::SetColor)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Bool("DockSite", &P::GetDockSite, &P::SetDockSite)
            .Default(false)
            .Int("FlatColor", &P::GetFlatColor, &P::SetFlatColor)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Int("FlatColorAdjustment", &P::GetFlatColorAdjustment, &P::SetFlatColorAdjustment)
            .Default(30)
            .Reference("FrameController", &P::GetFrameController, &P::SetFrameController)
            .Set("FrameControllerNotifications", &P::GetFrameControllerNotifications,
                 &P::SetFrameControllerNotifications, StreamedNotificationNames)
            .Default(AllFrameNotifications)
            .Bool("FullRepaint", &P::GetFullRepaint, &P::SetFullRepaint)
            .Default(true)
            .Int("GradientColorStart", &P::GetGradientColorStart, &P::SetGradientColorStart)
            .Default(gfx::clWhite)
            .Idents(gfx::ColorIdents())
            .Int("GradientColorStop", &P::GetGradientColorStop, &P::SetGradientColorStop)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Enum("GradientColorStyle", &P::GetGradientColorStyle, &P::SetGradientColorStyle,
                  StreamedGradientStyleNames)
            .Default(gcsSystem)
            .Enum("GradientDirection", &P::GetGradientDirection, &P::SetGradientDirection,
                  StreamedDirectionNames)
            .Default(gdHorizontalEnd)
            .Int("GridColor", &P::GetGridColor, &P::SetGridColor)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Enum("GridStyle", &P::GetGridStyle, &P::SetGridStyle,
                  {"gsDots", "gsDottedLines", "gsSolidLines"})
            .Default(gsDots)
            .Int("GridXSize", &P::GetGridXSize, &P::SetGridXSize)
            .Default(uint16_t(8))
            .Int("GridYSize", &P::GetGridYSize, &P::SetGridYSize)
            .Default(uint16_t(8))
            .Bool("PaintClientArea", &P::GetPaintClientArea, &P::SetPaintClientArea)
            .Default(true)
            .Bool("ShowDockClientCaptions", &P::GetShowDockClientCaptions,
                  &P::SetShowDockClientCaptions)
            .Default(true)
            .Bool("ShowGrid", &P::GetShowGrid, &P::SetShowGrid)
            .Default(false)
            .Int("TextMargin", &P::GetTextMargin, &P::SetTextMargin)
            .Default(0)
            .Int("TextMarginVertical", &P::GetTextMarginVertical, &P::SetTextMarginVertical)
            .Default(0)
            .Bool("Transparent", &P::GetTransparent, &P::SetTransparent)
            .Default(false)
            .Bool("UseDockManager", &P::GetUseDockManager, &P::SetUseDockManager)
            .Default(true)
            .Enum("VisualStyle", &P::GetVisualStyle, &P::SetVisualStyle,
                  {"vsClassic", "vsWinXP", "vsGradient"})
            .Default(vsWinXP)
            .Bool("WordWrap", &P::GetWordWrap, &P::SetWordWrap)
            .Default(true)
            .Build();
    // The reference stays valid until the program ends, so registration and derived classes may
    // hold on to it.
    return info;
}

// GroupIndex and AllowAllUp stand before Down: a button that is not yet in a group cannot be
// down, and reading follows this order.
const rtl::TClassInfo &TBvButton::StaticClassInfo() {
    using B = TBvButton;
    // The bit button builds on this list, so a change here reaches its streams too. Cancel and
    // Caption also have a Stored rule, asked on the live button when it is written. Down has to
    // follow GroupIndex: with GroupIndex 1 and Down true, reading Down first would meet a button
    // still in group 0 and the pressed state would be lost.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<B>("TBvButton", &ui::TControl::StaticClassInfo())
            .Enum("Align", &B::GetAlign, &B::SetAlign, StreamedAlignNames)
            .Default(ui::alNone)
            .Enum("Alignment", &B::GetAlignment, &B::SetAlignment, StreamedAlignmentNames)
            .Default(ui::taCenter)
            .Enum("AlignmentVertical", &B::GetAlignmentVertical, &B::SetAlignmentVertical,
                  StreamedVerticalNames)
            .Default(avCenter)
            .Bool("AllowAllUp", &B::GetAllowAllUp, &B::SetAllowAllUp)
            .Default(false)
            .Bool("Cancel", &B::GetCancel, &B::SetCancel)
            .Default(false)
            .Stored(&B::CancelStored)
            .Str("Caption", &B::GetCaption, &B::SetCaption)
            .Stored(&B::CaptionStored)
            .Int("Color", &B::GetColor, &B::SetColor)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Bool("Default", &B::GetDefault, &B::SetDefault)
            .Default(false)
            .Bool("DropDownOnEnter", &B::GetDropDownOnEnter, &B::SetDropDownOnEnter)
            .Default(true)
            .Bool("Enabled", &B::GetEnabled, &B::SetEnabled)
            .Default(true)
            .Int("FrameColor", &B::GetFrameColor, &B::SetFrameColor)
            .Default(gfx::cl3DDkShadow)
            .Idents(gfx::ColorIdents())
            .Int("GroupIndex", &B::GetGroupIndex, &B::SetGroupIndex)
            .Default(0)
            .Bool("Down", &B::GetDown, &B::SetDown)
            .Default(false)
            .Int("HighlightColor", &B::GetHighlightColor, &B::SetHighlightColor)
            .Default(gfx::clHighlight)
            .Idents(gfx::ColorIdents())
            .Bool("HotTrack", &B::GetHotTrack, &B::SetHotTrack)
            .Default(false)
            .Int("HotTrackColor", &B::GetHotTrackColor, &B::SetHotTrackColor)
            .Default(TColor(1350640))
            .Idents(gfx::ColorIdents())
            .Enum("HotTrackColorType", &B::GetHotTrackColorType, &B::SetHotTrackColorType,
                  {"htctComplement", "htctActual"})
            .Default(htctActual)
            .Bool("LightTextStyle", &B::GetLightTextStyle, &B::SetLightTextStyle)
            .Default(false)
            .Int("ModalResult", &B::GetModalResult, &B::SetModalResult)
            .Default(0)
            .Bool("ShowDownPattern", &B::GetShowDownPattern, &B::SetShowDownPattern)
            .Default(true)
            .Bool("ShowFocusRect", &B::GetShowFocusRect, &B::SetShowFocusRect)
            .Default(true)
            .Int("TextHighlightColor", &B::GetTextHighlightColor, &B::SetTextHighlightColor)
            .Default(gfx::clBtnHighlight)
            .Idents(gfx::ColorIdents())
            .Int("TextShadowColor", &B::GetTextShadowColor, &B::SetTextShadowColor)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Int("TextShadowDepth", &B::GetTextShadowDepth, &B::SetTextShadowDepth)
            .Default(2)
            .Enum("TextStyle", &B::GetTextStyle, &B::SetTextStyle,
                  {"tsNormal", "tsRaised", "tsRecessed", "tsShadow"})
            .Default(tsNormal)
            .Bool("ThemeAware", &B::GetThemeAware, &B::SetThemeAware)
            .Default(true)
            .Build();
    return info;
}

// Kind stands after Caption, Default, Cancel and ModalResult, which it sets.
const rtl::TClassInfo &TBvBitBtn::StaticClassInfo() {
    using B = TBvBitBtn;
    // The parent is the push button's list, so its properties are streamed for this class as well.
    // NumGlyphs is an ordinary property here, while the glyph itself is binary and is added by
    // DefineProperties. ReadGlyph depends on NumGlyphs having been read by then.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<B>("TBvBitBtn", &TBvButton::StaticClassInfo())
            .Enum("Kind", &B::GetKind, &B::SetKind, StreamedKindNames)
            .Default(bkCustom)
            .Enum("Layout", &B::GetLayout, &B::SetLayout, StreamedLayoutNames)
            .Default(blGlyphLeft)
            .Int("Margin", &B::GetMargin, &B::SetMargin)
            .Default(2)
            .Int("NumGlyphs", &B::GetNumGlyphs, &B::SetNumGlyphs)
            .Default(1)
            .Int("Spacing", &B::GetSpacing, &B::SetSpacing)
            .Default(4)
            .Reference("Images", &B::GetImages, &B::SetImages)
            .Int("ImageIndex", &B::GetImageIndex, &B::SetImageIndex)
            .Default(-1)
            .Int("DisabledIndex", &B::GetDisabledIndex, &B::SetDisabledIndex)
            .Default(-1)
            .Build();
    return info;
}

void TBvBitBtn::DefineProperties(rtl::TFiler &filer) {
    // The inherited call comes first so that binary or other extra data defined by the base
    // classes is still streamed.
    TBvButton::DefineProperties(filer);
    rtl::TStreamProc write;
    // Without the flag the glyph is not stored. An empty glyph is left out as well, since its
    // header would hold a width or height of 0, which ReadGlyph refuses.
    if (FModifiedGlyph && !FGlyph.Empty()) {
        write = [this](rtl::TStream &stream) { WriteGlyph(stream); };
    }
    // The reader is given in both cases, because a button being loaded has yet to get its glyph
    // and would fail the test above. Only write may be empty, meaning that there is nothing to
    // store.
    filer.DefineBinaryProperty(
        "Glyph", [this](rtl::TStream &stream) { ReadGlyph(stream); }, write);
}

// The data is a 12-byte header and 4 bytes a pixel, without a length field: a 16 by 16 glyph takes
// 12 + 1024 = 1036 bytes. ReadGlyph works out the length from the two sizes, so a change of layout
// must be made in both methods.
void TBvBitBtn::WriteGlyph(rtl::TStream &stream) const {
    stream.WriteBuffer(StreamedGlyphMagic, 4);
    // Width goes before height; swapping them would still pass the length check in ReadGlyph but
    // scramble a glyph that is not square.
    WriteGlyphWord(stream, uint32_t(FGlyph.GetWidth()));
    WriteGlyphWord(stream, uint32_t(FGlyph.GetHeight()));
    for (int32_t y = 0; y < FGlyph.GetHeight(); ++y) {
        // Rows are fetched one at a time, so nothing here depends on how the bitmap lays them out
        // in memory or pads them.
        const uint32_t *row = FGlyph.ScanLine(y);
        for (int32_t x = 0; x < FGlyph.GetWidth(); ++x) {
            // Words go through WriteGlyphWord rather than as a raw row, which keeps the stored
            // byte order fixed.
            WriteGlyphWord(stream, row[x]);
        }
    }
}

// The cell count stored with the button wins over the one the glyph's shape suggests: it was
// read before the glyph, and is what the button had when it was stored.
void TBvBitBtn::ReadGlyph(rtl::TStream &stream) {
    char magic[4];
    // The length is tested first, so that the comparison only sees bytes that were really read.
    // The magic has no closing zero, hence the comparison by count and not as a string.
    if (stream.Read(magic, 4) != 4 || !std::equal(magic, magic + 4, StreamedGlyphMagic)) {
        RefuseGlyphData();
    }
    const uint32_t width = ReadGlyphWord(stream);
    const uint32_t height = ReadGlyphWord(stream);
    // What remains after the header must be exactly the pixels, so the glyph has to be the last
    // thing in the stream. A 2 by 3 glyph needs 24 bytes: with 23 or 25 left it is refused.
    const int64_t left = stream.GetSize() - stream.GetPosition();
    // Checked in 64 bits before any allocation: the sizes come from the stream.
    if (width < 1 || height < 1 || width > 0x7FFF || height > 0x7FFF ||
        uint64_t(width) * height * 4 != uint64_t(left)) {
        // Sizes of 0 and sizes above 32767 end here too. Past this point both fit an int32_t,
        // which the casts below rely on.
        RefuseGlyphData();
    }
    // The pixels go into a local bitmap first. If a read fails halfway, the exception leaves the
    // button with the glyph it had.
    gfx::TBitmap glyph{int32_t(width), int32_t(height)};
    for (int32_t y = 0; y < int32_t(height); ++y) {
        uint32_t *row = glyph.ScanLine(y);
        for (int32_t x = 0; x < int32_t(width); ++x) {
            // Follows the order of WriteGlyph: rows by rising y, and pixels by rising x within a
            // row.
            row[x] = ReadGlyphWord(stream);
        }
    }
    // Has to be taken before SetGlyph, which may replace the count. NumGlyphs 1 is the default and
    // so is missing from the stream, but a newly created button already holds that value and it is
    // kept in the same way.
    const int32_t numGlyphs = FNumGlyphs;
    SetGlyph(glyph);
    // Writes the field directly, without the setter. If SetGlyph took a 32 by 16 picture for 2
    // cells, a stored count of 1 would be back in force here.
    FNumGlyphs = numGlyphs;
}

// Color stands before ParentColor and FocusColor, which setting it changes.
const rtl::TClassInfo &TBvFrameController::StaticClassInfo() {
    using C = TBvFrameController;
    // Color has a Stored rule besides its default: with ParentColor true it is not written,
    // whatever its value, because the colour then comes from the parent. If it were written,
    // reading it would change ParentColor before that property's own value arrives. FrameStyle and
    // FrameHotStyle use the shorter list of styles, unlike the panel's borders, so fsFlatRounded
    // has no name in a stored controller.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<C>("TBvFrameController", &ui::TComponent::StaticClassInfo())
            .Int("Color", &C::GetColor, &C::SetColor)
            .Default(gfx::clWindow)
            .Idents(gfx::ColorIdents())
            .Stored([](const C &c) { return !c.GetParentColor(); })
            .Bool("ParentColor", &C::GetParentColor, &C::SetParentColor)
            .Default(false)
            .Int("FlatButtonColor", &C::GetFlatButtonColor, &C::SetFlatButtonColor)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Bool("FlatButtons", &C::GetFlatButtons, &C::SetFlatButtons)
            .Default(true)
            .Int("DisabledColor", &C::GetDisabledColor, &C::SetDisabledColor)
            .Default(gfx::clBtnFace)
            .Idents(gfx::ColorIdents())
            .Int("ReadOnlyColor", &C::GetReadOnlyColor, &C::SetReadOnlyColor)
            .Default(gfx::clInfoBk)
            .Idents(gfx::ColorIdents())
            .Bool("ReadOnlyColorOnFocus", &C::GetReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
            .Default(false)
            .Int("FocusColor", &C::GetFocusColor, &C::SetFocusColor)
            .Default(gfx::clWindow)
            .Idents(gfx::ColorIdents())
            .Int("FrameColor", &C::GetFrameColor, &C::SetFrameColor)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Int("FrameHotColor", &C::GetFrameHotColor, &C::SetFrameHotColor)
            .Default(gfx::clBtnShadow)
            .Idents(gfx::ColorIdents())
            .Bool("FrameHotTrack", &C::GetFrameHotTrack, &C::SetFrameHotTrack)
            .Default(false)
            .Enum("FrameHotStyle", &C::GetFrameHotStyle, &C::SetFrameHotStyle,
                  StreamedFrameStyleNamesWithoutRounded())
            .Default(fsFlatBold)
            .Set("FrameSides", &C::GetFrameSides, &C::SetFrameSides, StreamedSideNames)
            .Default(AllSides)
            .Enum("FrameStyle", &C::GetFrameStyle, &C::SetFrameStyle,
                  StreamedFrameStyleNamesWithoutRounded())
            .Default(fsFlat)
            .Bool("FrameVisible", &C::GetFrameVisible, &C::SetFrameVisible)
            .Default(false)
            .Enum("FramingPreference", &C::GetFramingPreference, &C::SetFramingPreference,
                  {"fpCustomFraming", "fpXPThemes"})
            .Default(fpXPThemes)
            .Reference("RegIniFile", &C::GetRegIniFile, &C::SetRegIniFile)
            .Build();
    // The parent is the plain component list, so a controller streams none of the properties of a
    // visible control.
    return info;
}

const rtl::TClassInfo &TBvRegIniFile::StaticClassInfo() {
    using R = TBvRegIniFile;
    // Name lists used by a single property stand inline, and the rule of position holds for them
    // too: ptIniFile must be the first value of its enum and ptRegistry the second. Path has no
    // default here. The default of RegAccess is a set with the one element keyAllAccess, so a set
    // that spells out the single rights instead counts as different and is written.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<R>("TBvRegIniFile", &ui::TComponent::StaticClassInfo())
            .Str("Path", &R::GetPath, &R::SetPath)
            .Enum("PathType", &R::GetPathType, &R::SetPathType, {"ptIniFile", "ptRegistry"})
            .Default(ptIniFile)
            .Enum("RegKey", &R::GetRegKey, &R::SetRegKey,
                  {"hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers",
                   "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData"})
            .Default(hkeyCurrentUser)
            .Set("RegAccess", &R::GetRegAccess, &R::SetRegAccess,
                 {"keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys",
                  "keyNotify", "keyCreateLink", "keyRead", "keyWrite", "keyExecute",
                  "keyAllAccess"})
            .Default(TBvRegAccess{keyAllAccess})
            .Enum("SpecialFolder", &R::GetSpecialFolder, &R::SetSpecialFolder,
                  {"sfNone", "sfUserAppDataRoaming", "sfUserAppDataLocal", "sfUserDocuments",
                   "sfProgramData"})
            .Default(sfNone)
            .Enum("FileEncoding", &R::GetFileEncoding, &R::SetFileEncoding,
                  {"feDefault", "feUTF8", "feUnicode"})
            .Default(feDefault)
            .Bool("AutoUpdateIniFile", &R::GetAutoUpdateIniFile, &R::SetAutoUpdateIniFile)
            .Default(true)
            .Build();
    return info;
}

// Must run before the first form that holds one of these controls is read, since the stream finds
// a class by the name given to its TClassBuilder. The calls also build the property lists, if
// nothing has asked for them before.
void RegisterControlClasses() {
    rtl::RegisterClass(TBvPanel::StaticClassInfo());
    rtl::RegisterClass(TBvButton::StaticClassInfo());
    // The order of these calls is free: asking for the bit button's list builds the push button's
    // list first if it does not exist yet.
    rtl::RegisterClass(TBvBitBtn::StaticClassInfo());
    rtl::RegisterClass(TBvFrameController::StaticClassInfo());
    // A further streamed class needs its own line here; having a StaticClassInfo does not register
    // it.
    rtl::RegisterClass(TBvRegIniFile::StaticClassInfo());
}

} // namespace controls
