// The editor's item operations at the caret: inserting tabs, breaks, hot pictures and tagged
// text as items, a UTF-8 file's text, an item's vertical alignment with undo, the caret's item
// and its text, tag and alignment, and the misspelt word at the caret.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"

#include <algorithm>
#include <type_traits>

namespace vizivodu {

namespace {

// Shared by the setter and the getter of the vertical alignment: both throw it when the item is
// not a TVDRectItemInfo.
constexpr const char16_t *WrongItemClass =
    u"Can't get or set this kind of information for this item";

// Works on any string of narrow or wide characters and always yields UTF-16. A negative count is
// treated as 0, and with 0 a tab simply vanishes: "a\tb" gives "ab", while with 4 it gives a, four
// spaces, b.
template <class T> std::u16string TabsAsSpaces(const T &s, int32_t spaces) {
    std::u16string out;
    for (auto c : s) {
        if (c == '\t') {
            out.append(static_cast<size_t>(std::max(spaces, 0)), u' ');
        } else {
            // Going through the unsigned type keeps a signed narrow character from being
            // sign-extended: byte 0xE9 becomes 0x00E9, not 0xFFE9.
            out += static_cast<char16_t>(static_cast<std::make_unsigned_t<decltype(c)>>(c));
        }
    }
    return out;
}

} // namespace

// ---- Items inserted at the caret ----

bool TCustomViziVoduEdit::InsertItem(const rtl::UnicodeString &name,
                                     std::unique_ptr<TCustomVDItemInfo> item) {
    // While a cell is being edited in place the call belongs to that inner editor, which asks the
    // same question again, so nested editors are descended to the innermost. Ownership of the item
    // goes along with the call.
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertItem(name, std::move(item));
    }
    // The name is encoded as the item's own vdioUnicode flag says, with the code page of the
    // current text style for the other case. This has to precede the move of the item below, since
    // it reads its options.
    TVDRawByteString text =
        StringToItemText(name, item->ItemOptions.Contains(vdioUnicode),
                         GetEditVDData().GetStyleCodePage(GetActualCurTextStyleNo()));
    return InsertItemR(text, std::move(item));
}

bool TCustomViziVoduEdit::InsertTab() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertTab();
    }
    // A tab item carries no text; it only remembers the text style at the caret.
    auto item = std::make_unique<TVDTabItemInfo>(&GetEditVDData());
    item->SetAssociatedTextStyleNo(GetActualCurTextStyleNo());
    return InsertItemR({}, std::move(item));
}

bool TCustomViziVoduEdit::InsertBreak(TVDStyleLength width, TVDBreakStyle style, TColor color) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertBreak(width, style, color);
    }
    // The cast keeps just the low byte, so a width of 300 reaches the constructor as 44; the
    // assignment after it restores the full value.
    auto item = std::make_unique<TVDBreakItemInfo>(&GetEditVDData(), static_cast<uint8_t>(width),
                                                   style, color);
    // The constructor takes the width as a byte: a rule of a twips sheet is wider than that.
    item->LineWidth = width;
    return InsertItemR({}, std::move(item));
}

bool TCustomViziVoduEdit::InsertHotPicture(const TVDAnsiString &name,
                                           std::unique_ptr<gfx::TGraphic> gr, TVDVAlign vAlign) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertHotPicture(name, std::move(gr), vAlign);
    }
    return InsertItemR(
        name, std::make_unique<TVDHotGraphicItemInfo>(&GetEditVDData(), std::move(gr), vAlign));
}

// Text as an item of its own: tabs become the style sheet's spaces, the text takes the encoding
// of the style it is inserted in.
bool TCustomViziVoduEdit::InsertStringWTag(const TVDUnicodeString &s, const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertStringWTag(s, tag);
    }
    // Called before the style number is read, so that the item is created in whatever style is
    // current afterwards.
    BeforeUnicode();
    TVDEditVDData &doc = GetEditVDData();
    const int32_t styleNo = GetActualCurTextStyleNo();
    std::unique_ptr<TCustomVDItemInfo> item = doc.CreateEmptyTextItem(styleNo, GetCurParaStyleNo());
    item->Tag = tag;
    // Without a style sheet the count is 0, and tabs are dropped from the text.
    const std::u16string text = TabsAsSpaces(s, GetStyle() ? GetStyle()->GetSpacesInTab() : 0);
    // The encoding follows the style that results from the text and paragraph styles together, not
    // styleNo itself.
    const int32_t actual = doc.GetActualStyleEx(styleNo, GetCurParaStyleNo());
    if (doc.IsUnicodeStyle(actual)) {
        // The flag and the bytes must agree: each branch sets vdioUnicode to match the encoding of
        // the text it passes on.
        item->ItemOptions.Include(vdioUnicode);
        return InsertItemR(StringToRawUnicode(text), std::move(item));
    }
    item->ItemOptions.Exclude(vdioUnicode);
    return InsertItemR(StringToItemText(text, false, doc.GetStyleCodePage(actual)),
                       std::move(item));
}

