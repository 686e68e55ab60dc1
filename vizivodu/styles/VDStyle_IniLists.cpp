// The INI keys of list styles, their levels (with marker pictures and fonts) and the list style
// collection.
#include "vizivodu/styles/VDStyle_Ini.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/styles/VDStyle_Ini_p.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Streaming_p.h"

namespace vizivodu {

namespace {

// Stores list styles in one INI section and reads them back. The collection writes a count and
// gives each style a key format with one "%s"; the style makes one such format per level, and the
// level puts its key names in. LevelFormat closes the style's own "%s" first, so "List%s0" and
// level 2 give "List0Lvl%s2", and from it keys such as "List0LvlLeftIndent2". Loading goes the
// same way down from the counts. Both directions must agree on key names and defaults, because
// many values are left out when they equal their default.
UnicodeString LevelFormat(const UnicodeString &fs, Integer j) {
    return IniKey(fs, u"") + u"Lvl%s" + rtl::IntToStr(j);
}

// UTF-16 code units as bytes in memory order (little-endian), and back.
rtl::TBytes Utf16Bytes(const UnicodeString &text) {
    rtl::TBytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // The low byte goes first whatever the machine's own byte order, so "A" becomes 41 00 and
        // is stored as the hex text "4100".
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

UnicodeString Utf16FromBytes(const rtl::TBytes &bytes) {
    UnicodeString text;
    // The test on i + 1 drops a lone last byte instead of reading past the end.
    // TVDListLevel::LoadFromINI checks for an odd count before it calls this.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += char16_t(bytes[i] | (bytes[i + 1] << 8));
    }
    return text;
}

// The class name is stored beside the data because LoadPicture needs it to choose the class that
// reads the bytes. The data is hex, two digits a byte, cut into pieces: 600 bytes make 1200
// digits, stored under the picture key with _0, _1 and _2.
void SavePicture(rtl::TCustomIniFile &ini, const UnicodeString &section, const UnicodeString &fs,
                 const gfx::TGraphic &graphic) {
    // A graphic with no registered class gets neither key, since its data could not be assigned to
    // a class when loading.
    const TVDGraphicClass *graphicClass = GraphicClassOf(graphic);
    if (!graphicClass) {
        return;
    }
    rtl::TMemoryStream stream;
    graphicClass->SaveToStream(graphic, stream);
    const uint8_t *data = stream.GetMemory();
    const rtl::TBytes bytes(data, data + stream.GetSize());
    ini.WriteString(section, IniKey(fs, u"GraphicClass"),
                    rtl::Utf8ToUtf16(std::string(graphicClass->GetName())));
    IniWriteLongString(ini, section, IniKey(fs, u"Picture"), rtl::BytesToHex(bytes));
}

// A picture that cannot be made from the stored bytes is left out, as the original leaves it.
std::unique_ptr<gfx::TGraphic> LoadPicture(const TVDIniReader &r, const UnicodeString &fs) {
    const UnicodeString className = r.Str(r.Key(fs, u"GraphicClass"), u"");
    std::string name;
    // Code units from 0x80 up become "?" rather than being cut to their low byte, which could turn
    // a foreign character into a plain letter: U+0154 would become "T" and might match a class
    // name.
    for (char16_t c : className) {
        name += char(c < 0x80 ? c : '?');
    }
    const TVDGraphicClass *graphicClass = name.empty() ? nullptr : PictureClassNamed(name);
    if (!graphicClass) {
        return nullptr;
    }
    rtl::TBytes bytes;
    if (!rtl::HexToBytes(r.LongStr(r.Key(fs, u"Picture")), bytes)) {
        return nullptr;
    }
    std::unique_ptr<gfx::TGraphic> graphic = graphicClass->Create();
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    // Writing leaves the position behind the last byte, so without this step the graphic class
    // would start reading at the end of the data.
    stream.SetPosition(0);
    // Only rtl::Exception counts as an unreadable picture; the partly loaded graphic is then freed
    // by its unique_ptr. Other exceptions go on to the caller.
    try {
        graphicClass->LoadFromStream(*graphic, stream);
    } catch (const rtl::Exception &) {
        return nullptr;
    }
    return graphic;
}

} // namespace

void TVDListLevel::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                             const UnicodeString &fs) const {
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"ListType"), FListType, vdlstBullet);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"ImageIndex"), FImageIndex, 0);
    ini.WriteString(section, IniKey(fs, u"FormatString"), FFormatString);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"LeftIndent"), FLeftIndent, 0);
    // The default 10 must equal the one in LoadFromINI. If only one side changed, each level saved
    // with the default would come back with a different indent.
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"FirstIndent"), FFirstIndent, 10);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"MarkerIndent"), FMarkerIndent, 0);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"MarkerAlignment"), FMarkerAlignment,
                            vdmaLeft);
    if (FPicture && FPicture->GetGraphic()) {
        SavePicture(ini, section, fs, *FPicture->GetGraphic());
    }
    if (FFont) {
        ini.WriteString(section, IniKey(fs, u"Font"), FontToIniStr(*FFont));
    }
    IniWriteBoolIfNotDefault(ini, section, IniKey(fs, u"Continuous"),
                             FOptions.Contains(vdloContinuous), true);
    IniWriteBoolIfNotDefault(ini, section, IniKey(fs, u"LevelReset"),
                             FOptions.Contains(vdloLevelReset), true);
    // Hex keeps line breaks, spaces at the ends and characters outside the file's encoding out of
    // the raw INI text.
    if (!FFormatStringW.empty()) {
        ini.WriteString(section, IniKey(fs, u"FormatStringW"),
                        rtl::BytesToHex(Utf16Bytes(FFormatStringW)));
    }
}

