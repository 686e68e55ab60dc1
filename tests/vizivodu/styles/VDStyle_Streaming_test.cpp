// Style sheets in the component stream: random sheets round trip field by field, cut and
// damaged streams leave the sheet as it was, and the properties the styles define beside their
// published ones ("Size", "SizeDouble", "SingleSymbols", "ModifiedProps", "LstID", the format
// strings, the templates' ids and property sets), pictures, and empty collections left out.
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "tests/vizivodu/styles/RandomStyleSheet.h"
#include "vizivodu/base/VDGrHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// The bytes are taken by pointer and size rather than as a C string, because the binary stream may
// hold zero bytes. Tests either search the result with Contains, patch it, or hand it to Load.
std::string Saved(TVDStyle &sheet) {
    rtl::TMemoryStream stream;
    sheet.SaveToComponentStream(stream);
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

// Writing leaves the position at the end of the memory stream, so it has to go back to 0 before
// the sheet reads. Exceptions from the read pass through to the caller, which is what the tests on
// cut and damaged streams rely on.
void Load(TVDStyle &sheet, const std::string &bytes) {
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    sheet.LoadFromComponentStream(stream);
}

std::string InvalidPictureText(TVDStyle &sheet) {
    return test::PictureText(sheet.GetInvalidPicture().GetGraphic());
}

// A random sheet whose template ids are what the stream keeps: ids are positive, so a 0 (no
// template, as -1) is not stored and reads back as -1.
void FillStreamableSheet(TVDStyle &sheet, std::mt19937 &random) {
    test::FillRandomStyleSheet(sheet, random);
    // The choice is drawn from the same generator as the sheet, so a seed fixes whether there is a
    // picture. Both kinds of sheet come up over a run of seeds.
    if (random() % 2 == 0) {
        gfx::TPicture picture;
        picture.SetGraphic(test::RandomPicture(random).get());
        sheet.SetInvalidPicture(&picture);
    }
    // A marker font given by a negative height is stored by its whole point size.
    for (rtl::Integer i = 0; i < sheet.GetListStyles().GetCount(); ++i) {
        TVDListLevelCollection &levels = sheet.GetListStyles().GetItem(i).GetLevels();
        for (rtl::Integer k = 0; k < levels.GetCount(); ++k) {
            TVDListLevel &level = levels.GetItem(k);
            if (level.HasFont() && level.GetFont().GetHeight() < 0) {
                // Setting the size from itself looks idle, but it replaces the height by the one a
                // whole point size gives. That is the height the reader arrives at, so without
                // this step the dumps before and after a round trip could differ.
                level.GetFont().SetSize(level.GetFont().GetSize());
            }
        }
    }
    for (rtl::Integer i = 0; i < sheet.GetTextStyles().GetCount(); ++i) {
        TFontInfo &f = sheet.GetTextStyles().GetItem(i);
        if (f.GetStyleTemplateId() == 0) {
            f.SetStyleTemplateId(-1);
        }
    }
    for (rtl::Integer i = 0; i < sheet.GetParaStyles().GetCount(); ++i) {
        TParaInfo &p = sheet.GetParaStyles().GetItem(i);
        if (p.GetStyleTemplateId() == 0) {
            p.SetStyleTemplateId(-1);
        }
    }
}

// A stream of a sheet without a name whose one text style has the properties that write
// writes (the text style's other properties stay at their defaults).
std::string OneTextStyleStream(const std::function<void(rtl::TWriter &)> &write) {
    // The order of the writes is the stream format: signature, class name, empty component name,
    // then the property name followed by its value. The callback has to frame its one item itself
    // with WriteListBegin and WriteListEnd, since only the marker and the end of the collection
    // are written here.
    rtl::TMemoryStream stream;
    rtl::TWriter w(stream);
    w.WriteSignature();
    w.WriteStr("TVDStyle");
    w.WriteStr("");
    w.WriteStr("TextStyles");
    w.WriteValue(rtl::vaCollection);
    write(w);
    // Ends the collection. The two ends after it close outer levels, and all three are needed for
    // the reader to find where the component stops.
    w.WriteListEnd();
    w.WriteListEnd(); // the sheet's properties
    w.WriteListEnd(); // the components inside it
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

// Most needles begin with the length byte of a property name, such as "\x0a" before the ten
// letters of "ListStyles". That byte ties the match to a whole name, so "\x04Size" is not found
// inside "\x0aSizeDouble".
bool Contains(const std::string &bytes, const std::string &part) {
    return bytes.find(part) != std::string::npos;
}

} // namespace

// Every seed gives a sheet that is saved, loaded into a new one and compared through its dump,
// with the invalid picture compared apart from it. ASSERT stops at the first seed that differs and
// prints it, so the failure can be repeated alone.
TEST(VDStyleStreaming, RandomSheetsReadBackFieldByField) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        TVDStyle sheet(nullptr);
        FillStreamableSheet(sheet, random);
        TVDStyle back(nullptr);
        Load(back, Saved(sheet));
        ASSERT_EQ(test::DumpStyleSheet(back), test::DumpStyleSheet(sheet)) << "seed " << seed;
        ASSERT_EQ(InvalidPictureText(back), InvalidPictureText(sheet)) << "seed " << seed;
    }
}

