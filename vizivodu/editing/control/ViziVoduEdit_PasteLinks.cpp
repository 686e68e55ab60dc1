// Pasting links and files: the clipboard's URL (named by its Internet shortcut's file name),
// picture files pasted as pictures, and the insertion of a link shared with drops.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/ViziVoduEdit_Blocks_p.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeExit.h"

#include <cstring>

namespace vizivodu {

// Reads the first file's name out of a FileGroupDescriptorW block: a 4-byte count, then the first
// descriptor, whose name follows 72 bytes of other fields, hence offset 76. The name is UTF-16,
// low byte first, and ends at a zero unit or after 260 units.
rtl::UnicodeString detail::FirstGroupFileName(const std::vector<uint8_t> &block) {
    constexpr size_t NameOffset = 76, MaxUnits = 260;
    rtl::UnicodeString name;
    // A block too short to hold the count, or with a count of zero, gives an empty name.
    if (block.size() < 4 || (block[0] | block[1] | block[2] | block[3]) == 0) {
        return name;
    }
    // Both bytes of a unit must lie inside the block, so a block cut short ends the name early: 80
    // bytes yield at most the two units at 76 and 78.
    for (size_t i = NameOffset; i + 1 < block.size() && name.size() < MaxUnits; i += 2) {
        const auto ch = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
        if (ch == 0) {
            break;
        }
        name += ch;
    }
    return name;
}

rtl::UnicodeString detail::UrlLinkName(const rtl::UnicodeString &url,
                                       const std::vector<uint8_t> *group) {
    const rtl::UnicodeString file = group ? FirstGroupFileName(*group) : rtl::UnicodeString();
    // The last four units are dropped as the extension: "Home.url" has 8 and becomes "Home". A
    // name of four units or fewer would leave nothing to show, so the URL itself is used.
    return file.size() >= 5 ? file.substr(0, file.size() - 4) : url;
}

void TCustomViziVoduEdit::InsertLink(const rtl::UnicodeString &target,
                                     const rtl::UnicodeString &name) {
    // Without a handler nobody can supply a style or tag, so the target goes in as plain text and
    // the name is not used.
    if (!OnReadHyperlink) {
        InsertText(target, false);
        return;
    }
    TVDEditVDData &doc = GetTopLevelEditor()->GetEditVDData();
    int32_t styleNo = GetCurTextStyleNo();
    const bool unicode = doc.IsUnicodeStyle(styleNo);
    TVDRawByteString itemName;
    if (unicode) {
        // The name travels as bytes in the encoding of the current style, UTF-16 here, so "Home"
        // takes 8 bytes.
        itemName.assign(reinterpret_cast<const char *>(name.data()), name.size() * 2);
    } else {
        itemName = rtl::UnicodeToAnsi(name);
    }
    TVDTag itemTag;
    {
        const THandlerRun run(*this);
        OnReadHyperlink(this, target, u"", vdlfURL, styleNo, itemTag, itemName);
    }
    SetCurTextStyleNo(styleNo);
    // The link is an item of its own with the handler's tag; the text at the caret keeps its tag.
    if (doc.IsUnicodeStyle(styleNo)) {
        // The style the handler chose, not the earlier one, decides how itemName is read. A
        // handler that switches between a Unicode and a non-Unicode style must therefore also
        // return the name in the matching encoding.
        rtl::UnicodeString text(itemName.size() / 2, u'\0');
        std::memcpy(text.data(), itemName.data(), text.size() * 2);
        InsertStringWTag(text, itemTag);
    } else {
        InsertStringATag(itemName, itemTag);
    }
}

// True means that a URL was found and handed to InsertLink, which does not report whether it went
// in.
bool TCustomViziVoduEdit::PasteURL() {
    if (CF_URL == 0 || !gfx::Clipboard().HasFormat(CF_URL)) {
        return false;
    }
    const std::vector<uint8_t> block = gfx::Clipboard().GetBuffer(CF_URL);
    const auto *p = reinterpret_cast<const char *>(block.data());
    // The text ends at its first zero byte, or at the block's end when it has none.
    const rtl::UnicodeString url =
        rtl::AnsiToUnicode(std::string_view(p, strnlen(p, block.size())));
    if (url.empty()) {
        return false;
    }
    const uint32_t group = gfx::RegisterClipboardFormat(u"FileGroupDescriptorW");
    if (gfx::Clipboard().HasFormat(group)) {
        const std::vector<uint8_t> block = gfx::Clipboard().GetBuffer(group);
        InsertLink(url, detail::UrlLinkName(url, &block));
    } else {
        InsertLink(url, url);
    }
    return true;
}

bool TCustomViziVoduEdit::PasteGraphicFiles(bool fileNamesAsNames, bool storeFileNames) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->PasteGraphicFiles(fileNamesAsNames, storeFileNames);
    }
    if (!BeforeChange(false) || !gfx::Clipboard().HasFormat(gfx::CF_HDROP)) {
        return false;
    }
    BeginUndoGroup(vdutInsert);
    SetUndoGroupMode(true);
    bool result = false;
    {
        // The group must be closed before live spelling is told to go on below, since an open
        // group counts as holding the thread. The guard also closes it when an exception leaves
        // the loop.
        const rtl::TScopeExit groupOff([&]() noexcept { SetUndoGroupMode(false); });
        for (const rtl::UnicodeString &file : gfx::Clipboard().GetFileNames()) {
            try {
                std::unique_ptr<gfx::TGraphic> g =
                    GlobalGraphicHandler ? GlobalGraphicHandler->LoadFromFile(file) : nullptr;
                const TVDAnsiString name = fileNamesAsNames ? rtl::UnicodeToAnsi(file) : "";
                if (g && InsertPicture(name, std::move(g), DefaultPictureVAlign)) {
                    result = true;
                    if (storeFileNames) {
                        // After the insertion the caret's item is the picture. Storing the file
                        // name while the group is still open keeps it in the same undo step.
                        TVDEditVDData &doc = GetEditVDData();
                        doc.Do_ExtraStrProperty(doc.GetCurItemNo(), vdespImageFileName, file);
                    }
                }
            } catch (const rtl::Exception &) {
                // a file that cannot be read is skipped
            }
        }
    }
    // The pictures were reported inside the group, which holds the spelling thread.
    ContinueLiveSpellingAfterGroup();
    return result;
}

} // namespace vizivodu
