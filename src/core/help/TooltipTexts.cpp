/*
 * Splits a tooltip first at line feeds and then, through wrapLine, at spaces, with widths judged
 * by the caller's measure function. Both steps append to the same vector, so the lines come out in
 * reading order.
 */
#include "core/help/TooltipTexts.h"

namespace vardel {

namespace {

void wrapLine(std::string_view line, int maxWidth, const std::function<int(std::string_view)>& measure,
              std::vector<std::string>& lines) {
    std::string current;
    std::size_t start = 0;
    // The <= lets an empty line run once with an empty word, so a blank line in the text stays one
    // blank line.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        const std::string_view word = line.substr(start, end - start);
        const std::string joined = current.empty() ? std::string(word) : current + " " + std::string(word);
        // The first word of a line is taken without being measured, otherwise a word wider than
        // maxWidth would push an empty line ahead of it.
        if (!current.empty() && measure(joined) > maxWidth) {
            lines.push_back(std::move(current));
            current = std::string(word);
        } else {
            current = joined;
        }
        start = end + 1;
    }
    lines.push_back(std::move(current));
}

} // namespace

std::vector<std::string> WrapTooltipText(std::string_view text, int maxWidth,
                                         const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line =
            text.substr(start, newline == std::string_view::npos ? text.size() - start : newline - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        wrapLine(line, maxWidth, measure, lines);
        if (newline == std::string_view::npos) {
            return lines;
        }
        start = newline + 1;
    }
}

} // namespace vardel
