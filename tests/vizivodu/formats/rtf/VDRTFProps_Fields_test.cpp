// RTF fields into field items: page numbers and counts with their number forms, sequence
// numbers with names and restarts, symbols in their fonts, pictures linked beside the document
// (and nowhere else), results skipped for reported fields and read for others.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"
#include "tests/vizivodu/formats/rtf/PictureHex.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

// A document whose application supplies linked pictures through Import, noting each location
// it is asked for.
class TImportingDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    // Notes the location before calling Import, so requests that Import declines are recorded too.
    // With no Import set it returns null, which leaves the picture to the reader.
    std::unique_ptr<gfx::TGraphic> ImportPicture(const rtl::UnicodeString &location, int32_t,
                                                 int32_t, bool &invalid) override {
        Locations.push_back(rtl::Utf16ToUtf8(location));
        return Import ? Import(location, invalid) : nullptr;
    }
    std::function<std::unique_ptr<gfx::TGraphic>(const rtl::UnicodeString &, bool &)> Import;
    // Grows over successive reads until a test clears it.
    std::vector<std::string> Locations;
};

class RTFFieldReading : public testing::Test {
protected:
    RTFFieldReading() : Style(nullptr), Doc(&Style) {}

    // Returns the reader's code instead of checking it, as one test expects a failure. The stream
    // is rewound because writing leaves its position at the end.
    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    // Text items by their text, page numbers as "{p:type}", counts "{P:type}", sequences
    // "{seq name:type:reset:start}".
    std::string Items() {
        // Items of other kinds, pictures among them, add nothing to the string, and neither do
        // paragraph breaks. Picture tests therefore count the pictures separately.
        std::string out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = Doc.GetItem(i);
            // Counts are tested before page numbers, so an item that matched both types would
            // still be printed as a count.
            if (auto *count = dynamic_cast<TVDPageCountItemInfo *>(item)) {
                out += "{P:" + std::to_string(count->NumberType) + "}";
            } else if (auto *page = dynamic_cast<TVDPageNumberItemInfo *>(item)) {
                out += "{p:" + std::to_string(page->NumberType) + "}";
            } else if (auto *seq = dynamic_cast<TVDSeqItemInfo *>(item)) {
                out += "{seq " + rtl::Utf16ToUtf8(seq->SeqName) + ":" +
                       std::to_string(seq->GetNumberType()) + ":" + std::to_string(seq->Reset) +
                       ":" + std::to_string(seq->StartFrom) + "}";
            } else if (item->IsText()) {
                out += rtl::Utf16ToUtf8(Doc.GetItemText(i));
            }
        }
        return out;
    }

    // Must stay above Doc, which is constructed with its address.
    TVDStyle Style;
    TImportingDocument Doc;
    TVDRTFReaderProperties Props;
};

struct TFieldCase {
    const char *Name;
    std::string Field; // the \field group
    // What Items() gives for the whole paragraph, including the "a" and "b" that the test puts
    // around the field.
    std::string Items;
};

class RTFFields : public RTFFieldReading, public testing::WithParamInterface<TFieldCase> {};

