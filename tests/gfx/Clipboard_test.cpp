// The clipboard: text, pictures, metafiles, registered formats, and what Open and Close
// collect.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ClipboardHtml.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

using namespace gfx;

namespace {

// Data goes onto the application's one clipboard and is read back by format number, or through
// Qt's desktop clipboard by MIME type, to check both views of the same content. Drawing supplies
// the metafile for the picture tests, DesktopData looks from outside, and PutAsAnotherProgram
// writes past TClipboard. The clipboard is shared by the tests, so those that read it put their
// own content there first. The ClipboardHtml tests need no clipboard: they check the functions
// that add and remove the HTML offset header on plain strings.
std::vector<uint8_t> Bytes(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A metafile of 120 x 80 pixels with a filled rectangle.
TMetafile Drawing() {
    TMetafile mf;
    mf.SetWidth(120);
    mf.SetHeight(80);
    {
        // The inner block ends the canvas, and the recording with it, before mf is returned.
        TMetafileCanvas c(mf);
        c.GetBrush().SetColor(clRed);
        c.Rectangle(10, 10, 110, 70);
    }
    return mf;
}

std::string Chars(const std::vector<uint8_t> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// What another program finds on the desktop's clipboard under a MIME type.
std::string DesktopData(const char *mime) {
    // The clipboard owns the returned object, so it is not deleted here. A null result and a
    // missing type both give an empty string; zero bytes inside the data are kept.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QString::fromLatin1(mime)).toStdString() : std::string();
}

// Another program's clipboard content: one MIME type with its bytes.
void PutAsAnotherProgram(const char *mime, const std::string &bytes) {
    Clipboard().SetAsText(u"make the application"); // the desktop's clipboard exists from here
    // This goes straight to Qt, so TClipboard can learn of the content only by reading the
    // desktop's data, as it must with content from another process.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(mime), QByteArray::fromStdString(bytes));
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard takes it
}

} // namespace

TEST(Clipboard, RegisteredNamesKeepOneNumberInAnyCase) {
    const uint32_t rtf = RegisterClipboardFormat(u"Rich Text Format");
    // Registered formats are numbered from 0xC000 up, clear of the predefined CF_ constants.
    EXPECT_GE(rtf, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(u"rich text FORMAT"), rtf);
    EXPECT_NE(RegisterClipboardFormat(u"HTML Format"), rtf);
    // An empty name cannot be registered; 0 stands for failure.
    EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
}

TEST(Clipboard, TextRoundTripsAndReplacesEverything) {
    TClipboard &c = Clipboard();
    const uint32_t own = RegisterClipboardFormat(u"ViziVodu Format");
    c.SetBuffer(own, "abc", 3);
    c.SetAsText(u"Тест, Prog-2.0 (beta) #7");
    EXPECT_EQ(c.GetAsText(), u"Тест, Prog-2.0 (beta) #7");
    EXPECT_TRUE(c.HasFormat(CF_UNICODETEXT));
    // Each put outside Open empties the clipboard first.
    EXPECT_FALSE(c.HasFormat(own));
    // Reading a format that is absent gives an empty block, not an exception.
    EXPECT_TRUE(c.GetBuffer(own).empty());
    c.Clear();
    EXPECT_FALSE(c.HasFormat(CF_UNICODETEXT));
    EXPECT_EQ(c.GetAsText(), u"");
}

TEST(Clipboard, OpenCollectsFormatsUntilTheLastClose) {
    TClipboard &c = Clipboard();
    c.SetAsText(u"old");
    const uint32_t rtf = RegisterClipboardFormat(u"Rich Text Format");
    const uint32_t html = RegisterClipboardFormat(u"HTML Format");
    c.Open();
    // Opens are counted. The first Close brings the count from 2 to 1, so the SetAsText after it
    // still adds to the collection; at 0 it would empty the clipboard and lose the RTF and HTML.
    c.Open();
    c.SetBuffer(rtf, "{\\rtf1 x}", 9);
    c.SetBuffer(html, "<p>x</p>", 8);
    c.Close();
    c.SetAsText(u"x");
    c.Close();
    c.Close(); // one Close too many does nothing
    EXPECT_EQ(c.GetBuffer(rtf), Bytes("{\\rtf1 x}"));
    // HTML put without an offset header comes back with one.
    EXPECT_EQ(c.GetBuffer(html), Bytes(AddHtmlClipboardHeader("<p>x</p>")));
    EXPECT_EQ(c.GetAsText(), u"x");
    // The number is below 0xC000 and is no known format, so the put is refused.
    EXPECT_THROW(c.SetBuffer(0xBEEF, "x", 1), rtl::EConvertError);
}

TEST(Clipboard, PicturesKeepTheirPixelsAndAlpha) {
    TBitmap source(3, 2);
    source.SetPixelFormat(pf32bit);
    // The alphas run from opaque through partial to zero, so a path that drops or flattens alpha
    // changes at least one pixel.
    const uint32_t pixels[2][3] = {{0xFF112233u, 0x80445566u, 0x00000000u},
                                   {0xFFFFFFFFu, 0xFF000000u, 0x40102030u}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            source.ScanLine(y)[x] = pixels[y][x];
        }
    }
    TClipboard &c = Clipboard();
    c.Assign(source);
    EXPECT_TRUE(c.HasFormat(CF_BITMAP));
    // The picture is put outside Open and so replaces all earlier content, text included.
    EXPECT_FALSE(c.HasFormat(CF_UNICODETEXT));
    TPicture picture;
    c.AssignTo(picture);
    ASSERT_EQ(picture.GetWidth(), 3);
    TBitmap back;
    c.AssignTo(back);
    ASSERT_EQ(back.GetHeight(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint32_t p = back.ScanLine(y)[x];
            // Fully transparent pixels carry no colour.
            EXPECT_EQ(pixels[y][x] >> 24 == 0 ? p >> 24 : p, pixels[y][x]) << x << "," << y;
        }
    }
}

TEST(Clipboard, TakingAPictureFromTextFails) {
    Clipboard().SetAsText(u"no picture");
    TBitmap b;
    try {
        Clipboard().AssignTo(b);
        // Reached only when AssignTo returns normally, so a silent failure is reported too.
        FAIL() << "no exception";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.Message(), u"Cannot assign a TClipboard to a TBitmap");
    }
}

