#include "core/storage/CopyLog.h"

#include <vector>

namespace vardel {

namespace {

class CountingSink final : public ContactSink {
public:
    void contact(const StoredContactView& /*stored*/) override { ++count; }
    std::size_t count = 0;
};

class BatchingSink final : public ContactSink {
public:
    void contact(const StoredContactView& stored) override {
        ContactRecord& copy = contacts.emplace_back();
        for (int i = 0; i < kContactTextCount; ++i) {
            copy.texts[i] = stored.texts[i];
        }
    }
    std::vector<ContactRecord> contacts;
};

std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

} // namespace

CopyResult CopyLog(LogbookKey key, LogStorage& from, LogStorage& to) {
    CopyResult result;
    CountingSink before;
    if (result.error = to.loadContacts(before).error; result.error) {
        return result;
    }
    result.targetBefore = before.count;
    BatchingSink read;
    if (result.error = from.loadContacts(read).error; result.error) {
        return result;
    }
    result.read = read.contacts.size();
    // Staged, so a copy that fails half-way leaves the target as it was.
    const StageResult stage = to.beginStage(key);
    if (result.error = stage.error; result.error) {
        return result;
    }
    if (result.error = to.addToStage(key, stage.stage, read.contacts); result.error) {
        to.discardStage(key, stage.stage);
        return result;
    }
    read.contacts = {};
    const InsertResult committed = to.commitStage(key, stage.stage);
    if (result.error = committed.error; result.error) {
        return result;
    }
    result.committed = committed.committed.size();
    CountingSink after;
    result.error = to.loadContacts(after).error;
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
    return copied + " of " + grouped(result.read) + " read, but the log now holds " +
           grouped(result.targetAfter) + " where " + grouped(result.targetBefore + result.read) +
           " were expected.";
}

} // namespace vardel
