// Box properties and box position of sidenotes and text boxes: numbered properties, their
// native-format lines, unit conversion and the inner space of a box.
#include "vizivodu/document/VDFloatingBox.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/VDFloatingPos.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>

namespace vizivodu {

namespace {

// Reaches the fields of a box and of its position through integer ids, 600 to 622 and 500 to 509.
// Two tables tie an id to a line name and a default, and the getter and setter switches tie the
// same id to a field. A line that is read goes from its name to an id and on to the setter; saving
// walks the ids in write order and emits the values that differ from their defaults. The padding
// methods turn offsets and border thickness into pixels, and the minimum sizes and the inner
// rectangle are built on them.
struct TBoxProp {
    int32_t Id;
    std::string_view Name; // the line key is "box" + Name
    int32_t Default;
};

// The defaults here must equal what a newly made TVDBoxProperties holds, such as 100 for Width and
// 10 and 5 for the offsets. A value equal to its default is not written, so a reader gets it from
// the constructor. A new property needs a row here, an id in kBoxWriteOrder and a case in both
// switches.
constexpr std::array<TBoxProp, 23> kBoxProps = {{
    {600, "width", 100},
    {601, "height", 100},
    {602, "widthtype", 0},
    {603, "heighttype", vdbhtAuto},
    {604, "bordercolor", static_cast<int32_t>(gfx::clWindowText)},
    {605, "borderwidth", 1},
    {606, "borderiwidth", 1},
    {607, "borderstyle", vdbSingle},
    {608, "vb_left", 1},
    {609, "vb_top", 1},
    {610, "vb_right", 1},
    {611, "vb_bottom", 1},
    {612, "bo_left", 10},
    {613, "bo_top", 5},
    {614, "bo_right", 10},
    {615, "bo_bottom", 5},
    {616, "color", static_cast<int32_t>(gfx::clWindow)},
    {617, "padding_left", 10},
    {618, "padding_top", 5},
    {619, "padding_right", 10},
    {620, "padding_bottom", 5},
    {621, "contentvalign", tlTop},
    {622, "opacity", 100000},
}};
// The order of the lines written.
constexpr std::array<int32_t, 23> kBoxWriteOrder = {600, 601, 621, 602, 603, 604, 605, 606,
                                                    607, 608, 609, 610, 611, 612, 613, 614,
                                                    615, 616, 622, 617, 618, 619, 620};

// Follows the same rule as kBoxProps: the defaults repeat the member initializers of
// TVDBoxPosition, with 1 standing for RelativeToCell = true.
constexpr std::array<TBoxProp, 10> kPosProps = {{
    {500, "hanchor", vdhanCharacter},
    {501, "hposkind", vdfpkAbsPosition},
    {502, "hoffs", 0},
    {503, "halign", vdfphalLeft},
    {504, "vanchor", vdvanLine},
    {505, "vposkind", vdfpkAbsPosition},
    {506, "voffs", 0},
    {507, "valign", vdfpvalTop},
    {508, "reltocell", 1},
    {509, "posintext", vdpitAboveText},
}};
// Alignments go ahead of offsets here, so the order is not that of the ids. Each id must have a
// row in kPosProps, because SaveVDFExtraProperties dereferences the row it finds without a test.
constexpr std::array<int32_t, 10> kPosWriteOrder = {500, 501, 503, 502, 504,
                                                    505, 507, 506, 509, 508};

// The result points into the constant table, so it stays valid; nullptr means that the id has no
// row.
template <size_t N> const TBoxProp *FindProp(const std::array<TBoxProp, N> &props, int32_t id) {
    for (const TBoxProp &p : props) {
        if (p.Id == id) {
            return &p;
        }
    }
    return nullptr;
}

template <size_t N>
const TBoxProp *FindPropByKey(const std::array<TBoxProp, N> &props, std::string_view key) {
    // Past this test the key has at least three characters, so substr(3) below cannot throw. A key
    // of just "box" leaves an empty name, which matches no row.
    if (key.substr(0, 3) != "box") {
        return nullptr;
    }
    for (const TBoxProp &p : props) {
        if (p.Name == key.substr(3)) {
            return &p;
        }
    }
    return nullptr;
}

// An enumeration value of count members, or false.
template <class E> bool SetEnum(E &field, int32_t value, int32_t count) {
    // The range is tested on the full integer before the cast. The enumerations are one byte wide,
    // so a value of 256 would otherwise turn into 0 and pass as the first member. A refused value
    // leaves the field unchanged.
    if (value < 0 || value >= count) {
        return false;
    }
    field = static_cast<E>(value);
    return true;
}

int32_t Clamped(int32_t v) {
    return std::max(0, v);
}

TVDStyleLength Converted(const TVDStyle *vdStyle, TVDStyleLength value, TVDStyleUnits units) {
    return TVDStyle::GetAsDifferentUnits(vdStyle, value, units);
}

} // namespace

bool ReadBoxPropertyValue(const rtl::UnicodeString &value, int32_t &result) {
    return ReadWholeInteger(rtl::Utf16ToUtf8(value), result);
}

// The division is done in floating point so that Round sees the fraction: 399 gives 3.99 and then
// 4, where an integer division would give 3. On exact halves, 250 gives 2 and 350 gives 4.
int32_t BoxPercentInTenths(int32_t thousandths) {
    return static_cast<int32_t>(rtl::Round(static_cast<long double>(thousandths) / 100));
}

// The padding rectangle handed to the base becomes the set of border offsets, so they start at 10
// and 5 instead of the values of a plain rectangle.
TVDBoxBorder::TVDBoxBorder() : TVDBorder(std::make_unique<TVDBoxPaddingRect>()) {
    Style = vdbSingle;
}

TVDBoxBackgroundRect::TVDBoxBackgroundRect()
    : TVDBackgroundRect(std::make_unique<TVDBoxPaddingRect>()) {
    Color = gfx::clWindow;
}

// ---- Box properties ----

TVDBoxProperties::TVDBoxProperties() = default;

// Copies member by member, with the frame and background going through their own Assign. A member
// added to the class has to be added here too, or copies will silently keep their old value.
void TVDBoxProperties::Assign(const TVDBoxProperties &source) {
    FBorder.Assign(source.FBorder);
    FBackground.Assign(source.FBackground);
    Width = source.Width;
    Height = source.Height;
    WidthType = source.WidthType;
    HeightType = source.HeightType;
    VAlign = source.VAlign;
}

// For an unknown id, value is left as it was and the result is false. Visible sides come out as 0
// or 1, which is the form the default table compares with.
bool TVDBoxProperties::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    const TVDRect &bo = FBorder.GetBorderOffsets();
    const TVDRect &pad = FBackground.GetBorderOffsets();
    const TVDBooleanRect &vb = FBorder.VisibleBorders;
    switch (prop) {
    case 600:
        value = Width;
        break;
    case 601:
        value = Height;
        break;
    case 602:
        value = WidthType;
        break;
    case 603:
        value = HeightType;
        break;
    case 604:
        value = static_cast<int32_t>(FBorder.Color);
        break;
    case 605:
        value = FBorder.Width;
        break;
    case 606:
        value = FBorder.InternalWidth;
        break;
    case 607:
        value = FBorder.Style;
        break;
    case 608:
        value = vb.Left;
        break;
    case 609:
        value = vb.Top;
        break;
    case 610:
        value = vb.Right;
        break;
    case 611:
        value = vb.Bottom;
        break;
    case 612:
        value = bo.Left;
        break;
    case 613:
        value = bo.Top;
        break;
    case 614:
        value = bo.Right;
        break;
    case 615:
        value = bo.Bottom;
        break;
    case 616:
        value = static_cast<int32_t>(FBackground.Color);
        break;
    case 617:
        value = pad.Left;
        break;
    case 618:
        value = pad.Top;
        break;
    case 619:
        value = pad.Right;
        break;
    case 620:
        value = pad.Bottom;
        break;
    case 621:
        value = VAlign;
        break;
    case 622:
        value = FBackground.Opacity;
        break;
    default:
        return false;
    }
    return true;
}