TEST(Clipboard, FormatsTravelUnderTheDesktopsMimeTypes) {
    // Formats with a known desktop counterpart get its type; another registered name is appended
    // to "application/x-" as it stands, space included. Both text formats share one type, and an
    // unregistered number gives an empty string.
    const struct {
        uint32_t format;
        const char16_t *mime;
    } cases[] = {
        {RegisterClipboardFormat(u"Rich Text Format"), u"text/rtf"},
        {RegisterClipboardFormat(u"HTML Format"), u"text/html"},
        {RegisterClipboardFormat(u"UniformResourceLocator"), u"text/uri-list"},
        {RegisterClipboardFormat(u"ViziVodu Format"), u"application/x-vizivodu"},
        {RegisterClipboardFormat(u"Other Kind"), u"application/x-Other Kind"},
        {CF_ENHMETAFILE, u"image/emf"},
        {CF_METAFILEPICT, u"image/wmf"},
        {CF_UNICODETEXT, u"text/plain;charset=utf-8"},
        {CF_TEXT, u"text/plain;charset=utf-8"},
        {0xBEEF, u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClipboardFormatMimeType(c.format), c.mime) << c.format;
    }
}

TEST(Clipboard, TextBlocksKeepTheSystemsFormsAndLineEnds) {
    TClipboard &c = Clipboard();
    const char16_t units[] = u"Мир\r\nworld";
    std::string block;
    // The array includes its closing zero, so 11 units make 22 bytes, low byte first: U+041C
    // becomes 1C 04.
    for (char16_t u : units) { // with the terminator
        block.push_back(char(u & 0xFF));
        block.push_back(char(u >> 8));
    }
    c.SetBuffer(CF_UNICODETEXT, block.data(), block.size());
    // The text is cut at the terminator, while the raw block keeps it.
    EXPECT_EQ(c.GetAsText(), u"Мир\r\nworld");
    EXPECT_EQ(c.GetBuffer(CF_UNICODETEXT), Bytes(block));
    // The 8-bit form is the system code page (1251) with its terminator.
    EXPECT_EQ(c.GetBuffer(CF_TEXT), Bytes(std::string("\xCC\xE8\xF0\r\nworld", 10) + '\0'));
    // All 9 bytes are handed over, but the text ends at the first zero, so "junk" is dropped.
    c.SetBuffer(CF_TEXT, "a\r\nb\0junk", 9);
    EXPECT_EQ(c.GetAsText(), u"a\r\nb");
}

