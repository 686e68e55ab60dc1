// The native format's control streams: a control a document holds, written and read with the
// class library's component stream.
#include "vizivodu/formats/vdf/VDFHelpers.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/WinControl.h"

namespace vizivodu {

namespace {

// Turns a control into the bytes of a component stream and back, as raw bytes or as hex text. Both
// saving functions take their bytes from one in-memory writer, and both loading functions end in
// LoadControl, which fills the control the caller already holds or lets the stream create one. The
// caller's unique_ptr owns the control throughout, and a component stream that throws while it is
// read leaves that pointer empty.
std::string SaveControl(ui::TControl &control) {
    rtl::TMemoryStream stream;
    rtl::TWriter writer(stream);
    writer.WriteRootComponent(control);
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       static_cast<size_t>(stream.GetSize()));
}

bool LoadControl(std::string_view bytes, std::unique_ptr<ui::TControl> &control,
                 const rtl::UnicodeString &className, const rtl::TReader::TErrorEvent &onError,
                 ui::TWinControl *parent) {
    // A class name given here replaces the caller's control. If the class is not registered,
    // control stays empty and the reader below creates one from the stream itself.
    if (!className.empty()) {
        const rtl::TClassInfo *info = rtl::GetClass(rtl::Utf16ToUtf8(className));
        control.reset();
        if (info != nullptr && info->CreateComponent) {
            std::unique_ptr<rtl::TComponent> made(info->CreateComponent(nullptr));
            if (auto *typed = dynamic_cast<ui::TControl *>(made.get())) {
                (void)made.release();
                control.reset(typed);
                control->SetParent(parent);
            }
        }
    }
    try {
        rtl::TMemoryStream stream;
        // Writing leaves the position at the end, so it must go back to 0 before the reader
        // starts.
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        rtl::TReader reader(stream);
        reader.OnError = onError;
        if (control) {
            reader.ReadRootComponent(*control);
        } else {
            std::unique_ptr<rtl::TComponent> read = reader.ReadRootComponent();
            auto *typed = dynamic_cast<ui::TControl *>(read.get());
            if (typed == nullptr) {
                return false; // a component that is no control
            }
            (void)read.release();
            control.reset(typed);
        }
    } catch (const rtl::Exception &) {
        // A control that was only partly filled when the reader threw is not kept.
        control.reset();
        return false;
    }
    // A control that the reader created gets its parent here for the first time.
    if (parent != nullptr) {
        control->SetParent(parent);
    }
    return true;
}

} // namespace

std::string VDFSaveControlToHex(ui::TControl &control) {
    return VDFStringToHex(SaveControl(control));
}

void VDFSaveControlBinary(rtl::TStream &stream, ui::TControl &control) {
    // The control is saved to memory first, so nothing of the block reaches the stream if that
    // throws.
    const std::string bytes = SaveControl(control);
    VDFWriteBlock(stream, [&] { stream.WriteBuffer(bytes.data(), int32_t(bytes.size())); });
}

bool VDFLoadControlFromHex(std::string_view hex, std::unique_ptr<ui::TControl> &control,
                           const rtl::UnicodeString &className,
                           const rtl::TReader::TErrorEvent &onError, ui::TWinControl *parent) {
    const TVDRawByteString bytes = VDFHexToString(hex);
    // Each byte takes two digits, so 6 digits must give 3 bytes. An odd length or a shorter result
    // fails here, before control is touched.
    if (bytes.size() * 2 != hex.size()) {
        return false;
    }
    return LoadControl(bytes, control, className, onError, parent);
}

bool VDFLoadControlFromBinaryString(std::string_view s, std::unique_ptr<ui::TControl> &control,
                                    const rtl::UnicodeString &className,
                                    const rtl::TReader::TErrorEvent &onError,
                                    ui::TWinControl *parent) {
    return LoadControl(s, control, className, onError, parent);
}

} // namespace vizivodu
