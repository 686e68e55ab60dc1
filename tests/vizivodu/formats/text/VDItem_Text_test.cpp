// Items that show text of their own, saved as plain text: labels and sequences with their text,
// footnotes, sidenotes and text boxes with their documents' text in brackets, endnotes with
// their numbers, note references with their note's number, controls with what the application
// answers, "Symbol" bullets as plain signs; in 8-bit and UTF-16 text. Random documents of every
// item kind hold each item's text in document order, through the document's and the viewer's
// text saving and the selection's text.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Forms.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace vizivodu;

namespace {

// A root document whose application answers "кнопка" for a control saved as text.
class TControlDocument : public test::TTestDocument {
public:
    using TTestDocument::TTestDocument;
    rtl::UnicodeString SaveComponentToFile(const rtl::UnicodeString &, ui::TControl *control,
                                           TVDSaveFormat format) override {
        Asked.push_back(format);
        return control && format == vdsfText ? u"кнопка" : u"";
    }
    std::vector<TVDSaveFormat> Asked;
};

std::string Ansi(const char16_t *s) {
    return RawUnicodeToAnsi(1251, StringToRawUnicode(s));
}

class ItemText : public ::testing::Test {
protected:
    ItemText() : Style(nullptr), Doc(&Style) {}

    // The item's text in UTF-16 and in code page 1251 (textOnly as given).
    void Expect(TCustomVDItemInfo &item, const char16_t *expected, bool textOnly = false) {
        EXPECT_EQ(item.AsText(80, &Doc, "", u"", textOnly, true, 1251),
                  StringToRawUnicode(expected));
        EXPECT_EQ(item.AsText(80, &Doc, "", u"", textOnly, false, 1251), Ansi(expected));
    }
    template <class T> T &Note(const char16_t *text, bool withReference = false) {
        return test::AddNote<T>(Doc, [&](T &note) {
            TCustomVDData &doc = note.GetDocument();
            if (withReference) {
                auto reference = std::make_unique<TVDNoteReferenceItemInfo>(&doc);
                reference->ParaNo = 0;
                doc.AddItem(u"", std::move(reference));
                doc.AddNL(text, 0, -1);
            } else {
                doc.AddNL(text, 0, 0);
            }
        });
    }

    TVDStyle Style;
    TControlDocument Doc;
};

} // namespace

TEST_F(ItemText, LabelsAndSequencesGiveTheirText) {
    auto label = std::make_unique<TVDLabelItemInfo>(&Doc, 0, u"Метка");
    TVDLabelItemInfo &l = *label;
    Doc.AddItem(u"", std::move(label));
    Expect(l, u"Метка");
    // With textOnly too: a label always stands in the text.
    Expect(l, u"Метка", true);
    auto seq = std::make_unique<TVDSeqItemInfo>(&Doc, u"fig", vdseqUpperRoman, 0, 4, true);
    TVDSeqItemInfo &s = *seq;
    Doc.AddItem(u"", std::move(seq));
    Expect(s, u"IV");
}

