// Multi-line text appended at once: split into paragraphs, line breaks, tab items and page
// breaks.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDReadProgress.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

namespace {

// The add-paragraph mode as it was, put back however the splitting ends.
class TParagraphModeScope {
public:
    explicit TParagraphModeScope(TCustomVDData &doc)
        : FDoc(doc), FMode(doc.GetAddParagraphMode()) {}
    ~TParagraphModeScope() { FDoc.SetAddParagraphMode(FMode); }
    // A copy would write the mode back a second time, possibly over a value set in between.
    TParagraphModeScope(const TParagraphModeScope &) = delete;
    TParagraphModeScope &operator=(const TParagraphModeScope &) = delete;

private:
    TCustomVDData &FDoc;
    bool FMode;
};

// Where the next piece goes: the paragraph of the first line, then of the others.
struct TSplitState {
    // Used only while a new paragraph is due; otherwise the next item gets -1 and joins the last
    // item's paragraph.
    int32_t CurParaNo;
    // Set by each break and cleared by the next item added, which is why a blank line still yields
    // an empty item.
    bool NewPara;
    bool PageBreakPending = false;

    int32_t PieceParaNo() const { return NewPara || PageBreakPending ? CurParaNo : -1; }

    // The item just added opened the paragraph after a form feed: it carries the page break.
    void PlacePageBreak(TCustomVDData &doc) {
        if (PageBreakPending) {
            // The break goes to the last item in the list, so this must run right after an add,
            // before another item follows.
            doc.SetPageBreaksBeforeItems(doc.ItemCount() - 1, true);
            PageBreakPending = false;
        }
    }
};

// Tabs stay as tab items when the style sheet does not turn them into spaces.
bool TabsAsItems(TVDStyle *style) {
    // With 4 spaces per tab the tab stays inside its text piece; with 0 it ends the piece and
    // becomes an item.
    return style && style->GetSpacesInTab() <= 0;
}

// Whether text of styleNo added to doc in paragraph paraNo (-1: the last item's) is stored as
// UTF-16: the text style it resolves to is a Unicode one.
bool StoresUnicode(TCustomVDData &doc, int32_t styleNo, int32_t paraNo) {
    TVDStyle *style = doc.GetVDStyle();
    if (!style) {
        return false;
    }
    if (paraNo < 0) {
        paraNo = doc.ItemCount() > 0 ? doc.GetItem(doc.ItemCount() - 1)->ParaNo : 0;
    }
    const int32_t actual = doc.GetActualStyleEx(styleNo < 0 ? StyleNoParaDefault : styleNo, paraNo);
    return actual >= 0 && actual < style->GetTextStyles().GetCount() &&
           style->GetTextStyles().GetItem(actual).GetUnicode();
}

} // namespace

