// Fixtures of the live-spelling tests.
#include "tests/vizivodu/viewer/SpellingTestSupport.h"

#include "vizivodu/document/VDWordPainter.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace vizivodu::test {

bool KnownToTheCheck(const rtl::UnicodeString &word) {
    // Built once, on the first call, and only read after that, so the spelling thread and the test
    // can both look words up without a lock.
    static const std::set<rtl::UnicodeString> known = {u"the", u"cat", u"sat", u"on", u"a"};
    return known.count(word) > 0;
}

void CheckAgainstTheWordList(TCustomViziVodu &view) {
    // The lambda captures nothing, so it can outlive this call. It sets misspelled for known and
    // unknown words alike and doesn't depend on the value passed in.
    view.OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                              bool &misspelled) { misspelled = !KnownToTheCheck(word); };
}

std::string MarksOfItem(const TCustomVDItemInfo &item, int32_t itemNo) {
    std::string out;
    // An item without a WordPaintList gives an empty string. With "the dgo" as item 0 and "dgo"
    // marked, the result is " 0:5+3".
    for (int32_t k = 0; item.WordPaintList && k < item.WordPaintList->Count(); ++k) {
        const TVDWordPainter &p = item.WordPaintList->Get(k);
        out += " " + std::to_string(itemNo) + ":" + std::to_string(p.StartOffs) + "+" +
               std::to_string(p.Length);
    }
    return out;
}

std::string DocumentMarks(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        out += MarksOfItem(*doc.GetItem(i), i);
    }
    // Drops the space before the first mark. The empty case is kept apart because substr(1) throws
    // on an empty string.
    return out.empty() ? out : out.substr(1);
}

std::string MarksOfTheTree(TCustomVDData &doc) {
    std::string out;
    // Item numbers restart in each document, so a cell's item 0 and the main text's item 0 both
    // print as "0:". The leading space stays, so compare this result with another from this
    // function, not with DocumentMarks.
    doc.EnumItemsEx([&out](TCustomVDData &vdData, int32_t &itemNo, void *&, bool &,
                           bool &) { out += MarksOfItem(*vdData.GetItem(itemNo), itemNo); },
                    nullptr, 0);
    return out;
}

void FillStream(rtl::TMemoryStream &stream, const void *data, size_t size) {
    stream.WriteBuffer(data, static_cast<int64_t>(size));
    // Writing leaves the position at the end, and a reader would start there.
    stream.SetPosition(0);
}

std::string NativeFormatBytes(TCustomVDData &doc) {
    rtl::TMemoryStream stream;
    doc.SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, true);
    const uint8_t *p = stream.GetMemory();
    // The size is passed explicitly because the bytes may contain zeros.
    return p ? std::string(reinterpret_cast<const char *>(p), static_cast<size_t>(stream.GetSize()))
             : std::string();
}

bool LoadBytes(TCustomViziVodu &view, const std::string &bytes) {
    rtl::TMemoryStream stream;
    FillStream(stream, bytes.data(), bytes.size());
    const bool loaded = view.LoadFromStream(stream, vdynaAuto);
    view.Format();
    return loaded;
}

// Form is passed to the view as its owner, hence no delete here. Style is declared before Form and
// so is destroyed after it.
TSpellingControl::TSpellingControl(bool editor) : Form(nullptr) {
    Style.GetTextStyles().GetItem(0).SetUnicode(true);
    if (editor) {
        View = new TViziVoduEdit(&Form);
    } else {
        View = new TViziVodu(&Form);
    }
    View->SetStyle(&Style);
    View->SetBounds(0, 0, 400, 300);
    View->SetParent(&Form);
}

TViziVoduEdit *TSpellingControl::Editor() {
    // Null when the control was built with editor false.
    return dynamic_cast<TViziVoduEdit *>(View);
}

void TSpellingControl::WaitUntilChecked() {
    WaitUntilSpellingChecked(*View);
}

void WaitUntilSpellingChecked(TCustomViziVodu &view) {
    TVDWordEnumThread *t = view.GetWordEnumThread();
    // A failed ASSERT returns from this function only; the caller carries on.
    ASSERT_NE(t, nullptr);
    // The bound is a time, not a count of rounds, and only keeps a broken build from hanging: on
    // a loaded machine the thread may not run for thousands of rounds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!t->IdleForTesting() && std::chrono::steady_clock::now() < deadline) {
        ui::Application->ProcessMessages();
        std::this_thread::yield();
    }
    // The loop also ends at the deadline, so the state is asked for again.
    ASSERT_TRUE(t->IdleForTesting());
}

std::string MarksOfAFreshCheck(TCustomVDData &doc) {
    TSpellingControl fresh(false);
    // The handler and the document are in place before the check starts, and the marks are read
    // before it is finished.
    CheckAgainstTheWordList(*fresh.View);
    EXPECT_TRUE(LoadBytes(*fresh.View, NativeFormatBytes(doc)));
    fresh.View->StartLiveSpelling();
    fresh.WaitUntilChecked();
    std::string marks = MarksOfTheTree(fresh.View->GetVDData());
    fresh.View->FinishLiveSpelling();
    return marks;
}

} // namespace vizivodu::test
