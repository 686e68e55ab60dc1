// TBvFrameController: shared frame settings pushed into registered controls, loaded and saved
// through a TBvRegIniFile.
#include "controls/BvCommon_Settings.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace controls {

namespace {

// The order in which a full push hands out the settings. Hot tracking comes before style, sides
// and visibility, so a control whose hot track setter changes those, as SetFrameHotTrack does
// here, still ends with the controller's values. fcpColor and fcpParentColor are absent because
// UpdateControl applies them first, under a condition.
constexpr TBvFrameControllerProperty AllOrder[] = {
    fcpDisabledColor,   fcpReadOnlyColor,    fcpReadOnlyColorOnFocus, fcpFocusColor,
    fcpFlatButtonColor, fcpFlatButtons,      fcpFrameColor,           fcpFrameHotColor,
    fcpFrameHotTrack,   fcpFrameHotStyle,    fcpFrameSides,           fcpFrameStyle,
    fcpFrameVisible,    fcpFramingPreference};

// Indexed by TSide, so the order must stay left, top, right, bottom. The strings are storage keys:
// after a rename, previously saved sides are no longer found and read as true.
const char16_t *const SideNames[] = {u"FrameSides_Left", u"FrameSides_Top", u"FrameSides_Right",
                                     u"FrameSides_Bottom"};

} // namespace

TBvFrameController::TBvFrameController(ui::TComponent *owner) : ui::TComponent(owner) {}

TBvFrameController::~TBvFrameController() {
    // Takes this controller out of the file's user list, which would otherwise keep a pointer to a
    // destroyed object.
    SetRegIniFile(nullptr);
    // The list is copied and emptied before anyone is notified, so a control that calls
    // RemoveControl from its handler does not disturb this loop.
    const std::vector<ui::TControl *> controls = FFrameList;
    FFrameList.clear();
    for (ui::TControl *c : controls) {
        if (auto *n = dynamic_cast<IBvCustomFramingNotification *>(c)) {
            n->FrameControllerFreed(*this);
        }
    }
}

// The simple setters share one pattern: SetProperty gets the field, the new value and the push to
// run. Controls read the value back from the controller they are handed, so the field has to be
// stored before the push runs.
void TBvFrameController::SetFlatButtonColor(TColor v) {
    rtl::SetProperty(FFlatButtonColor, v, [this] { UpdateControlsFor(fcpFlatButtonColor); });
}

void TBvFrameController::SetFlatButtons(bool v) {
    rtl::SetProperty(FFlatButtons, v, [this] { UpdateControlsFor(fcpFlatButtons); });
}

void TBvFrameController::SetDisabledColor(TColor v) {
    rtl::SetProperty(FDisabledColor, v, [this] { UpdateControlsFor(fcpDisabledColor); });
}

void TBvFrameController::SetReadOnlyColor(TColor v) {
    rtl::SetProperty(FReadOnlyColor, v, [this] { UpdateControlsFor(fcpReadOnlyColor); });
}

void TBvFrameController::SetReadOnlyColorOnFocus(bool v) {
    rtl::SetProperty(FReadOnlyColorOnFocus, v,
                     [this] { UpdateControlsFor(fcpReadOnlyColorOnFocus); });
}

void TBvFrameController::SetFocusColor(TColor v) {
    rtl::SetProperty(FFocusColor, v, [this] { UpdateControlsFor(fcpFocusColor); });
}

void TBvFrameController::SetFrameColor(TColor v) {
    rtl::SetProperty(FFrameColor, v, [this] { UpdateControlsFor(fcpFrameColor); });
}

void TBvFrameController::SetFrameHotColor(TColor v) {
    rtl::SetProperty(FFrameHotColor, v, [this] { UpdateControlsFor(fcpFrameHotColor); });
}

void TBvFrameController::SetFrameHotStyle(TFrameStyle v) {
    rtl::SetProperty(FFrameHotStyle, v, [this] { UpdateControlsFor(fcpFrameHotStyle); });
}

void TBvFrameController::SetFrameSides(TSides v) {
    rtl::SetProperty(FFrameSides, v, [this] { UpdateControlsFor(fcpFrameSides); });
}

void TBvFrameController::SetFrameStyle(TFrameStyle v) {
    rtl::SetProperty(FFrameStyle, v, [this] { UpdateControlsFor(fcpFrameStyle); });
}

void TBvFrameController::SetFrameVisible(bool v) {
    rtl::SetProperty(FFrameVisible, v, [this] { UpdateControlsFor(fcpFrameVisible); });
}