TEST_F(ItemText, NotesGiveTheirTextAndNothingWithTextOnly) {
    auto &footnote = Note<TVDFootnoteItemInfo>(u"сноска", true);
    auto &endnote = Note<TVDEndnoteItemInfo>(u"end");
    auto &sidenote = Note<TVDSidenoteItemInfo>(u"на полях", true);
    auto &box = Note<TVDTextBoxItemInfo>(u"рамка", true);
    const struct {
        TCustomVDItemInfo &Item;
        const char16_t *Text;
    } cases[] = {
        // The note's document, whose reference shows the note's number.
        {footnote, u" [1сноска]"},
        // The endnote's number; its text follows the document's text.
        {endnote, u"[i]"},
        {sidenote, u" [aна полях]"},
        // No space before a text box; a reference inside one shows "?".
        {box, u"[?рамка]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Text));
        Expect(c.Item, c.Text);
        Expect(c.Item, u"", true);
    }
}

TEST_F(ItemText, NoteReferenceGivesItsNotesNumberAndNothingOutsideNotes) {
    auto &footnote = Note<TVDFootnoteItemInfo>(u"x", true);
    Note<TVDFootnoteItemInfo>(u"y");
    auto &second = Note<TVDFootnoteItemInfo>(u"z", true);
    Expect(*footnote.GetDocument().GetItem(0), u"1");
    Expect(*second.GetDocument().GetItem(0), u"3");
    auto outside = std::make_unique<TVDNoteReferenceItemInfo>(&Doc);
    TVDNoteReferenceItemInfo &o = *outside;
    Doc.AddItem(u"", std::move(outside));
    Expect(o, u"");
}

TEST_F(ItemText, ControlGivesWhatTheApplicationAnswersForText) {
    auto item = std::make_unique<TVDControlItemInfo>(&Doc, std::make_unique<ui::TButton>(nullptr),
                                                     vdvaBaseline);
    TVDControlItemInfo &control = *item;
    Doc.AddItem(u"", std::move(item));
    Doc.Asked.clear();
    Expect(control, u"кнопка");
    EXPECT_EQ(Doc.Asked, (std::vector<TVDSaveFormat>{vdsfText, vdsfText}));
}

TEST_F(ItemText, SymbolBulletsBecomePlainSigns) {
    TVDListInfo &list = Style.GetListStyles().Add();
    TVDListLevel &level = list.GetLevels().Add();
    level.SetListType(vdlstBullet);
    level.GetFont().SetName(u"Symbol");
    const struct {
        const char16_t *Bullet;
        const char16_t *Text;
    } cases[] = {
        {u"\u00B7", u"* "},   {u"\u00A7", u"* "},   {u"\u00AA", u"* "},  {u"\u00D7", u"* "},
        {u"\u00E0", u"* "},   {u"\u00DB", u"<=> "}, {u"\u00DC", u"<= "}, {u"\u00DE", u"=> "},
        {u"\u00AB", u"<-> "}, {u"\u00AC", u"<- "},  {u"\u00AE", u"-> "}, {u"o", u"o "},
    };
    // A marker of the level alone before one paragraph's text reads as text.
    const auto expectMarkerAlone = [&](const char16_t *text) {
        Doc.Clear();
        auto item = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
        TVDMarkerItemInfo &marker = *item;
        Doc.AddItem(u"", std::move(item));
        Doc.AddNL(u"a", 0, -1);
        Expect(marker, text);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Text));
        level.SetFormatString(c.Bullet);
        expectMarkerAlone(c.Text);
    }
    // Mended: LibreOffice's OpenSymbol bullet, a character of the private-use area, reached the
    // text as it stands; and a Symbol code stored there (as Word writes "\\u-3913") too.
    const struct {
        const char16_t *Font;
        TVDListType Type;
        const char16_t *Bullet;
        const char16_t *Text;
    } privateUse[] = {
        {u"OpenSymbol", vdlstBullet, u"\uE008", u"* "},
        {u"OpenSymbol", vdlstUnicodeBullet, u"\uE008", u"* "},
        {u"opensymbol", vdlstBullet, u"\uE008", u"* "},
        {u"Symbol", vdlstBullet, u"\uF0B7", u"* "},
        {u"Symbol", vdlstUnicodeBullet, u"\uF0A7", u"* "},
        {u"Symbol", vdlstBullet, u"\uF0DE", u"=> "},
    };
    for (const auto &c : privateUse) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Font) + " " + std::to_string(int(c.Bullet[0])));
        level.GetFont().SetName(c.Font);
        level.SetListType(c.Type);
        level.SetFormatString(c.Bullet);
        level.SetFormatStringW(c.Bullet);
        expectMarkerAlone(c.Text);
    }
    level.SetListType(vdlstBullet);
    // In another font the bullet stays the character it is.
    level.GetFont().SetName(u"Arial");
    level.SetFormatString(u"\u00B7");
    Doc.Clear();
    auto item = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
    TVDMarkerItemInfo &marker = *item;
    Doc.AddItem(u"", std::move(item));
    Expect(marker, u"\u00B7 ");
}

