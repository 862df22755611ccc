#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/radio/RadioLink.h"
#include "core/radio/RadioSettings.h"
#include "core/radio/RadioTables.h"

class QLabel;
class QPlainTextEdit;

namespace vardel {

class ChildWindowHost;
class ContactForm;
class Logbook;
class Preferences;
class RadioPoller;
class RadioWindow;
class Reporter;
struct ChildWindowState;
struct RadioModel;

// The radio while the program runs: polls it off the window thread with the stored settings,
// shows its frequency and mode in the main window's radio line, presets new contact forms and
// the first line of many typed contacts, and says each outage once.
class RadioOperations final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        QWidget* mainWindow;
        QLabel* radioLine;
        Logbook& logbook;
        Preferences& preferences;
        Reporter& reporter;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        std::function<void()> showHelp;
    };
    using LinkMaker = std::function<std::unique_ptr<RadioLink>(const RadioSettings&)>;

    // The link maker is the radio library's unless a test gives another.
    explicit RadioOperations(Needs needs, LinkMaker makeLink = {}, QObject* parent = nullptr);
    ~RadioOperations() override;

    // Reads the stored settings and starts polling when they switch the radio on.
    void start();
    // Stops any poller and, when the settings switch the radio on, starts one with them.
    void apply(const RadioSettings& settings);
    // The Radio window, under the one-child-window rule.
    void showRadioWindow();
    RadioWindow* window() const { return m_window; }
    const RadioSettings& settings() const { return m_settings; }
    // The radio's last reading while it answers; nothing when it is off, not yet read or lost.
    const std::optional<RadioReading>& reading() const { return m_reading; }

    // Keeps a new contact form's frequency, band and mode on the radio's until the user types there.
    void presetForm(ContactForm* form);
    // Keeps the first line of an empty editor for many contacts on the radio's frequency and mode
    // until the user types into the editor.
    void presetFirstLine(QPlainTextEdit* editor);

signals:
    // The reading changed, came or went.
    void readingChanged();

private:
    void stopPolling();
    void saveSettings();
    void onChanged(const RadioReading& reading);
    void onLost(const std::string& cause);
    void onRecovered();
    void showLine();
    std::optional<RadioPreset> currentPreset() const;

    Needs m_needs;
    LinkMaker m_makeLink;
    RadioSettings m_settings;
    std::unique_ptr<RadioPoller> m_poller;
    // News from a poller that has since been replaced is dropped.
    int m_generation = 0;
    std::optional<RadioReading> m_reading;
    QPointer<RadioWindow> m_window;
    std::vector<RadioModel> m_models; // the library's list, read when the window first opens
};

} // namespace vardel
