// The undoable primitives of properties set by name: a published property of an item, or of an
// object inside it, written by name with the record that writes the old value back.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDPublishedProps.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

namespace {

[[noreturn]] void UnknownProperty(const rtl::UnicodeString &name) {
    throw EViziVoduError(rtl::Format(u"Property %s does not exist", {name}));
}

// The record of undoInfoClass, filled with what every property record keeps; nullptr when
// nothing records. It must be of the family T, or the caller's class does not fit.
template <class T>
std::unique_ptr<T> NewPropsRecord(TVDEditVDData &doc, int32_t itemNo, TVDPublishedProps *item,
                                  TVDPublishedProps *subObject, bool affectSize, bool affectWidth,
                                  TVDUndoPropsClass undoInfoClass) {
    if (!doc.GetUndoList()) {
        return nullptr;
    }
    std::unique_ptr<TVDUndoModifyItemProps> made =
        undoInfoClass ? undoInfoClass() : std::make_unique<T>();
    auto *typed = dynamic_cast<T *>(made.get());
    if (!typed) {
        throw EViziVoduError(errmsg::IncorrectUndoAdding);
    }
    made.release();
    std::unique_ptr<T> info(typed);
    info->Action = vduModifyItem;
    info->ItemNo = itemNo;
    info->AffectSize = affectSize;
    info->AffectWidth = affectWidth;
    // The item itself is found again by its number (an undone replacement gives another
    // object); only an object inside it is kept.
    info->SubObject = subObject == item ? nullptr : subObject;
    return info;
}

// The item at itemNo when it publishes properties, else nullptr.
TVDPublishedProps *ItemProps(TVDEditVDData &doc, int32_t itemNo) {
    return dynamic_cast<TVDPublishedProps *>(doc.GetItem(itemNo));
}

// The object whose property is named: subObject, else the item.
TVDPublishedProps &Target(TVDPublishedProps *item, TVDPublishedProps *subObject,
                          const rtl::UnicodeString &name) {
    if (TVDPublishedProps *target = subObject ? subObject : item) {
        return *target;
    }
    UnknownProperty(name);
}

// Runs write between the item's notifications; the closing one also when write raises.
template <class F> void WriteProperty(TVDPublishedProps *item, F write) {
    if (!item) {
        write();
        return;
    }
    item->BeforeUndoChangeProperty();
    const rtl::TScopeFinally after([item] { item->AfterUndoChangeProperty(); });
    write();
}

} // namespace

TVDUndoModifyItemProps *TVDEditVDData::Do_ModifyItemIntProperty(
    int32_t itemNo, TVDPublishedProps *subObject, const rtl::UnicodeString &propertyName,
    int32_t value, bool affectSize, bool affectWidth, TVDUndoPropsClass undoInfoClass) {
    TVDPublishedProps *item = ItemProps(*this, itemNo);
    TVDPublishedProps &target = Target(item, subObject, propertyName);
    int32_t old = 0;
    if (!target.GetIntPropertyByName(propertyName, old)) {
        UnknownProperty(propertyName);
    }
    if (old == value) {
        return nullptr;
    }
    TVDUndoModifyItemProps *result = nullptr;
    if (auto info = NewPropsRecord<TVDUndoModifyItemIntProperty>(
            *this, itemNo, item, subObject, affectSize, affectWidth, undoInfoClass)) {
        info->PropertyName = propertyName;
        info->Value = old;
        result = info.get();
        GetUndoList()->AddInfo(std::move(info));
    }
    WriteProperty(item, [&] { target.SetIntPropertyByName(propertyName, value); });
    return result;
}

TVDUndoModifyItemProps *TVDEditVDData::Do_ModifyItemStrProperty(
    int32_t itemNo, TVDPublishedProps *subObject, const rtl::UnicodeString &propertyName,
    const rtl::UnicodeString &value, TVDUndoPropsClass undoInfoClass) {
    TVDPublishedProps *item = ItemProps(*this, itemNo);
    TVDPublishedProps &target = Target(item, subObject, propertyName);
    rtl::UnicodeString old;
    if (!target.GetStrPropertyByName(propertyName, old)) {
        UnknownProperty(propertyName);
    }
    if (old == value) {
        return nullptr;
    }
    TVDUndoModifyItemProps *result = nullptr;
    if (auto info = NewPropsRecord<TVDUndoModifyItemStrProperty>(*this, itemNo, item, subObject,
                                                                 false, false, undoInfoClass)) {
        info->PropertyName = propertyName;
        info->Value = old;
        result = info.get();
        GetUndoList()->AddInfo(std::move(info));
    }
    WriteProperty(item, [&] { target.SetStrPropertyByName(propertyName, value); });
    return result;
}

TVDUndoModifyItemProps *TVDEditVDData::Do_ModifyItemIntProperties(
    int32_t itemNo, TVDPublishedProps *subObject,
    const std::vector<std::pair<rtl::UnicodeString, int32_t>> &propList, bool affectSize,
    bool affectWidth, TVDUndoPropsClass undoInfoClass) {
    TVDPublishedProps *item = ItemProps(*this, itemNo);
    TVDPublishedProps &target = Target(item, subObject, propList.empty() ? u"" : propList[0].first);
    auto info = NewPropsRecord<TVDUndoModifyItemIntProperties>(
        *this, itemNo, item, subObject, affectSize, affectWidth, undoInfoClass);
    TVDIntPropertyList changed;
    // What was written before a failing name is recorded too, so that undo takes it back.
    const auto record = [&]() -> TVDUndoModifyItemProps * {
        if (!info || changed.empty()) {
            return nullptr;
        }
        info->PropList = std::move(changed);
        TVDUndoModifyItemProps *result = info.get();
        GetUndoList()->AddInfo(std::move(info));
        return result;
    };
    try {
        WriteProperty(item, [&] {
            for (auto it = propList.rbegin(); it != propList.rend(); ++it) {
                int32_t old = 0;
                if (!target.GetIntPropertyByName(it->first, old)) {
                    UnknownProperty(it->first);
                }
                if (old != it->second) {
                    target.SetIntPropertyByName(it->first, it->second);
                    changed.emplace_back(it->first, old);
                }
            }
        });
    } catch (...) {
        record();
        throw;
    }
    return record();
}

} // namespace vizivodu