// Replaces the level's values rather than merging: a missing key gives the default, and a missing
// picture or font drops the one the level had.
void TVDListLevel::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                               const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    const TVDIniReader &r = *scope;
    // The last argument is the highest list type expected here, so a type added after
    // vdlstUnicodeBullet needs it raised.
    FListType = TVDListType(r.Range(r.Key(fs, u"ListType"), 0, 0, vdlstUnicodeBullet));
    FImageIndex = r.Int(r.Key(fs, u"ImageIndex"), 0);
    FFormatString = r.Str(r.Key(fs, u"FormatString"), u"");
    FLeftIndent = r.Int(r.Key(fs, u"LeftIndent"), 0);
    FFirstIndent = r.Int(r.Key(fs, u"FirstIndent"), 10);
    FMarkerIndent = r.Int(r.Key(fs, u"MarkerIndent"), 0);
    FMarkerAlignment = TVDMarkerAlignment(r.Range(r.Key(fs, u"MarkerAlignment"), 0, 0, vdmaCenter));
    // The local unique_ptr keeps ownership and frees the graphic after this statement, so
    // SetGraphic must not hold on to the pointer.
    if (std::unique_ptr<gfx::TGraphic> graphic = LoadPicture(r, fs)) {
        GetPicture().SetGraphic(graphic.get());
    } else {
        FPicture.reset();
    }
    const UnicodeString font = r.Str(r.Key(fs, u"Font"), u"");
    if (font.empty()) {
        FFont.reset();
    } else {
        // The error from IniStrToFont says what is wrong but not where; reporting it through the
        // reader adds the key.
        try {
            IniStrToFont(font, GetFont());
        } catch (const EViziVoduError &e) {
            r.Fail(r.Key(fs, u"Font"), u"is not a valid font (" + e.Message() + u")");
        }
    }
    // Both options are on by default, so SaveToINI stores only a "No" for them. Starting from the
    // empty set also clears other options.
    FOptions = {};
    IncludeIf(FOptions, vdloContinuous, r.Bool(r.Key(fs, u"Continuous"), true));
    IncludeIf(FOptions, vdloLevelReset, r.Bool(r.Key(fs, u"LevelReset"), true));
    const UnicodeString hex = r.Str(r.Key(fs, u"FormatStringW"), u"");
    const rtl::TBytes bytes = r.Hex(r.Key(fs, u"FormatStringW"), hex);
    // Two bytes make one character, so an odd count means damaged text and is reported before
    // Utf16FromBytes would drop the last byte.
    if (bytes.size() % 2 != 0) {
        r.Fail(r.Key(fs, u"FormatStringW"), u"holds an odd number of bytes");
    }
    FFormatStringW = Utf16FromBytes(bytes);
}

void TVDListInfo::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                            const UnicodeString &fs) const {
    TCustomVDInfo::SaveToINI(ini, section, fs);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"LevelsCount"), FLevels.GetCount(), 0);
    IniWriteBoolIfNotDefault(ini, section, IniKey(fs, u"OneLevelPreview"), FOneLevelPreview, false);
    IniWriteIntIfNotDefault(ini, section, IniKey(fs, u"ListId"), FListID, 0);
    // The index becomes part of each level's keys, so levels come back in the order they are
    // saved.
    for (Integer j = 0; j < FLevels.GetCount(); ++j) {
        FLevels.GetItem(j).SaveToINI(ini, section, LevelFormat(fs, j));
    }
}

void TVDListInfo::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section,
                              const UnicodeString &fs) {
    TVDIniReaderScope scope(ini, section);
    TVDIniReader &r = *scope;
    TCustomVDInfo::LoadFromINI(ini, section, fs, u"List Style");
    // A missing count means no levels: level keys present in the section are then not read.
    const int32_t count = r.Count(r.Key(fs, u"LevelsCount"), 0);
    FOneLevelPreview = r.Bool(r.Key(fs, u"OneLevelPreview"), false);
    FListID = r.Int(r.Key(fs, u"ListId"), 0);
    for (Integer j = 0; j < count; ++j) {
        FLevels.Add().LoadFromINI(ini, section, LevelFormat(fs, j));
    }
}

void TVDListInfos::SaveToINI(rtl::TCustomIniFile &ini, const UnicodeString &section) const {
    ini.WriteInteger(section, u"ListCount", GetCount());
    for (Integer i = 0; i < GetCount(); ++i) {
        GetItem(i).SaveToINI(ini, section, u"List%s" + rtl::IntToStr(i));
    }
}

void TVDListInfos::LoadFromINI(rtl::TCustomIniFile &ini, const UnicodeString &section) {
    TVDIniReaderScope scope(ini, section);
    // The count is read before Clear, so an exception raised by that read leaves the present
    // styles in place.
    const int32_t count = (*scope).Count(u"ListCount", 0);
    Clear();
    for (Integer i = 0; i < count; ++i) {
        Add().LoadFromINI(ini, section, u"List%s" + rtl::IntToStr(i));
    }
}

} // namespace vizivodu
