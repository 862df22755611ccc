/*
 * Tests the path from a radio's frequency and mode to the contact form: the conversion tables, the
 * checked and stored settings, the poller that watches a radio on its own thread, and the Hamlib
 * link beneath it. The poller gets a factory for RadioLink objects and reports through callbacks,
 * so its tests can swap in links whose answers they script or hold back. Test and poller threads
 * share those helpers, which guard their state with a mutex and let the test wait on a condition
 * variable instead of guessing at times. The last tests use real sockets, with servers that stay
 * silent, answer properly or are killed midway.
 */
#include "core/contacts/MultiAdd.h"
#include "core/radio/HamlibRadio.h"
#include "core/radio/RadioPoller.h"
#include "core/radio/RadioSettings.h"
#include "core/radio/RadioTables.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "core/store/BuiltInLists.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "support/DummyRadioServer.h"
#include "support/LogFixture.h"

#include <gtest/gtest.h>

#include <hamlib/rig.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace vardel;
using namespace vardel::testing;
using namespace std::chrono_literals;

namespace {

TEST(RadioTables, RadioModesBecomeFormModes) {
    struct Case {
        std::string_view radio;
        std::string_view data;
        std::optional<std::string_view> log;
    };
    // The second column is the data mode chosen in the settings. It matters only for the PKT
    // modes, which name no particular data mode: PKTLSB with JT65 gives JT65, while CW with PSK31
    // stays CW. The lookup is exact, so lower-case usb is unknown.
    const Case cases[] = {
        {"USB", "PSK31", "SSB"},
        {"LSB", "PSK31", "SSB"},
        {"CW", "PSK31", "CW"},
        {"CWR", "PSK31", "CW"},
        {"AM", "PSK31", "AM"},
        {"FM", "PSK31", "FM"},
        {"WFM", "PSK31", "FM"},
        {"RTTY", "PSK31", "RTTY"},
        {"RTTYR", "PSK31", "RTTY"},
        {"PKTUSB", "PSK31", "PSK31"},
        {"PKTLSB", "JT65", "JT65"},
        {"PKTFM", "PKT", "PKT"},
        // a data mode that is not on the pick list, and radio modes the table does not know
        {"PKTUSB", "FT9", std::nullopt},
        {"usb", "PSK31", std::nullopt},
        {"", "PSK31", std::nullopt},
        {"USB'); DROP TABLE vardel;--", "PSK31", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogModeForRadioMode(c.radio, c.data), c.log) << c.radio << " / " << c.data;
    }
    // Every fixed mapping lands on the form's pick list.
    for (const RadioModeMapping& mapping : kRadioModes) {
        // Mappings of another kind have no fixed log mode to look up, since their result comes
        // from the data mode setting.
        if (mapping.kind == RadioModeKind::Fixed) {
            EXPECT_NE(std::find(ModeList.begin(), ModeList.end(), mapping.logMode), ModeList.end())
                << mapping.radioMode;
        }
    }
}

TEST(RadioTables, FrequencyTextAsTheFieldWritesIt) {
    // The text is in MHz with at least three decimals, and more only where the hertz need them:
    // 7'050'000 gives 7.050, 14'074'500 gives 14.0745 and 1 gives 0.000001. Zero and negative
    // values give no text.
    const std::pair<std::int64_t, std::optional<std::string>> cases[] = {
        {14'074'000, "14.074"},   {7'050'000, "7.050"},
        {14'074'500, "14.0745"},  {3'573'125, "3.573125"},
        {145'500'000, "145.500"}, {1'000, "0.001"},
        {1, "0.000001"},          {10'368'100'000, "10368.100"},
        {0, std::nullopt},        {-14'074'000, std::nullopt},
    };
    for (const auto& [hertz, text] : cases) {
        EXPECT_EQ(FrequencyFieldText(hertz), text) << hertz;
    }
    // A reading in floating point is rounded to the nearest hertz. Zero, negative values, NaN and
    // numbers too large for a 64-bit integer give nothing; converting the last two directly would
    // be undefined behaviour in C++.
    EXPECT_EQ(WholeHertz(14074000.4), 14'074'000);
    EXPECT_EQ(WholeHertz(14074000.6), 14'074'001);
    EXPECT_EQ(WholeHertz(0.0), std::nullopt);
    EXPECT_EQ(WholeHertz(-1.0), std::nullopt);
    EXPECT_EQ(WholeHertz(1e300), std::nullopt);
    EXPECT_EQ(WholeHertz(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

TEST(RadioTables, PresetAndLineFromAReading) {
    // PKTUSB takes the data mode FT8, whereas LSB on the next line becomes SSB and ignores it. The
    // band is worked out from the frequency.
    EXPECT_EQ(PresetFromReading({14'074'000, "PKTUSB"}, "FT8"), (RadioPreset{"14.074", "20 Metres", "FT8"}));
    EXPECT_EQ(PresetFromReading({7'050'000, "LSB"}, "FT8"), (RadioPreset{"7.050", "40 Metres", "SSB"}));
    // between bands, and a mode the table does not know: those parts stay empty
    EXPECT_EQ(PresetFromReading({15'000'000, "DSB"}, "FT8"), (RadioPreset{"15.000", "", ""}));
    EXPECT_EQ(RadioLineText({14'074'000, "USB"}), "Radio: 14.074 MHz USB");
    // the callsign typed before it and three items after make a line that can be saved
    const std::string start = ContactLineStart({"14.074", "20 Metres", "SSB"});
    // The text begins with the separator because the callsign is typed in front of it. Alone it
    // does not parse as a contact, so an untouched line start cannot be saved.
    EXPECT_EQ(start, " / 14.074 / SSB / ");
    EXPECT_EQ(ParseMultiAddLine(start), std::nullopt);
    const std::optional<ContactRecord> typed =
        ParseMultiAddLine("XX1AB" + start + "Ann / Leeds / United Kingdom /");
    // The result is dereferenced below, so the test has to end here if the line did not parse.
    ASSERT_TRUE(typed);
    EXPECT_EQ((*typed)[ContactField::Callsign], "XX1AB");
    EXPECT_EQ((*typed)[ContactField::Frequency], "14.074");
    EXPECT_EQ((*typed)[ContactField::Mode], "SSB");
    EXPECT_EQ((*typed)[ContactField::Country], "United Kingdom");
    // A mode text with quote or markup characters is left out of the line, while the frequency is
    // still shown.
    EXPECT_EQ(RadioLineText({14'074'000, "X'<b>"}), "Radio: 14.074 MHz");
}

TEST(RadioSettings, ChecksEveryTextBeforeItIsUsed) {
    const RadioSettings defaults = DefaultRadioSettings();
    EXPECT_EQ(CheckRadioSettings(defaults), std::nullopt);
    // Host and port are joined with a colon, so a host such as radio:4533 would bring a second
    // port into the pathname.
    EXPECT_EQ(RadioPathname(defaults), "localhost:4532");

    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(RadioSettings&);
        bool valid;
    };
    const Case cases[] = {
        {"IPv4 host", [](RadioSettings& s) { s.host = "192.168.1.20"; }, true},
        {"host with a port", [](RadioSettings& s) { s.host = "radio:4533"; }, false},
        {"host with a blank", [](RadioSettings& s) { s.host = "my radio"; }, false},
        {"host with a quote", [](RadioSettings& s) { s.host = "a'b"; }, false},
        {"empty host", [](RadioSettings& s) { s.host = ""; }, false},
        {"port 0", [](RadioSettings& s) { s.port = 0; }, false},
        {"port 65535", [](RadioSettings& s) { s.port = 65535; }, true},
        {"port 65536", [](RadioSettings& s) { s.port = 65536; }, false},
        {"interval too short", [](RadioSettings& s) { s.intervalMs = kShortestPollMs - 1; }, false},
        {"shortest interval", [](RadioSettings& s) { s.intervalMs = kShortestPollMs; }, true},
        {"interval too long", [](RadioSettings& s) { s.intervalMs = kLongestPollMs + 1; }, false},
        {"unknown data mode", [](RadioSettings& s) { s.dataMode = "FT9"; }, false},
        {"serial radio",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             // Model 1 is the simulated radio that the model list test also looks for.
             s.model = 1;
         },
         true},
        {"serial, device outside /dev",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             s.device = "/tmp/ttyUSB0";
         },
         false},
        {"serial, climbing out of /dev",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             // This path does begin with /dev/, so a check of the prefix alone would let it
             // through.
             s.device = "/dev/../etc/passwd";
         },
         false},
        {"serial, device with a blank",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             s.device = "/dev/tty USB0";
         },
         false},
        {"serial, /dev alone",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             s.device = "/dev/";
         },
         false},
        {"serial, unlisted speed",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             // One more than the common 9600: the speed has to be on a list, not merely within a
             // range.
             s.speed = 9601;
         },
         false},
        {"serial, no model",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             s.model = 0;
         },
         false},
        // a bad host does not matter while a serial radio is chosen
        {"serial, bad host kept",
         [](RadioSettings& s) {
             s.link = RadioLinkKind::Serial;
             s.host = "a b";
         },
         true},
    };
    for (const Case& c : cases) {
        // Each case changes fresh defaults, so nothing carries over from the one before. The last
        // case passes with only the link and host changed, which shows that the default model,
        // device and speed are valid; a refused serial case therefore fails because of its own
        // change.
        RadioSettings settings = DefaultRadioSettings();
        c.change(settings);
        const std::optional<std::string> problem = CheckRadioSettings(settings);
        EXPECT_EQ(!problem.has_value(), c.valid) << c.what << ": " << problem.value_or("");
        if (problem) {
            // A refusal must come with a reason.
            EXPECT_FALSE(problem->empty());
        }
    }
}

