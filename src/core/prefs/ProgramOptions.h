#pragma once

#include <string>

namespace vardel {

class Database;
class Reporter;

// The in-memory copy of the settings row: five on/off options and the remembered search.
// Values other than 0 and 1 are kept as they are.
struct ProgramOptions {
    int formfade = 0;
    int messagesave = 0;
    int screensnap = 0;
    int titletime = 0;
    int tooltips = 0;
    int lastfield = 0;
    int lasttype = 0;
    std::string lastsearch;
};

// Reads the settings row; on failure reports it and leaves the options as they were.
void ReadProgramOptions(Database& db, ProgramOptions& options, Reporter& reporter);

} // namespace vardel
