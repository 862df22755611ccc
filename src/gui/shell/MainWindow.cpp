#include "gui/shell/MainWindow.h"

#include "gui/shell/StatusLineAccessible.h"

#include "gui/shell/SelectAllLineEdit.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/shell/WindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace vardel {

namespace {

constexpr int kStatusLineHeight = 22;

} // namespace

template <typename Widget> Widget* MainWindow::place(Widget* widget, Rect built, unsigned anchors) {
    widget->setGeometry(built.x, built.y, built.width, built.height);
    m_anchored.push_back({widget, built, anchors});
    return widget;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    m_area = new QWidget(this);
    m_area->setMinimumSize(kInnerSize.width, kInnerSize.height);
    setCentralWidget(m_area);
    m_area->installEventFilter(this);

    place(new QGroupBox(m_area), {5, 0, 840, 50}, Fixed);
    auto* infoBar = place(new QLabel(m_area), {10, 10, 830, 35}, WidthGrows);
    infoBar->setAutoFillBackground(true);
    infoBar->setStyleSheet(QStringLiteral("background: white;"));
    infoBar->setAccessibleName(QStringLiteral("Operator information"));

    m_operatorCallsign = place(new SelectAllLineEdit(m_area), {10, 14, 265, 25}, Fixed);
    m_operatorCallsign->setFrame(false);
    m_operatorCallsign->setAlignment(Qt::AlignCenter);
    m_operatorCallsign->setFont(arial(14, true));
    m_operatorCallsign->setStyleSheet(QStringLiteral("background: white; color: rgb(255, 0, 0);"));
    m_operatorCallsign->setAccessibleName(QStringLiteral("Operator callsign"));
    m_operatorCallsign->setObjectName(QStringLiteral("OperatorCallsign"));

    m_operatorLocation = place(new SelectAllLineEdit(m_area), {275, 19, 565, 19}, WidthGrows);
    m_operatorLocation->setFrame(false);
    m_operatorLocation->setAlignment(Qt::AlignCenter);
    m_operatorLocation->setFont(arial(10, true));
    m_operatorLocation->setStyleSheet(QStringLiteral("background: white;"));
    m_operatorLocation->setAccessibleName(QStringLiteral("Operator location"));
    m_operatorLocation->setObjectName(QStringLiteral("OperatorLocation"));

    // At the right end of the info bar, over the location's empty margin.
    m_radioLine = place(new QLabel(m_area), {640, 14, 195, 25}, FollowsRight);
    m_radioLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_radioLine->setFont(arial(10, true));
    m_radioLine->setStyleSheet(QStringLiteral("background: white; color: rgb(0, 0, 160);"));
    ReadAsItsText(m_radioLine, QStringLiteral("Radio"));
    m_radioLine->setObjectName(QStringLiteral("RadioLine"));
    m_radioLine->hide();
    // An FT8 program's dial frequency, mode and DX call, left of the radio's.
    m_programLine = place(new QLabel(m_area), {420, 14, 220, 25}, FollowsRight);
    m_programLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_programLine->setFont(arial(10, true));
    m_programLine->setStyleSheet(QStringLiteral("background: white; color: rgb(0, 110, 0);"));
    m_programLine->setAccessibleName(QStringLiteral("FT8 program"));
    m_programLine->setObjectName(QStringLiteral("ProgramLine"));
    m_programLine->hide();

    place(new QGroupBox(m_area), {5, 50, 840, 455}, WidthGrows | HeightGrows);
    m_contactList = place(new QTableView(m_area), {10, 60, 830, 440}, WidthGrows | HeightGrows);
    m_contactList->setFont(arial(10));
    m_contactList->setAccessibleName(QStringLiteral("Contact list"));
    m_contactList->setObjectName(QStringLiteral("ContactList"));
    m_contactList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_contactList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_contactList->setShowGrid(false);
    m_contactList->setWordWrap(false);
    m_contactList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_contactList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_contactList->verticalHeader()->hide();
    m_contactList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_contactList->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_contactList->font()).height() + 4);
    m_contactList->horizontalHeader()->setSectionsMovable(false);
    m_contactList->horizontalHeader()->setHighlightSections(false);
    m_contactList->horizontalHeader()->setMinimumSectionSize(0);
    m_contactList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    keepSelectionVisible(m_contactList);

    place(new QGroupBox(m_area), {5, 505, 245, 70}, FollowsBottom);
    // The exit button stands apart, in a frame of its own after the search controls.
    static_assert(kCommandButtons.back().slot == Slot::ExitVardel);
    for (std::size_t i = 0; i + 1 < kCommandButtons.size(); ++i) {
        addCommandButton(kCommandButtons[i]);
    }

    place(new QGroupBox(m_area), {255, 505, 520, 70}, FollowsBottom | WidthGrows);
    auto* searchLabel = place(new QLabel(QStringLiteral(" Search field...") + QString(26, u' ') +
                                             QStringLiteral("Search type...") + QString(25, u' ') +
                                             QStringLiteral("Search string..."),
                                         m_area),
                              {265, 520, 500, 20}, FollowsBottom | WidthGrows);
    searchLabel->setFont(arial(9));
    m_searchFieldCombo = place(new QComboBox(m_area), {265, 541, 150, 25}, FollowsBottom);
    m_searchFieldCombo->setFont(arial(10));
    m_searchFieldCombo->setAccessibleName(QStringLiteral("Search field"));
    m_searchFieldCombo->setObjectName(QStringLiteral("SearchFieldCombo"));
    m_searchTypeCombo = place(new QComboBox(m_area), {415, 541, 150, 25}, FollowsBottom);
    m_searchTypeCombo->setFont(arial(10));
    m_searchTypeCombo->setAccessibleName(QStringLiteral("Search type"));
    m_searchTypeCombo->setObjectName(QStringLiteral("SearchTypeCombo"));
    m_searchText = place(new SelectAllLineEdit(m_area), {565, 540, 200, 25}, FollowsBottom | WidthGrows);
    m_searchText->setFont(arial(10));
    m_searchText->setAccessibleName(QStringLiteral("Search text"));
    m_searchText->setObjectName(QStringLiteral("SearchText"));
    searchLabel->setBuddy(m_searchText);

    place(new QGroupBox(m_area), {780, 505, 65, 70}, FollowsRight | FollowsBottom);
    addCommandButton(kCommandButtons.back());

    m_statusLine = place(new StatusLineWidget(m_area),
                         {0, kInnerSize.height - kStatusLineHeight, kInnerSize.width, kStatusLineHeight},
                         FollowsBottom | WidthGrows);

    setTabOrder(m_operatorCallsign, m_operatorLocation);
    setTabOrder(m_operatorLocation, m_contactList);
    setTabOrder(m_contactList, m_searchFieldCombo);
    setTabOrder(m_searchFieldCombo, m_searchTypeCombo);
    setTabOrder(m_searchTypeCombo, m_searchText);
    resize(sizeHint());
}

QToolButton* MainWindow::addCommandButton(const CommandButton& entry) {
    auto* button = place(new QToolButton(m_area), entry.built, entry.anchors);
    button->setObjectName(QString::fromLatin1(entry.objectName));
    const QString name = QString::fromLatin1(entry.accessibleName);
    button->setAccessibleName(name);
    button->setText(name);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QToolButton::clicked, this,
            [this, slot = entry.slot] { emit commandButtonPressed(slot); });
    m_buttons.emplace_back(entry.slot, button);
    return button;
}

QToolButton* MainWindow::button(Slot slot) const {
    for (const auto& [buttonSlot, button] : m_buttons) {
        if (buttonSlot == slot) {
            return button;
        }
    }
    return nullptr;
}

void MainWindow::layoutControls() {
    const Size now{m_area->width(), m_area->height()};
    for (const AnchoredControl& control : m_anchored) {
        const Rect r = anchoredGeometry(control.built, control.anchors, kInnerSize, now);
        control.widget->setGeometry(r.x, r.y, r.width, r.height);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize) {
        layoutControls();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        event->accept();
        return;
    }
    event->ignore();
    emit closeRequested();
}

} // namespace vardel