// Numbers and colours are stored as given. Enumerations go through SetEnum, with the last member
// plus one as the count, so HeightType takes 0 to 5 and refuses 6. Negative offsets are accepted
// here and count as 0 later, in Padding.
bool TVDBoxProperties::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    TVDRect &bo = FBorder.GetBorderOffsets();
    TVDRect &pad = FBackground.GetBorderOffsets();
    TVDBooleanRect &vb = FBorder.VisibleBorders;
    switch (prop) {
    case 600:
        Width = value;
        return true;
    case 601:
        Height = value;
        return true;
    case 602:
        return SetEnum(WidthType, value, vdbwtRelOuterMargin + 1);
    case 603:
        return SetEnum(HeightType, value, vdbhtAuto + 1);
    case 604:
        FBorder.Color = static_cast<TColor>(value);
        return true;
    case 605:
        FBorder.Width = value;
        return true;
    case 606:
        FBorder.InternalWidth = value;
        return true;
    case 607:
        return SetEnum(FBorder.Style, value, vdbThickOutside + 1);
    case 608:
        vb.Left = value != 0;
        return true;
    case 609:
        vb.Top = value != 0;
        return true;
    case 610:
        vb.Right = value != 0;
        return true;
    case 611:
        vb.Bottom = value != 0;
        return true;
    case 612:
        bo.Left = value;
        return true;
    case 613:
        bo.Top = value;
        return true;
    case 614:
        bo.Right = value;
        return true;
    case 615:
        bo.Bottom = value;
        return true;
    case 616:
        FBackground.Color = static_cast<TColor>(value);
        return true;
    case 617:
        pad.Left = value;
        return true;
    case 618:
        pad.Top = value;
        return true;
    case 619:
        pad.Right = value;
        return true;
    case 620:
        pad.Bottom = value;
        return true;
    case 621:
        return SetEnum(VAlign, value, tlBottom + 1);
    case 622:
        FBackground.Opacity = value;
        return true;
    default:
        return false;
    }
}

