// TApplicationErrors: keeps the errors that reach the application while it lives, which the
// application would otherwise show in a box and wait.
#pragma once

#include "platform/ui/Application.h"

#include <exception>
#include <string>

namespace wbtest {

struct TApplicationErrors {
    TApplicationErrors() {
        ui::Application->OnException = [this](ui::TComponent *, const std::exception &e) {
            Messages += std::string(e.what()) + "\n";
        };
    }
    ~TApplicationErrors() { ui::Application->OnException = nullptr; }
    TApplicationErrors(const TApplicationErrors &) = delete;
    TApplicationErrors &operator=(const TApplicationErrors &) = delete;
    std::string Messages;
};

} // namespace wbtest