TEST_P(RTFFields, ReportedOrReadAsText) {
    // The letters on both sides show that the field neither swallows the text next to it nor
    // leaves any of its instruction behind.
    ASSERT_EQ(Read("{\\rtf1 a" + GetParam().Field + "b\\par}"), rtf_ec_OK);
    EXPECT_EQ(Items(), GetParam().Items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFFields,
    testing::Values(
        TFieldCase{"Page", R"({\field{\*\fldinst PAGE}{\fldrslt 3}})", "a{p:0}b"},
        TFieldCase{"PageRoman", R"({\field{\*\fldinst PAGE \\* roman}{\fldrslt iii}})", "a{p:5}b"},
        TFieldCase{"PageArabicDash", R"({\field{\*\fldinst PAGE \\*ArabicDash}{\fldrslt -3-}})",
                   "a{p:2}b"},
        TFieldCase{"PagerefIsAPageNumber", R"({\field{\*\fldinst PAGEREF _Toc1 \\h}{\fldrslt 7}})",
                   "a{p:0}b"},
        TFieldCase{"InstructionInANestedGroup",
                   R"({\field{\*\fldinst {\b PAGE }{\\* MERGEFORMAT }}{\fldrslt 3}})", "a{p:0}b"},
        TFieldCase{"NumPages", R"({\field{\*\fldinst NUMPAGES \\* Arabic}{\fldrslt 9}})",
                   "a{P:1}b"},
        TFieldCase{"DocPropertyPages", R"({\field{\*\fldinst DOCPROPERTY "Pages"}{\fldrslt 9}})",
                   "a{P:1}b"},
        TFieldCase{"SeqWithRestart",
                   R"({\field{\*\fldinst SEQ Figure \\* ROMAN \\r 5}{\fldrslt V}})",
                   "a{seq Figure:4:1:5}b"},
        TFieldCase{"SeqReservedName", R"({\field{\*\fldinst SEQ @footnote@}{\fldrslt 1}})",
                   "a{seq _@footnote@:0:0:0}b"},
        // A symbol in its font stands for the field's result, which shows the same character.
        TFieldCase{"Symbol", R"({\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 12}{\fldrslt x}})",
                   "a\u00B7b"},
        TFieldCase{"SymbolUnicode", R"({\field{\*\fldinst SYMBOL 8364 \\u}{\fldrslt x}})",
                   "a\u20ACb"},
        TFieldCase{"SymbolFontWithoutQuotes",
                   R"({\field{\*\fldinst SYMBOL 183 \\f Symbol}{\fldrslt x}})", "axb"},
        TFieldCase{"SymbolCodeOnly", R"({\field{\*\fldinst SYMBOL 65}{\fldrslt x}})", "axb"},
        TFieldCase{"UnknownFieldShowsItsResult",
                   R"({\field{\*\fldinst DATE \\@ "dd.MM.yyyy"}{\fldrslt 11.12.2026}})",
                   "a11.12.2026b"}),
    [](const auto &info) { return std::string(info.param.Name); });

// The same kinds of field become items by default, as the cases above show. With both settings on,
// only the result texts "3" and "4" remain.
TEST_F(RTFFieldReading, IgnoredFieldsShowTheirResults) {
    Props.SetIgnoreFields(true);
    Props.SetIgnoreSequences(true);
    ASSERT_EQ(Read(R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt 3}})"
                   R"({\field{\*\fldinst SEQ x}{\fldrslt 4}}\par})"),
              rtf_ec_OK);
    EXPECT_EQ(Items(), "34");
}

TEST_F(RTFFieldReading, SymbolTakesItsFontAndSize) {
    // The checks below find the symbol's font through its item's text style, so the read has to be
    // able to add one.
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read(R"({\rtf1 a{\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10.5}{\fldrslt x}})"
                   R"(b\par})"),
              rtf_ec_OK);
    // The symbol has a style of its own, which keeps "a", the symbol and "b" as three separate
    // items.
    ASSERT_EQ(Doc.ItemCount(), 3);
    const TFontInfo &symbol = Style.GetTextStyles().GetItem(Doc.GetItem(1)->StyleNo);
    EXPECT_EQ(symbol.GetFontName(), u"Symbol");
    // 2 is the Windows character set for symbol fonts.
    EXPECT_EQ(symbol.GetCharset(), 2);
    // The value is in half points: 10.5 points make 21.
    EXPECT_EQ(symbol.GetSizeDouble(), 21);
    // The field's font ends with the field and does not carry over to the text after it.
    EXPECT_NE(Style.GetTextStyles().GetItem(Doc.GetItem(2)->StyleNo).GetFontName(), u"Symbol");
}

// A code that is not a number ends the whole read with an error code, unlike the incomplete SYMBOL
// forms above, which show their result.
TEST_F(RTFFieldReading, SymbolCodeThatIsNoNumberFailsTheRead) {
    EXPECT_EQ(Read(R"({\rtf1 a{\field{\*\fldinst SYMBOL seven \\f "Symbol"}{\fldrslt x}}})"),
              rtf_ec_Exception);
}

