/*
 * Runs a radio poller and passes its news on to the main window's radio line and to entry forms.
 * apply() is where a poller starts: it stops the old one, keeps the settings and starts anew if
 * they are enabled and valid. The poller's callbacks are queued to this object's thread, where
 * they update m_reading, the state behind both the line and the presets. readingChanged then makes
 * the attached presets fetch the current values through currentPreset().
 */
#include "gui/radio/RadioOperations.h"

#include "core//base/Reporter.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "core/radio/HamlibRadio.h"
#include "core/radio/RadioPoller.h"
#include "core/radio/RadioTables.h"
#include "gui/contacts/ContactForm.h"
#include "gui/radio/RadioFormPreset.h"
#include "gui/radio/RadioWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/QtText.h"

#include <algorithm>
#include <utility>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vardel {

namespace {

constexpr std::string_view kModule = "Radio";
constexpr std::string_view kWindowName = "Radio";
constexpr std::string_view kSaveModule = "SaveRadioSettings";

} // namespace

RadioOperations::RadioOperations(Needs needs, LinkMaker makeLink, QObject* parent)
    : QObject(parent), m_needs(std::move(needs)),
      m_makeLink(makeLink ? std::move(makeLink) : LinkMaker(MakeHamlibRadio)) {
    // No reading exists yet, so this hides and clears the line.
    showLine();
}

// The main window and its radio line may be gone already; only the poller is stopped.
RadioOperations::~RadioOperations() = default;

void RadioOperations::stopPolling() {
    // Raising the generation cuts off callbacks the old poller has already queued: the first
    // apply() moves it from 0 to 1, and after a second one news tagged 1 no longer matches 2.
    ++m_generation;
    if (m_poller) {
        m_poller->stop();
        m_poller.reset();
    }
    if (m_reading) {
        m_reading.reset();
        emit readingChanged();
    }
    showLine();
}

void RadioOperations::apply(const RadioSettings& settings) {
    stopPolling();
    // Kept even when the radio is off or the check below finds a problem, so the Radio window
    // shows the settings last applied.
    m_settings = settings;
    if (!settings.enabled || CheckRadioSettings(settings)) {
        return;
    }
    const int generation = m_generation;
    // The poller's news is posted to the window thread; a callback that arrives for an older
    // poller, or after this object has gone, is dropped.
    const auto post = [this, generation](auto&& handle) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, handle = std::forward<decltype(handle)>(handle)] {
                if (generation == m_generation) {
                    handle();
                }
            },
            Qt::QueuedConnection);
    };
    // The reading and the cause are captured by copy because the handlers run after the poller's
    // callback has returned.
    RadioPollerEvents events{
        [this, post](const RadioReading& reading) { post([this, reading] { onChanged(reading); }); },
        [this, post](const std::string& cause) { post([this, cause] { onLost(cause); }); },
        [this, post] { post([this] { onRecovered(); }); },
    };
    // The factory holds its own copies of the link maker and the settings, so calling it touches
    // no member of this object.
    m_poller =
        std::make_unique<RadioPoller>([makeLink = m_makeLink, settings] { return makeLink(settings); },
                                      std::chrono::milliseconds(settings.intervalMs), std::move(events));
    m_poller->start();
}

void RadioOperations::start() {
    apply(ReadRadioSettings(m_needs.preferences));
}

void RadioOperations::showRadioWindow() {
    if (!m_needs.childWindows.mayOpen(m_needs.reporter, kModule, RefusalWording::NamesOpenWindow)) {
        return;
    }
    if (m_models.empty()) {
        m_models = ListRadioModels();
    }
    auto* window = new RadioWindow(m_needs.mainWindow, m_models);
    m_window = window;
    window->showSettings(m_settings);
    connect(window->saveButton(), &QPushButton::clicked, this, &RadioOperations::saveSettings);
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showHelp(); });
    m_needs.host.open(window, kWindowName, 10);
    m_needs.reporter.info(kModule, "Choose the radio whose frequency and mode new contacts take.");
    window->activateWindow();
}

// Works in the order check, store, read back, apply, close. A failed check or store returns early,
// leaving the window open with its entries and the present poller running.
void RadioOperations::saveSettings() {
    if (!m_window) {
        return;
    }
    const RadioSettings settings = m_window->settings();
    if (const std::optional<std::string> problem = CheckRadioSettings(settings)) {
        m_window->showProblem(toQString(*problem));
        m_needs.reporter.error(kSaveModule, *problem);
        return;
    }
    if (const PreferenceError failure = StoreRadioSettings(m_needs.logbook, m_needs.preferences, settings)) {
        m_window->showProblem(QStringLiteral("The radio settings were NOT saved: ") + toQString(*failure));
        m_needs.reporter.error(kSaveModule, "The radio settings were NOT saved: " + *failure);
        return;
    }
    // What is applied is what the file now holds.
    apply(ReadRadioSettings(m_needs.preferences));
    m_needs.reporter.info(kSaveModule, m_settings.enabled ? "Radio settings saved; the radio is read now."
                                                          : "Radio settings saved; no radio is read.");
    m_needs.host.close(m_window);
}

void RadioOperations::onChanged(const RadioReading& reading) {
    // Must be stored before the signal goes out, because the presets' slots run at once and read
    // it through currentPreset().
    m_reading = reading;
    showLine();
    emit readingChanged();
}

void RadioOperations::onLost(const std::string& cause) {
    m_needs.reporter.error(kModule, "The radio is not answering; trying again in the background. " + cause);
    // A loss before the first reading takes nothing away from the presets, so the signal is sent
    // only when a reading is dropped.
    if (m_reading) {
        m_reading.reset();
        emit readingChanged();
    }
    showLine();
}

void RadioOperations::onRecovered() {
    // Recovery brings no values with it; the line stays hidden until onChanged delivers a reading.
    m_needs.reporter.info(kModule, "The radio answers again.");
}

void RadioOperations::showLine() {
    if (m_needs.radioLine == nullptr) {
        return;
    }
    m_needs.radioLine->setVisible(m_reading.has_value());
    m_needs.radioLine->setText(m_reading ? toQString(RadioLineText(*m_reading)) : QString());
}

std::optional<RadioPreset> RadioOperations::currentPreset() const {
    if (!m_reading) {
        return std::nullopt;
    }
    return PresetFromReading(*m_reading, m_settings.dataMode);
}

void RadioOperations::presetForm(ContactForm* form) {
    // The form owns the preset, so the preset and its connection end with the form. The direct
    // follow() below fills the fields now instead of at the next change of the reading.
    auto* preset = new RadioFormPreset(form, [this] { return currentPreset(); });
    connect(this, &RadioOperations::readingChanged, preset, &RadioFormPreset::follow);
    preset->follow();
}

void RadioOperations::presetFirstLine(QPlainTextEdit* editor) {
    // Owned by the editor in the same way; an editor that already holds text is left alone.
    auto* preset = new RadioFirstLinePreset(editor, [this] { return currentPreset(); });
    connect(this, &RadioOperations::readingChanged, preset, &RadioFirstLinePreset::follow);
    preset->follow();
}

} // namespace vardel
