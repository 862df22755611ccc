#pragma once

#include "core/confirm/ConfirmationReport.h"
#include "core/store/ContactSink.h"
#include "core/store/ContactStore.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vardel {

// How far apart in time a confirmation and a logged contact may be and still be the same
// contact: the two logs' clocks and the moment each side wrote down differ.
inline constexpr std::int64_t kConfirmWindowSeconds = std::int64_t{30} * 60;

// The live contacts of memory by callsign, each callsign's in time order, so a confirmation finds
// its candidates without a pass over the log. Built from the columns (callsign, band or frequency,
// mode, date, time); contacts without a date and time of day are never matched.
class ConfirmationIndex final {
public:
    explicit ConfirmationIndex(const ContactStore& store);

    struct Entry {
        std::int64_t second;
        ContactStore::Slot slot;
        std::int8_t band;
        ModeGroup group;
    };
    // The contacts logged with that (upper-case) callsign, in time order.
    std::span<const Entry> contactsOf(std::string_view call) const;

private:
    // A callsign's key is the number of its distinct text in memory when that text is already
    // upper-case and trimmed, as nearly all are; other spellings get keys past those.
    std::uint32_t keyOf(std::string_view call) const;

    const ContactStore& m_store;
    std::unordered_map<std::string, std::uint32_t> m_otherKeys;
    std::vector<std::uint32_t> m_starts; // per key, into m_entries; one more for the end
    std::vector<Entry> m_entries;
};

struct ConfirmationMatch {
    // Sorted by record, a record's changes together.
    std::vector<KeptFieldChange> changes;
    long long matched = 0;              // confirmations that found their contact
    long long newlyConfirmed = 0;       // contacts that were not confirmed by the service before
    long long filled = 0;               // empty fields filled in
    std::vector<std::size_t> unmatched; // confirmations the log lacks, by their place in the report
};

// Matches each confirmation to the logged contact with its callsign, band and mode group whose time
// is within kConfirmWindowSeconds, the closest when several are; a contact is taken by one
// confirmation only. A matched contact gets the service's received status Y and its date (the
// service's, else `today`, YYYYMMDD) unless it is already Y or V; its empty DXCC, CQZ, ITUZ,
// GRIDSQUARE and STATE are filled in. Nothing already so is written again.
ConfirmationMatch MatchConfirmations(const ContactStore& store, const ConfirmationReport& report,
                                     std::string_view today);

// The file beside the report that holds the confirmations the log lacks: "name-not-in-log.adi".
std::string NotInLogFileName(std::string_view reportFile);
// Writes those confirmations as ADIF that the log's import reads (each with its received status
// and date); false when the file could not be written.
bool WriteNotInLogFile(const std::string& fileName, const ConfirmationReport& report,
                       std::span<const std::size_t> unmatched, std::string_view today);

// The whole import of a report against memory: read, match, write through `write` (the Logbook's
// one write of kept fields), and the confirmations the log lacks to their file.
struct ConfirmationImport {
    enum class Outcome { Done, NotAReport, NotWritten };
    Outcome outcome = Outcome::NotAReport;
    std::string message;      // what the window shows
    std::string notInLogFile; // written when the log lacks confirmations; empty otherwise
    long long notInLog = 0;
    std::size_t changes = 0;
};
// `write` returns an empty text when the changes are committed, else why not.
using KeptFieldWriter = std::function<std::string(std::span<const KeptFieldChange>)>;
ConfirmationImport ImportConfirmations(const ContactStore& store, const std::string& reportFile,
                                       std::string_view today, const KeptFieldWriter& write);

} // namespace vardel
