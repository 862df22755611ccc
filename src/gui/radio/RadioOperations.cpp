#include "gui/radio/RadioOperations.h"

#include "core/radio/HamlibRadio.h"
#include "core/radio/RadioPoller.h"
#include "core/radio/RadioTables.h"
#include "core/shell/Reporter.h"
#include "gui/contacts/ContactForm.h"
#include "gui/radio/RadioFormPreset.h"
#include "gui/shell/QtText.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace vardel {

namespace {

constexpr std::string_view kModule = "Radio";

} // namespace

RadioOperations::RadioOperations(Needs needs, LinkMaker makeLink, QObject* parent)
    : QObject(parent), m_needs(needs),
      m_makeLink(makeLink ? std::move(makeLink) : LinkMaker(MakeHamlibRadio)) {
    showLine();
}

// The main window and its radio line may be gone already; only the poller is stopped.
RadioOperations::~RadioOperations() = default;

void RadioOperations::stopPolling() {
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
    RadioPollerEvents events{
        [this, post](const RadioReading& reading) { post([this, reading] { onChanged(reading); }); },
        [this, post](const std::string& cause) { post([this, cause] { onLost(cause); }); },
        [this, post] { post([this] { onRecovered(); }); },
    };
    m_poller =
        std::make_unique<RadioPoller>([makeLink = m_makeLink, settings] { return makeLink(settings); },
                                      std::chrono::milliseconds(settings.intervalMs), std::move(events));
    m_poller->start();
}

void RadioOperations::onChanged(const RadioReading& reading) {
    m_reading = reading;
    showLine();
    emit readingChanged();
}

void RadioOperations::onLost(const std::string& cause) {
    m_needs.reporter.error(kModule, "The radio is not answering; trying again in the background. " + cause);
    if (m_reading) {
        m_reading.reset();
        emit readingChanged();
    }
    showLine();
}

void RadioOperations::onRecovered() {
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
    auto* preset = new RadioFormPreset(form, [this] { return currentPreset(); });
    connect(this, &RadioOperations::readingChanged, preset, &RadioFormPreset::follow);
    preset->follow();
}

void RadioOperations::presetFirstLine(QPlainTextEdit* editor) {
    auto* preset = new RadioFirstLinePreset(editor, [this] { return currentPreset(); });
    connect(this, &RadioOperations::readingChanged, preset, &RadioFirstLinePreset::follow);
    preset->follow();
}

} // namespace vardel
