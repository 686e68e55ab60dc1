// Notes: numbering in their own sequences by the style sheet's number types, a note's document
// answering with the top document, note references showing their owner's number, the footnote's
// printing texts, the note finders, styles and units inside notes, copies, undo moves and the
// formatting record; sidenotes and text boxes with their box properties.
#include "vizivodu/document/VDNotes.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/document/VDSidenotes.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;
using vizivodu::test::TTestSubDocument;

namespace {

// The tests put notes into plain documents, with no viewer or editor, and read back their label
// texts, properties and streams. The order in which items are added matters throughout, because it
// decides both the item indexes and the numbers the notes show. Most tests use the fixture below,
// which leaves ownership with the document and hands back a reference to the added item. After a
// change to the style sheet's numbering they call RecalcDisplayStrings on the document's sequence
// list before reading the texts again. A few build a note outside any document, to see what it
// answers on its own or takes over from another.
constexpr uint32_t kPageColor = 0x00ABCDEF;

class TColouredDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    // A recognisable colour: a note's document that returns it must have asked this document for
    // it.
    uint32_t GetColor() override { return kPageColor; }
};

class Notes : public ::testing::Test {
protected:
    Notes() : Style(nullptr), Doc(&Style) {}

    // Adds to doc an item made for doc of the further arguments.
    template <class T, class... TArgs> T &Add(TCustomVDData &doc, TArgs &&...args) {
        // The same document serves as the item's parent at construction and as the one that
        // receives it, so the two cannot differ.
        return Added(doc, std::make_unique<T>(&doc, std::forward<TArgs>(args)...));
    }
    // Adds a note to the document, hidden when asked.
    template <class T> T &Add(bool hidden = false) {
        // Add<T>() and Add<T>(true) land here, because the other overload needs a document as its
        // first argument.
        auto note = std::make_unique<T>(&Doc);
        // Set before the note enters the document, so the document never sees it as a visible one.
        note->Hidden = hidden;
        return Added(Doc, std::move(note));
    }
    template <class T> static T &Added(TCustomVDData &doc, std::unique_ptr<T> item) {
        // The reference is taken before the pointer is moved away. It stays usable only as long as
        // the item lives, so a test must not touch it after deleting the item.
        T &added = *item;
        doc.AddItem(u"", std::move(item));
        return added;
    }

    // Must stay declared before Doc: the document's constructor takes its address, and members are
    // destroyed in reverse order, so the sheet outlives the document and the notes in it.
    TVDStyle Style;
    TColouredDocument Doc;
};

// UTF-8 lets the tests join several labels and compare them with one plain literal.
std::string Text(const TVDLabelItemInfo &item) {
    return rtl::Utf16ToUtf8(item.GetText());
}

} // namespace

TEST(NoteRegistry, EveryKindHasItsClass) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    const std::pair<int32_t, TVDItemClass> kinds[] = {
        {StyleNoFootnote, &TVDFootnoteItemInfo::ClassInfo},
        {StyleNoEndnote, &TVDEndnoteItemInfo::ClassInfo},
        {StyleNoNoteReference, &TVDNoteReferenceItemInfo::ClassInfo},
        {StyleNoSidenote, &TVDSidenoteItemInfo::ClassInfo},
        {StyleNoTextBox, &TVDTextBoxItemInfo::ClassInfo},
    };
    for (const auto &[styleNo, itemClass] : kinds) {
        // The item is made for doc but not added to it, so the unique_ptr remains its owner.
        std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(styleNo, &doc);
        ASSERT_TRUE(item) << styleNo;
        // Class records are compared by address, so an ancestor or a descendant of the expected
        // class would fail.
        EXPECT_EQ(item->GetClass(), itemClass);
        EXPECT_EQ(item->StyleNo, styleNo);
    }
}

TEST(NoteRegistry, EachKindWritesItsTextAsItsOwnKindOfRTFDocument) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    const std::pair<int32_t, TVDRTFDocType> kinds[] = {
        {StyleNoFootnote, vdrtfdtNote},
        {StyleNoEndnote, vdrtfdtNote},
        {StyleNoSidenote, vdrtfdtSidenote},
        {StyleNoTextBox, vdrtfdtTextBox},
    };
    for (const auto &[styleNo, docType] : kinds) {
        std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(styleNo, &doc);
        // The document type is asked through the common note class; a kind not derived from it
        // gives null here and stops the test before the call.
        auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item.get());
        ASSERT_TRUE(note) << styleNo;
        EXPECT_EQ(note->GetSubDocRTFDocType(), docType) << styleNo;
    }
}