// ---- Random documents of every kind ----

namespace {

// Where the text of an item stands: its text, and whether a text-only save (the selection's)
// holds it too.
struct TFragment {
    std::u16string Text;
    bool TextOnly;
};

// The note's text as the random document made it: one run of words.
std::u16string NoteText(TCustomVDNoteItemInfo &note) {
    return note.GetDocument().GetItemText(0);
}

std::vector<TFragment> Fragments(TCustomVDData &doc,
                                 std::map<ui::TControl *, std::u16string> &names) {
    std::vector<TFragment> out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (item->IsText()) {
            out.push_back({doc.GetItemText(i), true});
        } else if (item->StyleNo == StyleNoTab) {
            out.push_back({u"\t", true});
        } else if (auto *marker = ItemCast<TVDMarkerItemInfo>(item)) {
            out.push_back({marker->DisplayString + u" ", false});
        } else if (auto *box = ItemCast<TVDTextBoxItemInfo>(item)) {
            out.push_back({u"[" + NoteText(*box) + u"]", false});
        } else if (auto *side = ItemCast<TVDSidenoteItemInfo>(item)) {
            out.push_back({u" [" + NoteText(*side) + u"]", false});
        } else if (auto *foot = ItemCast<TVDFootnoteItemInfo>(item)) {
            out.push_back({u" [" + NoteText(*foot) + u"]", false});
        } else if (auto *end = ItemCast<TVDEndnoteItemInfo>(item)) {
            out.push_back({u"[" + end->GetText() + u"]", false});
        } else if (auto *label = ItemCast<TVDLabelItemInfo>(item)) {
            // A sequence shows its number once the document has counted it.
            EXPECT_TRUE(!ItemCast<TVDSeqItemInfo>(item) || !label->GetText().empty()) << i;
            out.push_back({label->GetText(), true});
        } else if (auto *control = ItemCast<TVDControlItemInfo>(item)) {
            out.push_back({names[control->GetControl()], false});
        }
    }
    return out;
}

// Each fragment found in text after the one before it; the position after the last.
size_t ExpectInOrder(const std::u16string &text, const std::vector<TFragment> &fragments,
                     bool textOnly, const std::string &context) {
    size_t at = 0;
    for (size_t k = 0; k < fragments.size(); ++k) {
        const TFragment &f = fragments[k];
        if (textOnly && !f.TextOnly) {
            continue;
        }
        const size_t found = text.find(f.Text, at);
        if (found == std::u16string::npos) {
            ADD_FAILURE() << context << ": fragment " << k << " \"" << rtl::Utf16ToUtf8(f.Text)
                          << "\" missing after " << at << " in\n"
                          << rtl::Utf16ToUtf8(text);
            return at;
        }
        at = found + f.Text.size();
    }
    return at;
}