// Linked pictures: a folder with the document's folder "doc" inside it, the same picture in
// both.
class RTFLinkedPictures : public RTFFieldReading {
protected:
    // The process id keeps test programs running at the same time out of each other's folders.
    RTFLinkedPictures()
        : Root(std::filesystem::temp_directory_path() /
               ("rtf_linked_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(Root / "doc" / "sub");
        // The copy directly in Root is the bait: a name that escapes from "doc" would find a real
        // picture there, so a refusal cannot be mistaken for a missing file.
        for (const auto &to :
             {Root / "pic.png", Root / "doc" / "pic.png", Root / "doc" / "sub" / "pic.png"}) {
            std::filesystem::copy_file(wbtest::TestDataDir() + "/vizivodu/pictures/small.png", to,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        // The folder ends with a slash; the locations expected from the application are this
        // string with the name appended.
        Props.BasePath = rtl::Utf8ToUtf16((Root / "doc").string() + "/");
    }
    ~RTFLinkedPictures() override { std::filesystem::remove_all(Root); }

    // The name goes into the RTF as it stands, so a backslash in it must already be doubled for
    // RTF. "R" is the field's result, by which the tests see whether the result was shown.
    std::string Field(const std::string &name) {
        return R"({\rtf1 a{\field{\*\fldinst INCLUDEPICTURE ")" + name +
               R"(" \\* MERGEFORMAT}{\fldrslt R}}b\par})";
    }

    // The pointers belong to Doc and are no longer valid after Doc.Clear().
    std::vector<TVDGraphicItemInfo *> Pictures() {
        std::vector<TVDGraphicItemInfo *> out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (auto *g = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(i))) {
                out.push_back(g);
            }
        }
        return out;
    }

    // The parent of the document's folder; what lies directly in it is out of bounds for the
    // reader.
    std::filesystem::path Root;
};

// The picture keeps the name of its file only when the settings ask for it.
TEST_F(RTFLinkedPictures, FileBesideTheDocumentIsRead) {
    for (const bool store : {true, false}) {
        // Both kinds of slash lead into the subfolder, and a leading slash means the document's
        // folder, not the root of the file system.
        for (const char *name : {"pic.png", "sub\\\\pic.png", "sub/pic.png", "/pic.png"}) {
            SCOPED_TRACE(std::string(name) + (store ? " stored" : " not stored"));
            Props.SetStoreImagesFileNames(store);
            Doc.Clear();
            ASSERT_EQ(Read(Field(name)), rtf_ec_OK);
            const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
            ASSERT_EQ(pictures.size(), 1u);
            // 4 is the width of small.png, so the file was decoded and not just found.
            EXPECT_EQ(pictures[0]->GetImage()->GetWidth(), 4);
            rtl::UnicodeString stored;
            // The property can be read in either case; without the setting its value is just
            // empty.
            ASSERT_TRUE(pictures[0]->GetExtraStrProperty(vdespImageFileName, stored));
            if (store) {
                // Compares the files themselves and not the spelling of their paths, so the stored
                // name may be written in another way.
                EXPECT_TRUE(std::filesystem::equivalent(
                    rtl::Utf16ToUtf8(stored),
                    Root / "doc" /
                        (std::string(name).find("sub") == std::string::npos ? "pic.png"
                                                                            : "sub/pic.png")));
            } else {
                EXPECT_EQ(stored, u"");
            }
            // Only a picture in the result gives way.
            EXPECT_EQ(Items(), "aRb");
        }
    }
}

// The field's result holds a picture of its own, the same small.png. A count of one shows that the
// field does not leave both in the document.
TEST_F(RTFLinkedPictures, PictureInTheResultGivesWayToTheLinkedOne) {
    const std::string hex = test::PictureHex("small.png");
    ASSERT_EQ(
        Read(R"({\rtf1 a{\field{\*\fldinst INCLUDEPICTURE "pic.png"}{\fldrslt {\pict\pngblip )" +
             hex + "}}}b\\par}"),
        rtf_ec_OK);
    EXPECT_EQ(Pictures().size(), 1u);
}

// Several of these names would reach the existing picture in Root if followed: "sub/../../pic.png"
// climbs out of "doc", and "%2e%2e" is ".." once decoded. Others name a drive, a server, a folder,
// a pipe or nothing at all. Opening the pipe for reading would normally block, as nobody writes to
// it, so the test would hang if the reader tried. In each case the read itself succeeds and the
// field's result is shown.
TEST_F(RTFLinkedPictures, NameOutsideTheDocumentsFolderIsRefused) {
    ::mkfifo((Root / "doc" / "pipe.png").c_str(), 0600);
    const std::string absolute = (Root / "pic.png").string();
    for (const std::string &name :
         {std::string("../pic.png"), std::string("sub/../../pic.png"), std::string("..\\\\pic.png"),
          std::string("%2e%2e/pic.png"), "file://" + absolute, "file:///" + absolute,
          std::string("C:\\\\pic.png"), std::string("http://127.0.0.1/pic.png"),
          std::string("//127.0.0.1/share/pic.png"), std::string("sub/"), std::string("pipe.png"),
          std::string("missing.png")}) {
        SCOPED_TRACE(name);
        Doc.Clear();
        ASSERT_EQ(Read(Field(name)), rtf_ec_OK);
        EXPECT_TRUE(Pictures().empty());
        EXPECT_EQ(Items(), "aRb");
    }
}

