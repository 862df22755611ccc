#pragma once

#include <cstdint>
#include <string>

namespace vardel {

// What one look at the radio gives: its frequency in whole hertz and its mode in the radio
// library's words ("USB", "PKTUSB").
struct RadioReading {
    std::int64_t hertz = 0;
    std::string radioMode;
    bool operator==(const RadioReading&) const = default;
};

// The outcome of a radio operation: empty when it worked, otherwise what went wrong in words
// the status line can show.
struct RadioOutcome {
    std::string error;
    bool ok() const { return error.empty(); }
};

// One connection to a radio. Used by one thread at a time; a failed read leaves it to be closed
// and opened again.
class RadioLink {
public:
    virtual ~RadioLink() = default;
    virtual RadioOutcome open() = 0;
    virtual RadioOutcome read(RadioReading& reading) = 0;
    virtual void close() = 0;
};

} // namespace vardel
