// Dropping another program's data on the editor: any bytes offered as the native-format block,
// RTF, UTF-8 text, an enhanced metafile, a PNG picture, a URI list with an Internet shortcut's
// file-group block after its first zero byte, or the content of a text file dropped by name
// (chosen by the first byte's low three bits), dropped at a point the next bits choose in a
// small document with sticking text styles and a list (fuzz/FuzzEditor.h), then undone and
// redone.
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzEditor.h"
#include "fuzz/FuzzTarget.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/DragDrop.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The file that the text-file case drops, one per process.
const std::string &DroppedFileName() {
    static const std::string name =
        "/tmp/editor_drop_fuzz_" + std::to_string(static_cast<long>(getpid())) + ".txt";
    return name;
}

ui::TMimeItems Offered(uint8_t kind, const std::string &bytes) {
    switch (kind % 8) {
    case 0:
        return {{"application/x-vizivodu", bytes}};
    case 1:
        return {{"text/rtf", bytes}};
    case 2:
        return {{"text/plain;charset=utf-8", bytes}};
    case 3:
        return {{"image/x-emf", bytes}};
    case 4:
        return {{"image/png", bytes}};
    case 5: {
        const size_t zero = bytes.find('\0');
        if (zero == std::string::npos) {
            return {{"text/uri-list", bytes}};
        }
        return {{"text/uri-list", bytes.substr(0, zero)},
                {"application/x-FileGroupDescriptorW", bytes.substr(zero + 1)}};
    }
    default:
        std::ofstream(DroppedFileName(), std::ios::binary | std::ios::trunc) << bytes;
        return {{"text/uri-list", "file://" + DroppedFileName() + "\r\n"}};
    }
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    using namespace vizivodu;
    if (input.empty() || input.size() > (1u << 18)) {
        return;
    }
    wbfuzz::TFuzzEditor &editors = wbfuzz::TheFuzzEditor();
    wbfuzz::LimitDecodedSizes();
    TViziVoduEdit &editor =
        editors.Start(wbfuzz::AddStickingStylesAndList, wbfuzz::AddStickingParagraphs);
    const rtl::TScopeExit finish([&editors]() noexcept { editors.Finish(); });
    editor.AcceptDragDropFormats.Include(vdddURL);
    const std::string bytes(reinterpret_cast<const char *>(input.data()) + 1, input.size() - 1);
    const uint32_t place = input[0] / 8u;
    const gfx::TPoint point{static_cast<int32_t>(place % 4) * 40 + 5,
                            static_cast<int32_t>(place / 4) * 12 + 5};
    ui::DragMimeOverControlForTesting(editor, Offered(input[0], bytes), point, {},
                                      ui::DROPEFFECT_COPY, true);
    std::remove(DroppedFileName().c_str());
    editor.Undo();
    editor.Redo();
}
