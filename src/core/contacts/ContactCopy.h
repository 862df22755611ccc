#pragma once

#include <string>

#include "core/store/ContactRecord.h"

namespace vardel {

// One contact as the clipboard gets it: seventeen labelled lines whose values all start at the
// 28th character, then a line of 78 hyphens; every line ends in CR LF.
std::string ClipboardBlock(const ContactRecord& contact);

} // namespace vardel