TEST(VDStyleStreaming, ACutStreamFailsAndLeavesTheSheetAsItWas) {
    std::mt19937 random(7);
    TVDStyle source(nullptr);
    FillStreamableSheet(source, random);
    const std::string bytes = Saved(source);
    TVDStyle sheet(nullptr);
    // The target is filled from another seed than the source, so that anything taken over from a
    // partly read stream would show up as a difference in the dump.
    std::mt19937 other(8);
    FillStreamableSheet(sheet, other);
    const std::vector<std::string> before = test::DumpStyleSheet(sheet);
    // The step grows with the length: every length from 0 to 63 is tried, then every second one
    // from 64, and by 640 the step is 11. The loop ends before the full length, so every stream
    // tried lacks at least one byte and has to throw.
    for (size_t length = 0; length < bytes.size(); length += 1 + length / 64) {
        EXPECT_THROW(Load(sheet, bytes.substr(0, length)), rtl::Exception) << length;
        ASSERT_EQ(test::DumpStyleSheet(sheet), before) << "cut at " << length;
    }
}

TEST(VDStyleStreaming, ADamagedStreamLoadsWholeOrLeavesTheSheetAsItWas) {
    std::mt19937 random(11);
    TVDStyle source(nullptr);
    FillStreamableSheet(source, random);
    const std::string bytes = Saved(source);
    TVDStyle sheet(nullptr);
    // Each round loads into a new sheet, so the dump of one untouched sheet serves as the expected
    // state for all the refused loads.
    const std::vector<std::string> before = test::DumpStyleSheet(sheet);
    std::mt19937 damage(12);
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        std::string damaged = bytes;
        // One byte is overwritten, possibly with the value it already had. From C++17 on the right
        // side is evaluated first, so the value is drawn before the position. Drawing them the
        // other way round would give other damaged streams for the same seed.
        damaged[damage() % damaged.size()] = char(damage() % 256);
        TVDStyle target(nullptr);
        try {
            // A load that succeeds is accepted without looking at the result, since a changed byte
            // may only alter a number or a letter. An exception of a type other than
            // rtl::Exception is not caught here and fails the test.
            Load(target, damaged);
        } catch (const rtl::Exception &) {
            ++refused;
            ASSERT_EQ(test::DumpStyleSheet(target), before) << "damage " << i;
        }
    }
    // Guards the loop itself: if no damage were refused, the comparison in the handler would never
    // have run and the test would prove nothing.
    EXPECT_GT(refused, 0);
}

