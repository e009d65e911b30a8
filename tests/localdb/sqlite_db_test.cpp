// The sqlite3 wrapper: bound values, the row cursor, the cipher and the engine linked.
#include "localdb/sqlite_db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "localdb/db_files.h"

namespace {

// A column read as text: a null reads as a null string, an empty text as an empty one.
TEST(SqliteDb, ColumnsReadAsTextByTheirKind) {
    // Declared before the database so that it is destroyed after it: the file is closed before its
    // directory is removed.
    QTemporaryDir dir;
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(dir.filePath("a.db"), {}, true)) << db.error().toStdString();
    TNY_sqlite_statement sel = db.prepare("SELECT NULL, '', 'a한', 42, 2.5, x'6162'");
    ASSERT_TRUE(sel.next());
    struct Case {
        int column;
        bool null;
        const char* text;
    };
    // The last two cases ask for columns outside the row, 6 and -1, which read as null instead of
    // failing.
    const Case cases[] = {{0, true, ""},     {1, false, ""},    {2, false, "a한"}, {3, false, "42"},
                          {4, false, "2.5"}, {5, false, "ab"}, {6, true, ""},    {-1, true, ""}};
    for (const Case& c : cases) {
        const QString t = sel.text(c.column);
        // Checked apart from the text because Qt compares a null string and an empty one as equal.
        EXPECT_EQ(t.isNull(), c.null) << c.column;
        EXPECT_EQ(t, QString::fromUtf8(c.text)) << c.column;
    }
}

TEST(SqliteDb, NamedParametersAreBoundAsValuesAndReadBack) {
    QTemporaryDir dir;
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(dir.filePath("a.db"), {}, true)) << db.error().toStdString();
    ASSERT_TRUE(db.exec("CREATE TABLE t (s text, n integer, r real, b blob)"));

    // Pasted into the statement text, this would end the literal and drop the table; as a bound
    // value it must come back unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; -- 한글");
    TNY_sqlite_statement ins = db.prepare("INSERT INTO t VALUES (:s, :n, :r, :b)");
    // Names work with or without the colon. The integer, 2 to the power 40, does not fit in 32
    // bits, and the blob starts with a zero byte, so its length has to be passed on and not
    // measured.
    ASSERT_TRUE(ins.bind(":s", hostile) && ins.bind("n", qint64(1) << 40) && ins.bind("r", 2.5) &&
                ins.bind("b", QByteArray("\0\1\2", 3)));
    ASSERT_TRUE(ins.exec()) << ins.error().toStdString();
    // Re-run with other values; an unset text binds as '' (never NULL).
    ins.reset();
    // The number 7 sorts below 2 to the power 40, so this is the second row read back.
    ASSERT_TRUE(ins.bind("s", QString()) && ins.bind("n", 7) && ins.bind_null("r") &&
                ins.bind("b", QByteArray()));
    ASSERT_TRUE(ins.exec());
    // An unknown name is refused and leaves an error text on the statement.
    EXPECT_FALSE(ins.bind("missing", 1));
    EXPECT_FALSE(ins.error().isEmpty());

    TNY_sqlite_statement sel =
        db.prepare("SELECT s, n, r, b, typeof(s) AS ts FROM t ORDER BY n DESC");
    ASSERT_TRUE(sel.next());
    // Column names are found without regard to case: "S" reads column s.
    EXPECT_EQ(sel.text("S"), hostile);
    EXPECT_EQ(sel.int64("n"), qint64(1) << 40);
    EXPECT_EQ(sel.real(2), 2.5);
    EXPECT_EQ(sel.blob(3), QByteArray("\0\1\2", 3));
    ASSERT_TRUE(sel.next());
    // text() alone would not settle whether the unset text was stored as '' or NULL; typeof does.
    EXPECT_EQ(sel.text("ts"), "text");
    EXPECT_TRUE(sel.is_null(2));
    EXPECT_EQ(sel.text("no_such_column"), QString());
    EXPECT_FALSE(sel.next());
    // next() answers false both at the end and on a failure, and the empty error is what marks a
    // plain end.
    EXPECT_TRUE(sel.error().isEmpty());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t"), "2");

    // A kept statement is handed back reset, its bindings cleared.
    TNY_sqlite_statement* k = db.kept("SELECT count(*) FROM t WHERE n = :n");
    ASSERT_NE(k, nullptr);
    k->bind("n", 7);
    ASSERT_TRUE(k->next());
    EXPECT_EQ(k->int64(0), 1);
    // The same text gives the same statement object, so a pointer held from an earlier call is
    // reset by this one.
    EXPECT_EQ(db.kept("SELECT count(*) FROM t WHERE n = :n"), k);
    // An unbound parameter is NULL, and n = NULL is true for no row, so the count falls from 1 to
    // 0.
    ASSERT_TRUE(k->next());
    EXPECT_EQ(k->int64(0), 0);  // :n unbound now
    // Text that does not compile gives a null pointer, with the reason left on the database, as
    // there is no statement to hold it.
    EXPECT_EQ(db.kept("SELEC nonsense"), nullptr);
    EXPECT_FALSE(db.error().isEmpty());
}

