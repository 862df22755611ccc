/*
 * Gives the controls of a window their tooltips from the table kTooltipTexts and remembers which
 * controls have one. applyTooltips() picks the texts by window id and finds each control by its
 * object name; addTooltip() wraps the text, sets it and records the pair. The records prevent a
 * second setting and let removeTooltips() clear a window's tips again.
 */
#include "gui/help/TooltipRegistry.h"

#include "core/help/TooltipTexts.h"
#include "core/prefs/ProgramOptions.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/QtText.h"

#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace vardel {

namespace {

void setBalloonColours() {
    // QToolTip has one palette for the whole application, so the colours reach tooltips set
    // elsewhere too.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(10, 140, 245));
    palette.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    QToolTip::setPalette(palette);
}

} // namespace

TooltipRegistry::TooltipRegistry(const ProgramOptions& options) : m_options(options) {
    setBalloonColours();
}

void TooltipRegistry::applyTooltips(QWidget* window, WindowId id) {
    if (m_options.tooltips != 1 || window == nullptr) {
        return;
    }
    for (const TooltipText& tip : kTooltipTexts) {
        if (tip.window != id) {
            continue;
        }
        // The search covers nested children as well; a name without a control in this window is
        // passed over.
        if (auto* control = window->findChild<QWidget*>(toQString(tip.control))) {
            addTooltip(window, control, toQString(tip.text));
        }
    }
}

void TooltipRegistry::applyTooltips(ChildWindow* window) {
    if (window != nullptr) {
        applyTooltips(window, window->id());
    }
}

void TooltipRegistry::addTooltip(QWidget* window, QWidget* control, const QString& text) {
    // Entries whose window or control has been destroyed are dropped first, so the list does not
    // grow as windows come and go.
    std::erase_if(m_entries,
                  [](const Entry& entry) { return entry.window.isNull() || entry.control.isNull(); });
    const bool known = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.window == window && entry.control == control;
    });
    // The first text stays: a different one for the same control takes effect only after
    // removeTooltips().
    if (known) {
        return;
    }
    control->setToolTip(balloonText(text, QToolTip::font()));
    m_entries.push_back({window, control});
}

// One pass does two things: entries of this window lose their tip and are erased, and entries
// whose window is gone are erased as well. Entries of other living windows stay.
void TooltipRegistry::removeTooltips(QWidget* window) {
    std::erase_if(m_entries, [window](const Entry& entry) {
        if (entry.window != window) {
            return entry.window.isNull();
        }
        if (entry.control) {
            entry.control->setToolTip(QString());
        }
        return true;
    });
}

int TooltipRegistry::count(const QWidget* window) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [window](const Entry& entry) {
        return entry.window == window && !entry.control.isNull();
    }));
}

QString TooltipRegistry::balloonText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // The balloon's frame and margins take part of its width.
    const int textWidth = kTooltipMaxWidth - 10;
    // Lines are measured in pixels in the given font, so a line of narrow letters holds more
    // characters than one of wide letters.
    const std::vector<std::string> lines =
        WrapTooltipText(text.toStdString(), textWidth, [&metrics](std::string_view line) {
            return metrics.horizontalAdvance(toQString(line));
        });
    QStringList shown;
    for (const std::string& line : lines) {
        shown.append(QString::fromStdString(line));
    }
    // The breaks found above survive in both forms, as the escaped one is marked to keep its white
    // space and is not wrapped again.
    const QString plain = shown.join(u'\n');
    // Kept plain so nothing in it is read as markup; a text that would be gets escaped.
    return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpacePre) : plain;
}

} // namespace vardel
