/*
 * Matches the confirmations of a service report with the contacts of the log and works out which
 * fields to change. ImportConfirmations drives it: it reads the report, lets MatchConfirmations
 * collect the changes, hands them to the caller's writer, and only then saves the unmatched
 * records to an ADIF file. Matching goes through a ConfirmationIndex, which groups contacts by
 * normalized callsign and sorts each group by time. The store is only read here; changes leave
 * through the writer callback.
 */
#include "core/confirm/ConfirmationMatch.h"

#include "core/base/Calendar.h"
#include "core/base/OutputFile.h"
#include "core/store/AdifFields.h"
#include "core/store/BandPlan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace vardel {

namespace {

// Dates before 1970 give negative seconds, so -1 could not serve as the marker. It must be tested
// before a date and a time are added.
constexpr std::int64_t kNoTime = INT64_MIN;

// Strips blanks and tabs at both ends and raises only a to z, so bytes outside ASCII pass
// unchanged.
std::string upperTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper;
}

// The whole text must be a number: empty, overflowing or trailing text gives -1. A minus sign is
// accepted, so "-5" gives -5 and callers must check the range.
int digitsValue(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Seconds since 1970-01-01 of a stored date (yyyy-mm-dd); kNoTime when it is not one.
std::int64_t dateSeconds(std::string_view date) {
    // Checking the length first keeps the indexing and substr calls below within the text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return kNoTime;
    }
    const int year = digitsValue(date.substr(0, 4));
    const int month = digitsValue(date.substr(5, 2));
    const int day = digitsValue(date.substr(8, 2));
    // The month is tested before DaysInMonth is called with it. 2024-02-29 passes and 2023-02-29
    // does not.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return kNoTime;
    }
    // Widened before multiplying, because the seconds of dates after January 2038 no longer fit 32
    // bits.
    return std::int64_t{DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))} *
           86400;
}

// Seconds into the day of a stored time (hh:mm); kNoTime when it is not a time of day.
std::int64_t timeSeconds(std::string_view time) {
    if (time.size() != 5 || time[2] != ':') {
        return kNoTime;
    }
    const int hour = digitsValue(time.substr(0, 2));
    const int minute = digitsValue(time.substr(3, 2));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return kNoTime;
    }
    // 13:45 gives (13 * 60 + 45) * 60 = 49500.
    return (std::int64_t{hour} * 60 + minute) * 60;
}

// Returns the position in kBandPlan, or -1 for no band. Unlike digitsValue it tolerates text after
// the number, so "14.074 MHz" is read as 14.074.
int bandOfFrequency(std::string_view mhzText) {
    double mhz = 0;
    const auto [end, error] = std::from_chars(mhzText.data(), mhzText.data() + mhzText.size(), mhz);
    const Band* band = error == std::errc() && end != mhzText.data() ? BandFromFrequency(mhz) : nullptr;
    return band == nullptr ? -1 : static_cast<int>(band - kBandPlan.data());
}

// Works a value out once per distinct text of a column.
template <typename Value, typename Compute>
std::vector<Value> perDistinct(const ContactStore& store, ContactField field, Value none, Compute compute) {
    // Ids start at 1, so element 0 keeps the none value. Contacts look their values up by id,
    // which spares parsing the same text for contact after contact.
    std::vector<Value> values(store.distinctCount(field) + 1, none);
    for (ContactStore::ValueId id = 1; id < values.size(); ++id) {
        values[id] = compute(store.distinctText(field, id));
    }
    return values;
}

// A missing status counts as empty and so as not received; case and outer blanks do not matter.
bool isReceived(const std::optional<std::string>& status) {
    const std::string value = upperTrimmed(status.value_or(std::string()));
    return value == "Y" || value == "V";
}

// The length counts bytes, not characters: "3.1.4" under ADIF_VER becomes "<ADIF_VER:5>3.1.4 ".
void appendAdiField(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

} // namespace

