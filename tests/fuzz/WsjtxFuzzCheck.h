#pragma once

#include "core/links/ProgramContact.h"
#include "core/links/WsjtxMessage.h"

#include <string_view>

namespace vardel::fuzz {

// Any datagram is either read whole, with no problem given, or refused with a reason; a message
// carrying a contact gives a contact or a reason, and its cuts are never read as more than it.
inline bool WsjtxDatagramHolds(std::string_view datagram) {
    const WsjtxRead read = ReadWsjtxDatagram(datagram);
    if (!read.message) {
        return !read.problem.empty();
    }
    if (!read.problem.empty()) {
        return false;
    }
    if (const auto* adif = std::get_if<WsjtxLoggedAdif>(&read.message->body)) {
        const ProgramContact contact = ContactFromLoggedAdif(adif->adif);
        return contact.contact.has_value() || !contact.problem.empty();
    }
    if (const auto* logged = std::get_if<WsjtxQsoLogged>(&read.message->body)) {
        const ProgramContact contact = ContactFromQsoLogged(*logged);
        return contact.contact.has_value() || !contact.problem.empty();
    }
    return true;
}

} // namespace vardel::fuzz
