// The group and contact writers on the address file, the stamp of the last change, and the
// server statements the fetch peer received for each kind.
#include "addr_fixture.h"

namespace {
// The group_id read here is the one in the contact's own row. It stays addr_all_id in these tests;
// the group a contact is filed in is found in the relation table.
const char kUsers[] =
    "SELECT user_id || ':' || user_name || ':' || group_id FROM tbl_users "
    "ORDER BY user_id";
const char kRels[] = "SELECT user_id || ':' || group_id FROM tbl_users_rel ORDER BY user_id";
// The LIKE filter keeps groups such as addr_all_id out of the lists, so only the groups made by a
// test are compared.
const char kGroups[] =
    "SELECT group_id || ':' || upper_group_id || ':' || level || ':' || group_name || ':' || "
    "group_order FROM tbl_group WHERE group_id LIKE 'g%' ORDER BY group_id";
}  // namespace

// Follows one insert through the two local rows, the two server statements, the stamp and the log,
// then repeats it with another name.
TEST_F(AddrBookTest, ContactInsertStoresBothRowsMirrorsThemAndStampsTheChange) {
    QString error;
    TNY_addr_record r = contact("u1", "O'Brien", "g1");
    ASSERT_TRUE(db_save_addr_user_rel(udml_insert, r, nullptr, error)) << error.toStdString();
    // The contact's own row gets addr_all_id although the record says g1; g1 goes into the
    // relation.
    EXPECT_EQ(rows(kUsers), QStringList{"u1:O'Brien:addr_all_id"});
    EXPECT_EQ(rows(kRels), QStringList{"u1:g1"});
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 2) << out.join("\n").toStdString();
    EXPECT_TRUE(out[0].startsWith("26002 INSERT INTO tbl_svr_users (user_owner_id, user_id, "));
    // The server's contact row differs from the local one: it carries g1 itself. The quote in the
    // name is doubled.
    EXPECT_TRUE(out[0].contains("VALUES (E'me', E'u1', E'O''Brien', E'', E'g1', "))
        << out[0].toStdString();
    EXPECT_TRUE(
        out[1].startsWith("26008 INSERT INTO tbl_svr_users_rel (user_owner_id, user_id, "
                          "group_id, last_date) VALUES (E'me', E'u1', E'g1', E'"));
    const QString stamp = config()->Env_last_date_addr;
    // The stamp of the last change is a text of 17 characters kept in the settings.
    EXPECT_EQ(stamp.size(), 17);
    EXPECT_TRUE(logged("INSERT=u1=O'Brien=g1"));

    // The same id again changes nothing and sends nothing.
    r.addr_caption = "Other";
    // Inserting an id that exists returns true but keeps the old name, so success does not prove
    // that the record was written.
    EXPECT_TRUE(db_save_addr_user_rel(udml_insert, r, nullptr, error));
    EXPECT_EQ(rows(kUsers), QStringList{"u1:O'Brien:addr_all_id"});
    EXPECT_TRUE(sent().isEmpty());
}