TEST_F(Notes, EachKindCountsInItsOwnSequenceInTheSheetsNumbering) {
    // Footnotes, endnotes and sidenotes are interleaved on purpose: with one shared count, f2
    // would be 3 and not 2.
    TVDFootnoteItemInfo &f1 = Add<TVDFootnoteItemInfo>();
    TVDEndnoteItemInfo &e1 = Add<TVDEndnoteItemInfo>();
    TVDFootnoteItemInfo &f2 = Add<TVDFootnoteItemInfo>();
    TVDEndnoteItemInfo &e2 = Add<TVDEndnoteItemInfo>();
    TVDSidenoteItemInfo &s1 = Add<TVDSidenoteItemInfo>();
    TVDTextBoxItemInfo &t1 = Add<TVDTextBoxItemInfo>();
    TVDSidenoteItemInfo &s2 = Add<TVDSidenoteItemInfo>();
    EXPECT_EQ(Text(f1) + Text(f2), "12");
    EXPECT_EQ(Text(e1) + " " + Text(e2), "i ii");
    // s1 is a, t1 repeats a and s2 is b: the text box shows the number reached so far without
    // advancing it.
    EXPECT_EQ(Text(s1) + Text(t1) + Text(s2), "aab");
    // The number type is always the sheet's: setting it on the note changes nothing.
    f2.SetNumberType(vdseqUpperRoman);
    // Items are indexed from 0 in the order of adding, so 2 is f2. The call reports success even
    // though the shown number stays as it was.
    EXPECT_TRUE(Doc.SetItemExtraIntPropertyEx(2, 302, vdseqUpperRoman));
    EXPECT_EQ(Text(f2), "2");
    Style.SetFootnoteNumbering(vdseqUpperAlpha);
    Style.SetSidenoteNumbering(vdseqDecimal);
    // Rebuilds the display strings from the sheet just changed. The counts stay and only their
    // form changes: 1 2 becomes A B, and a a b becomes 1 1 2.
    Doc.GetSeqList(false)->RecalcDisplayStrings(&Style);
    EXPECT_EQ(Text(f1) + Text(f2), "AB");
    EXPECT_EQ(Text(s1) + Text(t1) + Text(s2), "112");
}

TEST_F(Notes, ANotesDocumentAnswersWithTheTopDocument) {
    Doc.SetOptions({vdoShowHiddenText});
    // The note goes into this subdocument and not directly into Doc, so that the answers below
    // show which of the two its document turns to.
    TTestSubDocument cell(Doc, 0);
    Doc.AddNL(u"x", 0, 0);
    TVDFootnoteItemInfo &note = Add<TVDFootnoteItemInfo>(cell);
    TVDNoteData &d = note.GetDocument();
    EXPECT_EQ(d.GetOwner(), &note);
    EXPECT_EQ(d.MainVDData, &Doc); // the absolute root, also from inside a cell
    // Even the immediate parent is the top document: the cell in between is skipped.
    EXPECT_EQ(d.GetParentData(), &Doc);
    EXPECT_EQ(d.GetRootData(), &Doc);
    EXPECT_EQ(d.GetAbsoluteParentData(), &Doc);
    EXPECT_EQ(d.GetAbsoluteRootData(), &Doc);
    EXPECT_EQ(d.GetVDStyle(), &Style);
    EXPECT_EQ(d.GetColor(), kPageColor);
    EXPECT_TRUE(d.GetOptions().Contains(vdoShowHiddenText));
    EXPECT_TRUE(d.GetFlags().Contains(vdflTrim));
    EXPECT_TRUE(d.GetFlags().Contains(vdflCanUseCustomPPI));
    EXPECT_EQ(d.GetPrintFieldList(true), nullptr);
    // The number of the owning note, here the first footnote, as references inside the note show
    // it.
    EXPECT_EQ(d.GetNoteText(), u"1");
}

