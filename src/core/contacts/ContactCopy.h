#pragma once

#include <span>
#include <string>

#include "core/contacts/KeptFieldLines.h"
#include "core/store/ContactRecord.h"

namespace vardel {

// One contact as the clipboard gets it: seventeen labelled lines whose values all start at the
// 28th character, then a line for each of the filled kept fields given (a label too long for
// that column is followed by one space), then a line of 78 hyphens; every line ends in CR LF.
std::string ClipboardBlock(const ContactRecord& contact, std::span<const KeptFieldLine> kept = {});

} // namespace vardel
