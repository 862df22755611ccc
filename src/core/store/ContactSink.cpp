/*
 * Parses record numbers strictly and wraps a contact held as texts in a view that borrows them.
 */
#include "core/store/ContactSink.h"

#include <charconv>
#include <string>

namespace vardel {

bool ParseRecordNumber(std::string_view text, std::int64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

StoredContactView ViewOf(const ContactRecord& contact) {
    StoredContactView view;
    for (std::size_t i = 0; i < view.texts.size(); ++i) {
        view.texts[i] = contact.texts[i];
    }
    // The round trip through to_string keeps texts such as "007" as text: it parses to 7 but
    // prints as "7".
    view.recordIsNumber =
        ParseRecordNumber(contact.record, view.record) && std::to_string(view.record) == contact.record;
    view.recordText = view.recordIsNumber ? std::string_view() : std::string_view(contact.record);
    return view;
}

} // namespace vardel