TEST(VDStyleStreaming, WhatTheStreamDoesNotHoldKeepsItsValue) {
    TVDStyle sheet(nullptr);
    sheet.GetListStyles().Add().SetStyleName(u"Kept");
    sheet.SetDefTabWidth(77);
    Load(sheet, OneTextStyleStream([](rtl::TWriter &w) {
             w.WriteListBegin();
             w.WriteStr("StyleName");
             w.WriteString(u"Only");
             w.WriteListEnd();
         }));
    // A new sheet starts with several text styles, so a count of 1 shows that a collection in the
    // stream replaces the items of the target. The list styles and the tab width are not in the
    // stream and stay.
    ASSERT_EQ(sheet.GetTextStyles().GetCount(), 1);
    EXPECT_EQ(sheet.GetTextStyles().GetItem(0).GetStyleName(), u"Only");
    ASSERT_EQ(sheet.GetListStyles().GetCount(), 1);
    EXPECT_EQ(sheet.GetListStyles().GetItem(0).GetStyleName(), u"Kept");
    EXPECT_EQ(sheet.GetDefTabWidth(), 77);
}

// Empty strings are never written, so an empty style or face name would read back as the
// default one: a stream's empty names keep the record's own, and a sheet read from such a
// stream saves and reads again to the same bytes.
TEST(VDStyleStreaming, EmptyNamesKeepTheRecordsOwnAndRoundTrip) {
    TVDStyle sheet(nullptr);
    // The empty values are written by hand here, because a sheet's own save leaves them out and
    // could not produce this input.
    Load(sheet, OneTextStyleStream([](rtl::TWriter &w) {
             w.WriteListBegin();
             w.WriteStr("StyleName");
             w.WriteString(u"");
             w.WriteStr("FontName");
             w.WriteString(u"");
             w.WriteListEnd();
         }));
    ASSERT_EQ(sheet.GetTextStyles().GetCount(), 1);
    EXPECT_EQ(sheet.GetTextStyles().GetItem(0).GetStyleName(), u"Font Style");
    EXPECT_EQ(sheet.GetTextStyles().GetItem(0).GetFontName(), u"Arial");
    const std::string first = Saved(sheet);
    TVDStyle again(nullptr);
    Load(again, first);
    // The bytes are compared and not only the names, so a property that appeared or vanished on
    // the second save would be noticed too.
    EXPECT_EQ(Saved(again), first);
}

TEST(VDStyleStreaming, SizesInHalfPointsUseSizeDouble) {
    struct TCase {
        int32_t SizeDouble;
        bool HasSize;
        bool HasSizeDouble;
    };
    // With 20 only Size is stored, as 10. With 24 both are stored, 12 and 24. With 21 only
    // SizeDouble can carry the value, since 21 / 2 is 10 in whole points and would read back as
    // 20.
    for (const TCase &c : {TCase{20, true, false}, TCase{24, true, true}, TCase{21, false, true}}) {
        TVDStyle sheet(nullptr);
        // Only one text style may remain, otherwise the size of another style could match the
        // searched bytes and hide a wrong result.
        while (sheet.GetTextStyles().GetCount() > 1) {
            sheet.DeleteTextStyle(1);
        }
        sheet.GetTextStyles().GetItem(0).SetSizeDouble(c.SizeDouble);
        const std::string bytes = Saved(sheet);
        // The needle is the name with its length byte, then the byte 2 that goes before a one-byte
        // integer, then the value. For 24 the value byte is 12 here and 24 in the search for
        // SizeDouble.
        EXPECT_EQ(Contains(bytes, "\x04Size\x02" + std::string(1, char(c.SizeDouble / 2))),
                  c.HasSize)
            << c.SizeDouble;
        EXPECT_EQ(Contains(bytes, "\x0aSizeDouble\x02" + std::string(1, char(c.SizeDouble))),
                  c.HasSizeDouble)
            << c.SizeDouble;
        TVDStyle back(nullptr);
        Load(back, bytes);
        EXPECT_EQ(back.GetTextStyles().GetItem(0).GetSizeDouble(), c.SizeDouble);
    }
}

