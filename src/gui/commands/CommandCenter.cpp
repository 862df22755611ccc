/*
 * Connects the main window's menus, shortcuts, tooltips and title to the logbook and the stored
 * settings. The constructor creates the helper objects, and start() then fills them in a fixed
 * order and registers the handlers through which later commands arrive. A handler changes the
 * stored setting first and afterwards brings the menu tick, the title or the tooltips into line
 * with it. The helpers work on the objects referred to in the context, so those must outlive this
 * one.
 */
#include "gui/commands/CommandCenter.h"

#include "core//commands/MenuLayout.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/LogTimeClock.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/ProgramOptions.h"
#include "core/prefs/StartQuestions.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/commands/ShortcutKeys.h"
#include "gui/help/TitleClock.h"
#include "gui/help/TooltipRegistry.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WindowSnapper.h"
#include "gui/store/ContactList.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

#include <algorithm>

namespace vardel {

// The members are initialised in the order the class declares them, so m_context is filled first
// and the rest read from it, not from the parameter that was moved away. The callback given to
// ShortcutKeys uses both m_menus and m_shortcutKeys; it may run only once this constructor has set
// the latter.
CommandCenter::CommandCenter(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)),
      m_tooltips(std::make_unique<TooltipRegistry>(m_context.options)),
      m_snapper(new WindowSnapper(m_context.options, this)),
      m_titleClock(new TitleClock(&m_context.mainWindow, m_context.clock, this)),
      m_menus(new ProgramMenus(
          &m_context.mainWindow, m_context.images,
          [&dispatcher = m_context.dispatcher](int command) { dispatcher.dispatch(command); }, this)),
      m_shortcutKeys(
          new ShortcutKeys({m_context.logbook, m_context.reporter, m_context.prompts, m_context.shortcuts,
                            m_context.childWindows, m_context.host, m_context.images, &m_context.mainWindow,
                            m_context.showShortcutsHelp,
                            [this] { m_menus->refreshPopupShortcutTexts(m_shortcutKeys->table()); }},
                           this)) {
}

// Defined here, where TooltipRegistry is a complete type, because the unique_ptr must be able to
// delete it.
CommandCenter::~CommandCenter() = default;

// The shortcuts are loaded before the menus are built, as both menus are given the shortcut table.
// Handlers are registered only after the popup menu has succeeded, so a false return leaves none
// of them set.
bool CommandCenter::start() {
    MainWindow& window = m_context.mainWindow;
    m_snapper->watchAllWindows();
    m_tooltips->applyTooltips(&window, WindowId::Main);
    m_shortcutKeys->load();
    m_menus->buildMenuBar(m_shortcutKeys->table(), m_context.options);
    if (!m_menus->buildPopupMenu(m_shortcutKeys->table(), m_context.options)) {
        m_context.prompts.message(&window, toQString(kPopupMenuErrorTitle), toQString(kPopupMenuErrorText),
                                  Prompts::Icon::Warning);
        return false;
    }
    // This tick comes from the preferences, whereas the menu builders are given only the program
    // options, so it is set separately.
    m_menus->setOptionChecked(Slot::LogTimesInUtc, m_context.preferences.flag(Preference::LogTimesInUtc));
    registerHandlers();
    fetchInfobar();
    // The date title is shown first and stays if the option leaves the clock stopped.
    m_titleClock->showDateTitle();
    if (m_context.options.titletime == 1) {
        m_titleClock->start();
    }
    return true;
}

void CommandCenter::registerHandlers() {
    CommandDispatcher& dispatcher = m_context.dispatcher;
    for (const OptionToggle& toggle : kOptionToggles) {
        // The slot is captured by value, since the handler runs long after the loop variable is
        // gone.
        dispatcher.setSlotHandler(toggle.slot, [this, slot = toggle.slot] { toggleOption(slot); });
    }
    dispatcher.setSlotHandler(Slot::LogTimesInUtc, [this] { toggleUtcTimes(); });
    dispatcher.setSlotHandler(Slot::Shortcuts, [this] { m_shortcutKeys->openEditor(); });
    dispatcher.setEnterKeyHandler([this] { checkEnterKey(); });
    connect(&m_context.list, &ContactList::popupRequested, m_menus, &ProgramMenus::showPopup);
}

void CommandCenter::fetchInfobar() {
    // Without a stored identity both fields keep the text they have.
    if (const auto identity = m_context.logbook.operatorIdentity()) {
        m_context.mainWindow.operatorCallsign()->setText(QString::fromStdString(identity->callsign));
        m_context.mainWindow.operatorLocation()->setText(QString::fromStdString(identity->location));
    }
}