// Separates two kinds of failure: a second relation, which goes to the log, and a broken table,
// which is handed back in the error text.
TEST_F(AddrBookTest, SecondRelationIsADuplicateThatIsOnlyLoggedWhileRealFailuresAreReported) {
    store_contact("u1", "Kim", "g1");
    sent();
    QString error;
    // A contact can have one relation, so g2 is refused while g1 stands. The call returns false
    // with an empty error; callers have to look at the result and not at the text alone.
    EXPECT_FALSE(
        db_save_addr_user_rel(udml_insert_rel, contact("u1", "Kim", "g2"), nullptr, error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(logged("[DB_ERROR] "));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(rows(kRels), QStringList{"u1:g1"});

    const QString before = config()->Env_last_date_addr;
    run("DROP TABLE tbl_users_rel");
    // The missing relation table makes the second half of the delete fail, after the contact's row
    // has gone.
    EXPECT_FALSE(db_save_addr_user_rel(udml_delete, contact("u1", "Kim"), nullptr, error));
    EXPECT_TRUE(error.startsWith("[DB_ERROR] ")) << error.toStdString();
    EXPECT_TRUE(error.contains("tbl_users_rel"));
    // The contact row went before the failing statement; no server statement, no stamp.
    EXPECT_TRUE(rows(kUsers).isEmpty());
    // Statements and stamp follow only when every local step has succeeded, so neither appears
    // here although the file has changed.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(config()->Env_last_date_addr, before);
}

// Swaps a contact that has a relation and one that has none into the same group, and compares what
// each sends.
TEST_F(AddrBookTest, SwapMovesTheRelationOrAddsOneWhenItIsGone) {
    store_contact("u1", "Kim", "g1");
    store_contact("u2", "Lee", {});
    sent();
    QString error;
    const TNY_addr_record target = group("g2", "Two");
    TNY_addr_record moved = contact("u1", "Kim", "g1");
    // The swap looks for the relation by the group as stored, so this field has to name g1 for the
    // row to be found.
    moved.addr_group_id_db = "g1";
    ASSERT_TRUE(db_save_addr_user_rel(udml_update_swap, moved, &target, error));
    // Lee was stored without a relation, so the update matches no row and the swap falls back to
    // adding one.
    TNY_addr_record orphan = contact("u2", "Lee", "addr_all_id");
    ASSERT_TRUE(db_save_addr_user_rel(udml_update_swap, orphan, &target, error));
    EXPECT_EQ(rows(kRels), (QStringList{"u1:g2", "u2:g2"}));
    const QStringList out = sent();
    // Kim takes one statement and Lee two, the update and then the insert. The hook hands back
    // only success or failure, so the need for the insert is found in the local file and not in
    // the server's answer.
    ASSERT_EQ(out.size(), 3) << out.join("\n").toStdString();
    EXPECT_TRUE(out[0].startsWith("26009 UPDATE tbl_svr_users_rel SET group_id = E'g2', "));
    EXPECT_TRUE(out[0].endsWith("AND user_id = E'u1' AND group_id = E'g1'"));
    EXPECT_TRUE(out[1].endsWith("AND group_id = E'addr_all_id'")) << out[1].toStdString();
    EXPECT_TRUE(out[2].startsWith("26008 INSERT INTO tbl_svr_users_rel"));
    EXPECT_TRUE(logged("UPDATE SWAP[1]=u1=Kim=> target=g2=Two"));
    EXPECT_TRUE(logged("INSERT_REL SWAP[0]=u2=Lee=> target=g2=Two"));
}

TEST_F(AddrBookTest, DeleteKindsRemoveWhatTheySayAndMirrorIt) {
    store_contact("u1", "Kim", "g1");
    store_contact("u2", "Lee", "g1");
    store_group("g1", "addr_root_id", 1, 1);
    sent();
    QString error;
    // Takes away the relation alone; both contacts are still in the file afterwards.
    ASSERT_TRUE(db_save_addr_user_rel(udml_delete_rel, contact("u2", "Lee", "g1"), nullptr, error));
    EXPECT_EQ(rows(kRels), QStringList{"u1:g1"});
    EXPECT_EQ(rows(kUsers).size(), 2);
    // This record names the All group while Kim's relation is with g1. The relation goes all the
    // same, because a full delete matches by the contact's id only.
    ASSERT_TRUE(db_save_addr_user_rel(udml_delete, contact("u1", "Kim"), nullptr, error));
    EXPECT_EQ(rows(kUsers), QStringList{"u2:Lee:addr_all_id"});
    EXPECT_TRUE(rows(kRels).isEmpty());
    // The same kind given a group record deletes the group's row: the record decides which table
    // is meant.
    ASSERT_TRUE(db_save_addr_user_rel(udml_delete_rel, group("g1"), nullptr, error));
    EXPECT_TRUE(rows(kGroups).isEmpty());
    // The whole list is compared, so the order counts too. The statement for a single relation
    // names the group, while the one that goes with a full delete leaves it out and covers every
    // relation of the contact.
    EXPECT_EQ(sent(),
              (QStringList{"26010 DELETE FROM tbl_svr_users_rel WHERE user_owner_id = E'me' AND "
                           "user_id = E'u2' AND group_id = E'g1'",
                           "26004 DELETE FROM tbl_svr_users WHERE user_owner_id = E'me' AND "
                           "user_id = E'u1'",
                           "26010 DELETE FROM tbl_svr_users_rel WHERE user_owner_id = E'me' AND "
                           "user_id = E'u1'",
                           "26007 DELETE FROM tbl_svr_group WHERE owner_id = E'me' AND "
                           "group_id = E'g1'"}));
    EXPECT_TRUE(logged("DELETE(1)=u1=Kim"));
}

TEST_F(AddrBookTest, UpdateAndTheServerSwitch) {
    store_contact("u1", "Kim", "g1");
    sent();
    QString error;
    TNY_addr_record r = contact("u1", "Kim Jr.");
    // A line break and quotes have to survive both ways: the file returns the text unchanged, and
    // the server statement doubles the quotes and keeps the break.
    r.addr_bigo = "line one\nline 'two'";
    ASSERT_TRUE(db_save_addr_user_rel(udml_update, r, nullptr, error));
    EXPECT_EQ(rows("SELECT user_name || '|' || user_bigo FROM tbl_users"),
              QStringList{"Kim Jr.|line one\nline 'two'"});
    const QStringList out = sent();
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(out[0].startsWith("26003 UPDATE tbl_svr_users SET user_name = E'Kim Jr.', "));
    EXPECT_TRUE(out[0].contains("user_bigo = E'line one\nline ''two'''"));
    EXPECT_TRUE(logged("UPDATE(1)=u1=Kim Jr."));

    settings([](TNY_dadi_config& c) { c.Env_addr_use_server = false; });
    // With the server switched off the local write goes on as usual, giving two contacts with Kim,
    // and nothing is sent.
    ASSERT_TRUE(db_save_addr_user_rel(udml_insert, contact("u9", "Park", "g1"), nullptr, error));
    EXPECT_EQ(rows(kUsers).size(), 2);
    EXPECT_TRUE(sent().isEmpty());
}

// Runs one group through the writer's kinds by number, each building on the row the last one left,
// and ends with a failing insert.
TEST_F(AddrBookTest, GroupWriterKindsAndItsReturnedFailure) {
    QString error;
    store_group("g1", "addr_root_id", 1, 3, "It's");
    // Kind 4 changes the name only. The zeros and the empty upper group passed with it are not
    // written: level 1, order 3 and addr_root_id stay.
    ASSERT_TRUE(db_save_addr_group(true, 4, 0, error, 0, "Renamed", {}, "g1"));
    EXPECT_EQ(rows(kGroups), QStringList{"g1:addr_root_id:1:Renamed:3"});
    // Kind 7 is the reverse: it writes level, upper group and order and leaves the name alone.
    ASSERT_TRUE(db_save_addr_group(true, 7, 2, error, 5, "ignored", "g0", "g1"));
    EXPECT_EQ(rows(kGroups), QStringList{"g1:g0:2:Renamed:5"});
    // Kind 8 overwrites the existing row in all of these fields at once.
    ASSERT_TRUE(db_save_addr_group(false, 8, 1, error, 1, "Replaced", "addr_root_id", "g1"));
    EXPECT_EQ(rows(kGroups), QStringList{"g1:addr_root_id:1:Replaced:1"});
    // Kind 5 deletes by id, so the other values can be empty.
    ASSERT_TRUE(db_save_addr_group(true, 5, 0, error, 0, {}, {}, "g1"));
    EXPECT_TRUE(rows(kGroups).isEmpty());
    EXPECT_TRUE(error.isEmpty());

    run("DROP TABLE tbl_group");
    EXPECT_FALSE(db_save_addr_group(true, 0, 1, error, 1, "x", "addr_root_id", "g2"));
    EXPECT_TRUE(error.startsWith("[DB_ERROR] ")) << error.toStdString();
    // The group writer reports a failure through the error text alone. A caller that drops the
    // text loses the failure, since the log has no entry.
    EXPECT_FALSE(logged("[DB_ERROR] "));
}

TEST_F(AddrBookTest, NameLookUpAndTheServerTextsOfGroupsAndReplacedKinds) {
    store_contact("u1", "Kim", {});
    store_contact("u2", "Lee", {});
    // The look-up goes from the caption to the id and gives an empty text when no contact has that
    // name.
    EXPECT_EQ(db_find_addr_user_id("Lee"), "u2");
    EXPECT_TRUE(db_find_addr_user_id("Nobody").isEmpty());
    // The server-to-local kinds replace and send nothing.
    QString error;
    ASSERT_TRUE(
        db_save_addr_user_rel(udml_insert_or_replace_only, contact("u1", "Kim2"), nullptr, error));
    ASSERT_TRUE(db_save_addr_user_rel(udml_insert_or_replace_rel_only, contact("u1", "Kim2", "g3"),
                                      nullptr, error));
    // A second group for the same contact replaces the first, where the plain relation insert
    // would refuse it; only g4 is left.
    ASSERT_TRUE(db_save_addr_user_rel(udml_insert_or_replace_rel_only, contact("u1", "Kim2", "g4"),
                                      nullptr, error));
    EXPECT_EQ(rows(kUsers), (QStringList{"u1:Kim2:addr_all_id", "u2:Lee:addr_all_id"}));
    EXPECT_EQ(rows(kRels), QStringList{"u1:g4"});
    EXPECT_TRUE(sent().isEmpty());

    TNY_addr_group_record g{"me", "g'1", "addr_root_id", 2, "Team 'A'", 0, 7};
    // Kind 0 gives the insert. Quotes are doubled in the id as well as in the name, so "g'1"
    // becomes "g''1".
    const QString insert = make_svr_addr_group_sql(0, g);
    EXPECT_TRUE(insert.startsWith(
        "INSERT INTO tbl_svr_group (owner_id, level, upper_group_id, group_id, group_name, "
        "group_count, group_order, last_date) VALUES (E'me', 2, E'addr_root_id', E'g''1', "
        "E'Team ''A''', 0, 7, E'"))
        << insert.toStdString();
    // Kind 7 sets the place of the group and, as in the local file, does not touch its name.
    EXPECT_TRUE(make_svr_addr_group_sql(7, g).startsWith(
        "UPDATE tbl_svr_group SET level = 2, upper_group_id = E'addr_root_id', group_order = 7, "));
    // A kind without a server statement gives an empty text.
    EXPECT_TRUE(make_svr_addr_group_sql(9, g).isEmpty());
}
