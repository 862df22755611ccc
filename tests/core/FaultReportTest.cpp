/*
 * Tests what happens when the program faults: the trap starts another command with the fault
 * packed into its arguments, and that command's side unpacks them and writes the report text. The
 * text and the packing are checked with made-up faults first. The last test then forces real
 * faults in child processes and reads back the arguments that the trap passed on.
 */
#include "core/shell/FaultReport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace vardel;
using namespace vardel::testing;

TEST(FaultReport, InvalidMemoryAccessNamesItsTargetAndTheRegisters) {
    FaultInfo fault;
    fault.signal = SIGSEGV;
    fault.codeAddress = 4198400;
    fault.targetAddress = 0;
    // The values go by position to EAX, EBX, ECX, EDX, EBP, ESI, EDI and ESP, so -8 ends up as the
    // stack pointer and shows that numbers are printed signed.
    fault.registers = {1, 2, 3, 4, 5, 6, 7, -8};
    EXPECT_EQ(ProgramErrorReportText(fault),
              "A program error has been detected:\r\r"
              "Error Message: \tInvalid memory access\r"
              "Error Code: \t-1073741819\r"
              "Code Address:\t4198400\r"
              "Target Address:  \t0\r"
              "Sourcecode line: Enable OnError lines support to get code line information.\r\r"
              "Register content:\r"
              "EAX = \t1\rEBX = \t2\rECX = \t3\rEDX = \t4\rEBP = \t5\rESI = \t6\rEDI = \t7\rESP = \t-8\r");
}

TEST(FaultReport, DivisionByZeroHasNoTargetLine) {
    FaultInfo fault;
    fault.signal = SIGFPE;
    fault.signalCode = FPE_INTDIV;
    const std::string text = ProgramErrorReportText(fault);
    EXPECT_NE(text.find("Error Message: \tDivision by zero \r"), std::string::npos);
    EXPECT_NE(text.find("Error Code: \t-1073741676\r"), std::string::npos);
    EXPECT_EQ(text.find("Target Address"), std::string::npos);
    EXPECT_NE(ProgramErrorReportText({SIGUSR1}).find("Unknown error code"), std::string::npos);
}

TEST(FaultReport, ArgumentsCarryEveryNumberAndRejectAnythingElse) {
    FaultInfo fault;
    fault.signal = SIGSEGV;
    fault.signalCode = 1;
    // This address doesn't fit into 32 bits, so it would come back changed if packing or parsing
    // used a narrower type.
    fault.codeAddress = -140000000000;
    fault.registers = {9, 8, 7, 6, 5, 4, 3, 2};
    FaultInfo back;
    ASSERT_TRUE(parseFaultArguments(faultArguments(fault), back));
    EXPECT_EQ(ProgramErrorReportText(back), ProgramErrorReportText(fault));
    EXPECT_FALSE(parseFaultArguments({"11", "x"}, back));
    std::vector<std::string> bad = faultArguments(fault);
    // A number followed by letters must be refused as a whole and not read as 12.
    bad[3] = "12abc";
    EXPECT_FALSE(parseFaultArguments(bad, back));
}

namespace {

// Each fault is forced for real, so the trap sees what a faulting program gives it.
// Divided in the processor itself: the compiler may assume a division by zero never happens.
int divide(int a, int b) {
#if defined(__x86_64__)
    int quotient = a;
    int remainder = 0;
    // cltd extends the dividend into edx before idivl reads the divisor, so the "&" is needed to
    // keep the compiler from placing b in that register. A zero divisor makes the processor raise
    // the fault that arrives as SIGFPE.
    asm volatile("cltd\n\tidivl %2" : "+a"(quotient), "=&d"(remainder) : "r"(b) : "cc");
    return quotient;
#else
    return a / b;
#endif
}

__attribute__((no_sanitize("undefined"))) void forceFault(int signal) {
    switch (signal) {
    case SIGSEGV: {
        // The pointee is volatile so that the compiler keeps the store. The function is also
        // exempt from the undefined-behaviour sanitizer, which would otherwise catch the null
        // store itself.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
        break;
    }
    case SIGFPE: {
        // Reading a volatile zero stops the compiler from working out the division beforehand, and
        // printing the result keeps it from being dropped.
        volatile int zero = 0;
        std::printf("%d", divide(1, zero));
        break;
    }
    case SIGILL:
        __builtin_trap();
    case SIGABRT:
        std::abort();
    default:
        // Of the signals tested below, SIGBUS alone comes here and is raised directly.
        std::raise(signal);
    }
}

} // namespace

TEST(FaultReportDeathTest, EachFaultStartsTheReportAndEndsWithExitCodeZero) {
    for (const int signal : {SIGSEGV, SIGFPE, SIGILL, SIGBUS, SIGABRT}) {
        TempFolder folder;
        const std::string out = folder.file("report.txt");
        // The statement runs in a child process, so the fault ends that child and not the test
        // program. The report file must be complete when the child exits, because the parent reads
        // it straight afterwards.
        EXPECT_EXIT(
            {
                installFaultTrap({"/bin/sh", "-c", "echo \"$@\" > '" + out + "'", "sh"});
                forceFault(signal);
            },
            ::testing::ExitedWithCode(0), "")
            << "signal " << signal;
        std::ifstream report(out);
        std::string line;
        std::getline(report, line);
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
        // One option word, then signal, signal code, two addresses and eight registers make 1 + 4
        // + 8 = 13 words.
        ASSERT_EQ(words.size(), 13u) << line;
        EXPECT_EQ(words[0], "--program-error-report");
        EXPECT_EQ(words[1], std::to_string(signal));
        FaultInfo fault;
        ASSERT_TRUE(parseFaultArguments({words.begin() + 1, words.end()}, fault));
        if (signal == SIGFPE) {
            EXPECT_NE(ProgramErrorReportText(fault).find("Division by zero "), std::string::npos);
        }
        if (signal == SIGSEGV) {
            EXPECT_NE(ProgramErrorReportText(fault).find("Target Address:  \t0\r"), std::string::npos);
        }
    }
}