TEST(NoteWithoutDocument, StandsAsItsOwnRoot) {
    TVDFootnoteItemInfo note(nullptr);
    TVDNoteData &d = note.GetDocument();
    EXPECT_EQ(d.GetParentData(), nullptr);
    // With no parent to ask, the document ends the search at itself, so callers get a root and not
    // null.
    EXPECT_EQ(d.GetAbsoluteRootData(), &d);
    EXPECT_EQ(d.GetVDStyle(), nullptr);
    EXPECT_EQ(d.GetColor(), gfx::clNone);
    // There is no sheet to supply a number type, so decimal is the fallback.
    EXPECT_EQ(note.GetNumberType(), vdseqDecimal);
    // Adding text must work although no sheet exists in which style 0 could be looked up.
    d.AddNL(u"text", 0, 0);
    EXPECT_EQ(d.ItemCount(), 1);
}

TEST_F(Notes, SequencesInsideANoteCountApartFromTheMainText) {
    auto seq = [this](TCustomVDData &doc) -> TVDSeqItemInfo & {
        return Add<TVDSeqItemInfo>(doc, u"fig", vdseqDecimal, 0, 0, false);
    };
    TVDSeqItemInfo &main1 = seq(Doc);
    TVDFootnoteItemInfo &note = Add<TVDFootnoteItemInfo>();
    // Added between the two main ones under the same name: with one shared list the three would
    // read 1 2 3 and not 1 1 2.
    TVDSeqItemInfo &inner = seq(note.GetDocument());
    TVDSeqItemInfo &main2 = seq(Doc);
    EXPECT_EQ(Text(main1) + Text(inner) + Text(main2), "112");
    EXPECT_NE(note.GetDocument().GetSeqList(false), Doc.GetSeqList(false));
}

TEST_F(Notes, AReferenceShowsTheNumberOfTheNoteItStandsIn) {
    Add<TVDFootnoteItemInfo>();
    TVDFootnoteItemInfo &second = Add<TVDFootnoteItemInfo>();
    TVDTextBoxItemInfo &box = Add<TVDTextBoxItemInfo>();
    TVDNoteReferenceItemInfo &ref = Add<TVDNoteReferenceItemInfo>(second.GetDocument());
    EXPECT_EQ(Text(ref), "2");
    EXPECT_EQ(ref.GetOwnerNote(), &second);
    Doc.DeleteItems(0, 1); // the second footnote becomes the first
    // The reference holds no fixed number: it gave 2 before the deletion and gives 1 now that its
    // note has moved up.
    EXPECT_EQ(ref.GetTextForPrinting(&second.GetDocument(), nullptr, 1, 1), u"1");
    // A text box has no number to show, so a reference in its text gets the question mark that is
    // its note text.
    EXPECT_EQ(Text(Add<TVDNoteReferenceItemInfo>(box.GetDocument())), "?");
    // Outside notes there is no owner; a document that is its own root has no note text.
    TVDNoteReferenceItemInfo &loose = Add<TVDNoteReferenceItemInfo>(Doc);
    EXPECT_EQ(loose.GetOwnerNote(), nullptr);
    EXPECT_EQ(Text(loose), "");
}

TEST_F(Notes, FootnotesAreMeasuredForPrintingAsTheNumberFourWhileNumbersRestartOnEachPage) {
    TVDFootnoteItemInfo &f = Add<TVDFootnoteItemInfo>();
    TVDEndnoteItemInfo &e = Add<TVDEndnoteItemInfo>();
    TVDNoteReferenceItemInfo &refInF = Add<TVDNoteReferenceItemInfo>(f.GetDocument());
    TVDNoteReferenceItemInfo &refInE = Add<TVDNoteReferenceItemInfo>(e.GetDocument());

    // The expectations that follow depend on the sheet starting with restart on each page switched
    // on.
    ASSERT_TRUE(Style.GetFootnotePageReset());
    EXPECT_EQ(f.GetTextForPrintMeasuring(&Doc), u"4");
    EXPECT_TRUE(f.GetBoolValueEx(vdbpHasPrintingWidth, &Style));
    // A reference follows the note it stands in: inside a footnote it needs a printing width of
    // its own, inside an endnote it does not, since the restart concerns footnotes.
    EXPECT_TRUE(refInF.GetBoolValueEx(vdbpHasPrintingWidth, &Style));
    EXPECT_FALSE(refInE.GetBoolValueEx(vdbpHasPrintingWidth, &Style));
    EXPECT_FALSE(e.GetBoolValueEx(vdbpHasPrintingWidth, &Style));
    Style.SetFootnoteNumbering(vdseqUpperRoman);
    f.FormatString = u"(%s)";
    EXPECT_EQ(f.GetTextForPrintMeasuring(&Doc), u"(IV)");

    Style.SetFootnotePageReset(false);
    Style.SetFootnoteNumbering(vdseqDecimal);
    f.FormatString.clear();
    // Number type and format have both changed, so the string is rebuilt before it is measured.
    // Without the restart the real number is used, and f is the first footnote, so 1.
    Doc.GetSeqList(false)->RecalcDisplayStrings(&Style);
    EXPECT_EQ(f.GetTextForPrintMeasuring(&Doc), u"1");
    EXPECT_FALSE(f.GetBoolValueEx(vdbpHasPrintingWidth, &Style));
    EXPECT_FALSE(refInF.GetBoolValueEx(vdbpHasPrintingWidth, &Style));

    // A number imposed from outside wins over the sequence's.
    f.SVDCounter = 7;
    // The imposed counter shows once the display string is computed again; the sequence alone
    // would give 1.
    f.CalcDisplayString(Doc.GetSeqList(false));
    EXPECT_EQ(Text(f), "7");
    EXPECT_EQ(f.GetTextForPrintMeasuring(&Doc), u"7");
}

