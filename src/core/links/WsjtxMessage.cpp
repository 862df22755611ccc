/*
 * Reads the datagrams WSJT-X and programs like it send, and writes the highlight and heartbeat
 * messages that go back. ReadWsjtxDatagram checks the size, magic number, schema and program id,
 * then passes one StreamReader to the function for the message type. That reader holds the
 * position and the first problem, so the functions read field after field without checking and the
 * outcome is judged once at the end. The order of the reads is the layout of the message and must
 * not change. The rest converts between day numbers and dates.
 */
#include "core/links/WsjtxMessage.h"

#include "core/base/Utf8.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace vardel {

namespace {

// The length that marks a null text. It reads as an empty string here, the same as length 0.
constexpr std::uint32_t kNullText = 0xffffffff;
constexpr std::uint32_t kMsecsPerDay = 86'400'000;

// Reads the stream's big-endian values; the first read past the end, or of a text that is not
// UTF-8, fails this and every later read.
class StreamReader {
public:
    explicit StreamReader(std::string_view bytes) : m_bytes(bytes) {}

    bool ok() const { return m_problem.empty(); }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    const std::string& problem() const { return m_problem; }
    void fail(std::string why) {
        // The first problem is kept, because later ones would only follow from it.
        if (m_problem.empty()) {
            m_problem = std::move(why);
        }
    }

    std::uint64_t unsignedOf(std::size_t size, std::string_view what) {
        if (!ok()) {
            return 0;
        }
        // Compares with what is left rather than adding to the position, so a large size cannot
        // wrap round.
        if (m_bytes.size() - m_pos < size) {
            fail("cut off in " + std::string(what));
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // The first byte is the highest: 01 02 gives 258. Without the cast to unsigned char,
            // bytes from 0x80 up could be sign-extended and spoil the higher bits.
            value = (value << 8U) | static_cast<unsigned char>(m_bytes[m_pos + i]);
        }
        m_pos += size;
        return value;
    }
    std::uint8_t u8(std::string_view what) { return static_cast<std::uint8_t>(unsignedOf(1, what)); }
    std::uint32_t u32(std::string_view what) { return static_cast<std::uint32_t>(unsignedOf(4, what)); }
    std::int32_t i32(std::string_view what) { return static_cast<std::int32_t>(u32(what)); }
    std::uint64_t u64(std::string_view what) { return unsignedOf(8, what); }
    std::int64_t i64(std::string_view what) { return static_cast<std::int64_t>(u64(what)); }
    double real(std::string_view what) { return std::bit_cast<double>(u64(what)); }

    bool flag(std::string_view what) {
        const std::uint8_t value = u8(what);
        // Any other value suggests that the fields are out of step, so it is refused rather than
        // taken as true.
        if (value > 1) {
            fail("a true/false value of " + std::to_string(value) + " in " + std::string(what));
        }
        return value == 1;
    }

    std::string text(std::string_view what) {
        const std::uint32_t length = u32(what);
        if (!ok() || length == kNullText) {
            return {};
        }
        // Checked before the text is copied, as the length comes from the datagram and may be
        // anything up to four gigabytes.
        if (m_bytes.size() - m_pos < length) {
            fail("the length of " + std::string(what) + " points past the end");
            return {};
        }
        std::string value(m_bytes.substr(m_pos, length));
        m_pos += length;
        if (!isValidUtf8(value)) {
            fail(std::string(what) + " is not UTF-8");
            return {};
        }
        return value;
    }

    std::uint32_t time(std::string_view what) {
        const std::uint32_t msecs = u32(what);
        // The stream writes a time that is not one as all bits set.
        if (ok() && msecs >= kMsecsPerDay && msecs != std::numeric_limits<std::uint32_t>::max()) {
            fail("a time past midnight in " + std::string(what));
        }
        // The all-ones value is passed on as it is; WsjtxUtcTexts later refuses it, being longer
        // than a day.
        return msecs;
    }

