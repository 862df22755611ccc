/*
 * Listens for messages from FT8 programs, logs the contacts they report, colours their decoded
 * calls and presets the contact form from their status. The listener lives on its own thread and
 * signals when a batch waits; takeBatch fetches it on the window thread, handle sorts the
 * messages, and report tells the user what became of each contact. m_programs holds what is known
 * of each program by its id and is used only on the window thread. A timer drives tick, which
 * gives the logger its turn and marks silent programs as gone.
 */
#include "gui/links/LinkOperations.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/contacts/LoggingAids.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "core/shell/RunLog.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/FormAids.h"
#include "gui/links/ListenerWindow.h"
#include "gui/links/WsjtxListener.h"
#include "gui/radio/RadioFormPreset.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace vardel {

namespace {

constexpr std::string_view kModule = "ProgramLink";
constexpr std::string_view kWindowName = "Listener";

// The opening of a sentence that report completes, such as "The contact with K1ABC from WSJT-X".
std::string contactFrom(const std::string& call, const std::string& program) {
    std::string text = "The contact with ";
    text += call;
    text += " from ";
    text += program;
    return text;
}
constexpr std::string_view kSaveModule = "SaveListenerSettings";
constexpr std::string_view kFailedFileName = "contacts-not-logged.adi";

std::string programName(const std::string& id) {
    return id;
}

} // namespace

// The logger is built from m_needs, not from the moved-from parameter, so m_needs has to be
// declared before it. The file name is appended as it is, so the temporary folder must end with
// its separator.
LinkOperations::LinkOperations(Needs needs, QObject* parent)
    : QObject(parent), m_needs(std::move(needs)),
      m_logger(m_needs.logbook, m_needs.temporaryFolder + std::string(kFailedFileName)),
      m_timer(new QTimer(this)) {
    // Counts milliseconds from here on; lastHeardMs and the times given to the logger are on this
    // scale, not times of day.
    m_elapsed.start();
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &LinkOperations::tick);
    showLine();
}

// Only the listening is stopped here; the logger's closing report comes from finish.
LinkOperations::~LinkOperations() {
    stopListening();
}

void LinkOperations::start() {
    apply(ReadListenerSettings(m_needs.preferences));
}

// The order matters: quit ends the thread's event loop, wait sees the thread out, and only then
// can the listener be deleted from this thread. The null pointers tell takeBatch, answerDecode and
// tick that nobody listens. Calling it twice does no harm.
void LinkOperations::stopListening() {
    if (m_thread != nullptr) {
        m_thread->quit();
        m_thread->wait();
        delete m_listener;
        delete m_thread;
        m_thread = nullptr;
        m_listener = nullptr;
    }
    m_listening = false;
    // The timer also serves contacts that still wait, so apply starts it again if there are some.
    m_timer->stop();
}

// Listening stops first, so that no new contact reaches the logger after its last round.
void LinkOperations::finish() {
    stopListening();
    report(m_logger.finish());
}

// Any change of settings is a full restart, even if nothing differs: the old listener goes, and
// the known programs are forgotten until they are heard again.
void LinkOperations::apply(const ListenerSettings& settings) {
    stopListening();
    m_settings = settings;
    m_openProblem.clear();
    m_programs.clear();
    showLine();
    emit statusChanged();
    if (m_logger.pending() > 0) {
        m_timer->start(); // contacts still waiting are written whether or not it listens on
    }
    // CheckListenerSettings returns a problem when there is one, so settings that fail it leave
    // the listener off.
    if (!settings.enabled || CheckListenerSettings(settings)) {
        return;
    }
    // Neither the thread nor the listener gets a parent: Qt refuses to move an object that has one
    // to another thread, and stopListening deletes both itself.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ProgramListener"));
    m_listener = new WsjtxListener(settings);
    m_listener->moveToThread(m_thread);
    connect(m_listener, &WsjtxListener::batchReady, this, &LinkOperations::takeBatch, Qt::QueuedConnection);
    // Sent from the listener's thread but run on this one, because this object is the receiver. An
    // empty problem means that the listener opened.
    connect(m_listener, &WsjtxListener::opened, this, [this](const QString& problem) {
        m_listening = problem.isEmpty();
        m_openProblem = problem;
        if (m_listening) {
            m_needs.reporter.info(kModule, "Listening for FT8 programs on " + m_settings.address + ":" +
                                               std::to_string(m_settings.port) + ".");
        } else {
            m_needs.reporter.error(kModule, problem.toStdString());
        }
        if (m_window) {
            m_window->showProblem(problem);
        }
        emit opened();
    });
    m_thread->start();
    // Queued, so open runs on the listener's thread and not here; it waits there until the
    // thread's event loop takes it.
    QMetaObject::invokeMethod(m_listener, &WsjtxListener::open, Qt::QueuedConnection);
    m_timer->start();
}

