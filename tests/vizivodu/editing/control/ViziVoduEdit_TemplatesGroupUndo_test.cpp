// Style-template conversions made in the editor's group mode, after one another: undoing
// everything gives the starting document back.
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// The sheet's templates with one more, "T" and its number.
void AddTemplate(TViziVoduEdit &e) {
    // The edit is made on a copy of the sheet's templates; the sheet itself changes only through
    // ChangeStyleTemplates.
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(e.GetStyle()->GetStyleTemplates(), true);
    // Add runs before the name's argument is evaluated, so the count includes the new template: in
    // an empty collection it is named "T1".
    changed.Add().SetName(u"T" + rtl::Utf8ToUtf16(std::to_string(changed.GetCount())));
    e.ChangeStyleTemplates(changed);
}

// The sheet's first template indenting its paragraphs by 20.
void IndentFirstTemplate(TViziVoduEdit &e) {
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(e.GetStyle()->GetStyleTemplates(), true);
    // With no templates there is no item 0 to index, and the copy is handed over as it was taken.
    if (changed.GetCount() > 0) {
        changed.GetItem(0).GetParaStyle().SetLeftIndent(20);
    }
    e.ChangeStyleTemplates(changed);
}

struct TTemplateStep {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Run;
};

// The steps that apply a template take number 0, so the sheet must hold one before they run.
const TTemplateStep TemplateSteps[] = {
    {"templates changed", AddTemplate},
    {"a template changed", IndentFirstTemplate},
    {"paragraph template applied",
     [](TViziVoduEdit &e) { e.ApplyParaStyleTemplate(0, false, false); }},
    {"template applied", [](TViziVoduEdit &e) { e.ApplyStyleTemplate(0, true); }},
    {"paragraph style applied", [](TViziVoduEdit &e) { e.ApplyParaStyle(1); }},
    {"text style applied", [](TViziVoduEdit &e) { e.ApplyTextStyle(1); }},
};

// The document as the editor saves it natively.
std::string SavedAsIs(test::TEditorFixture &f) {
    TVDMemoryStream stream;
    EXPECT_TRUE(f.Editor->SaveVDFToStream(stream, false));
    return wbtest::StreamBytes(stream);
}

} // namespace

// Runs the ordered pairs of steps, a step after itself included, with group mode off and on: 6 x 6
// x 2 = 72 documents.
TEST(StyleTemplatesInGroupMode, UndoToTheStart) {
    for (const TTemplateStep &first : TemplateSteps) {
        for (const TTemplateStep &second : TemplateSteps) {
            for (const bool groupMode : {false, true}) {
                SCOPED_TRACE(std::string(first.Name) + ", then " + second.Name +
                             (groupMode ? ", group mode" : ""));
                test::TEditorFixture f({u"one", u"two"});
                f.Editor->UseStyleTemplates = true;
                f.Editor->SetUndoGroupMode(groupMode);
                AddTemplate(*f.Editor);
                f.Editor->SetUndoGroupMode(false);
                // Drops the record of the added template, so that undoing everything stops at the
                // start saved below, with template 0 still there.
                f.Doc().UndoList->Clear();
                // Offsets count from 1: this takes all of "one" and the "t" of "two", so both
                // paragraphs are touched.
                f.Select(0, 1, 1, 2);
                const std::string start = SavedAsIs(f);
                f.Editor->SetUndoGroupMode(groupMode);
                first.Run(*f.Editor);
                second.Run(*f.Editor);
                // The bound ends the loop even if the undo list never runs empty.
                for (int i = 0; i < 100 && f.Editor->UndoAction() != vdutNone; ++i) {
                    f.Editor->Undo();
                }
                f.Editor->SetUndoGroupMode(false);
                EXPECT_EQ(SavedAsIs(f), start);
            }
        }
    }
}