TEST(RadioSettings, StoredAsPreferencesAndReadBack) {
    LogFixture log;
    Preferences preferences;
    // Preferences that hold nothing about the radio read as the defaults.
    EXPECT_EQ(ReadRadioSettings(preferences), DefaultRadioSettings());
    EXPECT_EQ(DefaultRadioSettings().host, "localhost");
    EXPECT_EQ(DefaultRadioSettings().port, 4532);
    EXPECT_FALSE(DefaultRadioSettings().enabled);

    RadioSettings serial = DefaultRadioSettings();
    serial.enabled = true;
    serial.link = RadioLinkKind::Serial;
    serial.model = 1035;
    serial.device = "/dev/ttyACM1";
    serial.speed = 38400;
    serial.intervalMs = 500;
    serial.dataMode = "PSK31";
    EXPECT_EQ(StoreRadioSettings(LogbookOn(log.db).log(), preferences, serial), std::nullopt);
    // A second Preferences object is filled from the database, so equality shows that the values
    // were written and not just kept in memory.
    Preferences reread;
    EXPECT_EQ(LoadPreferences(reread, log.db), std::nullopt);
    EXPECT_EQ(ReadRadioSettings(reread), serial);

    // Settings that fail the checks are refused before anything is written.
    RadioSettings bad = serial;
    bad.device = "/etc/passwd";
    EXPECT_TRUE(StoreRadioSettings(LogbookOn(log.db).log(), preferences, bad).has_value());
    EXPECT_EQ(LoadPreferences(reread, log.db), std::nullopt);
    // The earlier valid settings are still there in full, so the refused call did not replace even
    // part of them.
    EXPECT_EQ(ReadRadioSettings(reread), serial);
}

