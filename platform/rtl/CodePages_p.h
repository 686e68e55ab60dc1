// The code pages that ICU has no table for and the platform converts itself.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>
#include <string_view>

namespace rtl::detail {

// Korean Johab, which ICU knows under no name: Hangul by the bits of its letters, the symbols
// and Hanja of KS X 1001 moved to lead bytes of their own.
constexpr uint32_t JohabCodePage = 1361;

// Malformed or unassigned input gives U+FFFD: a lead byte without its trail byte one, and a
// byte that cannot be a trail byte is read again on its own.
UnicodeString JohabToUnicode(std::string_view bytes);
// A character that Johab cannot hold becomes '?' (one per code point).
AnsiString UnicodeToJohab(std::u16string_view text);

} // namespace rtl::detail
