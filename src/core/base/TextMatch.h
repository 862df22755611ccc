#pragma once

#include <string>
#include <string_view>

namespace vardel {

// Well-formed UTF-8 without NUL and without U+FFFD to U+FFFF. For two such texts SQLite's
// character-by-character LIKE gives what a byte-by-byte comparison gives, which is what lets
// the search compare bytes; anything else takes the character route.
bool IsPlainText(std::string_view text);

// "value LIKE pattern" as SQLite decides it with no ESCAPE and case_sensitive_like off: ASCII
// letters match in either case and no other character does, "%" matches any run of characters
// and "_" exactly one, both texts end at their first NUL, and characters are read as SQLite
// reads UTF-8, malformed bytes included.
bool LikeMatches(std::string_view pattern, std::string_view value);
// The same for two plain texts, by bytes.
bool LikePlainMatches(std::string_view pattern, std::string_view value);

// SQLite's BINARY collation: bytes compared as memcmp does, then the shorter text first.
int CompareBytes(std::string_view a, std::string_view b);

// Case-insensitive for ASCII letters only, as LIKE is.
bool EqualFolded(std::string_view a, std::string_view lowerNeedle);
bool ContainsFolded(std::string_view haystack, std::string_view lowerNeedle);
std::string LowerAscii(std::string_view text);

} // namespace vardel