void CommandCenter::checkEnterKey() {
    MainWindow& window = m_context.mainWindow;
    // The widget with the focus decides what Enter means; with the focus anywhere else nothing
    // happens.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == window.operatorCallsign()) {
        m_context.logbook.saveOperatorCallsign(window.operatorCallsign()->text().toStdString());
    } else if (focus == window.operatorLocation()) {
        m_context.logbook.saveOperatorLocation(window.operatorLocation()->text().toStdString());
    } else if (focus == window.contactList()) {
        m_context.dispatcher.run(Slot::EditEntry);
    }
}

void CommandCenter::toggleOption(Slot slot) {
    const OptionToggle* toggle = findOptionToggle(slot);
    // A slot that is not in the toggle table is ignored, and nothing is changed or ticked.
    if (toggle == nullptr) {
        return;
    }
    ProgramOptions& options = m_context.options;
    const ToggleOutcome outcome = m_context.logbook.toggleOption(options, *toggle);
    if (slot == Slot::TitleTime && outcome == ToggleOutcome::SwitchedOn) {
        m_titleClock->start();
    } else if (slot == Slot::TitleTime && outcome == ToggleOutcome::SwitchedOff) {
        m_titleClock->stop();
        // Puts back the title that start() shows when the clock is off.
        m_titleClock->showDateTitle();
    } else if (slot == Slot::Tooltips && outcome == ToggleOutcome::SwitchedOn) {
        m_tooltips->applyTooltips(&m_context.mainWindow, WindowId::Main);
    } else if (slot == Slot::Tooltips && outcome == ToggleOutcome::SwitchedOff) {
        m_tooltips->removeTooltips(&m_context.mainWindow);
    }
    // toggle->value is a pointer to a member of ProgramOptions, and -> binds before .*, so this
    // reads the field belonging to this toggle. The tick therefore follows the option as it now
    // stands, not the click.
    m_menus->setOptionChecked(slot, options.*toggle->value != 0);
}

void CommandCenter::toggleUtcTimes() {
    // The tick uses the state this call returns, not an assumed flip of the old one.
    const bool on = ToggleUtcTimes(m_context.logbook, m_context.preferences, m_context.reporter);
    m_menus->setOptionChecked(Slot::LogTimesInUtc, on);
    m_titleClock->refresh();
}

void CommandCenter::askStartQuestions(bool atStart) {
    const auto identity = m_context.logbook.operatorIdentity();
    // The proposed answers are built from the identity, so without one no question is put.
    if (!identity) {
        return;
    }
    const std::optional<StartAnswers> answers = m_context.prompts.askStartQuestions(
        &m_context.mainWindow, ProposedStartAnswers(*identity, m_context.preferences));
    if (!answers) {
        // Only a cancel at the start is noted; one from the menu changes nothing.
        if (atStart) {
            NoteStartQuestionsDeclined(m_context.logbook, m_context.preferences);
        }
        return;
    }
    SaveStartAnswers(m_context.logbook, m_context.preferences, *answers, m_context.reporter);
    // The window shows what the file now holds, whatever part of the answers went in.
    fetchInfobar();
    m_menus->setOptionChecked(Slot::LogTimesInUtc, m_context.preferences.flag(Preference::LogTimesInUtc));
    m_titleClock->refresh();
}

// Finds the Options menu by comparing the address of its entry list, so rewording the title does
// not break the search. The title found that way then picks out the item in the real menu bar,
// which must already hold its menus, or nothing is added. Each successful call adds another item,
// so one call per menu bar is enough.
void CommandCenter::addStartQuestionsMenuItem(QMenuBar* menuBar) {
    const auto optionsMenu = std::find_if(kMenuBar.begin(), kMenuBar.end(), [](const MenuTitle& menu) {
        return menu.entries.data() == std::data(menu_entries::kOptions);
    });
    for (QAction* item : menuBar->actions()) {
        if (item->menu() != nullptr && item->text() == toQString(optionsMenu->title)) {
            QAction* questions = item->menu()->addAction(toQString(kStartQuestionsMenuItem));
            questions->setObjectName(QStringLiteral("StartQuestionsMenuItem"));
            connect(questions, &QAction::triggered, this, [this] { askStartQuestions(false); });
            return;
        }
    }
}

} // namespace vardel
