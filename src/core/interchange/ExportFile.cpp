/*
 * Finds a file name's extension and appends the wanted ending when that extension differs, letter
 * case aside.
 */
#include "core/interchange/ExportFile.h"

#include "core/base/TextHelpers.h"

#include <string>

namespace vardel {

std::string_view fileExtension(std::string_view fileName) {
    // Without this cut "logs.d/may" would yield "d/may"; only "may" is searched, so the extension
    // is empty.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot + 1);
}

std::string withExtension(std::string_view fileName, std::string_view extension, std::string_view appended) {
    std::string result(fileName);
    if (!EqualsIgnoringAsciiCase(fileExtension(fileName), extension)) {
        result += appended;
    }
    return result;
}

} // namespace vardel