TEST(Clipboard, HtmlIsOfferedWithoutItsFragmentHeaderAndReadWithOne) {
    const uint32_t html = RegisterClipboardFormat(u"HTML Format");
    const std::string page =
        "<html><body><!--StartFragment--><b>x</b><!--EndFragment--></body></html>";
    const std::string withHeader = AddHtmlClipboardHeader(page);
    Clipboard().SetBuffer(html, withHeader.data(), withHeader.size());
    // The block must come back byte for byte, so the offsets in its header have to match those
    // that were put.
    EXPECT_EQ(Clipboard().GetBuffer(html), Bytes(withHeader));
    EXPECT_EQ(RemoveHtmlClipboardHeader(withHeader), page);
}

// The page the HTML was copied from travels beside it as browsers give it (our own HTML's
// "SourceURL:" line, a browser's UTF-16 page address) and comes back as the header's line.
TEST(Clipboard, TheHtmlsSourcePageComesBackInItsHeader) {
    const uint32_t html = RegisterClipboardFormat(u"HTML Format");
    const std::string page = "<html><body>x</body></html>";
    const std::string withHeader = AddHtmlClipboardHeader(page, "http://example.org/a/p.html\r\n");
    // The address was given with a line end, which must not become part of it.
    EXPECT_EQ(HtmlClipboardSourceUrl(withHeader), "http://example.org/a/p.html");
    EXPECT_EQ(RemoveHtmlClipboardHeader(withHeader), page);
    Clipboard().SetBuffer(html, withHeader.data(), withHeader.size());
    EXPECT_EQ(Clipboard().GetBuffer(html), Bytes(withHeader));

    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/html"), QByteArray::fromStdString(page));
    const std::u16string address = u"https://example.org/б.html";
    // The address travels as UTF-16 without a terminator, two bytes for each unit, hence size() *
    // 2.
    data->setData(
        QStringLiteral("text/x-moz-url-priv"),
        QByteArray(reinterpret_cast<const char *>(address.data()), qsizetype(address.size() * 2)));
    QGuiApplication::clipboard()->setMimeData(data);
    const std::vector<uint8_t> read = Clipboard().GetBuffer(html);
    // The header is UTF-8, so U+0431 appears as the bytes D0 B1.
    EXPECT_EQ(HtmlClipboardSourceUrl(std::string(read.begin(), read.end())),
              "https://example.org/\xD0\xB1.html");
    EXPECT_EQ(HtmlClipboardSourceUrl(AddHtmlClipboardHeader(page)), "");
    // Without a header, the same words in the page's own text do not count as a source line.
    EXPECT_EQ(HtmlClipboardSourceUrl("<p>SourceURL:x</p>"), "");
}

// One URI list carries both: its local files are the file list, its first other URI the URL.
TEST(Clipboard, UriListsGiveFileListsAndUrlsApart) {
    TClipboard &c = Clipboard();
    const uint32_t url = RegisterClipboardFormat(u"UniformResourceLocator");
    // The relative name is left out of the list; the two absolute paths keep their order, with the
    // space and the Cyrillic letters intact.
    c.SetFileNames({u"/tmp/a b.png", u"relative.txt", u"/tmp/Отчёт.rtf"});
    EXPECT_TRUE(c.HasFormat(CF_HDROP));
    EXPECT_FALSE(c.HasFormat(url));
    const std::vector<rtl::UnicodeString> files{u"/tmp/a b.png", u"/tmp/Отчёт.rtf"};
    EXPECT_EQ(c.GetFileNames(), files);
    // The count of 20 covers the address alone and stops before the zero. GetBuffer adds a
    // terminator, which makes 21 bytes.
    c.SetBuffer(url, "http://example.org/a\0junk", 20);
    EXPECT_FALSE(c.HasFormat(CF_HDROP));
    EXPECT_TRUE(c.GetFileNames().empty());
    EXPECT_EQ(c.GetBuffer(url), Bytes(std::string("http://example.org/a", 20) + '\0'));
    c.Clear();
    EXPECT_FALSE(c.HasFormat(url));
    EXPECT_TRUE(c.GetBuffer(url).empty());
}

