// The document's calls of the document_api programs (fuzz/DocumentApi.h): building, item
// information and properties, checkpoints, list markers, styles, text and its conversions,
// on the root document or a cell's.
#include "fuzz/DocumentApi.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Button.h"

#include <string>
#include <vector>

namespace wbfuzz::documentapi {

using namespace vizivodu;

namespace {

// The byte is taken modulo 5 and cast, so 7 gives style 2. AddBreakExTag and SetBreakInfo both
// read their style here and so take the same byte for the same style.
TVDBreakStyle BreakStyle(TArgs &a) {
    return TVDBreakStyle(a.Byte() % 5);
}

// Item() also hands out numbers outside the document, such as -1 or the count. Calls that need an
// existing item go through this check, and GetItem is reached only when 0 <= itemNo < ItemCount();
// every other number gives null. The pointer is the one GetItem returns and is not released here.
TCustomVDItemInfo *ItemOrNull(TCustomVDData &doc, int32_t itemNo) {
    return itemNo >= 0 && itemNo < doc.ItemCount() ? doc.GetItem(itemNo) : nullptr;
}

} // namespace

// An entry's place in the table is its number, so an entry put in the middle or moved would make
// stored programs run other calls. C++ leaves the evaluation order of a function's arguments open;
// that is why the lambdas read their values into locals first and leave the last read in the call
// itself. Declarators of one declaration are evaluated left to right, so several reads may share a
// line.
const std::vector<TApiCall> &DocumentCalls() {
    // Built once, on the first use, and then handed out by reference. The lambdas capture nothing,
    // which is what lets them convert to the plain function pointer in TApiCall::Run.
    static const std::vector<TApiCall> calls = {
        // ---- Building ----
        {"doc.AddNLRTag", TReach::Any,
         [](TArgs &a) {
             // The document is chosen before anything else is read, here and in the other calls
             // that use Doc(), because Item() and Checkpoint() need to know whose numbers to draw
             // from.
             TCustomVDData &d = a.Doc();
             const std::string s = a.Stored();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddNLRTag(s, style, para, a.Tag());
         }},
        {"doc.AddNLATag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // These bytes may end in the middle of a UTF-8 sequence, so the call also meets
             // incomplete characters.
             const std::string s = a.Ansi();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddNLATag(s, style, para, a.Tag());
         }},
        {"doc.AddNLWTagRaw", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Stored();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddNLWTagRaw(s, style, para, a.Tag());
         }},
        {"doc.AddNLTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::u16string s = a.Text();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddNLTag(s, style, para, a.Tag());
         }},
        {"doc.AddFmt", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The formats do not all fit the two arguments given below, an integer and then a
             // text: "%s" and "%5.2f" stand first where the integer is, and "%" is a lone percent
             // sign. The modulo below must stay equal to the number of formats; a byte of 7 picks
             // index 2, the lone percent sign.
             static const std::u16string formats[] = {u"%d and %s", u"%s", u"%", u"%5.2f", u""};
             const std::u16string &f = formats[a.Byte() % 5];
             const int32_t n = a.Int();
             const std::u16string s = a.Text();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddFmt(f, {n, s}, style, para);
         }},
        {"doc.AddTab", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Style and paragraph are both program reads, so the style gets its own statement;
             // with both in the call their bytes could change places between compilers.
             const int32_t style = a.TextStyle();
             d.AddTab(style, a.ParaStyle());
         }},
        {"doc.AddBreak", TReach::Any, [](TArgs &a) { a.Doc().AddBreak(); }},
        {"doc.AddBreakTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             d.AddBreakTag(a.Tag());
         }},
        {"doc.AddBreakExTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Width and colour are plain Int() values, so negative numbers and the limits of the
             // type reach the call unfiltered.
             const int32_t width = a.Int();
             const TVDBreakStyle style = BreakStyle(a);
             const int32_t color = a.Int();
             d.AddBreakExTag(width, style, color, a.Tag());
         }},
        {"doc.AddPictureEx", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string name = a.Name();
             auto gr = a.Picture();
             const int32_t para = a.ParaStyle();
             // The move gives the picture away, so gr must not be used after this line.
             d.AddPictureEx(name, std::move(gr), para, a.VAlign());
         }},
        {"doc.AddHotPictureTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string name = a.Name();
             auto gr = a.Picture();
             const int32_t para = a.ParaStyle();
             const TVDVAlign align = a.VAlign();
             d.AddHotPictureTag(name, std::move(gr), para, align, a.Tag());
         }},
        {"doc.AddControlExTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The unique_ptr holds the button until the move in AddControlExTag, so it is
             // released if a read before that throws. Its bounds have to be set while this lambda
             // still holds it.
             auto button = std::make_unique<ui::TButton>(nullptr);
             // Width runs from 1 to 60 and height from 1 to 30, never 0: a byte of 59 gives width
             // 60, and 60 gives width 1 again.
             const int32_t width = 1 + a.Byte() % 60, height = 1 + a.Byte() % 30;
             button->SetBounds(0, 0, width, height);
             const std::string name = a.Name();
             const int32_t para = a.ParaStyle();
             const TVDVAlign align = a.VAlign();
             d.AddControlExTag(name, std::move(button), para, align, a.Tag());
         }},
        {"doc.AddBulletExTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string name = a.Name();
             const int32_t index = a.ImageIndex(), para = a.ParaStyle();
             d.AddBulletExTag(name, index, a.Images(), para, a.Tag());
         }},
        {"doc.AddHotspotExTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string name = a.Name();
             // The two indexes are separate reads of 0 or 1, so the normal and the hot image may
             // be the same or differ.
             const int32_t index = a.ImageIndex(), hot = a.ImageIndex(), para = a.ParaStyle();
             d.AddHotspotExTag(name, index, hot, a.Images(), para, a.Tag());
         }},
        {"doc.AddNamedCheckpointExTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Nothing here keeps the name apart from those the document already has, so empty and
             // repeated checkpoint names reach the call too.
             const std::u16string name = a.Text();
             const bool raise = a.Bool();
             Use(d.AddNamedCheckpointExTag(name, raise, a.Tag()));
         }},
        {"doc.AddTextNLARaw", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Ansi() gives UTF-8 bytes, so 65001 is the page that matches them, while the others
             // make the call convert bytes that were not written in that page. The modulo below
             // must follow the length of this array.
             static const TVDCodePage pages[] = {1251, 1252, 65001, 932, 0, 42};
             const std::string s = a.Ansi();
             // The two paragraph styles are drawn apart, so they may be equal, differ, or either
             // be -1.
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             const bool single = a.Bool(), fromAnsi = a.Bool();
             const TVDCodePage page = pages[a.Byte() % 6];
             Use(d.AddTextNLARaw(s, style, first, other, single, fromAnsi, page, a.Tag()));
         }},
        {"doc.AddTextNLR", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Stored();
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             d.AddTextNLR(s, style, first, other, a.Tag());
         }},
        {"doc.AddTextNLA", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Ansi();
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             d.AddTextNLA(s, style, first, other, a.Tag());
         }},
        {"doc.AddTextBlockNLA", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Ansi();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             d.AddTextBlockNLA(s, style, para, a.Tag());
         }},
        {"doc.AddTextNLW", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::u16string s = a.Text();
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             d.AddTextNLW(s, style, first, other, a.Bool());
         }},
        {"doc.AddTextNLWRaw", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Stored();
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             d.AddTextNLWRaw(s, style, first, other, a.Bool());
         }},
        {"doc.SetAddParagraphMode", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             d.SetAddParagraphMode(a.Bool());
         }},
        {"doc.AppendFrom", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The source is the second document that TArgs holds, not part of the viewer, so d is
             // never appended to itself.
             d.AppendFrom(a.Source().GetVDData());
         }},
        {"doc.DrainFrom", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Unlike AppendFrom this takes a pointer, but TArgs keeps owning the source document;
             // only its contents are at the call's disposal.
             d.DrainFrom(&a.Source().GetVDData());
         }},
        {"doc.DeleteItems", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Neither value is const because WholeParagraphs rewrites both in place, and the
             // deletion must use them as they stand after it. A range that does not lie in d is
             // left as read, so DeleteItems still meets negative and far too large counts.
             int32_t first = a.Item(d);
             int32_t count = a.Int();
             TArgs::WholeParagraphs(d, first, count);
             d.DeleteItems(first, count);
         }},
        {"doc.DeleteSection", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Fixed names give the call a chance to hit a checkpoint, which free text would
             // rarely do; "start" is also the name CheckpointQuestions looks for. A byte of 5
             // picks "from".
             static const std::u16string names[] = {u"start", u"from", u"", u"none"};
             d.DeleteSection(names[a.Byte() % 4]);
         }},
        {"doc.SetParagraphStyleToAll", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             d.SetParagraphStyleToAll(a.ParaStyle());
         }},
        {"doc.MassSimpleConcate", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The two item numbers are independent, so the range may run backwards or have an end
             // outside the document.
             const int32_t first = a.Item(d);
             d.MassSimpleConcate(first, a.Item(d));
         }},
        // ---- Text ----
        {"doc.SetItemTextW", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetItemTextW(i, a.Text());
         }},
        {"doc.SetItemTextA", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // The text is converted whole, so unlike the bytes of Ansi() it is not cut inside a
             // character.
             d.SetItemTextA(i, rtl::Utf16ToUtf8(a.Text()));
         }},
        {"doc.SetItemTextR", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const std::u16string s = a.Text();
             // The raw form wants the UTF-16 units as bytes, two for each unit, so "ab" becomes 4
             // bytes. The length has to be passed: in little-endian order "a" is 61 00 in hex, and
             // a string built from the pointer alone would stop at that zero.
             d.SetItemTextR(i, std::string(reinterpret_cast<const char *>(s.data()), s.size() * 2));
         }},
        {"doc.GetItemText", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // Cases 3, 4 and 5 read further arguments and the others none, so how many bytes this
             // call takes depends on the case. A remainder of 6 falls to the default and asks the
             // length.
             switch (a.Byte() % 7) {
             case 0:
                 Use(d.GetItemTextW(i));
                 break;
             case 1:
                 Use(d.GetItemTextA(i));
                 break;
             case 2:
                 Use(d.GetItemTextR(i));
                 break;
             case 3:
                 Use(d.GetItemTextEx(i, a.Bool() ? 1251 : 65001));
                 break;
             case 4:
                 Use(d.GetItemTextExA(i, a.Bool() ? 1252 : 932));
                 break;
             case 5:
                 // The bytes come from the program and not from item i, so the item is asked about
                 // a string that need not be its own.
                 Use(d.GetItemTextExW(i, a.Ansi()));
                 break;
             default:
                 Use(d.ItemLength(i));
                 break;
             }
         }},
        {"doc.GetTextInItemFormat", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // The flag is read first, and only the chosen branch reads its text. The string has
             // no tie to item i, which may itself be outside the document.
             Use(a.Bool() ? d.GetTextInItemFormatA(i, a.Ansi())
                          : d.GetTextInItemFormatW(i, a.Text()));
         }},
        {"doc.CharPositions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // For an existing item the string is the item's own stored text, so the position is
             // judged against matching data. For any other number there is no text to fetch, and
             // program bytes take its place.
             const std::string s = i >= 0 && i < d.ItemCount() ? d.GetItemTextR(i) : a.Ansi();
             // Not bounded by the length of s, so positions before the start and past the end are
             // asked as well.
             const int32_t pos = a.Int();
             Use(a.Bool() ? d.GetNextCharPos(s, i, pos) : d.GetPrevCharPos(s, i, pos));
         }},
        {"doc.Delimiters", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Ansi();
             Use(d.GetDelimiters());
             // One byte widened, so only the characters 0 to 255 are tried here.
             Use(d.IsDelimiterW(char16_t(a.Byte())));
             const char c = char(a.Byte());
             Use(d.IsDelimiterA(c, a.Bool() ? 1251 : 65001));
             const int32_t pos = a.Int();
             // A single byte fills the option set, so only its lowest eight options vary. The
             // position is again free and may lie outside s.
             Use(d.IsDelimiter(s, pos, TVDItemOptions::FromBits(a.Byte()), 1252));
         }},
        {"doc.ReplaceTabs", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const std::string s = a.Ansi();
             const int32_t style = a.TextStyle();
             Use(d.ReplaceTabs(s, style, a.Bool()));
         }},
        {"doc.CodePages", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t style = a.TextStyle();
             // TextStyle() may give -1 or MaxInt, which stand for no entry of the sheet. Code page
             // and locale are asked only for a style that is there.
             if (style >= 0 && style < a.W.Style().GetTextStyles().GetCount()) {
                 Use(d.GetStyleCodePage(style));
                 Use(d.GetStyleLocale(style));
             }
             const int32_t i = a.Item(d);
             Use(d.IsSymbolCharset(i));
             Use(d.GetDefaultCodePage());
             // IsSymbolCharset above takes the number as it is, but the item's code page is asked
             // only when the item exists.
             if (ItemOrNull(d, i)) {
                 Use(d.GetItemCodePage(i));
             }
         }},
        // ---- Items ----
        {"doc.ItemQuestions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The same number goes to all the questions below without a check. If one of them
             // throws, the exception leaves the lambda and the questions after it are not asked
             // for that number.
             const int32_t i = a.Item(d);
             Use(d.GetItemCount());
             Use(d.GetItemTag(i));
             Use(d.GetItemVAlign(i));
             Use(d.GetItemOptions(i));
             Use(d.IsFromNewLine(i));
             Use(d.IsParaStart(i));
             Use(d.GetItemPara(i));
             Use(d.GetItemStyle(i));
             Use(d.IsHiddenItem(i));
             Use(d.GetOffsBeforeItem(i));
             Use(d.GetOffsAfterItem(i));
         }},
        {"doc.ParagraphQuestions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Both ends are drawn freely, so i may lie after j, and ExpandToPara and
             // ExpandToParaSection meet reversed ranges as well as ones outside the document.
             const int32_t i = a.Item(d), j = a.Item(d);
             int32_t first = 0, last = 0;
             Use(d.GetFirstParaItem(i));
             Use(d.GetFirstParaSectionItem(i));
             d.ExpandToPara(i, j, first, last);
             d.ExpandToParaSection(i, j, first, last);
             Use(d.IsHiddenParaEnd(i));
             Use(d.GetPageBreaksBeforeItems(i));
             Use(d.GetClearLeft(i));
             Use(d.GetClearRight(i));
             Use(d.GetAbsoluteRootItemNo(i));
             if (ItemOrNull(d, i)) {
                 TVDBiDiMode start{}, ending{};
                 d.GetItemBiDiModeEx(i, start, ending);
                 Use(d.GetItemBiDiMode(i));
             }
             // This style is read last, so when an earlier question throws, its bytes are not
             // consumed by this call.
             Use(d.GetParaBiDiMode(a.ParaStyle()));
         }},
        {"doc.StyleQuestions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             // Style and paragraph go in unchecked, including the -1 and MaxInt that stand for
             // defaults.
             Use(d.GetActualStyleEx(style, para));
             Use(d.GetStyleFromStyleTemplate(style, para));
             Use(d.GetFirstTextStyleNo(a.Bool()));
             Use(d.GetFirstParaStyleNo());
             Use(d.GetParaDefaultTextStyle(para));
             // Both questions take the item by reference, so a null from ItemOrNull must be ruled
             // out before it is dereferenced.
             if (TCustomVDItemInfo *item = ItemOrNull(d, a.Item(d))) {
                 Use(d.GetActualStyle(*item));
                 Use(d.GetActualTextStyle(*item));
             }
         }},
        {"doc.SetItemTag", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetItemTag(i, a.Tag());
         }},
        {"doc.SetItemVAlign", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetItemVAlign(i, a.VAlign());
         }},
        {"doc.SetGrouped", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetGrouped(i, a.Bool());
         }},
        {"doc.ExtraIntProperty", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // The remainder runs from 0 to VDExtraItemPropertyLast + 2, so two numbers past the
             // last property are tried too. If the last were 10, the modulo would be 13 and 11 and
             // 12 would be the unknown ones.
             const int32_t prop = a.Byte() % (VDExtraItemPropertyLast + 3);
             int32_t value = 0;
             // Cases 0 and 1 read a property and 2 and 3 set it, each once through the enumeration
             // and once through the plain number. A value is read from the program only for the
             // two setters, whose presence makes the entry's reach Any.
             switch (a.Byte() % 4) {
             case 0:
                 Use(d.GetItemExtraIntProperty(i, TVDExtraItemProperty(prop), value));
                 break;
             case 1:
                 Use(d.GetItemExtraIntPropertyEx(i, prop, value));
                 break;
             case 2:
                 Use(d.SetItemExtraIntProperty(i, TVDExtraItemProperty(prop), a.Int()));
                 break;
             default:
                 Use(d.SetItemExtraIntPropertyEx(i, prop, a.Int()));
                 break;
             }
         }},
        {"doc.ExtraStrProperty", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // As for the integer properties, two numbers past the last string property are
             // included.
             const int32_t prop = a.Byte() % (VDExtraItemStrPropertyLast + 3);
             rtl::UnicodeString value;
             switch (a.Byte() % 4) {
             case 0:
                 Use(d.GetItemExtraStrProperty(i, TVDExtraItemStrProperty(prop), value));
                 break;
             case 1:
                 Use(d.GetItemExtraStrPropertyEx(i, prop, value));
                 break;
             case 2:
                 Use(d.SetItemExtraStrProperty(i, TVDExtraItemStrProperty(prop), a.Text()));
                 break;
             default:
                 Use(d.SetItemExtraStrPropertyEx(i, prop, a.Text()));
                 break;
             }
         }},
        {"doc.SetPageBreaksBeforeItems", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetPageBreaksBeforeItems(i, a.Bool());
         }},
        {"doc.SetClearLeft", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetClearLeft(i, a.Bool());
         }},
        {"doc.SetClearRight", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             d.SetClearRight(i, a.Bool());
         }},
        {"doc.SpreadParaNoInPara", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             d.SpreadParaNoInPara(a.Item(d));
         }},
        {"doc.ItemInfo", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // The kinds run from 0 to 6, and 6 takes the default branch of AskItemInfo. The kind
             // is not matched to the item, so a text item may be asked for its picture.
             AskItemInfo(d, i, a.Byte() % 7);
         }},
        {"doc.SetPictureInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Item i may be of any kind or not exist; the setters of item information below draw
             // their numbers in the same way and leave the refusal to the document.
             const int32_t i = a.Item(d);
             const std::string name = a.Name();
             auto gr = a.Picture();
             const TVDVAlign align = a.VAlign();
             Use(d.SetPictureInfo(i, name, std::move(gr), align, a.Tag()));
         }},
        {"doc.SetControlInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const std::string name = a.Name();
             const TVDVAlign align = a.VAlign();
             Use(d.SetControlInfo(i, name, align, a.Tag()));
         }},
        {"doc.SetBulletInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const std::string name = a.Name();
             const int32_t index = a.ImageIndex();
             d.SetBulletInfo(i, name, index, a.Images(), a.Tag());
         }},
        {"doc.SetHotspotInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const std::string name = a.Name();
             const int32_t index = a.ImageIndex(), hot = a.ImageIndex();
             d.SetHotspotInfo(i, name, index, hot, a.Images(), a.Tag());
         }},
        {"doc.SetBreakInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const int32_t width = a.Int();
             const TVDBreakStyle style = BreakStyle(a);
             const int32_t color = a.Int();
             d.SetBreakInfo(i, width, style, color, a.Tag());
         }},
        // ---- Checkpoints ----
        {"doc.CheckpointQuestions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // Taken first and used further down, which is sound because the entry only asks
             // questions: nothing between here and the use adds or removes a checkpoint.
             TCheckpointData cp = a.Checkpoint(d);
             Use(d.GetLastCheckpoint());
             Use(d.GetItemCheckpoint(a.Item(d)));
             // The fixed name gives the search something it can find; the free text is read only
             // when the flag is false.
             Use(d.FindCheckpointByName(a.Bool() ? u"start" : a.Text()));
             Use(d.FindCheckpointByTag(a.Tag()));
             Use(d.GetCheckpointByNo(a.Int()));
             Use(d.FindCheckpointBeforeItem(a.Item(d)));
             // Checkpoint() may return none, and the questions below start from a checkpoint, so
             // they are left out then.
             if (cp) {
                 Use(d.GetNextCheckpoint(cp));
                 Use(d.GetPrevCheckpoint(cp));
                 Use(d.GetCheckpointItemNo(cp));
                 Use(d.GetCheckpointNo(cp));
                 TVDTag tag;
                 rtl::UnicodeString name;
                 bool raise = false;
                 d.GetCheckpointInfo(cp, tag, name, raise);
             }
         }},
        {"doc.SetCheckpointInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const TVDTag tag = a.Tag();
             const std::u16string name = a.Text();
             d.SetCheckpointInfo(i, tag, name, a.Bool());
         }},
        {"doc.RemoveCheckpoint", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             Use(d.RemoveCheckpoint(a.Item(d)));
         }},
        {"doc.CreateItemCheckpoint", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             const TVDTag tag = a.Tag();
             const bool raise = a.Bool();
             d.CreateItemCheckpoint(i, tag, raise, a.Text());
         }},
        // ---- List markers ----
        {"doc.SetListMarkerInfo", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d), list = a.ListNo();
             const int32_t level = a.Int();
             const int32_t start = a.Int(), para = a.ParaStyle();
             // Counted before the marker is set, since CompleteListItem tells an appended marker
             // by the growth. With 5 items before and a marker added as item 5, the count is 6 and
             // an empty text follows it; if the count stays 5, nothing is added.
             const int32_t count = d.ItemCount();
             Use(d.SetListMarkerInfo(i, list, level, start, para, a.Bool()));
             CompleteListItem(d, count);
         }},
        {"doc.GetListMarkerInfo", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             int32_t list = 0, level = 0, start = 0;
             bool useStart = false;
             const int32_t i = a.Item(d);
             Use(d.GetListMarkerInfo(i, list, level, start, useStart));
             TVDIntegerList lists = TVDIntegerList::CreateEx(1, a.ListNo());
             Use(d.GetLastMarkerIndexOfLists(a.Item(d), lists));
         }},
        {"doc.RemoveListMarker", TReach::Any,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             d.RemoveListMarker(a.Item(d));
         }},
        // ---- Styles ----
        {"doc.DeleteUnusedStyles", TReach::Styles,
         [](TArgs &a) {
             // The root document and not Doc(), so that the search for styles in use starts from
             // the whole document instead of a single cell.
             TCustomVDData &d = a.W.Main().GetVDData();
             const bool text = a.Bool(), para = a.Bool(), lists = a.Bool();
             d.DeleteUnusedStyles(text, para, lists);
         }},
        {"doc.MarkAndDeleteStyles", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.W.Main().GetVDData();
             const bool text = a.Bool(), para = a.Bool(), lists = a.Bool();
             // The two steps share this object: MarkStylesInUse records in it what is used, and
             // DeleteMarkedStyles works from that record. Deleting before marking would act on
             // data that knows of no use.
             TVDDeleteUnusedStylesData data(text, para, lists);
             d.MarkStylesInUse(data);
             d.DeleteMarkedStyles(data);
         }},
        {"doc.GetOrAddTextStyle", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             TFontInfos &styles = a.W.Style().GetTextStyles();
             TFontInfo style(nullptr);
             // The copy is a loose style outside the sheet, so changing its size leaves the
             // sheet's own entry alone. The modulo takes for granted that the sheet holds at least
             // one text style.
             style.Assign(styles.GetItem(a.Byte() % styles.GetCount()));
             // Sizes run from 1 to 80: a byte of 79 gives 80, and 80 gives 1 again. When the size
             // equals that of the copied style, the document is asked for a style the sheet
             // already has.
             style.SetSizeDouble(1 + a.Byte() % 80);
             Use(d.GetOrAddTextStyle(style));
         }},
        {"doc.GetOrAddParaStyle", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             TParaInfos &styles = a.W.Style().GetParaStyles();
             TParaInfo style(nullptr);
             style.Assign(styles.GetItem(a.Byte() % styles.GetCount()));
             // The indent is a free Int(), so negative values and the limits of the type enter a
             // style that the layout then reads.
             style.SetLeftIndent(a.Int());
             Use(d.GetOrAddParaStyle(style));
         }},
        // ---- The tree and its settings ----
        {"doc.TreeQuestions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             Use(d.GetTopLevelChosenVDData());
             Use(d.GetChosenVDData());
             Use(d.GetChosenItem());
             Use(d.Edit());
             Use(d.GetColor());
             Use(d.CanLoadLayout());
             Use(d.GetEditorHooks());
             Use(d.GetRTFReadProperties());
             Use(d.GetRealRotation(a.Bool()));
             const auto area = TVDHTMLSaveArea(a.Byte() % 4);
             Use(d.GetExtraHTMLCode(area, a.Bool()));
             Use(d.GetURL(a.Int()));
             const int32_t i = a.Item(d);
             // The hint and the search need a real item. The search is given the item found at i
             // together with i itself, so it looks for something that is there.
             if (ItemOrNull(d, i)) {
                 Use(d.GetItemHint(d, i, a.Text()));
                 Use(d.FindItemContaining(i, d.GetItem(i)));
             }
         }},
        {"doc.EnumItems", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             // The callbacks stop when their counter equals this value. With 3, a counter starting
             // at 0 goes on after 1 and 2 and stops at 3; with 0 or a negative number it is not
             // met and the enumeration runs through.
             const int32_t stop = a.Int();
             int32_t count = 0;
             Use(d.EnumItems([stop](TCustomVDData &, int32_t, int32_t &n,
                                    const rtl::UnicodeString &, bool &cont) { cont = ++n != stop; },
                             count, a.Text()));
             Use(d.EnumItemsEx(
                 [stop, &count](TCustomVDData &, int32_t &, void *&, bool &goInside, bool &cont) {
                     // Decided from the count before it is raised on the next line, so the
                     // callback asks to go inside at even counts and not at odd ones. The count is
                     // not set back between the two enumerations, so this one starts from whatever
                     // the first left in it.
                     goInside = count % 2 == 0;
                     cont = ++count != stop;
                 },
                 nullptr, a.Item(d)));
         }},
        {"doc.CompareItemPositions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.Doc();
             const int32_t i = a.Item(d);
             // The second document is chosen anew and may be the same as d or another cell's. Its
             // item number must be drawn from its own count, not from d's.
             TCustomVDData &other = a.Doc();
             const int32_t j = a.Item(other);
             if (ItemOrNull(d, i) && ItemOrNull(other, j)) {
                 Use(d.CompareItemPositions(i, other, j));
             }
         }},
        {"doc.SetOptions", TReach::Styles,
         [](TArgs &a) {
             TCustomVDData &d = a.W.Main().GetVDData();
             // One option is changed in a copy of the current set and the whole set is written
             // back, so the other options keep their state.
             TVDOptions options = d.GetOptions();
             // Numbers 0 to 21; a byte of 22 gives option 0 again.
             const auto option = TVDOption(a.Byte() % 22);
             if (a.Bool()) {
                 options.Include(option);
             } else {
                 options.Exclude(option);
             }
             d.SetOptions(options);
         }},
        {"doc.SetRTFOptions", TReach::Read,
         [](TArgs &a) {
             TCustomVDData &d = a.W.Main().GetVDData();
             // The low byte fills bits 0 to 7 and the masked one bits 8 to 10, eleven options in
             // all: low 1 and high 5 give 1 + 1280 = 1281. Unlike SetOptions this replaces the
             // whole set at once. The reach is Read although it sets something, since the table
             // counts these options as nothing the layout shows.
             const uint64_t low = a.Byte(), high = a.Byte() & 7;
             d.SetRTFOptions(TVDRTFOptions::FromBits(low | (high << 8)));
         }},
    };
    return calls;
}

} // namespace wbfuzz::documentapi