TEST_F(RTFLinkedPictures, FileThatDoesNotDecodeKeepsTheFieldsResult) {
    std::ifstream in(wbtest::TestDataDir() + "/vizivodu/pictures/small.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    // The bytes start with a correct PNG signature, so recognising the format is not enough: the
    // decoding that follows has to fail without failing the read.
    const std::string garbage = "\x89PNG\r\n\x1a\n not a picture";
    // The same bytes appear under several extensions, so the outcome must not depend on which one
    // the file has. The truncated file keeps the 8-byte signature, the 25-byte header chunk and 12
    // bytes more.
    const std::pair<const char *, std::string> files[] = {{"bad.png", garbage},
                                                          {"bad.jpg", garbage},
                                                          {"bad.bmp", garbage},
                                                          {"bad.emf", garbage},
                                                          {"bad.wmf", garbage},
                                                          {"bad.txt", garbage},
                                                          {"truncated.png", png.substr(0, 45)},
                                                          {"empty.png", ""}};
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the read opens it.
        std::ofstream(Root / "doc" / name, std::ios::binary) << bytes;
        Doc.Clear();
        ASSERT_EQ(Read(Field(name)), rtf_ec_OK);
        EXPECT_TRUE(Pictures().empty());
        EXPECT_EQ(Items(), "aRb");
    }
}

TEST_F(RTFLinkedPictures, ApplicationSuppliesLinkedPictures) {
    const std::string base = (Root / "doc").string() + "/";
    // The application reads what it chooses (here a URL too); a picture it calls invalid stands
    // for the field; none leaves the file to the reader, which reads only inside the
    // document's folder.
    Doc.Import = [&](const rtl::UnicodeString &location,
                     bool &invalid) -> std::unique_ptr<gfx::TGraphic> {
        const std::string l = rtl::Utf16ToUtf8(location);
        // Set on every call, and a picture is still returned for "broken.png"; the cases expect it
        // to be inserted like a valid one.
        invalid = l.ends_with("broken.png");
        // Declining hands the location back to the reader and its own rules about folders.
        if (l.find("own") != std::string::npos) {
            return nullptr;
        }
        // Loads the picture from outside the document's folder whatever the location says: the
        // reader's limit does not apply to what the application supplies.
        return GlobalGraphicHandler->LoadFromFile(rtl::Utf8ToUtf16((Root / "pic.png").string()));
    };
    struct TCase {
        const char *Name;
        // What Import must be given: a URL unchanged, other names behind the document's folder
        // with backslashes turned into slashes. Steps such as ".." are passed on unresolved.
        std::string Location;
        size_t Pictures;
    };
    // The two "own" names are declined by Import. The first then leaves the document's folder and
    // gives no picture, the second is a file inside it that the reader loads itself.
    const TCase cases[] = {
        {"http://127.0.0.1/pic.png", "http://127.0.0.1/pic.png", 1},
        {"sub\\\\pic.png", base + "sub/pic.png", 1},
        {"/pic.png", base + "pic.png", 1},
        {"broken.png", base + "broken.png", 1},
        {"own/../../pic.png", base + "own/../../pic.png", 0},
        {"sub/own.png", base + "sub/own.png", 1},
    };
    std::filesystem::copy_file(Root / "pic.png", Root / "doc" / "sub" / "own.png");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        // The comparison below expects exactly one request for each read.
        Doc.Locations.clear();
        ASSERT_EQ(Read(Field(c.Name)), rtf_ec_OK);
        EXPECT_EQ(Doc.Locations, std::vector<std::string>{c.Location});
        EXPECT_EQ(Pictures().size(), c.Pictures);
        // The result is text beside the picture, as for a file the reader loads itself.
        EXPECT_EQ(Items(), "aRb");
    }
}