TEST_F(Notes, TheFindersWalkTheSequenceListSkippingHiddenNotes) {
    EXPECT_EQ(GetFirstFootnote(&Doc, true), nullptr); // no list yet
    TVDFootnoteItemInfo &f1 = Add<TVDFootnoteItemInfo>();
    TVDEndnoteItemInfo &e1 = Add<TVDEndnoteItemInfo>();
    // The hidden footnote stands between f1 and f3, so the flag passed to the finders decides
    // which of the two follows f1.
    TVDFootnoteItemInfo &f2 = Add<TVDFootnoteItemInfo>(true);
    TVDSidenoteItemInfo &s1 = Add<TVDSidenoteItemInfo>();
    TVDTextBoxItemInfo &t1 = Add<TVDTextBoxItemInfo>();
    TVDFootnoteItemInfo &f3 = Add<TVDFootnoteItemInfo>();
    const TVDItemClass footnote = &TVDFootnoteItemInfo::ClassInfo;

    EXPECT_EQ(GetFirstFootnote(&Doc, false), &f1);
    EXPECT_EQ(FindNextNote(&Doc, &f1, footnote, false), &f3);
    // True as the last argument lets hidden notes through.
    EXPECT_EQ(FindNextNote(&Doc, &f1, footnote, true), &f2);
    EXPECT_EQ(FindNextNote(&Doc, &f3, footnote, true), nullptr);
    EXPECT_EQ(GetFirstEndnote(&Doc, false), &e1);
    EXPECT_EQ(FindNextNote(&Doc, &e1, &TVDEndnoteItemInfo::ClassInfo, false), nullptr);
    // Sidenote finders return text boxes too.
    EXPECT_EQ(GetFirstSidenote(&Doc, false), &s1);
    // The text box is found although the walk started from a sidenote, because both kinds stand in
    // the same sequence.
    EXPECT_EQ(GetNextSidenote(&Doc, &s1, false), &t1);
    EXPECT_EQ(GetNextSidenote(&Doc, &t1, false), nullptr);
    // Any note class: every kind in document order.
    EXPECT_EQ(FindNextNote(&Doc, &f1, &TCustomVDNoteItemInfo::ClassInfo, false), &e1);
    // A note the list does not hold has no next.
    TVDFootnoteItemInfo stranger(&Doc);
    // The stranger was made for Doc but never added, so having the right parent is not enough to
    // be found.
    EXPECT_EQ(FindNextNote(&Doc, &stranger, footnote, true), nullptr);

    // Once the document shows hidden text, a hidden note counts as visible and is found even with
    // false as the last argument.
    Doc.SetOptions({vdoShowHiddenText});
    EXPECT_EQ(FindNextNote(&Doc, &f1, footnote, false), &f2);
}

