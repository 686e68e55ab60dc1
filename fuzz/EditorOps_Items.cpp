// The editor programs' operations on the caret's item and the editor's own setters: texts,
// tags, properties, item infos, checkpoints, search, string insertion, clipboard formats, modes,
// file insertion, the operations the Editor kinds leave out, the getters and another program's
// drop (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

#include <cstdio>
#include <iterator>
#include <string>

#include <unistd.h>

namespace wbfuzz::editorops {

namespace {

rtl::UnicodeString Numbered(const char16_t *prefix, uint8_t a) {
    return prefix + rtl::Utf8ToUtf16(std::to_string(a));
}

bool TextItem(TCustomVDData &doc, int32_t itemNo) {
    return itemNo >= 0 && itemNo < doc.ItemCount() && doc.GetItem(itemNo)->StyleNo >= 0;
}

// Raw text is in the item's own form: two bytes a character in a Unicode item (odd bytes there
// are refused with an error).
TVDRawByteString RawFor(TCustomVDData &doc, int32_t itemNo, const std::string &text) {
    if (!doc.GetItem(itemNo)->ItemOptions.Contains(vdioUnicode)) {
        return text;
    }
    std::string wide;
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// The first item of doc from `from` on (round to the start) that is of type T, or -1.
template <class T> int32_t FirstItemOf(TCustomVDData &doc, int32_t from) {
    const int32_t n = doc.ItemCount();
    for (int32_t i = 0; i < n; ++i) {
        if (dynamic_cast<T *>(doc.GetItem((from + i) % n))) {
            return (from + i) % n;
        }
    }
    return -1;
}

} // namespace

// The innermost editor's caret item read in every form, with what each must agree on.
void TProgram::CheckCaretItem(TCustomViziVoduEdit &e) {
    TCustomVDData &doc = e.GetVDData();
    const int32_t itemNo = e.GetCurItemNo();
    if (itemNo < 0 || itemNo >= doc.ItemCount()) {
        return;
    }
    const int32_t offs = e.GetOffsetInCurItem();
    if (offs < doc.GetOffsBeforeItem(itemNo) || offs > doc.GetOffsAfterItem(itemNo)) {
        Fail("the caret's offset " + std::to_string(offs) + " lies outside its item " +
             std::to_string(itemNo));
    }
    if (e.GetCurrentItem() != doc.GetItem(itemNo)) {
        Fail("the current item is not the caret's item");
    }
    if (e.GetCurrentItemTextW() != doc.GetItemTextW(itemNo)) {
        Fail("the current item's text differs from its item's");
    }
    (void)e.GetCurItemStyle();
    (void)e.GetCurrentItemTextA();
    (void)e.GetCurrentItemTextR();
    (void)e.GetCurrentTag();
    if (dynamic_cast<TVDRectItemInfo *>(doc.GetItem(itemNo))) {
        (void)e.GetCurrentItemVAlign();
    }
    int32_t line = 0, col = 0;
    e.GetCurrentLineCol(line, col);
    (void)e.IsCaretAtTheBeginningOfLine();
    (void)e.CanDelete();
    (void)e.CanPaste();
    (void)e.UndoName();
    (void)e.RedoName();
}

// kind 9 the caret item's text (a & 7 below 4: through SetCurrentItemText, its A and raw
// forms, emptied) or item a >> 2's (4 and 5: its A form; 6 and 7), text items only; 10 the caret
// item's tag or item a >> 2's; 11 an extra property of the caret item or of item a >> 3, or the
// document's own properties; 12 the caret item's info by its class (break, picture, control,
// bullet, hotspot), its alignment, a picture made hot and back; 13 checkpoints at the caret and of
// an item, the page break there, the text flow cleared; 14 a search, the current word or line
// selected; 15 strings, bullets and hotspots inserted; 16 the clipboard's other formats pasted; 17
// the modes: modified, enabled, the custom undo group, a background picture, templates applied; 18
// a file of the document inserted in its native, RTF or text forms.
void TProgram::ItemOp(uint8_t kind, uint8_t a) {
    TCustomViziVoduEdit &e = W.Innermost();
    TCustomVDData &doc = e.GetVDData();
    CheckCaretItem(e);
    const int32_t item = doc.ItemCount() > 0 ? (a >> 2) % doc.ItemCount() : 0;
    FEdit = true;
    switch (kind) {
    case 9:
        // Only a text item has a text to set: the others refuse with an exception.
        if (!TextItem(doc, (a & 4) ? item : e.GetCurItemNo())) {
            break;
        }
        switch (a & 7) {
        case 0:
            e.SetCurrentItemText(Numbered(u"т", a));
            break;
        case 1:
            e.SetCurrentItemTextA("a" + std::to_string(a));
            break;
        case 2:
            e.SetCurrentItemTextR(RawFor(doc, e.GetCurItemNo(), "r" + std::to_string(a)));
            break;
        case 3:
            e.SetCurrentItemTextW(u"");
            break;
        case 4:
        case 5:
            e.SetItemTextEdA(item, "i" + std::to_string(a));
            break;
        default:
            e.SetItemTextEd(item, Numbered(u"и", a));
            break;
        }
        break;
    case 10:
        if (a & 1) {
            e.SetCurrentTag(Numbered(u"tag", a));
        } else {
            e.SetItemTagEd(item, a & 2 ? rtl::UnicodeString() : Numbered(u"t", a));
        }
        break;
    case 11:
        ExtraProperty(e, a);
        break;
    case 12:
        ItemInfo(e, a);
        break;
    case 13:
        CheckpointOp(e, a);
        break;
    case 14:
        FEdit = false;
        SearchOp(e, a);
        break;
    case 15:
        InsertString(e, a);
        break;
    case 16:
        W.PristineStyles = false;
        PasteFormat(e, a);
        break;
    case 17:
        FEdit = false;
        ModeOp(e, a);
        break;
    default:
        W.PristineStyles = false;
        InsertFile(e, a);
        break;
    }
}

// a & 7: an integer property of the caret item (a >> 3 its number and value), a string one, an
// integer property of item a >> 3, the document's integer, string and float properties.
void TProgram::ExtraProperty(TCustomViziVoduEdit &e, uint8_t a) {
    const int32_t prop = 1 + (a >> 3) % VDExtraItemPropertyLast;
    const int32_t value = (a >> 3) % 3;
    const bool reformat = a & 64;
    TCustomVDData &doc = e.GetVDData();
    switch (a & 7) {
    case 0:
        e.SetCurrentItemExtraIntProperty(TVDExtraItemProperty(prop), value, true);
        break;
    case 1: {
        const auto sprop = TVDExtraItemStrProperty(1 + (a >> 3) % VDExtraItemStrPropertyLast);
        rtl::UnicodeString before;
        e.GetCurrentItemExtraStrProperty(sprop, before);
        e.SetCurrentItemExtraStrProperty(sprop, before + u"s", true);
        break;
    }
    case 2:
        if (doc.ItemCount() > 0) {
            int32_t before = 0;
            e.GetCurrentItemExtraIntProperty(TVDExtraItemProperty(prop), before);
            e.SetItemExtraIntPropertyEd((a >> 3) % doc.ItemCount(), TVDExtraItemProperty(prop),
                                        value, true);
        }
        break;
    case 3:
        W.Main().SetIntPropertyEd(TVDIntProperty(((a >> 3) % 14)), 5 + value, reformat);
        break;
    case 4:
        W.Main().SetStrPropertyEd(TVDStrProperty((a >> 3) % 3), Numbered(u"p", a), reformat);
        break;
    default:
        W.Main().SetFloatPropertyEd(TVDFloatProperty((a >> 3) % 6), 5 + value, reformat);
        break;
    }
    // Unformatted, the application formats and reports the change itself, as after a batch.
    if ((a & 7) >= 3 && !reformat) {
        W.Main().Format();
        W.Main().Change();
    }
}

// a & 2: the alignment of the caret item (a & 1: of item a >> 3) set to (a >> 3) % 4; else by
// the caret item's class, a break's, picture's, control's, bullet's or hotspot's info given anew
// (a & 1: through the item's number, or a control resized), or (a & 4) a picture made hot or a
// hot one plain. a & 128: the caret item's modification begun and ended around it.
void TProgram::ItemInfo(TCustomViziVoduEdit &e, uint8_t a) {
    TCustomVDData &doc = e.GetVDData();
    const int32_t itemNo = e.GetCurItemNo();
    if (itemNo < 0 || itemNo >= doc.ItemCount()) {
        return;
    }
    int32_t modify = 0;
    if (a & 128) {
        e.BeginCurrentItemModify(modify);
    }
    TCustomVDItemInfo *item = doc.GetItem(itemNo);
    const TVDTag tag = Numbered(u"i", a);
    const TVDVAlign vAlign = TVDVAlign((a >> 3) % 4);
    // Only items of a rectangle have an alignment: the others refuse with an exception.
    const int32_t aligned = (a & 1) ? (a >> 3) % doc.ItemCount() : itemNo;
    if (a & 2) {
        if ((a & 1) && dynamic_cast<TVDRectItemInfo *>(doc.GetItem(aligned))) {
            e.SetItemVAlignEd(aligned, vAlign);
        } else if (dynamic_cast<TVDRectItemInfo *>(item)) {
            e.SetCurrentItemVAlign(vAlign);
        }
    } else if (dynamic_cast<TVDHotGraphicItemInfo *>(item) && (a & 4)) {
        e.ConvertToPicture(itemNo);
    } else if (dynamic_cast<TVDGraphicItemInfo *>(item)) {
        if (a & 4) {
            e.ConvertToHotPicture(itemNo);
        } else if (a & 1) {
            e.SetPictureInfoEd(itemNo, "p", std::make_unique<gfx::TBitmap>(6 + a % 9, 6), vAlign,
                               tag);
        } else {
            TVDAnsiString name;
            gfx::TGraphic *gr = nullptr;
            TVDVAlign was = vdvaBaseline;
            TVDTag wasTag;
            e.GetCurrentPictureInfo(name, gr, was, wasTag);
            // Its own picture given back: the item keeps it, the new one shows a copy.
            e.SetCurrentPictureInfo(name + "p", std::unique_ptr<gfx::TGraphic>(gr), vdvaAbsMiddle,
                                    tag);
        }
    } else if (dynamic_cast<TVDBreakItemInfo *>(item)) {
        TVDStyleLength width = 0;
        TVDBreakStyle style = vdbsLine;
        TColor color = gfx::clNone;
        TVDTag was;
        e.GetCurrentBreakInfo(width, style, color, was);
        if (a & 1) {
            e.SetBreakInfoEd(itemNo, width + 1, TVDBreakStyle((a >> 3) % 5), color, tag);
        } else {
            e.SetCurrentBreakInfo(width + 1, TVDBreakStyle((a >> 3) % 5), gfx::clRed, tag);
        }
    } else if (dynamic_cast<TVDControlItemInfo *>(item)) {
        TVDAnsiString name;
        ui::TControl *ctrl = nullptr;
        TVDVAlign was = vdvaBaseline;
        TVDTag wasTag;
        e.GetCurrentControlInfo(name, ctrl, was, wasTag);
        if (a & 1) {
            e.ResizeCurrentControl(10 + a % 50, 10 + a % 30);
            // The resize's handlers may have replaced the document: the item is asked for again
            // (a number past the last item is the caller's error).
            auto *still = itemNo < doc.ItemCount()
                              ? dynamic_cast<TVDControlItemInfo *>(doc.GetItem(itemNo))
                              : nullptr;
            if (still) {
                e.AdjustControlPlacement(itemNo);
                e.AdjustControlPlacement2(still->GetControl());
            }
        } else {
            e.SetCurrentControlInfo(name + "c", vdvaMiddle, tag);
        }
    } else if (dynamic_cast<TVDHotspotItemInfo *>(item)) {
        TVDAnsiString name;
        int32_t image = 0, hotImage = 0;
        gfx::TCustomImageList *list = nullptr;
        TVDTag was;
        e.GetCurrentHotspotInfo(name, image, hotImage, list, was);
        e.SetCurrentHotspotInfo(name + "h", 1 - image, hotImage, list, tag);
    } else if (dynamic_cast<TVDBulletItemInfo *>(item)) {
        TVDAnsiString name;
        int32_t image = 0;
        gfx::TCustomImageList *list = nullptr;
        TVDTag was;
        e.GetCurrentBulletInfo(name, image, list, was);
        e.SetCurrentBulletInfo(name + "b", 1 - image, list, tag);
    }
    if (a & 128) {
        e.EndCurrentItemModify(modify);
    }
}

// a & 7: the caret's checkpoint renamed, removed, removed where the caret stands, item a >> 3's
// removed or given one, the page break before the caret removed, the text flow cleared.
void TProgram::CheckpointOp(TCustomViziVoduEdit &e, uint8_t a) {
    TCustomVDData &doc = e.GetVDData();
    const int32_t itemNo = doc.ItemCount() > 0 ? (a >> 3) % doc.ItemCount() : 0;
    (void)e.GetCurrentCheckpoint();
    (void)e.GetCheckpointAtCaret();
    switch (a & 7) {
    case 0:
        e.SetCurrentCheckpointInfo(u"c", Numbered(u"renamed", a), a & 8);
        break;
    case 1:
        e.RemoveCurrentCheckpoint();
        break;
    case 2:
        e.RemoveCheckpointAtCaret();
        break;
    case 3:
        e.RemoveCheckpointEd(itemNo);
        break;
    case 4:
        e.SetCheckpointInfoEd(itemNo, u"s", Numbered(u"set", a), a & 8);
        break;
    case 5:
        e.RemoveCurrentPageBreak();
        break;
    default:
        e.ClearTextFlow(a & 8, a & 16);
        break;
    }
}

// A search for one of a few texts, its options from a's bits (found, it is selected), or the
// caret's word or line selected.
void TProgram::SearchOp(TCustomViziVoduEdit &e, uint8_t a) {
    static const char16_t *const texts[] = {u"o", u"two", u"ONE", u"сл"};
    TVDESearchOptions options;
    for (int bit = 0; bit < 5; ++bit) {
        if (a & (4 << bit)) {
            options.Include(TVDESearchOption(bit));
        }
    }
    switch (a & 3) {
    case 0:
        e.SearchText(texts[(a >> 2) % 4], options);
        break;
    case 1:
        e.SearchTextA("t", options);
        break;
    case 2:
        e.SelectCurrentWord();
        break;
    default:
        e.SelectCurrentLine();
        break;
    }
    e.Invalidate();
}

// a & 7: a tagged string (its A form with a & 8), A text (the caret before it with a & 8), a
// bullet, a hotspot, the caret's text style set to style a >> 3 (applied when typing next), a
// raw Unicode string.
void TProgram::InsertString(TCustomViziVoduEdit &e, uint8_t a) {
    switch (a & 7) {
    case 0:
        if (a & 8) {
            e.InsertStringATag("sa", Numbered(u"t", a));
        } else {
            e.InsertStringTag(u"строка", Numbered(u"t", a));
        }
        break;
    case 1:
        e.InsertTextA("a\r\nb", a & 8);
        break;
    case 2:
        e.InsertBullet((a >> 3) & 1, &BulletImages());
        break;
    case 3:
        e.InsertHotspot((a >> 3) & 1, 1 - ((a >> 3) & 1), &BulletImages());
        break;
    case 4:
        FEdit = false;
        e.SetActualCurTextStyleNo((a >> 3) % e.GetStyle()->GetTextStyles().GetCount());
        break;
    default:
        e.InsertStringWTag(u"\t\u0301x", u"");
        break;
    }
}

// The clipboard holding a bitmap, text or a URL, pasted as a bitmap (a & 8: named by the text),
// a metafile, A text, a URL or graphic files.
void TProgram::PasteFormat(TCustomViziVoduEdit &e, uint8_t a) {
    gfx::TClipboard &clip = gfx::Clipboard();
    switch (a & 7) {
    case 0: {
        gfx::TBitmap picture(12, 7);
        clip.Assign(picture);
        e.PasteBitmap(a & 8);
        break;
    }
    case 1:
        e.PasteMetafile(a & 8);
        break;
    case 2:
        clip.SetAsText(u"pasted A");
        e.PasteTextA();
        break;
    case 3:
        clip.SetAsText(u"https://example.org/" + Numbered(u"p", a));
        e.PasteURL();
        break;
    default:
        e.PasteGraphicFiles(a & 8, a & 16);
        break;
    }
}

// a & 7: the main editor marked modified or not, disabled and enabled, a custom undo group
// begun for a text then inserted, its background picture set or taken away, template
// (a >> 4) % 4 - 1 applied to the caret's paragraphs or (a & 8) text, the tab navigation set
// (a & 8: another first, refused) and Tab pressed, the change handlers registered and taken
// away.
void TProgram::ModeOp(TCustomViziVoduEdit &e, uint8_t a) {
    TViziVoduEdit &main = W.Main();
    switch (a & 7) {
    case 0:
        main.SetModified(a & 8);
        break;
    case 1:
        main.SetEnabled(a & 8);
        break;
    case 2:
        // The group names what the next edit records.
        FEdit = true;
        main.BeginUndoCustomGroup(Numbered(u"custom", a));
        e.InsertText(u"c");
        break;
    case 3: {
        FEdit = true;
        gfx::TBitmap picture(4, 4);
        main.SetBackgroundImageEd(a & 8 ? &picture : nullptr, true);
        break;
    }
    case 4:
        FEdit = true;
        W.PristineStyles = false;
        if (a & 8) {
            e.ApplyTextStyleTemplate(int32_t((a >> 4) % 4) - 1, a & 64, true);
        } else {
            e.ApplyStyleTemplate(int32_t((a >> 4) % 4) - 1, a & 64);
        }
        break;
    case 5:
        // The editor keeps Tab for itself: another navigation is refused, and Tab inserts.
        FEdit = FTyped = true;
        if (a & 8) {
            try {
                main.SetTabNavigation(TVDTabNavigationType(1 + (a >> 4) % 2));
                Fail("the editor took a tab navigation");
            } catch (const EViziVoduError &) {
            }
        }
        main.SetTabNavigation(vdtnNone);
        e.KeyPressForTesting(ui::VK_TAB, {});
        break;
    default: {
        ui::TComponent owner(nullptr);
        const ui::TNotifyEvent nothing = [](ui::TComponent *) {};
        main.RegisterCurTextStyleChangeHandler(&owner, nothing);
        main.RegisterCurParaStyleChangeHandler(&owner, nothing);
        main.RegisterCaretMoveHandler(&owner, nothing);
        main.SetModified(!main.GetModified());
        main.UnregisterCurTextStyleChangeHandler(&owner);
        main.UnregisterCurParaStyleChangeHandler(&owner);
        main.UnregisterCaretMoveHandler(&owner);
        break;
    }
    }
}

// The main document written to a file in native form, RTF or text, and the file inserted at the
// caret (a & 7: native, RTF, OEM text, UTF-16 text, UTF-8 text, text of a code page).
void TProgram::InsertFile(TCustomViziVoduEdit &e, uint8_t a) {
    const std::string file = "/dev/shm/editor_ops_insert." + std::to_string(getpid());
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(file);
    {
        const rtl::TValueScope checking(FChecking, true);
        const uint8_t form = a & 7;
        if (form == 0) {
            W.Main().SaveVDF(name, false);
        } else if (form == 1) {
            W.Main().SaveRTF(name, false);
        } else if (form == 3) {
            W.Main().SaveTextW(name, 80);
        } else {
            W.Main().SaveText(name, 80, 1251);
        }
    }
    switch (a & 7) {
    case 0:
        e.InsertVDFFromFileEd(name);
        break;
    case 1:
        e.InsertRTFFromFileEd(name);
        break;
    case 2:
        e.InsertOEMTextFromFile(name);
        break;
    case 3:
        e.InsertTextFromFileW(name);
        break;
    case 4:
        e.InsertTextFromFileUTF8(name);
        break;
    default:
        e.InsertTextFromFile(name, 1251);
        break;
    }
    std::remove(file.c_str());
}

// kind % 9: 0 item a >> 2 changed by the application through the document between the
// editor's BeginItemModify and EndItemModify (a text item's text, else nothing); 1 the first
// bullet or hotspot from item a >> 2 on given a new name, image and tag by its number; 2 an
// extra property through its number (a & 3: the caret item's integer one, its string one, item
// a >> 4's string one); 3 the caret's item split; 4 a link, raw Unicode text or text with the
// caret before it (a % 3); 5 text pasted, or (a & 1) the selection deleted; 6 a character typed
// while a handler of item text edits gives the item a tag (a & 1) and text style a >> 1; 7 the
// custom caret on for a tick and off again; 8 the editor asked whether it may change.
void TProgram::EditorMore() {
    const uint8_t kind = B() % 9, a = B();
    TCustomViziVoduEdit &e = W.Innermost();
    TCustomVDData &doc = e.GetVDData();
    const int32_t count = doc.ItemCount();
    const int32_t item = count > 0 ? (a >> 2) % count : -1;
    FEdit = kind >= 1 && kind <= 6;
    switch (kind) {
    case 0: {
        if (item < 0) {
            break;
        }
        int32_t modify = 0;
        e.BeginItemModify(item, modify);
        if (TextItem(doc, item)) {
            Unrecorded();
            doc.SetItemTextR(item, RawFor(doc, item, "m" + std::to_string(a)));
        }
        e.EndItemModify(item, modify);
        break;
    }
    case 1: {
        const int32_t bullet = item < 0 ? -1 : FirstItemOf<TVDBulletItemInfo>(doc, item);
        if (bullet < 0) {
            break;
        }
        const TVDTag tag = Numbered(u"b", a);
        if (dynamic_cast<TVDHotspotItemInfo *>(doc.GetItem(bullet))) {
            e.SetHotspotInfoEd(bullet, "h" + std::to_string(a), a & 1, (a >> 1) & 1,
                               &BulletImages(), tag);
        } else {
            e.SetBulletInfoEd(bullet, "b" + std::to_string(a), a & 1, &BulletImages(), tag);
        }
        break;
    }
    case 2: {
        const int32_t prop = 1 + (a >> 2) % VDExtraItemPropertyLast;
        const int32_t sprop = 1 + (a >> 2) % VDExtraItemStrPropertyLast;
        switch (a & 3) {
        case 0: {
            int32_t value = 0;
            e.GetCurrentItemExtraIntPropertyEx(prop, value);
            e.SetCurrentItemExtraIntPropertyEx(prop, value + 1, true);
            break;
        }
        case 1: {
            rtl::UnicodeString value;
            e.GetCurrentItemExtraStrPropertyEx(sprop, value);
            e.SetCurrentItemExtraStrPropertyEx(sprop, value + u"x", true);
            break;
        }
        default:
            if (count > 0) {
                e.SetItemExtraStrPropertyEd((a >> 4) % count, TVDExtraItemStrProperty(sprop),
                                            Numbered(u"s", a), true);
            }
            break;
        }
        break;
    }
    case 3:
        e.SplitAtCaret();
        break;
    case 4:
        switch (a % 3) {
        case 0:
            e.InsertLink(u"https://example.org/" + Numbered(u"l", a), Numbered(u"link", a));
            break;
        case 1:
            e.InsertRawUnicode(u"r\u0301\u00e9" + Numbered(u"", a));
            break;
        default:
            e.InsertTextW(u"w\r\nx", true);
            break;
        }
        break;
    case 5:
        if (a & 1) {
            e.DeleteSelection();
        } else {
            gfx::Clipboard().SetAsText(Numbered(u"pasted W", a));
            e.PasteTextW();
        }
        break;
    case 6: {
        FTyped = true;
        const int32_t styles = W.Style().GetTextStyles().GetCount();
        W.Main().SetOnItemTextEdit([a, styles](TCustomViziVoduEdit *, const TVDRawByteString &,
                                               TCustomVDData &, int32_t, TVDTag &tag,
                                               int32_t &styleNo) {
            if (a & 1) {
                tag = u"edited";
            }
            styleNo = (a >> 1) % styles;
        });
        if (!W.Main().GetOnItemTextEdit()) {
            Fail("the editor lost its handler of item text edits");
        }
        e.TypeTextForTesting(u"e");
        W.Main().SetOnItemTextEdit(nullptr);
        break;
    }
    case 7: {
        TViziVoduEdit &main = W.Main();
        main.CustomCaretInterval = 500;
        main.OnDrawCustomCaret = [](TCustomViziVoduEdit *, gfx::TCanvas &canvas,
                                    const rtl::TRect &r) { canvas.FillRect(r); };
        main.OnMeasureCustomCaret = [a](TCustomViziVoduEdit *, rtl::TRect &r) {
            r.Right = r.Left + 1 + a % 4;
        };
        if (!main.UsesCustomCaret()) {
            Fail("an editor with an interval and a drawing handler draws no caret of its own");
        }
        main.ActivateCustomCaretTimer();
        main.Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId);
        main.DrawCustomCaret();
        W.PaintAndScroll();
        main.ClearCustomCaret();
        main.DeactivateCustomCaretTimer();
        main.CustomCaretInterval = 0;
        main.OnDrawCustomCaret = nullptr;
        main.OnMeasureCustomCaret = nullptr;
        if (main.CustomCaretTimerActive() || main.UsesCustomCaret()) {
            Fail("the custom caret stayed on");
        }
        break;
    }
    default:
        (void)e.CanChange();
        break;
    }
}

// The caret item's getters of the innermost editor with property numbers and item classes from
// a and b (below the first, past the last), which must change nothing a program sees and agree
// with the document.
void TProgram::Getters() {
    const uint8_t a = B(), b = B();
    TCustomViziVoduEdit &e = W.Innermost();
    TCustomVDData &doc = e.GetVDData();
    const std::string before = Seen();
    for (TCustomViziVoduEdit *editor : W.Chain()) {
        if (editor->LockCountForTesting() != 0) {
            Fail("an editor is left locked for updates between operations");
        }
    }
    static const TVDItemClass classes[] = {
        &TCustomVDItemInfo::ClassInfo, &TVDTextItemInfo::ClassInfo,
        &TVDRectItemInfo::ClassInfo,   &TVDGraphicItemInfo::ClassInfo,
        &TVDBulletItemInfo::ClassInfo, &TVDHotspotItemInfo::ClassInfo,
        &TVDTableItemInfo::ClassInfo,  &TVDControlItemInfo::ClassInfo,
        &TVDBreakItemInfo::ClassInfo,
    };
    TCustomViziVoduEdit *holder = nullptr;
    TCustomVDItemInfo *found = nullptr;
    if (e.GetCurrentItemEx(classes[a % std::size(classes)], holder, found) &&
        (!holder ||
         holder->GetEditVDData().GetItem(holder->GetEditVDData().GetCurItemNo()) != found)) {
        Fail("the current item of its class is not its editor's caret item");
    }
    int32_t value = 0;
    rtl::UnicodeString text;
    (void)e.GetCurrentItemExtraIntPropertyEx(int32_t(a % (VDExtraItemPropertyLast + 3)) - 1, value);
    (void)e.GetCurrentItemExtraStrPropertyEx(int32_t(b % (VDExtraItemStrPropertyLast + 3)) - 1,
                                             text);
    (void)e.GetCurrentItemExtraStrProperty(
        TVDExtraItemStrProperty(1 + b % VDExtraItemStrPropertyLast), text);
    const int32_t itemNo = e.GetCurItemNo();
    const rtl::UnicodeString itemText = e.GetCurrentItemText();
    if (itemNo >= 0 && itemNo < doc.ItemCount() && itemText != doc.GetItemTextW(itemNo)) {
        Fail("the current item's text differs from its item's");
    }
    // Each kind's info, refused with an error for the other kinds.
    try {
        TVDTag tag;
        e.GetCurrentTextInfo(text, tag);
        if (text != itemText) {
            Fail("the current text info differs from the current item's text");
        }
    } catch (const EViziVoduError &) {
    }
    try {
        TVDAnsiString name;
        int32_t image = 0, hotImage = 0;
        gfx::TCustomImageList *list = nullptr;
        TVDTag tag;
        if (b & 1) {
            e.GetCurrentHotspotInfo(name, image, hotImage, list, tag);
        } else {
            e.GetCurrentBulletInfo(name, image, list, tag);
        }
    } catch (const EViziVoduError &) {
    }
    try {
        TVDAnsiString name;
        gfx::TGraphic *picture = nullptr;
        TVDVAlign vAlign = vdvaBaseline;
        TVDTag tag;
        e.GetCurrentPictureInfo(name, picture, vAlign, tag);
    } catch (const EViziVoduError &) {
    }
    (void)e.UsesCustomCaret();
    (void)e.CustomCaretTimerActive();
    (void)bool(e.GetOnItemTextEdit());
    int32_t styleNo = 0;
    (void)e.GetCurrentMisspelling(false, text, styleNo);
    if (Seen() != before) {
        Fail("the getters changed what a program sees");
    }
}

// kind & 3: another program's text, RTF, native bytes of the main document or a URL; kind & 4:
// led away without a drop; dropped at the point (TProgram::Point) in the innermost editor.
void TProgram::DropIn() {
    const uint8_t kind = B();
    const rtl::TPoint p = Point();
    TCustomViziVoduEdit &e = W.Innermost();
    const bool drop = !(kind & 4);
    ui::TMimeItems items;
    switch (kind & 3) {
    case 0:
        items = {{"text/plain;charset=utf-8", "dropped\r\nтекст"}};
        break;
    case 1:
        items = {{"text/rtf", "{\\rtf1 {\\b dropped} rtf\\par}"}};
        break;
    case 2: {
        const rtl::TValueScope checking(FChecking, true);
        items = {{"application/x-vizivodu", W.NativeBytes()}};
        break;
    }
    default:
        items = {{"text/uri-list", "https://example.org/dropped\r\n"}};
        break;
    }
    if (!W.Holds(e)) {
        return;
    }
    W.PristineStyles = false;
    FEdit = drop;
    // A URL is taken only when the application asks for it.
    const TVDDragDropFormats formats = e.AcceptDragDropFormats;
    e.AcceptDragDropFormats.Include(vdddURL);
    const rtl::TPoint o = W.Origin(e);
    ui::DragMimeOverControlForTesting(e, items, {p.X - o.X, p.Y - o.Y}, {}, ui::DROPEFFECT_COPY,
                                      drop);
    if (W.Holds(e)) {
        e.AcceptDragDropFormats = formats;
    }
}

} // namespace wbfuzz::editorops
