/*
 * Parses typed contact lines and saves and loads lists of them. The file functions pass lines
 * through without parsing them, so a line with the wrong number of items can still be saved and
 * loaded again. ReadMultiAddFile hands on UTF-8, converting single lines where needed.
 */
#include "core/contacts/MultiAdd.h"

#include "core/base/OutputFile.h"
#include "core/base/SingleByteText.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vardel {

namespace {

std::string_view trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Without this return, substr would throw for a text of spaces alone. Tabs are not trimmed.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

std::optional<ContactRecord> ParseMultiAddLine(std::string_view line) {
    // Counting first means that each search in the loop below finds its slash. A slash inside an
    // item or the note counts too, so a callsign ending in "/P" makes seven and the line is
    // refused.
    if (std::count(line.begin(), line.end(), '/') != 6) {
        return std::nullopt;
    }
    static constexpr ContactField kItems[] = {ContactField::Callsign, ContactField::Frequency,
                                              ContactField::Mode,     ContactField::Name,
                                              ContactField::Location, ContactField::Country};
    ContactRecord contact;
    std::size_t start = 0;
    for (const ContactField field : kItems) {
        const std::size_t slash = line.find('/', start);
        contact[field] = trimSpaces(line.substr(start, slash - start));
        start = slash + 1;
    }
    // When nothing follows the sixth slash, start equals the line's length, which substr accepts,
    // and the note is empty.
    contact[ContactField::Note] = trimSpaces(line.substr(start));
    return contact;
}

std::string MultiAddFileName(std::string_view chosen) {
    std::string name(chosen);
    std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    // The characters go through unsigned char because tolower is undefined for negative values,
    // which bytes of UTF-8 text can be.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending != ".txt") {
        name += ".txt";
    }
    return name;
}

bool WriteMultiAddFile(const std::string& path, const std::vector<std::string>& lines) {
    OutputFile file;
    if (!file.create(path)) {
        return false;
    }
    for (const std::string& line : lines) {
        if (!line.empty()) {
            file.buffer().append(line).append("\r\n");
            file.flushWhenFull();
        }
    }
    return file.commit();
}

std::optional<std::vector<std::string>> ReadMultiAddFile(const std::string& path) {
    std::error_code error;
    // These overloads report failure instead of throwing. The size is tested before reading
    // because the whole file is then held in memory.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kLargestMultiAddFile || error) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The extra brackets keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    for (const std::string_view line : SplitLines(text)) {
        // A line that is no UTF-8 was saved by a single-byte editor, as the program's own files are.
        lines.push_back(isValidUtf8(line) ? std::string(line) : windows1252ToUtf8(line));
    }
    return lines;
}

} // namespace vardel