TEST_F(Notes, StylesUsedOnlyInsideANoteStayAndAreRenumberedThere) {
    TFontInfos &texts = Style.GetTextStyles();
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        // No style stays marked as standard, so the outcome rests on which styles are used.
        texts.GetItem(i).SetStandard(false);
    }
    // Style numbers may shift when unused styles go, so the two styles are tagged with sizes by
    // which they can be recognised afterwards.
    texts.GetItem(3).SetSize(33);
    texts.GetItem(4).SetSize(44);
    Doc.AddNL(u"x", 4, 0);
    TVDFootnoteItemInfo &f = Add<TVDFootnoteItemInfo>(Doc, 4, 0, false);
    // The only use of style 3, out of reach of a search that looks at the main text alone; style 4
    // is used by the text and by the note's label.
    f.GetDocument().AddNL(u"y", 3, 0);
    Doc.DeleteUnusedStyles(true, false, false);
    TCustomVDItemInfo &inner = *f.GetDocument().GetItem(0);
    // The lookup goes through the item's present number: had the style gone, or the number not
    // been adjusted with it, another size would come back.
    EXPECT_EQ(texts.GetItem(inner.StyleNo).GetSize(), 33);
    EXPECT_EQ(texts.GetItem(f.GetAssociatedTextStyleNo()).GetSize(), 44);
}

// Converting the document's units reaches the text of its notes, whose lengths would otherwise
// keep numbers of the old units.
TEST_F(Notes, ConvertingUnitsReachesTheNoteDocument) {
    auto label = [this](TCustomVDData &doc) -> TVDLabelItemInfo & {
        TVDLabelItemInfo &added = Add<TVDLabelItemInfo>(doc, 0, u"l");
        added.Spacing = 4;
        return added;
    };
    TVDLabelItemInfo &outside = label(Doc);
    TVDSidenoteItemInfo &note = Add<TVDSidenoteItemInfo>();
    TVDLabelItemInfo &inside = label(note.GetDocument());
    // Ten times the spacing of 4, so one conversion factor must keep the ratio: were the spacing
    // to become 60, the width would have to be 600. The test thus needs no factor of its own.
    note.GetBoxProperties().Width = 40;
    Doc.ConvertToDifferentUnits(vdstuTwips, &Style, true);
    EXPECT_NE(outside.Spacing, 4);
    EXPECT_EQ(inside.Spacing, outside.Spacing);
    EXPECT_EQ(note.GetBoxProperties().Width, 10 * outside.Spacing);
}

TEST_F(Notes, ACopyOfANoteHasItsOwnCopyOfTheDocument) {
    TVDFootnoteItemInfo &f = Add<TVDFootnoteItemInfo>();
    f.StartFrom = 3;
    f.Reset = true;
    f.FormatString = u"*%s";
    f.GetDocument().AddNL(u"hello", 0, 0);
    // A note inside the note, to show that copying goes down through nested documents and does not
    // stop at the first.
    Add<TVDEndnoteItemInfo>(f.GetDocument()).GetDocument().AddNL(u"inner", 0, 0);
    {
        // The copy lives in a block of its own, so it and its document are destroyed before the
        // original is counted again.
        std::unique_ptr<TCustomVDItemInfo> made = f.CreateCopy(&Doc, false);
        auto &copy = static_cast<TVDFootnoteItemInfo &>(*made);
        TVDNoteData &d = copy.GetDocument();
        ASSERT_EQ(d.ItemCount(), 2);
        EXPECT_NE(&d, &f.GetDocument());
        EXPECT_EQ(d.GetItemText(0), u"hello");
        auto *inner = dynamic_cast<TVDEndnoteItemInfo *>(d.GetItem(1));
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->GetDocument().GetItemText(0), u"inner");
        EXPECT_EQ(copy.StartFrom, 3);
        EXPECT_TRUE(copy.Reset);
        EXPECT_EQ(copy.FormatString, u"*%s");
    }
    // The original still has both items after the copy's destruction, so the two shared none of
    // them.
    EXPECT_EQ(f.GetDocument().ItemCount(), 2);
}

TEST_F(Notes, ANoteMovedToAnotherDocumentFollowsItsRoot) {
    TTestDocument other(&Style);
    auto note = std::make_unique<TVDEndnoteItemInfo>(&Doc);
    TVDEndnoteItemInfo &e = *note;
    EXPECT_EQ(e.GetDocument().MainVDData, &Doc);
    // Adding is what changes the parent: the note was made for Doc but never stood in it, and its
    // document's root follows at the moment it enters the other one.
    other.AddItem(u"", std::move(note));
    EXPECT_EQ(e.GetDocument().MainVDData, &other);
    EXPECT_EQ(e.GetDocument().GetAbsoluteRootData(), &other);
}

