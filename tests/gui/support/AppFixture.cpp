/*
 * Builds, starts and stops the application under test, attaching the spy on its finished signal
 * before it starts.
 */
#include "support/AppFixture.h"

#include <QTest>

namespace vardel::testing {

AppFixture::AppFixture() = default;

void AppFixture::create() {
    app = std::make_unique<VardelApp>(folder.path().toStdString(), prompts, clock);
    finished = std::make_unique<QSignalSpy>(app.get(), &VardelApp::finished);
}

bool AppFixture::start() {
    if (!app) {
        create();
    }
    return app->start();
}

bool AppFixture::quit() {
    app->requestQuit();
    // The signal may already have arrived during requestQuit(), and wait() only notices new ones,
    // so the count comes first.
    return finished->count() > 0 || finished->wait(5000);
}

} // namespace vardel::testing
