#pragma once

#include <string>

namespace vardel {

// Where the program keeps its files: everything below the folder it was started in.
struct FileLocations {
    std::string startFolder; // always ends with a separator
    std::string databaseFolder;
    std::string temporaryFolder;
    std::string helpFolder;
    std::string databaseFile;
    // The server log this station opens at start-up, when one is remembered; contacts waiting for
    // that server are kept beside it.
    std::string serverLogFile;
    std::string printFile;
    std::string printFileUrl;
    std::string exportBaseName;
    std::string runLogFile;
    std::string helpFile;
};

FileLocations computeFileLocations(std::string startFolder);

// The folder the program was started in, as the operating system names it: its bytes, which
// need not be UTF-8, so the program's folders are made inside it and not beside it.
std::string workingFolder();

// Creates the database, temporary and help folders with their missing parents. A failure is
// not reported: later operations on files there report their own errors.
void createProgramFolders(const FileLocations& locations);

} // namespace vardel
