#pragma once

#include <QString>

#include <string_view>

namespace vardel {

// The core's UTF-8 texts as the windows show them.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vardel
