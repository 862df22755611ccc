/*
 * Maps a help topic to a page name, and joins or splits the address made of the help file and that
 * page. The contact form alone needs the child window's name, since its page is looked up in
 * kFormModes. HelpPageOf gets back the page HelpAddress was given, as long as the page itself
 * holds no "::/".
 */
#include "core/help/HelpPages.h"

#include "core/contacts/FormModes.h"

namespace vardel {

std::optional<std::string_view> HelpPageFor(HelpTopic topic, std::string_view childWindowName) {
    switch (topic) {
    case HelpTopic::Welcome:
        return "Welcome.html";
    case HelpTopic::ContactForm:
        for (const FormModeInfo& mode : kFormModes) {
            // A mode listed without a page is passed over, so its window ends in nullopt just like
            // an unknown name.
            if (mode.windowName == childWindowName && !mode.helpPage.empty()) {
                return mode.helpPage;
            }
        }
        return std::nullopt;
    case HelpTopic::Import:
        return "Importrecords.html";
    case HelpTopic::MultiAdd:
        return "add-many-records.html";
    case HelpTopic::Print:
        return "print-records.html";
    case HelpTopic::Shortcuts:
        return "keyboard-shortcuts.html";
    case HelpTopic::Radio:
        return "radio.html";
    case HelpTopic::Listener:
        return "ft8-programs.html";
    case HelpTopic::Awards:
        return "awards.html";
    case HelpTopic::Statistics:
        return "statistics.html";
    case HelpTopic::Map:
        return "world-map.html";
    case HelpTopic::Confirmations:
        return "confirmations.html";
    }
    return std::nullopt;
}

std::string HelpAddress(const std::string& helpFile, std::string_view page) {
    return helpFile + "::/" + std::string(page);
}

std::string_view HelpPageOf(std::string_view address) {
    const std::size_t separator = address.rfind("::/");
    return separator == std::string_view::npos ? std::string_view() : address.substr(separator + 3);
}

} // namespace vardel
