// Reading metafiles: our own EMF and WMF read back draw what the recording drew; files made by
// LibreOffice load and draw as outside readers draw them; hand-made records (objects, clipping,
// bitmaps, text in a code page) play as GDI plays them; broken files are refused and leave the
// metafile as it was.
#include "PrimitiveFixture.h"

#include "tests/support/Commands.h"
#include "tests/support/GoldenImage.h"

#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

using namespace gfx;
namespace fs = std::filesystem;

namespace {

constexpr int PictureW = 400, PictureH = 300;

TBitmap Blank(int w = PictureW, int h = PictureH, TColor color = clWhite) {
    TBitmap b(w, h);
    b.GetCanvas().GetBrush().SetColor(color);
    b.GetCanvas().FillRect(Rect(0, 0, w, h));
    return b;
}

TBitmap Played(const TMetafile &mf, int w = PictureW, int h = PictureH) {
    TBitmap b = Blank(w, h);
    b.GetCanvas().StretchDraw(Rect(0, 0, w, h), mf);
    return b;
}

TMetafile Loaded(const std::vector<uint8_t> &bytes) {
    TMetafile mf;
    mf.LoadFromMemory(bytes.data(), bytes.size());
    return mf;
}

// Little-endian words put one after another.
struct TBytes {
    std::vector<uint8_t> B;
    TBytes &U16(uint32_t v) {
        B.push_back(uint8_t(v));
        B.push_back(uint8_t(v >> 8));
        return *this;
    }
    TBytes &U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TBytes &I32s(std::initializer_list<int32_t> vs) {
        for (int32_t v : vs) {
            U32(uint32_t(v));
        }
        return *this;
    }
    TBytes &Raw(const std::vector<uint8_t> &more) {
        B.insert(B.end(), more.begin(), more.end());
        return *this;
    }
};

// An EMF of hand-made records: a header for a PictureW x PictureH picture at 96 dpi, the records,
// EOF.
std::vector<uint8_t> Emf(const std::vector<std::vector<uint8_t>> &records, uint16_t handles = 8) {
    TBytes h;
    h.I32s({1, 108, 0, 0, PictureW - 1, PictureH - 1, 0, 0, PictureW * 2540 / 96,
            PictureH * 2540 / 96});
    h.U32(0x464D4520u).U32(0x10000).U32(0).U32(0).U16(handles).U16(0);
    h.I32s({0, 0, 0, 1920, 1080, 508, 286, 0, 0, 0, 508000, 285750});
    for (const auto &r : records) {
        h.Raw(r);
    }
    h.I32s({14, 20, 0, 16, 20});
    const uint32_t size = uint32_t(h.B.size());
    std::memcpy(&h.B[48], &size, 4);
    return h.B;
}

// One EMF record of 32-bit fields.
std::vector<uint8_t> Rec(uint32_t type, std::initializer_list<int32_t> fields) {
    TBytes r;
    r.U32(type).U32(uint32_t(8 + 4 * fields.size())).I32s(fields);
    return r.B;
}

// A BITMAPINFOHEADER of an 8-bit 2 x 2 picture with two colours, and its bits.
std::vector<uint8_t> TwoColourDib() {
    TBytes b;
    b.I32s({40, 2, 2}).U16(1).U16(8).I32s({0, 8, 0, 0, 2, 0});
    b.U32(0x000000FF).U32(0x0000FF00); // blue, green (BGRA entries)
    b.U32(0x00000100).U32(0x00000001); // rows bottom first: [0 1], [1 0]
    return b.B;
}

// A placeable WMF of hand-made records over a window of PictureW x PictureH units at 96 per inch.
std::vector<uint8_t> Wmf(const std::vector<std::vector<uint8_t>> &records, uint16_t objects = 4) {
    TBytes p;
    p.U32(0x9AC6CDD7u).U16(0).U16(0).U16(0).U16(PictureW).U16(PictureH).U16(96).U32(0);
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) {
        sum ^= uint16_t(p.B[i] | (p.B[i + 1] << 8));
    }
    p.U16(sum);
    p.U16(1).U16(9).U16(0x300).U32(0).U16(objects).U32(0).U16(0);
    for (const auto &r : records) {
        p.Raw(r);
    }
    p.U32(3).U16(0);
    return p.B;
}

