// Fixtures of the live-spelling tests: a viewer or an editor with a constant word list as its
// check, the misspelling marks of a document as text, and loading native-format bytes.
#pragma once

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

#include <string>

namespace vizivodu {
class TViziVoduEdit;
}

namespace vizivodu::test {

// Words outside "the cat sat on a" are misspelt; the spelling thread reads only this constant
// list.
bool KnownToTheCheck(const rtl::UnicodeString &word);
void CheckAgainstTheWordList(TCustomViziVodu &view);

// The marks of an item as "item:start+length" (1-based start), each after a space.
std::string MarksOfItem(const TCustomVDItemInfo &item, int32_t itemNo);
// The marks of every item, in document order.
std::string DocumentMarks(TCustomVDData &doc);
// The marks of every document of the tree, in the order the tree is walked.
std::string MarksOfTheTree(TCustomVDData &doc);

void FillStream(rtl::TMemoryStream &stream, const void *data, size_t size);
std::string NativeFormatBytes(TCustomVDData &doc);
// Loads bytes of any format the control detects (it clears its document first) and formats.
bool LoadBytes(TCustomViziVodu &view, const std::string &bytes);

// A viewer or an editor on a form, with the fixed-metrics style sheet of the layout tests.
struct TSpellingControl {
    explicit TSpellingControl(bool editor);
    TViziVoduEdit *Editor();
    // Runs the user-interface side until the thread has checked the whole document.
    void WaitUntilChecked();

    TLayoutStyle Style;
    ui::TForm Form;
    TCustomViziVodu *View;
};

// Runs the user-interface side until view's spelling thread has checked the whole document.
void WaitUntilSpellingChecked(TCustomViziVodu &view);

// The marks a new viewer's check gives for the native-format copy of doc (whose text styles
// are those of TLayoutStyle).
std::string MarksOfAFreshCheck(TCustomVDData &doc);

} // namespace vizivodu::test
