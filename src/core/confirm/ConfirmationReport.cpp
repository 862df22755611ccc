/*
 * Turns the bytes of an ADIF confirmation file into a ConfirmationReport. ReportParser holds the
 * bytes back until the header names the service, then replays them into the ADIF reader, whose
 * records go to ReportCollector to be counted, skipped or kept. Parser and collector share the one
 * report the parser owns, and its service must be set before the first record arrives, because the
 * collector treats LoTW and eQSL records differently. finish() comes after the last piece and
 * moves the report out, so a parser serves one file. A file that cannot be opened or read, or that
 * names no known service, gives a report with its problem text set.
 */
#include "core/confirm/ConfirmationReport.h"

#include "core/base/Calendar.h"
#include "core/base/TextHelpers.h"
#include "core/interchange/AdiReader.h"
#include "core/store/BandPlan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <unordered_set>

namespace vardel {

namespace {

// A header longer than this is no service's: both keep theirs to a few lines.
constexpr std::size_t kHeaderLimit = std::size_t{64} * 1024;
constexpr std::size_t kReadBytes = std::size_t{256} * 1024;

// Changes ASCII letters only and keeps the length, so an offset found in the copy also fits the
// original. The result does not depend on the locale, and the bytes of UTF-8 letters pass through
// as they are.
std::string upperCopy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string upperTrimmed(std::string_view text) {
    return upperCopy(trimmedView(text));
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits already checked by allDigits: text that cannot be read, or a number too large for
// int, leaves 0 with no sign of the failure.
int numberOf(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// YYYYMMDD of a real day.
bool isAdifDate(std::string_view date) {
    if (date.size() != 8 || !allDigits(date)) {
        return false;
    }
    const int year = numberOf(date.substr(0, 4));
    const int month = numberOf(date.substr(4, 2));
    const int day = numberOf(date.substr(6, 2));
    // The month is tested before DaysInMonth is asked about it. 20230229 fails here, as that
    // February has 28 days.
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// QSO_DATE and TIME_ON (HHMM or HHMMSS) as seconds since 1970-01-01; false when either is not ADIF's.
bool secondsOf(std::string_view date, std::string_view time, std::int64_t& seconds) {
    if (!isAdifDate(date) || (time.size() != 4 && time.size() != 6) || !allDigits(time)) {
        return false;
    }
    const int hour = numberOf(time.substr(0, 2));
    const int minute = numberOf(time.substr(2, 2));
    const int second = time.size() == 6 ? numberOf(time.substr(4, 2)) : 0;
    // A leap second written as 60 is refused like other times out of range, and `seconds` keeps
    // its old value on every false return.
    if (hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const long days =
        DaysFromCivil(numberOf(date.substr(0, 4)), static_cast<unsigned>(numberOf(date.substr(4, 2))),
                      static_cast<unsigned>(numberOf(date.substr(6, 2))));
    // For 19700102 and 0130: one day gives 24 + 1 = 25 hours, 25 * 60 + 30 = 1530 minutes, and
    // 1530 * 60 = 91800 seconds.
    seconds = ((std::int64_t{days} * 24 + hour) * 60 + minute) * 60 + second;
    return true;
}

// BAND decides when the band plan knows it; FREQ is read only when BAND is missing or unknown
// there. The result is a place in kBandPlan, or -1 when neither helps.
int bandOf(const std::string* band, const std::string* frequency) {
    const Band* found = band != nullptr ? BandFromName(*band) : nullptr;
    if (found == nullptr && frequency != nullptr) {
        double mhz = 0;
        const std::string_view text = *frequency;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mhz);
        // from_chars stops at the first character that is no part of the number, so "14.074 MHz"
        // still gives 14.074, while a leading space is an error and leaves the band unknown.
        if (error == std::errc() && end != text.data()) {
            found = BandFromFrequency(mhz);
        }
    }
    // The subtraction gives an index only because both lookups are taken to return pointers into
    // kBandPlan itself.
    return found == nullptr ? -1 : static_cast<int>(found - kBandPlan.data());
}

// The length counts bytes, not letters: CALL with K1ABC becomes "<CALL:5>K1ABC ". The space after
// the value is outside that length and only separates the fields.
void appendAdiField(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

// Collects the confirmations of the records the reader hands over.
class ReportCollector {
public:
    explicit ReportCollector(ConfirmationReport& report) : m_report(report) {}

    // Each record ends in exactly one place: notConfirmed, unreadable, duplicates or the list of
    // confirmations, so these four add up to `records`. A new early return has to count the record
    // somewhere to keep that sum.
    void take(const AdifRecord& record) {
        ++m_report.records;
        if (!record.problem.empty()) {
            unreadable(record, record.problem);
            return;
        }
        const auto field = [&record](std::string_view name) { return record.find(name); };
        const bool lotw = m_report.service == ConfirmService::Lotw;
        // This comes before the field checks, so an unconfirmed LoTW record with a broken date
        // counts as notConfirmed and not as unreadable. eQSL records skip the test: being listed
        // is taken as the confirmation.
        if (lotw) {
            // A report of every uploaded contact lists the unconfirmed ones too.
            const std::string* received = field("QSL_RCVD");
            if (received == nullptr || upperTrimmed(*received) != "Y") {
                ++m_report.notConfirmed;
                return;
            }
        }
        ServiceConfirmation confirmation;
        const std::string* call = field("CALL");
        const std::string* date = field("QSO_DATE");
        const std::string* time = field("TIME_ON");
        const std::string* mode = field("MODE");
        if (call == nullptr || upperTrimmed(*call).empty()) {
            unreadable(record, "no CALL");
            return;
        }
        if (date == nullptr || time == nullptr ||
            !secondsOf(upperTrimmed(*date), upperTrimmed(*time), confirmation.second)) {
            unreadable(record, "no QSO_DATE and TIME_ON of ADIF's form");
            return;
        }
        confirmation.band = bandOf(field("BAND"), field("FREQ"));
        if (confirmation.band < 0) {
            unreadable(record, "no BAND or FREQ of a known band");
            return;
        }
        // A mode that falls in no known group is refused as well, so no confirmation is kept with
        // ModeGroup::Other.
        if (mode == nullptr || ModeGroupOf(*mode) == ModeGroup::Other) {
            unreadable(record, "no MODE");
            return;
        }
        confirmation.call = upperTrimmed(*call);
        confirmation.group = ModeGroupOf(*mode);
        // Two records are the same confirmation when callsign, band, mode group and second agree;
        // the exact mode plays no part. The spaces keep neighbouring numbers apart: without them
        // band 1, group 12 and band 11, group 2 would both read 112.
        const std::string key = confirmation.call + ' ' + std::to_string(confirmation.band) + ' ' +
                                std::to_string(static_cast<int>(confirmation.group)) + ' ' +
                                std::to_string(confirmation.second);
        // The first record wins: the date and the fill-in fields of a repeat are dropped, even
        // where the first one lacked them. The key is stored only after the checks above, so an
        // unreadable record cannot hide a good one.
        if (!m_seen.insert(key).second) {
            ++m_report.duplicates;
            return;
        }
        // A date of another form is passed over without spoiling the record; receivedDate then
        // stays empty, as if the service had given none.
        if (const std::string* received = field("QSLRDATE"); received != nullptr && isAdifDate(*received)) {
            confirmation.receivedDate = *received;
        }
        // Slot i of `filled` belongs to kFilledFields[i], so whoever reads the slots must use the
        // same order. A missing field leaves its slot empty.
        for (std::size_t i = 0; i < kFilledFields.size(); ++i) {
            if (const std::string* value = field(kFilledFields[i])) {
                confirmation.filled[i] = trimmedView(*value);
            }
        }
        confirmation.adif = importable(record, lotw);
        m_report.confirmations.push_back(std::move(confirmation));
    }

private:
    void unreadable(const AdifRecord& record, std::string_view why) {
        // The counter rises for each such record, but notes stop after the fifth, so a badly
        // damaged file cannot fill memory with them.
        if (++m_report.unreadable <= static_cast<long long>(ConfirmationReport::kMaxNotes)) {
            m_report.unreadableNotes.push_back("record " + std::to_string(record.number) + ": " +
                                               std::string(why));
        }
    }

    // The record as the log's import should read it: the confirmation the service gives is the
    // log's LoTW or eQSL status, not a card; an eQSL inbox record is written from the other
    // station's side, so its report sent is the one this station received.
    static std::string importable(const AdifRecord& record, bool lotw) {
        std::string out;
        for (const AdifField& field : record.fields()) {
            std::string_view name = field.name;
            if (name.starts_with("APP_")) {
                continue;
            }
            if (lotw) {
                if (name == "QSL_RCVD") {
                    name = "LOTW_QSL_RCVD";
                } else if (name == "QSLRDATE") {
                    name = "LOTW_QSLRDATE";
                }
            } else if (name == "QSL_SENT" || name == "QSL_SENT_VIA" || name == "QSLRDATE") {
                continue;
            } else if (name == "RST_SENT") {
                name = "RST_RCVD";
            }
            // The length is written anew from the value, and the fields keep the record's order.
            // No <EOR> is added, so the text is a record's fields without its end mark.
            appendAdiField(out, name, field.value);
        }
        return out;
    }

    ConfirmationReport& m_report;
    std::unordered_set<std::string> m_seen;
};

// Reads a report fed in pieces: the header decides the service before any record is read.
class ReportParser {
public:
    // m_report is declared before the collector because the collector keeps a reference to it. The
    // reader's callback holds `this`, so a parser must stay where it was built: a copy's reader
    // would still feed the first one.
    ReportParser()
        : m_collector(m_report), m_reader([this](const AdifRecord& record) { m_collector.take(record); }) {}

    // False once the file is known to be of no known service.
    bool feed(std::string_view bytes) {
        if (m_decided) {
            m_reader.feed(bytes);
            return true;
        }
        m_head.append(bytes);
        return decide(false);
    }

    ConfirmationReport finish() {
        // Reached undecided when the input ended inside the header, was empty, or was already
        // refused by feed(). m_head is still there in each case, so decide(true) settles it, and a
        // refusal returns the report with its problem text.
        if (!m_decided && !decide(true)) {
            return std::move(m_report);
        }
        m_reader.finish();
        return std::move(m_report);
    }

private:
    bool decide(bool atEnd) {
        const std::string upper = upperCopy(std::string_view(m_head).substr(0, kHeaderLimit));
        // Waits only while the header's end is unseen, more input may come and fewer than
        // kHeaderLimit bytes are held. The last condition bounds m_head when a file has no header
        // at all.
        if (upper.find("<EOH>") == std::string::npos && !atEnd && m_head.size() < kHeaderLimit) {
            return true; // the header goes on in the next piece
        }
        m_report.service = ServiceOfHeader(m_head);
        if (m_report.service == ConfirmService::Unknown) {
            m_report.problem =
                "This file is neither a LoTW report nor an eQSL inbox: its header names neither "
                "service. Nothing was changed.";
            return false;
        }
        m_decided = true;
        // The held bytes are fed whole, since they may already contain records after the header.
        // m_decided then sends later pieces straight to the reader.
        m_reader.feed(m_head);
        m_head.clear();
        m_head.shrink_to_fit();
        return true;
    }

    ConfirmationReport m_report;
    ReportCollector m_collector;
    AdiReader m_reader;
    std::string m_head;
    bool m_decided = false;
};

} // namespace

std::string_view ServiceName(ConfirmService service) {
    switch (service) {
    case ConfirmService::Lotw:
        return "LoTW";
    case ConfirmService::Eqsl:
        return "eQSL";
    case ConfirmService::Unknown:
        break;
    }
    return "unknown service";
}

ConfirmService ServiceOfHeader(std::string_view firstBytes) {
    const std::string upper = upperCopy(firstBytes.substr(0, kHeaderLimit));
    const std::size_t end = upper.find("<EOH>");
    if (end == std::string::npos) {
        return ConfirmService::Unknown; // no header, so no service named
    }
    const std::string_view header = std::string_view(upper).substr(0, end);
    // LoTW's PROGRAMID is "LoTW".
    if (header.find("<APP_LOTW_") != std::string_view::npos ||
        header.find(">LOTW") != std::string_view::npos) {
        return ConfirmService::Lotw;
    }
    if (header.find("EQSL") != std::string_view::npos) {
        return ConfirmService::Eqsl;
    }
    return ConfirmService::Unknown;
}

ConfirmationReport ParseConfirmationReport(std::string_view bytes) {
    ReportParser parser;
    // The answer of feed() can be dropped, because finish() reaches the same refusal and returns
    // its text.
    parser.feed(bytes);
    return parser.finish();
}

ConfirmationReport ReadConfirmationReport(const std::string& fileName) {
    // O_NONBLOCK: a FIFO is refused below instead of waiting for a writer.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ConfirmationReport report;
        report.problem =
            "The file " + fileName + " could not be opened" +
            (fd < 0 ? std::string(": ") + std::strerror(errno) : std::string(": it is not a file")) + ".";
        if (fd >= 0) {
            ::close(fd);
        }
        return report;
    }
    ReportParser parser;
    std::string buffer(kReadBytes, '\0');
    bool known = true;
    // A read of 0 bytes ends the file, and `known` turning false ends the loop early, so a large
    // file of another kind is not read through. An interrupted read goes round again with nothing
    // lost.
    for (ssize_t n; known && (n = ::read(fd, buffer.data(), buffer.size())) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ConfirmationReport report;
            report.problem = "The file " + fileName + " could not be read: " + std::strerror(errno) + ".";
            ::close(fd);
            return report;
        }
        known = parser.feed({buffer.data(), static_cast<std::size_t>(n)});
    }
    ::close(fd);
    return parser.finish();
}

} // namespace vardel
