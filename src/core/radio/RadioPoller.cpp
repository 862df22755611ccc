/*
 * Runs one polling thread that opens a radio link, reads it every interval and passes on changes,
 * outages and recoveries. Owner and thread meet in a Shared block that both hold through a
 * shared_ptr, so either may go first. Its one condition variable serves both the wait between
 * polls and the wait for the thread to end.
 */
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
    // A fresh state each time: a thread left inside the library keeps the old one.
    m_shared = std::make_shared<Shared>();
    m_shared->makeLink = m_makeLink;
    m_shared->interval = m_interval;
    m_shared->events = m_events;
    m_thread = std::thread([shared = m_shared] { run(shared); });
}

void RadioPoller::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    // A running callback holds this mutex, so stop() waits here until it returns; later ones find
    // stopping set and are skipped.
    std::unique_lock lock(m_shared->mutex);
    m_shared->stopping = true;
    m_shared->wake.notify_all();
    // The wait releases the mutex, which the thread needs to leave pause() and to set finished.
    const bool ended = m_shared->wake.wait_for(lock, kStopWait, [this] { return m_shared->finished; });
    lock.unlock();
    if (ended) {
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

void RadioPoller::deliver(Shared& shared, const std::function<void()>& callback) {
    std::lock_guard lock(shared.mutex);
    if (!shared.stopping) {
        callback();
    }
}

bool RadioPoller::pause(Shared& shared) {
    std::unique_lock lock(shared.mutex);
    return !shared.wake.wait_for(lock, shared.interval, [&shared] { return shared.stopping; });
}

void RadioPoller::run(const std::shared_ptr<Shared>& shared) {
    Shared& state = *shared;
    const RadioPollerEvents& events = state.events;
    std::unique_ptr<RadioLink> link;
    bool linkOpen = false;
    bool inOutage = false;
    std::optional<RadioReading> last;

    // Keeps the closed link object for the next round to reopen. A failed first open counts as an
    // outage too.
    const auto fail = [&](const std::string& cause) {
        if (link) {
            link->close();
        }
        linkOpen = false;
        if (!inOutage) {
            inOutage = true;
            if (events.lost) {
                deliver(state, [&] { events.lost(cause); });
            }
        }
    };

    do {
        if (!linkOpen) {
            if (!link) {
                link = state.makeLink();
            }
            const RadioOutcome opened = link->open();
            if (!opened.ok()) {
                fail(opened.error);
                // In a do loop, continue goes to the pause() test, so a dead radio is retried
                // after one interval and stopping still ends the loop.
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
            if (events.recovered) {
                deliver(state, [&] { events.recovered(); });
            }
        }
        // An empty last differs from any reading, so the first one, also after an outage, counts
        // as a change.
        if (reading != last) {
            last = reading;
            if (events.changed) {
                deliver(state, [&] { events.changed(reading); });
            }
        }
    } while (pause(state));

    if (link) {
        link->close();
    }
    std::lock_guard lock(state.mutex);
    state.finished = true;
    state.wake.notify_all();
}

} // namespace vardel
