#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

// The buttons and commands that open a help page.
enum class HelpTopic {
    Welcome,
    ContactForm,
    Import,
    MultiAdd,
    Print,
    Shortcuts,
    Radio,
    Listener,
    Awards,
    Statistics,
    Map,
    Confirmations
};

// The page a help button opens; the contact form's page follows its mode, and the duplicate
// form has none.
std::optional<std::string_view> HelpPageFor(HelpTopic topic, std::string_view childWindowName);

// The address pages are found by: the help file, "::/" and the page.
std::string HelpAddress(const std::string& helpFile, std::string_view page);
// The page part of an address; empty when there is none.
std::string_view HelpPageOf(std::string_view address);

} // namespace vardel
