// A UTF-16 string that takes one pointer and nothing more while it is empty: for the properties
// that most items and cells never set (a tag, a hint, a file name), which cost a whole string in
// every one of them. It reads as rtl::UnicodeString wherever one is asked for.
#pragma once

#include "platform/rtl/System.h"

#include <memory>
#include <string_view>
#include <utility>

namespace vizivodu {

class TVDCompactString {
public:
    TVDCompactString() = default;
    // Explicit: a choice between a string and this one must not go both ways.
    explicit TVDCompactString(const rtl::UnicodeString &s) { Assign(rtl::UnicodeString(s)); }
    explicit TVDCompactString(rtl::UnicodeString &&s) { Assign(std::move(s)); }
    explicit TVDCompactString(const char16_t *s) { Assign(rtl::UnicodeString(s)); }
    TVDCompactString(const TVDCompactString &other) : TVDCompactString(other.Str()) {}
    TVDCompactString(TVDCompactString &&) noexcept = default;
    ~TVDCompactString() = default;

    TVDCompactString &operator=(const TVDCompactString &other) {
        if (this != &other) {
            Assign(rtl::UnicodeString(other.Str()));
        }
        return *this;
    }
    TVDCompactString &operator=(TVDCompactString &&) noexcept = default;
    TVDCompactString &operator=(const rtl::UnicodeString &s) {
        Assign(rtl::UnicodeString(s));
        return *this;
    }
    TVDCompactString &operator=(rtl::UnicodeString &&s) {
        Assign(std::move(s));
        return *this;
    }
    TVDCompactString &operator=(const char16_t *s) {
        Assign(rtl::UnicodeString(s));
        return *this;
    }

    const rtl::UnicodeString &Str() const { return FText ? *FText : Empty(); }
    operator const rtl::UnicodeString &() const { return Str(); }
    operator std::u16string_view() const { return Str(); }

    bool empty() const { return !FText; }
    size_t size() const { return Str().size(); }
    size_t length() const { return Str().size(); }
    const char16_t *c_str() const { return Str().c_str(); }
    const char16_t *data() const { return Str().data(); }
    void clear() { FText.reset(); }

    friend bool operator==(const TVDCompactString &a, const TVDCompactString &b) {
        return a.Str() == b.Str();
    }
    friend bool operator==(const TVDCompactString &a, const rtl::UnicodeString &b) {
        return a.Str() == b;
    }
    friend bool operator==(const TVDCompactString &a, const char16_t *b) { return a.Str() == b; }

private:
    // Empty text keeps no block: empty() and the size of an untouched one stay one pointer.
    void Assign(rtl::UnicodeString &&s) {
        if (s.empty()) {
            FText.reset();
        } else if (FText) {
            *FText = std::move(s);
        } else {
            FText = std::make_unique<rtl::UnicodeString>(std::move(s));
        }
    }
    static const rtl::UnicodeString &Empty() {
        static const rtl::UnicodeString empty;
        return empty;
    }

    std::unique_ptr<rtl::UnicodeString> FText;
};

inline rtl::UnicodeString operator+(const TVDCompactString &a, const rtl::UnicodeString &b) {
    return a.Str() + b;
}
inline rtl::UnicodeString operator+(const rtl::UnicodeString &a, const TVDCompactString &b) {
    return a + b.Str();
}

} // namespace vizivodu