std::vector<uint8_t> WRec(uint16_t function, std::initializer_list<int16_t> words) {
    TBytes r;
    r.U32(uint32_t(3 + words.size())).U16(function);
    for (int16_t w : words) {
        r.U16(uint16_t(w));
    }
    return r.B;
}

bool Contains(const std::vector<uint8_t> &bytes, std::u16string_view text) {
    std::vector<uint8_t> needle;
    for (char16_t c : text) {
        needle.push_back(uint8_t(c));
        needle.push_back(uint8_t(c >> 8));
    }
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

} // namespace

// The same pixels, but where the writers keep less than the recording: the alternate pen's
// line is saved as a dotted pen (outside readers know no other), and the WMF keeps the pattern
// brush and the translucent fill (the last two squares of the brush row) as their colours.
TEST(MetafileRead, OurOwnFilesReadBackDrawWhatTheRecordingDrew) {
    TMetafile recorded;
    recorded.SetWidth(PictureW);
    recorded.SetHeight(PictureH);
    {
        TMetafileCanvas c(recorded);
        fixture::Draw(c);
    }
    const TRect alternatePen = Rect(0, 60, 160, 72), lastBrushes = Rect(320, 118, 400, 154);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool enhanced;
        std::vector<TRect> keptLess;
    };
    for (const Case &k : {Case{"EMF", recorded.EmfBytes(), true, {alternatePen}},
                          Case{"WMF", recorded.WmfBytes(), false, {alternatePen, lastBrushes}}}) {
        SCOPED_TRACE(k.name);
        const TMetafile back = Loaded(k.bytes);
        EXPECT_EQ(back.GetWidth(), PictureW);
        EXPECT_EQ(back.GetHeight(), PictureH);
        EXPECT_EQ(back.GetEnhanced(), k.enhanced);
        TBitmap original = Played(recorded), played = Played(back);
        for (TBitmap *b : {&original, &played}) {
            for (const TRect &r : k.keptLess) {
                b->GetCanvas().FillRect(r);
            }
        }
        EXPECT_EQ(wbtest::DifferingPixels(played, original), 0);
    }
}

// Records as GDI plays them: stock objects, a clip undone by RestoreDC, a palette bitmap
// stretched with its rows bottom first, a filled path.
TEST(MetafileRead, EnhancedRecordsPlayAsTheyDraw) {
    TBytes dib;
    dib.I32s({81, 136, 0, 0, 0, 0, 20, 100, 0, 0, 2, 2, 80, 48, 128, 8, 0, 0x00CC0020, 40, 40});
    dib.Raw(TwoColourDib());
    TBytes triangle;
    triangle.I32s({86, 40, 0, 0, 0, 0, 3}).U16(200).U16(200).U16(300).U16(200).U16(250).U16(280);
    const TMetafile mf = Loaded(Emf({
        Rec(39, {1, 0, 0x0000FF, 0}), // a red brush
        Rec(37, {1}),
        Rec(37, {int32_t(0x80000008u)}), // selected, with the stock null pen
        Rec(43, {10, 10, 110, 60}),      // red
        Rec(33, {}),
        Rec(30, {200, 10, 260, 60}),
        Rec(37, {int32_t(0x80000004u)}),
        Rec(43, {180, 0, 300, 100}), // black inside the clip only
        Rec(34, {-1}),
        Rec(43, {300, 10, 340, 60}), // red again, unclipped
        dib.B,
        Rec(59, {}),
        triangle.B,
        Rec(60, {}),
        Rec(62, {0, 0, 0, 0}),
    }));
    TBitmap b = Played(mf);
    struct Probe {
        int x, y;
        TColor color;
    };
    for (const Probe &p : {Probe{50, 30, clRed}, Probe{108, 58, clRed}, Probe{109, 30, clWhite},
                           Probe{190, 30, clWhite}, Probe{230, 30, clBlack},
                           Probe{230, 80, clWhite}, Probe{320, 30, clRed}, Probe{25, 105, clLime},
                           Probe{55, 105, clBlue}, Probe{25, 135, clBlue}, Probe{55, 135, clLime},
                           Probe{250, 230, clRed}, Probe{250, 190, clWhite}}) {
        EXPECT_EQ(b.GetCanvas().GetPixel(p.x, p.y), p.color) << p.x << ", " << p.y;
    }
}