// Scans for break characters and hands each stretch between them to addPiece. An rtl::Exception
// ends the work with false, and the pieces added before it stay in the document; other exceptions
// pass through to the caller.
bool TCustomVDData::AddTextNLARaw(const TVDAnsiString &s, int32_t styleNo, int32_t firstParaNo,
                                  int32_t otherParaNo, bool asSingleParagraph, bool fromAnsi,
                                  TVDCodePage codePage, const TVDTag &tag) {
    TVDReadProgress progress(*this, vdloTextRead, s.size(), 100);
    const rtl::TScopeFinally ending([&] { progress.End(); });
    const TParagraphModeScope mode(*this);
    TVDStyle *style = GetVDStyle();
    const bool tabsAsItems = TabsAsItems(style);
    const bool unicodeStyle = style && styleNo >= 0 && styleNo != StyleNoParaDefault &&
                              styleNo < style->GetTextStyles().GetCount() &&
                              style->GetTextStyles().GetItem(styleNo).GetUnicode();
    // Stored bytes of a Unicode style are UTF-16LE: they split between code units only (a
    // character's byte 0x0A is no line feed).
    const size_t unit = !fromAnsi && StoresUnicode(*this, styleNo, firstParaNo) ? 2 : 1;
    TSplitState state{firstParaNo, firstParaNo >= 0};
    const auto addPiece = [&](size_t from, size_t to) {
        // An empty stretch is dropped unless it has a paragraph to open: "a\n\nb" gives a, an
        // empty item and b.
        if (to == from && !state.NewPara) {
            return;
        }
        const TVDAnsiString piece = s.substr(from, to - from);
        const int32_t paraNo = state.PieceParaNo();
        if (!fromAnsi) {
            AddNLRTag(piece, styleNo, paraNo, tag);
        } else if (codePage != 0 && unicodeStyle) {
            AddNLRTag(AnsiToRawUnicode(codePage, piece), styleNo, paraNo, tag);
        } else {
            AddNLATag(piece, styleNo, paraNo, tag);
        }
        state.NewPara = false;
        state.PlacePageBreak(*this);
        // From the second piece on, paragraph mode is off, so later lines are added as part of the
        // block the first one opened.
        if (asSingleParagraph) {
            SetAddParagraphMode(false);
        }
        progress.At(to);
    };
    try {
        // Stored UTF-16 of odd length is refused before anything is added.
        if (unit == 2) {
            CheckUnicodeByteLength(s.size());
        }
        size_t start = 0;
        char16_t partner = 0; // the half of a CR LF (LF CR) pair expected next
        for (size_t i = 0; i + unit <= s.size(); i += unit) {
            // The low byte comes first: 0D 00 is a CR, while 41 0A is 0x0A41, an ordinary
            // character. The uint8_t casts keep bytes from 0x80 up from turning negative.
            const char16_t ch =
                unit == 2 ? char16_t(uint8_t(s[i]) | uint8_t(s[i + 1]) << 8) : uint8_t(s[i]);
            // In "a\r\nb" the CR ends the piece and the LF is skipped here, giving one break. The
            // partner is then cleared, so "\r\n\r\n" counts as two.
            if (partner != 0 && ch == partner) {
                partner = 0;
                start = i + unit;
                continue;
            }
            partner = 0;
            if (ch != '\n' && ch != '\f' && ch != '\r' && !(ch == '\t' && tabsAsItems)) {
                continue;
            }
            addPiece(start, i);
            start = i + unit;
            if (ch == '\t') {
                // addPiece has already opened any due paragraph, with an empty item if the line
                // starts with the tab, so the tab follows in that paragraph.
                AddTab(styleNo, state.NewPara ? state.CurParaNo : -1);
                state.NewPara = false;
                state.PlacePageBreak(*this);
                continue;
            }
            if (ch == '\f') {
                // Where page breaks are not allowed, a form feed still starts a new paragraph.
                state.PageBreakPending = AllowsPageBreaks();
            } else {
                partner = ch == '\n' ? '\r' : '\n';
            }
            state.NewPara = true;
            state.CurParaNo = otherParaNo;
        }
        // Adds the text after the last break. An empty string thus gives one empty paragraph when
        // firstParaNo is 0 or more, and nothing when it is -1.
        addPiece(start, s.size());
    } catch (const rtl::Exception &) {
        return false;
    }
    return true;
}

void TCustomVDData::AddTextNLR(const TVDRawByteString &s, int32_t styleNo, int32_t firstParaNo,
                               int32_t otherParaNo, const TVDTag &tag) {
    AddTextNLARaw(s, styleNo, firstParaNo, otherParaNo, false, false, 0, tag);
}

void TCustomVDData::AddTextNLA(const TVDAnsiString &s, int32_t styleNo, int32_t firstParaNo,
                               int32_t otherParaNo, const TVDTag &tag) {
    // Code page 0 sends the pieces through AddNLATag, whatever the style.
    AddTextNLARaw(s, styleNo, firstParaNo, otherParaNo, false, true, 0, tag);
}

void TCustomVDData::AddTextBlockNLA(const TVDAnsiString &s, int32_t styleNo, int32_t paraNo,
                                    const TVDTag &tag) {
    AddTextNLARaw(s, styleNo, paraNo, paraNo, true, true, 0, tag);
}