TEST(RadioSettings, RadioLibraryErrorsInOurWords) {
    // Hamlib returns its error codes negated, hence the minus signs. A code without a text of its
    // own is quoted as a number, so that it can still be looked up.
    EXPECT_EQ(DescribeRadioError(-RIG_ETIMEOUT), "the radio did not answer in time.");
    EXPECT_EQ(DescribeRadioError(-RIG_EIO), "the radio or its port could not be reached.");
    EXPECT_EQ(DescribeRadioError(-999), "the radio library failed (code -999).");
}

TEST(RadioModels, TheLibrarysListHoldsItsSimulatedRadio) {
    const std::vector<RadioModel> models = ListRadioModels();
    ASSERT_GT(models.size(), 100u);
    const auto dummy =
        std::find_if(models.begin(), models.end(), [](const RadioModel& m) { return m.model == 1; });
    // Must hold before dummy is dereferenced on the next line.
    ASSERT_NE(dummy, models.end());
    EXPECT_NE(dummy->label.find("(1)"), std::string::npos);
    // The order is by maker first and by name within one maker.
    EXPECT_TRUE(std::is_sorted(models.begin(), models.end(), [](const RadioModel& a, const RadioModel& b) {
        return std::tie(a.maker, a.name) < std::tie(b.maker, b.name);
    }));
}

