// The search for an equal text or paragraph style through the collection's index: always the
// first equal style in order, however the styles changed, entered or left since the last search.
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/IniFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace vizivodu;

namespace {

// The first other style that probe equals in everything, found by looking at each in turn.
template <class TStyles, class TProbe>
rtl::Integer FirstEqual(const TStyles &styles, rtl::Integer base, const TProbe &probe) {
    if (probe.IsEqual(styles.GetItem(base), {})) {
        return base;
    }
    for (rtl::Integer i = 0; i < styles.GetCount(); ++i) {
        if (i != base && probe.IsEqual(styles.GetItem(i), {})) {
            return i;
        }
    }
    return -1;
}

// Each changes one property of a text style to one of a few values, so that styles often meet.
const std::vector<std::function<void(TFontInfo &, int)>> &TextChanges() {
    static const std::vector<std::function<void(TFontInfo &, int)>> changes = {
        [](TFontInfo &s, int v) { s.SetSizeDouble(20 + v); },
        [](TFontInfo &s, int v) {
            s.SetFontName(v == 0 ? u"Arial" : v == 1 ? u"ARIAL" : u"Tahoma");
        },
        [](TFontInfo &s, int v) { s.SetColor(v); },
        [](TFontInfo &s, int v) {
            s.SetStyle(v == 0 ? gfx::TFontStyles{} : gfx::TFontStyles{gfx::fsBold});
        },
        [](TFontInfo &s, int v) { s.SetNextStyleNo(v - 1); },
        [](TFontInfo &s, int v) { s.SetBaseStyleNo(v - 1); },
        [](TFontInfo &s, int v) { s.SetJump(v == 1); },
        [](TFontInfo &s, int v) { s.SetCharSpacing(v); },
        [](TFontInfo &s, int v) { s.SetStyleTemplateId(v); },
        [](TFontInfo &s, int v) { s.SetParaStyleTemplateId(v); },
        [](TFontInfo &s, int) { s.Reset(); },
        [](TFontInfo &s, int v) {
            TFontInfo other(nullptr);
            other.SetSize(10 + v);
            s.Assign(other);
        },
        [](TFontInfo &s, int v) {
            TFontInfo other(nullptr);
            other.SetCharScale(100 + v);
            s.AssignSelectedProperties(other, {vdfiCharScale});
        },
        [](TFontInfo &s, int v) {
            rtl::TMemIniFile ini(u"");
            ini.WriteInteger(u"S", u"Size", 10 + v);
            s.LoadFromINI(ini, u"S", u"", false, 101);
        },
    };
    return changes;
}

const std::vector<std::function<void(TParaInfo &, int)>> &ParaChanges() {
    static const std::vector<std::function<void(TParaInfo &, int)>> changes = {
        [](TParaInfo &s, int v) { s.SetSpaceBefore(v); },
        [](TParaInfo &s, int v) { s.SetFirstIndent(v); },
        [](TParaInfo &s, int v) { s.SetAlignment(TVDAlignment(v)); },
        [](TParaInfo &s, int v) {
            s.SetOptions(v == 1 ? TVDParaOptions{vdpaoNoWrap} : TVDParaOptions{});
        },
        [](TParaInfo &s, int v) { s.SetNextParaNo(v - 1); },
        [](TParaInfo &s, int v) { s.SetDefStyleNo(v - 1); },
        [](TParaInfo &s, int v) { s.SetStyleTemplateId(v); },
        [](TParaInfo &s, int v) { s.GetBorder().Width = v; },
        [](TParaInfo &s, int) { s.Reset(); },
        [](TParaInfo &s, int v) {
            TParaInfo other(nullptr);
            other.SetLineSpacing(100 + v);
            s.Assign(other);
        },
    };
    return changes;
}

// Random changes of styles and of the collection, each followed by searches for random probes
// that are copies of styles (some changed after copying), compared with the plain search.
template <class TStyles, class TStyle, class TMask>
void CheckAgainstThePlainSearch(TStyles &styles,
                                const std::vector<std::function<void(TStyle &, int)>> &changes,
                                TMask all) {
    std::mt19937 random(11);
    styles.Clear();
    for (int i = 0; i < 12; ++i) {
        styles.Add();
    }
    for (int round = 0; round < 400; ++round) {
        const int action = int(random() % 10);
        const rtl::Integer at = rtl::Integer(random() % uint32_t(styles.GetCount()));
        if (action == 0 && styles.GetCount() > 4) {
            styles.Delete(at);
        } else if (action == 1) {
            static_cast<TStyle &>(*styles.Insert(at)).Assign(styles.GetItem(0));
        } else if (action == 2) {
            styles.Move(at, rtl::Integer(random() % uint32_t(styles.GetCount())));
        } else if (action == 3) {
            styles.Add().Assign(styles.GetItem(at));
        } else {
            changes[random() % changes.size()](styles.GetItem(at), int(random() % 3));
        }
        TStyle probe(nullptr);
        probe.Assign(styles.GetItem(rtl::Integer(random() % uint32_t(styles.GetCount()))));
        if (random() % 3 == 0) {
            changes[random() % changes.size()](probe, int(random() % 3));
        }
        const rtl::Integer base = rtl::Integer(random() % uint32_t(styles.GetCount()));
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_EQ(styles.FindSuchStyle(base, probe, all), FirstEqual(styles, base, probe));
    }
}

} // namespace

TEST(VDEqualStyleIndex, TextStylesFoundAsThePlainSearchFindsThem) {
    TVDStyle sheet(nullptr);
    CheckAgainstThePlainSearch(sheet.GetTextStyles(), TextChanges(), AllTextStyleProperties);
}

TEST(VDEqualStyleIndex, ParagraphStylesFoundAsThePlainSearchFindsThem) {
    TVDStyle sheet(nullptr);
    CheckAgainstThePlainSearch(sheet.GetParaStyles(), ParaChanges(), AllParaStyleProperties);
}

// A style changed after the index was made to equal the probe comes first when it comes
// earlier; changed away again, the later one is found.
TEST(VDEqualStyleIndex, AnEarlierStyleChangedToEqualIsFoundFirst) {
    TVDStyle sheet(nullptr);
    TFontInfos &styles = sheet.GetTextStyles();
    styles.Clear();
    for (int i = 0; i < 5; ++i) {
        styles.Add().SetSizeDouble(20 + 2 * i);
    }
    TFontInfo probe(nullptr);
    probe.Assign(styles.GetItem(3));
    EXPECT_EQ(styles.FindSuchStyle(0, probe, AllTextStyleProperties), 3);
    styles.GetItem(1).SetSizeDouble(26);
    EXPECT_EQ(styles.FindSuchStyle(0, probe, AllTextStyleProperties), 1);
    styles.GetItem(1).SetColor(gfx::clRed);
    EXPECT_EQ(styles.FindSuchStyle(0, probe, AllTextStyleProperties), 3);
    styles.Delete(0);
    EXPECT_EQ(styles.FindSuchStyle(0, probe, AllTextStyleProperties), 2);
    probe.SetSizeDouble(40);
    EXPECT_EQ(styles.FindSuchStyleEx(0, probe, AllTextStyleProperties), 4);
    EXPECT_EQ(styles.FindSuchStyle(1, probe, AllTextStyleProperties), 4);
}
