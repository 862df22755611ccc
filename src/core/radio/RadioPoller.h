#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/radio/RadioLink.h"

namespace vardel {

// What the poller tells its owner, always from its own thread. A callback must not block on
// the owner's thread nor stop the poller; posting the news onward is what it is for.
struct RadioPollerEvents {
    std::function<void(const RadioReading&)> changed; // a new frequency or mode; first reading too
    std::function<void(const std::string&)> lost;     // once for each outage, with its cause
    std::function<void()> recovered;                  // the radio answers again after an outage
};

// Looks at the radio every interval on a thread of its own, so a slow or dead radio never holds
// up a window. It reports only changes, says an outage once and keeps trying to reconnect in
// the background until it is stopped.
class RadioPoller final {
public:
    using LinkMaker = std::function<std::unique_ptr<RadioLink>()>;

    RadioPoller(LinkMaker makeLink, std::chrono::milliseconds interval, RadioPollerEvents events);
    ~RadioPoller();
    RadioPoller(const RadioPoller&) = delete;
    RadioPoller& operator=(const RadioPoller&) = delete;

    void start();
    // Once this returns, no callback runs again. It waits at most kStopWait for the exchange in
    // progress: a radio server that accepts and never answers, or trickles its answer, can hold
    // the radio library far longer than its timeout, and quitting or saving must not wait on
    // that. A thread still inside the library then ends on its own, unheard.
    void stop();

    static constexpr std::chrono::milliseconds kStopWait{900};

private:
    // What the polling thread uses; it may outlive the poller when stop() stopped waiting.
    struct Shared {
        LinkMaker makeLink;
        std::chrono::milliseconds interval;
        RadioPollerEvents events;
        std::mutex mutex; // guards stopping and finished and is held while a callback runs
        std::condition_variable wake;
        bool stopping = false;
        bool finished = false;
    };

    static void run(const std::shared_ptr<Shared>& shared);
    // Runs the callback unless the poller has been stopped meanwhile.
    static void deliver(Shared& shared, const std::function<void()>& callback);
    // Waits one interval; false when the poller was stopped meanwhile.
    static bool pause(Shared& shared);

    LinkMaker m_makeLink;
    std::chrono::milliseconds m_interval;
    RadioPollerEvents m_events;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace vardel