    WsjtxDateTime dateTime(std::string_view what) {
        WsjtxDateTime at;
        at.julianDay = i64(what);
        at.msecs = time(what);
        at.spec = u8(what);
        // The spec decides how many bytes follow: a date and time takes 13 bytes, or 17 with an
        // offset. Getting this wrong would shift every field after it.
        if (at.spec == 2) {
            at.offsetSeconds = i32(what);
        } else if (at.spec > 2 && ok()) {
            // Time zones carry a zone name this program has no table for.
            fail("a date and time of spec " + std::to_string(at.spec) + " in " + std::string(what));
        }
        return at;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    std::string m_problem;
};

WsjtxHeartbeat readHeartbeat(StreamReader& in) {
    WsjtxHeartbeat beat;
    // A heartbeat may end right after the id; the fields then keep their defaults.
    if (in.atEnd()) {
        return beat;
    }
    beat.maxSchema = in.u32("the schema number");
    beat.version = in.text("the version");
    beat.revision = in.text("the revision");
    return beat;
}

WsjtxStatus readStatus(StreamReader& in) {
    WsjtxStatus status;
    status.dialFrequencyHz = in.u64("the dial frequency");
    status.mode = in.text("the mode");
    status.dxCall = in.text("the DX call");
    status.report = in.text("the report");
    status.txMode = in.text("the Tx mode");
    status.txEnabled = in.flag("Tx enabled");
    status.transmitting = in.flag("transmitting");
    status.decoding = in.flag("decoding");
    // Older senders stop after any of the fields below; each is read only when it has begun.
    if (in.atEnd()) {
        return status;
    }
    // Values nothing here uses are still read, to move the position on to the next field and to
    // notice a message cut off within them.
    in.u32("the Rx offset");
    in.u32("the Tx offset");
    status.deCall = in.text("the DE call");
    status.deGrid = in.text("the DE grid");
    status.dxGrid = in.text("the DX grid");
    if (in.atEnd()) {
        return status;
    }
    in.flag("the Tx watchdog");
    status.subMode = in.text("the sub-mode");
    in.flag("fast mode");
    if (in.atEnd()) {
        return status;
    }
    in.u8("the special operation");
    in.u32("the frequency tolerance");
    in.u32("the T/R period");
    status.configurationName = in.text("the configuration name");
    if (!in.atEnd()) {
        in.text("the Tx message"); // newer senders add the message being sent
    }
    return status;
}

// Every field is required: unlike a status, a decode that ends early is refused as cut off.
WsjtxDecode readDecode(StreamReader& in) {
    WsjtxDecode decode;
    decode.isNew = in.flag("new");
    decode.timeMs = in.time("the decode time");
    decode.snr = in.i32("the SNR");
    decode.deltaTime = in.real("the time offset");
    decode.deltaFrequencyHz = in.u32("the frequency offset");
    decode.mode = in.text("the mode");
    decode.message = in.text("the message");
    decode.lowConfidence = in.flag("low confidence");
    decode.offAir = in.flag("off air");
    return decode;
}

WsjtxQsoLogged readQsoLogged(StreamReader& in) {
    WsjtxQsoLogged logged;
    logged.off = in.dateTime("the time off");
    logged.dxCall = in.text("the DX call");
    logged.dxGrid = in.text("the DX grid");
    logged.txFrequencyHz = in.u64("the Tx frequency");
    logged.mode = in.text("the mode");
    logged.reportSent = in.text("the report sent");
    logged.reportReceived = in.text("the report received");
    logged.txPower = in.text("the Tx power");
    logged.comments = in.text("the comments");
    logged.name = in.text("the name");
    // A message may end here, which leaves the time on empty; AdifRecordOfQsoLogged then falls
    // back on the time off.
    if (in.atEnd()) {
        return logged;
    }
    logged.on = in.dateTime("the time on");
    logged.operatorCall = in.text("the operator call");
    logged.myCall = in.text("my call");
    logged.myGrid = in.text("my grid");
    if (in.atEnd()) {
        return logged;
    }
    logged.exchangeSent = in.text("the exchange sent");
    logged.exchangeReceived = in.text("the exchange received");
    if (!in.atEnd()) {
        logged.propagationMode = in.text("the propagation mode");
    }
    return logged;
}

// Civil date from a Julian day number (days counted from 4714 BC; 2440588 is 1970-01-01).
struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};
// Counts years from 1 March, which puts the leap day last, in eras of 400 years or 146097 days.
// Day 2440588 gives z 719468, era 4, day 135080 of the era, year 369 of the era and day 306 of
// that year. That is month index 10, so January, day 1, and the year is 369 + 1600 + 1 = 1970.
CivilDate civilFromJulianDay(std::int64_t julianDay) {
    const std::int64_t days = julianDay - 2440588; // days since 1970-01-01
    const std::int64_t z = days + 719468;
    // Division rounds towards zero, so negative values are shifted first to round down.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives whole years.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, the months follow a pattern of 153 days in five months; index 0 is March.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February close the year that began in March, so they belong to the next civil
    // year.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Fills with zeros on the left, 7 at width 2 giving 07; a longer number is not cut.
std::string padded(std::int64_t value, std::size_t width) {
    std::string text = std::to_string(value);
    return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
}

class StreamWriter {
public:
    void unsignedOf(std::uint64_t value, std::size_t size) {
        // Writes the highest byte first. The test comes before the decrement, so the unsigned
        // index stops after 0 instead of wrapping.
        for (std::size_t i = size; i-- > 0;) {
            m_bytes += static_cast<char>((value >> (8U * i)) & 0xffU);
        }
    }
    // The length goes first, in bytes. An empty text is written with length 0, not as a null text.
    void text(std::string_view value) {
        unsignedOf(value.size(), 4);
        m_bytes += value;
    }
    void header(WsjtxType type, std::uint32_t schema, std::string_view id) {
        unsignedOf(kWsjtxMagic, 4);
        unsignedOf(schema, 4);
        unsignedOf(static_cast<std::uint32_t>(type), 4);
        text(id);
    }
    // A colour as the stream writes it: its kind (1 for RGB, 0 for none), then alpha, red, green,
    // blue and padding as 16-bit values.
    void colour(const std::optional<WsjtxColour>& colour) {
        // Both forms take 11 bytes, so what follows stays in place whether or not there is a
        // colour.
        if (!colour) {
            unsignedOf(0, 1);
            unsignedOf(0xffff, 2);
            unsignedOf(0, 8); // red, green, blue, padding
            return;
        }
        unsignedOf(1, 1);
        unsignedOf(0xffff, 2);
        for (const std::uint8_t part : {colour->red, colour->green, colour->blue}) {
            // Multiplying by 0x101 repeats the byte and spreads 8 bits over the full 16-bit range:
            // 0x80 becomes 0x8080 and 0xff becomes 0xffff.
            unsignedOf(std::uint64_t{part} * 0x101U, 2);
        }
        unsignedOf(0, 2);
    }
    std::string take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

} // namespace

// The reverse of civilFromJulianDay, with the same March-based years: 1970-01-01 counts as day 306
// of year 1969 and gives 2440588. Month and day are not checked, so the caller must pass a real
// date.
std::int64_t JulianDayFromCivil(int year, int month, int day) {
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + 2440588;
}

std::optional<UtcDateTimeTexts> WsjtxUtcTexts(const WsjtxDateTime& at) {
    // Years 1 to 9999 only: anything else is no date a contact was made on.
    constexpr std::int64_t kFirstDay = 1721426; // 0001-01-01
    constexpr std::int64_t kLastDay = 5373484;  // 9999-12-31
    // The range also keeps the seconds below positive whatever the offset, so plain division and
    // remainder give the day and the time of day.
    if (at.julianDay < kFirstDay || at.julianDay > kLastDay || at.msecs >= kMsecsPerDay) {
        return std::nullopt;
    }
    std::int64_t seconds = at.julianDay * 86400 + at.msecs / 1000;
    if (at.spec == 2) {
        // The offset is how far the local time is ahead of UTC, so it is taken off: 00:30 with
        // 3600 becomes 23:30 on the day before. This is done in whole seconds before splitting, so
        // that the date moves too.
        seconds -= at.offsetSeconds;
    }
    // A local time is taken as UTC: the sending programs log in UTC and say so.
    const CivilDate date = civilFromJulianDay(seconds / 86400);
    const std::int64_t secondOfDay = seconds % 86400;
    // Seconds are dropped: 12:34:56 becomes 12:34.
    return UtcDateTimeTexts{padded(date.year, 4) + "-" + padded(date.month, 2) + "-" + padded(date.day, 2),
                            padded(secondOfDay / 3600, 2) + ":" + padded(secondOfDay / 60 % 60, 2)};
}

WsjtxRead ReadWsjtxDatagram(std::string_view datagram) {
    WsjtxRead read;
    if (datagram.size() > kWsjtxMaxDatagram) {
        read.problem = "longer than a datagram";
        return read;
    }
    StreamReader in(datagram);
    if (in.u32("the magic number") != kWsjtxMagic) {
        // A datagram too short for the number also fails the comparison, so the reader is asked
        // which of the two it was.
        read.problem = in.ok() ? "not a message of this kind (wrong magic number)" : in.problem();
        return read;
    }
    WsjtxMessage message;
    message.schema = in.u32("the schema number");
    // A read that was cut off returns 0; without the ok() test it could be reported as an unknown
    // schema instead.
    if (in.ok() && (message.schema < kWsjtxOldestSchema || message.schema > kWsjtxNewestSchema)) {
        read.problem = "schema " + std::to_string(message.schema) + " is not known";
        return read;
    }
    const std::uint32_t type = in.u32("the message type");
    message.type = static_cast<WsjtxType>(type);
    message.id = in.text("the program's id");
    if (in.ok() && message.id.empty()) {
        // The switch still runs after this, but every further read returns an empty value and the
        // problem is reported at the end.
        in.fail("no program id");
    }
    bool readWhole = true;
    switch (message.type) {
    case WsjtxType::Heartbeat:
        message.body = readHeartbeat(in);
        break;
    case WsjtxType::Status:
        message.body = readStatus(in);
        break;
    case WsjtxType::Decode:
        message.body = readDecode(in);
        break;
    case WsjtxType::Clear:
        if (!in.atEnd()) {
            in.u8("the window"); // only in a clear sent to a program
        }
        message.body = WsjtxClear{};
        break;
    case WsjtxType::QsoLogged:
        message.body = readQsoLogged(in);
        break;
    case WsjtxType::Close:
        message.body = WsjtxClose{};
        break;
    case WsjtxType::LoggedAdif:
        message.body = WsjtxLoggedAdif{in.text("the ADIF text")};
        break;
    default:
        // Requests to programs (from another logger sharing the stream) and types added later.
        message.body = WsjtxOther{};
        // The body of such a message is not read, so bytes left after the id are expected.
        readWhole = false;
        break;
    }
    // For the types read in full, leftover bytes mean the layout is not the one assumed, so the
    // message is refused rather than half trusted.
    if (in.ok() && readWhole && !in.atEnd()) {
        in.fail("bytes left over after the message");
    }
    // The one place where a failed read is noticed; the message is handed over only when nothing
    // went wrong, so a partly filled one never leaves.
    if (!in.ok()) {
        read.problem = in.problem();
        return read;
    }
    read.message = std::move(message);
    return read;
}

std::string EncodeHighlightCallsign(std::string_view id, std::string_view callsign,
                                    std::optional<WsjtxColour> background,
                                    std::optional<WsjtxColour> foreground, bool highlightLast,
                                    std::uint32_t schema) {
    StreamWriter out;
    out.header(WsjtxType::HighlightCallsign, schema, id);
    out.text(callsign);
    // A colour that is not given is still written, in the form for none, because the receiver
    // finds fields by position.
    out.colour(background);
    out.colour(foreground);
    out.unsignedOf(highlightLast ? 1 : 0, 1);
    return out.take();
}

std::string EncodeHeartbeat(std::string_view id, std::string_view version, std::uint32_t schema) {
    StreamWriter out;
    out.header(WsjtxType::Heartbeat, schema, id);
    // The body has the order readHeartbeat expects: newest schema, version, revision. The schema
    // in the header is the one this message is written in and may be older.
    out.unsignedOf(kWsjtxNewestSchema, 4);
    out.text(version);
    // The revision is left empty but has to be present as a field.
    out.text("");
    return out.take();
}

} // namespace vardel