TEST(VDStyleStreaming, SingleSymbolsProtectsTheStyle) {
    TVDStyle sheet(nullptr);
    Load(sheet, OneTextStyleStream([](rtl::TWriter &w) {
             w.WriteListBegin();
             w.WriteStr("SingleSymbols");
             w.WriteBoolean(true);
             w.WriteListEnd();
         }));
    // The boolean from the stream turns into exactly these two protection options. The comparison
    // is of the whole set, so an extra option would fail as well.
    EXPECT_EQ(sheet.GetTextStyles().GetItem(0).GetProtection(),
              (TVDProtectOptions{vdprStyleProtect, vdprDoNotAutoSwitch}));
}

TEST(VDStyleStreaming, PropertySetsSkipUnknownNamesAndRefuseOtherValues) {
    TVDStyle sheet(nullptr);
    Load(sheet, OneTextStyleStream([](rtl::TWriter &w) {
             w.WriteListBegin();
             w.WriteStr("ModifiedProps");
             w.WriteValue(rtl::vaSet);
             // A set is a row of names closed by an empty one, so the last entry is the terminator
             // and not a property. Without it the reader would take the bytes after the set for
             // more names.
             for (const char *name : {"vdfiFontName", "vdfiFromAFutureVersion", "vdfiColor", ""}) {
                 w.WriteStr(name);
             }
             w.WriteListEnd();
         }));
    EXPECT_EQ(sheet.GetTextStyles().GetItem(0).ModifiedProperties,
              (TVDFontInfoProperties{vdfiFontName, vdfiColor}));

    // Taken after the first load, so the refused load below must also keep the two modified
    // properties just read.
    const std::vector<std::string> before = test::DumpStyleSheet(sheet);
    try {
        Load(sheet, OneTextStyleStream([](rtl::TWriter &w) {
                 w.WriteListBegin();
                 w.WriteStr("ModifiedProps");
                 w.WriteInteger(3);
                 w.WriteListEnd();
             }));
        // FAIL records the failure and returns from the test. It is reached only if the load did
        // not throw, and it does not lead into the handler below.
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_NE(e.Message().find(u"Invalid value of property ModifiedProps (text)"),
                  UnicodeString::npos);
    }
    EXPECT_EQ(test::DumpStyleSheet(sheet), before);
}

TEST(VDStyleStreaming, IgnoredTemplatesStreamNoTemplateIds) {
    TVDStyle sheet(nullptr);
    TFontInfo &f = sheet.GetTextStyles().GetItem(0);
    f.SetStyleTemplateId(12);
    f.ModifiedProperties = {vdfiColor};
    EXPECT_TRUE(Contains(Saved(sheet), "\x0fStyleTemplateId"));
    EXPECT_TRUE(Contains(Saved(sheet), "\x0dModifiedProps"));
    // The flag acts when saving: the same style, unchanged, stops writing both properties. The id
    // 12 and the modified set are still in the style.
    sheet.IgnoreStyleTemplates = true;
    EXPECT_FALSE(Contains(Saved(sheet), "\x0fStyleTemplateId"));
    EXPECT_FALSE(Contains(Saved(sheet), "\x0dModifiedProps"));
}

TEST(VDStyleStreaming, LongFormatStringsUseTheLongStringForm) {
    struct TCase {
        size_t Length;
        bool LongCode;  // "FormatStringCode" as vaLString
        bool LongCodeW; // "FormatStringCodeW" as vaLString
    };
    // A short string has one length byte and so holds at most 255 bytes. Four bytes for each
    // character pass that limit between 63 (252) and 64 (256), which is where the W form changes;
    // two bytes for each character have passed it at 128 (256), where the other form is long as
    // well.
    for (const TCase &c :
         {TCase{63, false, false}, TCase{64, false, true}, TCase{128, true, true}}) {
        TVDStyle sheet(nullptr);
        TVDListLevel &level = sheet.GetListStyles().Add().GetLevels().Add();
        level.SetFormatString(UnicodeString(c.Length, u'\u0436'));
        const std::string bytes = Saved(sheet);
        // The literal is split because F is a hexadecimal digit: written as one piece, "\x10F"
        // would be read as a single longer escape. The closing \x0c is the marker of the long
        // string that follows the name.
        EXPECT_EQ(Contains(bytes, "\x10"
                                  "FormatStringCode\x0c"),
                  c.LongCode)
            << c.Length;
        EXPECT_EQ(Contains(bytes, "\x11"
                                  "FormatStringCodeW\x0c"),
                  c.LongCodeW)
            << c.Length;
        TVDStyle back(nullptr);
        Load(back, bytes);
        EXPECT_EQ(back.GetListStyles().GetItem(0).GetLevels().GetItem(0).GetFormatString(),
                  level.GetFormatString());
    }
}