void LinkOperations::takeBatch() {
    // A batchReady queued before stopListening can still arrive afterwards.
    if (m_listener == nullptr) {
        return;
    }
    WsjtxListener::Batch batch = m_listener->takeBatch();
    // The count adds up over all batches, and the last problem stays until a newer one replaces
    // it.
    m_dropped += batch.dropped;
    if (!batch.lastProblem.isEmpty()) {
        m_lastProblem = batch.lastProblem;
    }
    const qint64 now = m_elapsed.elapsed();
    bool statusSeen = false;
    for (WsjtxListener::Received& received : batch.messages) {
        // An unknown id gets a new entry. Address and port are renewed with each message, so
        // answers go to where the program was last heard.
        Program& program = m_programs[received.message.id];
        program.address = received.from;
        program.port = received.port;
        program.schema = received.message.schema;
        program.lastHeardMs = now;
        // Any message brings a program back. This must come before handle, which sets the flag
        // again for a Close.
        program.gone = false;
        // Only these two types can change the line. A program back from silence has lost its
        // status, so it cannot show there before its next Status.
        statusSeen = statusSeen || received.message.type == WsjtxType::Status ||
                     received.message.type == WsjtxType::Close;
        handle(received.message.id, program, received.message.body);
    }
    if (statusSeen) {
        showLine();
        emit statusChanged();
    }
    refreshWindow();
}

void LinkOperations::handle(const std::string& id, Program& program, const WsjtxBody& body) {
    const qint64 now = m_elapsed.elapsed();
    if (const auto* status = std::get_if<WsjtxStatus>(&body)) {
        program.status = *status;
    } else if (const auto* decode = std::get_if<WsjtxDecode>(&body)) {
        answerDecode(id, program, *decode);
    } else if (std::holds_alternative<WsjtxClear>(body)) {
        // After a Clear the remembered colours no longer count, so calls decoded later are
        // coloured anew.
        program.highlighted.clear();
    } else if (std::holds_alternative<WsjtxClose>(body)) {
        program.gone = true;
        // Without a status the program no longer counts for the line, the form preset or the
        // colouring.
        program.status.reset();
    } else if (const auto* logged = std::get_if<WsjtxQsoLogged>(&body)) {
        // WSJT-X reports one logged contact in two messages, as fields and as ADIF. Both go to the
        // logger with the program's id and the time.
        report(m_logger.qsoLogged(id, *logged, now));
    } else if (const auto* adif = std::get_if<WsjtxLoggedAdif>(&body)) {
        report(m_logger.loggedAdif(id, adif->adif, now));
    }
}

// The UTC date as "2024-03-07" for 7 March 2024. The remainders bound each number's width, so the
// text fits its 16 characters whatever the clock returns.
std::string LinkOperations::today() const {
    const LocalDateTime now = m_needs.clock.utcNow();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year % 10000, now.month % 100, now.day % 100);
    return text;
}