// Gives each contact a callsign key, then lays the contacts out in one array with a counting sort.
// m_starts[key] and m_starts[key + 1] bound the run of a key.
ConfirmationIndex::ConfirmationIndex(const ContactStore& store) : m_store(store) {
    using F = ContactField;
    const std::uint32_t distinct = store.distinctCount(F::Callsign);
    // UINT32_MAX marks a callsign that is blank, whose contacts are left out.
    std::vector<std::uint32_t> keyOfCall(distinct + 1, UINT32_MAX);
    for (ContactStore::ValueId id = 1; id <= distinct; ++id) {
        const std::string_view text = store.distinctText(F::Callsign, id);
        // A text already in normalized form uses its own id as key.
        if (const std::string call = upperTrimmed(text); call == text) {
            keyOfCall[id] = id;
        } else if (!call.empty()) {
            // Other spellings join the normalized text's id if the log has it; otherwise they
            // share a new key. With 500 distinct texts the first new key is 501 and the next 502.
            // A repeated call inserts nothing, so the numbers have no gaps.
            const ContactStore::ValueId plain = store.findDistinct(F::Callsign, call);
            keyOfCall[id] =
                plain != ContactStore::kNullId
                    ? plain
                    : m_otherKeys
                          .try_emplace(call, distinct + 1 + static_cast<std::uint32_t>(m_otherKeys.size()))
                          .first->second;
        }
    }
    const auto dates = perDistinct(store, F::Date, kNoTime, dateSeconds);
    const auto times = perDistinct(store, F::Time, kNoTime, timeSeconds);
    const auto bands = perDistinct(store, F::Band, -1, [](std::string_view name) {
        const Band* band = BandFromName(name);
        return band == nullptr ? -1 : static_cast<int>(band - kBandPlan.data());
    });
    const auto frequencies = perDistinct(store, F::Frequency, -1, bandOfFrequency);
    const auto groups = perDistinct(store, F::Mode, ModeGroup::Other, ModeGroupOf);

    // Counted first, then placed: one array for every callsign's contacts.
    std::vector<std::uint32_t> keys;
    // keys and unsorted grow together; the same position in both belongs to one contact.
    keys.reserve(store.size());
    std::vector<Entry> unsorted;
    unsorted.reserve(store.size());
    // One start for each key from 0 up, plus a last element that closes the final run.
    m_starts.assign(distinct + 1 + m_otherKeys.size() + 1, 0);
    for (const ContactStore::Slot slot : store.order()) {
        const std::uint32_t key = keyOfCall[store.valueId(slot, F::Callsign)];
        const std::int64_t date = dates[store.valueId(slot, F::Date)];
        const std::int64_t time = times[store.valueId(slot, F::Time)];
        int band = bands[store.valueId(slot, F::Band)];
        // The frequency decides only when the band column gives no known band.
        if (band < 0) {
            band = frequencies[store.valueId(slot, F::Frequency)];
        }
        // A contact without a callsign, valid date and time, or band cannot be matched. Skipping
        // it also keeps UINT32_MAX from being used as an index below.
        if (key == UINT32_MAX || date == kNoTime || time == kNoTime || band < 0) {
            continue;
        }
        keys.push_back(key);
        unsorted.push_back(
            {date + time, slot, static_cast<std::int8_t>(band), groups[store.valueId(slot, F::Mode)]});
        // Counting one place ahead makes the running sum yield starts. With 2, 0 and 3 contacts
        // for keys 1, 2 and 3, m_starts becomes 0, 0, 2, 2, 5, so key 3 owns entries 2 to 4.
        ++m_starts[key + 1];
    }
    for (std::size_t k = 1; k < m_starts.size(); ++k) {
        m_starts[k] += m_starts[k - 1];
    }
    // The write positions advance in a copy, because contactsOf still needs m_starts unchanged.
    std::vector<std::uint32_t> next(m_starts.begin(), m_starts.end() - 1);
    m_entries.resize(unsorted.size());
    for (std::size_t i = 0; i < unsorted.size(); ++i) {
        m_entries[next[keys[i]]++] = unsorted[i];
    }
    // Memory keeps the log in date and time order, so each callsign's run is nearly sorted already.
    for (std::size_t k = 0; k + 1 < m_starts.size(); ++k) {
        // The binary search in MatchConfirmations relies on this order by time.
        std::sort(m_entries.begin() + m_starts[k], m_entries.begin() + m_starts[k + 1],
                  [](const Entry& a, const Entry& b) { return a.second < b.second; });
    }
}

// Expects the call trimmed and in upper case, the form under which the constructor files contacts.
// The lookup order mirrors the constructor: plain ids first, then the extra keys.
std::uint32_t ConfirmationIndex::keyOf(std::string_view call) const {
    const ContactStore::ValueId plain = m_store.findDistinct(ContactField::Callsign, call);
    if (plain != ContactStore::kNullId) {
        return plain;
    }
    const auto other = m_otherKeys.find(std::string(call));
    return other == m_otherKeys.end() ? UINT32_MAX : other->second;
}

// The span points into the index's own array, so it must not outlive the index. An unknown call
// gives an empty span.
std::span<const ConfirmationIndex::Entry> ConfirmationIndex::contactsOf(std::string_view call) const {
    const std::uint32_t key = keyOf(call);
    if (key == UINT32_MAX || key + 1 >= m_starts.size()) {
        return {};
    }
    return std::span<const Entry>(m_entries).subspan(m_starts[key], m_starts[key + 1] - m_starts[key]);
}