// Values land in their own columns whatever order they are bound in, names that begin alike
// stay apart, and a kept statement is found again from another copy of its text.
TEST(SqliteDb, BindOrderAndKeptTextCopies) {
    QTemporaryDir dir;
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(dir.filePath("a.db"), {}, true));
    ASSERT_TRUE(db.exec("CREATE TABLE u (a text, ab text, b text, n integer)"));
    // "a" is the beginning of "ab", so a lookup that compared only a prefix would mix the two; the
    // last order adds the colons.
    const std::vector<std::vector<const char*>> orders = {
        {"a", "ab", "b"}, {"b", "ab", "a"}, {"ab", "a", "b"}, {":b", ":a", ":ab"}};
    TNY_sqlite_statement* first = nullptr;
    for (size_t n = 0; n < orders.size(); ++n) {
        const QByteArray sql("INSERT INTO u VALUES (:a, :ab, :b, :n)");  // a fresh copy each time
        TNY_sqlite_statement* st = db.kept(sql.constData());
        ASSERT_NE(st, nullptr);
        if (!first) first = st;
        // The text sits in another buffer on each pass, so the statement has to be found by
        // content, not by address.
        EXPECT_EQ(st, first);
        // Each value is its own parameter's name without the colon, so a value in the wrong column
        // shows up at once when read back.
        for (const char* name : orders[n])
            ASSERT_TRUE(st->bind(name, QString::fromLatin1(name).remove(u':')));
        ASSERT_TRUE(st->bind("n", qint64(n)));
        ASSERT_TRUE(st->exec()) << st->error().toStdString();
    }
    TNY_sqlite_statement sel = db.prepare("SELECT a, ab, b FROM u ORDER BY n");
    for (size_t n = 0; n < orders.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(sel.next());
        EXPECT_EQ(sel.text(0), "a");
        EXPECT_EQ(sel.text(1), "ab");
        EXPECT_EQ(sel.text(2), "b");
    }
    EXPECT_FALSE(sel.next());

    // Short and long texts, broken UTF-16 included, read back as their UTF-8 form does.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y 한글");
    // The lengths lie on both sides of 128 characters, and 128 Korean letters take 384 bytes in
    // UTF-8, so characters and bytes must not be confused.
    const std::vector<QString> texts = {QString(), lone, QString(128, u'한'),
                                        QString(129, u'z') + lone,
                                        QStringLiteral("emoji \U0001F600")};
    for (const QString& t : texts) {
        // The name occurs twice but is one parameter to SQLite, so a single bind fills both
        // places.
        TNY_sqlite_statement* st = db.kept("SELECT :a, typeof(:a)");
        ASSERT_NE(st, nullptr);
        ASSERT_TRUE(st->bind("a", t));
        ASSERT_TRUE(st->next());
        // Compared with the text after a trip through UTF-8, not with t itself, because the broken
        // half does not survive that trip.
        EXPECT_EQ(st->text(0), QString::fromUtf8(t.toUtf8()));
        EXPECT_EQ(st->text(1), "text");
    }

    // A bind refused while the statement runs leaves the running rows their value.
    TNY_sqlite_statement run = db.prepare("SELECT :a FROM u");
    ASSERT_TRUE(run.bind("a", QStringLiteral("first")));
    ASSERT_TRUE(run.next());
    // SQLite refuses a bind once stepping has begun. The new text is much longer than "first", so
    // a value buffer overwritten before the refusal would be seen in the rows that follow.
    EXPECT_FALSE(run.bind("a", QString(300, u'x')));
    // Starts at one for the row already fetched above; table u holds one row per entry of orders.
    int rows = 1;
    while (run.next()) {
        EXPECT_EQ(run.text(0), "first");
        ++rows;
    }
    EXPECT_EQ(rows, int(orders.size()));
}

