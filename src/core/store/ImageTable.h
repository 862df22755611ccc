#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"

namespace vardel {

// One picture file of the image set: assets/images/<folder>/<name>.png.
struct ImageFile {
    std::string_view folder;
    std::string_view name;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const ImageFile&) const = default;
};

inline constexpr int kImageCount = 327; // numbered from 1

// Where the numbered groups start; picture k of a group is its first number + k.
inline constexpr int kListDefaultImage = 53; // a row's picture when no category picture is set
inline constexpr int kQslSentImage = 54;
inline constexpr int kBlankImage = 55; // for values that have no picture
inline constexpr int kFirstFlagImage = 56;
inline constexpr int kFirstReadabilityImage = 299;
inline constexpr int kFirstStrengthImage = 304;
inline constexpr int kFirstContactTypeImage = 313;
inline constexpr int kFirstCategoryImage = 318; // "Amateur"; the form shows it, the contact list does not
inline constexpr int kProgramIconImage = 34;    // the log book and pencil: the windows' and desktop's icon

namespace images {

constexpr ImageFile tango16(std::string_view name) {
    return {"tango16", name, 16, 16};
}
constexpr ImageFile tango32(std::string_view name) {
    return {"tango32", name, 32, 32};
}
constexpr ImageFile drawn16(std::string_view name) {
    return {"drawn", name, 16, 16};
}

// Pictures that several numbers share: every window's close button, save button and help button
// look the same.
inline constexpr ImageFile kClose = tango32("system-log-out");
inline constexpr ImageFile kSave = tango32("media-floppy");
inline constexpr ImageFile kHelp = tango32("help-browser");
inline constexpr ImageFile kRunJob = {"drawn", "run-job", 32, 32};
inline constexpr ImageFile kEditPage = tango16("accessories-text-editor");

struct NumberedImage {
    int number;
    ImageFile file;
};

inline constexpr std::array<NumberedImage, 55> kSingleImages = {{
    // menu-bar and popup-menu items, one per command slot
    {1, tango16("drive-harddisk")},                          // back up the database
    {2, tango16("system-users")},                            // open someone else's database
    {3, tango16("go-home")},                                 // re-open the default database
    {4, tango16("system-log-out")},                          // exit
    {5, tango16("document-new")},                            // add an entry
    {6, tango16("list-add")},                                // add many entries
    {7, tango16("edit-copy")},                               // copy entries
    {8, tango16("edit-delete")},                             // delete an entry
    {9, tango16("edit-paste")},                              // duplicate an entry
    {10, kEditPage},                                         // edit an entry
    {11, tango16("document-save-as")},                       // export to disk
    {12, tango16("document-open")},                          // import from disk
    {13, tango16("stock_new-bcard")},                        // export a QSL card
    {14, tango16("document-print")},                         // print
    {15, tango16("edit-select-all")},                        // tag all entries
    {16, tango16("view-fullscreen")},                        // expand all columns
    {17, tango16("dialog-information")},                     // about
    {18, tango16("help-browser")},                           // help
    {19, tango16("preferences-desktop-keyboard-shortcuts")}, // shortcut editor
    {20, tango16("edit-find")},                              // quick record info
    // main-window buttons
    {21, tango32("document-new")},
    {22, tango32("list-add")},
    {23, tango32("edit-copy")},
    {24, tango32("edit-delete")},
    {25, tango32("accessories-text-editor")},
    {26, kClose},
    {27, {"drawn", "about-banner", 320, 80}},
    // contact form
    {28, kEditPage},                        // "Main information" tab
    {29, tango16("x-office-address-book")}, // "Notes" tab
    {30, tango16("system-search")},         // callsign lookup
    {31, kSave},
    {32, kHelp},
    {33, kClose},
    {34, {"drawn", "form-decoration", 128, 128}},
    // import window
    {35, kRunJob},
    {36, kClose},
    {37, kHelp},
    // multiple-entry window
    {38, kSave},
    {39, tango32("document-open")},
    {40, kRunJob},
    {41, kHelp},
    {42, kClose},
    // print window
    {43, tango32("document-print")},
    {44, tango32("document-print-preview")},
    {45, kHelp},
    {46, kClose},
    // shortcut editor
    {47, kSave},
    {48, kHelp},
    {49, kClose},
    // status line and contact list
    {50, tango16("internet-group-chat")},
    {51, tango16("media-optical")},
    {52, tango16("network-wireless")},
    {53, drawn16("framed-picture")},
    {54, drawn16("qsl-sent")},
    {55, drawn16("blank")},
}};

// Pictures of the report, contact-type and category lists, in list order.
inline constexpr std::array<std::string_view, ReadabilityList.size()> kReadabilityNames = {
    "readability-1", "readability-2", "readability-3", "readability-4", "readability-5"};
inline constexpr std::array<std::string_view, StrengthList.size()> kStrengthNames = {
    "strength-1", "strength-2", "strength-3", "strength-4", "strength-5",
    "strength-6", "strength-7", "strength-8", "strength-9"};
inline constexpr std::array<std::string_view, ContactTypeList.size()> kContactTypeNames = {
    "type-anniversary", "type-competition", "type-dx-contact", "type-local-only", "type-unknown-other"};
inline constexpr std::array<std::string_view, CategoryList.size()> kCategoryNames = {
    "category-amateur",  "category-business", "category-charity", "category-fireman", "category-medical",
    "category-personal", "category-police",   "category-scouts",  "category-service", "category-unknown"};

struct ImageTable {
    std::array<ImageFile, kImageCount + 1> files{}; // index 0 unused
    bool complete = false;                          // every number set exactly once
};

constexpr ImageTable buildImageTable() {
    ImageTable table;
    std::array<int, kImageCount + 1> timesSet{};
    bool inRange = true;
    auto set = [&](int number, ImageFile file) {
        if (number < 1 || number > kImageCount) {
            inRange = false;
            return;
        }
        table.files[number] = file;
        ++timesSet[number];
    };
    for (const NumberedImage& image : kSingleImages) {
        set(image.number, image.file);
    }
    for (std::size_t k = 0; k < kFlagCountries.size(); ++k) {
        set(kFirstFlagImage + static_cast<int>(k), {"flags", kFlagCountries[k].code, 16, 16});
    }
    auto setGroup = [&](int first, const auto& names) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            set(first + static_cast<int>(k), drawn16(names[k]));
        }
    };
    setGroup(kFirstReadabilityImage, kReadabilityNames);
    setGroup(kFirstStrengthImage, kStrengthNames);
    setGroup(kFirstContactTypeImage, kContactTypeNames);
    setGroup(kFirstCategoryImage, kCategoryNames);

    table.complete = inRange;
    for (int number = 1; number <= kImageCount; ++number) {
        table.complete = table.complete && timesSet[number] == 1;
    }
    return table;
}

} // namespace images

inline constexpr std::array<ImageFile, kImageCount + 1> kImageTable = images::buildImageTable().files;
static_assert(images::buildImageTable().complete, "every image number 1..327 needs exactly one file");
static_assert(kFirstStrengthImage == kFirstReadabilityImage + static_cast<int>(ReadabilityList.size()) &&
              kFirstContactTypeImage == kFirstStrengthImage + static_cast<int>(StrengthList.size()) &&
              kFirstCategoryImage == kFirstContactTypeImage + static_cast<int>(ContactTypeList.size()) &&
              kFirstReadabilityImage == kFirstFlagImage + static_cast<int>(FlagNames.size()));

constexpr bool isImageNumber(int number) {
    return number >= 1 && number <= kImageCount;
}

// The picture's file below assets/images/ ("flags/nl.png"); empty for a number outside 1..327.
inline std::string imageFilePath(int number) {
    if (!isImageNumber(number)) {
        return {};
    }
    const ImageFile& file = kImageTable[number];
    std::string path{file.folder};
    path.append("/").append(file.name).append(".png");
    return path;
}

} // namespace vardel
