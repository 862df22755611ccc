#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/ContactRecord.h"

namespace vardel {

// One typed contact line: six items each ended by a slash, "callsign / frequency / mode /
// name / location / country /", with anything after the sixth slash taken as the note.
// Items are trimmed of spaces; nullopt when the line has another number of slashes.
std::optional<ContactRecord> ParseMultiAddLine(std::string_view line);

inline constexpr std::string_view kMultiAddFileName = "MultiAdd list.txt";

// The name a list is saved under: ".txt" appended unless it already ends so (any letter case).
std::string MultiAddFileName(std::string_view chosen);

// Writes the lines with CR LF, leaving out empty ones; false when the file cannot be written.
bool WriteMultiAddFile(const std::string& path, const std::vector<std::string>& lines);

// The lines of a list file; a line ends at CR, LF or CR LF. nullopt when the file cannot be
// read or is larger than a list is ever meant to be.
std::optional<std::vector<std::string>> ReadMultiAddFile(const std::string& path);

inline constexpr std::size_t kLargestMultiAddFile = std::size_t{64} * 1024 * 1024;

} // namespace vardel