TEST_F(Notes, MovingToTheUndoListTakesTheNotesTextAlong) {
    TVDFootnoteItemInfo &f = Add<TVDFootnoteItemInfo>();
    TVDNoteData &d = f.GetDocument();
    // Gives the note's document a sequence list of its own, so that the move can be seen to reach
    // inside the note.
    d.AddItem(u"", std::make_unique<TVDSeqItemInfo>(&d, u"x", vdseqDecimal, 0, 0, false));
    ASSERT_TRUE(d.GetSeqList(false));
    f.MovingToUndoList(0, &Doc, nullptr);
    // The note was the only item in this list, and a list that loses its last item is dropped,
    // hence null and not a list with a count of 0. The same holds for the list inside the note.
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    EXPECT_EQ(d.GetSeqList(false), nullptr);
    f.MovingFromUndoList(0, &Doc);
    // Coming back creates both lists again, each with its one item.
    EXPECT_EQ(Doc.GetSeqList(false)->Count(), 1);
    EXPECT_EQ(d.GetSeqList(false)->Count(), 1);
}

TEST_F(Notes, TheFormattingRecordEndsWithAnEmptyDataMark) {
    TVDEndnoteItemInfo &e = Add<TVDEndnoteItemInfo>();
    rtl::TMemoryStream stream;
    e.SaveFormattingToStream(stream);
    // -1, four sizes, the measured flag, then 0 for "no formatting data".
    ASSERT_EQ(stream.GetSize(), 5 * 4 + 1 + 4);
    TVDEndnoteItemInfo copy(&Doc);
    // Loading starts behind the leading -1, which the method does not read itself.
    stream.SetPosition(4);
    copy.LoadFormattingFromStream(stream);
    EXPECT_EQ(copy.SVDFormattingData, nullptr);
    // Data of an outside component cannot be read here: its size is unknown.
    const int32_t code = 12;
    // Turns the closing 0 into 12 in place: the record is 25 bytes long, so the write begins at
    // byte 21 and the length does not change.
    stream.SetPosition(stream.GetSize() - 4);
    stream.WriteBuffer(&code, 4);
    stream.SetPosition(4);
    EXPECT_THROW(copy.LoadFormattingFromStream(stream), rtl::EReadError);
}

TEST_F(Notes, TheFormatStringTravelsAsAnExtraPropertyLine) {
    TVDEndnoteItemInfo &e = Add<TVDEndnoteItemInfo>();
    // Taken while the format is empty, so the later count shows that setting a format adds exactly
    // one line.
    const int32_t plain = e.GetVDFExtraPropertyCount();
    EXPECT_TRUE(e.SetExtraCustomProperty("format", u"<%s>"));
    EXPECT_EQ(e.FormatString, u"<%s>");
    EXPECT_EQ(e.GetVDFExtraPropertyCount(), plain + 1);
    rtl::TMemoryStream stream;
    e.SaveVDFExtraProperties(stream);
    // The stream's memory has no terminating zero, so the length is passed explicitly.
    const std::string written(reinterpret_cast<const char *>(stream.GetMemory()),
                              static_cast<size_t>(stream.GetSize()));
    EXPECT_NE(written.find("format="), std::string::npos);
}

