// A table case's name as a parameterised test's name.
#pragma once

#include <cctype>
#include <string>

namespace wbtest {

// What is no letter or digit becomes '_', as test names must be.
inline std::string CaseName(const char *name) {
    std::string out = name;
    for (char &c : out) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return out;
}

} // namespace wbtest
