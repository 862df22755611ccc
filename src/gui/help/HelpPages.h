#pragma once

#include <string_view>

class QWidget;

namespace vardel {

// ShowHelpPage: opens the help file at a page, for the help button of a window.
void ShowHelpPage(QWidget* window, std::string_view page);

} // namespace vardel