// A kept statement run row after row: a text bound again unchanged keeps its value, a
// parameter left out after the statement is handed back again reads NULL, and a value of
// another kind in between is never taken for the text bound before it.
TEST(SqliteDb, KeptStatementsRebindAcrossRows) {
    QTemporaryDir dir;
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(dir.filePath("a.db"), {}, true));
    // Columns a and b have no declared type on purpose: in a text column SQLite would turn the
    // integer 5 into text, and typeof could not tell the kinds apart.
    ASSERT_TRUE(db.exec("CREATE TABLE v (n integer, a, b)"));
    const char* sql = "INSERT INTO v VALUES (:n, :a, :b)";
    struct Row {
        QString a;       // bound as text
        int b_kind = 0;  // 0 text "same", 1 the integer 5, 2 not bound, 3 bind_null
    };
    // The order matters. Rows 2 and 3 go from the integer back to the same text, rows 4 and 5 from
    // unbound back to text, rows 6 and 7 from NULL back to text; a remembered "same" that outlived
    // its binding would go wrong at one of these steps.
    const std::vector<Row> rows = {{"x", 0}, {"x", 0}, {"y", 1}, {"y", 0}, {"y", 2},
                                   {"x", 0}, {"x", 3}, {"x", 0}, {"", 0},  {"", 2}};
    for (size_t n = 0; n < rows.size(); ++n) {
        TNY_sqlite_statement* st = db.kept(sql);
        ASSERT_NE(st, nullptr);
        ASSERT_TRUE(st->bind("n", qint64(n)) && st->bind("a", rows[n].a));
        // Kind 2 passes all three conditions and leaves b unbound, relying on kept() having
        // cleared the value of the row before.
        if (rows[n].b_kind == 0) ASSERT_TRUE(st->bind("b", QStringLiteral("same")));
        if (rows[n].b_kind == 1) ASSERT_TRUE(st->bind("b", 5));
        if (rows[n].b_kind == 3) ASSERT_TRUE(st->bind_null("b"));
        ASSERT_TRUE(st->exec()) << st->error().toStdString();
    }
    // A statement reset by hand keeps its bindings, unchanged texts included.
    TNY_sqlite_statement* st = db.kept(sql);
    ASSERT_TRUE(st->bind("n", 99) && st->bind("a", QStringLiteral("x")) &&
                st->bind("b", QStringLiteral("same")) && st->exec());
    st->reset();
    // Only n is bound again; a and b must still hold "x" and "same" from row 99.
    ASSERT_TRUE(st->bind("n", 100) && st->exec());
    TNY_sqlite_statement sel = db.prepare("SELECT a, typeof(b), b FROM v ORDER BY n");
    // Twelve entries: the ten rows above, then 99 and 100, the two written by hand.
    const char* expected[][2] = {{"text", "same"}, {"text", "same"}, {"integer", "5"},
                                 {"text", "same"}, {"null", ""},     {"text", "same"},
                                 {"null", ""},     {"text", "same"}, {"text", "same"},
                                 {"null", ""},     {"text", "same"}, {"text", "same"}};
    for (size_t n = 0; n < std::size(expected); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(sel.next());
        EXPECT_EQ(sel.text(0), n < rows.size() ? rows[n].a : QStringLiteral("x"));
        EXPECT_EQ(sel.text(1), expected[n][0]);
        EXPECT_EQ(sel.text(2), expected[n][1]);
    }
    EXPECT_FALSE(sel.next());
}