// Works on whole UTF-16 code units and, unlike AddTextNLARaw, lets exceptions reach the caller.
// The length is checked before the document is touched.
void TCustomVDData::AddTextNLWRaw(const TVDRawByteString &s, int32_t styleNo, int32_t firstParaNo,
                                  int32_t otherParaNo, bool defAsSingleParagraph) {
    CheckUnicodeByteLength(s.size());
    const TParagraphModeScope mode(*this);
    TVDUnicodeString text = RawUnicodeToString(s);
    size_t first = 0;
    if (!text.empty() && text[0] == u'\uFEFF') {
        first = 1;
    } else if (!text.empty() && text[0] == u'\uFFFE') {
        // A byte order mark read as 0xFFFE means the bytes are in the opposite order, so each unit
        // is swapped: 0x4100 becomes 0x0041.
        first = 1;
        for (char16_t &ch : text) {
            ch = char16_t((ch << 8) | (ch >> 8));
        }
    }
    if (first == text.size()) {
        if (firstParaNo != -1) {
            AddNLWTagRaw({}, styleNo, firstParaNo, {});
        }
        return;
    }
    TVDReadProgress progress(*this, vdloTextRead, s.size(), 100);
    const rtl::TScopeFinally ending([&] { progress.End(); });
    const bool tabsAsItems = TabsAsItems(GetVDStyle());
    // Governs CR and LF only: U+2029 turns paragraph mode on and VT and U+2028 turn it off
    // regardless, while a form feed leaves it as it is.
    const bool allowNewPara2 = !defAsSingleParagraph;
    TSplitState state{firstParaNo, firstParaNo >= 0};
    const auto addPiece = [&](size_t from, size_t to) {
        if (to == from && !state.NewPara) {
            return;
        }
        AddNLWTagRaw(StringToRawUnicode(std::u16string_view(text).substr(from, to - from)), styleNo,
                     state.PieceParaNo(), {});
        state.NewPara = false;
        state.PlacePageBreak(*this);
    };
    size_t start = first;
    char16_t partner = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (i % 500 == 0) {
            // The total was given in bytes, so the position is doubled: i = 500 reports 1002.
            progress.At(2 * (i + 1));
        }
        const char16_t ch = text[i];
        if (partner != 0 && ch == partner) {
            partner = 0;
            start = i + 1;
            continue;
        }
        partner = 0;
        if (ch == u'\t' && tabsAsItems) {
            // No empty piece is added before a tab here; at the start of a line the tab itself
            // opens the paragraph and takes CurParaNo.
            if (i > start) {
                addPiece(start, i);
            }
            AddTab(styleNo, state.NewPara ? state.CurParaNo : -1);
            state.NewPara = false;
            state.PlacePageBreak(*this);
            // Set after the tab is added, so the tab still opens its line in the mode chosen by
            // the last break.
            SetAddParagraphMode(allowNewPara2);
            start = i + 1;
            continue;
        }
        if (ch != u'\n' && ch != u'\r' && ch != u'\v' && ch != u'\f' && ch != u'\u2028' &&
            ch != u'\u2029') {
            continue;
        }
        // Must come before the switch: the mode and page break set there belong to the piece after
        // the break, not to the one it ends.
        addPiece(start, i);
        switch (ch) {
        case u'\n':
        case u'\r':
            SetAddParagraphMode(allowNewPara2);
            partner = ch == u'\n' ? u'\r' : u'\n';
            break;
        case u'\f':
            state.PageBreakPending = AllowsPageBreaks();
            break;
        case u'\u2029':
            SetAddParagraphMode(true);
            break;
        default: // VT, LINE SEPARATOR
            SetAddParagraphMode(false);
            break;
        }
        state.CurParaNo = otherParaNo;
        state.NewPara = true;
        start = i + 1;
    }
    addPiece(start, text.size());
}

void TCustomVDData::AddTextNLW(std::u16string_view s, int32_t styleNo, int32_t firstParaNo,
                               int32_t otherParaNo, bool defAsSingleParagraph) {
    AddTextNLWRaw(StringToRawUnicode(s), styleNo, firstParaNo, otherParaNo, defAsSingleParagraph);
}

} // namespace vizivodu
