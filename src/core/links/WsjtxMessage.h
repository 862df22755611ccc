#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vardel {

// The messages FT8 programs send to loggers over UDP: a big-endian stream of Qt's data-stream
// types after a magic number and a schema number. Read by hand here so the core stays free of Qt;
// every read is checked against the datagram's end, so a hostile datagram is refused whole.
inline constexpr std::uint32_t kWsjtxMagic = 0xadbccbda;
// Schema 1 used a broken stream format and is refused; 2 and 3 read the same for these messages.
inline constexpr std::uint32_t kWsjtxOldestSchema = 2;
inline constexpr std::uint32_t kWsjtxNewestSchema = 3;

enum class WsjtxType : std::uint32_t {
    Heartbeat = 0,
    Status = 1,
    Decode = 2,
    Clear = 3,
    Reply = 4,
    QsoLogged = 5,
    Close = 6,
    Replay = 7,
    HaltTx = 8,
    FreeText = 9,
    WsprDecode = 10,
    Location = 11,
    LoggedAdif = 12,
    HighlightCallsign = 13,
    SwitchConfiguration = 14,
    Configure = 15,
};

// A date and time as the stream holds it: Julian day, milliseconds since midnight, and how the
// time is meant (0 local, 1 UTC, 2 offset from UTC by offsetSeconds).
struct WsjtxDateTime {
    std::int64_t julianDay = 0;
    std::uint32_t msecs = 0;
    std::uint8_t spec = 1;
    std::int32_t offsetSeconds = 0;
    bool operator==(const WsjtxDateTime&) const = default;
};

// The same moment in UTC as stored texts: yyyy-mm-dd and hh:mm; nothing for a day or time that
// is not one (a null date, a time past midnight).
struct UtcDateTimeTexts {
    std::string date;
    std::string time;
};
std::optional<UtcDateTimeTexts> WsjtxUtcTexts(const WsjtxDateTime& at);
// The Julian day of a civil date and back, for the tests and the encoder.
std::int64_t JulianDayFromCivil(int year, int month, int day);

struct WsjtxHeartbeat {
    std::uint32_t maxSchema = 2; // older senders leave it out
    std::string version;
    std::string revision;
};

struct WsjtxStatus {
    std::uint64_t dialFrequencyHz = 0;
    std::string mode;
    std::string dxCall;
    std::string report;
    std::string txMode;
    bool txEnabled = false;
    bool transmitting = false;
    bool decoding = false;
    std::string deCall;
    std::string deGrid;
    std::string dxGrid;
    std::string subMode;
    std::string configurationName;
};

struct WsjtxDecode {
    bool isNew = true;
    std::uint32_t timeMs = 0;
    std::int32_t snr = 0;
    double deltaTime = 0;
    std::uint32_t deltaFrequencyHz = 0;
    std::string mode;
    std::string message;
    bool lowConfidence = false;
    bool offAir = false;
};

struct WsjtxClear {};
struct WsjtxClose {};

struct WsjtxQsoLogged {
    WsjtxDateTime off;
    std::string dxCall;
    std::string dxGrid;
    std::uint64_t txFrequencyHz = 0;
    std::string mode;
    std::string reportSent;
    std::string reportReceived;
    std::string txPower;
    std::string comments;
    std::string name;
    std::optional<WsjtxDateTime> on; // older senders end after the name
    std::string operatorCall;
    std::string myCall;
    std::string myGrid;
    std::string exchangeSent;
    std::string exchangeReceived;
    std::string propagationMode;
};

struct WsjtxLoggedAdif {
    std::string adif;
};

// A message this program has no use for (sent to programs, not by them), read no further.
struct WsjtxOther {};

using WsjtxBody = std::variant<WsjtxOther, WsjtxHeartbeat, WsjtxStatus, WsjtxDecode, WsjtxClear, WsjtxClose,
                               WsjtxQsoLogged, WsjtxLoggedAdif>;

struct WsjtxMessage {
    std::uint32_t schema = 0;
    WsjtxType type = WsjtxType::Heartbeat;
    std::string id; // tells several sending programs apart
    WsjtxBody body;
};

// A datagram read: the message, or why it was refused. Texts that are not UTF-8 are refused too,
// since they end up in the log and the status line.
struct WsjtxRead {
    std::optional<WsjtxMessage> message;
    std::string problem;
};
WsjtxRead ReadWsjtxDatagram(std::string_view datagram);

// The largest datagram read; UDP carries no more.
inline constexpr std::size_t kWsjtxMaxDatagram = 65535;

struct WsjtxColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const WsjtxColour&) const = default;
};

// Asks the program `id` to colour `callsign` in its band activity; a colour left out clears that
// highlight. With highlightLast only the last decode of the call is coloured.
std::string EncodeHighlightCallsign(std::string_view id, std::string_view callsign,
                                    std::optional<WsjtxColour> background,
                                    std::optional<WsjtxColour> foreground, bool highlightLast,
                                    std::uint32_t schema = kWsjtxOldestSchema);
// This program's own heartbeat, which tells senders which schema to use with it.
std::string EncodeHeartbeat(std::string_view id, std::string_view version, std::uint32_t schema);

} // namespace vardel