bool TVDBoxProperties::GetExtraIntPropertyReformat(int32_t prop,
                                                   TVDReformatType &reformatType) const {
    if (prop < 600 || prop > 622) {
        return false;
    }
    // Visible sides can be switched with a repaint because the padding methods add the border
    // thickness on a side whether it is visible or not, so the content does not move. Border
    // widths and style are not in this group, and a change of them reformats.
    const bool appearance =
        prop == 604 || (prop >= 608 && prop <= 611) || prop == 616 || prop == 622;
    reformatType = appearance ? vdrfSVDRepaint : vdrfSVDReformat;
    return true;
}

bool TVDBoxProperties::SetExtraCustomProperty(std::string_view propName,
                                              const rtl::UnicodeString &value) {
    const TBoxProp *p = FindPropByKey(kBoxProps, propName);
    int32_t number = 0;
    // The tests run from left to right and stop at the first failure, so nothing is set for an
    // unknown name, a value that is not an integer, or an enumeration value out of range. For
    // example, "boxheighttype" with "5" reaches id 603 and sets vdbhtAuto.
    return p && ReadBoxPropertyValue(value, number) && SetExtraIntPropertyEx(p->Id, number);
}

// Uses the same comparison as SaveVDFExtraProperties, so the count equals the number of lines
// written there. The two must change together.
int32_t TVDBoxProperties::GetChangedPropertyCount() const {
    int32_t count = 0;
    for (const TBoxProp &p : kBoxProps) {
        int32_t value = 0;
        GetExtraIntPropertyEx(p.Id, value);
        count += value != p.Default;
    }
    return count;
}

void TVDBoxProperties::ConvertToDifferentUnits(TVDStyleUnits newUnits, const TVDStyle *vdStyle) {
    // With a relative WidthType the number is a share of a reference length and does not depend on
    // units, so converting it would change the size of the box.
    if (WidthType == vdbwtAbsolute) {
        Width = Converted(vdStyle, Width, newUnits);
    }
    if (HeightType == vdbhtAbsolute) {
        Height = Converted(vdStyle, Height, newUnits);
    }
    FBorder.ConvertToDifferentUnits(vdStyle, newUnits);
    FBackground.GetBorderOffsets().ConvertToDifferentUnits(vdStyle, newUnits);
}