// A radio the test tunes, switches off and on; every look at it is counted so a test can wait
// for the poller to have looked a few more times.
struct ScriptedRadio {
    // Guards state and looks, which the test thread and the poller's thread both use.
    std::mutex mutex;
    std::condition_variable looked;
    std::optional<RadioReading> state; // nothing: the radio is off
    int looks = 0;

    void set(std::optional<RadioReading> next) {
        std::lock_guard lock(mutex);
        state = std::move(next);
    }
    // Waits until the poller has looked at the radio `more` more times.
    bool waitLooks(int more) {
        std::unique_lock lock(mutex);
        // The target is fixed under the lock: with looks at 4 and more at 6 the wait ends at 10.
        // wait_for releases the mutex while it sleeps, so look() can go on counting. The result is
        // false if ten seconds pass first.
        const int target = looks + more;
        return looked.wait_for(lock, 10s, [&] { return looks >= target; });
    }
    RadioOutcome look(RadioReading* reading) {
        std::lock_guard lock(mutex);
        // Counted before the state is examined, so failed attempts count too and waitLooks also
        // makes progress while the radio is off.
        ++looks;
        looked.notify_all();
        if (!state) {
            return {"the radio is switched off."};
        }
        // open() passes null because it only asks whether the radio is there.
        if (reading != nullptr) {
            *reading = *state;
        }
        return {};
    }
};

// A link that keeps no state of its own. The poller can ask the factory for a new one after an
// outage, and the tuning and the count of looks carry on in the ScriptedRadio, which must outlive
// the link.
class ScriptedLink final : public RadioLink {
public:
    explicit ScriptedLink(ScriptedRadio& radio) : m_radio(radio) {}
    RadioOutcome open() override { return m_radio.look(nullptr); }
    RadioOutcome read(RadioReading& reading) override { return m_radio.look(&reading); }
    void close() override {}

private:
    ScriptedRadio& m_radio;
};

// What the poller said, in order.
struct HeardEvents {
    // Guards events, which the callbacks append to on the poller's side while the test reads them.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> events;

    // The callbacks hold this, so the object must outlive the poller. The tests declare it first,
    // which means it is destroyed last.
    RadioPollerEvents callbacks() {
        return {
            [this](const RadioReading& r) { add("changed " + std::to_string(r.hertz) + " " + r.radioMode); },
            [this](const std::string& cause) { add("lost: " + cause); }, [this] { add("recovered"); }};
    }
    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        arrived.notify_all();
    }
    // Counts the events since the start, not new ones: waitFor(4) after waitFor(2) waits for two
    // more. It gives up after 20 seconds and returns false.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 20s, [&] { return events.size() >= count; });
    }
    std::vector<std::string> copy() {
        std::lock_guard lock(mutex);
        return events;
    }
};

