#pragma once

#include "core/store/ContactStore.h"

#include <string>
#include <vector>

namespace vardel {

// A filled field a contact keeps beside its columns, as quick info and the clipboard show it.
struct KeptFieldLine {
    std::string label;
    std::string value;
};

// The filled kept fields of a contact held in memory: first the ones hams look for most (grid,
// confirmations, entity and zones, state, award references, contest exchange, operator and
// station, power), each under its own label in a fixed order; then every other kept field under
// its ADIF name, in name order. Fields that stand behind a column (the file's own BAND, NAME,
// COMMENT ...) are left out, as the column's line already shows them. Dates are shown as the
// list shows dates. None for a slot memory does not hold.
std::vector<KeptFieldLine> KeptFieldLines(const ContactStore& store, ContactStore::Slot slot);

} // namespace vardel
