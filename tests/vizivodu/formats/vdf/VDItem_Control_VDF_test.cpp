// Control items in the native format: a button, an edit and a label come back with their class,
// size and text in text and binary mode; without bodies the application supplies the control;
// an unknown class or bad data is refused unless the options allow it.
#include "vizivodu/document/VDItem_Control.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// A document whose application supplies controls by item name.
class TControlDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    // Notes the item name before answering, and marks the button with a caption that no saved
    // document here contains, so a test can tell a supplied control from a stored one.
    ui::TControl *VDFControlNeeded(const rtl::UnicodeString &itemName, const TVDTag &) override {
        Asked.push_back(itemName);
        auto *button = new ui::TButton(nullptr);
        button->SetCaption(u"supplied");
        return button;
    }
    // Records the call and leaves the control reference unchanged.
    void ControlAction2(TCustomVDData *, TVDControlAction action, int32_t itemNo,
                        ui::TControl *&control) override {
        Actions.push_back({action, itemNo, control});
    }
    std::vector<rtl::UnicodeString> Asked;
    struct TAction {
        TVDControlAction Action;
        int32_t ItemNo;
        ui::TControl *Control;
        // Lets a whole vector of recorded actions be compared at once; controls are equal only
        // when they are the same object.
        bool operator==(const TAction &) const = default;
    };
    std::vector<TAction> Actions;
};

// Holds a factory instead of a control because each case runs once per mode and AddControlEx takes
// over the control it is given.
struct TControlCase {
    const char *ClassName;
    std::function<std::unique_ptr<ui::TControl>()> Make;
    std::u16string Text;
};

// An edit keeps its content in its text property; the other controls used here keep it in the
// caption.
std::u16string TextOf(ui::TControl &control) {
    if (auto *edit = dynamic_cast<ui::TEdit *>(&control)) {
        return edit->GetText();
    }
    return control.GetCaption();
}

} // namespace

TEST(VDFControls, ButtonsEditsAndLabelsComeBackWithTheirSizeAndText) {
    const TControlCase cases[] = {
        {"TButton",
         [] {
             auto c = std::make_unique<ui::TButton>(nullptr);
             c->SetCaption(u"Пуск");
             c->SetBounds(0, 0, 90, 30);
             return std::unique_ptr<ui::TControl>(std::move(c));
         },
         u"Пуск"},
        {"TEdit",
         [] {
             auto c = std::make_unique<ui::TEdit>(nullptr);
             // The quotes check that the stored text survives characters that could end a quoted
             // value early.
             c->SetText(u"text \"quoted\"");
             c->SetBounds(0, 0, 150, 24);
             return std::unique_ptr<ui::TControl>(std::move(c));
         },
         u"text \"quoted\""},
        {"TLabel",
         [] {
             auto c = std::make_unique<ui::TLabel>(nullptr);
             // With automatic sizing on, the caption could change the bounds, and the 70 by 16 set
             // below would not be a fixed size to compare.
             c->SetAutoSize(false);
             c->SetCaption(u"label");
             c->SetBounds(0, 0, 70, 16);
             return std::unique_ptr<ui::TControl>(std::move(c));
         },
         u"label"},
    };
    TVDStyle style(nullptr);
    for (const TControlCase &c : cases) {
        for (const TVDFOptions options : {TVDFOptions{vdfoSaveControlsBody},
                                          TVDFOptions{vdfoSaveControlsBody, vdfoSaveBinary}}) {
            test::TTestDocument doc(&style);
            doc.AddNL(u"before", 0, 0);
            doc.AddControlEx("name", c.Make(), -1, vdvaBaseline);
            const std::string saved = test::SaveVDFBytes(doc, options);
            // The item name and the class name are CR LF ended lines in both modes; binary mode
            // does not change this part.
            EXPECT_NE(saved.find(std::string("\r\nname\r\n") + c.ClassName + "\r\n"),
                      std::string::npos)
                << saved;
            test::TTestDocument copy(&style);
            copy.SetVDFOptions(options);
            ASSERT_TRUE(test::LoadVDFBytes(copy, saved)) << c.ClassName;
            ASSERT_EQ(copy.ItemCount(), 2) << c.ClassName;
            // The cast to a reference throws if item 1 came back as another kind of item, so the
            // test fails here instead of going on with a wrong type.
            auto &item = dynamic_cast<TVDControlItemInfo &>(*copy.GetItem(1));
            ui::TControl *control = item.GetControl();
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->ClassInfo().Name, c.ClassName);
            EXPECT_EQ(TextOf(*control), c.Text);
            auto &original = dynamic_cast<TVDControlItemInfo &>(*doc.GetItem(1));
            EXPECT_EQ(control->GetWidth(), original.GetControl()->GetWidth());
            EXPECT_EQ(control->GetHeight(), original.GetControl()->GetHeight());
            // Saving the copy must give identical bytes, which also covers stored properties that
            // the checks above do not name.
            EXPECT_EQ(test::SaveVDFBytes(copy, options), saved);
        }
    }
}

