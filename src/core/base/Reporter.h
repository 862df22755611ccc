#pragma once

#include <string_view>

namespace vardel {

enum class StatusKind : int { Info = 1, Error = 2, RecordCount = 3 };

// How every operation tells the user what happened: the status line and, for errors,
// the run log. Operations report here and never show a requester for an outcome.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void reportStatus(StatusKind kind, std::string_view module, std::string_view message) = 0;

    void info(std::string_view module, std::string_view message) {
        reportStatus(StatusKind::Info, module, message);
    }
    void error(std::string_view module, std::string_view message) {
        reportStatus(StatusKind::Error, module, message);
    }
    void recordCount(std::string_view module, long long count);
};

// Drops every report: for work whose outcome nobody reads, such as writing a log before the
// program starts.
class SilentReporter final : public Reporter {
public:
    void reportStatus(StatusKind, std::string_view, std::string_view) override {}
};

} // namespace vardel
