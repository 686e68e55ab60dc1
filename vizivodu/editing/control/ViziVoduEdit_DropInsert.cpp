// Inserting dropped data: the one insertion of a drop (its undo group and the selection of
// what it inserted), the formats tried in their order, and dropped files by their kind.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/ViziVoduEdit_Blocks_p.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"

namespace vizivodu {

// The one insertion of a drop: an undo group (unless a move opened it already) and, at its
// end, the inserted content selected in the editor holding the caret.
struct TCustomViziVoduEdit::TDropInsertion {
    TCustomViziVoduEdit &Editor;
    bool RedrawOff; // a move opened the group and stopped redrawing
    bool Begun = false;
    int32_t StartItemNo = 0, StartOffs = 0;
    bool AtItemStart = false;

    void Begin() {
        if (Begun) {
            return;
        }
        Begun = true;
        if (!RedrawOff) {
            Editor.BeginUndoGroup(vdutInsert);
            Editor.SetUndoGroupMode(true);
            Editor.BeginUpdate();
        }
        TVDEditVDData &d = Editor.GetTopLevelEditor()->GetEditVDData();
        StartItemNo = d.GetCurItemNo();
        StartOffs = d.GetOffsetInCurItem();
        AtItemStart = StartItemNo >= 0 && StartOffs <= d.GetOffsBeforeItem(StartItemNo);
    }

