// The application's handlers running under the library's code (TCustomViziVodu::THandlerRun).
#include "vizivodu/viewer/ViziVodu.h"

namespace vizivodu {

namespace {

// The outermost control owning control, itself when no control owns it.
TCustomViziVodu &TreeTop(TCustomViziVodu &control) {
    TCustomViziVodu *top = &control;
    for (rtl::TComponent *owner = control.GetOwner(); owner; owner = owner->GetOwner()) {
        if (auto *viewer = dynamic_cast<TCustomViziVodu *>(owner)) {
            top = viewer;
        }
    }
    return *top;
}

// Calls visit on control and every control it owns, at any depth; stops at the first true.
template <class F> bool AnyInTree(TCustomViziVodu &control, F &&visit) {
    if (visit(control)) {
        return true;
    }
    for (int32_t i = 0; i < control.GetComponentCount(); ++i) {
        if (auto *owned = dynamic_cast<TCustomViziVodu *>(control.GetComponent(i));
            owned && AnyInTree(*owned, visit)) {
            return true;
        }
    }
    return false;
}

} // namespace

TCustomViziVodu::THandlerRun::~THandlerRun() {
    if (--FControl.FHandlersRunning > 0 || WaitingFrees == 0 || FControl.HandlerRunsInTree()) {
        return;
    }
    AnyInTree(TreeTop(FControl), [](TCustomViziVodu &c) {
        c.HandlersReturned();
        return false;
    });
}

bool TCustomViziVodu::HandlerRunsInTree() {
    return AnyInTree(TreeTop(*this), [](TCustomViziVodu &c) { return c.FHandlersRunning > 0; });
}

} // namespace vizivodu
