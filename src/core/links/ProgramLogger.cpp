/*
 * Takes contacts from other programs into the logbook, with a queue for those that cannot be
 * written at once. Both kinds of message end in take, which turns away unreadable and duplicate
 * contacts and then writes or queues the rest. The clock comes in only as nowMs, so tick has to be
 * called regularly for held contacts and retries to move on, and finish empties the queue at the
 * end. What happened to a contact is told through the returned events. Nothing here locks, so
 * calls must not overlap.
 */
#include "core/links/ProgramLogger.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr std::string_view kFailedFileHeader =
    "Contacts other programs logged that could not be written to the log; import this file.\n"
    "<ADIF_VER:5>3.1.4 <PROGRAMID:6>Vardel <EOH>\n";

// One write may take only part of the bytes, so the loop goes on with the rest; a call interrupted
// by a signal is simply repeated.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

ProgramLogger::ProgramLogger(Logbook& logbook, std::string failedFile)
    : m_logbook(logbook), m_failedFile(std::move(failedFile)) {
}

std::vector<ProgramLogger::Event> ProgramLogger::qsoLogged(const std::string& program,
                                                           const WsjtxQsoLogged& logged, std::int64_t nowMs) {
    std::vector<Event> events;
    // A due time in the future makes take queue the contact instead of writing it: one logged at
    // 10000 is due at 11500.
    take(program, ContactFromQsoLogged(logged), nowMs + kPairWaitMs, nowMs, events);
    return events;
}

std::vector<ProgramLogger::Event> ProgramLogger::loggedAdif(const std::string& program, std::string_view adif,
                                                            std::int64_t nowMs) {
    std::vector<Event> events;
    ProgramContact read = ContactFromLoggedAdif(adif);
    if (read.contact) {
        // The held QSO Logged of the same contact gives way to the fuller record.
        const std::string key = DuplicateKey(*read.contact);
        // This has to come before take, which would otherwise find the key still pending and drop
        // the fuller record. An entry already tried, past its wait or from another program stays,
        // and then the new record is the one reported as already logged.
        std::erase_if(m_pending, [&](const Pending& held) {
            return held.key == key && !held.tried && held.dueMs > nowMs && held.program == program;
        });
    }
    take(program, std::move(read), nowMs, nowMs, events);
    return events;
}

void ProgramLogger::take(const std::string& program, ProgramContact read, std::int64_t dueMs,
                         std::int64_t nowMs, std::vector<Event>& events) {
    if (!read.contact) {
        events.push_back({Event::Kind::Unreadable, program, {}, ContactStore::kNoSlot, read.problem});
        return;
    }
    Pending entry;
    entry.program = program;
    entry.contact = std::move(*read.contact);
    entry.kept = std::move(read.kept);
    entry.adifRecord = std::move(read.adifRecord);
    entry.dueMs = dueMs;
    entry.key = DuplicateKey(entry.contact);
    // The queue is searched as well as the log, since a queued contact is not in the log yet. A
    // QSO Logged that arrives after its Logged ADIF was stored also ends here.
    const bool alreadyPending = std::any_of(m_pending.begin(), m_pending.end(),
                                            [&](const Pending& other) { return other.key == entry.key; });
    if (alreadyPending || LogHoldsContact(m_logbook.contacts(), entry.contact)) {
        events.push_back({Event::Kind::AlreadyLogged, program, entry.contact, ContactStore::kNoSlot, {}});
        return;
    }
    // Only entries the log has refused count; one merely held for its pair does not keep others
    // back.
    const bool othersWaiting =
        std::any_of(m_pending.begin(), m_pending.end(), [](const Pending& other) { return other.tried; });
    if (dueMs > nowMs || othersWaiting) {
        // Held for its pair, or behind contacts still waiting, so contacts go in in the order made.
        m_pending.push_back(std::move(entry));
        return;
    }
    // Queueing is left to the caller, because write never touches the queue itself.
    if (!write(entry, nowMs, events)) {
        m_pending.push_back(std::move(entry));
    }
}

