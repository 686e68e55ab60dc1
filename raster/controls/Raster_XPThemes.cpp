// The visual-styles loader and its notification window.
#include "raster/controls/Raster_XPThemes.h"

#include "platform/ui/Control.h"

#include <array>

namespace raster {

namespace {

// Keeps one process-wide record of the visual-styles library, its two open themes and whether
// themed drawing may be used. InitializeThemes makes the nexus, whose constructor loads the
// library through the supplied loader, checks its entry points and opens the themes if they are
// active. A WM_THEMECHANGED message to the nexus's hidden window closes everything and runs the
// same path again. The loader therefore has to be set before InitializeThemes to count for the
// first opening.
constexpr std::array<const char *, 11> kEntryPoints = {
    "OpenThemeData", "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge",
    "GetThemeColor", "GetThemeMetric", "GetThemeMargins",     "SetWindowTheme",
    "IsThemeActive", "IsAppThemed",    "EnableTheming"};
// Without these the library is of no use and is unloaded again.
constexpr std::array<const char *, 5> kRequired = {"OpenThemeData", "CloseThemeData",
                                                   "IsThemeActive", "IsAppThemed", "EnableTheming"};

// A nexus still alive when the program ends: its window is a platform control, which is not
// torn down after the platform's own globals (nor is the application object).
TThemeNexus *GNexusAtExit = nullptr;

struct TThemeState {
    TThemeLibraryLoader Loader;
    std::unique_ptr<TThemeLibrary> Library;
    bool InUse = false;
    HTHEME ScrollBar = 0;
    HTHEME Globals = 0;
    std::unique_ptr<TThemeNexus> Nexus;
    // Releasing keeps the nexus destructor from running here, where its CloseThemes would use this
    // state while it is being destroyed.
    ~TThemeState() { GNexusAtExit = Nexus.release(); }
};

// The nexus's hidden window: every message goes to the nexus.
class TThemeWindow : public ui::TControl {
public:
    explicit TThemeWindow(TThemeNexus &nexus) : ui::TControl(nullptr), FNexus(nexus) {}
    void WndProc(ui::TMessage &message) override { FNexus.WndProc(message); }

private:
    // The nexus owns this window through FWindowHandle and frees it in its destructor, so the
    // reference stays valid.
    TThemeNexus &FNexus;
};

TThemeState &State() {
    // Built on first use, so callers need not care about the initialisation order of globals.
    static TThemeState state;
    return state;
}

bool LoadThemeApi() {
    TThemeState &s = State();
    if (s.Library) {
        return true;
    }
    // Calling an empty std::function would throw, so having no loader simply means no library.
    if (s.Loader) {
        s.Library = s.Loader(u"uxtheme.dll");
    }
    if (!s.Library) {
        return false;
    }
    for (const char *name : kEntryPoints) {
        (void)s.Library->HasEntryPoint(name); // looked up in this order, as by name
    }
    for (const char *name : kRequired) {
        if (!s.Library->HasEntryPoint(name)) {
            // One missing required entry point discards the library, so ThemeApi returns null
            // instead of a partly usable one.
            s.Library.reset();
            break;
        }
    }
    return s.Library != nullptr;
}

void UnloadThemeApi() {
    State().Library.reset();
}

} // namespace

void SetThemeLibraryLoader(TThemeLibraryLoader loader) {
    State().Loader = std::move(loader);
}

bool ThemesInUse() {
    return State().InUse;
}

HTHEME ScrollBarTheme() {
    return State().ScrollBar;
}

HTHEME GlobalsTheme() {
    return State().Globals;
}

TThemeLibrary *ThemeApi() {
    return State().Library.get();
}

bool ThemesAvailable() {
    TThemeLibrary *api = ThemeApi();
    return api != nullptr && api->IsAppThemed() && api->IsThemeActive();
}

TThemeNexus::TThemeNexus() : FWindowHandle(std::make_unique<TThemeWindow>(*this)) {
    OpenThemes();
}

TThemeNexus::~TThemeNexus() {
    CloseThemes();
    FWindowHandle.reset();
}

void TThemeNexus::OpenThemes() {
    TThemeState &s = State();
    // Cleared first, so a failed load leaves themed drawing off.
    s.InUse = false;
    if (LoadThemeApi()) {
        s.InUse = ThemesAvailable();
    }
    if (s.InUse) {
        s.ScrollBar = s.Library->OpenThemeData(u"SCROLLBAR");
        s.Globals = s.Library->OpenThemeData(u"GLOBALS");
    }
}

void TThemeNexus::CloseThemes() {
    TThemeState &s = State();
    if (ThemesAvailable()) {
        // Going through pointers lets the loop zero the stored handles, so that a closed theme is
        // not closed twice.
        for (HTHEME *theme : {&s.ScrollBar, &s.Globals}) {
            if (*theme != 0) {
                s.Library->CloseThemeData(*theme);
                *theme = 0;
            }
        }
    }
    // Unloading makes the next OpenThemes ask the loader again, which is how a newly set loader
    // takes effect.
    UnloadThemeApi();
}

void TThemeNexus::WndProc(ui::TMessage &message) {
    if (message.Msg == ui::WM_THEMECHANGED) {
        // Closing comes first because OpenThemes overwrites the stored handles.
        CloseThemes();
        OpenThemes();
    }
    message.Result = 0;
}

void InitializeThemes() {
    if (!State().Nexus) {
        State().Nexus = std::make_unique<TThemeNexus>();
    }
}

void FinalizeThemes() {
    State().Nexus.reset();
    // Destroying the nexus closes the themes but leaves this flag alone, so it is cleared here.
    State().InUse = false;
}

TThemeNexus *ThemeNexus() {
    return State().Nexus.get();
}

} // namespace raster
