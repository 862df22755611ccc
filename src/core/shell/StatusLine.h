#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Reporter.h"

namespace vardel {

class RunLog;

// The texts of the status line's two text fields for a report; nullopt leaves a field as it is.
struct StatusFieldTexts {
    std::optional<std::string> message; // field 1
    std::optional<std::string> count;   // field 3
};

StatusFieldTexts statusFieldTexts(StatusKind kind, std::string_view message);

// The reporter every operation talks to: it turns reports into field texts for the
// window's status line and writes errors to the run log before it returns.
class StatusReporter final : public Reporter {
public:
    using FieldSink = std::function<void(const StatusFieldTexts&)>;

    StatusReporter(RunLog* runLog, FieldSink sink) : m_runLog(runLog), m_sink(std::move(sink)) {}
    void reportStatus(StatusKind kind, std::string_view module, std::string_view message) override;

private:
    RunLog* m_runLog;
    FieldSink m_sink;
};

} // namespace vardel