TEST(Clipboard, AMetafileGoesAsItsEnhancedFileUnderBothNames) {
    const TMetafile drawing = Drawing();
    Clipboard().Assign(drawing);
    const std::string emf = Chars(drawing.EmfBytes());
    EXPECT_EQ(DesktopData("image/emf"), emf);
    EXPECT_EQ(DesktopData("image/x-emf"), emf);
    // The drawing is not offered as a bitmap as well.
    EXPECT_FALSE(Clipboard().HasFormat(CF_BITMAP));
    // Either kind is given, as the system's clipboard converts between them.
    EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
    EXPECT_TRUE(Clipboard().HasFormat(CF_METAFILEPICT));
    EXPECT_EQ(Chars(Clipboard().GetBuffer(CF_ENHMETAFILE)), emf);
    TMetafile back;
    Clipboard().AssignTo(back);
    EXPECT_EQ(back.GetWidth(), 120);
    EXPECT_EQ(back.GetHeight(), 80);
    EXPECT_TRUE(back.GetEnhanced());
}

TEST(Clipboard, AnotherProgramsMetafileIsReadUnderEitherName) {
    const TMetafile drawing = Drawing();
    const struct {
        const char *mime;
        std::string bytes;
        bool enhanced;
    } cases[] = {
        {"image/emf", Chars(drawing.EmfBytes()), true},
        {"image/x-emf", Chars(drawing.EmfBytes()), true},
        {"image/wmf", Chars(drawing.WmfBytes()), false},
        {"image/x-wmf", Chars(drawing.WmfBytes()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mime);
        PutAsAnotherProgram(c.mime, c.bytes);
        EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
        EXPECT_TRUE(Clipboard().HasFormat(CF_METAFILEPICT));
        // The kind that was put comes back unchanged, without a detour through the other kind.
        EXPECT_EQ(Chars(Clipboard().GetBuffer(c.enhanced ? CF_ENHMETAFILE : CF_METAFILEPICT)),
                  c.bytes);
        // The other kind is converted: a placeable WMF, an EMF.
        const std::string other =
            Chars(Clipboard().GetBuffer(c.enhanced ? CF_METAFILEPICT : CF_ENHMETAFILE));
        // The signature of an EMF stands at bytes 40 to 43 of its header, so 44 bytes are the
        // least the next check can read. A placeable WMF has its key in the first four bytes.
        ASSERT_GE(other.size(), 44u);
        EXPECT_EQ(c.enhanced ? other.substr(0, 4) : other.substr(40, 4),
                  c.enhanced ? "\xD7\xCD\xC6\x9A" : " EMF");
        TMetafile back;
        Clipboard().AssignTo(back);
        EXPECT_EQ(back.GetWidth(), 120);
        EXPECT_EQ(back.GetHeight(), 80);
        // AssignTo takes the kind that was put, not the converted one, so a WMF arrives as not
        // enhanced.
        EXPECT_EQ(back.GetEnhanced(), c.enhanced);
    }
}

TEST(Clipboard, ABrokenOrMissingMetafileIsRefusedAndTheTargetKept) {
    const std::string emf = Chars(Drawing().EmfBytes());
    // The target starts with content, so a failed assignment that cleared or half replaced it
    // would show.
    TMetafile target = Drawing();
    // The shortest EMF header has 88 bytes, so a cut at 60 falls inside it.
    const struct {
        const char *name;
        std::string bytes;
    } broken[] = {
        {"cut in its header", emf.substr(0, 60)},
        {"cut after its header", emf.substr(0, emf.size() / 2)},
        {"a record longer than the file",
         [&] {
             std::string b = emf;
             // An EMF record starts with a 4-byte type and a 4-byte size, low byte first. Two
             // bytes of the size are enough for a header shorter than 65536 bytes.
             const size_t header = uint8_t(b[4]) | (uint8_t(b[5]) << 8); // the first record's size
             // header + 4 is the size field of the second record. It becomes 0x0FFFFFF0, still a
             // multiple of 4 as record sizes must be, but far beyond the end of the data.
             b.replace(header + 4, 4, std::string("\xF0\xFF\xFF\x0F", 4));
             return b;
         }()},
    };
    for (const auto &c : broken) {
        SCOPED_TRACE(c.name);
        PutAsAnotherProgram("image/x-emf", c.bytes);
        // Broken data may raise any rtl::Exception; the exact EConvertError is expected below,
        // where the clipboard has no metafile at all.
        EXPECT_THROW(Clipboard().AssignTo(target), rtl::Exception);
        EXPECT_EQ(target.GetWidth(), 120);
        EXPECT_GT(target.GetOperationCount(), 0u);
        EXPECT_TRUE(Clipboard().GetBuffer(CF_METAFILEPICT).empty()); // nothing to convert
    }
    Clipboard().SetAsText(u"no metafile");
    EXPECT_FALSE(Clipboard().HasFormat(CF_METAFILEPICT));
    try {
        Clipboard().AssignTo(target);
        FAIL() << "no exception";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.Message(), u"Cannot assign a TClipboard to a TMetafile");
    }
}