void TBvFrameController::SetFramingPreference(TFramingPreference v) {
    rtl::SetProperty(FFramingPreference, v, [this] { UpdateControlsFor(fcpFramingPreference); });
}

void TBvFrameController::SetColor(TColor v) {
    // Setting the present colour again still has an effect while the parent colour is in use: it
    // switches to the controller's own colour.
    if (v == FColor && !FParentColor) {
        return;
    }
    // A focus colour equal to the old colour follows the change: with both white, setting red
    // makes both red, while a distinct focus colour stays. The comparison needs the old FColor, so
    // it must come before the assignment.
    if (FFocusColor == FColor) {
        FFocusColor = v;
    }
    FParentColor = false;
    FColor = v;
    UpdateControlsFor(fcpColor);
}

void TBvFrameController::SetParentColor(bool v) {
    if (v == FParentColor) {
        return;
    }
    FParentColor = v;
    UpdateControlsFor(fcpParentColor);
    // While the parent colour was in use a full push left out fcpColor, so controls may not have
    // the present colour yet. It follows the flag, in the same order as in UpdateControl.
    if (!v) {
        UpdateControlsFor(fcpColor);
    }
}

// Switching hot tracking on also makes the frame visible and, outside loading, restores all four
// sides. Switching it off undoes neither. Code that sets several properties must therefore set
// visibility and sides after this one, as LoadValues does.
void TBvFrameController::SetFrameHotTrack(bool v) {
    if (v == FFrameHotTrack) {
        return;
    }
    FFrameHotTrack = v;
    if (v) {
        SetFrameVisible(true);
        // A stored controller keeps the sides it was stored with.
        if (!GetComponentState().Contains(rtl::csLoading)) {
            SetFrameSides(AllSides);
        }
    }
    UpdateControlsFor(fcpFrameHotTrack);
}

void TBvFrameController::Loaded() {
    ui::TComponent::Loaded();
    // Sends the complete set once the stored values are in, whatever order they arrived in.
    UpdateControlsFor(fcpAll);
}

// Keeps both ends of the link in step: this controller's pointer and its entry in the file's
// FUsers. The early return prevents a second entry for the same file. The old file must still be
// alive here, as its list is edited.
void TBvFrameController::SetRegIniFile(TBvRegIniFile *v) {
    if (v == FRegIniFile) {
        return;
    }
    if (FRegIniFile) {
        std::erase(FRegIniFile->FUsers, this);
    }
    FRegIniFile = v;
    if (v) {
        v->FUsers.push_back(this);
    }
}

// Null and already registered controls are ignored. A new control gets the full set at once, even
// between BeginUpdate and EndUpdate, because UpdateControl does not look at FUpdateCount.
void TBvFrameController::AddControl(ui::TControl *control) {
    if (!control || std::find(FFrameList.begin(), FFrameList.end(), control) != FFrameList.end()) {
        return;
    }
    FFrameList.push_back(control);
    UpdateControl(control, fcpAll);
}

// The control keeps the settings it last received. The list holds bare pointers that later pushes
// use, so a control must be out of it before it is destroyed.
void TBvFrameController::RemoveControl(ui::TControl *control) {
    std::erase(FFrameList, control);
}

void TBvFrameController::EndUpdate() {
    // Nested updates push once, at the outermost end: a count of 2 drops to 1 silently, then to 0
    // with a full push. The reset keeps a surplus call from leaving -1, which would let the next
    // batch push too early.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        UpdateControlsFor(fcpAll);
    }
}

void TBvFrameController::UpdateControlsFor(TBvFrameControllerProperty setting) {
    if (FUpdateCount > 0 || FFrameList.empty()) {
        return;
    }
    // Iterates over a copy, because a control may add or remove controls while it applies a
    // setting and so invalidate iterators into FFrameList.
    const std::vector<ui::TControl *> controls = FFrameList;
    for (ui::TControl *c : controls) {
        UpdateControl(c, setting);
    }
}

void TBvFrameController::UpdateControl(ui::TControl *control, TBvFrameControllerProperty setting) {
    // The notification interface takes precedence: such a control is told only that something
    // changed and fetches what it needs itself. Other controls are handed single properties,
    // limited to those they accept, and a control with neither interface is skipped.
    if (auto *n = dynamic_cast<IBvCustomFramingNotification *>(control)) {
        n->ApplyFramingSettings();
        return;
    }
    auto *props = dynamic_cast<IBvFramingProperties *>(control);
    if (!props) {
        return;
    }
    const TBvFrameControllerNotifications accepted = props->AcceptedFramingSettings();
    auto apply = [&](TBvFrameControllerProperty p) {
        if (accepted.Contains(p)) {
            props->SetFramingProperty(p, *this);
        }
    };
    if (setting != fcpAll) {
        apply(setting);
        return;
    }
    // The parent flag goes first and the colour follows only when the flag is off, since assigning
    // a colour would normally end the use of the parent's, as SetColor does here.
    apply(fcpParentColor);
    if (!FParentColor) {
        apply(fcpColor);
    }
    for (TBvFrameControllerProperty p : AllOrder) {
        apply(p);
    }
}

