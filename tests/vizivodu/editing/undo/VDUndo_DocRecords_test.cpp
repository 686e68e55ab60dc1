// The records of whole-document changes: every item restyled through style maps with the
// style sheet remembered, a sub-document's content replaced and a note's document replaced;
// undone and redone to the native format's exact bytes.
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

TVDIntegerList Map(std::initializer_list<int32_t> values) {
    TVDIntegerList map;
    for (int32_t v : values) {
        map.Add(v);
    }
    return map;
}

} // namespace

TEST(EditDocRecords, RestylingEveryItemWithTheSheetRemembered) {
    test::TEditFixture f;
    TVDEditVDData &doc = f.Doc();
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"cd", 1, 1);
    f.Format();
    f.SetCaret(0, 1);
    const std::string start = f.VDFBytes();
    doc.BeginUndoSequence(vdutStyleTemplate, true);
    doc.Do_RememberStyles(doc, doc.GetUndoList());
    f.Style.GetParaStyles().GetItem(0).SetLeftIndent(30);
    f.Style.GetTextStyles().GetItem(1).SetSize(22);
    const TVDIntegerList paraMap = Map({1, 0});
    const TVDIntegerList textMap = Map({1, 0, 2, 3, 4, 5});
    doc.Do_ChangeAllParas(&paraMap, doc, doc.GetUndoList(), nullptr);
    doc.Do_ChangeAllTextStyles(&textMap, doc, doc.GetUndoList(), nullptr);
    doc.EndUndoSequence();
    EXPECT_EQ(doc.GetItem(0)->ParaNo, 1);
    EXPECT_EQ(doc.GetItem(1)->StyleNo, 0);
    f.Format();
    const std::string end = f.VDFBytes();
    ASSERT_NE(end, start);
    EXPECT_EQ(f.UndoTypes(), (std::vector<int>{vdutStyleTemplate}));
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(0).GetLeftIndent(), 0);
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
    EXPECT_EQ(f.Style.GetTextStyles().GetItem(1).GetSize(), 22);
}

TEST(EditDocRecords, ASubDocumentGetsItsContentBack) {
    test::TEditFixture editor, other;
    other.Doc().AddNL(u"old text", 0, 0);
    other.Format();
    const std::string before = other.VDFBytes();
    auto stream = std::make_unique<TVDMemoryStream>();
    other.Doc().SaveVDFToStream(*stream, false, gfx::clNone, nullptr, nullptr, true);
    other.Doc().Clear();
    other.Doc().AddNL(u"new", 1, 0);
    other.Format();
    const std::string after = other.VDFBytes();
    editor.Doc().RememberSubDoc(std::move(stream), other.Doc());
    EXPECT_EQ(editor.UndoTypes(), (std::vector<int>{vdutSubDoc}));
    editor.UndoAll();
    EXPECT_EQ(other.VDFBytes(), before);
    EXPECT_EQ(other.Dump(), "old text");
    editor.RedoAll();
    EXPECT_EQ(other.VDFBytes(), after);
}

TEST(EditDocRecords, ANotesDocumentReplacedInOneStepComesBackAndGoesAgain) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ритм", 0, 0);
    TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(
        f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old note", 0, 0); });
    f.Doc().AddNL(u"after", 0, 0);
    f.Format();
    const std::string start = f.VDFBytes();
    test::TEditFixture scratch;
    scratch.Doc().AddNL(u"новая сноска", 0, 0);
    scratch.Doc().AddNL(u"two paragraphs", 0, 0);
    TVDMemoryStream stream;
    scratch.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
    note.ReplaceDocumentEd(stream);
    EXPECT_EQ(f.UndoTypes(), (std::vector<int>{vdutModifyItem}));
    ASSERT_EQ(note.GetDocument().ItemCount(), 2);
    EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"новая сноска");
    const std::string end = f.VDFBytes();
    ASSERT_NE(end, start);
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), start);
    ASSERT_EQ(note.GetDocument().ItemCount(), 1);
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
}

// A note's document has no properties or parameters of its own: they are the main document's.
// Undoing and redoing a replacement of the note with the options that save and load them on
// read them back from the undo record into the main document, so its properties grew by a copy
// each time and its parameters went back to those of the replacement's time.
TEST(EditDocRecords, UndoingANotesReplacementLeavesTheMainDocumentsPropertiesAlone) {
    test::TEditFixture f;
    f.Doc().AddNL(u"text", 0, 0);
    TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(
        f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old note", 0, 0); });
    f.Format();
    f.Doc().SetVDFOptions(f.Doc().GetVDFOptions() +
                          TVDFOptions{vdfoSaveDocProperties, vdfoLoadDocProperties});
    rtl::TStringList &properties = f.Editor->GetDocProperties();
    properties.Add(u"author=Иванов");
    properties.Add(u"title=ЭКГ");
    test::TEditFixture scratch;
    scratch.Doc().AddNL(u"new note", 0, 0);
    TVDMemoryStream stream;
    scratch.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
    note.ReplaceDocumentEd(stream);
    // Set after the replacement, not part of it.
    f.Doc().GetDocParameters(true)->LeftMargin = 2;
    const rtl::TStringList kept = properties;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        f.UndoAll();
        EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"old note");
        EXPECT_EQ(properties.GetText(), kept.GetText());
        EXPECT_EQ(f.Doc().GetDocParameters(true)->LeftMargin, 2);
        f.RedoAll();
        EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"new note");
        EXPECT_EQ(properties.GetText(), kept.GetText());
        EXPECT_EQ(f.Doc().GetDocParameters(true)->LeftMargin, 2);
    }
}

// A whole load puts what it reads into the list it cleared: a note's document, which has none,
// added the stream's properties to the main document's.
TEST(EditDocRecords, ANoteLoadedWholeLeavesTheMainDocumentsPropertiesAlone) {
    test::TEditFixture f, source;
    TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(f.Doc());
    f.Editor->GetDocProperties().Add(u"main=1");
    source.Doc().AddNL(u"note", 0, 0);
    source.Editor->GetDocProperties().Add(u"other=2");
    source.Doc().SetVDFOptions(TVDFOptions{vdfoSaveDocProperties});
    TVDMemoryStream stream;
    source.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
    stream.SetPosition(0);
    f.Doc().SetVDFOptions(TVDFOptions{vdfoLoadDocProperties});
    uint32_t color = gfx::clNone;
    ASSERT_TRUE(note.GetDocument().LoadVDFFromStream(stream, color, nullptr, nullptr));
    EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"note");
    EXPECT_EQ(f.Editor->GetDocProperties().GetText(), u"main=1\r\n");
}