TEST(RadioPoller, ReportsChangesOnlyAndEachOutageOnce) {
    ScriptedRadio radio;
    radio.set(RadioReading{14'074'000, "USB"});
    HeardEvents heard;
    RadioPoller poller([&] { return std::make_unique<ScriptedLink>(radio); }, 2ms, heard.callbacks());
    poller.start();
    // One look would not do: opening the link counts as well, and the count goes up before the
    // poller has acted on the answer. Six leave room for the event to be told before the radio
    // changes again.
    ASSERT_TRUE(radio.waitLooks(6)); // the same reading several times: said once
    radio.set(RadioReading{7'050'000, "CW"});
    ASSERT_TRUE(radio.waitLooks(6));
    radio.set(std::nullopt);
    ASSERT_TRUE(radio.waitLooks(6)); // several failed reconnects: one outage
    radio.set(RadioReading{7'050'000, "CW"});
    ASSERT_TRUE(radio.waitLooks(6));
    radio.set(std::nullopt);
    ASSERT_TRUE(radio.waitLooks(6));
    // The poller is stopped before the events are compared, so the list is complete and no longer
    // grows.
    poller.stop();
    EXPECT_EQ(heard.copy(),
              (std::vector<std::string>{
                  "changed 14074000 USB", "changed 7050000 CW", "lost: the radio is switched off.",
                  // after an outage the reading is told again though it did not change
                  "recovered", "changed 7050000 CW", "lost: the radio is switched off."}));
}

TEST(RadioPoller, ARadioOffFromTheStartIsOneOutage) {
    // The radio starts without a state, so the first open() already fails, before there has been
    // any reading.
    ScriptedRadio radio;
    HeardEvents heard;
    RadioPoller poller([&] { return std::make_unique<ScriptedLink>(radio); }, 2ms, heard.callbacks());
    poller.start();
    ASSERT_TRUE(radio.waitLooks(5));
    radio.set(RadioReading{3'573'000, "PKTUSB"});
    // Waits for events rather than looks: the outage, the recovery and the first reading make
    // three.
    ASSERT_TRUE(heard.waitFor(3));
    poller.stop();
    EXPECT_EQ(heard.copy(), (std::vector<std::string>{"lost: the radio is switched off.", "recovered",
                                                      "changed 3573000 PKTUSB"}));
}

// A link whose read hangs until the test lets it go, as a radio that answers slowly.
class GatedLink final : public RadioLink {
public:
    explicit GatedLink(std::promise<void>& entered, std::shared_future<void> gate)
        : m_entered(entered), m_gate(std::move(gate)) {}
    RadioOutcome open() override { return {}; }
    RadioOutcome read(RadioReading& reading) override {
        // A promise can be fulfilled once; a second read with the same promise would throw. The
        // test has to hold the poller in its first read.
        m_entered.set_value();
        m_gate.wait();
        // A valid reading is returned on purpose: if it is not reported, that is because of the
        // stop and not because the read failed.
        reading = {14'074'000, "USB"};
        return {};
    }
    void close() override {}

private:
    std::promise<void>& m_entered;
    std::shared_future<void> m_gate;
};

TEST(RadioPoller, NothingIsReportedOnceStopped) {
    // Both promises and the event list are declared before the poller, so they are still alive
    // while its link uses them.
    std::promise<void> entered;
    std::promise<void> gate;
    HeardEvents heard;
    // get_future() may be called once per promise, so this factory can serve a single link only.
    RadioPoller poller([&] { return std::make_unique<GatedLink>(entered, gate.get_future().share()); }, 2ms,
                       heard.callbacks());
    poller.start();
    entered.get_future().wait(); // the poller is waiting for the radio's answer
    // stop() blocks while the read hangs, so it runs on another thread and leaves this one free to
    // open the gate.
    auto stopping = std::async(std::launch::async, [&] { poller.stop(); });
    // stop() is now waiting for the exchange; the answer that arrives must not be told
    EXPECT_EQ(stopping.wait_for(50ms), std::future_status::timeout);
    gate.set_value();
    // Waits for stop() to finish and passes on an exception if it threw one. Only then is the list
    // of events final.
    stopping.get();
    EXPECT_TRUE(heard.copy().empty());
}