TEST(VDFControls, WithoutBodiesTheApplicationSuppliesTheControl) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetCaption(u"own");
    doc.AddControlEx("ctl1", std::move(button), 0, vdvaBaseline);
    // With no options set, the item is saved without its control: neither the class name nor the
    // caption "own" can come from the file.
    const std::string saved = test::SaveVDFBytes(doc, {});
    EXPECT_NE(saved.find(" 1 0 "), std::string::npos) << saved; // read type 1
    EXPECT_EQ(saved.find("TButton"), std::string::npos) << saved;
    TControlDocument copy(&style);
    ASSERT_TRUE(test::LoadVDFBytes(copy, saved));
    // Comparing the whole list shows that the application was asked exactly once, by the item's
    // name.
    ASSERT_EQ(copy.Asked, std::vector<rtl::UnicodeString>{u"ctl1"});
    auto &item = dynamic_cast<TVDControlItemInfo &>(*copy.GetItem(0));
    ASSERT_NE(item.GetControl(), nullptr);
    EXPECT_EQ(item.GetControl()->GetCaption(), u"supplied");
}

// The application hears of each control read, with its place and its control.
TEST(VDFControls, EachControlReadIsAnnouncedAfterLoading) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.AddNL(u"text", 0, 0);
    doc.AddControlEx("a", std::make_unique<ui::TButton>(nullptr), -1, vdvaBaseline);
    doc.AddNL(u"more", 0, 0);
    doc.AddControlEx("b", std::make_unique<ui::TEdit>(nullptr), -1, vdvaBaseline);
    const std::string saved = test::SaveVDFBytes(doc, {vdfoSaveControlsBody});
    TControlDocument copy(&style);
    // Loading must replace this item. The controls are then expected at 1 and 3, behind "text" and
    // "more"; had it stayed, they would sit at 2 and 4.
    copy.AddNL(u"kept", 0, 0);
    copy.SetVDFOptions({vdfoSaveControlsBody});
    ASSERT_TRUE(test::LoadVDFBytes(copy, saved));
    // Looks the control up in the loaded document, so the pointer announced must be the one the
    // item really holds.
    const auto control = [&](int32_t itemNo) {
        return dynamic_cast<TVDControlItemInfo &>(*copy.GetItem(itemNo)).GetControl();
    };
    using A = TControlDocument::TAction;
    // The whole vector is compared, so an extra, missing or reordered announcement fails.
    EXPECT_EQ(copy.Actions, (std::vector<A>{{vdcaAfterVDFLoad, 1, control(1)},
                                            {vdcaAfterVDFLoad, 3, control(3)}}));
}

TEST(VDFControls, UnknownClassesAndBadDataAreRefused) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    auto edit = std::make_unique<ui::TEdit>(nullptr);
    edit->SetText(u"x");
    doc.AddControlEx("e", std::move(edit), 0, vdvaBaseline);
    const std::string saved = test::SaveVDFBytes(doc, {vdfoSaveControlsBody});
    const size_t classAt = saved.find("TEdit\r\n");
    ASSERT_NE(classAt, std::string::npos);
    std::string unknownClass = saved;
    // Replaces just the five letters of the class name; the line's CR LF stays, so the lines after
    // it keep their places.
    unknownClass.replace(classAt, 5, "TNoSuchControl");
    // The stored stream names its class too: an unknown one there leaves no control.
    std::string unknownStored = unknownClass;
    const std::string storedName = "055445646974"; // length 5, "TEdit"
    const size_t storedAt = unknownStored.find(storedName);
    ASSERT_NE(storedAt, std::string::npos) << saved;
    // Only the last byte of the name changes, 74 to FF. The length byte 05 still fits, so the
    // stream keeps its layout and only the class is unknown.
    unknownStored.replace(storedAt, storedName.size(), "0554456469FF");
    std::string badHex = saved;
    // Swaps the digits 05 for G5, which is not hex, without changing the line's length. The class
    // line is still the known one.
    badHex.replace(badHex.find(storedName), 2, "G5");
    struct TCase {
        const char *Name;
        std::string Bytes;
        TVDFOptions Options;
        bool Loads;
        int32_t Items;
    };
    // The name inside the stream decides: a wrong class line alone still loads the edit. With both
    // unknown the load fails, or, when unknown controls are ignored, succeeds without the item.
    // Damaged hex fails the load and leaves no items.
    const TCase cases[] = {
        {"class line unknown, stream known", unknownClass, {}, true, 1},
        {"both unknown", unknownStored, {}, false, 0},
        {"both unknown, ignored", unknownStored, {vdfoIgnoreUnknownCtrls}, true, 0},
        {"bad hex", badHex, {}, false, 0},
    };
    for (const TCase &c : cases) {
        test::TTestDocument copy(&style);
        // Reading depends on these options, so they must be set before the load.
        copy.SetVDFOptions(c.Options);
        EXPECT_EQ(test::LoadVDFBytes(copy, c.Bytes), c.Loads) << c.Name;
        EXPECT_EQ(copy.ItemCount(), c.Items) << c.Name;
        if (!c.Loads || c.Options.Contains(vdfoIgnoreUnknownCtrls)) {
            // The warning is required of the load that succeeds by ignoring the control; for a
            // refused load the result alone counts.
            EXPECT_TRUE(copy.GetVDFWarnings().Contains(vdfwUnknownCtrls) || !c.Loads) << c.Name;
        }
    }
}
