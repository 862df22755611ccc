/*
 * Ties a folder on disk to the lifetime of an object, so a test can write files without clearing
 * up.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace vardel::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("vardel-test-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner rights come first, as a folder left read-only would not let its entries be
        // deleted. Errors are ignored because an exception leaving a destructor ends the program.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // With a copy, the first object destroyed would remove the folder the other still uses.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

} // namespace vardel::testing
