#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// What the fault trap hands over about a fatal fault of the program itself.
struct FaultInfo {
    int signal = 0;
    int signalCode = 0;
    std::int64_t codeAddress = 0;   // the faulting instruction
    std::int64_t targetAddress = 0; // the address accessed, for an invalid memory access
    std::array<std::int64_t, 8>
        registers{}; // the accumulator, base, count, data, frame, source, destination, stack
};

struct FaultKind {
    std::uint32_t code; // numbered like the exception codes users quote in reports
    std::string_view description;
    bool accessesMemory;
};

FaultKind describeFault(int signal, int signalCode);

// The report shown when the program faults: lines separated by CR alone.
std::string ProgramErrorReportText(const FaultInfo& fault);

// The fault's numbers as the trap passes them to the report program, and back.
std::vector<std::string> faultArguments(const FaultInfo& fault);
bool parseFaultArguments(const std::vector<std::string>& arguments, FaultInfo& fault);

inline constexpr std::string_view kFaultReportSwitch = "--program-error-report";

// Installs the trap for fatal faults (invalid memory access, division by zero, illegal
// instruction, bus error, abort). On a fault it starts `command` followed by kFaultReportSwitch and the
// fault's numbers, waits for it to end and ends the process with exit code 0. `command` is kept
// for the life of the process.
void installFaultTrap(std::vector<std::string> command);

} // namespace vardel
