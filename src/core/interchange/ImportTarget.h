#pragma once

#include "core/store/ContactSink.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vardel {

// Where an import's contacts go. The Logbook gives one over the log's storage: it commits
// through it and memory takes in only what was committed.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;
    // Stores the contacts in one commit; a contact the log refuses on its own (a constraint) is
    // left out and the rest stored. For each contact whether it was stored; nothing when the
    // commit failed and none was.
    virtual std::optional<std::vector<bool>> insert(std::span<const StoredContactView> contacts) = 0;
    // Contacts staged wait where no reader sees them until commitStage() makes them visible in one
    // commit; discardStage() drops them. memoryBytes: how much may wait in memory; expectedBytes:
    // about how much the contacts will take, when known.
    virtual bool beginStage(std::size_t memoryBytes, std::uint64_t expectedBytes) = 0;
    virtual bool stage(const StoredContactView& contact) = 0;
    // The declarations of fields a file's header made for its own use go in the same commit.
    virtual bool commitStage(std::span<const UserDefinedField> declared) = 0;
    virtual void discardStage() = 0;
    // Hands every stored contact to the sink (the duplicate check, when memory does not hold
    // them); false when reading failed.
    virtual bool everyContact(ContactSink& sink) = 0;
};

} // namespace vardel