TEST_F(Notes, BoxPropertiesAndPositionAnswerThroughTheSidenote) {
    TVDSidenoteItemInfo &s = Add<TVDSidenoteItemInfo>();
    const int32_t plain = s.GetVDFExtraPropertyCount();
    // One call serves three targets, chosen by the property number: 600 reaches the box
    // properties, 500 the box position and 300 the sequence's start.
    EXPECT_TRUE(s.SetExtraIntPropertyEx(600, 250));
    EXPECT_TRUE(s.SetExtraIntPropertyEx(500, vdhanPage));
    EXPECT_TRUE(s.SetExtraIntPropertyEx(300, 9));
    EXPECT_EQ(s.GetBoxProperties().Width, 250);
    EXPECT_EQ(s.GetBoxPosition().HorizontalAnchor, vdhanPage);
    EXPECT_EQ(s.StartFrom, 9);
    EXPECT_TRUE(s.SetExtraCustomProperty("boxopacity", u"50000"));
    EXPECT_EQ(s.GetBoxProperties().GetBackground().Opacity, 50000);
    EXPECT_TRUE(s.SetExtraCustomProperty("boxreltocell", u"0"));
    EXPECT_FALSE(s.GetBoxPosition().RelativeToCell);
    // The names that reach the box carry the prefix "box"; without it the property is unknown and
    // refused.
    EXPECT_FALSE(s.SetExtraCustomProperty("opacity", u"1"));
    // Five properties were accepted above but the count grows by four, so an accepted property
    // does not always add an extra line.
    EXPECT_EQ(s.GetVDFExtraPropertyCount(), plain + 4);
    // The number decides how much work a change causes: 616 asks for a repaint, 502 for a reformat
    // of the outside layout, 300 for a full reformat.
    EXPECT_EQ(s.GetExtraIntPropertyReformat(616), vdrfSVDRepaint);
    EXPECT_EQ(s.GetExtraIntPropertyReformat(502), vdrfSVDReformat);
    EXPECT_EQ(s.GetExtraIntPropertyReformat(300), vdrfFull);
    int32_t value = 0;
    EXPECT_TRUE(s.GetExtraIntPropertyEx(601, value));
    // Not set above, so this is the value the property starts with.
    EXPECT_EQ(value, 100);

    EXPECT_FALSE(s.IsFixedHeight());
    s.GetBoxProperties().HeightType = vdbhtAbsolute;
    EXPECT_TRUE(s.IsFixedHeight());
    EXPECT_EQ(s.GetSubDocColor(), uint32_t(gfx::clWindow));
    // With no background of its own, the note's text takes the colour of the main document.
    s.GetBoxProperties().GetBackground().Color = gfx::clNone;
    EXPECT_EQ(s.GetDocument().GetColor(), kPageColor);

    s.GetBoxProperties().VAlign = tlBottom;
    TVDTextBoxItemInfo box(&Doc);
    // Assigning works across the two kinds: the text box takes over the sidenote's box properties
    // and position.
    box.Assign(s);
    EXPECT_EQ(box.GetBoxProperties().VAlign, tlBottom);
    EXPECT_EQ(box.GetBoxPosition().HorizontalAnchor, vdhanPage);
    EXPECT_EQ(box.SeqName, u"@Sidenote@"); // copied with the sequence properties
}

TEST_F(Notes, ATextBoxHasNoTextStyleAndShowsAQuestionMark) {
    TVDTextBoxItemInfo &t = Add<TVDTextBoxItemInfo>();
    TVDSidenoteItemInfo &s = Add<TVDSidenoteItemInfo>();
    t.SetAssociatedTextStyleNo(3);
    // The call above is ignored without an error: a text box answers -1, the value for having no
    // text style.
    EXPECT_EQ(t.GetAssociatedTextStyleNo(), -1);
    EXPECT_EQ(t.GetNoteText(), u"?");
    EXPECT_EQ(t.GetDocument().GetNoteText(), u"?");
    EXPECT_TRUE(t.GetBoolValue(vdbpPlaceholder));
    EXPECT_TRUE(t.GetBoolValue(vdbpDocXOnlyBeforeAfter));
    EXPECT_FALSE(s.GetBoolValue(vdbpPlaceholder));
    // The element type is spelled out because &t and &s are pointers to different classes, from
    // which no common type could be deduced.
    for (TCustomVDNoteItemInfo *note : std::initializer_list<TCustomVDNoteItemInfo *>{&t, &s}) {
        EXPECT_TRUE(note->GetBoolValue(vdbpIsNote));
        EXPECT_TRUE(note->GetBoolValue(vdbpKeepWithPrior));
        EXPECT_FALSE(note->GetBoolValue(vdbpFloating));
    }
}

TEST(NoteReplacement, TheOutsidePageLayoutIsToldTheNoteChanged) {
    TVDStyle style(nullptr);
    test::TLaidOutDocument doc(&style);
    doc.AddNL(u"text", 0, 0);
    auto &note = test::AddNote<TVDFootnoteItemInfo>(
        doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old", 0, 0); });
    test::TTestDocument source(&style);
    source.AddNL(u"new", 0, 0);
    rtl::TMemoryStream stream;
    ASSERT_TRUE(source.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
    // Building the document may already have been reported to the listener; clearing leaves just
    // what the replacement reports.
    doc.Listener.Read.clear();
    note.ReplaceDocumentEd(stream);
    EXPECT_EQ(note.GetDocument().GetItemText(0), u"new");
    // Exactly one report, naming the main document and not the note's own, with index 1 because
    // the note stands behind the text item at 0.
    EXPECT_EQ(doc.Listener.Read, (std::vector<std::pair<TCustomVDData *, int32_t>>{{&doc, 1}}));
}
