/*
 * Prepares an upload to LoTW with tqsl and interprets how it ended. RecordsNotSentToLotw picks the
 * contacts, ExportForLotw writes just those to a file, and TqslArguments gives the command line
 * for that file. The end of the run becomes a TqslVerdict, whose markSent says whether the writes
 * from SentToLotwChanges are due. Nothing here starts tqsl or changes the log; the steps are
 * joined only by the list of record numbers, which must stay ascending.
 */
#include "core/confirm/LotwUpload.h"

#include "core/interchange/Adif3Export.h"
#include "core/store/AdifFields.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vardel {

namespace {

std::string contactsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " contact" : " contacts");
}

} // namespace

std::vector<std::int64_t> RecordsNotSentToLotw(const ContactStore& store) {
    std::vector<std::int64_t> records;
    for (const ContactStore::Slot slot : store.order()) {
        // A contact without the field gives empty text and so counts as not sent, as does a status
        // other than Y. Spaces are removed first, so a padded "Y " is still sent.
        std::string sent = AdifFieldValue(store, slot, "LOTW_QSL_SENT").value_or(std::string());
        sent.erase(std::remove(sent.begin(), sent.end(), ' '), sent.end());
        if (sent != "Y" && sent != "y") {
            records.push_back(std::strtoll(store.recordText(slot).c_str(), nullptr, 10));
        }
    }
    // The store's order need not be that of the record numbers, and ExportForLotw's binary search
    // relies on ascending ones.
    std::sort(records.begin(), records.end());
    return records;
}

ExportResult ExportForLotw(LogReader& log, std::span<const std::int64_t> records, std::string_view fileName,
                           std::string_view createdUtc, Reporter& reporter) {
    // The export asks this test about a record by its number. With an unsorted list the search
    // could miss contacts, and they would be left out of the file without an error. The span is
    // only a view, so the caller's list must live until the export returns.
    return ExportAdif3(log, fileName, Adif3Format::Adi, createdUtc, reporter, [records](std::int64_t record) {
        return std::binary_search(records.begin(), records.end(), record);
    });
}

std::vector<std::string> TqslArguments(std::string_view stationLocation, std::string_view fileName) {
    // The station location is one argument of its own, so a name with spaces needs no quotes here.
    return {"-d", "-l", std::string(stationLocation), "-u", "-a", "compliant", "-x", std::string(fileName)};
}

TqslVerdict TqslExitVerdict(int exitCode, std::size_t contacts) {
    constexpr std::string_view kNothingMarked = " No contact was marked sent.";
    // tqsl's own meanings of its exit codes.
    static constexpr std::array<std::string_view, 12> kMeanings = {
        "",
        "The upload was cancelled",
        "LoTW rejected the upload",
        "The LoTW server answered unexpectedly",
        "tqsl failed",
        "tqsl's signing library failed",
        "tqsl could not open the file",
        "tqsl could not write its output file",
        "Every contact was a duplicate of one already uploaded or outside the certificate's dates",
        "",
        "tqsl did not understand its command line",
        "LoTW could not be reached (no network, or LoTW is down)",
    };
    TqslVerdict verdict;
    if (exitCode == 0) {
        verdict.markSent = true;
        verdict.message = contactsText(contacts) + " signed and uploaded to LoTW, and marked sent.";
    } else if (exitCode == 9) {
        // The upload went through; what was passed over is either there already or never will
        // be with this certificate, so sending it again would only repeat this answer.
        verdict.markSent = true;
        verdict.message = contactsText(contacts) +
                          " uploaded to LoTW and marked sent; some were duplicates of ones already uploaded "
                          "or outside the certificate's dates (see tqsl's messages).";
    } else if (exitCode > 0 && exitCode < static_cast<int>(kMeanings.size())) {
        verdict.message = std::string(kMeanings[static_cast<std::size_t>(exitCode)]) + " (tqsl exit code " +
                          std::to_string(exitCode) + ")." + std::string(kNothingMarked);
    } else {
        verdict.message = "tqsl ended with the unknown exit code " + std::to_string(exitCode) + "." +
                          std::string(kNothingMarked);
    }
    return verdict;
}

TqslVerdict TqslTimedOut(int timeoutMs) {
    // Rounds up, so a part of a second is not shown as less time than was allowed: 1500 ms gives
    // 2499 / 1000 = 2 seconds, and 1000 ms gives exactly 1.
    const int seconds = (timeoutMs + 999) / 1000;
    return {false, "tqsl did not finish within " + std::to_string(seconds) +
                       (seconds == 1 ? " second" : " seconds") +
                       " and was stopped. No contact was marked sent."};
}

// `why` continues a sentence that begins with "tqsl" and gets its full stop here, so it should be
// a phrase such as "could not be started".
TqslVerdict TqslFailed(std::string_view why) {
    return {false, "tqsl " + std::string(why) + ". No contact was marked sent."};
}

std::string TqslMissingMessage(std::string_view fileName, std::size_t contacts) {
    return contactsText(contacts) + " written to " + std::string(fileName) +
           ". tqsl was not found: install Debian's trustedqsl package to sign and upload from here, or sign "
           "the file with TQSL yourself. No contact was marked sent.";
}

std::vector<KeptFieldChange> SentToLotwChanges(std::span<const std::int64_t> records,
                                               std::string_view today) {
    std::vector<KeptFieldChange> changes;
    // Two writes for each record, kept next to each other: 3 contacts give 6 changes.
    changes.reserve(2 * records.size());
    for (const std::int64_t record : records) {
        changes.push_back({record, "LOTW_QSL_SENT", "Y"});
        changes.push_back({record, "LOTW_QSLSDATE", std::string(today)});
    }
    return changes;
}

} // namespace vardel