TEST(ClipboardHtml, TheHeaderGivesTheOffsetsOfTheHtmlAndItsFragment) {
    // The fragment is what stands between the markers; without markers, the content of the body
    // tag in any case and with attributes; without a body, the whole text.
    const struct {
        const char *name;
        std::string html;
        std::string fragment;
    } cases[] = {
        {"marked fragment", "<html><body>a<!--StartFragment-->bc<!--EndFragment-->d</body></html>",
         "bc"},
        {"body", "<HTML><Body class=x>text</BODY></HTML>", "text"},
        {"bare", "<b>bold</b>", "<b>bold</b>"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        const std::string data = AddHtmlClipboardHeader(c.html);
        // "Version:0.9" with its line end takes 13 characters and "StartHTML:" takes 10, together
        // 23.
        ASSERT_EQ(data.substr(0, 23), "Version:0.9\r\nStartHTML:") << c.name;
        const auto number = [&](const std::string &key) {
            const size_t at = data.find(key + ":");
            // Each offset is written with ten digits, so a fixed length is read. The colon in the
            // search keeps the fragment markers in the page from matching.
            return std::stoul(data.substr(at + key.size() + 1, 10));
        };
        const size_t start = number("StartHTML");
        // Offsets count bytes from the start of the data, header included.
        EXPECT_EQ(data.substr(start, number("EndHTML") - start), c.html) << c.name;
        // Nothing follows the HTML, not even a terminator.
        EXPECT_EQ(number("EndHTML"), data.size()) << c.name;
        const size_t fs = number("StartFragment");
        EXPECT_EQ(data.substr(fs, number("EndFragment") - fs), c.fragment) << c.name;
        EXPECT_EQ(RemoveHtmlClipboardHeader(data), c.html) << c.name;
    }
}

TEST(ClipboardHtml, ABadHeaderLeavesTheDataAsItIs) {
    // Impossible offsets return the data whole, header included. Fragment offsets alone are
    // enough: the three header lines take 13 + 18 + 16 = 47 bytes, and the 8 bytes of HTML end at
    // 55. The huge number does not fit in 64 bits and must neither throw nor wrap round to a
    // usable offset.
    const struct {
        const char *name;
        std::string data;
        std::string html;
    } cases[] = {
        {"no header", "<p>x</p>", "<p>x</p>"},
        {"offsets past the end", "Version:0.9\r\nStartHTML:0000000040\r\nEndHTML:0000009999\r\n<p>",
         "Version:0.9\r\nStartHTML:0000000040\r\nEndHTML:0000009999\r\n<p>"},
        {"start after end", "Version:1.0\r\nStartHTML:30\r\nEndHTML:20\r\n<p>x</p>",
         "Version:1.0\r\nStartHTML:30\r\nEndHTML:20\r\n<p>x</p>"},
        {"only fragment offsets", "Version:1.0\r\nStartFragment:47\r\nEndFragment:55\r\n<p>x</p>",
         "<p>x</p>"},
        {"huge number", "Version:1.0\r\nStartHTML:99999999999999999999\r\nEndHTML:1\r\n",
         "Version:1.0\r\nStartHTML:99999999999999999999\r\nEndHTML:1\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RemoveHtmlClipboardHeader(c.data), c.html) << c.name;
    }
}

TEST(ClipboardHtml, Utf16HtmlIsReadAsUtf8) {
    // The length is given because the text contains zero bytes: a 2-byte order mark and four units
    // make 10.
    const std::string utf16("\xFF\xFE<\0b\0>\0\x1F\x04", 10); // "<b>П"
    const std::string data = AddHtmlClipboardHeader(utf16);
    // The order mark is gone, and U+041F has become D0 9F.
    EXPECT_EQ(RemoveHtmlClipboardHeader(data), "<b>\xD0\x9F");
}