// A radio server that takes the connection and then never answers, or answers one byte now and
// then; it listens on a free localhost port until it goes.
class StuckRadioServer {
public:
    explicit StuckRadioServer(bool trickle) : m_trickle(trickle) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-initialised, so the port is 0 and the system picks a free one at bind; getsockname
        // then reads back which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Bound to the loopback address, so other machines cannot connect.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        // Started last, because serve() uses the listener that has to be set up by then.
        m_thread = std::thread([this] { serve(); });
    }
    ~StuckRadioServer() {
        // The order matters: the flag ends the loop, shutdown is meant to wake a waiting poll, and
        // the listener is closed only after the join. If it were closed earlier, the thread could
        // poll a descriptor number that has since been given to something else.
        m_done = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }
    StuckRadioServer(const StuckRadioServer&) = delete;
    StuckRadioServer& operator=(const StuckRadioServer&) = delete;

    int port() const { return m_port; }
    // m_accepted stays true once set, so a connection made before this call is not missed.
    bool waitAccepted() {
        std::unique_lock lock(m_mutex);
        return m_acceptedOne.wait_for(lock, 20s, [this] { return m_accepted; });
    }

private:
    void serve() {
        // Used by this thread alone, so it needs no lock. The connections stay open until the loop
        // ends, so the client meets silence and not a disconnect.
        std::vector<int> connections;
        while (!m_done) {
            pollfd listener{m_listener, POLLIN, 0};
            // The limit of 100 ms lets the loop notice m_done even when nobody connects. It also
            // sets the pace of the trickle, about ten bytes a second to each connection when no
            // new ones arrive.
            if (::poll(&listener, 1, 100) == 1 && (listener.revents & POLLIN) != 0) {
                const int connection = ::accept(m_listener, nullptr, nullptr);
                if (connection >= 0) {
                    connections.push_back(connection);
                    std::lock_guard lock(m_mutex);
                    m_accepted = true;
                    m_acceptedOne.notify_all();
                }
            }
            for (const int connection : connections) {
                if (m_trickle) {
                    // MSG_NOSIGNAL turns a write to a connection the client has closed into an
                    // error return; otherwise SIGPIPE could end the whole test program. The result
                    // is ignored because a lost client does not matter here. The byte comes
                    // without a line end, so no line of an answer is ever completed.
                    [[maybe_unused]] const ssize_t sent = ::send(connection, "0", 1, MSG_NOSIGNAL);
                }
            }
        }
        for (const int connection : connections) {
            ::close(connection);
        }
    }

    bool m_trickle;
    int m_listener = -1;
    int m_port = 0;
    // Set by the destructor and read by the serving thread without the mutex, hence atomic.
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::condition_variable m_acceptedOne;
    bool m_accepted = false;
    std::thread m_thread;
};

// The radio library can wait on such a server for minutes; quitting and saving the radio's
// settings stop the poller, and that never waits on the radio much longer than kStopWait.
TEST(RadioPoller, StoppingDoesNotWaitOnAServerThatNeverAnswers) {
    // Both kinds are tried because bytes that keep arriving can hold off a timeout that measures
    // silence only.
    for (const bool trickle : {false, true}) {
        StuckRadioServer server(trickle);
        const RadioSettings settings = NetworkRadioAt(server.port());
        // Held by a shared pointer and given a copy of the settings, because the detached thread
        // below may still be using the poller after this pass of the loop has ended.
        auto poller = std::make_shared<RadioPoller>([settings] { return MakeHamlibRadio(settings); },
                                                    std::chrono::milliseconds(settings.intervalMs),
                                                    RadioPollerEvents{});
        poller->start();
        // Until the server has accepted, the poller may not have reached the network, and a quick
        // stop would prove nothing.
        ASSERT_TRUE(server.waitAccepted());
        std::this_thread::sleep_for(300ms); // well inside the library's exchange
        auto stopped = std::make_shared<std::promise<void>>();
        std::future<void> done = stopped->get_future();
        // A stop that hangs is left behind, so the test fails instead of waiting minutes with it.
        std::thread([poller, stopped] {
            // The thread owns shares of the poller and the promise, so both stay valid for it even
            // if the wait below has already failed.
            poller->stop();
            stopped->set_value();
        }).detach();
        // Two seconds on top of kStopWait leave room for a slow machine, yet stay far below the
        // minutes the library might take.
        EXPECT_EQ(done.wait_for(RadioPoller::kStopWait + 2s), std::future_status::ready)
            << (trickle ? "a trickling server" : "a silent server");
    }
}