void TBvFrameController::Assign(const rtl::TPersistent &source) {
    const auto *other = dynamic_cast<const TBvFrameController *>(&source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    const TBvFrameController &s = *other;
    // Holds pushes back until the end of the method, so controls see one full update instead of a
    // half-copied mixture.
    const rtl::TUpdateScope update(*this);
    // Fields are copied directly because the setters have side effects: SetFrameHotTrack would
    // force visibility and sides, and SetColor could drag the focus colour along. The registered
    // controls and the ini file link are not copied.
    FColor = s.FColor;
    FParentColor = s.FParentColor;
    FFlatButtonColor = s.FFlatButtonColor;
    FFlatButtons = s.FFlatButtons;
    FDisabledColor = s.FDisabledColor;
    FReadOnlyColor = s.FReadOnlyColor;
    FReadOnlyColorOnFocus = s.FReadOnlyColorOnFocus;
    FFocusColor = s.FFocusColor;
    FFrameColor = s.FFrameColor;
    FFrameHotColor = s.FFrameHotColor;
    FFrameHotTrack = s.FFrameHotTrack;
    FFrameHotStyle = s.FFrameHotStyle;
    FFrameSides = s.FFrameSides;
    FFrameStyle = s.FFrameStyle;
    FFrameVisible = s.FFrameVisible;
    FFramingPreference = s.FFramingPreference;
}

void TBvFrameController::Load(const rtl::UnicodeString &section) {
    if (!FRegIniFile) {
        throw ENoRegIniFile(
            std::string_view("Cannot load Custom Framing settings--No TBvRegIniFile component "
                             "specified"));
    }
    // Opened after the check, so a missing file throws before anything is held back. The scope
    // also ends the update if reading a value throws.
    const rtl::TUpdateScope update(*this);
    LoadValues(section);
}

// The order of the calls matters. Color comes before FocusColor, which SetColor may change, and
// FrameHotTrack before the sides and FrameVisible, which it may force on. A stored FrameHotTrack
// true with FrameVisible false thus loads as stored. SetColor also leaves the parent colour
// switched off, and that flag has no key of its own.
void TBvFrameController::LoadValues(const rtl::UnicodeString &s) {
    TBvRegIniFile &ini = *FRegIniFile;
    SetColor(ini.ReadInteger(s, u"Color", gfx::clWindow));
    SetFlatButtonColor(ini.ReadInteger(s, u"FlatButtonColor", gfx::clBtnFace));
    SetFlatButtons(ini.ReadBool(s, u"FlatButtons", true));
    SetDisabledColor(ini.ReadInteger(s, u"DisabledColor", gfx::clWindow));
    SetReadOnlyColor(ini.ReadInteger(s, u"ReadOnlyColor", gfx::clInfoBk));
    SetReadOnlyColorOnFocus(ini.ReadBool(s, u"ReadOnlyColorOnFocus", false));
    SetFocusColor(ini.ReadInteger(s, u"FocusColor", gfx::clWindow));
    SetFrameColor(ini.ReadInteger(s, u"FrameColor", gfx::clBtnShadow));
    SetFrameHotColor(ini.ReadInteger(s, u"FrameHotColor", gfx::clBtnShadow));
    // Stored style numbers outside the frame styles fall back to the defaults.
    const int32_t hot = ini.ReadInteger(s, u"FrameHotStyle", fsFlatBold);
    // fsFlatRounded has the number 11, one past fsFlatBold, so it is refused like any other number
    // out of range.
    SetFrameHotStyle(hot >= fsNone && hot <= fsFlatBold ? TFrameStyle(hot) : fsFlatBold);
    SetFrameHotTrack(ini.ReadBool(s, u"FrameHotTrack", false));
    TSides sides;
    for (int i = 0; i < 4; ++i) {
        // A missing key counts as true, so a section without side keys gives all four sides.
        if (ini.ReadBool(s, SideNames[i], true)) {
            sides.Include(TSide(i));
        }
    }
    SetFrameSides(sides);
    const int32_t style = ini.ReadInteger(s, u"FrameStyle", fsFlat);
    SetFrameStyle(style >= fsNone && style <= fsFlatBold ? TFrameStyle(style) : fsFlat);
    SetFrameVisible(ini.ReadBool(s, u"FrameVisible", false));
    const int32_t pref = ini.ReadInteger(s, u"FramingPreference", fpXPThemes);
    SetFramingPreference(pref == fpCustomFraming ? fpCustomFraming : fpXPThemes);
}

// The keys must match those in LoadValues. Styles and the framing preference are stored as their
// numbers, so reordering those enumerations would change the meaning of settings already saved.
void TBvFrameController::Save(const rtl::UnicodeString &s) {
    if (!FRegIniFile) {
        throw ENoRegIniFile(
            std::string_view("Cannot save Custom Framing settings--No TBvRegIniFile component "
                             "specified"));
    }
    TBvRegIniFile &ini = *FRegIniFile;
    ini.WriteInteger(s, u"Color", FColor);
    ini.WriteInteger(s, u"FlatButtonColor", FFlatButtonColor);
    ini.WriteBool(s, u"FlatButtons", FFlatButtons);
    ini.WriteInteger(s, u"DisabledColor", FDisabledColor);
    ini.WriteInteger(s, u"ReadOnlyColor", FReadOnlyColor);
    ini.WriteBool(s, u"ReadOnlyColorOnFocus", FReadOnlyColorOnFocus);
    ini.WriteInteger(s, u"FocusColor", FFocusColor);
    ini.WriteInteger(s, u"FrameColor", FFrameColor);
    ini.WriteInteger(s, u"FrameHotColor", FFrameHotColor);
    ini.WriteInteger(s, u"FrameHotStyle", FFrameHotStyle);
    ini.WriteBool(s, u"FrameHotTrack", FFrameHotTrack);
    for (int i = 0; i < 4; ++i) {
        // Sides that are off are written too, because LoadValues takes an absent key as on.
        ini.WriteBool(s, SideNames[i], FFrameSides.Contains(TSide(i)));
    }
    ini.WriteInteger(s, u"FrameStyle", FFrameStyle);
    ini.WriteBool(s, u"FrameVisible", FFrameVisible);
    ini.WriteInteger(s, u"FramingPreference", FFramingPreference);
}

// Reads past a stored set and discards it, leaving the reader at the next property. The element
// names end with an empty string, which stops the loop.
void TBvOldPropReader::ReadOldSetProp(rtl::TReader &reader) {
    if (reader.ReadValue() != rtl::vaSet) {
        throw rtl::EReadError("Invalid property value");
    }
    while (!reader.ReadStr().empty()) {
    }
}

// The position in the table is the enumeration value, so Names must keep the order of
// TFrameStyleEx: "fsStatus" at index 8 gives 8. The name must match exactly; an unknown one raises
// a read error instead of picking a default.
TFrameStyleEx FrameStyleFromName(const rtl::UnicodeString &name) {
    static constexpr const char16_t *Names[] = {
        u"fsNone",   u"fsFlat",     u"fsGroove", u"fsBump",  u"fsLowered",  u"fsButtonDown",
        u"fsRaised", u"fsButtonUp", u"fsStatus", u"fsPopup", u"fsFlatBold", u"fsFlatRounded"};
    for (size_t i = 0; i < std::size(Names); ++i) {
        if (name == Names[i]) {
            return TFrameStyleEx(i);
        }
    }
    throw rtl::EReadError("Invalid property value");
}

// Accepts property names that older stored forms may contain and turns them into the present
// settings. The writer is nullptr throughout, so these names are read but not written again.
void TBvFrameController::DefineProperties(rtl::TFiler &filer) {
    TComponent::DefineProperties(filer);
    filer.DefineProperty(
        "FrameFlat",
        [this](rtl::TReader &reader) {
            const bool flat = reader.ReadBoolean();
            // FrameFlat true becomes hot tracking with fsStatus at rest and fsLowered when hot.
            // False only switches hot tracking off and leaves both styles alone.
            SetFrameHotTrack(flat);
            if (flat) {
                SetFrameStyle(fsStatus);
                SetFrameHotStyle(fsLowered);
            }
        },
        nullptr);
    filer.DefineProperty(
        "FrameFocusStyle",
        [this](rtl::TReader &reader) { SetFrameHotStyle(FrameStyleFromName(reader.ReadIdent())); },
        nullptr);
    filer.DefineProperty("FrameFlatStyle", TBvOldPropReader::ReadOldIdentProp, nullptr);
}

} // namespace controls