void LinkOperations::answerDecode(const std::string& id, Program& program, const WsjtxDecode& decode) {
    const CountryIndex* countries =
        m_needs.aids.data != nullptr ? m_needs.aids.data->countries.get() : nullptr;
    // A decode does not say its band and mode in the form needed here; they come from the
    // program's last Status, so without one there is no answer.
    if (!m_settings.highlight || !program.status || m_listener == nullptr) {
        return;
    }
    const std::string call = CallingStation(decode.message);
    if (call.empty()) {
        return;
    }
    // The classifier is tied to one country index. That pointer is null until the data is there,
    // so the classifier is rebuilt when it changes.
    if (!m_classifier || m_classifierCountries != countries) {
        m_classifier = std::make_unique<DecodeClassifier>(countries);
        m_classifierCountries = countries;
    }
    // Brought up to date before each answer, so that a contact logged a moment ago already counts.
    m_classifier->update(m_needs.logbook.contacts());
    const ProgramPreset preset = PresetFromStatus(*program.status);
    const std::string& mode = preset.radio.mode;
    const DecodeClass found = m_classifier->classify(call, preset.radio.band, mode, today());
    // The same call can differ in class by band and mode. The control character between the parts
    // keeps them from running together.
    const std::string key = call + '\x1F' + preset.radio.band + '\x1F' + mode;
    const auto before = program.highlighted.find(key);
    // Nothing is sent for a call never coloured that needs no colour, nor for one whose class is
    // unchanged. A call coloured earlier that is now Nothing does pass, so its old colour can be
    // replaced.
    if ((before == program.highlighted.end() && found == DecodeClass::Nothing) ||
        (before != program.highlighted.end() && before->second == found)) {
        return; // the program already shows what it should
    }
    program.highlighted[key] = found;
    const std::optional<WsjtxColour> background = ColourFor(m_settings, found);
    // Black text goes only with a background; without one both colours are left out.
    const std::optional<WsjtxColour> foreground =
        background ? std::optional<WsjtxColour>(WsjtxColour{0, 0, 0}) : std::nullopt;
    // The message uses the lower of the program's schema and the newest known here, so a program
    // is not answered in a newer schema than its own.
    const std::string bytes = EncodeHighlightCallsign(id, call, background, foreground, false,
                                                      std::min(program.schema, kWsjtxNewestSchema));
    // Sending belongs to the listener's thread. The address and port are copied into the call
    // because the program's entry may be gone by then, and Qt drops the call if the listener is
    // deleted first.
    QMetaObject::invokeMethod(
        m_listener,
        [listener = m_listener, datagram = QByteArray::fromStdString(bytes), to = program.address,
         port = program.port] { listener->send(datagram, to, port); },
        Qt::QueuedConnection);
}

void LinkOperations::report(const std::vector<ProgramLogger::Event>& events) {
    for (const ProgramLogger::Event& event : events) {
        const std::string program = programName(event.program);
        const std::string& call = event.contact[ContactField::Callsign];
        switch (event.kind) {
        case ProgramLogger::Event::Kind::Logged: {
            // The new contact is put straight into the list; the record number goes only to the
            // run log, not into the message.
            m_needs.list.appendContact(event.contact);
            const std::string text = LoggedFromProgramText(program, event.contact);
            m_needs.reporter.info(kModule, text);
            m_needs.runLog.write(kModule, text + ", record " + event.contact.record);
            break;
        }
        case ProgramLogger::Event::Kind::AlreadyLogged:
            // Passed over without a word, since the contact is in the log.
            break;
        case ProgramLogger::Event::Kind::Waiting:
            m_needs.reporter.error(kModule, contactFrom(call, program) + " waits to be logged (" +
                                                event.detail +
                                                "); it is written as soon as the log can take it.");
            break;
        case ProgramLogger::Event::Kind::NotLogged:
            // The closing sentence speaks of "that file", so the event's detail has to name it.
            m_needs.reporter.error(kModule, contactFrom(call, program) + " could not be logged: " +
                                                event.detail + ". Import that file to log it.");
            break;
        case ProgramLogger::Event::Kind::Unreadable:
            m_needs.reporter.error(kModule,
                                   "A contact from " + program + " could not be read: " + event.detail);
            break;
        }
    }
}

void LinkOperations::tick() {
    report(m_logger.tick(m_elapsed.elapsed()));
    const qint64 now = m_elapsed.elapsed();
    bool changed = false;
    for (auto& [id, program] : m_programs) {
        // Programs do not always say Close, so one not heard for kSilenceMs is treated the same
        // way. Its entry stays, and the window lists it as gone.
        if (!program.gone && now - program.lastHeardMs >= kSilenceMs) {
            program.gone = true;
            program.status.reset();
            changed = true;
        }
    }
    if (changed) {
        showLine();
        emit statusChanged();
    }
    refreshWindow();
    // The timer is needed while listening or while contacts wait; with neither, it stops itself.
    if (m_listener == nullptr && m_logger.pending() == 0) {
        m_timer->stop();
    }
}

std::optional<ProgramPreset> LinkOperations::currentPreset() const {
    const Program* latest = nullptr;
    for (const auto& [id, program] : m_programs) {
        // Of several programs the one heard last wins; on a tie the first in the map's order
        // stays.
        if (!program.gone && program.status &&
            (latest == nullptr || program.lastHeardMs > latest->lastHeardMs)) {
            latest = &program;
        }
    }
    if (latest == nullptr) {
        return std::nullopt;
    }
    return PresetFromStatus(*latest->status);
}

