#pragma once

#include "core/base/ProgramName.h"

#include <array>
#include <string_view>

namespace vardel {

// The contact form serves three commands; the mode decides the title, the record number shown,
// whether saving inserts or updates, and the help page.
enum class FormMode { Add, Edit, Duplicate };

struct FormModeInfo {
    FormMode mode;
    std::string_view module;     // the command's name in the status line and the run log
    std::string_view windowName; // names the open form when another window is refused
    std::string_view title;
    std::string_view helpPage; // empty: the form has no help page in this mode
};

inline constexpr std::array<FormModeInfo, 3> kFormModes = {{
    {FormMode::Add, "AddLogEntry", "Add Log Entry", "Add a new " VARDEL_TITLE " entry to the database.",
     "Addrecord.html"},
    {FormMode::Edit, "EditLogEntry", "Edit Log Entry", "Edit the selected " VARDEL_TITLE " log entry",
     "Editrecord.html"},
    {FormMode::Duplicate, "DuplicateLogEntry", "Duplicate Log Entry",
     "Add a duplicate " VARDEL_TITLE " entry to the database.", ""},
}};

static_assert(kFormModes[0].mode == FormMode::Add && kFormModes[1].mode == FormMode::Edit &&
              kFormModes[2].mode == FormMode::Duplicate);

constexpr const FormModeInfo& formMode(FormMode mode) {
    return kFormModes[static_cast<std::size_t>(mode)];
}

} // namespace vardel
