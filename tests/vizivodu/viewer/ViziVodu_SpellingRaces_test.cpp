// What the live-spelling thread reads besides the items (their marks, the style sheet that
// several viewers share, the viewer's settings) changed on the user-interface thread while the
// thread checks: it is held, or reads it only there, so that the thread sanitizer sees no race
// and the marks end as a fresh check gives them. The thread waits inside the check for the
// change; the test's own flags are relaxed atomics, which order nothing between the threads.
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

constexpr auto Relaxed = std::memory_order_relaxed;

// Once armed, the check holds the thread at the next "sat" (an item's last word, so that the
// thread goes on to read the next item before it hands anything to the user-interface thread)
// until the test lets it go or the viewer asks the thread to stop.
struct TGate {
    std::atomic<bool> Armed{false}, Reached{false}, Released{false}, Passed{false};
    // The application's word list takes "cta" (as before the user validates it).
    std::atomic<bool> CtaKnown{false};

    TVDSpellingCheckEvent Check() {
        return [this](ui::TComponent *sender, const rtl::UnicodeString &word, int32_t,
                      bool &misspelled) {
            if (word == u"sat" && Armed.load(Relaxed) && !Reached.exchange(true, Relaxed)) {
                const TVDWordEnumThread &thread =
                    *static_cast<TCustomViziVodu *>(sender)->GetWordEnumThread();
                while (!Released.load(Relaxed) &&
                       thread.GetStatus() != TVDWordEnumThread::wsStopRequested) {
                    std::this_thread::yield();
                }
            } else if (Reached.load(Relaxed)) {
                Passed.store(true, Relaxed);
            }
            misspelled = !KnownToTheCheck(word) && !(word == u"cta" && CtaKnown.load(Relaxed));
        };
    }
    void WaitUntilReached() const { WaitFor(Reached); }
    // The thread has read the next item and checks its words: until then the user-interface
    // thread takes no lock the thread takes too, which would order the change before its reads.
    void WaitUntilPassed() const { WaitFor(Passed); }

private:
    static void WaitFor(const std::atomic<bool> &flag) {
        while (!flag.load(Relaxed)) {
            ui::Application->ProcessMessages();
            std::this_thread::yield();
        }
    }
};

void AddRacedDocument(TCustomViziVodu &view) {
    for (int32_t i = 0; i < 40; ++i) {
        view.AddNL(i == 20 ? u"the cta on a mmat sat" : u"a dgo the cta on", 0, 0);
    }
}

// A viewer (or an editor) checked by the gate, and a second viewer on the same style sheet.
struct TWorld {
    explicit TWorld(bool editor) : Main(editor), Other(false) {
        Other.View->SetStyle(&Main.Style);
        Main.View->Clear(); // an editor starts with an empty paragraph
        AddRacedDocument(*Main.View);
        Main.View->Format();
        Main.View->OnSpellingCheck = Gate.Check();
    }
    TLayoutStyle Spare; // outlives the viewers that may take it
    TGate Gate;
    TSpellingControl Main;
    TSpellingControl Other;
};

std::unique_ptr<rtl::TMemoryStream> RacedStreamOf(const std::string &bytes) {
    auto stream = std::make_unique<rtl::TMemoryStream>();
    FillStream(*stream, bytes.data(), bytes.size());
    return stream;
}

struct TRacedChange {
    const char *Name;
    std::function<void(TWorld &)> Make;
};

// Each leaves the marks a fresh check gives.
const TRacedChange RacedChanges[] = {
    {"another viewer reads RTF that adds text styles",
     [](TWorld &w) {
         w.Other.View->GetRTFReadProperties()->SetTextStyleMode(vdrsAddIfNeeded);
         const auto rtf = RacedStreamOf("{\\rtf1 {\\b dgo} {\\i\\fs40 the} {\\ul cat}\\par}");
         EXPECT_TRUE(w.Other.View->LoadRTFFromStream(*rtf));
     }},
    {"the application adds a text style", [](TWorld &w) { w.Main.Style.AddTextStyle(); }},
    {"the application sets a property the thread reads",
     [](TWorld &w) { w.Main.Style.GetTextStyles().GetItem(0).SetJump(false); }},
    {"the viewer takes another style sheet",
     [](TWorld &w) {
         w.Spare.GetTextStyles().GetItem(0).SetUnicode(true);
         w.Main.View->SetStyle(&w.Spare);
     }},
    {"the viewer uses style templates", [](TWorld &w) { w.Main.View->UseStyleTemplates = true; }},
    {"the viewer gets another check",
     [](TWorld &w) { w.Main.View->OnSpellingCheck = w.Gate.Check(); }},
    {"apostrophes stop belonging to words", [](TWorld &) { ApostropheInWords = false; }},
};

} // namespace

TEST(SpellingRaces, RegressionChangingTheStyleSheetOrTheViewersSettingsWhileTheThreadChecks) {
    for (const bool editor : {false, true}) {
        for (const TRacedChange &change : RacedChanges) {
            SCOPED_TRACE(std::string(change.Name) + (editor ? ", editor" : ", viewer"));
            TWorld w(editor);
            w.Gate.Armed.store(true, Relaxed);
            w.Main.View->StartLiveSpelling();
            w.Gate.WaitUntilReached();

            change.Make(w);
            w.Gate.Released.store(true, Relaxed);
            w.Gate.WaitUntilPassed();

            w.Main.WaitUntilChecked();
            EXPECT_EQ(MarksOfTheTree(w.Main.View->GetVDData()),
                      MarksOfAFreshCheck(w.Main.View->GetVDData()));
            w.Main.View->FinishLiveSpelling();
            ApostropheInWords = true;
        }
    }
}

// A typed delimiter has the thread check the item's unmarked words again, passing its marked
// ones, whose marks it reads; the word the user validates meanwhile (the application adds it
// to its word list first) loses its marks on the user-interface thread.
TEST(SpellingRaces, RegressionValidatingAWordHoldsTheThreadThatReadsTheMarks) {
    TWorld w(true);
    TViziVoduEdit &editor = *w.Main.Editor();
    editor.StartLiveSpelling();
    w.Main.WaitUntilChecked();
    w.Gate.Armed.store(true, Relaxed);
    editor.GetEditVDData().SetCaretToItem(20, 22);
    editor.TypeTextForTesting(u" ");
    w.Gate.WaitUntilReached();

    w.Gate.CtaKnown.store(true, Relaxed);
    editor.LiveSpellingValidateWord(u"cta");
    w.Gate.Released.store(true, Relaxed);

    w.Main.WaitUntilChecked();
    EXPECT_EQ(MarksOfItem(*editor.GetVDData().GetItem(20), 20), " 20:14+4");
    editor.FinishLiveSpelling();
}
