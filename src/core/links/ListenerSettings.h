#pragma once

#include "core/links/DecodeAnswer.h"
#include "core/links/WsjtxMessage.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/SettingsWriter.h"

#include <array>
#include <optional>
#include <string>

namespace vardel {

// Where the program listens for the FT8 programs' messages, and the colours it asks them to give
// the stations they decode. The defaults are the preferences table's: off, 127.0.0.1:2237.
struct ListenerSettings {
    bool enabled = false;
    std::string address; // the address bound to; only datagrams sent to it arrive
    int port = 0;
    std::string group;     // a multicast group joined, or empty
    std::string interface; // the network interface the group is joined on; empty for the system's choice
    bool highlight = true;
    // Background colours as #rrggbb, by DecodeClass (Nothing has none).
    std::array<std::string, 4> colours;
    bool operator==(const ListenerSettings&) const = default;
};

// What is wrong with the settings, in the words the Listener window shows; nothing when they can
// be used.
std::optional<std::string> CheckListenerSettings(const ListenerSettings& settings);
ListenerSettings ReadListenerSettings(const Preferences& preferences);
// Checks the settings and stores them; the first problem or failed write stops the rest.
PreferenceError StoreListenerSettings(SettingsWriter& writer, Preferences& preferences,
                                      const ListenerSettings& settings);

// "#rrggbb" as a colour; nothing for any other text.
std::optional<WsjtxColour> ParseColour(std::string_view text);
// The colour a class of decode is shown in; nothing for Nothing.
std::optional<WsjtxColour> ColourFor(const ListenerSettings& settings, DecodeClass decodeClass);
// What the window calls each class.
std::string_view DecodeClassLabel(DecodeClass decodeClass);

} // namespace vardel