void LinkOperations::showLine() {
    if (m_needs.programLine == nullptr) {
        return;
    }
    // The same choice as in currentPreset, so the line and the form follow the same program; a
    // change in one belongs in the other. The whole entry is kept because the text needs the id
    // too.
    const std::pair<const std::string, Program>* latest = nullptr;
    for (const auto& entry : m_programs) {
        if (!entry.second.gone && entry.second.status &&
            (latest == nullptr || entry.second.lastHeardMs > latest->second.lastHeardMs)) {
            latest = &entry;
        }
    }
    m_needs.programLine->setVisible(latest != nullptr);
    m_needs.programLine->setText(
        latest != nullptr ? toQString(ProgramLineText(latest->first, *latest->second.status)) : QString());
}

QStringList LinkOperations::programLines() const {
    QStringList lines;
    const qint64 now = m_elapsed.elapsed();
    for (const auto& [id, program] : m_programs) {
        QString line = toQString(id) + QStringLiteral(" at ") + program.address.toString() +
                       QLatin1Char(':') + QString::number(program.port);
        if (program.gone) {
            line += QStringLiteral(": gone");
        } else {
            // Whole seconds, rounded down: 3,900 ms reads as 3 s.
            line += QStringLiteral(": heard %1 s ago").arg((now - program.lastHeardMs) / 1000);
        }
        lines.push_back(line);
    }
    return lines;
}

void LinkOperations::refreshWindow() {
    if (m_window) {
        m_window->showPrograms(programLines(), m_dropped, m_lastProblem);
    }
}

void LinkOperations::showListenerWindow() {
    if (!m_needs.childWindows.mayOpen(m_needs.reporter, kWindowName, RefusalWording::NamesOpenWindow)) {
        return;
    }
    auto* window = new ListenerWindow(m_needs.mainWindow);
    m_window = window;
    window->showSettings(m_settings);
    // The listener may have failed to open long before this window existed, so the remembered
    // problem is shown.
    window->showProblem(m_openProblem);
    refreshWindow();
    connect(window->saveButton(), &QPushButton::clicked, this, &LinkOperations::saveSettings);
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showHelp(); });
    m_needs.host.open(window, kWindowName, 10);
    m_needs.reporter.info(kWindowName, "Choose where FT8 programs send the contacts they log.");
    window->activateWindow();
}

void LinkOperations::saveSettings() {
    if (!m_window) {
        return;
    }
    const ListenerSettings settings = m_window->settings();
    // Here and when storing fails the window stays open with its entries, and the running listener
    // keeps its old settings.
    if (const std::optional<std::string> problem = CheckListenerSettings(settings)) {
        m_window->showProblem(toQString(*problem));
        m_needs.reporter.error(kSaveModule, *problem);
        return;
    }
    if (const PreferenceError failure =
            StoreListenerSettings(m_needs.logbook, m_needs.preferences, settings)) {
        m_window->showProblem(QStringLiteral("The listener settings were NOT saved: ") + toQString(*failure));
        m_needs.reporter.error(kSaveModule, "The listener settings were NOT saved: " + *failure);
        return;
    }
    // What is applied is what the file now holds.
    apply(ReadListenerSettings(m_needs.preferences));
    // m_settings was renewed by apply, so the message tells what was read back.
    m_needs.reporter.info(kSaveModule, m_settings.enabled
                                           ? "Listener settings saved; listening for FT8 programs."
                                           : "Listener settings saved; not listening.");
    m_needs.host.close(m_window);
}

void LinkOperations::presetForm(ContactForm* form) {
    auto* preset = new RadioFormPreset(form, [this]() -> std::optional<RadioPreset> {
        if (const std::optional<ProgramPreset> program = currentPreset()) {
            return program->radio;
        }
        return std::nullopt;
    });
    // Connected with the preset object as receiver, so the updates end when it is deleted. The
    // call below covers a status that came before the form.
    connect(this, &LinkOperations::statusChanged, preset, &RadioFormPreset::follow);
    preset->follow();
    QLineEdit* callsign = form->callsignField();
    // A form that opens with a callsign counts as typed from the start. The flag is shared because
    // both lambdas below outlive this method.
    auto typed = std::make_shared<bool>(!callsign->text().isEmpty());
    // textEdited comes only from the user's own editing, not from setText, so filling in the call
    // below does not set the flag.
    connect(callsign, &QLineEdit::textEdited, preset, [typed] { *typed = true; });
    const auto followCall = [this, callsign, typed] {
        const std::optional<ProgramPreset> program = currentPreset();
        // The field follows the program's call until the user types; an empty call leaves the last
        // one standing.
        if (*typed || !program || program->dxCall.empty()) {
            return;
        }
        callsign->setText(toQString(program->dxCall));
    };
    connect(this, &LinkOperations::statusChanged, preset, followCall);
    followCall();
}

} // namespace vardel