namespace {

// Works on pixels already converted for one side. With a background offset of 10, a border offset
// of 10 and a thickness of 1, the result is max(10, 10 + 1) = 11. With a border offset of -4 it is
// max(10, 0 + 1) = 10.
int32_t Padding(int32_t background, int32_t offset, int32_t thickness) {
    return std::max(Clamped(background), Clamped(offset) + thickness);
}

} // namespace

// Background offset, border offset and thickness are converted one by one, and Padding then
// combines whole pixels. The left and right sides use the horizontal resolution, the top and
// bottom the vertical one, as the two can differ on a device.
int32_t TVDBoxProperties::GetTotalLeftPaddingSaD(const TVDStyle &s, PVDScreenAndDevice sad) const {
    return Padding(s.GetAsDevicePixelsX(FBackground.GetBorderOffsets().Left, sad),
                   s.GetAsDevicePixelsX(FBorder.GetBorderOffsets().Left, sad),
                   s.GetAsDevicePixelsX(FBorder.GetTotalWidth(), sad));
}

int32_t TVDBoxProperties::GetTotalRightPaddingSaD(const TVDStyle &s, PVDScreenAndDevice sad) const {
    return Padding(s.GetAsDevicePixelsX(FBackground.GetBorderOffsets().Right, sad),
                   s.GetAsDevicePixelsX(FBorder.GetBorderOffsets().Right, sad),
                   s.GetAsDevicePixelsX(FBorder.GetTotalWidth(), sad));
}

int32_t TVDBoxProperties::GetTotalTopPaddingSaD(const TVDStyle &s, PVDScreenAndDevice sad) const {
    return Padding(s.GetAsDevicePixelsY(FBackground.GetBorderOffsets().Top, sad),
                   s.GetAsDevicePixelsY(FBorder.GetBorderOffsets().Top, sad),
                   s.GetAsDevicePixelsY(FBorder.GetTotalWidth(), sad));
}

int32_t TVDBoxProperties::GetTotalBottomPaddingSaD(const TVDStyle &s,
                                                   PVDScreenAndDevice sad) const {
    return Padding(s.GetAsDevicePixelsY(FBackground.GetBorderOffsets().Bottom, sad),
                   s.GetAsDevicePixelsY(FBorder.GetBorderOffsets().Bottom, sad),
                   s.GetAsDevicePixelsY(FBorder.GetTotalWidth(), sad));
}

// The width, in screen pixels, at which the paddings take up the whole box and no room is left for
// content.
int32_t TVDBoxProperties::GetMinWidth(const TVDStyle &s) const {
    return GetTotalLeftPadding(s) + GetTotalRightPadding(s);
}

int32_t TVDBoxProperties::GetMinHeight(const TVDStyle &s) const {
    return GetTotalTopPadding(s) + GetTotalBottomPadding(s);
}

// Moves each side inwards by its padding in screen pixels. With paddings of 11 at the sides and 6
// at the top and bottom, (0, 0, 200, 100) becomes (11, 6, 189, 94). Nothing is clamped: a
// rectangle narrower than GetMinWidth comes out with Right less than Left, so callers must allow
// for that.
rtl::TRect TVDBoxProperties::GetInternalRect(const rtl::TRect &externalRect,
                                             const TVDStyle &vdStyle) const {
    rtl::TRect r = externalRect;
    r.Left += GetTotalLeftPadding(vdStyle);
    r.Top += GetTotalTopPadding(vdStyle);
    r.Right -= GetTotalRightPadding(vdStyle);
    r.Bottom -= GetTotalBottomPadding(vdStyle);
    return r;
}

// ---- Box position ----

bool TVDBoxPosition::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    switch (prop) {
    case 500:
        value = HorizontalAnchor;
        break;
    case 501:
        value = HorizontalPositionKind;
        break;
    case 502:
        value = HorizontalOffset;
        break;
    case 503:
        value = HorizontalAlignment;
        break;
    case 504:
        value = VerticalAnchor;
        break;
    case 505:
        value = VerticalPositionKind;
        break;
    case 506:
        value = VerticalOffset;
        break;
    case 507:
        value = VerticalAlignment;
        break;
    case 508:
        value = RelativeToCell;
        break;
    case 509:
        value = PositionInText;
        break;
    default:
        return false;
    }
    return true;
}

