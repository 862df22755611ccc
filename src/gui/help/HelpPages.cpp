#include "gui/help/HelpPages.h"

namespace vardel {

void ShowHelpPage(QWidget* /*window*/, std::string_view /*page*/) {
    // The help viewer is not part of the program yet; until it is, help buttons do nothing.
}

} // namespace vardel
