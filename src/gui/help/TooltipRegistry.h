#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "core/shell/ChildWindowRule.h"

class QFont;

namespace vardel {

class ChildWindow;
struct ProgramOptions;

// The tooltips the program has given its controls. A window's controls get the texts of their
// names while the tooltips option is on; each window object gets them once, so a child window,
// built anew at every opening, shows them every time.
class TooltipRegistry final {
public:
    explicit TooltipRegistry(const ProgramOptions& options);

    // ApplyTooltips: the window's tooltips from the table, when the option is on.
    void applyTooltips(QWidget* window, WindowId id);
    void applyTooltips(ChildWindow* window);
    // AddTooltip: gives the control its tooltip unless the window already gave it one.
    void addTooltip(QWidget* window, QWidget* control, const QString& text);
    // RemoveTooltips: takes every tooltip of the window away again.
    void removeTooltips(QWidget* window);

    // How many controls of the window have their tooltip.
    int count(const QWidget* window) const;

    // The text as the balloon shows it: lines broken at CR LF and wrapped to the balloon's
    // width in the tooltip font, "&" shown as it is.
    static QString balloonText(const QString& text, const QFont& font);

private:
    struct Entry {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
    };
    const ProgramOptions& m_options;
    std::vector<Entry> m_entries;
};

} // namespace vardel
