// Pasting into the editor control: any bytes put on the clipboard as the native-format block
// (a length, then a document), RTF, UTF-16 or 8-bit text (chosen by the first byte's low two
// bits), pasted into a small document with sticking text styles and a list at one of its places
// (the first byte's next three bits; fuzz/FuzzEditor.h), then undone and redone.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzEditor.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"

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
    clip.SetBuffer(format, input.data() + 1, input.size() - 1);
    clip.Close();
    TViziVoduEdit &editor =
        editors.Start(wbfuzz::AddStickingStylesAndList, wbfuzz::AddStickingParagraphs);
    const rtl::TScopeExit finish([&editors]() noexcept { editors.Finish(); });
    wbfuzz::PlaceCaret(editor, input[0] / 4u);
    editor.Paste();
    editor.Undo();
    editor.Redo();
}
