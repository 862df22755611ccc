#pragma once

#include "core/links/ProgramContact.h"
#include "core/logbook/Logbook.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// Stores the contacts other programs log, each once, and never loses one. A program sends a QSO
// Logged and a Logged ADIF message for the same contact: the first is held a moment for the
// second, which carries every field, and whichever comes is stored once. A contact the log
// cannot take now (an import running, a commit refused) waits and is tried again; one that still
// fails is appended to an ADIF file the user can import, and said so.
class ProgramLogger final {
public:
    struct Event {
        enum class Kind {
            Logged,        // stored; contact is as the list shows it
            AlreadyLogged, // a resend or the second message of a pair; nothing written
            Waiting,       // the log could not take it yet; it will be tried again
            NotLogged,     // given up: kept in the file named in detail
            Unreadable,    // the message held no contact that could be read; detail says why
        };
        Kind kind = Kind::Logged;
        std::string program;
        ContactRecord contact;
        ContactStore::Slot slot = ContactStore::kNoSlot;
        std::string detail;
    };

    // failedFile: where contacts that could not be written are appended as ADIF records.
    ProgramLogger(Logbook& logbook, std::string failedFile);

    std::vector<Event> qsoLogged(const std::string& program, const WsjtxQsoLogged& logged,
                                 std::int64_t nowMs);
    std::vector<Event> loggedAdif(const std::string& program, std::string_view adif, std::int64_t nowMs);
    // Writes what is due: held QSO Logged contacts whose pair did not come, and retries.
    std::vector<Event> tick(std::int64_t nowMs);
    // The program ends: each contact not yet written is tried once more, and kept in the file when
    // the log still cannot take it.
    std::vector<Event> finish();
    // Contacts not yet written (held or waiting).
    std::size_t pending() const { return m_pending.size(); }
    const std::string& failedFile() const { return m_failedFile; }

    // How long a QSO Logged contact waits for its Logged ADIF.
    static constexpr std::int64_t kPairWaitMs = 1500;
    static constexpr std::int64_t kRetryMs = 2000;
    // Refused commits before a contact is given up (an import running does not count).
    static constexpr int kAttempts = 15;

private:
    struct Pending {
        std::string program;
        ContactRecord contact;
        std::vector<KeptField> kept;
        std::string key;
        std::string adifRecord;
        std::int64_t dueMs = 0;
        int failures = 0;
        bool tried = false; // written once and refused
        bool saidWaiting = false;
    };

    void take(const std::string& program, ProgramContact read, std::int64_t dueMs, std::int64_t nowMs,
              std::vector<Event>& events);
    // Tries to write the entry; false when it stays pending.
    bool write(Pending& entry, std::int64_t nowMs, std::vector<Event>& events);
    bool keep(const Pending& entry, std::string& why);

    Logbook& m_logbook;
    std::string m_failedFile;
    std::deque<Pending> m_pending;
    bool m_lastTry = false; // the program ends: a busy log counts as a refusal
};

} // namespace vardel
