// What the standard controls keep in component streams: their place and size, and the caption
// or text, so that a document can store a button, an edit or a label it holds.
#include "platform/ui/Control.h"

#include "platform/rtl/TypInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

namespace ui {

const rtl::TClassInfo &TControl::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TControl>("TControl", &TComponent::StaticClassInfo())
            .Int("Left", &TControl::GetLeft, &TControl::SetLeft)
            .Int("Top", &TControl::GetTop, &TControl::SetTop)
            .Int("Width", &TControl::GetWidth, &TControl::SetWidth)
            .Int("Height", &TControl::GetHeight, &TControl::SetHeight)
            .Build();
    return info;
}

const rtl::TClassInfo &TButton::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TButton>("TButton", &TControl::StaticClassInfo())
            .Str("Caption", &TButton::GetCaption, &TButton::SetCaption)
            .Build();
    return info;
}

const rtl::TClassInfo &TEdit::StaticClassInfo() {
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TEdit>("TEdit", &TControl::StaticClassInfo())
            .Str("Text", &TEdit::GetText, &TEdit::SetText)
            .Build();
    return info;
}

const rtl::TClassInfo &TLabel::StaticClassInfo() {
    // AutoSize before Caption: a label that sizes itself takes its caption's size again.
    static const rtl::TClassInfo info =
        rtl::TClassBuilder<TLabel>("TLabel", &TControl::StaticClassInfo())
            .Bool("AutoSize", &TLabel::GetAutoSize, &TLabel::SetAutoSize)
            .Default(true)
            .Str("Caption", &TLabel::GetCaption, &TLabel::SetCaption)
            .Build();
    return info;
}

void RegisterStdControlClasses() {
    rtl::RegisterClass(TButton::StaticClassInfo());
    rtl::RegisterClass(TEdit::StaticClassInfo());
    rtl::RegisterClass(TLabel::StaticClassInfo());
}

} // namespace ui