namespace {

// The bytes of a picture's "Data" value: the class name as a short string, then its data.
std::string PictureData(const gfx::TGraphic &graphic) {
    // The result is dereferenced at once, so the graphic must be of a kind that GraphicClassOf
    // finds a class for. The name length goes into one byte, which limits names to 255 characters.
    const TVDGraphicClass &graphicClass = *GraphicClassOf(graphic);
    rtl::TMemoryStream data;
    graphicClass.SaveToStream(graphic, data);
    const std::string name(graphicClass.GetName());
    std::string bytes(1, char(name.size()));
    bytes += name;
    bytes.append(reinterpret_cast<const char *>(data.GetMemory()), size_t(data.GetSize()));
    return bytes;
}

std::string BinaryValue(const std::string &bytes) {
    std::string value(1, char(rtl::vaBinary));
    const auto length = uint32_t(bytes.size());
    // The length takes four bytes with the lowest first, whatever the byte order of the machine. A
    // value of 300 bytes (0x12C) gets 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        value += char((length >> shift) & 0xFF);
    }
    return value + bytes;
}

gfx::TBitmap TwoPixels() {
    gfx::TBitmap bitmap(2, 1);
    // The two pixels differ from each other and in each of their lower three bytes, so swapped
    // pixels or swapped colour parts would change the stored data.
    bitmap.ScanLine(0)[0] = 0xFF102030u;
    bitmap.ScanLine(0)[1] = 0xFFC0B0A0u;
    return bitmap;
}

} // namespace

TEST(VDStyleStreaming, PicturesAreStoredAsClassNameAndData) {
    TVDStyle sheet(nullptr);
    const gfx::TBitmap bitmap = TwoPixels();
    gfx::TPicture picture;
    picture.SetGraphic(&bitmap);
    sheet.SetInvalidPicture(&picture);
    TVDListLevel &level = sheet.GetListStyles().Add().GetLevels().Add();
    level.SetPicture(&picture);
    const std::string value = BinaryValue(PictureData(bitmap));
    // Fixes the layout of the name part before it is used in needles: one length byte and seven
    // letters. The test of damaged pictures also counts on these 8 bytes when it cuts the name
    // off.
    ASSERT_EQ(PictureData(bitmap).substr(0, 8), "\x07TBitmap");
    const std::string bytes = Saved(sheet);
    // The length byte matters here, because "Picture.Data" is also the end of
    // "InvalidPicture.Data". There the character before it is a "d" and not \x0c, so each search
    // finds its own property.
    EXPECT_TRUE(Contains(bytes, "\x0cPicture.Data" + value));
    EXPECT_TRUE(Contains(bytes, "\x13InvalidPicture.Data" + value));

    TVDStyle back(nullptr);
    Load(back, bytes);
    const TVDListLevel &read = back.GetListStyles().GetItem(0).GetLevels().GetItem(0);
    // HasPicture has to be asked first, since GetPicture makes an empty picture when the level has
    // none.
    ASSERT_TRUE(read.HasPicture());
    EXPECT_EQ(test::PictureText(
                  back.GetListStyles().GetItem(0).GetLevels().GetItem(0).GetPicture().GetGraphic()),
              test::PictureText(&bitmap));
    EXPECT_EQ(InvalidPictureText(back), test::PictureText(&bitmap));
}

