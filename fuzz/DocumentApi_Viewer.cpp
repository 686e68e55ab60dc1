// The viewer's calls of the document_api programs (fuzz/DocumentApi.h): its Add family, item
// information and properties, formatting, searching, selection and copying, hit tests,
// checkpoints and jump points, properties by identifier, registries, animation and the smart
// popup.
#include "fuzz/DocumentApi.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Button.h"

#include <iterator>
#include <string>
#include <vector>

namespace wbfuzz::documentapi {

using namespace vizivodu;

namespace {

// A point in the viewer's client area, or a little outside it.
rtl::TPoint Point(TArgs &a) {
    // A byte of 0 to 255 becomes an even coordinate from -20 to 490: 0 gives -20, 10 gives 0 and
    // 255 gives 490. The first ten byte values therefore land left of or above the client area.
    // The two declarators are evaluated in order, so x takes the first byte and y the second.
    const int32_t x = int32_t(a.Byte()) * 2 - 20, y = int32_t(a.Byte()) * 2 - 20;
    return rtl::TPoint{x, y};
}

// UTF-16LE bytes: the storage form of the sheet's (Unicode) styles.
std::string Stored(const std::u16string &s) {
    // The length is given in bytes, twice the count of code units, so a zero byte inside the text
    // does not cut it short: "ab" becomes four bytes, of which two are zero. The bytes are copied
    // as they lie in memory, so the result is little-endian only because the machine is.
    return std::string(reinterpret_cast<const char *>(s.data()), s.size() * 2);
}

// Picks an item number by the root document's data. The callers below hand the number back to
// methods of the same viewer, so number and document belong together; an item of a nested document
// would not fit there.
int32_t RootItem(TArgs &a) {
    return a.Item(a.Viewer().GetVDData());
}

// One question of a group: its refusal does not keep the questions after it from being asked.
template <typename TQuestion> void Ask(TQuestion &&question) {
    // Only rtl::Exception and what derives from it is held back; anything else passes through and
    // ends the whole call. The question returns nothing, so its outputs are variables captured by
    // reference, and after a refusal they keep whatever they held at that moment.
    try {
        question();
    } catch (const rtl::Exception &) {
        // Refused (an item or a checkpoint that does not exist): the next is asked still.
    }
}

} // namespace

// Builds the table on the first call and hands out the same vector afterwards, so a reference to
// it stays valid. An entry is a name, a reach and a function without captures; all that a function
// works on comes through its TArgs. Values are drawn from there in statement order, so adding,
// removing or moving a draw changes what the later draws of that call stand for.
const std::vector<TApiCall> &ViewerCalls() {
    static const std::vector<TApiCall> calls = {
        // ---- The Add family: the root document's end ----
        {"viewer.Add", TReach::Tail,
         [](TArgs &a) {
             // The arguments are drawn into locals first because C++ does not fix the order in
             // which function arguments are evaluated. With at most one draw left inside an
             // argument list, the same input leads to the same call whatever the compiler.
             const std::u16string s = a.Text();
             const int32_t style = a.TextStyle();
             // The divisor is the number of cases with the default counted in, and the default
             // takes the last remainder: a byte of 7 gives 1 and calls AddTag, a byte of 11 gives
             // 5 and falls to the default. A new case needs a larger divisor too, or it is not
             // reached.
             switch (a.Byte() % 6) {
             case 0:
                 V(a).Add(s, style);
                 break;
             case 1:
                 V(a).AddTag(s, style, a.Tag());
                 break;
             case 2:
                 V(a).AddCenterLine(s, style);
                 break;
             case 3:
                 V(a).AddFromNewLine(s, style);
                 break;
             case 4:
                 V(a).AddText(s, style);
                 break;
             default:
                 V(a).AddTextFromNewLine(s, style);
                 break;
             }
         }},
        {"viewer.AddR", TReach::Tail,
         [](TArgs &a) {
             // This is the member of TArgs that draws bytes, not the helper Stored above, which
             // converts a text already drawn.
             const std::string s = a.Stored();
             const int32_t style = a.TextStyle();
             if (a.Bool()) {
                 V(a).AddR(s, style);
             } else {
                 V(a).AddRTag(s, style, a.Tag());
             }
         }},
        {"viewer.AddNL", TReach::Tail,
         [](TArgs &a) {
             const std::u16string s = a.Text();
             // Declarators in one declaration are evaluated from left to right, so the text style
             // is drawn before the paragraph style here, unlike arguments of one call.
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             switch (a.Byte() % 5) {
             case 0:
                 V(a).AddNL(s, style, para);
                 break;
             case 1:
                 V(a).AddNLTag(s, style, para, a.Tag());
                 break;
             case 2:
                 V(a).AddNLWTag(s, style, para, a.Tag());
                 break;
             case 3:
                 // The R forms take a byte string, so the same drawn text goes in as its UTF-16
                 // bytes rather than converted to another encoding; the forms above take it as
                 // Unicode.
                 V(a).AddNLR(Stored(s), style, para);
                 break;
             default:
                 V(a).AddNLRTag(Stored(s), style, para, a.Tag());
                 break;
             }
         }},
        {"viewer.AddNLATag", TReach::Tail,
         [](TArgs &a) {
             const std::string s = a.Ansi();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             V(a).AddNLATag(s, style, para, a.Tag());
         }},
        {"viewer.AddFmt", TReach::Tail,
         [](TArgs &a) {
             const int32_t n = a.Int();
             const std::u16string s = a.Text();
             const int32_t style = a.TextStyle(), para = a.ParaStyle();
             // Both patterns get the same list {n, s}. The first names a number and then a string,
             // as the list holds them. The second has only a %s, which meets the number n, and
             // leaves s without a placeholder.
             V(a).AddFmt(a.Bool() ? u"%d: %s" : u"%s%%", {n, s}, style, para);
         }},
        {"viewer.AddTextNL", TReach::Tail,
         [](TArgs &a) {
             const std::u16string s = a.Text();
             // The two paragraph styles are drawn separately and so may differ. The last case
             // takes a single paragraph style and leaves the second one unused.
             const int32_t style = a.TextStyle(), first = a.ParaStyle(), other = a.ParaStyle();
             switch (a.Byte() % 5) {
             case 0:
                 V(a).AddTextNL(s, style, first, other);
                 break;
             case 1:
                 V(a).AddTextNLW(s, style, first, other, a.Bool());
                 break;
             case 2:
                 V(a).AddTextNLR(Stored(s), style, first, other);
                 break;
             case 3:
                 // The A forms take 8-bit text, so the drawn UTF-16 text is converted to UTF-8
                 // first; this is a real conversion, whereas Stored only reinterprets the bytes.
                 V(a).AddTextNLA(rtl::Utf16ToUtf8(s), style, first, other);
                 break;
             default:
                 V(a).AddTextBlockNLA(rtl::Utf16ToUtf8(s), style, first);
                 break;
             }
         }},
        {"viewer.AddTab", TReach::Tail,
         [](TArgs &a) {
             const int32_t style = a.TextStyle();
             V(a).AddTab(style, a.ParaStyle());
         }},
        {"viewer.AddBreak", TReach::Tail,
         [](TArgs &a) {
             const int32_t width = a.Int();
             // The remainder keeps the style within 0 to 4. Width, style and color are drawn even
             // for the cases that do not use them, so the byte that chooses the case stays at the
             // same place in the input.
             const auto style = TVDBreakStyle(a.Byte() % 5);
             const int32_t color = a.Int();
             switch (a.Byte() % 4) {
             case 0:
                 V(a).AddBreak();
                 break;
             case 1:
                 V(a).AddBreakTag(a.Tag());
                 break;
             case 2:
                 V(a).AddBreakEx(width, style, color);
                 break;
             default:
                 V(a).AddBreakExTag(width, style, color, a.Tag());
                 break;
             }
         }},
        {"viewer.AddCheckpoint", TReach::Tail,
         [](TArgs &a) {
             // Name and raise are drawn before the choice although the first two cases ignore
             // them; only a tag is drawn inside a case, where it is the last draw of the call.
             const std::u16string name = a.Text();
             const bool raise = a.Bool();
             switch (a.Byte() % 5) {
             case 0:
                 Use(V(a).AddCheckpoint());
                 break;
             case 1:
                 Use(V(a).AddCheckpointTag(a.Tag()));
                 break;
             case 2:
                 Use(V(a).AddNamedCheckpoint(name));
                 break;
             case 3:
                 Use(V(a).AddNamedCheckpointEx(name, raise));
                 break;
             default:
                 Use(V(a).AddNamedCheckpointExTag(name, raise, a.Tag()));
                 break;
             }
         }},
        {"viewer.AddPicture", TReach::Tail,
         [](TArgs &a) {
             const std::string name = a.Name();
             // Not const, because the picture is moved into the one call that runs. After the
             // switch gr has been given away and must not be used again, so a case that fell
             // through into the next would pass on an emptied picture.
             auto gr = a.Picture();
             const int32_t para = a.ParaStyle();
             const TVDVAlign align = a.VAlign();
             switch (a.Byte() % 5) {
             case 0:
                 V(a).AddPicture(std::move(gr));
                 break;
             case 1:
                 V(a).AddPictureEx(name, std::move(gr), para, align);
                 break;
             case 2:
                 V(a).AddPictureExTag(name, std::move(gr), para, align, a.Tag());
                 break;
             case 3:
                 V(a).AddHotPicture(name, std::move(gr), para, align);
                 break;
             default:
                 V(a).AddHotPictureTag(name, std::move(gr), para, align, a.Tag());
                 break;
             }
         }},
        {"viewer.AddImageListItem", TReach::Tail,
         [](TArgs &a) {
             const std::string name = a.Name();
             // The normal and the hot image are drawn independently, so they can be different or
             // equal. Only the two HotspotEx cases use the hot one; the bullets and the plain
             // hotspot ignore it.
             const int32_t index = a.ImageIndex(), hot = a.ImageIndex(), para = a.ParaStyle();
             gfx::TCustomImageList *images = a.Images();
             const bool newLine = a.Bool();
             switch (a.Byte() % 6) {
             case 0:
                 V(a).AddHotspot(index, images, newLine);
                 break;
             case 1:
                 V(a).AddHotspotEx(name, index, hot, images, para);
                 break;
             case 2:
                 V(a).AddHotspotExTag(name, index, hot, images, para, a.Tag());
                 break;
             case 3:
                 V(a).AddBullet(index, images, newLine);
                 break;
             case 4:
                 V(a).AddBulletEx(name, index, images, para);
                 break;
             default:
                 V(a).AddBulletExTag(name, index, images, para, a.Tag());
                 break;
             }
         }},
        {"viewer.AddControl", TReach::Tail,
         [](TArgs &a) {
             // The unique_ptr holds the button until exactly one of the cases moves it into the
             // viewer. If a draw in between throws, the button is freed here.
             auto button = std::make_unique<ui::TButton>(nullptr);
             // The 1 added to the remainder keeps the size from being zero: the width runs from 1
             // to 80 and the height from 1 to 40. A width byte of 79 gives 80, and 80 starts again
             // at 1.
             const int32_t width = 1 + a.Byte() % 80, height = 1 + a.Byte() % 40;
             button->SetBounds(0, 0, width, height);
             const std::string name = a.Name();
             const int32_t para = a.ParaStyle();
             const TVDVAlign align = a.VAlign();
             switch (a.Byte() % 3) {
             case 0:
                 V(a).AddControl(std::move(button), a.Bool());
                 break;
             case 1:
                 V(a).AddControlEx(name, std::move(button), para, align);
                 break;
             default:
                 V(a).AddControlExTag(name, std::move(button), para, align, a.Tag());
                 break;
             }
         }},
        {"viewer.AppendFrom", TReach::Any, [](TArgs &a) { V(a).AppendFrom(a.Source()); }},
        {"viewer.SetAddParagraphMode", TReach::Read,
         [](TArgs &a) { V(a).SetAddParagraphMode(a.Bool()); }},
        // ---- Formatting ----
        {"viewer.Format", TReach::Read,
         [](TArgs &a) {
             // Nothing is added or changed beforehand, so these run on whatever the earlier calls
             // of the program left, be it an empty document, one already formatted or one with
             // items added since.
             switch (a.Byte() % 6) {
             case 0:
                 V(a).Format();
                 break;
             case 1:
                 V(a).Reformat();
                 break;
             case 2:
                 V(a).FormatTail();
                 break;
             case 3:
                 V(a).FormatAll();
                 break;
             case 4:
                 V(a).ReformatAll();
                 break;
             default:
                 V(a).Update();
                 break;
             }
         }},
        {"viewer.Clear", TReach::Any,
         [](TArgs &a) {
             if (a.Bool()) {
                 V(a).Clear();
             } else {
                 V(a).ClearAll();
             }
         }},
        {"viewer.ApplyLayoutInfo", TReach::Any,
         [](TArgs &a) {
             // The caller owns the layout it gets. It is lent to ApplyLayoutInfo by reference and
             // freed when the function returns, after it has been applied to the same viewer it
             // was made from.
             std::unique_ptr<TVDLayoutInfo> layout = V(a).CreateLayoutInfo();
             V(a).ApplyLayoutInfo(*layout);
         }},
        {"viewer.Margins", TReach::Styles,
         [](TArgs &a) {
             // Those a full formatting of the native bytes takes over (margins) or that do not
             // change the layout (the page parameters), and two beyond the identifiers.
             static constexpr uint8_t props[] = {0, 1, 2, 3, 9, 10, 11, 12, 13, 14, 15};
             // The byte picks a place in the table, not the property itself: 4 gives props[4],
             // which is 9, and 11 wraps round to props[0]. The properties 4 to 8 are left out and
             // so are not reached. The divisor follows the table's size, so an entry can be added
             // without touching this line.
             const auto prop = TVDIntProperty(props[a.Byte() % std::size(props)]);
             const int32_t value = a.Int();
             // Setting is optional but the reading below is not, so the getter is asked both
             // straight after a change and about a value left from before.
             if (a.Bool()) {
                 V(a).SetIntProperty(prop, value);
             }
             Use(V(a).GetIntProperty(prop));
         }},
        {"viewer.StrProperty", TReach::Read,
         [](TArgs &a) {
             const auto prop = TVDStrProperty(a.Byte() % 4);
             const std::u16string value = a.Text();
             if (a.Bool()) {
                 V(a).SetStrProperty(prop, value);
             }
             Use(V(a).GetStrProperty(prop));
         }},
        {"viewer.FloatProperty", TReach::Read,
         [](TArgs &a) {
             const auto prop = TVDFloatProperty(a.Byte() % 7);
             // The cast comes before the division, so the division is not done in whole int32_t
             // numbers: with a floating TVDLength a drawn 5 gives 1.25, where dividing first would
             // give 1. Negative values are passed on as well.
             const TVDLength value = TVDLength(a.Int()) / 4;
             if (a.Bool()) {
                 V(a).SetFloatProperty(prop, value);
             }
             Use(V(a).GetFloatProperty(prop));
         }},
        {"viewer.DocParameters", TReach::Read,
         [](TArgs &a) {
             switch (a.Byte() % 3) {
             case 0:
                 // Null is a case of its own for the setter, apart from the object passed in the
                 // next case.
                 V(a).SetDocParameters(nullptr);
                 break;
             // The braces are needed: without them the later case labels would jump over the
             // initialization of the local, which C++ does not allow.
             case 1: {
                 TVDDocParameters copy;
                 // The parameters are copied out and set again from the copy, so the setter gets
                 // an object other than the viewer's own. The copy ends with this case, and its
                 // address is good only during the call.
                 copy.Assign(*V(a).GetDocParameters());
                 V(a).SetDocParameters(&copy);
                 break;
             }
             default: {
                 rtl::TStringList lines;
                 lines.Add(a.Text());
                 V(a).SetDocProperties(lines);
                 break;
             }
             }
         }},
        {"viewer.Settings", TReach::Any,
         [](TArgs &a) {
             // Drawn before the choice, so it is used up even by the cases that take a number, a
             // mode or a name instead.
             const bool on = a.Bool();
             switch (a.Byte() % 8) {
             case 0:
                 V(a).SetAllowSelection(on);
                 break;
             case 1:
                 V(a).SetSingleClick(on);
                 break;
             case 2:
                 V(a).SetCtl3D(on);
                 break;
             case 3:
                 V(a).SetFirstJumpNo(a.Int());
                 break;
             case 4:
                 V(a).SetTabNavigation(TVDTabNavigationType(a.Byte() % 4));
                 break;
             case 5:
                 V(a).SetVSmallStep(a.Int());
                 break;
             case 6:
                 // Switches between a name and the empty string, so a name that was set earlier
                 // can be taken away again.
                 V(a).SetName(a.Bool() ? u"viewer" : u"");
                 break;
             default:
                 V(a).SetAnimationMode(TVDAnimationMode(a.Byte() % 4));
                 break;
             }
             // These run after every case, not just the matching one, so a setting that disturbed
             // another would show in what the getters do. The small step, the name and the
             // animation mode are set above but not read back here.
             Use(V(a).GetAllowSelection());
             Use(V(a).GetSingleClick());
             Use(V(a).GetCtl3D());
             Use(V(a).GetFirstJumpNo());
             Use(V(a).GetTabNavigation());
         }},
        // ---- Items ----
        {"viewer.ItemQuestions", TReach::Read,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             TViziVoduEdit &v = V(a);
             // A round trip from number to item and back to a number. If GetItem refuses the
             // number, GetItemNo is not called, and the next question goes on with the same i.
             Ask([&] { Use(v.GetItemNo(v.GetItem(i))); });
             Ask([&] { Use(v.GetItemStyle(i)); });
             Ask([&] { Use(v.GetItemPara(i)); });
             Ask([&] { Use(v.IsParaStart(i)); });
             Ask([&] { Use(v.IsFromNewLine(i)); });
             Ask([&] { Use(v.GetItemTextR(i)); });
             Ask([&] { Use(v.GetItemTextW(i)); });
             Ask([&] { Use(v.GetItemTextA(i)); });
             Ask([&] { Use(v.GetItemText(i)); });
             Ask([&] { Use(v.GetItemTag(i)); });
             Ask([&] { Use(v.GetItemVAlign(i)); });
             Ask([&] { Use(v.GetPageBreaksBeforeItems(i)); });
             Ask([&] { Use(v.GetOffsBeforeItem(i)); });
             Ask([&] { Use(v.GetOffsAfterItem(i)); });
             Ask([&] { Use(v.GetClearLeft(i)); });
             Ask([&] { Use(v.GetClearRight(i)); });
             // The item's control, or none: either is looked up among the items.
             ui::TControl *ctrl = nullptr;
             // ctrl lies outside the lambda because it is needed afterwards. When GetControlInfo
             // refuses before setting it, it is still null, and the lookup below is made with
             // null.
             Ask([&] {
                 std::string name;
                 TVDVAlign align{};
                 TVDTag tag;
                 v.GetControlInfo(i, name, ctrl, align, tag);
             });
             // These four stand outside Ask, since they do not depend on the item number drawn. An
             // exception from one of them ends the call.
             Use(v.FindControlItemNo(ctrl));
             Use(v.LineCount());
             Use(v.GetFirstItemVisible());
             Use(v.GetLastItemVisible());
         }},
        {"viewer.ItemInfo", TReach::Read,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             // The item is drawn in the statement before, so the byte that chooses the question, 0
             // to 5, is the only draw in this argument list.
             AskItemInfo(V(a), i, a.Byte() % 6);
         }},
        {"viewer.SetItemText", TReach::Any,
         [](TArgs &a) {
             // The setters of this call are not wrapped in Ask: there is just one action, so a
             // refused item number simply ends the call and the exception goes to whoever ran it.
             const int32_t i = RootItem(a);
             const std::u16string s = a.Text();
             switch (a.Byte() % 4) {
             case 0:
                 V(a).SetItemText(i, s);
                 break;
             case 1:
                 V(a).SetItemTextW(i, s);
                 break;
             case 2:
                 V(a).SetItemTextA(i, rtl::Utf16ToUtf8(s));
                 break;
             default:
                 V(a).SetItemTextR(i, Stored(s));
                 break;
             }
         }},
        {"viewer.SetItemProperties", TReach::Any,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             const bool on = a.Bool();
             switch (a.Byte() % 6) {
             case 0:
                 V(a).SetItemTag(i, a.Tag());
                 break;
             case 1:
                 V(a).SetItemVAlign(i, a.VAlign());
                 break;
             case 2:
                 V(a).SetPageBreaksBeforeItems(i, on);
                 break;
             case 3:
                 V(a).SetClearLeft(i, on);
                 break;
             case 4:
                 V(a).SetClearRight(i, on);
                 break;
             default:
                 // The second item is drawn independently of the first, so the range can hold one
                 // item or run backwards.
                 V(a).DeleteParas(i, RootItem(a));
                 break;
             }
         }},
        {"viewer.ExtraProperty", TReach::Any,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             // The remainder runs from 0 to two past the last identifier, so numbers without a
             // property are tried too. If the last were 10, the divisor would be 13 and the
             // largest result 12.
             const int32_t prop = a.Byte() % (VDExtraItemPropertyLast + 3);
             const int32_t value = a.Int();
             // got and text only receive the answers of the Get cases. They start at zero and
             // empty, so they hold defined values even when a property is not found; it is the
             // return value that is passed to Use.
             int32_t got = 0;
             rtl::UnicodeString text;
             switch (a.Byte() % 8) {
             case 0:
                 Use(V(a).GetItemExtraIntProperty(i, TVDExtraItemProperty(prop), got));
                 break;
             case 1:
                 Use(V(a).SetItemExtraIntProperty(i, TVDExtraItemProperty(prop), value));
                 break;
             case 2:
                 Use(V(a).GetItemExtraIntPropertyEx(i, prop, got));
                 break;
             case 3:
                 Use(V(a).SetItemExtraIntPropertyEx(i, prop, value));
                 break;
             case 4:
                 // The number is reduced again to 0 to 6 for the string properties, so a prop of 9
                 // asks for 2. The Ex forms take the plain number, the others the same number cast
                 // to the enumeration.
                 Use(V(a).GetItemExtraStrProperty(i, TVDExtraItemStrProperty(prop % 7), text));
                 break;
             case 5:
                 Use(V(a).SetItemExtraStrProperty(i, TVDExtraItemStrProperty(prop % 7), a.Text()));
                 break;
             case 6:
                 Use(V(a).GetItemExtraStrPropertyEx(i, prop % 7, text));
                 break;
             default:
                 Use(V(a).SetItemExtraStrPropertyEx(i, prop % 7, a.Text()));
                 break;
             }
         }},
        {"viewer.SetItemInfo", TReach::Any,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             const std::string name = a.Name();
             const TVDTag tag = a.Tag();
             // In the last case, which has no images, these two serve as the plain numbers before
             // and after the break style.
             const int32_t index = a.ImageIndex(), hot = a.ImageIndex();
             switch (a.Byte() % 5) {
             case 0: {
                 // The picture is drawn only where it is used, so the other cases do not take
                 // input for one. The name and the tag are drawn earlier, for all cases alike.
                 auto gr = a.Picture();
                 Use(V(a).SetPictureInfo(i, name, std::move(gr), a.VAlign(), tag));
                 break;
             }
             case 1:
                 Use(V(a).SetControlInfo(i, name, a.VAlign(), tag));
                 break;
             case 2:
                 V(a).SetBulletInfo(i, name, index, a.Images(), tag);
                 break;
             case 3:
                 V(a).SetHotspotInfo(i, name, index, hot, a.Images(), tag);
                 break;
             default:
                 V(a).SetBreakInfo(i, index, TVDBreakStyle(a.Byte() % 5), hot, tag);
                 break;
             }
         }},
        {"viewer.DeleteItems", TReach::Any,
         [](TArgs &a) {
             // Not const, because WholeParagraphs gets both to adjust to paragraph bounds. It has
             // to run before DeleteItems, which would otherwise get the raw drawn range, which may
             // begin or end inside a paragraph.
             int32_t first = RootItem(a), count = a.Int();
             TArgs::WholeParagraphs(V(a).GetVDData(), first, count);
             V(a).DeleteItems(first, count);
         }},
        {"viewer.DeleteSection", TReach::Any,
         [](TArgs &a) { V(a).DeleteSection(a.Bool() ? u"start" : a.Text()); }},
        {"viewer.ListMarkers", TReach::Any,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             // These only receive the answer of GetListMarkerInfo. The case that sets a marker
             // draws its own values under other names.
             int32_t list = 0, level = 0, start = 0;
             bool useStart = false;
             switch (a.Byte() % 5) {
             case 0: {
                 const int32_t l = a.ListNo(), lv = a.Int();
                 const int32_t from = a.Int(), para = a.ParaStyle();
                 // The count has to be read before the marker is set: CompleteListItem gets the
                 // number from before the call, and only against that can an item added by
                 // SetListMarkerInfo be noticed. If setting the marker throws, the completion is
                 // skipped.
                 const int32_t count = V(a).ItemCount();
                 Use(V(a).SetListMarkerInfo(i, l, lv, from, para, a.Bool()));
                 CompleteListItem(V(a).GetVDData(), count);
                 break;
             }
             case 1:
                 V(a).RemoveListMarker(i);
                 break;
             case 2:
                 Use(V(a).GetListMarkerInfo(i, list, level, start, useStart));
                 break;
             case 3:
                 V(a).RefreshListMarkers();
                 break;
             default:
                 V(a).RefreshSequences();
                 break;
             }
         }},
        {"viewer.Styles", TReach::Styles,
         [](TArgs &a) {
             // Drawn in this order for all cases, though the two unit conversions do not use them.
             const bool text = a.Bool(), para = a.Bool(), lists = a.Bool();
             switch (a.Byte() % 4) {
             case 0:
                 V(a).DeleteUnusedStyles(text, para, lists);
                 break;
             case 1: {
                 // The two-step form of the case above. The same data object must go through both
                 // calls: the first notes in it which styles the document uses, and the second
                 // deletes by those notes.
                 TVDDeleteUnusedStylesData data(text, para, lists);
                 V(a).MarkStylesInUse(data);
                 V(a).DeleteMarkedStyles(data);
                 break;
             }
             case 2:
                 V(a).ConvertDocToTwips();
                 break;
             default:
                 V(a).ConvertDocToPixels();
                 break;
             }
         }},
        // ---- Checkpoints and jump points ----
        {"viewer.Checkpoints", TReach::Read,
         [](TArgs &a) {
             // May be empty when there is no checkpoint to give, hence the test further down
             // before the questions that need one.
             TCheckpointData cp = a.Checkpoint(V(a).GetVDData());
             const int32_t i = RootItem(a), n = a.Int();
             TViziVoduEdit &v = V(a);
             Use(v.GetFirstCheckpoint());
             Use(v.GetLastCheckpoint());
             Ask([&] { Use(v.GetItemCheckpoint(i)); });
             Use(v.FindCheckpointByName(a.Bool() ? u"start" : a.Text()));
             Use(v.FindCheckpointByTag(a.Tag()));
             // n is any drawn number, with no relation to how many checkpoints there are, so a
             // refusal is expected here and the questions by number are wrapped one by one. The
             // jump point questions after them are not wrapped.
             Ask([&] { Use(v.GetCheckpointByNo(n)); });
             Ask([&] { Use(v.GetCheckpointY(n)); });
             Use(v.GetJumpPointY(n));
             Use(v.GetJumpPointItemNo(n));
             TCustomVDFormattedData *data = nullptr;
             int32_t itemNo = 0;
             v.GetJumpPointLocation(n, data, itemNo);
             if (cp) {
                 // From here on, the questions use the checkpoint itself instead of its number.
                 // Each has its own Ask, so that a refusal at, say, the last checkpoint's
                 // successor does not hide the others.
                 Ask([&] { Use(v.GetNextCheckpoint(cp)); });
                 Ask([&] { Use(v.GetPrevCheckpoint(cp)); });
                 Ask([&] { Use(v.GetCheckpointNo(cp)); });
                 Ask([&] { Use(v.GetCheckpointItemNo(cp)); });
                 Ask([&] { Use(v.GetCheckpointYEx(cp)); });
                 Ask([&] {
                     int32_t x = 0, y = 0;
                     v.GetCheckpointXY(cp, x, y);
                 });
                 Ask([&] {
                     TVDTag tag;
                     rtl::UnicodeString name;
                     bool raise = false;
                     v.GetCheckpointInfo(cp, tag, name, raise);
                 });
             }
         }},
        {"viewer.SetCheckpoints", TReach::Any,
         [](TArgs &a) {
             const int32_t i = RootItem(a);
             if (a.Bool()) {
                 Use(V(a).RemoveCheckpoint(i));
             } else {
                 // Tag, name and the final flag are drawn in this order, and only when a
                 // checkpoint is set; the removal draws nothing further.
                 const TVDTag tag = a.Tag();
                 const std::u16string name = a.Text();
                 V(a).SetCheckpointInfo(i, tag, name, a.Bool());
             }
         }},
        // ---- Hit tests and coordinates ----
        {"viewer.HitTests", TReach::Read,
         [](TArgs &a) {
             const rtl::TPoint p = Point(a);
             const int32_t i = RootItem(a), offs = a.Int();
             TCustomVDFormattedData *data = nullptr;
             int32_t itemNo = 0, offset = 0, left = 0, top = 0;
             // Drawn here and not inside the question, so the draws that follow keep their place
             // even if GetItemAt refuses the point.
             const bool strict = a.Bool();
             Ask([&] { Use(V(a).GetItemAt(p.X, p.Y, data, itemNo, offset, strict)); });
             Ask([&] { Use(V(a).GetLineNo(i, offs)); });
             Ask([&] { Use(V(a).GetItemCoords(i, left, top)); });
             Ask([&] { Use(V(a).GetItemClientCoords(i, left, top)); });
             if (a.Bool()) {
                 // This offset hides the outer one, which GetItemAt fills. The question below
                 // therefore uses a freshly drawn offset and not the one found by the hit test.
                 const int32_t offset = a.Int();
                 const bool noExtra = a.Bool();
                 rtl::TRect r;
                 // The data is named explicitly here, and it must be the root's, because i was
                 // picked from the root.
                 Ask([&] { Use(V(a).GetItemCoordsEx(&V(a).GetVDData(), i, offset, noExtra, r)); });
             }
             // The same point is taken once as a client point and once as a document point, so the
             // two conversions are not a round trip.
             Use(V(a).ClientToDocument(p));
             Use(V(a).DocumentToClient(p));
             V(a).GetFocusedItem(data, itemNo);
         }},
        {"viewer.Words", TReach::Read,
         [](TArgs &a) {
             const rtl::TPoint p = Point(a);
             TCustomVDFormattedData *data = nullptr;
             int32_t itemNo = 0;
             switch (a.Byte() % 5) {
             case 0: {
                 std::string word;
                 V(a).GetWordAtR(p.X, p.Y, data, itemNo, word);
                 break;
             }
             case 1: {
                 TVDUnicodeString word;
                 // The overload is chosen by its arguments: this one reports the data, the item
                 // and the word through references, while the default case below calls the one
                 // that returns the word.
                 V(a).GetWordAt(p.X, p.Y, data, itemNo, word);
                 break;
             }
             case 2:
                 Use(V(a).GetWordAtA(p.X, p.Y));
                 break;
             case 3:
                 Use(V(a).GetWordAtW(p.X, p.Y));
                 break;
             default:
                 Use(V(a).GetWordAt(p.X, p.Y));
                 break;
             }
         }},
        // ---- Searching, selection and copying ----
        {"viewer.Search", TReach::Read,
         [](TArgs &a) {
             // The fixed word gives a search that does not hang on the drawn text, which may be
             // empty or match nothing.
             const std::u16string s = a.Bool() ? u"one" : a.Text();
             // Keeps the low six bits, so all 64 combinations of the six lowest options can come
             // up, including none: a byte of 200 leaves 8, a single option.
             const auto options = TVDSearchOptions::FromBits(a.Byte() & 63);
             switch (a.Byte() % 3) {
             case 0:
                 Use(V(a).SearchText(s, options));
                 break;
             case 1:
                 Use(V(a).SearchTextW(s, options));
                 break;
             default:
                 Use(V(a).SearchTextA(rtl::Utf16ToUtf8(s), options));
                 break;
             }
         }},
        {"viewer.Select", TReach::Read,
         [](TArgs &a) {
             // Both ends are drawn independently, offsets included, so a selection can run
             // backwards or lie outside an item's text. The bounds and the point are drawn for all
             // cases, though only the first and the fourth use them.
             const int32_t start = RootItem(a), so = a.Int(), end = RootItem(a), eo = a.Int();
             const rtl::TPoint p = Point(a);
             switch (a.Byte() % 6) {
             case 0:
                 V(a).SetSelectionBounds(start, so, end, eo);
                 break;
             case 1:
                 V(a).SelectAll();
                 break;
             case 2:
                 V(a).Deselect();
                 break;
             case 3:
                 V(a).SelectWordAt(p.X, p.Y);
                 break;
             case 4: {
                 ui::TControl *ctrl = nullptr;
                 std::string name;
                 TVDVAlign align{};
                 TVDTag tag;
                 const int32_t i = RootItem(a);
                 try {
                     V(a).GetControlInfo(i, name, ctrl, align, tag);
                 } catch (const rtl::Exception &) {
                     // No control there: none is selected.
                 }
                 // Runs whether or not the item had a control, so SelectControl is also asked with
                 // null.
                 Use(V(a).SelectControl(ctrl));
                 break;
             }
             default:
                 V(a).TripleClick();
                 break;
             }
             // Read after the switch, so the bounds are those the chosen action has left. The flag
             // for GetSelectionBounds is the last draw, after any that the case itself made.
             int32_t si = 0, sof = 0, ei = 0, eof = 0;
             V(a).GetSelectionBounds(si, sof, ei, eof, a.Bool());
             Use(V(a).SelectionExists());
         }},
        {"viewer.SelectionQuestions", TReach::Read,
         [](TArgs &a) {
             // Sets no selection of its own: the answers rest on what earlier calls of the program
             // selected, and with none selected it is the empty case that is asked.
             switch (a.Byte() % 5) {
             case 0:
                 Use(V(a).GetSelText());
                 break;
             case 1:
                 Use(V(a).GetSelTextA());
                 break;
             case 2:
                 Use(V(a).GetSelTextW());
                 break;
             case 3:
                 Use(V(a).GetSelectedImage());
                 break;
             default:
                 Use(V(a).GetSelectionRect());
                 break;
             }
         }},
        {"viewer.Copy", TReach::Read,
         [](TArgs &a) {
             // Like the questions above, this works on the selection as it stands. CopyDef is the
             // only one here whose result is used.
             switch (a.Byte() % 6) {
             case 0:
                 V(a).Copy();
                 break;
             case 1:
                 V(a).CopyText();
                 break;
             case 2:
                 V(a).CopyTextA();
                 break;
             case 3:
                 V(a).CopyTextW();
                 break;
             case 4:
                 V(a).CopyImage();
                 break;
             default:
                 Use(V(a).CopyDef());
                 break;
             }
         }},
        {"viewer.SelectionHandles", TReach::Read,
         [](TArgs &a) {
             V(a).SetSelectionHandlesVisible(a.Bool());
             Use(V(a).GetSelectionHandlesVisible());
         }},
        // ---- Registries, informer, drag source ----
        {"viewer.Registries", TReach::Read,
         [](TArgs &a) {
             // The same component is used for registering and unregistering, so a later call can
             // remove what an earlier one registered. Since the flag is drawn anew each time, a
             // component may also be registered twice or removed without having been registered.
             ui::TComponent *c = &a.W.Form();
             const ui::TNotifyEvent handler = [](ui::TComponent *) {};
             const bool on = a.Bool();
             switch (a.Byte() % 6) {
             case 0:
                 on ? V(a).RegisterVScrollHandler(c, handler) : V(a).UnregisterVScrollHandler(c);
                 break;
             case 1:
                 on ? V(a).RegisterHScrollHandler(c, handler) : V(a).UnregisterHScrollHandler(c);
                 break;
             case 2:
                 on ? V(a).RegisterResizeHandler(c, handler) : V(a).UnregisterResizeHandler(c);
                 break;
             case 3:
                 on ? V(a).RegisterSaveHandler(c, handler) : V(a).UnRegisterSaveHandler(c);
                 break;
             case 4:
                 on ? V(a).RegisterStyleTemplatesChangeHandler(c, handler)
                    : V(a).UnregisterStyleTemplatesChangeHandler(c);
                 // Called after registering and after unregistering alike, so the notification
                 // runs both with the form's handler in the list and without it.
                 V(a).StyleTemplatesChange();
                 break;
             default:
                 V(a).DoBeforeSaving();
                 break;
             }
         }},
        {"viewer.Questions", TReach::Read,
         [](TArgs &a) {
             TVDDestroyInformer *informer = V(a).GetDestroyInformer();
             // AddRef has to come before Release. The pair leaves the count as it was; a Release
             // alone would give up a reference that this code does not hold.
             informer->AddRef();
             informer->Release();
             Use(V(a).GetAbsoluteRootControl());
             Use(V(a).GetRazavIrezIzirInterface());
             Use(V(a).RTFReaderAssigned());
             Use(V(a).GetVDDropSourceClass());
             Use(V(a).GetDragSourceEffects());
             // The plain viewer's own answers, which the editor overrides.
             Use(V(a).TCustomViziVodu::LiveSpellingHeldByChange());
             V(a).TCustomViziVodu::DragSourceReleased(false);
             std::vector<ui::TWinControl *> order;
             V(a).GetTabOrderList(order);
             V(a).LiveSpellingValidateWord(a.Text());
             V(a).InvalidateWithInplaceEditors();
         }},
        // ---- Animation and the smart popup ----
        {"viewer.Animation", TReach::Read,
         [](TArgs &a) {
             // One step per call and in no fixed order, so stopping, a timer tick or freeing can
             // come without a start before it, and a start can follow a start.
             switch (a.Byte() % 5) {
             case 0:
                 V(a).StartAnimation();
                 break;
             case 1:
                 V(a).StopAnimation();
                 break;
             case 2:
                 V(a).ResetAnimation();
                 break;
             case 3:
                 V(a).AnimationTimer();
                 break;
             default:
                 V(a).FreeAnimators();
                 break;
             }
         }},
        {"viewer.SmartPopup", TReach::Read,
         [](TArgs &a) {
             switch (a.Byte() % 5) {
             case 0: {
                 TVDSmartPopupProperties copy;
                 copy.Assign(V(a).GetSmartPopupProperties());
                 // The copy is made in either case, but a false flag passes null in its place. The
                 // copy ends with this case, so its address is good only during the call.
                 V(a).SetSmartPopupProperties(a.Bool() ? &copy : nullptr);
                 break;
             }
             case 1:
                 V(a).SetSmartPopupVisible(a.Bool());
                 break;
             case 2:
                 V(a).ShowSmartPopupButton();
                 break;
             case 3:
                 V(a).DestroySmartPopupButton();
                 break;
             default:
                 Use(V(a).GetSmartPopupVisible());
                 break;
             }
         }},
        {"viewer.Mouse", TReach::Read, [](TArgs &a) { V(a).GenerateMouseMove(); }},
        // The handlers the writers and readers ask (the program's end takes them away).
        {"viewer.Handlers", TReach::Read,
         [](TArgs &a) {
             const bool on = a.Bool();
             switch (a.Byte() % 3) {
             case 0:
                 // The lambda is wrapped in the event type because a bare lambda and nullptr have
                 // no common type for the conditional. It captures nothing, so it stays valid
                 // after this function has returned and later calls run with it; a false flag
                 // clears the handler again.
                 V(a).OnProgress = on ? TVDProgressEvent([](ui::TComponent *, TVDLongOperation,
                                                            TVDProgressStage, int32_t) {})
                                      : nullptr;
                 break;
             case 1:
                 // Answers with the same fixed text for any control and format, and takes nothing
                 // from the control itself.
                 V(a).OnSaveComponentToFile =
                     on ? TVDSaveComponentToFileEvent(
                              [](ui::TComponent *, const rtl::UnicodeString &, ui::TControl *,
                                 TVDSaveFormat, rtl::UnicodeString &out) { out = u"[control]"; })
                        : nullptr;
                 break;
             default:
                 // Appends to the hint it is given instead of replacing it: "ab" becomes "ab!",
                 // and an empty hint becomes "!", so with this handler no hint stays empty.
                 V(a).OnItemHint =
                     on ? TVDItemHintEvent([](ui::TComponent *, TCustomVDData &, int32_t,
                                              rtl::UnicodeString &hint) { hint += u"!"; })
                        : nullptr;
                 break;
             }
         }},
    };
    return calls;
}

} // namespace wbfuzz::documentapi
