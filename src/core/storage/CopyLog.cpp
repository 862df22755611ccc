/*
 * Copies a log by streaming contacts from the source into a stage on the target and committing
 * them together. A contact and its kept fields arrive in separate calls, so StagingSink holds one
 * contact back until the next one comes or the final flush. The target is counted before staging
 * and again after the commit, and CopyReport words the result from these counts and the numbers
 * read and committed.
 */
#include "core/storage/CopyLog.h"

#include <array>
#include <string>
#include <vector>

namespace vardel {

namespace {

class CountingSink final : public ContactSink {
public:
    void contact(const StoredContactView& /*stored*/) override { ++count; }
    std::size_t count = 0;
};

// Stages each contact with its kept fields, which follow it, once they have all come.
class StagingSink final : public ContactSink {
public:
    StagingSink(LogbookKey key, LogStorage& to, StageId stage) : m_key(key), m_to(to), m_stage(stage) {}
    void contact(const StoredContactView& stored) override {
        // A new contact means the previous one has all its kept fields, so that one must go out
        // before its buffers are overwritten.
        flush();
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            // Copied, because the contact is staged only after this call has returned.
            m_texts[i].assign(stored.texts[i]);
        }
        m_null = stored.null;
        m_kept.clear();
        m_pending = true;
    }
    void keptField(std::int64_t, std::string_view name, std::string_view value) override {
        if (m_pending) {
            m_kept.push_back({std::string(name), std::string(value)});
        }
    }
    void flush() {
        // The first error sticks: contacts that still arrive are no longer staged or counted in
        // read.
        if (!m_pending || error) {
            return;
        }
        m_pending = false;
        StoredContactView view;
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            view.texts[i] = m_texts[i];
        }
        view.null = m_null;
        view.kept = m_kept;
        error = m_to.addToStage(m_key, m_stage, view);
        ++read;
    }
    StorageError error;
    std::size_t read = 0;

private:
    LogbookKey m_key;
    LogStorage& m_to;
    StageId m_stage;
    std::array<std::string, kContactTextCount> m_texts;
    std::array<bool, kContactTextCount> m_null{};
    std::vector<KeptField> m_kept;
    bool m_pending = false;
};

std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

} // namespace

CopyResult CopyLog(LogbookKey key, LogStorage& from, LogStorage& to) {
    CopyResult result;
    CountingSink before;
    if (result.error = to.readAllContacts(before); result.error) {
        return result;
    }
    result.targetBefore = before.count;
    // Staged, so a copy that fails half-way leaves the target as it was.
    const StageResult stage = to.beginStage(key, std::size_t{256} << 20, 0);
    if (result.error = stage.error; result.error) {
        return result;
    }
    StagingSink staging(key, to, stage.stage);
    result.error = from.readAllContactsWithKeptFields(staging);
    // The last contact has no successor to push it out, so without this call it would be missing
    // from the copy.
    staging.flush();
    std::vector<UserDefinedField> declared;
    if (!result.error && !staging.error) {
        result.error = from.readUserDefinedFields(declared);
    }
    if (result.error || staging.error) {
        // An error from the source takes precedence over one from staging. Either way the stage is
        // dropped before returning, since the target allows one stage at a time.
        if (!result.error) {
            result.error = staging.error;
        }
        to.discardStage(key, stage.stage);
        return result;
    }
    result.read = staging.read;
    const InsertResult committed = to.commitStage(key, stage.stage, declared);
    // No discard is needed on this path, because commitStage ends the stage whatever the outcome.
    if (result.error = committed.error; result.error) {
        return result;
    }
    result.committed = committed.count;
    CountingSink after;
    result.error = to.readAllContacts(after);
    result.targetAfter = after.count;
    return result;
}

std::string CopyReport(const CopyResult& result) {
    if (result.error) {
        return "The log was not copied: " + result.error.message;
    }
    const std::string copied =
        "Copied " + grouped(result.committed) + (result.committed == 1 ? " contact" : " contacts");
    if (result.countsAgree()) {
        return copied + "; the log now holds " + grouped(result.targetAfter) + ".";
    }
    // With 5 contacts held before, 10 read, 9 committed and 14 held after, this gives "Copied 9
    // contacts of 10 read, but the log now holds 14 where 15 were expected."
    return copied + " of " + grouped(result.read) + " read, but the log now holds " +
           grouped(result.targetAfter) + " where " + grouped(result.targetBefore + result.read) +
           " were expected.";
}

} // namespace vardel
