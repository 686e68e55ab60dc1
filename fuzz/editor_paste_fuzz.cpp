// Pasting into the editor control: any bytes put on the clipboard as the native-format block
// (a length, then a document), RTF, UTF-16 or 8-bit text (chosen by the first byte's low two
// bits), pasted into a small document with sticking text styles and a list at one of its places
// (the first byte's next three bits; fuzz/FuzzEditor.h), then undone and redone. With the
// first byte's sixth bit, what follows the first zero byte goes beside it as "HTML Format", whose
// source page an RTF paste takes its links' folder from.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzEditor.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"

#include <cstring>

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 18)) {
        return;
    }
    wbfuzz::TFuzzEditor &editors = wbfuzz::TheFuzzEditor();
    wbfuzz::LimitDecodedSizes();
    const uint32_t formats[] = {CF_VDF, CF_RTF, gfx::CF_UNICODETEXT, gfx::CF_TEXT};
    const uint32_t format = formats[input[0] % 4];
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    size_t size = input.size() - 1;
    if ((input[0] & 0x20) != 0) {
        const auto *zero = static_cast<const uint8_t *>(std::memchr(input.data() + 1, 0, size));
        if (zero) {
            const size_t at = size_t(zero - input.data());
            clip.SetBuffer(CF_HTML, zero + 1, input.size() - at - 1);
            size = at - 1;
        }
    }
    clip.SetBuffer(format, input.data() + 1, size);
    clip.Close();
    TViziVoduEdit &editor =
        editors.Start(wbfuzz::AddStickingStylesAndList, wbfuzz::AddStickingParagraphs);
    const rtl::TScopeExit finish([&editors]() noexcept { editors.Finish(); });
    wbfuzz::PlaceCaret(editor, input[0] / 4u);
    editor.Paste();
    editor.Undo();
    editor.Redo();
}
