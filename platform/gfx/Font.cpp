// Font attributes, the code pages of character sets and the point/pixel conversion.
#include "platform/gfx/Font.h"

#include "platform/rtl/CodePages.h"

#include <algorithm>
#include <cstdlib>

namespace gfx {

namespace {

// Maps font character sets to code pages, keeps one font's attributes, and converts them between
// points, pixels and the logical-font record. Sizes in points are not stored: they are worked out
// from the height and the pixels per inch through MulDiv. The setters compare before they store,
// so OnChange runs only for a real difference. A whole record or another font goes through
// operator=, which makes many changed attributes into a single notification.
uint32_t NamedCodePageOfCharset(int32_t charset) {
    switch (charset) {
    case SYMBOL_CHARSET:
        return 0;
    case ANSI_CHARSET:
        return 1252;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case RUSSIAN_CHARSET:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return rtl::GetOEMCP();
    default:
        return rtl::GetACP();
    }
}

} // namespace

uint32_t CodePageOfCharset(int32_t charset) {
    const uint32_t codePage = NamedCodePageOfCharset(charset);
    // Zero has to pass before the validity check, as it marks symbol fonts rather than a code
    // page. A page the system lacks gives way to the system's own.
    return codePage == 0 || rtl::IsValidCodePage(codePage) ? codePage : rtl::GetACP();
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) {
        return -1;
    }
    const int64_t product = int64_t(number) * numerator;
    // Half the divisor is added to the absolute product because integer division truncates toward
    // zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    int64_t half = std::llabs(int64_t(denominator)) / 2;
    int64_t q;
    if ((product < 0) != (denominator < 0)) {
        q = -((std::llabs(product) + half) / std::llabs(int64_t(denominator)));
    } else {
        q = (std::llabs(product) + half) / std::llabs(int64_t(denominator));
    }
    return int32_t(q);
}

// Eight points at 96 pixels per inch are 10.67 pixels, rounded to 11 and stored as -11, since a
// negative height is an em height.
TFont::TFont()
    : FName(u"Tahoma"), FHeight(-MulDiv(8, ScreenPixelsPerInch, 72)), FColor(clWindowText) {}

TFont::TFont(const TFont &other) {
    *this = other;
}

TFont &TFont::operator=(const TFont &other) {
    if (this == &other) {
        return *this;
    }
    // Compared before the copying, since afterwards the two fonts are equal.
    const bool changed = !SameAs(other);
    FName = other.FName;
    FHeight = other.FHeight;
    FPixelsPerInch = other.FPixelsPerInch;
    FStyle = other.FStyle;
    FColor = other.FColor;
    FCharset = other.FCharset;
    FPitch = other.FPitch;
    FEscapement = other.FEscapement;
    FOrientation = other.FOrientation;
    FWidth = other.FWidth;
    FWeight = other.FWeight;
    FQuality = other.FQuality;
    // Notifies only once every field is written, so the callback sees a complete font.
    if (changed) {
        Changed();
    }
    return *this;
}

// A new attribute must be added both here and in operator=, or assigning a font that differs only
// in it would notify nobody.
bool TFont::SameAs(const TFont &o) const {
    return FName == o.FName && FHeight == o.FHeight && FPixelsPerInch == o.FPixelsPerInch &&
           FStyle == o.FStyle && FColor == o.FColor && FCharset == o.FCharset &&
           FPitch == o.FPitch && FEscapement == o.FEscapement && FOrientation == o.FOrientation &&
           FWidth == o.FWidth && FWeight == o.FWeight && FQuality == o.FQuality;
}

void TFont::Changed() {
    if (OnChange) {
        OnChange();
    }
}

void TFont::SetName(const rtl::UnicodeString &name) {
    // An empty name is ignored and the former one stays. The comparison is exact, so a change of
    // case alone counts as a change.
    if (!name.empty() && name != FName) {
        FName = name;
        Changed();
    }
}