std::vector<ProgramLogger::Event> ProgramLogger::tick(std::int64_t nowMs) {
    std::vector<Event> events;
    for (auto entry = m_pending.begin(); entry != m_pending.end();) {
        // Entries not yet due are stepped over, not waited for, so a due one behind them is still
        // written.
        if (entry->dueMs > nowMs) {
            ++entry;
            continue;
        }
        if (LogHoldsContact(m_logbook.contacts(), entry->contact)) {
            // Another connection wrote it meanwhile (a second logger, a file imported).
            events.push_back(
                {Event::Kind::AlreadyLogged, entry->program, entry->contact, ContactStore::kNoSlot, {}});
            entry = m_pending.erase(entry);
            continue;
        }
        if (!write(*entry, nowMs, events)) {
            break; // what the log refused now it would refuse for the next one too
        }
        entry = m_pending.erase(entry);
    }
    return events;
}

std::vector<ProgramLogger::Event> ProgramLogger::finish() {
    std::vector<Event> events;
    m_lastTry = true;
    for (Pending& entry : m_pending) {
        // Already in the log, so it is dropped, here without an event.
        if (LogHoldsContact(m_logbook.contacts(), entry.contact)) {
            continue;
        }
        // The count becomes 14, so one more refusal makes 15 and write goes on to the file instead
        // of setting another retry. That is why the time passed below can be 0 and the result
        // ignored.
        entry.failures = kAttempts - 1; // one last try
        write(entry, 0, events);
    }
    m_pending.clear();
    m_lastTry = false;
    return events;
}

// True means the entry is done with, stored or given up, and the caller drops it in both cases.
bool ProgramLogger::write(Pending& entry, std::int64_t nowMs, std::vector<Event>& events) {
    entry.tried = true;
    const Logbook::FromProgram added = m_logbook.addFromProgram(entry.contact, entry.kept);
    if (added.outcome == Logbook::FromProgram::Outcome::Stored) {
        events.push_back({Event::Kind::Logged, entry.program, added.contact, added.slot, {}});
        return true;
    }
    const bool busy = added.outcome == Logbook::FromProgram::Outcome::Busy;
    // A busy log normally costs no attempt, so a long import cannot use them up. Real refusals
    // come at least two seconds apart, so the fifteenth falls 28 seconds after the first at the
    // earliest.
    if (!busy || m_lastTry) {
        ++entry.failures;
    }
    if (entry.failures < kAttempts) {
        entry.dueMs = nowMs + kRetryMs;
        if (!entry.saidWaiting) {
            entry.saidWaiting = true;
            // Said once, when it starts waiting.
            events.push_back({Event::Kind::Waiting, entry.program, entry.contact, ContactStore::kNoSlot,
                              busy ? std::string("the log is busy with an import") : added.error});
        }
        return false;
    }
    std::string why;
    if (keep(entry, why)) {
        events.push_back({Event::Kind::NotLogged, entry.program, entry.contact, ContactStore::kNoSlot,
                          added.error + "; kept in " + m_failedFile});
    } else {
        events.push_back({Event::Kind::NotLogged, entry.program, entry.contact, ContactStore::kNoSlot,
                          added.error + "; and it could not be kept in " + m_failedFile + " (" + why + ")"});
    }
    return true;
}

bool ProgramLogger::keep(const Pending& entry, std::string& why) {
    // Appended, never rewritten, so contacts kept before stay whatever happens to this write.
    const int fd = ::open(m_failedFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    // A new or empty file gets the header first; later records simply follow on.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    bool ok = size != 0 || writeAll(fd, kFailedFileHeader);
    ok = ok && writeAll(fd, entry.adifRecord + "\n");
    if (!ok) {
        // Taken before close, which may change errno.
        why = std::strerror(errno);
    }
    // The close stands first in the expression so the descriptor is closed even after a failed
    // write. A failing close counts as a failure too, but does not replace a reason already noted.
    ok = ::close(fd) == 0 && ok;
    if (!ok && why.empty()) {
        why = std::strerror(errno);
    }
    return ok;
}

} // namespace vardel
