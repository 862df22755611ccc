#pragma once

#include "core/base/Clock.h"

#include <QDateTime>

namespace vardel {

class SystemClock final : public Clock {
public:
    LocalDateTime now() const override {
        const QDateTime t = QDateTime::currentDateTime();
        return {t.date().year(), t.date().month(),  t.date().day(),   t.date().dayOfWeek() % 7,
                t.time().hour(), t.time().minute(), t.time().second()};
    }
};

} // namespace vardel
