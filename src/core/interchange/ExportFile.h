#pragma once

#include "core/base/OutputFile.h"

#include <string>
#include <string_view>

namespace vardel {

// The extension of a file name: the text after the last '.' of its last path component,
// empty when there is none.
std::string_view fileExtension(std::string_view fileName);

// fileName unchanged when its extension, lower-cased, is `extension`; otherwise fileName
// with `appended` after it (so "log.txt" becomes "log.txt.xml").
std::string withExtension(std::string_view fileName, std::string_view extension, std::string_view appended);

} // namespace vardel
