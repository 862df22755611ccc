#pragma once

#include "gui/shell/ChildWindow.h"

#include "core/links/ListenerSettings.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vardel {

// Where the user switches on listening for the FT8 programs: the address and port, a multicast
// group and its interface, and the highlight colours; below, the programs heard and the count of
// datagrams refused. It shows and gives ListenerSettings; checking and storing them happen in
// LinkOperations.
class ListenerWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit ListenerWindow(QWidget* mainWindow);

    void showSettings(const ListenerSettings& settings);
    ListenerSettings settings() const;
    void showProblem(const QString& text);
    // One line per program heard, and the refused datagrams with the last reason.
    void showPrograms(const QStringList& lines, qint64 dropped, const QString& lastProblem);

    QCheckBox* enabledBox() const { return m_enabled; }
    QLineEdit* addressField() const { return m_address; }
    QSpinBox* portField() const { return m_port; }
    QLineEdit* groupField() const { return m_group; }
    QLineEdit* interfaceField() const { return m_interface; }
    QCheckBox* highlightBox() const { return m_highlight; }
    QLineEdit* colourField(int index) const { return m_colours[static_cast<std::size_t>(index)]; }
    QListWidget* programList() const { return m_programs; }
    QLabel* droppedLabel() const { return m_dropped; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* closeButton() const { return m_close; }

private:
    QCheckBox* m_enabled;
    QLineEdit* m_address;
    QSpinBox* m_port;
    QLineEdit* m_group;
    QLineEdit* m_interface;
    QCheckBox* m_highlight;
    std::array<QLineEdit*, 4> m_colours{};
    QListWidget* m_programs;
    QLabel* m_dropped;
    QLabel* m_problem;
    QPushButton* m_save;
    QPushButton* m_help;
    QPushButton* m_close;
};

} // namespace vardel