int32_t TFont::GetSize() const {
    // With the default height, 11 * 72 / 96 = 8.25 rounds back to 8 points. A positive height (a
    // cell height) comes out as a negative size.
    return -MulDiv(FHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int32_t points) {
    SetHeight(-MulDiv(points, FPixelsPerInch, 72));
}

void TFont::SetHeight(int32_t height) {
    if (height != FHeight) {
        FHeight = height;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style) {
    if (!(style == FStyle)) {
        FStyle = style;
        // A weight taken by SetLogFont lasts only until the style next changes: 900 becomes 700
        // when italic is added.
        FWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        Changed();
    }
}

void TFont::SetColor(TColor color) {
    if (color != FColor) {
        FColor = color;
        Changed();
    }
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset != FCharset) {
        FCharset = charset;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch != FPitch) {
        FPitch = pitch;
        Changed();
    }
}

void TFont::SetPixelsPerInch(int32_t ppi) {
    // The height in pixels stays, so the size in points shifts: -11 reads as 8 points at 96 and as
    // 4 at 192.
    if (ppi > 0 && ppi != FPixelsPerInch) {
        FPixelsPerInch = ppi;
        Changed();
    }
}

void TFont::SetOrientation(int32_t tenths) {
    if (tenths != FEscapement || tenths != FOrientation) {
        FEscapement = tenths;
        FOrientation = tenths;
        Changed();
    }
}

void TFont::SetQuality(uint8_t quality) {
    if (quality != FQuality) {
        FQuality = quality;
        Changed();
    }
}

TLogFont TFont::GetLogFont() const {
    TLogFont lf;
    GetLogFont(lf);
    return lf;
}

void TFont::GetLogFont(TLogFont &lf) const {
    lf.lfHeight = FHeight;
    lf.lfWidth = FWidth;
    lf.lfEscapement = FEscapement;
    lf.lfOrientation = FOrientation;
    const bool bold = FStyle.Contains(fsBold);
    // The stored weight is used only when it lies on the side of 600 that fsBold tells: bold with
    // 900 gives 900, otherwise 700 or 400 stands in.
    lf.lfWeight =
        bold ? (FWeight >= 600 ? FWeight : FW_BOLD) : (FWeight < 600 ? FWeight : FW_NORMAL);
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0;
    lf.lfQuality = FQuality;
    lf.lfPitchAndFamily = FPitch == fpFixed ? 1 : FPitch == fpVariable ? 2 : 0;
    const size_t nameLength = std::min<size_t>(FName.size(), 31);
    // Comparing first leaves an unchanged name's buffer untouched.
    if (lf.lfFaceName.compare(0, std::u16string::npos, FName, 0, nameLength) != 0) {
        lf.lfFaceName.assign(FName, 0, nameLength);
    }
}

void TFont::SetLogFont(const TLogFont &lf) {
    // Starting from a copy keeps what the record does not carry, the colour and the pixels per
    // inch. The copy has no OnChange, so only the final assignment notifies.
    TFont next(*this);
    next.FHeight = lf.lfHeight;
    next.FWidth = lf.lfWidth;
    next.FEscapement = lf.lfEscapement;
    next.FOrientation = lf.lfOrientation;
    next.FWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    TFontStyles st;
    if (next.FWeight >= 600) {
        st.Include(fsBold);
    }
    if (lf.lfItalic) {
        st.Include(fsItalic);
    }
    if (lf.lfUnderline) {
        st.Include(fsUnderline);
    }
    if (lf.lfStrikeOut) {
        st.Include(fsStrikeOut);
    }
    next.FStyle = st;
    next.FCharset = lf.lfCharSet;
    next.FQuality = lf.lfQuality;
    // The low two bits hold the pitch; the family bits above them are dropped.
    const uint8_t pitch = lf.lfPitchAndFamily & 3;
    next.FPitch = pitch == 1 ? fpFixed : pitch == 2 ? fpVariable : fpDefault;
    if (!lf.lfFaceName.empty()) {
        next.FName = lf.lfFaceName.substr(0, 31);
    }
    *this = next;
}

} // namespace gfx
