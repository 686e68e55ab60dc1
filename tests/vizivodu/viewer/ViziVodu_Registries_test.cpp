// The viewer's handler registries live in the control of the absolute root document: the main
// viewer runs the scroll, resize, save, clear and style-template handlers with itself as
// sender, also those registered or unregistered through an open cell editor.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// Picks the branch in Register, Unregister and Raise, so one test body serves each registry. None
// of these switches has a default: a value without a case there would silently do nothing.
enum class TRegistry { VScroll, HScroll, Resize, Save, Clear, StyleTemplates };

struct TRegistryCase {
    // Becomes the last part of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char *Name;
    TRegistry Registry;
};

// A registry is tested only if it has an entry here; adding an enum value alone runs nothing.
const TRegistryCase RegistryCases[] = {
    {"VScroll", TRegistry::VScroll}, {"HScroll", TRegistry::HScroll},
    {"Resize", TRegistry::Resize},   {"Save", TRegistry::Save},
    {"Clear", TRegistry::Clear},     {"StyleTemplates", TRegistry::StyleTemplates},
};

// The component is the key under which the handler can later be removed, whichever control it was
// registered through.
void Register(TCustomViziVodu &through, TRegistry registry, ui::TComponent *component,
              const ui::TNotifyEvent &event) {
    switch (registry) {
    case TRegistry::VScroll:
        through.RegisterVScrollHandler(component, event);
        break;
    case TRegistry::HScroll:
        through.RegisterHScrollHandler(component, event);
        break;
    case TRegistry::Resize:
        through.RegisterResizeHandler(component, event);
        break;
    case TRegistry::Save:
        through.RegisterSaveHandler(component, event);
        break;
    case TRegistry::Clear:
        through.RegisterClearHandler(component, event);
        break;
    case TRegistry::StyleTemplates:
        through.RegisterStyleTemplatesChangeHandler(component, event);
        break;
    }
}

// Takes no event: the component alone says whose handler goes.
void Unregister(TCustomViziVodu &through, TRegistry registry, ui::TComponent *component) {
    switch (registry) {
    case TRegistry::VScroll:
        through.UnregisterVScrollHandler(component);
        break;
    case TRegistry::HScroll:
        through.UnregisterHScrollHandler(component);
        break;
    case TRegistry::Resize:
        through.UnregisterResizeHandler(component);
        break;
    case TRegistry::Save:
        through.UnRegisterSaveHandler(component);
        break;
    case TRegistry::Clear:
        through.UnRegisterClearHandler(component);
        break;
    case TRegistry::StyleTemplates:
        through.UnregisterStyleTemplatesChangeHandler(component);
        break;
    }
}

// A document taller and wider than the main editor, with the editor of cell (0, 0) open.
struct TRegistryFixture : test::TInplaceFixture {
    TRegistryFixture() {
        // Gives HScroll room to move by 20, which the short lines alone would not ensure.
        F.Editor->MinTextWidth = 1000;
        for (int i = 0; i < 40; ++i) {
            F.Doc().AddNL(u"line", 0, 0);
        }
        // Lays out the added lines before the cell editor opens on the table.
        F.Editor->Format();
        Table->EditCell(0, 0);
        Settle();
    }
    // Dereferences the cell editor, so passing true requires an open one. The cast gives both
    // branches a common base type, so a reference comes back and no control is copied.
    TCustomViziVodu &Through(bool cellEditor) {
        return cellEditor ? static_cast<TCustomViziVodu &>(*Editor()) : *F.Editor;
    }
    // What the main viewer does that runs the registry's handlers.
    void Raise(TRegistry registry) {
        // Acts on the main editor even when the handler was registered through the cell editor.
        TViziVoduEdit &main = *F.Editor;
        switch (registry) {
        case TRegistry::VScroll:
            // Moves relative to the current position, so the position changes wherever opening the
            // cell left it.
            main.SetVScrollPos(main.GetVScrollPos() + 2);
            break;
        case TRegistry::HScroll:
            main.SetHScrollPos(main.GetHScrollPos() + 20);
            break;
        case TRegistry::Resize:
            main.SetBounds(0, 0, main.GetWidth() - 10, main.GetHeight());
            break;
        case TRegistry::Save: {
            rtl::TMemoryStream stream;
            main.SaveRTFToStream(stream, false);
            break;
        }
        case TRegistry::Clear:
            // Empties the document, table included, so the tests leave the table and its editor
            // alone after Raise.
            main.Clear();
            break;
        case TRegistry::StyleTemplates:
            main.GetVDData().DoStyleTemplatesChange();
            break;
        }
    }
};

class Registries : public ::testing::TestWithParam<TRegistryCase> {};

} // namespace

TEST_P(Registries, TheMainViewerRunsTheHandlersWithItselfAsSender) {
    const TRegistry registry = GetParam().Registry;
    for (bool throughCell : {false, true}) {
        std::vector<ui::TComponent *> senders; // outlives the viewer, whose end clears it
        TRegistryFixture f;
        // Stops here if no cell editor opened, before Through would dereference it.
        ASSERT_NE(f.Editor(), nullptr);
        Register(f.Through(throughCell), registry, &f.F.Form,
                 [&](ui::TComponent *sender) { senders.push_back(sender); });
        f.Raise(registry);
        // Comparing with a one-element list checks the count as well as the sender: a second run
        // would give two entries and fail.
        EXPECT_EQ(senders, std::vector<ui::TComponent *>{f.F.Editor}) << throughCell;
    }
}

TEST_P(Registries, AHandlerUnregisteredThroughEitherControlIsNotRun) {
    const TRegistry registry = GetParam().Registry;
    for (bool registerThroughCell : {false, true}) {
        int runs = 0;
        TRegistryFixture f;
        Register(f.Through(registerThroughCell), registry, &f.F.Form,
                 [&](ui::TComponent *) { ++runs; });
        // Always the other control: registered through the main editor, removed through the cell
        // editor, and the reverse on the second pass.
        Unregister(f.Through(!registerThroughCell), registry, &f.F.Form);
        f.Raise(registry);
        // Zero is meaningful because the test above shows the same Raise running a handler that is
        // still registered.
        EXPECT_EQ(runs, 0) << registerThroughCell;
    }
}

// Six cases times two test bodies give twelve tests, with names ending in, for example, /VScroll.
INSTANTIATE_TEST_SUITE_P(EachRegistry, Registries, ::testing::ValuesIn(RegistryCases),
                         [](const auto &info) { return std::string(info.param.Name); });
