#include "core/radio/RadioPoller.h"

namespace vardel {

RadioPoller::RadioPoller(LinkMaker makeLink, std::chrono::milliseconds interval, RadioPollerEvents events)
    : m_makeLink(std::move(makeLink)), m_interval(interval), m_events(std::move(events)) {
}

RadioPoller::~RadioPoller() {
    stop();
}

void RadioPoller::start() {
    if (m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
    }
    m_thread = std::thread([this] { run(); });
}

void RadioPoller::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void RadioPoller::deliver(const std::function<void()>& callback) {
    std::lock_guard lock(m_mutex);
    if (!m_stopping) {
        callback();
    }
}

bool RadioPoller::pause() {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, m_interval, [this] { return m_stopping; });
}

void RadioPoller::run() {
    std::unique_ptr<RadioLink> link;
    bool linkOpen = false;
    bool inOutage = false;
    std::optional<RadioReading> last;

    const auto fail = [&](const std::string& cause) {
        if (link) {
            link->close();
        }
        linkOpen = false;
        if (!inOutage) {
            inOutage = true;
            if (m_events.lost) {
                deliver([&] { m_events.lost(cause); });
            }
        }
    };

    do {
        if (!linkOpen) {
            if (!link) {
                link = m_makeLink();
            }
            const RadioOutcome opened = link->open();
            if (!opened.ok()) {
                fail(opened.error);
                continue;
            }
            linkOpen = true;
        }
        RadioReading reading;
        const RadioOutcome outcome = link->read(reading);
        if (!outcome.ok()) {
            fail(outcome.error);
            continue;
        }
        if (inOutage) {
            inOutage = false;
            last.reset(); // the owner forgot the reading when it heard of the outage
            if (m_events.recovered) {
                deliver([&] { m_events.recovered(); });
            }
        }
        if (reading != last) {
            last = reading;
            if (m_events.changed) {
                deliver([&] { m_events.changed(reading); });
            }
        }
    } while (pause());

    if (link) {
        link->close();
    }
}

} // namespace vardel
