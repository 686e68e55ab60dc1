// The editor programs' operations on the caret's item and the editor's own setters: texts,
// tags, properties, item infos, checkpoints, search, string insertion, clipboard formats, modes
// and file insertion (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/ui/Messages.h"

#include <cstdio>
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
        case 2: {
            // Raw text is in the item's own form: two bytes a character in a Unicode item (odd
            // bytes there are refused with an error).
            std::string raw = "r" + std::to_string(a);
            if (doc.GetItem(e.GetCurItemNo())->ItemOptions.Contains(vdioUnicode)) {
                std::string wide;
                for (const char c : raw) {
                    wide += c;
                    wide += '\0';
                }
                raw = wide;
            }
            e.SetCurrentItemTextR(raw);
            break;
        }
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

} // namespace wbfuzz::editorops