class RandomItemText : public ::testing::TestWithParam<uint32_t> {
protected:
    RandomItemText() : Form(nullptr) {
        test::AddRandomDocumentStyles(Style);
        Form.SetClientWidth(500);
        Form.SetClientHeight(400);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 480, 380);
        View->SetParent(&Form);
        View->OnSaveComponentToFile = [this](ui::TComponent *, const rtl::UnicodeString &,
                                             ui::TControl *control, TVDSaveFormat format,
                                             rtl::UnicodeString &out) {
            if (format == vdsfText) {
                out = Names[control];
            }
        };
    }

    // Random pieces, a button between some of them, and after the first piece a paragraph
    // that holds one item of each kind, so that no seed leaves a kind out.
    void Fill(uint32_t seed) {
        std::mt19937 random(seed);
        test::TRandomDocumentKinds kinds;
        kinds.Fields = true;
        kinds.Boxes = true;
        TCustomVDData &doc = View->GetVDData();
        for (int32_t piece = 0; piece < 4; ++piece) {
            test::FillRandomDocument(doc, static_cast<uint32_t>(random()), kinds);
            if (piece == 0) {
                AddEveryKind(doc);
            }
            if (random() % 2 == 0) {
                AddButton(doc, piece);
            }
        }
    }
    void AddButton(TCustomVDData &doc, int32_t no) {
        auto button = std::make_unique<ui::TButton>(nullptr);
        button->SetBounds(0, 0, 30, 12);
        Names[button.get()] = u"<кнопка " + rtl::Utf8ToUtf16(std::to_string(no)) + u">";
        auto item = std::make_unique<TVDControlItemInfo>(&doc, std::move(button), vdvaBaseline);
        item->ParaNo = -1;
        doc.AddItem(u"", std::move(item));
    }
    void AddEveryKind(TCustomVDData &doc) {
        auto marker = std::make_unique<TVDMarkerItemInfo>(&doc, 0, 1, 1, false);
        marker->ParaNo = 0;
        doc.AddItem(u"", std::move(marker));
        const auto add = [&doc](std::unique_ptr<TCustomVDItemInfo> item) {
            item->ParaNo = -1;
            doc.AddItem(u"", std::move(item));
        };
        add(std::make_unique<TVDLabelItemInfo>(&doc, 2, u"метка"));
        doc.AddTab(0, -1);
        add(std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqUpperAlpha, 0, 0, false));
        const auto fill = [](const char16_t *text) {
            return [text](TCustomVDNoteItemInfo &note) { note.GetDocument().AddNL(text, 0, 0); };
        };
        test::AddNote<TVDFootnoteItemInfo>(doc, fill(u"сноска"));
        test::AddNote<TVDEndnoteItemInfo>(doc, fill(u"в конце"));
        test::AddNote<TVDSidenoteItemInfo>(doc, fill(u"на полях"));
        test::AddNote<TVDTextBoxItemInfo>(doc, fill(u"в рамке"));
        AddButton(doc, 99);
        doc.AddNL(u"конец", 0, -1);
    }

    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
    std::map<ui::TControl *, std::u16string> Names;
};

} // namespace

TEST_P(RandomItemText, EveryItemsTextStandsInDocumentOrder) {
    Fill(GetParam());
    TCustomVDData &doc = View->GetVDData();
    const std::vector<TFragment> fragments = Fragments(doc, Names);
    std::vector<std::u16string> endnotes;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (auto *end = ItemCast<TVDEndnoteItemInfo>(doc.GetItem(i))) {
            endnotes.push_back(NoteText(*end));
        }
    }
    // The document's own save, in UTF-16; the endnotes' texts follow in order.
    rtl::TMemoryStream wide;
    ASSERT_TRUE(doc.SaveTextToStream(u"", wide, 60, false, false, true, false, 0, true));
    const std::u16string wideText = RawUnicodeToString(wbtest::StreamBytes(wide));
    size_t at = ExpectInOrder(wideText, fragments, false, "document");
    for (const std::u16string &text : endnotes) {
        const size_t found = wideText.find(text, at);
        ASSERT_NE(found, std::u16string::npos) << rtl::Utf16ToUtf8(text);
        at = found + text.size();
    }
    // The viewer's save, in code page 1251.
    rtl::TMemoryStream narrow;
    ASSERT_TRUE(View->SaveTextToStream(u"", narrow, 60, false, false, 1251));
    ExpectInOrder(RawUnicodeToString(AnsiToRawUnicode(1251, wbtest::StreamBytes(narrow))),
                  fragments, false, "viewer");
    rtl::TMemoryStream viewerWide;
    ASSERT_TRUE(View->SaveTextToStreamW(u"", viewerWide, 60, false, false));
    EXPECT_EQ(RawUnicodeToString(wbtest::StreamBytes(viewerWide)), wideText);
    // The selection's text holds only what stands in text.
    View->Format();
    View->SelectAll();
    ExpectInOrder(View->GetSelText(), fragments, true, "selection");
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomItemText, ::testing::Range(1u, 13u));
