/*
 * Covers when the first-start questions are due, which answers are proposed, and what an answer, a
 * decline or a refused write leaves behind. LogFixture supplies the database, LogbookOn gives the
 * save and decline calls a log on it, and Preferences is the in-memory copy that LoadPreferences
 * fills from the file. The tests check memory and file against each other, because
 * ShouldAskStartQuestions decides from the memory copy while the next start knows just what was
 * stored.
 */
#include "core/prefs/StartQuestions.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "support/LogFixture.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;

TEST(StartQuestions, AskedOnceOnANewLogAndProposedAsRecommendedUntilAnswered) {
    LogFixture log;
    Preferences preferences;
    ASSERT_EQ(LoadPreferences(preferences, log.db), std::nullopt);
    EXPECT_TRUE(ShouldAskStartQuestions(preferences, 0));
    EXPECT_FALSE(ShouldAskStartQuestions(preferences, 1)); // a log in use is never interrupted

    const auto identity = FetchInfobar(log.db, log.reporter);
    ASSERT_TRUE(identity);
    const StartAnswers proposed = ProposedStartAnswers(*identity, preferences);
    EXPECT_EQ(proposed.callsign, ""); // the new log's placeholder texts are no answers
    EXPECT_EQ(proposed.locator, "");
    EXPECT_TRUE(proposed.utc);
    EXPECT_TRUE(proposed.timeAndDate);

    NoteStartQuestionsDeclined(LogbookOn(log.db).log(), preferences);
    // The count is still 0 as in the first check, so it is the noted decline alone that stops the
    // questions.
    EXPECT_FALSE(ShouldAskStartQuestions(preferences, 0));
    // Declined, the settings in force are proposed from the Options menu: local times, no presets.
    EXPECT_FALSE(ProposedStartAnswers(*identity, preferences).utc);
    EXPECT_FALSE(ProposedStartAnswers(*identity, preferences).timeAndDate);
}

TEST(StartQuestions, AnswersAreStoredAndReadBackByTheNextStart) {
    LogFixture log;
    Preferences preferences;
    // The UTC answer is false, the opposite of what a new log proposes, so reading back a default
    // would not pass.
    ASSERT_TRUE(SaveStartAnswers(LogbookOn(log.db).log(), preferences, {"G4ABC", "IO93fs", false, true},
                                 log.reporter));
    EXPECT_EQ(log.reporter.reports.back().message, kStartAnswersSaved);

    // A second Preferences object is filled from the database, so its values cannot come from the
    // memory the save has just updated.
    Preferences reread;
    ASSERT_EQ(LoadPreferences(reread, log.db), std::nullopt);
    EXPECT_FALSE(ShouldAskStartQuestions(reread, 0));
    const StartAnswers stored = ProposedStartAnswers(*FetchInfobar(log.db, log.reporter), reread);
    EXPECT_EQ(stored.callsign, "G4ABC");
    EXPECT_EQ(stored.locator, "IO93fs");
    EXPECT_FALSE(stored.utc);
    EXPECT_TRUE(stored.timeAndDate);

    // An empty answer keeps what the log holds.
    ASSERT_TRUE(SaveStartAnswers(LogbookOn(log.db).log(), reread, {"", "", true, true}, log.reporter));
    EXPECT_EQ(FetchInfobar(log.db, log.reporter)->callsign, "G4ABC");
    // The same save that skips the empty texts does store the flags: UTC goes from false to true.
    EXPECT_TRUE(reread.flag(Preference::LogTimesInUtc));
}

TEST(StartQuestions, ARefusedWriteIsReportedAndMemoryKeepsWhatTheFileHolds) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    Preferences preferences;
    // SQLite applies query_only to a single connection, so it has to be set on the one the logbook
    // writes through. Reads go on working and the write fails.
    ASSERT_TRUE(connection.update("PRAGMA query_only=1"));
    EXPECT_FALSE(SaveStartAnswers(on.logbook, preferences, {"G4ABC", "IO93", true, true}, log.reporter));
    EXPECT_EQ(log.reporter.reports.back().kind, StatusKind::Error);
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(log.reporter.reports.back().message.rfind(kStartAnswersNotSaved, 0), 0u)
        << log.reporter.reports.back().message;
    EXPECT_FALSE(preferences.flag(Preference::LogTimesInUtc));
    EXPECT_FALSE(preferences.flag(Preference::StartQuestionsAsked));
    // Declining on a log that takes no note asks again next time.
    NoteStartQuestionsDeclined(on.logbook, preferences);
    EXPECT_TRUE(ShouldAskStartQuestions(preferences, 0));
}
