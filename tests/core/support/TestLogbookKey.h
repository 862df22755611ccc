#pragma once

#include "core/storage/LogStorage.h"

#include <bit>
#include <cstddef>

namespace vardel::testing {

// Only the Logbook makes keys; a test that drives an engine directly, as the Logbook would, makes
// one from its single byte.
inline LogbookKey TestLogbookKey() {
    return std::bit_cast<LogbookKey>(std::byte{0});
}

} // namespace vardel::testing
