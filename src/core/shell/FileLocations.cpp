/*
 * Derives file and folder paths from one start folder by joining strings, without touching the
 * disk, and separately finds the current folder and creates the three subfolders.
 */
#include "core/shell/FileLocations.h"
#include "core/base/ProgramName.h"

#include <filesystem>
#include <system_error>

namespace vardel {

FileLocations computeFileLocations(std::string startFolder) {
    // Emptiness is tested first because back() on an empty string is undefined. With the slash
    // ensured, "/home/a" and "/home/a/" give the same paths.
    if (startFolder.empty() || startFolder.back() != '/') {
        startFolder.push_back('/');
    }
    FileLocations l;
    l.startFolder = startFolder;
    l.databaseFolder = startFolder + "Database/";
    l.temporaryFolder = startFolder + "Temporary/";
    l.helpFolder = startFolder + "Help/";
    l.databaseFile = l.databaseFolder + VARDEL_NAME "_" VARDEL_VERSION ".Zep";
    l.serverLogFile = l.databaseFolder + "Server log.txt";
    l.printFile = l.temporaryFolder + VARDEL_TITLE ".Htm";
    l.printFileUrl = "file://" + l.printFile;
    l.exportBaseName = l.temporaryFolder + VARDEL_TITLE;
    l.runLogFile = l.temporaryFolder + VARDEL_TITLE ".Log";
    l.helpFile = l.helpFolder + VARDEL_TITLE ".Chm";
    return l;
}

std::string workingFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).native();
    return error ? std::string(".") : folder;
}

void createProgramFolders(const FileLocations& locations) {
    for (const std::string* folder :
         {&locations.databaseFolder, &locations.temporaryFolder, &locations.helpFolder}) {
        // With an error_code the call does not throw on a file system error, so one folder that
        // cannot be made does not keep the loop from trying the next.
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
    }
}

} // namespace vardel
