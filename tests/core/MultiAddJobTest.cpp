#include "core/contacts/MultiAddJob.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

std::vector<std::string> storedCallsigns(Database& db) {
    std::vector<std::string> callsigns;
    Statement rows = db.query("SELECT callsign FROM vardel ORDER BY record");
    while (rows.next()) {
        callsigns.push_back(rows.text(0));
    }
    return callsigns;
}

} // namespace

TEST(MultiAddJob, AFailingLineUndoesOnlyItselfAndTheOthersGoInFromTheBottomUp) {
    LogFixture log;
    // A write that fails after it has already changed the log: only the savepoint undoes it.
    ASSERT_TRUE(
        log.db.update("CREATE TABLE written(callsign TEXT);"
                      "CREATE TRIGGER refuse AFTER INSERT ON vardel WHEN NEW.callsign = 'BAD' BEGIN "
                      "INSERT INTO written VALUES(NEW.callsign); SELECT RAISE(FAIL, 'refused'); END;"));
    std::vector<ContactRecord> added;
    const MultiAddOutcome outcome =
        LogbookOn(log.db, &log.reporter)
            .log()
            .addMany({"A/7.050/CW/Ann/Leeds/United Kingdom/big signal", "", "BAD/1/2/3/4/5/", "too/few/items",
                      "C / 1 / 2 / 3 / 4 / 5 /"},
                     false, [&](const ContactRecord& contact) { added.push_back(contact); });
    EXPECT_EQ(outcome.added, added);
    EXPECT_EQ(outcome.unsavedLines, (std::vector<std::size_t>{2, 3}));
    EXPECT_FALSE(outcome.commitFailed);

    EXPECT_EQ(storedCallsigns(log.db), (std::vector<std::string>{"C", "A"}));
    Statement written = log.db.query("SELECT COUNT(*) FROM written");
    ASSERT_TRUE(written.next());
    EXPECT_EQ(written.integer(0), 0);
    EXPECT_FALSE(log.db.inTransaction());

    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0][F::Callsign], "C");
    EXPECT_EQ(added[0].record, "1");
    EXPECT_EQ(added[1][F::Callsign], "A");
    EXPECT_EQ(added[1][F::Note], "big signal");
    EXPECT_EQ(added[1].record, "2");
    EXPECT_EQ(log.reporter.errors(),
              (std::vector<Report>{{StatusKind::Error, "RunMultiAddJob",
                                    "Incorrect number of items on this line, need 6. Skipping line."},
                                   {StatusKind::Error, "RunMultiAddJob", "refused"}}));
}

TEST(MultiAddJob, AJobGivenItsStartStampsEveryContactAsTheFormStoresTimeAndDate) {
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "with a start time" : "without one");
        LogFixture log;
        const std::optional<LocalDateTime> startedAt =
            stamped ? std::optional<LocalDateTime>(LocalDateTime{2026, 3, 7, 6, 9, 5, 41}) : std::nullopt;
        const MultiAddOutcome outcome =
            LogbookOn(log.db, &log.reporter)
                .log()
                .addMany({"A/7.050/CW/Ann/Leeds/United Kingdom/", "B/1/2/3/4/5/"}, true, {}, {}, startedAt);

        Statement rows = log.db.query("SELECT time, date FROM vardel ORDER BY record");
        int stored = 0;
        while (rows.next()) {
            ++stored;
            EXPECT_EQ(rows.text(0), stamped ? "09:05" : "");
            EXPECT_EQ(rows.text(1), stamped ? "2026-03-07" : "");
        }
        EXPECT_EQ(stored, 2);
        // The list shows the date as the form does.
        ASSERT_EQ(outcome.added.size(), 2u);
        for (const ContactRecord& added : outcome.added) {
            EXPECT_EQ(added[F::Time], stamped ? "09:05" : "");
            EXPECT_EQ(added[F::Date], stamped ? "07/03/2026" : "");
        }
    }
}
