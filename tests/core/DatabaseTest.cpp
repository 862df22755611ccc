/*
 * Tests the thin layer over SQLite on which the log rests, using in-memory databases that vanish
 * with their connection. A Database runs whole scripts with update, single statements with bound
 * values with execute, and gives a Statement to step through with query. A Transaction undoes its
 * work when it leaves its scope without a commit.
 */
#include "core/storage/sqlite/Database.h"

#include <gtest/gtest.h>

using namespace vardel;

TEST(Database, BindsValuesAndReadsNullAsEmpty) {
    Database db = Database::open(":memory:");
    ASSERT_TRUE(db.isOpen());
    ASSERT_TRUE(db.update("CREATE TABLE t(a TEXT, b TEXT); INSERT INTO t VALUES('x', NULL)"));
    // The number 7 goes into a TEXT column, which stores it as text, so it reads back as "7"
    // below.
    ASSERT_TRUE(db.execute("INSERT INTO t VALUES(?, ?)", {std::string("it's"), std::int64_t{7}}));

    Statement rows =
        db.query("SELECT a, b FROM t WHERE a = ? OR b IS NULL ORDER BY rowid", {std::string("it's")});
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.columnCount(), 2);
    EXPECT_EQ(rows.columnName(1), "b");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), "x");
    EXPECT_EQ(rows.text(1), "");
    EXPECT_TRUE(rows.isNull(1));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), "it's");
    EXPECT_EQ(rows.text(1), "7");
    EXPECT_FALSE(rows.next());
    // next() returns false at the end of the rows and would not by itself show an error, so
    // failed() is asked as well.
    EXPECT_FALSE(rows.failed());
}

TEST(Database, UpdateStopsAtTheFirstFailingStatementAndKeepsItsError) {
    Database db = Database::open(":memory:");
    EXPECT_FALSE(db.update("CREATE TABLE t(a); INSERT INTO nosuch VALUES(1); CREATE TABLE u(b)"));
    EXPECT_NE(db.lastError().find("nosuch"), std::string::npos);
    // The script is not undone as a whole: table t from before the failure stays, and u after it
    // was never created.
    EXPECT_FALSE(db.query("SELECT * FROM u").ok());
    EXPECT_TRUE(db.query("SELECT * FROM t").ok());
}

TEST(Database, TransactionRollsBackUnlessCommitted) {
    Database db = Database::open(":memory:");
    ASSERT_TRUE(db.update("CREATE TABLE t(a)"));
    {
        Transaction transaction(db);
        ASSERT_TRUE(transaction.active());
        db.execute("INSERT INTO t VALUES(1)");
    }
    {
        Transaction transaction(db);
        db.execute("INSERT INTO t VALUES(2)");
        EXPECT_TRUE(transaction.commit());
    }
    // If the first insert had survived its scope, the joined text would be "1,2".
    Statement rows = db.query("SELECT group_concat(a) FROM t");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), "2");
}

TEST(Database, ClosedDatabaseFailsEveryOperationWithAnError) {
    Database db;
    EXPECT_FALSE(db.query("SELECT 1").ok());
    EXPECT_FALSE(db.execute("SELECT 1"));
    EXPECT_FALSE(db.update("SELECT 1"));
    EXPECT_FALSE(db.lastError().empty());
}

TEST(Database, PreparedStatementRunsAgainWithNewValues) {
    Database db = Database::open(":memory:");
    ASSERT_TRUE(db.update("CREATE TABLE t(a TEXT)"));
    Statement insert = db.query("INSERT INTO t VALUES(?)");
    for (const char* value : {"one", "two", "three"}) {
        EXPECT_TRUE(insert.execute({std::string(value)}));
    }
    // Two values for one parameter are refused and nothing is inserted, which is why the count
    // below is 3.
    EXPECT_FALSE(insert.execute({std::string("x"), std::string("one too many")}));
    Statement count = db.query("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer(0), 3);
}
