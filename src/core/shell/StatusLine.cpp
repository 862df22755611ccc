/*
 * Converts a report into texts for two status fields, hands them to the sink, and then logs the
 * report if it is an error. Counts travel the same way as text: recordCount turns the number into
 * digits, and statusFieldTexts reads them back to choose the wording.
 */
#include "core/shell/StatusLine.h"

#include "core/base/TextHelpers.h"
#include "core/shell/RunLog.h"

#include <string>

namespace vardel {

void Reporter::recordCount(std::string_view module, long long count) {
    reportStatus(StatusKind::RecordCount, module, std::to_string(count));
}

StatusFieldTexts statusFieldTexts(StatusKind kind, std::string_view message) {
    StatusFieldTexts texts;
    switch (kind) {
    case StatusKind::Info:
        if (!message.empty()) {
            texts.message = "Info: " + std::string(message);
        }
        break;
    case StatusKind::Error:
        texts.message = "Error: " + std::string(message);
        break;
    case StatusKind::RecordCount: {
        // "1" becomes "1 Record" and "0" becomes "0 Records"; a negative result adds only a blank.
        const int value = LeadingNumber(message);
        std::string count(message);
        if (value >= 0) {
            count += value == 1 ? " Record" : " Records";
        } else {
            count += " ";
        }
        texts.count = std::move(count);
        break;
    }
    }
    return texts;
}

void StatusReporter::reportStatus(StatusKind kind, std::string_view module, std::string_view message) {
    const StatusFieldTexts texts = statusFieldTexts(kind, message);
    // Both targets are optional: calling an empty std::function would throw, and with a null run
    // log errors go to the sink alone.
    if (m_sink) {
        m_sink(texts);
    }
    if (kind == StatusKind::Error && m_runLog != nullptr) {
        m_runLog->write(module, message);
    }
}

} // namespace vardel
