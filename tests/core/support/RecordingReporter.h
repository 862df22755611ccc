#pragma once

#include "core/base/Clock.h"
#include "core/base/Reporter.h"

#include <string>
#include <vector>

namespace vardel::testing {

struct Report {
    StatusKind kind;
    std::string module;
    std::string message;
    bool operator==(const Report&) const = default;
};

// Keeps every report so tests can check what an operation told the user.
class RecordingReporter final : public Reporter {
public:
    void reportStatus(StatusKind kind, std::string_view module, std::string_view message) override {
        // The views are copied into strings, so a report stays valid after the caller's text is
        // gone.
        reports.push_back({kind, std::string(module), std::string(message)});
    }
    // Returns copies in the order reported.
    std::vector<Report> errors() const {
        std::vector<Report> result;
        for (const Report& report : reports) {
            if (report.kind == StatusKind::Error) {
                result.push_back(report);
            }
        }
        return result;
    }
    std::vector<Report> reports;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime time) : time(time) {}
    LocalDateTime now() const override { return time; }
    LocalDateTime utcNow() const override { return utc; }
    LocalDateTime time;
    // Independent of `time`: no offset is worked out, so a test that needs UTC sets it itself.
    LocalDateTime utc{};
};

} // namespace vardel::testing