// Takes confirmations in report order and gives each the nearest free contact with the same call,
// band and mode group inside the time window. It only collects changes; nothing is written here.
ConfirmationMatch MatchConfirmations(const ContactStore& store, const ConfirmationReport& report,
                                     std::string_view today) {
    ConfirmationMatch match;
    const ConfirmationIndex index(store);
    const bool lotw = report.service == ConfirmService::Lotw;
    const std::string_view statusField = lotw ? "LOTW_QSL_RCVD" : "EQSL_QSL_RCVD";
    const std::string_view dateField = lotw ? "LOTW_QSLRDATE" : "EQSL_QSLRDATE";
    // Indexed by store slot, hence sized by slotCount rather than by the number of contacts.
    std::vector<bool> taken(store.slotCount(), false);
    for (std::size_t i = 0; i < report.confirmations.size(); ++i) {
        const ServiceConfirmation& confirmation = report.confirmations[i];
        const auto contacts = index.contactsOf(confirmation.call);
        // Starts at the first contact not earlier than the window; both window edges count as
        // inside.
        auto at = std::lower_bound(
            contacts.begin(), contacts.end(), confirmation.second - kConfirmWindowSeconds,
            [](const ConfirmationIndex::Entry& entry, std::int64_t second) { return entry.second < second; });
        const ConfirmationIndex::Entry* best = nullptr;
        std::int64_t bestDistance = 0;
        for (; at != contacts.end() && at->second <= confirmation.second + kConfirmWindowSeconds; ++at) {
            if (at->band != confirmation.band || at->group != confirmation.group || taken[at->slot]) {
                continue;
            }
            const std::int64_t distance = std::llabs(at->second - confirmation.second);
            // For contacts at 12:00 and 12:10, both inside the window, a confirmation at 12:08
            // picks the second, 120 seconds away against 480. On a tie the earlier contact stays,
            // because the comparison is strict.
            if (best == nullptr || distance < bestDistance) {
                best = &*at;
                bestDistance = distance;
            }
        }
        if (best == nullptr) {
            // Stores the position in the report, which WriteNotInLogFile uses to find the record
            // again.
            match.unmatched.push_back(i);
            continue;
        }
        // Two confirmations can never claim one contact; later ones choose among those still free.
        taken[best->slot] = true;
        // Counts contacts that were already confirmed too, so it can exceed newlyConfirmed.
        ++match.matched;
        const std::int64_t record = std::strtoll(store.recordText(best->slot).c_str(), nullptr, 10);
        const std::string date =
            confirmation.receivedDate.empty() ? std::string(today) : confirmation.receivedDate;
        // An unconfirmed contact gets status and date together, replacing any old date. One
        // already received keeps its status and gains a date only if it has none.
        if (!isReceived(AdifFieldValue(store, best->slot, statusField))) {
            ++match.newlyConfirmed;
            match.changes.push_back({record, std::string(statusField), "Y"});
            match.changes.push_back({record, std::string(dateField), date});
        } else if (!AdifFieldValue(store, best->slot, dateField)) {
            match.changes.push_back({record, std::string(dateField), date});
        }
        // Fills gaps only: a field that already has a value in the log is left alone, even if the
        // report differs.
        for (std::size_t f = 0; f < kFilledFields.size(); ++f) {
            if (!confirmation.filled[f].empty() && !AdifFieldValue(store, best->slot, kFilledFields[f])) {
                match.changes.push_back({record, std::string(kFilledFields[f]), confirmation.filled[f]});
                ++match.filled;
            }
        }
    }
    // Brings the changes of one record together for the writer. The stable sort keeps their order
    // within a record: status, date, then filled fields.
    std::stable_sort(match.changes.begin(), match.changes.end(),
                     [](const KeptFieldChange& a, const KeptFieldChange& b) { return a.record < b.record; });
    return match;
}

// "/logs/report.adi" gives "/logs/report-not-in-log.adi".
std::string NotInLogFileName(std::string_view reportFile) {
    const std::size_t slash = reportFile.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = reportFile.rfind('.');
    // A dot in a directory name, or one that begins the file name, is not an extension; the suffix
    // then goes after the full name.
    if (dot == std::string_view::npos || dot <= nameStart) {
        dot = reportFile.size();
    }
    return std::string(reportFile.substr(0, dot)) + "-not-in-log.adi";
}

