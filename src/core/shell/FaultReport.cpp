/*
 * Turns a fatal signal into a readable report made by a second process. installFaultTrap prepares
 * the command line and the handler ahead of time; onFault fills a FaultInfo, appends its numbers
 * to that command line, runs it and ends the process. parseFaultArguments rebuilds the FaultInfo
 * from those numbers, and ProgramErrorReportText words it with describeFault. The number order is
 * shared by faultNumbers and parseFaultArguments, so a change to one needs the same change in the
 * other.
 */
#include "core/shell/FaultReport.h"

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr std::size_t kNumberArguments = 12;

// The fault's numbers in the order the report program reads them. The trap calls this after a
// fault, so it allocates nothing.
std::array<std::int64_t, kNumberArguments> faultNumbers(const FaultInfo& fault) {
    return {fault.signal,       fault.signalCode,   fault.codeAddress,  fault.targetAddress,
            fault.registers[0], fault.registers[1], fault.registers[2], fault.registers[3],
            fault.registers[4], fault.registers[5], fault.registers[6], fault.registers[7]};
}

} // namespace

FaultKind describeFault(int signal, int signalCode) {
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return {0xC0000005u, "Invalid memory access", true};
    case SIGFPE:
        if (signalCode == FPE_INTDIV) {
            return {0xC0000094u, "Division by zero ", false};
        }
        if (signalCode == FPE_INTOVF) {
            return {0xC0000095u, "Integer overflow", false};
        }
        return {0xC0000090u, "Floating point error", false};
    case SIGILL:
        return {0xC000001Du, "Illegal instruction", false};
    case SIGABRT:
        return {0xC0000409u, "Program aborted", false};
    default:
        return {0xFFFFFFFFu, "Unknown error code", false};
    }
}

std::string ProgramErrorReportText(const FaultInfo& fault) {
    const FaultKind kind = describeFault(fault.signal, fault.signalCode);
    std::string text = "A program error has been detected:\r\r";
    text += "Error Message: \t" + std::string(kind.description) + "\r";
    // The cast shows the code as a signed number: 0xC0000005 appears as -1073741819.
    text += "Error Code: \t" + std::to_string(static_cast<std::int32_t>(kind.code)) + "\r";
    text += "Code Address:\t" + std::to_string(fault.codeAddress) + "\r";
    if (kind.accessesMemory) {
        text += "Target Address:  \t" + std::to_string(fault.targetAddress) + "\r";
    }
    text += "Sourcecode line: Enable OnError lines support to get code line information.\r";
    text += "\r";
    text += "Register content:\r";
    static constexpr std::array<std::string_view, 8> kLabels = {
        "EAX = \t", "EBX = \t", "ECX = \t", "EDX = \t", "EBP = \t", "ESI = \t", "EDI = \t", "ESP = \t"};
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        text += std::string(kLabels[i]) + std::to_string(fault.registers[i]) + "\r";
    }
    return text;
}

std::vector<std::string> faultArguments(const FaultInfo& fault) {
    std::vector<std::string> arguments;
    for (const std::int64_t value : faultNumbers(fault)) {
        arguments.push_back(std::to_string(value));
    }
    return arguments;
}

// Takes exactly twelve decimal numbers and writes to fault only after all have been read, so a
// refused list leaves it as it was.
bool parseFaultArguments(const std::vector<std::string>& arguments, FaultInfo& fault) {
    if (arguments.size() != kNumberArguments) {
        return false;
    }
    std::array<std::int64_t, kNumberArguments> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char* end = nullptr;
        numbers[i] = std::strtoll(arguments[i].c_str(), &end, 10);
        // strtoll stops at the terminator of an empty string too, so end alone would let one pass
        // as 0.
        if (arguments[i].empty() || *end != '\0') {
            return false;
        }
    }
    fault.signal = static_cast<int>(numbers[0]);
    fault.signalCode = static_cast<int>(numbers[1]);
    fault.codeAddress = numbers[2];
    fault.targetAddress = numbers[3];
    std::copy(numbers.begin() + 4, numbers.end(), fault.registers.begin());
    return true;
}

namespace {

// Everything the trap touches is prepared before any fault: after one, only calls that are
// safe inside a signal handler are made.
constexpr std::size_t kMaxCommandParts = 16;
std::vector<std::string>* g_command = nullptr;
char g_numbers[kNumberArguments][24];
char* g_argv[kMaxCommandParts + 2 + kNumberArguments + 1];
alignas(16) char g_alternateStack[64 * 1024];

// Collects the digits from the lowest up and then writes them backwards, so 120 is gathered as 0,
// 2, 1. Negating as unsigned also handles the smallest int64, whose positive counterpart does not
// fit.
void writeNumber(char* out, std::int64_t value) {
    char digits[24];
    int length = 0;
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *out++ = '-';
    }
    while (length > 0) {
        *out++ = digits[--length];
    }
    *out = '\0';
}

void onFault(int signal, siginfo_t* info, void* context) {
    FaultInfo fault;
    fault.signal = signal;
    fault.signalCode = info->si_code;
    fault.targetAddress = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(info->si_addr));
#if defined(__x86_64__)
    // Without this branch the code address and registers keep their zeros.
    const auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    fault.codeAddress = registers[REG_RIP];
    const int order[8] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RBP, REG_RSI, REG_RDI, REG_RSP};
    for (int i = 0; i < 8; ++i) {
        fault.registers[static_cast<std::size_t>(i)] = registers[order[i]];
    }
#else
    (void)context;
#endif
    const std::array<std::int64_t, kNumberArguments> numbers = faultNumbers(fault);
    std::size_t n = 0;
    // Stops at the null installFaultTrap left after the switch, so the numbers follow it: with a
    // two-part command n ends at 3.
    while (g_argv[n] != nullptr && n < kMaxCommandParts + 1) {
        ++n;
    }
    for (std::size_t i = 0; i < kNumberArguments; ++i) {
        writeNumber(g_numbers[i], numbers[i]);
        g_argv[n + i] = g_numbers[i];
    }
    g_argv[n + kNumberArguments] = nullptr;

    const pid_t child = fork();
    if (child == 0) {
        execv(g_argv[0], g_argv);
        // Reached only when execv fails; without it the child would go on as a second copy of the
        // handler.
        _exit(0);
    }
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    // Ends at once, without running exit handlers or static destructors in a process whose state
    // may be damaged.
    _exit(0);
}

} // namespace

void installFaultTrap(std::vector<std::string> command) {
    // An empty command, or one with more parts than g_argv is sized for, leaves the handlers as
    // they were.
    if (command.empty() || command.size() > kMaxCommandParts) {
        return;
    }
    delete g_command;
    // g_argv points into these strings, so they must outlive this call.
    g_command = new std::vector<std::string>(std::move(command));
    std::size_t n = 0;
    for (std::string& part : *g_command) {
        g_argv[n++] = part.data();
    }
    g_argv[n++] = const_cast<char*>(kFaultReportSwitch.data());
    g_argv[n] = nullptr;

    stack_t stack{};
    // A fault from an exhausted stack leaves no room there for the handler, so it runs on this
    // one, as SA_ONSTACK asks.
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFault;
    // SA_RESETHAND restores the default action on entry, so the same signal raised again inside
    // the handler does not call it anew.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT}) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace vardel