TEST(VDStyleStreaming, ALevelWithoutAPictureStoresNone) {
    TVDStyle sheet(nullptr);
    sheet.GetListStyles().Add().GetLevels().Add().GetPicture(); // made, but empty
    // This stream does contain "InvalidPicture.Data", so a needle without the length byte would be
    // found in it and the check would fail.
    EXPECT_FALSE(Contains(Saved(sheet), "\x0cPicture.Data"));
    // The sheet's invalid picture is made by its getter, so it is always there.
    EXPECT_TRUE(Contains(Saved(sheet), "InvalidPicture.Data"));
}

TEST(VDStyleStreaming, PictureDataOfAnUnknownOrDamagedKindIsHandled) {
    const gfx::TBitmap bitmap = TwoPixels();
    const std::string good = PictureData(bitmap);
    struct TCase {
        const char *Name;
        std::string Data;
        bool Refused;    // the whole read fails and the sheet stays as it was
        bool HasPicture; // otherwise: whether the level has a picture
    };
    // An unknown class and an empty value only leave the level without a picture. The other three
    // break the value itself: \x40 announces a 64-letter name with 7 letters left, one bitmap
    // holds four bytes, and one value ends 12 bytes after the class name.
    const TCase cases[] = {
        {"unknown class", "\x07TNoSuch" + good.substr(8), false, false},
        {"empty value", "", false, false},
        {"name longer than the value", "\x40TBitmap", true, false},
        {"bad bitmap data", "\x07TBitmapBM\x01\x02", true, false},
        {"cut bitmap header", good.substr(0, 20), true, false},
    };
    for (const TCase &c : cases) {
        TVDStyle source(nullptr);
        gfx::TPicture picture;
        picture.SetGraphic(&bitmap);
        source.GetListStyles().Add().GetLevels().Add().SetPicture(&picture);
        std::string bytes = Saved(source);
        const std::string stored = "\x0cPicture.Data" + BinaryValue(good);
        const size_t at = bytes.find(stored);
        ASSERT_NE(at, std::string::npos);
        // The value is rebuilt with a length that fits the new data, so the stream around it stays
        // well formed and only the picture's content is wrong. The position was asserted before,
        // because replace throws when given npos.
        bytes.replace(at, stored.size(), "\x0cPicture.Data" + BinaryValue(c.Data));

        TVDStyle sheet(nullptr);
        sheet.GetListStyles().Add().SetStyleName(u"Before");
        sheet.SetDefTabWidth(5);
        const std::vector<std::string> before = test::DumpStyleSheet(sheet);
        if (c.Refused) {
            EXPECT_THROW(Load(sheet, bytes), rtl::Exception) << c.Name;
            EXPECT_EQ(test::DumpStyleSheet(sheet), before) << c.Name;
            // A refused sheet still has only the list style "Before", which has no levels, so the
            // check at the end of the loop would have no level to look at.
            continue;
        }
        Load(sheet, bytes);
        EXPECT_EQ(sheet.GetListStyles().GetItem(0).GetLevels().GetItem(0).HasPicture(),
                  c.HasPicture)
            << c.Name;
    }
}

TEST(VDStyleStreaming, EmptyCollectionsAreLeftOutAndKeepTheTargetsItems) {
    TVDStyle sheet(nullptr);
    sheet.GetParaStyles().GetItem(0).GetTabs().Clear();
    const std::string bytes = Saved(sheet);
    EXPECT_FALSE(Contains(bytes, "\x0aListStyles"));
    EXPECT_FALSE(Contains(bytes, "\x0eStyleTemplates"));
    TVDStyle back(nullptr);
    // The target gets a list style the source lacks. As the empty collection is not in the stream,
    // loading cannot clear the target's items: a load replaces only the collections that were
    // stored with items.
    back.GetListStyles().Add().SetStyleName(u"Kept");
    Load(back, bytes);
    ASSERT_EQ(back.GetListStyles().GetCount(), 1);
    EXPECT_EQ(back.GetListStyles().GetItem(0).GetStyleName(), u"Kept");
}