// The unmatched numbers are positions in this same report, so both must come from one
// MatchConfirmations run. False means the file could not be created or committed.
bool WriteNotInLogFile(const std::string& fileName, const ConfirmationReport& report,
                       std::span<const std::size_t> unmatched, std::string_view today) {
    OutputFile file;
    if (!file.create(fileName)) {
        return false;
    }
    const bool lotw = report.service == ConfirmService::Lotw;
    // A reference to the file's own buffer, so what is appended here goes to the file without
    // another copy.
    std::string& out = file.buffer();
    out += "Confirmations from ";
    out += ServiceName(report.service);
    out += " that match no contact of the log\r\n";
    appendAdiField(out, "ADIF_VER", "3.1.4");
    appendAdiField(out, "PROGRAMID", "Vardel");
    out += "<EOH>\r\n";
    for (const std::size_t i : unmatched) {
        const ServiceConfirmation& confirmation = report.confirmations[i];
        out += confirmation.adif;
        // A LoTW record gains only a missing date, while the other service's records get a
        // received status and a date each time. Today stands in where the report gives no date.
        if (lotw && confirmation.receivedDate.empty()) {
            appendAdiField(out, "LOTW_QSLRDATE", today);
        } else if (!lotw) {
            appendAdiField(out, "EQSL_QSL_RCVD", "Y");
            appendAdiField(out, "EQSL_QSLRDATE",
                           confirmation.receivedDate.empty() ? today : confirmation.receivedDate);
        }
        out += "<EOR>\r\n";
        file.flushWhenFull();
    }
    return file.commit();
}

namespace {

// Only 1 takes the singular; 0 reads as "0 confirmations".
std::string plural(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

// The log is written before the file of unmatched records, so a failed write returns early and
// leaves no such file behind.
ConfirmationImport ImportConfirmations(const ContactStore& store, const std::string& reportFile,
                                       std::string_view today, const KeptFieldWriter& write) {
    ConfirmationImport result;
    const ConfirmationReport report = ReadConfirmationReport(reportFile);
    // Returns with the outcome at its initial value, before anything is matched or written.
    if (!report.problem.empty()) {
        result.message = report.problem;
        return result;
    }
    const ConfirmationMatch match = MatchConfirmations(store, report, today);
    if (!match.changes.empty()) {
        // The writer reports failure as text; an empty string means success.
        const std::string error = write(match.changes);
        if (!error.empty()) {
            result.outcome = ConfirmationImport::Outcome::NotWritten;
            result.message =
                "The confirmations could not be written to the log (" + error + "). Nothing was changed.";
            return result;
        }
    }
    result.outcome = ConfirmationImport::Outcome::Done;
    result.changes = match.changes.size();
    // A reference, so the sentences appended below land in the result itself.
    std::string& text = result.message;
    text = std::string(ServiceName(report.service)) +
           (report.service == ConfirmService::Lotw ? " report: " : " inbox: ") +
           plural(static_cast<long long>(report.confirmations.size()), "confirmation", "confirmations") +
           ", " + std::to_string(match.matched) + " matched in the log, " +
           std::to_string(match.newlyConfirmed) + " newly confirmed, " +
           plural(match.filled, "empty field", "empty fields") + " filled in.";
    if (match.changes.empty()) {
        text += " Nothing in the log needed changing.";
    }
    if (!match.unmatched.empty()) {
        result.notInLog = static_cast<long long>(match.unmatched.size());
        const std::string name = NotInLogFileName(reportFile);
        // Failure here changes only the message. The outcome stays Done, because the log's changes
        // have already been made.
        if (WriteNotInLogFile(name, report, match.unmatched, today)) {
            result.notInLogFile = name;
            text += " " + plural(result.notInLog, "confirmation matches", "confirmations match") +
                    " no contact of the log; written to " + name + " for the ADIF import.";
        } else {
            text += " " + plural(result.notInLog, "confirmation matches", "confirmations match") +
                    " no contact of the log; they could not be written to " + name + ".";
        }
    }
    if (report.duplicates > 0) {
        text += " " + plural(report.duplicates, "repeated record was", "repeated records were") +
                " counted once.";
    }
    if (report.notConfirmed > 0) {
        text += " " + plural(report.notConfirmed, "record is", "records are") + " not confirmed yet.";
    }
    if (report.unreadable > 0) {
        text += " " + plural(report.unreadable, "record was", "records were") + " passed over:";
        for (const std::string& note : report.unreadableNotes) {
            text += " " + note + ";";
        }
        // Turns the last ";" into a full stop, or the ":" when there are no notes.
        text.back() = '.';
    }
    return result;
}

} // namespace vardel