// The 8-bit counterpart of InsertStringWTag. It leaves out BeforeUnicode and replaces tabs byte by
// byte, so the text stays in its own code page until the target style is known.
bool TCustomViziVoduEdit::InsertStringATag(const TVDAnsiString &s, const TVDTag &tag) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->InsertStringATag(s, tag);
    }
    TVDEditVDData &doc = GetEditVDData();
    const int32_t styleNo = GetActualCurTextStyleNo();
    std::unique_ptr<TCustomVDItemInfo> item = doc.CreateEmptyTextItem(styleNo, GetCurParaStyleNo());
    item->Tag = tag;
    const int32_t spaces = GetStyle() ? GetStyle()->GetSpacesInTab() : 0;
    TVDAnsiString text;
    for (char c : s) {
        // A tab appends the sheet's number of spaces, and another character appends itself once.
        text.append(c == '\t' ? static_cast<size_t>(std::max(spaces, 0)) : 1, c == '\t' ? ' ' : c);
    }
    const int32_t actual = doc.GetActualStyleEx(styleNo, GetCurParaStyleNo());
    if (doc.IsUnicodeStyle(actual)) {
        item->ItemOptions.Include(vdioUnicode);
        // The bytes are read in the actual style's code page; for a style that is not Unicode they
        // are inserted as they came.
        return InsertItemR(AnsiToRawUnicode(doc.GetStyleCodePage(actual), text), std::move(item));
    }
    item->ItemOptions.Exclude(vdioUnicode);
    return InsertItemR(text, std::move(item));
}

// The result tells only whether the file could be read.
bool TCustomViziVoduEdit::InsertTextFromFileUTF8(const rtl::UnicodeString &fileName) {
    std::string bytes;
    try {
        // Sharing is not denied, so a file that another program holds open for writing can still
        // be read if that program permits it.
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
        bytes.resize(static_cast<size_t>(stream.GetSize()));
        if (!bytes.empty()) {
            stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        }
    } catch (const rtl::Exception &) {
        return false;
    }
    // Stands outside the try block, so an exception raised by the insertion reaches the caller
    // instead of turning into false.
    InsertTextW(rtl::Utf8ToUtf16(bytes), false);
    return true;
}

// ---- The vertical alignment of an item ----

void TCustomViziVoduEdit::SetItemVAlignEd(int32_t itemNo, TVDVAlign vAlign) {
    TVDEditVDData &doc = GetEditVDData();
    auto *item = dynamic_cast<TVDRectItemInfo *>(doc.GetItem(itemNo));
    if (!item) {
        throw EViziVoduError(WrongItemClass);
    }
    // The comparison comes first: setting the alignment the item already has neither asks for
    // permission nor leaves an undo step.
    if (item->VAlign == vAlign || !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    // The undo sequence is opened before the change is made. The same modifyData goes to both
    // modify calls, which must bracket the change, and Change reports it last.
    doc.BeginUndoSequence(vdutModifyItem, true);
    int32_t modifyData = 0;
    doc.BeginItemModify(itemNo, modifyData);
    doc.Do_ChangeVAlign(itemNo, vAlign);
    doc.EndItemModifyBeforeReport(itemNo, modifyData);
    Change();
}

void TCustomViziVoduEdit::SetCurrentItemVAlign(TVDVAlign vAlign) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentItemVAlign(vAlign);
        return;
    }
    // The item is taken before OnChanging is asked, once, by the setter: a handler that moves the
    // caret leaves the change to the item the caller meant.
    SetItemVAlignEd(GetEditVDData().GetCurItemNo(), vAlign);
}

// ---- The caret's item ----

TCustomVDItemInfo *TCustomViziVoduEdit::GetCurrentItem() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItem();
    }
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.GetCurItemNo();
    // The pointer is borrowed from the document; null means that the caret stands at no item.
    return itemNo >= 0 ? doc.GetItem(itemNo) : nullptr;
}

