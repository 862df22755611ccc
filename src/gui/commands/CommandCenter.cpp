#include "gui/commands/CommandCenter.h"

#include "core/commands/MenuLayout.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/ProgramOptions.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/commands/ShortcutKeys.h"
#include "gui/help/TitleClock.h"
#include "gui/help/TooltipRegistry.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/shell/VardelApp.h"
#include "gui/shell/WindowSnapper.h"
#include "gui/store/ContactList.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

namespace vardel {

CommandCenter::CommandCenter(VardelApp& app, const Clock& clock, QObject* parent)
    : QObject(parent), m_app(app), m_tooltips(std::make_unique<TooltipRegistry>(app.options())),
      m_snapper(new WindowSnapper(app.options(), this)),
      m_titleClock(new TitleClock(&app.mainWindow(), clock, this)),
      m_menus(new ProgramMenus(
          &app.mainWindow(), app.images(), [&app](int command) { app.dispatcher().dispatch(command); },
          this)),
      m_shortcutKeys(new ShortcutKeys(
          app, [this] { m_menus->refreshPopupShortcutTexts(m_shortcutKeys->table()); }, this)) {
}

CommandCenter::~CommandCenter() = default;

bool CommandCenter::start() {
    MainWindow& window = m_app.mainWindow();
    m_snapper->watchAllWindows();
    m_tooltips->applyTooltips(&window, WindowId::Main);
    m_shortcutKeys->load();
    m_menus->buildMenuBar(m_shortcutKeys->table(), m_app.options());
    if (!m_menus->buildPopupMenu(m_shortcutKeys->table(), m_app.options())) {
        m_app.prompts().message(&window, toQString(kPopupMenuErrorTitle), toQString(kPopupMenuErrorText),
                                Prompts::Icon::Warning);
        return false;
    }
    registerHandlers();
    fetchInfobar();
    m_titleClock->showDateTitle();
    if (m_app.options().titletime == 1) {
        m_titleClock->start();
    }
    return true;
}

void CommandCenter::registerHandlers() {
    CommandDispatcher& dispatcher = m_app.dispatcher();
    for (const OptionToggle& toggle : kOptionToggles) {
        dispatcher.setSlotHandler(toggle.slot, [this, slot = toggle.slot] { toggleOption(slot); });
    }
    dispatcher.setSlotHandler(Slot::Shortcuts, [this] { m_shortcutKeys->openEditor(); });
    dispatcher.setEnterKeyHandler([this] { checkEnterKey(); });
    connect(&m_app.contactList(), &ContactList::popupRequested, m_menus, &ProgramMenus::showPopup);
}

void CommandCenter::fetchInfobar() {
    if (const auto identity = FetchInfobar(m_app.database(), m_app.reporter())) {
        m_app.mainWindow().operatorCallsign()->setText(QString::fromStdString(identity->callsign));
        m_app.mainWindow().operatorLocation()->setText(QString::fromStdString(identity->location));
    }
}

void CommandCenter::checkEnterKey() {
    MainWindow& window = m_app.mainWindow();
    const QWidget* focus = QApplication::focusWidget();
    if (focus == window.operatorCallsign()) {
        SaveOperatorCallsign(m_app.database(), window.operatorCallsign()->text().toStdString(),
                             m_app.reporter());
    } else if (focus == window.operatorLocation()) {
        SaveOperatorLocation(m_app.database(), window.operatorLocation()->text().toStdString(),
                             m_app.reporter());
    } else if (focus == window.contactList()) {
        m_app.dispatcher().run(Slot::EditEntry);
    }
}

void CommandCenter::toggleOption(Slot slot) {
    const OptionToggle* toggle = findOptionToggle(slot);
    if (toggle == nullptr) {
        return;
    }
    ProgramOptions& options = m_app.options();
    const ToggleOutcome outcome = ToggleOption(m_app.database(), options, *toggle, m_app.reporter());
    if (slot == Slot::TitleTime && outcome == ToggleOutcome::SwitchedOn) {
        m_titleClock->start();
    } else if (slot == Slot::TitleTime && outcome == ToggleOutcome::SwitchedOff) {
        m_titleClock->stop();
        m_titleClock->showDateTitle();
    } else if (slot == Slot::Tooltips && outcome == ToggleOutcome::SwitchedOn) {
        m_tooltips->applyTooltips(&m_app.mainWindow(), WindowId::Main);
    } else if (slot == Slot::Tooltips && outcome == ToggleOutcome::SwitchedOff) {
        m_tooltips->removeTooltips(&m_app.mainWindow());
    }
    m_menus->setOptionChecked(slot, options.*toggle->value != 0);
}

} // namespace vardel
