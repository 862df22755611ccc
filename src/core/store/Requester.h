#pragma once

#include <string>

namespace vardel {

// A message requester an operation asks the window side to show.
struct Requester {
    std::string title;
    std::string text;
};

} // namespace vardel