// Offsets are stored as given, and their meaning depends on the position kind: a style length or
// thousandths of a percent. Setting the kind does not recalculate the offset, so the two should be
// set as a pair.
bool TVDBoxPosition::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    switch (prop) {
    case 500:
        return SetEnum(HorizontalAnchor, value, vdhanOuterMargin + 1);
    case 501:
        return SetEnum(HorizontalPositionKind, value, vdfpkPercentPosition + 1);
    case 502:
        HorizontalOffset = value;
        return true;
    case 503:
        return SetEnum(HorizontalAlignment, value, vdfphalRight + 1);
    case 504:
        return SetEnum(VerticalAnchor, value, vdvanBottomMargin + 1);
    case 505:
        return SetEnum(VerticalPositionKind, value, vdfpkPercentPosition + 1);
    case 506:
        VerticalOffset = value;
        return true;
    case 507:
        return SetEnum(VerticalAlignment, value, vdfpvalBottom + 1);
    case 508:
        RelativeToCell = value != 0;
        return true;
    case 509:
        return SetEnum(PositionInText, value, vdpitBelowText + 1);
    default:
        return false;
    }
}

bool TVDBoxPosition::GetExtraIntPropertyReformat(int32_t prop,
                                                 TVDReformatType &reformatType) const {
    if (prop < 500 || prop > 509) {
        return false;
    }
    // Unlike the box properties, none of these is appearance only: each one takes part in where
    // the box is placed.
    reformatType = vdrfSVDReformat;
    return true;
}

bool TVDBoxPosition::SetExtraCustomProperty(std::string_view propName,
                                            const rtl::UnicodeString &value) {
    // Position names are looked up in their own table, so a box key such as "boxwidth" gives false
    // here, and "boxhanchor" gives false in TVDBoxProperties.
    const TBoxProp *p = FindPropByKey(kPosProps, propName);
    int32_t number = 0;
    return p && ReadBoxPropertyValue(value, number) && SetExtraIntPropertyEx(p->Id, number);
}

int32_t TVDBoxPosition::GetChangedPropertyCount() const {
    int32_t count = 0;
    for (const TBoxProp &p : kPosProps) {
        int32_t value = 0;
        GetExtraIntPropertyEx(p.Id, value);
        count += value != p.Default;
    }
    return count;
}

void TVDBoxPosition::ConvertToDifferentUnits(TVDStyleUnits newUnits, const TVDStyle *vdStyle) {
    // Each direction is decided by its own kind. A percentage does not depend on units, and with
    // vdfpkAlignment the placement comes from the alignment, so the offset is left alone in both
    // cases.
    if (VerticalPositionKind == vdfpkAbsPosition) {
        VerticalOffset = Converted(vdStyle, VerticalOffset, newUnits);
    }
    if (HorizontalPositionKind == vdfpkAbsPosition) {
        HorizontalOffset = Converted(vdStyle, HorizontalOffset, newUnits);
    }
}

void TVDBoxProperties::SaveVDFExtraProperties(rtl::TStream &stream) const {
    for (int32_t id : kBoxWriteOrder) {
        // The dereference relies on kBoxWriteOrder holding only ids that have a row in kBoxProps.
        const TBoxProp &p = *FindProp(kBoxProps, id);
        int32_t value = 0;
        GetExtraIntPropertyEx(id, value);
        if (value != p.Default) {
            WriteVDFExtraIntPropertyByName(stream, "box" + std::string(p.Name), value);
        }
    }
}

void TVDBoxPosition::SaveVDFExtraProperties(rtl::TStream &stream) const {
    for (int32_t id : kPosWriteOrder) {
        const TBoxProp &p = *FindProp(kPosProps, id);
        int32_t value = 0;
        GetExtraIntPropertyEx(id, value);
        // The default is left out of the output, so an untouched position writes no lines at all,
        // and reading it back depends on the member initializers.
        if (value != p.Default) {
            WriteVDFExtraIntPropertyByName(stream, "box" + std::string(p.Name), value);
        }
    }
}

} // namespace vizivodu
