// Properties an object publishes by name: the changes that undo records write back by name (a
// table's properties, a cell's) go through these. An item that publishes properties derives
// from it too.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>

namespace vizivodu {

class TVDPublishedProps {
public:
    virtual ~TVDPublishedProps() = default;
    // False when the object publishes no ordinal (or string) property of that name; the
    // setters write through the property's own setter.
    virtual bool GetIntPropertyByName(const rtl::UnicodeString &, int32_t &) { return false; }
    virtual bool SetIntPropertyByName(const rtl::UnicodeString &, int32_t) { return false; }
    virtual bool GetStrPropertyByName(const rtl::UnicodeString &, rtl::UnicodeString &) {
        return false;
    }
    virtual bool SetStrPropertyByName(const rtl::UnicodeString &, const rtl::UnicodeString &) {
        return false;
    }
    // Of an item: around a property of it (or of an object inside it) written for an undo
    // record; the closing call comes also when the write raises.
    virtual void BeforeUndoChangeProperty() {}
    virtual void AfterUndoChangeProperty() {}
};

} // namespace vizivodu
