/*
 * Supplies local and UTC time from Qt's system clock as the core's LocalDateTime.
 */
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>

namespace vardel {

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override { return fromQt(QDateTime::currentDateTime()); }
    LocalDateTime utcNow() const override { return fromQt(QDateTime::currentDateTimeUtc()); }

private:
    static LocalDateTime fromQt(const QDateTime& t) {
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and keeps the others.
        return {t.date().year(), t.date().month(),  t.date().day(),   t.date().dayOfWeek() % 7,
                t.time().hour(), t.time().minute(), t.time().second()};
    }
};

} // namespace vardel
