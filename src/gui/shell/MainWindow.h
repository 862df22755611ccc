#pragma once

#include <QMainWindow>

#include <array>
#include <vector>

#include "core/commands/CommandSlots.h"
#include "core/shell/WindowLayout.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace vardel {

class StatusLineWidget;

// The program's home: info bar, contact list, command buttons, search controls and the
// status line. It builds and lays out its controls; every action goes out as a signal.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr Size kInnerSize{850, 620};

    // The command buttons, in the order they are built.
    struct CommandButton {
        Slot slot;
        const char* objectName;     // the name its tooltip and help know it by
        const char* accessibleName; // also its text until its picture is given
        Rect built;
        unsigned anchors;
        int image;
    };
    static constexpr std::array<CommandButton, 6> kCommandButtons = {{
        {Slot::AddEntry, "AddButton", "Add contact", {15, 520, 45, 45}, FollowsBottom, 21},
        {Slot::AddManyEntries, "AddManyButton", "Add many contacts", {60, 520, 45, 45}, FollowsBottom, 22},
        {Slot::CopyEntries, "CopyButton", "Copy contacts", {105, 520, 45, 45}, FollowsBottom, 23},
        {Slot::DeleteEntry, "DeleteButton", "Delete contact", {150, 520, 45, 45}, FollowsBottom, 24},
        {Slot::EditEntry, "EditButton", "Edit contact", {195, 520, 45, 45}, FollowsBottom, 25},
        {Slot::ExitVardel, "ExitButton", "Exit", {790, 520, 45, 45}, FollowsRight | FollowsBottom, 26},
    }};

    explicit MainWindow(QWidget* parent = nullptr);

    QLineEdit* operatorCallsign() const { return m_operatorCallsign; }
    QLineEdit* operatorLocation() const { return m_operatorLocation; }
    QTableView* contactList() const { return m_contactList; }
    QComboBox* searchFieldCombo() const { return m_searchFieldCombo; }
    QComboBox* searchTypeCombo() const { return m_searchTypeCombo; }
    QLineEdit* searchText() const { return m_searchText; }
    StatusLineWidget* statusLine() const { return m_statusLine; }
    // The connected radio's frequency and mode; hidden while no radio answers.
    QLabel* radioLine() const { return m_radioLine; }
    QLabel* programLine() const { return m_programLine; }
    QToolButton* button(Slot slot) const;
    QWidget* area() const { return m_area; }

    // Lets the next close request through; until then the close box only asks to quit.
    void allowClose() { m_closeAllowed = true; }

signals:
    void commandButtonPressed(vardel::Slot slot);
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AnchoredControl {
        QWidget* widget;
        Rect built;
        unsigned anchors;
    };

    template <typename Widget> Widget* place(Widget* widget, Rect built, unsigned anchors);
    QToolButton* addCommandButton(const CommandButton& entry);
    void layoutControls();

    QWidget* m_area = nullptr;
    QLineEdit* m_operatorCallsign = nullptr;
    QLineEdit* m_operatorLocation = nullptr;
    QTableView* m_contactList = nullptr;
    QComboBox* m_searchFieldCombo = nullptr;
    QComboBox* m_searchTypeCombo = nullptr;
    QLineEdit* m_searchText = nullptr;
    StatusLineWidget* m_statusLine = nullptr;
    QLabel* m_radioLine = nullptr;
    QLabel* m_programLine = nullptr;
    std::vector<std::pair<Slot, QToolButton*>> m_buttons;
    std::vector<AnchoredControl> m_anchored;
    bool m_closeAllowed = false;
};

} // namespace vardel