TEST(HamlibRadio, ReadsWhatAnotherProgramTunedAndNamesAWrongPort) {
    DummyRadioServer server;
    ASSERT_TRUE(server.running());
    // F and M set the frequency and the mode on the server, standing in for another program that
    // tunes the radio.
    ASSERT_TRUE(server.tune("F 14074000"));
    ASSERT_TRUE(server.tune("M PKTUSB 0"));

    const std::unique_ptr<RadioLink> link = MakeHamlibRadio(NetworkRadioAt(server.port()));
    ASSERT_TRUE(link->open().ok());
    RadioReading reading;
    ASSERT_TRUE(link->read(reading).ok());
    EXPECT_EQ(reading, (RadioReading{14'074'000, "PKTUSB"}));
    // The link stays open while the radio is retuned, so the second read must fetch new values and
    // not repeat the first ones.
    ASSERT_TRUE(server.tune("F 7074500"));
    ASSERT_TRUE(server.tune("M CW 0"));
    ASSERT_TRUE(link->read(reading).ok());
    EXPECT_EQ(reading, (RadioReading{7'074'500, "CW"}));

    server.kill();
    const RadioOutcome dead = link->read(reading);
    // Only the failure is checked, not its text.
    EXPECT_FALSE(dead.ok());
    link->close();

    const int wrongPort = FreeLocalPort();
    const std::unique_ptr<RadioLink> wrong = MakeHamlibRadio(NetworkRadioAt(wrongPort));
    const RadioOutcome refused = wrong->open();
    ASSERT_FALSE(refused.ok());
    // The message names the address that was tried, followed by the same words DescribeRadioError
    // gives for RIG_EIO.
    EXPECT_EQ(refused.error, "Could not connect to the radio at 127.0.0.1:" + std::to_string(wrongPort) +
                                 ": the radio or its port could not be reached.");
}

TEST(HamlibRadio, ThePollerFollowsTheServerThroughAnOutage) {
    DummyRadioServer server;
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(server.tune("F 14074000"));
    ASSERT_TRUE(server.tune("M USB 0"));
    HeardEvents heard;
    const RadioSettings settings = NetworkRadioAt(server.port());
    RadioPoller poller([&] { return MakeHamlibRadio(settings); },
                       std::chrono::milliseconds(settings.intervalMs), heard.callbacks());
    poller.start();
    ASSERT_TRUE(heard.waitFor(1));
    server.kill();
    // The loss must have been told before the server comes back; a quick restart could otherwise
    // pass unnoticed and the later counts would not be reached.
    ASSERT_TRUE(heard.waitFor(2));
    server.start();
    ASSERT_TRUE(server.running());
    // Four in total: the first reading, the loss, the recovery and the reading after it.
    ASSERT_TRUE(heard.waitFor(4));
    poller.stop();
    const std::vector<std::string> events = heard.copy();
    // The events are indexed below, so the number is asserted first; the list is printed if it
    // differs.
    ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], "changed 14074000 USB");
    // The cause depends on how the exchange broke off, so only the beginning is compared.
    EXPECT_TRUE(events[1].starts_with("lost: ")) << events[1];
    EXPECT_EQ(events[2], "recovered");
    // the restarted simulated radio starts at its own frequency until tuned
    EXPECT_TRUE(events[3].starts_with("changed ")) << events[3];
}

} // namespace
