// Docking: dock sites, the default dock manager, the floating host and the drag-dock protocol.
#include "platform/ui/Docking.h"

#include "platform/ui/Panel.h"

#include <algorithm>
#include <cstdlib>

namespace ui {

namespace {

// Left and top edges count as inside, right and bottom do not, so of two zones that share an edge
// at x = 33 only the right one holds that point.
bool Inside(const gfx::TRect &r, gfx::TPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// The dock sites in the order they became sites; the last one under the mouse wins.
std::vector<TWinControl *> &DockSites() {
    static std::vector<TWinControl *> sites;
    return sites;
}

// The one drag in progress: Client moves, Capturer receives the mouse meanwhile.
struct TDockDrag {
    TControl *Client = nullptr;
    TControl *Capturer = nullptr;
    // In screen coordinates, as is the point DockDragMessage compares it with.
    gfx::TPoint Start;
    bool Moving = false;
};

TDockDrag &Drag() {
    static TDockDrag drag;
    return drag;
}

// The distance the mouse must move before a press becomes a drag.
constexpr int32_t DragThreshold = 5;

// Walks up the parents from inner, starting with inner itself, so a control contains itself.
bool Contains(const TControl *outer, const TControl *inner) {
    for (const TControl *c = inner; c; c = c->GetParent()) {
        if (c == outer) {
            return true;
        }
    }
    return false;
}

// The dock site under screenPos that accepts client; nullptr when none.
TWinControl *FindDockSite(TControl *client, gfx::TPoint screenPos) {
    const std::vector<TWinControl *> &sites = DockSites();
    for (auto it = sites.rbegin(); it != sites.rend(); ++it) {
        TWinControl *site = *it;
        // Floating hosts hold one control each: nothing docks into them.
        if (Contains(client, site) || !site->IsShowing() || dynamic_cast<TCustomDockForm *>(site)) {
            continue;
        }
        const gfx::TPoint p = site->ScreenToClient(screenPos);
        if (!Inside(site->GetClientRect(), p)) {
            continue;
        }
        // A site without OnDockOver accepts everything. A refusal moves the search on to the next
        // older site under the mouse instead of ending it.
        bool accept = true;
        if (site->OnDockOver) {
            site->OnDockOver(site, client, p.X, p.Y, accept);
        }
        if (accept) {
            return site;
        }
    }
    return nullptr;
}

// Mouse messages of the capturer while a drag is in progress; true when taken.
bool DockDragMessage(TControl &receiver, TMessage &m) {
    TDockDrag &d = Drag();
    // Only moves and the button release that reach the capturer are taken; everything else goes on
    // to its normal handling.
    if (d.Capturer != &receiver || (m.Msg != WM_MOUSEMOVE && m.Msg != WM_LBUTTONUP)) {
        return false;
    }
    const gfx::TPoint p = receiver.ClientToScreen({GetXLParam(m.LParam), GetYLParam(m.LParam)});
    // Both distances must stay below the threshold: a move of (4, 4) is still a click, (5, 0)
    // starts the drag. Once Moving is set, going back to the start does not turn the drag into a
    // click again.
    if (!d.Moving && std::abs(p.X - d.Start.X) < DragThreshold &&
        std::abs(p.Y - d.Start.Y) < DragThreshold) {
        if (m.Msg == WM_LBUTTONUP) {
            receiver.SetMouseCapture(false);
            d = {};
        }
        return true;
    }
    d.Moving = true;
    if (m.Msg == WM_MOUSEMOVE) {
        return true;
    }
    // The client is copied out because the drag is cleared before anything is docked. Event
    // handlers run from here on thus see IsDockDragging() false, and a drag they begin is not
    // wiped afterwards.
    TControl *client = d.Client;
    receiver.SetMouseCapture(false);
    d = {};
    if (TWinControl *site = FindDockSite(client, p)) {
        // Taken before docking, which may move or resize things, so that OnDockDrop gets the drop
        // point as it was.
        const gfx::TPoint at = site->ScreenToClient(p);
        if (client->ManualDock(site) && site->OnDockDrop) {
            site->OnDockDrop(site, client, at.X, at.Y);
        }
    } else {
        client->ManualFloat(gfx::Bounds(p.X, p.Y, client->GetWidth(), client->GetHeight()));
    }
    return true;
}

} // namespace

bool IsDockDragging() {
    return Drag().Capturer != nullptr;
}

// ---- the control's side ----

TWndMethod TControl::GetWindowProc() {
    if (FWindowProc) {
        return FWindowProc;
    }
    return [this](TMessage &m) { WndProc(m); };
}

// The null test matters: a control with neither a dock site nor a floating host would otherwise
// compare null with null and count as floating.
bool TControl::GetFloating() const {
    return FHostDockSite && FHostDockSite == FFloatHost.get();
}

// The control to move and the one that receives the mouse can differ: a drag by a grabber captures
// on the dock site, one by the control itself captures on the control.
void TControl::BeginDockDrag(TControl &capturer, gfx::TPoint screenPos) {
    Drag() = {this, &capturer, screenPos, false};
    capturer.SetMouseCapture(true);
}

// Detaches the control from its dock site's manager and client list, unless the site's OnUnDock
// refuses; then nothing has changed. The parent stays as it was, so a caller that goes on must set
// the new one. True when there was no site to leave.
bool TControl::UndockFrom(TWinControl *newSite) {
    TWinControl *old = FHostDockSite;
    if (!old) {
        return true;
    }
    bool allow = true;
    if (old->OnUnDock) {
        old->OnUnDock(old, this, newSite, allow);
    }
    if (!allow) {
        return false;
    }
    if (old->FDockManager) {
        old->FDockManager->RemoveControl(this);
    }
    std::erase(old->FDockClients, this);
    FHostDockSite = nullptr;
    return true;
}

bool TControl::ManualDock(TWinControl *site, TAlign align) {
    if (!site) {
        const gfx::TPoint at = ClientToScreen({0, 0});
        ManualFloat(gfx::Bounds(at.X, at.Y, GetWidth(), GetHeight()));
        return GetFloating();
    }
    // Docking where the control already sits succeeds without applying align. After a refused
    // undock the old site is still the host, so the same comparison gives false.
    if (site == FHostDockSite || !UndockFrom(site)) {
        return site == FHostDockSite;
    }
    SetParent(site);
    FHostDockSite = site;
    site->FDockClients.push_back(this);
    if (site->FDockManager) {
        // With a manager the zones decide the bounds, so the control's own alignment is switched
        // off before it is inserted.
        SetAlign(alNone);
        site->FDockManager->InsertControl(this, align, nullptr);
    } else {
        SetAlign(align);
    }
    Show();
    // The floating host goes last, when the control already has its new parent and is no longer in
    // the host's client list.
    if (FFloatHost) {
        FFloatHost->Hide();
        FFloatHost.reset();
    }
    return true;
}

void TControl::ManualFloat(const gfx::TRect &screenRect) {
    // A control that is already floating keeps its host and is only moved and resized, without
    // asking OnUnDock.
    if (!GetFloating() && !UndockFrom(nullptr)) {
        return;
    }
    if (!FFloatHost) {
        FFloatHost = std::make_unique<TCustomDockForm>(nullptr);
    }
    TCustomDockForm &host = *FFloatHost;
    host.SetCaption(GetCaption());
    host.SetClientWidth(screenRect.Width());
    host.SetClientHeight(screenRect.Height());
    host.SetBounds(screenRect.Left, screenRect.Top, host.GetWidth(), host.GetHeight());
    if (FHostDockSite != &host) {
        SetParent(&host);
        FHostDockSite = &host;
        host.FDockClients.push_back(this);
    }
    SetAlign(alClient);
    Show();
    host.Show();
    // The window's frame lies outside the client area: move the client area onto the rectangle.
    const gfx::TPoint at = host.ClientToScreen({0, 0});
    // Moves the window by the difference between the wanted and the measured origin. If the
    // rectangle starts at (200, 100) and the client area is found at (204, 130), the window goes 4
    // left and 30 up.
    host.SetBounds(host.GetLeft() + screenRect.Left - at.X, host.GetTop() + screenRect.Top - at.Y,
                   host.GetWidth(), host.GetHeight());
}

// ---- the site's side ----

void TWinControl::SetDockSite(bool value) {
    if (value == FDockSite) {
        return;
    }
    FDockSite = value;
    if (value) {
        DockSites().push_back(this);
        // The manager is made only when both the dock site and the manager setting are on;
        // SetUseDockManager makes the same test, so the two can be set in either order.
        if (FUseDockManager && !FDockManager) {
            FDockManager = CreateDockManager();
        }
    } else {
        std::erase(DockSites(), this);
    }
}

void TWinControl::SetUseDockManager(bool value) {
    FUseDockManager = value;
    if (value && FDockSite && !FDockManager) {
        FDockManager = CreateDockManager();
    } else if (!value) {
        FDockManager.reset();
    }
}

std::unique_ptr<IDockManager> TWinControl::CreateDockManager() {
    return std::make_unique<TDockTree>(this);
}

gfx::TRect TWinControl::GetDockClientRect() const {
    gfx::TRect r = GetClientRect();
    AdjustClientRect(r);
    return r;
}

// Cuts the ties in both directions: the site leaves the drag and the site list, and its clients
// lose their pointer to it. The manager has to go while the site is still usable, because
// ~TDockTree sets the site's window procedure.
void TWinControl::ForgetDocking() {
    if (Drag().Capturer == this || Drag().Client == this) {
        Drag() = {};
    }
    std::erase(DockSites(), this);
    FDockManager.reset();
    for (TControl *c : FDockClients) {
        c->FHostDockSite = nullptr;
    }
    FDockClients.clear();
}

// Starts a drag on a left press but reports the press as not taken. Later messages are offered to
// DockDragMessage only while this control is the capturer.
bool TControl::DockDragStep(TMessage &m) {
    if (m.Msg == WM_LBUTTONDOWN && FDragKind == dkDock && FDragMode == dmAutomatic &&
        GetEnabled()) {
        BeginDockDrag(*this, ClientToScreen({GetXLParam(m.LParam), GetYLParam(m.LParam)}));
        return false;
    }
    return Drag().Capturer == this && DockDragMessage(*this, m);
}

// Unlike UndockFrom this does not raise OnUnDock, so the site cannot refuse.
void TControl::ForgetDockHost() {
    if (Drag().Capturer == this || Drag().Client == this) {
        Drag() = {};
    }
    if (FHostDockSite) {
        if (FHostDockSite->FDockManager) {
            FHostDockSite->FDockManager->RemoveControl(this);
        }
        std::erase(FHostDockSite->FDockClients, this);
        FHostDockSite = nullptr;
    }
}

// ---- TDockTree ----

TDockTree::TDockTree(TWinControl *dockSite) : FDockSite(dockSite) {
    // The site's present procedure is kept first, as SiteMessage hands on to it whatever is not a
    // press on a grabber.
    FOldWndProc = dockSite->GetWindowProc();
    dockSite->SetWindowProc([this](TMessage &m) { SiteMessage(m); });
}

TDockTree::~TDockTree() {
    FDockSite->SetWindowProc(FOldWndProc);
}

void TDockTree::SiteMessage(TMessage &m) {
    if (m.Msg == WM_LBUTTONDOWN) {
        const gfx::TPoint p{GetXLParam(m.LParam), GetYLParam(m.LParam)};
        if (TControl *client = GrabberAt(p)) {
            client->BeginDockDrag(*FDockSite, FDockSite->ClientToScreen(p));
            return;
        }
    }
    FOldWndProc(m);
}

bool TDockTree::SideBySide() const {
    return FDockSite->GetAlign() == alTop || FDockSite->GetAlign() == alBottom;
}

// Splits the site's dock area into equal zones, multiplying before dividing so that neighbours
// share an edge and the last one ends at the area's edge: width 100 in three gives 0-33, 33-66 and
// 66-100. A count of 0 gives no zones.
std::vector<gfx::TRect> TDockTree::Zones(size_t count) const {
    std::vector<gfx::TRect> zones;
    const gfx::TRect r = FDockSite->GetDockClientRect();
    const int32_t n = int32_t(count);
    for (int32_t i = 0; i < n; ++i) {
        if (SideBySide()) {
            zones.push_back(
                {r.Left + r.Width() * i / n, r.Top, r.Left + r.Width() * (i + 1) / n, r.Bottom});
        } else {
            zones.push_back(
                {r.Left, r.Top + r.Height() * i / n, r.Right, r.Top + r.Height() * (i + 1) / n});
        }
    }
    return zones;
}

void TDockTree::InsertControl(TControl *control, TAlign insertAt, TControl *dropCtl) {
    (void)insertAt;
    // Goes in directly after dropCtl; when that is null or not a client here, at the end.
    auto at = std::find(FClients.begin(), FClients.end(), dropCtl);
    FClients.insert(at == FClients.end() ? at : at + 1, control);
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl *control) {
    std::erase(FClients, control);
    ResetBounds(true);
}

void TDockTree::ResetBounds(bool force) {
    (void)force;
    // FShown and FZones are rebuilt together and share their indexes, which the painting and hit
    // tests rely on. Hidden clients stay in FClients but take no zone.
    FShown.clear();
    std::copy_if(FClients.begin(), FClients.end(), std::back_inserter(FShown),
                 [](TControl *c) { return c->GetVisible(); });
    FZones = Zones(FShown.size());
    for (size_t i = 0; i < FShown.size(); ++i) {
        gfx::TRect r = FZones[i];
        AdjustDockRect(FShown[i], r);
        // A zone smaller than the grabber strip would give a negative size, hence the clamp to 0.
        FShown[i]->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    }
    FDockSite->Invalidate();
}

// Gives the whole zone, grabber strip included, or an empty rectangle for a control that is not
// shown.
void TDockTree::GetControlBounds(TControl *control, gfx::TRect &bounds) {
    bounds = {};
    for (size_t i = 0; i < FShown.size(); ++i) {
        if (FShown[i] == control) {
            bounds = FZones[i];
        }
    }
}

// The grabber is the part of a zone its control does not cover, so this depends on the bounds
// ResetBounds gave the control.
TControl *TDockTree::GrabberAt(gfx::TPoint p) const {
    for (size_t i = 0; i < FShown.size(); ++i) {
        if (Inside(FZones[i], p) && !Inside(FShown[i]->GetBoundsRect(), p)) {
            return FShown[i];
        }
    }
    return nullptr;
}

void TDockTree::PositionDockRect(TControl *client, TControl *dropCtl, TAlign dropAlign,
                                 gfx::TRect &dockRect) {
    (void)dropCtl;
    (void)dropAlign;
    // Previews the zones with one more client and takes the last: with two shown in a width of
    // 300, a third would get 200-300, less the grabber strip.
    const std::vector<gfx::TRect> zones = Zones(FShown.size() + 1);
    dockRect = zones.back();
    AdjustDockRect(client, dockRect);
}

void TDockTree::AdjustDockRect(TControl *control, gfx::TRect &rect) {
    (void)control;
    if (SideBySide()) {
        rect.Left += FGrabberSize;
    } else {
        rect.Top += FGrabberSize;
    }
}

void TDockTree::PaintSite(gfx::TCanvas &canvas) {
    for (size_t i = 0; i < FShown.size(); ++i) {
        PaintDockFrame(canvas, FShown[i], FZones[i]);
    }
}

void TDockTree::PaintDockFrame(gfx::TCanvas &canvas, TControl *control, const gfx::TRect &zone) {
    (void)control;
    // Two raised bars along the grabber strip.
    for (int32_t k = 0; k < 2; ++k) {
        // Each bar is 3 thick and they start 4 apart: with the zone's edge at 0 they cover 3-6 and
        // 7-10.
        gfx::TRect bar = SideBySide() ? gfx::Rect(zone.Left + 3 + 4 * k, zone.Top + 2,
                                                  zone.Left + 6 + 4 * k, zone.Bottom - 2)
                                      : gfx::Rect(zone.Left + 2, zone.Top + 3 + 4 * k,
                                                  zone.Right - 2, zone.Top + 6 + 4 * k);
        Frame3D(canvas, bar, gfx::clBtnHighlight, gfx::clBtnShadow, 1);
    }
}

// ---- the floating host ----

TCustomDockForm::TCustomDockForm(TComponent *owner) : TForm(owner) {
    // With no dock manager the one client fills the host through the alClient that ManualFloat
    // sets, with no grabber strip.
    SetBorderStyle(bsToolWindow);
    SetDockSite(true);
    SetUseDockManager(false);
}

} // namespace ui