    void End(bool callChange) {
        if (!Begun) {
            return;
        }
        Begun = false;
        if (!RedrawOff) {
            Editor.SetUndoGroupMode(false);
            // A drop that inserted nothing leaves no empty step to undo.
            Editor.GetEditVDData().EndUndoSequence();
        }
        if (callChange) {
            Editor.Change();
        }
        TVDEditVDData &d = Editor.GetTopLevelEditor()->GetEditVDData();
        if (StartItemNo >= 0 && StartItemNo < d.ItemCount()) {
            if (AtItemStart) {
                StartOffs = d.GetOffsBeforeItem(StartItemNo);
            }
            d.SetSelectionBounds(StartItemNo, StartOffs, d.GetCurItemNo(), d.GetOffsetInCurItem());
        }
        if (!RedrawOff) {
            Editor.EndUpdate();
            Editor.RefreshAll();
        }
    }
};

uint32_t TCustomViziVoduEdit::InsertDropped(ui::TDataObject &data, uint32_t format, bool move,
                                            uint32_t allowedEffects, gfx::TPoint pt,
                                            uint32_t keyState, bool redrawOff) {
    TDropInsertion ins{*this, redrawOff};
    constexpr uint32_t numbers[] = {ui::DROPEFFECT_NONE, ui::DROPEFFECT_COPY, ui::DROPEFFECT_MOVE,
                                    ui::DROPEFFECT_LINK};
    // The drop handler's effect stands also when it lets the editor insert the data.
    TVDOleDropEffect effect = vddeNone;
    if (OnOleDrop) {
        effect = move ? vddeMove : vddeCopy;
        bool doDefault = true;
        ins.Begin();
        try {
            RaiseOleDrop(data, keyState, pt, allowedEffects, effect, doDefault);
        } catch (...) {
            ins.End(false);
            throw;
        }
        if (!doDefault) {
            ins.End(true);
            return numbers[effect];
        }
    }
    bool inserted = false;
    if (format != 0) {
        inserted = InsertDroppedFormat(data, format, ins);
    } else {
        const bool unicodeFirst = GetEditVDData().IsUnicodeStyle(GetCurTextStyleNo());
        const uint32_t text1 = unicodeFirst ? gfx::CF_UNICODETEXT : gfx::CF_TEXT;
        const uint32_t text2 = unicodeFirst ? gfx::CF_TEXT : gfx::CF_UNICODETEXT;
        for (uint32_t f : {CF_VDF, CF_RTF, CF_URL, text1, text2, gfx::CF_BITMAP,
                           gfx::CF_ENHMETAFILE, gfx::CF_HDROP}) {
            if (f != 0 && (inserted = InsertDroppedFormat(data, f, ins))) {
                break;
            }
        }
    }
    ins.End(false);
    if (!inserted) {
        return ui::DROPEFFECT_NONE;
    }
    if (effect != vddeNone) {
        return numbers[effect];
    }
    return move ? ui::DROPEFFECT_MOVE : ui::DROPEFFECT_COPY;
}

namespace {

bool FileHasUtf8Signature(const rtl::UnicodeString &fileName) {
    rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    return StreamHasUTF8ByteOrderMark(file);
}

// The name a dropped URL's link gets from the Internet shortcut offered beside it.
rtl::UnicodeString DroppedUrlName(ui::TDataObject &data, const rtl::UnicodeString &url) {
    const uint32_t group = gfx::RegisterClipboardFormat(u"FileGroupDescriptorW");
    std::optional<std::vector<uint8_t>> block;
    if (group != 0 && data.QueryFormat(group)) {
        block = data.GetData(group);
    }
    return detail::UrlLinkName(url, block ? &*block : nullptr);
}

// Another program's metafile through the bounded metafile reader: nullptr for one that breaks
// its format, so that the drop tries its next format.
std::unique_ptr<gfx::TGraphic> DroppedMetafile(const std::vector<uint8_t> &block) {
    gfx::TMetafile metafile;
    try {
        metafile.LoadFromMemory(block.data(), block.size());
    } catch (const rtl::Exception &) {
        return nullptr;
    }
    return detail::MetafilePicture(metafile);
}

} // namespace

// One format when it is admitted and present; false when it gave nothing to insert.
bool TCustomViziVoduEdit::InsertDroppedFormat(ui::TDataObject &data, uint32_t format,
                                              TDropInsertion &ins) {
    if (!OleCanAcceptFormat(format) || !data.QueryFormat(format)) {
        return false;
    }
    if (format == gfx::CF_HDROP) {
        return InsertDroppedFiles(data, ins);
    }
    std::unique_ptr<gfx::TGraphic> picture;
    std::optional<std::vector<uint8_t>> block;
    if (format == gfx::CF_BITMAP) {
        picture = data.GetBitmap();
        if (!picture || picture->Empty()) {
            return false;
        }
    } else if (!(block = data.GetData(format)) || block->empty()) {
        return false;
    } else if (format == gfx::CF_ENHMETAFILE && !(picture = DroppedMetafile(*block))) {
        return false;
    }
    ins.Begin();
    const rtl::TScopeFinally end([&] { ins.End(true); });
    rtl::TMemoryStream stream;
    if (format == CF_VDF) {
        if (!detail::NativeBlock(*block, stream, u"The dropped document")) {
            return false;
        }
        InsertVDFFromStreamEd(stream);
    } else if (format == CF_RTF) {
        stream.Write(block->data(), static_cast<int32_t>(block->size()));
        stream.SetPosition(0);
        InsertRTFFromStreamEd(stream);
    } else if (format == CF_URL) {
        const rtl::UnicodeString url = rtl::AnsiToUnicode(detail::AnsiBlock(*block));
        InsertLink(url, DroppedUrlName(data, url));
    } else if (format == gfx::CF_UNICODETEXT) {
        InsertRawUnicode(detail::UnicodeBlock(*block));
    } else if (format == gfx::CF_TEXT) {
        InsertTextA(detail::AnsiBlock(*block), false);
    } else {
        InsertPicture(TVDAnsiString(), std::move(picture), DefaultPictureVAlign);
    }
    return true;
}

bool TCustomViziVoduEdit::InsertDroppedFiles(ui::TDataObject &data, TDropInsertion &ins) {
    const std::vector<rtl::UnicodeString> files = data.GetFileNames();
    if (files.empty()) {
        return false;
    }
    ins.Begin();
    TVDDropFileAction action = vddfNone;
    bool doDefault = true;
    bool success = false;
    try {
        if (OnDropFiles) {
            const THandlerRun run(*this);
            OnDropFiles(GetRootEditor() ? GetRootEditor() : this, files, action, doDefault);
        }
        if (doDefault) {
            for (const rtl::UnicodeString &file : files) {
                success = InsertDroppedFile(file) || success;
            }
        } else {
            success = action != vddfNone;
        }
    } catch (...) {
        ins.End(false);
        throw;
    }
    ins.End(success);
    return success;
}

// A picture file as a picture; ".rtf", ".vdf" and ".txt" files as their content; other files
// are left out. A file that cannot be read counts as not inserted. A text file is UTF-16 when the
// Unicode test says so (a signature, or a zero byte early in a file of even length), UTF-8 after
// its signature, else 8-bit text in the system's code page.
bool TCustomViziVoduEdit::InsertDroppedFile(const rtl::UnicodeString &fileName) {
    try {
        if (GlobalGraphicHandler) {
            if (std::unique_ptr<gfx::TGraphic> g = GlobalGraphicHandler->LoadFromFile(fileName)) {
                return InsertPicture(TVDAnsiString(), std::move(g), DefaultPictureVAlign);
            }
        }
        const rtl::UnicodeString ext = rtl::LowerCase(rtl::ExtractFileExt(fileName));
        if (ext == u".rtf") {
            InsertRTFFromFileEd(fileName);
            return true;
        }
        if (ext == u".vdf") {
            InsertVDFFromFileEd(fileName);
            return true;
        }
        if (ext != u".txt") {
            return false;
        }
        if (TestFileForUnicode(fileName) == 1) {
            return InsertTextFromFileW(fileName);
        }
        if (FileHasUtf8Signature(fileName)) {
            return InsertTextFromFileUTF8(fileName);
        }
        return InsertTextFromFile(fileName, 0);
    } catch (const rtl::Exception &) {
        return false;
    }
}

} // namespace vizivodu