TEST(SqliteDb, DuplicateKeyErrorsAreToldFromRealFailures) {
    QTemporaryDir dir;
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(dir.filePath("a.db"), {}, true));
    // Uniqueness comes from an index here, not from a primary key, and its error must be
    // recognised too.
    ASSERT_TRUE(db.exec("CREATE TABLE t (k text)") && db.exec("CREATE UNIQUE INDEX i ON t (k)"));
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES ('a')"));
    EXPECT_FALSE(db.exec("INSERT INTO t VALUES ('a')"));
    EXPECT_TRUE(is_duplicate_key_error(db.error())) << db.error().toStdString();
    EXPECT_FALSE(db.exec("INSERT INTO missing VALUES ('a')"));
    EXPECT_FALSE(is_duplicate_key_error(db.error())) << db.error().toStdString();

    // Fixed texts for wordings that the statements above do not produce; the words are matched in
    // either case.
    const struct {
        const char* text;
        bool duplicate;
    } cases[] = {{"UNIQUE CONSTRAINT FAILED: t.k", true},
                 {"Duplicate entry", true},
                 {"violation of PRIMARY KEY", true},
                 {"no such table: tbl_chat_list", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(is_duplicate_key_error(c.text), c.duplicate) << c.text;
}

TEST(SqliteDb, EngineIsSqlCipherAndPlainSqliteIsNotLoaded) {
    EXPECT_FALSE(sqlite_cipher_version().isEmpty());
    // On Linux this lists every file mapped into the process, including libraries pulled in by
    // other libraries.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray text = maps.readAll();
    EXPECT_TRUE(text.contains("libsqlcipher"));
    // Both libraries export the same sqlite3 names, so with both loaded a call could land in the
    // one without the cipher.
    EXPECT_FALSE(text.contains("libsqlite3")) << "libsqlite3 is mapped into the process";
}

TEST(SqliteDb, AKeyedFileIsEncipheredAndRefusesOtherKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.db");
    {
        // In a block of its own so that the database is closed before its bytes are read.
        TNY_sqlite_db db;
        ASSERT_TRUE(db.open(path, "secret", true));
        ASSERT_TRUE(db.exec("CREATE TABLE t (k text)") && db.exec("INSERT INTO t VALUES ('x')"));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with these 16 bytes, the closing zero included, hence the
    // explicit length.
    EXPECT_NE(f.read(16), QByteArray("SQLite format 3\0", 16));

    // The empty key tries the file as a plain database. Both must fail in open() itself, not at
    // the first query, and the error has to stay readable although the database is not open.
    for (const QByteArray& wrong : {QByteArray(), QByteArray("other")}) {
        TNY_sqlite_db db;
        EXPECT_FALSE(db.open(path, wrong, false));
        EXPECT_EQ(db.error_code(), sqlite_not_a_database_code()) << db.error().toStdString();
        EXPECT_FALSE(db.is_open());
    }
    // The right key still works, so the refused attempts did not harm the file.
    TNY_sqlite_db db;
    ASSERT_TRUE(db.open(path, "secret", false));
    EXPECT_EQ(db.scalar("SELECT k FROM t"), "x");
}

TEST(SqliteDb, ANewFileAndItsJournalAreTheOwnersAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("d.db");
    // Under this mask a file created as 0666 would end up as 0644, so the 0600 checked below has
    // to come from the wrapper. The old mask is restored before the first assertion that could
    // leave the test.
    const mode_t saved = ::umask(022);
    TNY_sqlite_db db;
    const bool opened = db.open(path, "secret", true);
    ::umask(saved);
    ASSERT_TRUE(opened) << db.error().toStdString();
    // A transaction left open keeps the journal file beside the database.
    ASSERT_TRUE(db.exec("CREATE TABLE t (k text)") && db.exec("BEGIN") &&
                db.exec("INSERT INTO t VALUES ('x')"));
    // The journal is there only while the transaction is open, so both files are looked at before
    // the COMMIT.
    for (const QString& file : {path, path + "-journal"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
    EXPECT_TRUE(db.exec("COMMIT"));
}

}  // namespace