TVDUnicodeString TCustomViziVoduEdit::GetCurrentItemTextW() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentItemTextW();
    }
    TVDEditVDData &doc = GetEditVDData();
    // The caret's item number is read only after this call, which may affect the position.
    doc.PrepareForEdit();
    const int32_t itemNo = doc.GetCurItemNo();
    return itemNo >= 0 ? doc.GetItemTextW(itemNo) : TVDUnicodeString();
}

TVDTag TCustomViziVoduEdit::GetCurrentTag() {
    // GetCurrentItem already descends into the inner editor, so nothing is forwarded here. No item
    // gives an empty tag.
    TCustomVDItemInfo *item = GetCurrentItem();
    return item ? item->Tag : TVDTag();
}

TVDVAlign TCustomViziVoduEdit::GetCurrentItemVAlign() {
    // The cast of a null item is null as well, so having no current item throws here, unlike in
    // GetCurrentTag.
    auto *item = dynamic_cast<TVDRectItemInfo *>(GetCurrentItem());
    if (!item) {
        throw EViziVoduError(WrongItemClass);
    }
    return item->VAlign;
}

// ---- The misspelt word at the caret ----

bool TCustomViziVoduEdit::FindCurrentMisspelling(int32_t &itemNo, int32_t &misOffs,
                                                 int32_t &misLength) {
    // Searches this editor's own document without forwarding. The output values mean something
    // only when the result is true, as itemNo may be set before the search fails.
    TVDEditVDData &doc = GetEditVDData();
    if (doc.ItemCount() == 0) {
        return false;
    }
    itemNo = doc.GetCurItemNo();
    int32_t offs = doc.GetOffsetInCurItem();
    if (itemNo < 0) {
        return false;
    }
    // The caret before a text item that follows a non-text one on the same line.
    if (doc.GetItem(itemNo)->StyleNo < 0) {
        const int32_t next = itemNo + 1;
        // The bounds test must stay first, because the other two tests look up the item numbered
        // next.
        if (next >= doc.ItemCount() || doc.IsFromNewLine(next) || doc.GetItem(next)->StyleNo < 0) {
            return false;
        }
        itemNo = next;
        // The old offset belonged to the non-text item, so it is replaced by the position before
        // the text item.
        offs = doc.GetOffsBeforeItem(next);
    }
    return doc.GetItem(itemNo)->GetMisspelling(offs, misOffs, misLength);
}

bool TCustomViziVoduEdit::GetCurrentMisspelling(bool selectIt, rtl::UnicodeString &word,
                                                int32_t &styleNo) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentMisspelling(selectIt, word, styleNo);
    }
    // The caller's word and styleNo are written only once a misspelling is found.
    int32_t itemNo = -1, misOffs = 0, misLength = 0;
    if (!FindCurrentMisspelling(itemNo, misOffs, misLength)) {
        return false;
    }
    TVDEditVDData &doc = GetEditVDData();
    // misOffs counts from 1 and substr from 0: with offset 5 and length 4, substr(4, 4) takes
    // characters 5 to 8. The selection below runs from 5 to 9, its end being the position after
    // the last character.
    word = doc.GetItemTextW(itemNo).substr(static_cast<size_t>(misOffs - 1),
                                           static_cast<size_t>(misLength));
    styleNo = doc.GetItem(itemNo)->StyleNo;
    if (selectIt) {
        doc.SetSelectionBounds(itemNo, misOffs, itemNo, misOffs + misLength);
        Invalidate();
    }
    return true;
}

// Moves the menu below the line with the misspelt word, so that the word stays visible. Only Y
// changes, and without a misspelling the point is left alone.
void TCustomViziVoduEdit::AdjustPopupMenuPos(gfx::TPoint &point) {
    int32_t itemNo = -1, misOffs = 0, misLength = 0;
    if (!FindCurrentMisspelling(itemNo, misOffs, misLength)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    int32_t dItemNo = -1, dOffs = 0;
    doc.Item2DrawItem(itemNo, misOffs, dItemNo, dOffs, vddpBetterBelow);
    // The initial -1 and this range test leave the point unchanged when no drawn item corresponds
    // to the word.
    if (dItemNo >= 0 && dItemNo < doc.DrawItems.Count()) {
        const TVDDrawLineInfo &d = *doc.DrawItems[dItemNo];
        // Turns the line's bottom from document into window coordinates: Top 500, Height 20 and a
        // scroll offset of 400 give 120.
        point.Y = d.Top + d.Height - doc.GetVOffs();
    }
}

} // namespace vizivodu