// A bitmap record draws no pixel its bits do not give: one compressed with RLE8 (its rows all
// ending at once) is left out, one whose bits are cut short makes the metafile damaged.
TEST(MetafileRead, ABitmapRecordDrawsNoPixelItsBitsDoNotGive) {
    const struct {
        const char *Name;
        uint32_t Compression;
        std::vector<uint8_t> Bits;
        TColor Drawn;
        bool Damaged;
    } cases[] = {
        {"whole", 0, {0, 1, 0, 0, 1, 0, 0, 0}, clLime, false},
        {"RLE8 whose rows all end at once", 1, {0, 0, 0, 0, 0, 1, 0, 0}, clWhite, false},
        {"bits cut short", 0, {0, 1, 0, 0}, clWhite, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const int32_t bits = int32_t(c.Bits.size());
        TBytes dib;
        dib.I32s({81, 128 + bits, 0,  0,  0,   0,    20, 100,        0,  0,
                  2,  2,          80, 48, 128, bits, 0,  0x00CC0020, 40, 40});
        dib.I32s({40, 2, 2}).U16(1).U16(8).I32s({int32_t(c.Compression), bits, 0, 0, 2, 0});
        dib.U32(0x000000FF).U32(0x0000FF00).Raw(c.Bits);
        const TMetafile mf = Loaded(Emf({dib.B}));
        TBitmap b = Played(mf);
        EXPECT_EQ(b.GetCanvas().GetPixel(25, 105), c.Drawn);
        EXPECT_EQ(!mf.GetPlayError().empty(), c.Damaged);
    }
}

// A file may declare the largest handle table and use a slot or two of it, anywhere in it.
TEST(MetafileRead, AnObjectAtTheEndOfALargeHandleTableIsUsed) {
    const TMetafile mf = Loaded(Emf(
        {
            Rec(37, {40000}),                 // a slot never filled: the selection stays
            Rec(40, {30000}),                 // deleting a slot never filled: nothing
            Rec(39, {65534, 0, 0x0000FF, 0}), // a red brush in the last slot
            Rec(37, {65534}),
            Rec(43, {10, 10, 110, 60}),
        },
        65535));
    TBitmap b = Played(mf);
    EXPECT_EQ(b.GetCanvas().GetPixel(50, 30), clRed);
}

// Text of a Windows metafile is in its font's character set: Cyrillic bytes of code page
// 1251 under RUSSIAN_CHARSET become the Russian letters.
TEST(MetafileRead, WindowsMetafileTextIsReadInTheFontsCharacterSet) {
    const TMetafile mf = Loaded(Wmf({
        WRec(0x02FC, {0, 0x00FF, 0, 0}),                    // a red brush
        WRec(0x012D, {0}), WRec(0x041B, {60, 110, 10, 10}), // Rectangle(10, 10, 110, 60)
        WRec(0x02FB, {-20, 0, 0, 0, 400, 0, int16_t(0xCC00), 0, 0, 0x7241, 0x6169, 0x006C}),
        WRec(0x012D, {1}),
        WRec(0x0521, {5, int16_t(0xFAD1), int16_t(0xF8E5), 0x00FC, 100, 20}), // TextOut
    }));
    EXPECT_EQ(mf.GetWidth(), PictureW);
    EXPECT_EQ(mf.GetHeight(), PictureH);
    TBitmap b = Played(mf);
    EXPECT_EQ(b.GetCanvas().GetPixel(50, 30), clRed);
    EXPECT_EQ(b.GetCanvas().GetPixel(10, 10), clBlack);
    EXPECT_TRUE(Contains(mf.EmfBytes(), u"Съешь"));
}

// Pictures made by LibreOffice (from shapes.svg, its drawing cropped to the shapes: 188 x 108
// pixels) load with that size and draw what emf2svg and librsvg draw of the EMF: at most 6 % of
// the 4 x 4 blocks differ by more than 48 in a channel's mean (the renderers antialias edges
// and text differently). The WMF of the same drawing draws as the EMF does.
TEST(MetafileRead, LibreOfficeMetafilesDrawTheirDrawing) {
    const fs::path data = fs::path(wbtest::TestDataDir()) / "gfx" / "metafile";
    const fs::path folder = fs::temp_directory_path() / "wb_metafile_read";
    fs::create_directories(folder);
    std::vector<TBitmap> drawn;
    for (const char *name : {"shapes.emf", "shapes.wmf"}) {
        SCOPED_TRACE(name);
        TMetafile mf;
        mf.LoadFromFile((data / name).u16string());
        EXPECT_EQ(mf.GetWidth(), 188);
        EXPECT_EQ(mf.GetHeight(), 108);
        drawn.push_back(Played(mf, 188, 108));
        drawn.back().SaveToFile((folder / (std::string(name) + ".png")).u16string());
    }
    EXPECT_LT(wbtest::DifferingBlockShare(drawn[0], drawn[1], 48), 0.03) << "see " << folder;
    if (!wbtest::HaveTool("emf2svg-conv") || !wbtest::HaveTool("rsvg-convert")) {
        GTEST_SKIP() << "emf2svg and librsvg2-bin are not installed";
    }
    fs::copy_file(data / "shapes.emf", folder / "shapes.emf", fs::copy_options::overwrite_existing);
    const TBitmap theirs = wbtest::DrawnByEmf2svg((folder / "shapes.emf").string());
    ASSERT_GT(theirs.GetWidth(), 0);
    EXPECT_LT(wbtest::DifferingBlockShare(drawn[0], theirs, 48), 0.06) << "see " << folder;
}

// Broken files are refused with a reason. A broken header when loading: the metafile keeps the
// picture it had. Broken records when the picture is first played (mended: loading played
// every record, so reading a document played its metafiles): the metafile then draws nothing,
// says why, and keeps the file's bytes, which it saves as they came.
TEST(MetafileRead, BrokenFilesAreRefusedAndLeaveTheMetafileAsItWas) {
    const std::vector<uint8_t> good = Emf({Rec(43, {10, 10, 110, 60})});
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(good.size() - 20));
    std::vector<uint8_t> longRecord = good;
    longRecord[112] = 0xF0; // the rectangle's size
    TBytes hugeDib;
    hugeDib.I32s({81, 136, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 48, 128, 8, 0, 0x00CC0020, 4, 4});
    hugeDib.I32s({40, 100000, 100000}).U16(1).U16(24).I32s({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    TBytes manyPoints;
    manyPoints.I32s({86, 40, 0, 0, 0, 0, 1000}).U32(0).U32(0).U32(0);
    std::vector<std::vector<uint8_t>> saves(1100, Rec(33, {}));
    std::vector<uint8_t> wmfCut = Wmf({WRec(0x041B, {60, 110, 10, 10})});
    wmfCut.resize(wmfCut.size() - 10);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool header;
    };
    const Case cases[] = {
        {"not a metafile", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, true},
        {"cut file", cut, true},
        {"record larger than data", longRecord, false},
        {"huge bitmap", Emf({hugeDib.B}), false},
        {"handle index out of range", Emf({Rec(39, {500, 0, 0xFF, 0})}), false},
        {"more points than the record holds", Emf({manyPoints.B}), false},
        {"saved states nested too deep", Emf(saves), false},
        {"a world transform scaling a unit to 10^22 pixels",
         Emf({Rec(35, {0x65EA0000, 0, 0, 0x3F800000, 0, 0}), Rec(42, {5, 5, 35, 25})}), false},
        {"windows metafile cut in a record", wmfCut, false},
        {"windows metafile object table full", Wmf({WRec(0x02FC, {0, 0, 0, 0})}, 0), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TMetafile mf = Loaded(good);
        ASSERT_EQ(mf.GetOperationCount(), 1u);
        if (k.header) {
            EXPECT_THROW(mf.LoadFromMemory(k.bytes.data(), k.bytes.size()), rtl::Exception);
            EXPECT_EQ(mf.GetOperationCount(), 1u);
            EXPECT_EQ(mf.GetWidth(), PictureW);
            continue;
        }
        mf.LoadFromMemory(k.bytes.data(), k.bytes.size());
        EXPECT_TRUE(mf.GetPlayError().empty());
        TBitmap drawn = Played(mf);
        EXPECT_EQ(drawn.GetCanvas().GetPixel(20, 20), clWhite);
        EXPECT_EQ(mf.GetOperationCount(), 0u);
        EXPECT_EQ(mf.GetPlayError().substr(0, 19), u"Метафайл повреждён:");
        rtl::TMemoryStream saved;
        mf.SaveToStream(saved);
        EXPECT_EQ(std::vector<uint8_t>(saved.GetMemory(), saved.GetMemory() + saved.GetSize()),
                  k.bytes);
    }
}

// A file's own bytes are what it saves as, whoever wrote it; a size set anew, or another kind
// of file, is written from its records.
TEST(MetafileRead, AMetafileSavesTheBytesItWasLoadedFrom) {
    std::vector<uint8_t> emf = Emf({Rec(43, {10, 10, 110, 60})});
    emf.insert(emf.end() - 20, {70, 0, 0, 0, 12, 0, 0, 0, 1, 2, 3, 4}); // EMR_GDICOMMENT
    std::memcpy(&emf[48], std::array<uint32_t, 1>{uint32_t(emf.size())}.data(), 4);
    TMetafile mf = Loaded(emf);
    EXPECT_EQ(mf.EmfBytes(), emf);
    mf.SetMMWidth(mf.GetMMWidth() + 100);
    EXPECT_NE(mf.EmfBytes(), emf);
    EXPECT_EQ(Loaded(mf.EmfBytes()).GetOperationCount(), 1u);
    const std::vector<uint8_t> wmf = Wmf({WRec(0x041B, {60, 110, 10, 10})});
    EXPECT_EQ(Loaded(wmf).WmfBytes(), wmf);
}

// Mended: clips turned by a world transform were cut to the rows of the file's reference device,
// a million in a 1 KB file, and every record carried such a clip along: a picture of 1,000 rows
// took seconds and hundreds of megabytes. They are cut to the picture's rows now, and a file
// whose clips take more work than any real one is refused when played.
TEST(MetafileRead, TurnedClipsAreBoundedByThePicture) {
    TMetafile turned = Loaded(wbtest::EmfOfTurnedClips(11));
    EXPECT_EQ(turned.GetWidth(), 1000);
    turned.SetMMWidth(turned.GetMMWidth() + 1); // saved from its records
    const std::vector<uint8_t> saved = turned.EmfBytes();
    EXPECT_TRUE(turned.GetPlayError().empty());
    EXPECT_EQ(turned.GetOperationCount(), 11u);
    EXPECT_LT(saved.size(), size_t(1) << 20);

    // A picture of 32,731 x 32,731 pixels under a turned square (a diamond, a band of its own in
    // each row), and records that each carry it.
    std::vector<std::vector<uint8_t>> records = {
        Rec(35, {0x3F3504F3, 0x3F3504F3, int32_t(0xBF3504F3), 0x3F3504F3, 0, 0}),
        Rec(30, {0, 0, 20000, 20000})};
    records.insert(records.end(), 1300, Rec(15, {5, 5, 0xFF})); // EMR_SETPIXELV
    std::vector<uint8_t> tall = Emf(records);
    const int32_t frameSide = 866000; // 0.01 mm: 32,731 pixels, wider than the diamond
    std::memcpy(&tall[32], &frameSide, 4);
    std::memcpy(&tall[36], &frameSide, 4);
    TMetafile many = Loaded(tall);
    Played(many, 10, 10);
    EXPECT_EQ(many.GetPlayError(), u"Метафайл повреждён: слишком сложные области отсечения");
}

// Pictures choose the metafile class by the data's signature, and by a file's ".emf" or
// ".wmf" name (a plain WMF has no signature of its own beyond its header words).
// Programs that write a wrong header checksum are common; their files open elsewhere.
TEST(MetafileRead, APlaceableHeaderWithAWrongChecksumStillLoads) {
    std::vector<uint8_t> badSum = Wmf({WRec(0x041B, {60, 110, 10, 10})});
    badSum[20] ^= 1;
    TMetafile mf;
    mf.LoadFromMemory(badSum.data(), badSum.size());
    EXPECT_EQ(mf.GetOperationCount(), 1u);
}

TEST(MetafileRead, PicturesLoadMetafilesByNameAndBySignature) {
    const fs::path data = fs::path(wbtest::TestDataDir()) / "gfx" / "metafile";
    std::ifstream in(data / "shapes.wmf", std::ios::binary);
    const std::vector<uint8_t> placeable{std::istreambuf_iterator<char>(in), {}};
    const std::vector<uint8_t> plain(placeable.begin() + 22, placeable.end());
    const fs::path folder = fs::temp_directory_path() / "wb_metafile_picture";
    fs::create_directories(folder);
    std::ofstream(folder / "plain.WMF", std::ios::binary)
        .write(reinterpret_cast<const char *>(plain.data()), std::streamsize(plain.size()));
    struct Case {
        const char *name;
        std::function<void(TPicture &)> load;
        bool enhanced;
    };
    const Case cases[] = {
        {"EMF file", [&](TPicture &p) { p.LoadFromFile((data / "shapes.emf").u16string()); }, true},
        {"plain WMF file", [&](TPicture &p) { p.LoadFromFile((folder / "plain.WMF").u16string()); },
         false},
        {"placeable WMF data",
         [&](TPicture &p) { p.LoadFromMemory(placeable.data(), placeable.size()); }, false},
        {"plain WMF data", [&](TPicture &p) { p.LoadFromMemory(plain.data(), plain.size()); },
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TPicture picture;
        k.load(picture);
        const auto *mf = dynamic_cast<const TMetafile *>(picture.GetGraphic());
        ASSERT_NE(mf, nullptr);
        EXPECT_EQ(mf->GetEnhanced(), k.enhanced);
        EXPECT_GT(mf->GetOperationCount(), 5u);
    }
    fs::remove_all(folder);
}

// Mappings and world transforms in an EMF: a turned and a scaled recording read back draw as
// the recording did. The writer keeps the turned drawing's mapping and the scaled one in
// device pixels, so only the rounding of a float transform may move an edge: at most 0.5 % of
// the pixels differ.
TEST(MetafileRead, MappedEnhancedMetafilesDrawAsRecorded) {
    const struct {
        const char *name;
        std::function<void(TCanvas &)> setUp;
    } mappings[] = {
        {"anisotropic",
         [](TCanvas &c) {
             c.SetMapMode(MM_ANISOTROPIC);
             c.SetWindowExtEx(800, 600);
             c.SetViewportExtEx(400, 300);
         }},
        {"world transform",
         [](TCanvas &c) {
             c.SetGraphicsMode(GM_ADVANCED);
             c.SetWorldTransform(
                 {0.8660254f * 0.7f, 0.5f * 0.7f, -0.5f * 0.7f, 0.8660254f * 0.7f, 150, 10});
         }},
    };
    for (const auto &m : mappings) {
        SCOPED_TRACE(m.name);
        TMetafile recorded;
        recorded.SetWidth(PictureW);
        recorded.SetHeight(PictureH);
        {
            TMetafileCanvas c(recorded);
            m.setUp(c);
            fixture::Shapes(c);
        }
        const TMetafile back = Loaded(recorded.EmfBytes());
        EXPECT_LT(wbtest::DifferingPixels(Played(back), Played(recorded), 32),
                  PictureW * PictureH / 200);
    }
}

// Bitmaps of a Windows metafile: STRETCHDIB counts the source's rows from the bottom,
// DIBSTRETCHBLT from the top, PATBLT fills with the brush.
TEST(MetafileRead, WindowsMetafileBitmapsLandWhereTheRecordsPutThem) {
    std::vector<uint8_t> dib = TwoColourDib();
    TBytes stretchDib, dibStretchBlt;
    stretchDib.U32(uint32_t(3 + 11 + dib.size() / 2)).U16(0x0F43).U32(0x00CC0020u);
    for (int16_t w : {0, 1, 1, 0, 0, 40, 40, 100, 20}) { // usage, source 1 x 1 at (0, 0) ...
        stretchDib.U16(uint16_t(w));
    }
    stretchDib.Raw(dib);
    dibStretchBlt.U32(uint32_t(3 + 10 + dib.size() / 2)).U16(0x0B41).U32(0x00CC0020u);
    for (int16_t w : {1, 1, 0, 0, 40, 40, 100, 100}) { // source 1 x 1 at (0, 0) ...
        dibStretchBlt.U16(uint16_t(w));
    }
    dibStretchBlt.Raw(dib);
    const TMetafile mf = Loaded(Wmf({
        stretchDib.B, dibStretchBlt.B, WRec(0x02FC, {0, 0x00FF, 0, 0}), WRec(0x012D, {0}),
        WRec(0x061D, {0x0021, 0x00F0, 30, 30, 200, 200}), // PATBLT PATCOPY (200, 200) 30 x 30
    }));
    TBitmap b = Played(mf);
    struct Probe {
        int x, y;
        TColor color;
    };
    for (const Probe &p : {Probe{40, 120, clBlue}, Probe{120, 120, clLime}, Probe{215, 215, clRed},
                           Probe{235, 215, clWhite}}) {
        EXPECT_EQ(b.GetCanvas().GetPixel(p.x, p.y), p.color) << p.x << ", " << p.y;
    }
}

// A font 13 units high and 32,256 wide: the font engine cannot draw glyphs stretched so far
// (it crashed), so the reader keeps the width within 16 times the height.
TEST(MetafileRead, FontsStretchedBeyondWhatTheFontEngineDrawsAreBounded) {
    const TMetafile mf = Loaded(Wmf({
        WRec(0x02FB, {-13, 32256, 0, 0, 400, 0, 0, 0, 0, 0x7241, 0x6169, 0x006C}),
        WRec(0x012D, {0}), WRec(0x0521, {2, 0x4241, 100, 20}), // TextOut(20, 100, "AB")
    }));
    EXPECT_GT(wbtest::DifferingPixels(Played(mf), Blank()), 0);
    // The font as the metafile now holds it: EMR_EXTCREATEFONTINDIRECTW's lfWidth.
    const std::vector<uint8_t> emf = mf.EmfBytes();
    std::vector<int32_t> widths;
    for (size_t at = 0; at + 8 <= emf.size();) {
        uint32_t type, size;
        std::memcpy(&type, &emf[at], 4);
        std::memcpy(&size, &emf[at + 4], 4);
        if (type == 82) {
            int32_t width;
            std::memcpy(&width, &emf[at + 16], 4);
            widths.push_back(width);
        }
        at += std::max<uint32_t>(size, 8);
    }
    EXPECT_EQ(widths, std::vector<int32_t>{13 * 16});
}