// A picture the application calls invalid is kept for the field: it shows after the field's
// result when the result brings no picture of its own, and gives way to one that it brings or
// to a valid picture under the percent-decoded name.
TEST_F(RTFLinkedPictures, PictureTheApplicationCallsInvalidStandsInForTheField) {
    Props.SetStoreImagesFileNames(true);
    std::filesystem::copy_file(Root / "pic.png", Root / "doc" / "my pic.png");
    Doc.Import = [&](const rtl::UnicodeString &location,
                     bool &invalid) -> std::unique_ptr<gfx::TGraphic> {
        const std::string l = rtl::Utf16ToUtf8(location);
        // Declines every other name, the decoded "my pic.png" among them, which the reader then
        // finds on disk.
        if (l.find("broken") == std::string::npos && l.find("%20") == std::string::npos) {
            return nullptr;
        }
        invalid = true;
        auto placeholder = std::make_unique<gfx::TBitmap>();
        // Three pixels wide against the four of small.png, so the width in the expected strings
        // tells the placeholder from a real picture.
        placeholder->SetSize(3, 3);
        return placeholder;
    };
    const std::string hex = test::PictureHex("small.png");
    struct TCase {
        const char *Name;
        std::string Rtf;
        std::string Items; // pictures as [width:file name]
    };
    const auto field = [](const std::string &name, const std::string &result) {
        return R"({\rtf1 a{\field{\*\fldinst INCLUDEPICTURE ")" + name + R"("}{\fldrslt )" +
               result + "}}b\\par}";
    };
    // In the first case the placeholder, 3 wide and without a file name, follows "R". In the
    // second the result's own picture, 4 wide, replaces it. In the third the name with %20 gets
    // only a placeholder, but "my pic.png" is a valid file, so that picture goes in before "R"
    // with its name kept.
    const TCase cases[] = {
        {"result without a picture", field("broken.png", "R"), "aR[3:]b"},
        {"result with a picture", field("broken.png", "{\\pict\\pngblip " + hex + "}"), "a[4:]b"},
        {"valid under the decoded name", field("my%20pic.png", "R"), "a[4:my pic.png]Rb"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Read(c.Rtf), rtf_ec_OK);
        std::string items;
        // Walks the items here and not through Items(), because the place of the picture relative
        // to the result is part of what is checked.
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (auto *g = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(i))) {
                const std::filesystem::path file = rtl::Utf16ToUtf8(g->ImageFileName);
                // Only the last part of the path is compared, as the folder differs from run to
                // run; an empty name stays empty.
                items += "[" + std::to_string(g->GetImage()->GetWidth()) + ":" +
                         file.filename().string() + "]";
            } else if (Doc.GetItem(i)->IsText()) {
                items += rtl::Utf16ToUtf8(Doc.GetItemText(i));
            }
        }
        EXPECT_EQ(items, c.Items);
    }
}

// Found by fuzzing: a picture the application supplied was handed to a graphic handler that a
// program reading RTF without the document library's start-up does not have.
TEST(RTFLinkedPictureEvents, ApplicationPictureWithoutAGraphicHandler) {
    // The handler is global and shared with the other tests, so it is saved here and put back
    // right after the read, before anything is checked.
    TVDGraphicHandler *const handler = GlobalGraphicHandler;
    GlobalGraphicHandler = nullptr;
    TVDRTFReader reader;
    reader.OnNewText = [](TVDRTFReader &, const TVDAnsiString &, TVDRTFPosition) {};
    // Supplies a bitmap built in memory and leaves the invalid flag as it was.
    reader.OnImportPicture = [](TVDRTFReader &, const rtl::UnicodeString &,
                                std::unique_ptr<gfx::TGraphic> &graphic, bool &) {
        auto bitmap = std::make_unique<gfx::TBitmap>();
        bitmap->SetSize(2, 2);
        graphic = std::move(bitmap);
    };
    int32_t pictures = 0;
    // Stands in for a document: it counts the picture and reports it as inserted, without taking
    // it over.
    reader.OnNewPicture = [&](TVDRTFReader &, TVDRTFPicture *, std::unique_ptr<gfx::TGraphic> &,
                              TVDRTFPosition, const rtl::UnicodeString &, bool &inserted) {
        ++pictures;
        inserted = true;
    };
    rtl::TMemoryStream stream;
    const std::string rtf = R"({\rtf1 a{\field{\*\fldinst INCLUDEPICTURE "p.png"}{\fldrslt R}}b})";
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    const TVDRTFErrorCode code = reader.ReadFromStream(stream);
    GlobalGraphicHandler = handler;
    EXPECT_EQ(code, rtf_ec_OK);
    EXPECT_EQ(pictures, 1);
}

// The same name is read when BasePath is set, so the missing folder alone makes the difference,
// and the field falls back to its result.
TEST_F(RTFLinkedPictures, NothingIsReadWithoutTheDocumentsFolder) {
    Props.BasePath.clear();
    ASSERT_EQ(Read(Field("pic.png")), rtf_ec_OK);
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(Items(), "aRb");
}

} // namespace
} // namespace vizivodu
