// The memo store on real enciphered memo files.
#include "localdb/memo_store.h"

#include <QFileInfo>

#include "config/alert_groups.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "stores_fixture.h"

namespace {

// Builds a filled-in record whose texts come from the key, so a test changes only the fields it
// looks at. For key "M1" the subject is "subject M1", the search text "search body M1" and the
// body "<p>body M1</p>".
TNY_info_message_record memo(const QString& key, const QString& kind,
                             const QString& send_date = "20240110100000") {
    TNY_info_message_record m;
    m.msg_key = key;
    m.msg_kind = kind;
    m.msg_gubun = "COMMON";
    m.subject = "subject " + key;
    m.send_id = "lee02";
    m.send_name = "Lee";
    m.send_date = send_date;
    m.dest_recvids = "kim01|";
    m.dest_recvnames = "Kim";
    m.dest_refer_recvnames = "Copy Choi";
    m.srh_contents = "search body " + key;
    m.decypt_content = "<p>body " + key + "</p>";
    m.file_list = "plan.xlsx";
    m.msg_res_gubun = "1";
    m.recv_real_date = "20240110100001";
    m.hot_message = "H";
    m.send_use_confirm_msg = true;
    return m;
}

// Turns a search result into short "key:kind" texts in result order. A failed search gives
// "failed", so it cannot be mistaken for a search that found nothing.
QStringList keys(const std::optional<std::vector<TNY_local_message>>& list) {
    if (!list) return {"failed"};
    QStringList out;
    for (const auto& m : *list) out << m.msg_key + ":" + m.msg_kind;
    return out;
}

}  // namespace

TEST_F(Stores, MemoIsStoredByTheMappingWithSeventeenZerosForNoReadTime) {
    // Starts filled so that the check below shows a successful insert clears it.
    QString error = "stale";
    ASSERT_TRUE(insert_tbl_message(memo("M1", "recv"), false, error));
    EXPECT_TRUE(error.isEmpty());
    // Where the less obvious values land: the received memo gets its own kind, "recv", as
    // group_id, recv_real_date becomes msg_recv_date, hot_message goes to msg_etc2, and the
    // confirm flag is written to msg_etc3 as the text TRUE.
    EXPECT_EQ(rows(paths.msg,
                   "SELECT msg_key, group_id, msg_kind, msg_owner_id, msg_recv_date, "
                   "msg_read_date, msg_content, msg_etc1, msg_etc2, msg_etc3, msg_res_gubun "
                   "FROM tbl_message"),
              QStringList{"M1;recv;recv;kim01;20240110100001;00000000000000000;<p>body M1</p>;;H;"
                          "TRUE;1"});
    // A memo is looked up by key and kind together, so the same key under "send" is still absent.
    EXPECT_TRUE(db_exists_message("M1", "recv"));
    EXPECT_FALSE(db_exists_message("M1", "send"));

    // Twice: a duplicate-key text holding "unique", and neither a trace line nor a file.
    EXPECT_FALSE(insert_tbl_message(memo("M1", "recv"), false, error));
    // Callers tell a duplicate from a real failure by this text; the case is folded before the
    // word is looked for.
    EXPECT_TRUE(error.toLower().contains("unique")) << error.toStdString();
    EXPECT_FALSE(logged("[insert_tbl_message] : "));
    EXPECT_TRUE(error_files("msg").isEmpty());

    // A folder copy needs a folder id.
    TNY_info_message_record filed = memo("M2", "recv");
    // A folder id of blanks alone is reported as success but stores nothing: the query below finds
    // only the row written under G1.
    filed.msg_group_id = "  ";
    EXPECT_TRUE(insert_tbl_message(filed, true, error));
    filed.msg_group_id = "G1";
    EXPECT_TRUE(insert_tbl_message(filed, true, error));
    EXPECT_EQ(rows(paths.msg_usr, "SELECT msg_key, group_id FROM tbl_message"),
              QStringList{"M2;G1"});

    // Marking read: one memo, then every memo still unread.
    ASSERT_TRUE(insert_tbl_message(memo("M3", "recv"), false, error));
    // The clock is frozen before the expected stamp is taken, so the updates below must write
    // exactly the same text.
    set_clock([] { return QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7), Qt::UTC); });
    const QString now = get_utc_now_stamp();
    EXPECT_TRUE(db_update_message_confirm("M1", false));
    // Marking M1 must leave M3 at the seventeen zeros that stand for unread.
    EXPECT_EQ(rows(paths.msg, "SELECT msg_read_date FROM tbl_message WHERE msg_key = 'M3'"),
              QStringList{"00000000000000000"});
    // The flag picks the file: false marks the memos in paths.msg, true the folder copies in
    // paths.msg_usr.
    EXPECT_TRUE(db_update_message_confirm_all(false));
    EXPECT_TRUE(db_update_message_confirm_all(true));
    // The clock is given back before the checks, so that a failed one cannot leave it frozen for
    // later tests.
    set_clock({});
    EXPECT_EQ(rows(paths.msg, "SELECT msg_read_date FROM tbl_message ORDER BY msg_key"),
              (QStringList{now, now}));
    EXPECT_EQ(rows(paths.msg_usr, "SELECT msg_read_date FROM tbl_message"), QStringList{now});
}

TEST_F(Stores, MemoWriteFailureFilesTheKeyButNeverTheBody) {
    // Dropping the table on the store's own connection makes the next insert fail for a reason
    // other than a duplicate key.
    ASSERT_TRUE(exec_on(msg_connection(), "DROP TABLE tbl_message"));
    QString error;
    EXPECT_FALSE(insert_tbl_message(memo("M9", "recv"), false, error));
    EXPECT_TRUE(error.contains("no such table"));
    // Unlike a duplicate, this failure is both traced and filed, and the trace line carries the
    // same text the caller gets.
    EXPECT_TRUE(logged("[insert_tbl_message] : " + error));
    const QStringList files = error_files("msg");
    // Must stop the test on a mismatch, since files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFileInfo(files[0]).fileName().endsWith("err_msg.err"));
    // The whole file is compared, so anything beyond the error and the key, such as the body,
    // would fail here.
    EXPECT_EQ(QString::fromUtf8(bytes(files[0])), "Error : " + error + "\r\nmessage key : M9\r\n");
    // A lookup that cannot run also answers false; only the trace line tells it from a memo that
    // is not there.
    EXPECT_FALSE(db_exists_message("M9", "recv"));
    EXPECT_TRUE(logged("DB error - db_exists_message [key : M9] "));
}

TEST_F(Stores, MemoSearchFollowsTheBoxAndKindTable) {
    QString error;
    TNY_info_message_record sent = memo("S1", "send", "20240111100000");
    // The sent memo swaps the roles, with kim01 as sender and two recipients, so that sender and
    // recipient searches give different answers.
    sent.send_id = "kim01";
    sent.send_name = "Kim";
    sent.dest_recvids = "lee02|park03|";
    sent.dest_recvnames = "Lee,Park";
    sent.dest_refer_recvnames = "";
    sent.subject = "budget 50% cut";
    ASSERT_TRUE(insert_tbl_message(sent, false, error));
    ASSERT_TRUE(insert_tbl_message(memo("R1", "recv", "20240110100000"), false, error));
    TNY_info_message_record edited = memo("R2", "recv", "20240112100000");
    // The edited mark. R2 is still found by its stored words, but its texts are replaced in the
    // result, as checked further down.
    edited.etc1 = "Y";
    ASSERT_TRUE(insert_tbl_message(edited, false, error));
    ASSERT_TRUE(insert_tbl_message(memo("R3", "recv", "20240201000000"), false, error));

    // The lower bound is included and the upper one is not: R1 lies exactly on the first and is
    // found, R3 exactly on the second and never appears.
    const QString from = "20240110100000", to = "20240201000000";
    // In box ALL, kind 0 looks at the sender, 1 at recipients and copy recipients, 2 at the text
    // and 3 at the file names. The numbers mean other things in RECV and SEND, and a pair outside
    // the table gives an empty list, not a failure. Box names ignore case. Keyword wildcards are
    // taken literally: "5_%" would match "50% cut" as a pattern, but finds nothing.
    struct Case {
        int kind;
        const char *box, *keyword;
        QStringList want;
    } cases[] = {
        {0, "ALL", "Lee", {"R2:recv", "R1:recv"}},
        {1, "all", "Choi", {"R2:recv", "R1:recv"}},
        {1, "ALL", "Park", {"S1:send"}},
        {2, "ALL", "50%", {"S1:send"}},
        {2, "ALL", "5_%", {}},
        {3, "ALL", "plan.x", {"R2:recv", "S1:send", "R1:recv"}},
        {0, "RECV", "Kim", {}},
        {1, "RECV", "subject R1", {"R1:recv"}},
        {2, "Recv", "body R2", {"R2:recv"}},
        {0, "SEND", "Park", {"S1:send"}},
        {1, "SEND", "budget", {"S1:send"}},
        {3, "RECV", "", {}},
        {4, "ALL", "", {}},
        {0, "IMPT", "", {}},
    };
    for (const Case& c : cases) {
        QString ids;
        EXPECT_EQ(keys(get_msg(c.kind, c.box, c.keyword, from, to, ids)), c.want)
            << c.box << " " << c.kind << " " << c.keyword;
    }

    QString ids;
    // Newest first gives R2, S1, R1, and the id text below follows that order. Each double bar is
    // a list's own closing bar followed by the field's: R1 adds "lee02|", then "kim01|" and "|".
    const auto all = get_msg(0, "ALL", "", from, to, ids);
    ASSERT_TRUE(all && all->size() == 3);
    // Each row adds its sender and its recipient list as one field each.
    EXPECT_EQ(ids, "lee02|kim01||kim01|lee02|park03||lee02|kim01||");
    // Row 0 is R2, the edited memo; its subject, search text and body all give way to the same
    // dictionary text.
    const TNY_local_message& r2 = (*all)[0];
    const QString text = dictionary_text(8000461);
    EXPECT_EQ(QStringList({r2.msg_subject, r2.msg_srh_contents, r2.msg_contents}),
              QStringList({text, text, text}));
    EXPECT_EQ((*all)[1].msg_subject, "budget 50% cut");
    EXPECT_EQ((*all)[2].msg_refer_name, "Copy Choi");
    EXPECT_EQ((*all)[2].msg_contents, "<p>body R1</p>");
    EXPECT_TRUE(logged("[get_msg SQL]SELECT "));

    // At most 50 rows, newest first.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(
            insert_tbl_message(memo(QString("B%1").arg(i), "recv",
                                    QString("2024011%1%2").arg(i % 10).arg(i, 6, 10, QChar('0'))),
                               false, error));
    // The bounds compare as text, so "0" to "9" spans every date here. With R1 to R3 the box holds
    // 63 received memos, more than the limit lets through.
    const auto many = get_msg(0, "RECV", "", "0", "9", ids);
    ASSERT_TRUE(many);
    ASSERT_EQ(many->size(), 50u);
    for (size_t i = 1; i < many->size(); ++i)
        EXPECT_GE((*many)[i - 1].msg_send_date, (*many)[i].msg_send_date);
}

TEST_F(Stores, MemoFlagsReceiptsAndDeletes) {
    QString error;
    // One key may be stored once per kind, as a memo sent to oneself would be.
    ASSERT_TRUE(insert_tbl_message(memo("K1", "recv"), false, error));
    TNY_info_message_record sent = memo("K1", "send");
    sent.send_use_confirm_msg = false;
    ASSERT_TRUE(insert_tbl_message(sent, false, error));
    const QString flags = "SELECT msg_kind || '=' || msg_etc1 FROM tbl_message ORDER BY msg_kind";
    // With a kind given only that row is marked; the empty kind below marks every row of the key.
    EXPECT_TRUE(db_update_message_edit_flag("send", "K1"));
    EXPECT_EQ(rows(paths.msg, flags), (QStringList{"recv=", "send=Y"}));
    EXPECT_TRUE(db_update_message_edit_flag("", "K1"));
    EXPECT_EQ(rows(paths.msg, flags), (QStringList{"recv=Y", "send=Y"}));

    // The received row holds TRUE and the sent one FALSE, so the answer comes from the sent row.
    EXPECT_FALSE(db_use_send_use_confirm_msg("K1"));
    // The flag is matched without regard to case.
    ASSERT_TRUE(exec_on(msg_connection(), "UPDATE tbl_message SET msg_etc3 = 'True'"));
    EXPECT_TRUE(db_use_send_use_confirm_msg("K1"));
    EXPECT_TRUE(db_delete_message_of_msg_key_kind("send", "K1"));
    // With the sent row gone the answer is false, although the received row still says True.
    EXPECT_FALSE(db_use_send_use_confirm_msg("K1"));
    EXPECT_TRUE(db_exists_message("K1", "recv"));
}

TEST_F(Stores, FolderCopiesAndFolderRows) {
    QString error;
    TNY_info_message_record m = memo("C1", "recv");
    // Set here, like the receive date and the hot mark from memo(), to show below that a folder
    // copy does not take them over.
    m.etc1 = "Y";
    m.reply_key = "X";
    ASSERT_TRUE(insert_tbl_message(m, false, error));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(db_update_group_id_message_data({"C1\x07rest", "missing"}, kFavorGroupId));
    EXPECT_TRUE(db_update_group_id_message_data({"C1"}, "G7"));
    const QString copies =
        "SELECT group_id, msg_kind, msg_subject, msg_recv_date, msg_etc1, "
        "msg_etc2, msg_etc3, msg_reply_key, msg_content FROM tbl_message "
        "ORDER BY group_id";
    EXPECT_EQ(rows(paths.msg_usr, copies),
              (QStringList{"FAVOR_GROUP;recv;subject C1;;;;FALSE;;<p>body C1</p>",
                           "G7;recv;subject C1;;;;FALSE;;<p>body C1</p>"}));
    // A folder id removes the copy from that folder alone, while "ALL" below removes it from every
    // folder.
    EXPECT_TRUE(db_delete_message_of_msg_key_in_group("G7", "C1"));
    EXPECT_EQ(rows(paths.msg_usr, "SELECT group_id FROM tbl_message"), QStringList{"FAVOR_GROUP"});
    EXPECT_TRUE(db_update_group_id_message_data({"C1"}, "G7"));
    EXPECT_TRUE(db_delete_message_of_msg_key_in_group("ALL", "C1"));
    EXPECT_TRUE(rows(paths.msg_usr, "SELECT group_id FROM tbl_message").isEmpty());

    TNY_inout_box_info favor, work, home;
    favor.group_id = kFavorGroupId;
    favor.group_caption = "Favourites";
    work.group_id = "G7";
    work.group_caption = "Work";
    home.group_id = "G8";
    home.group_caption = "Home";
    for (const auto* f : {&favor, &work, &home}) EXPECT_TRUE(dml_insert_message_group(*f));
    // The same folder again is refused and, unlike a duplicate memo, traced.
    EXPECT_FALSE(dml_insert_message_group(work));
    EXPECT_TRUE(logged("DB error - dml_insert_message_group [caption : Work] "));
    work.group_caption = "Office";
    EXPECT_TRUE(dml_update_message_group(work));
    TNY_inout_box_infos list;
    EXPECT_TRUE(dml_select_message_group(list));
    QStringList listed;
    for (int i = 0; i < list.Count(); ++i)
        listed << list.Items(i)->group_id + "=" + list.Items(i)->group_caption;
    // Sorted so that the check does not lean on the order of the list. The favourites row is
    // stored but is not listed.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"G7=Office", "G8=Home"}));

    EXPECT_TRUE(db_update_group_id_message_data({"C1"}, "G7"));
    EXPECT_TRUE(db_update_group_id_message_data({"C1"}, "G8"));
    // Deleting a folder takes its memo copies along; the copy of the same memo in G8 stays.
    EXPECT_TRUE(dml_delete_message_group(work));
    EXPECT_EQ(rows(paths.msg_usr, "SELECT group_id FROM tbl_message"), QStringList{"G8"});
    EXPECT_EQ(rows(paths.msg_usr, "SELECT group_id FROM tbl_group_message ORDER BY group_id"),
              (QStringList{"FAVOR_GROUP", "G8"}));
    // In SQL, joining with a NULL gives NULL, so "01" also shows that none of the three columns is
    // left NULL.
    EXPECT_EQ(rows(paths.msg_usr,
                   "SELECT DISTINCT group_order || filename || group_type "
                   "FROM tbl_group_message"),
              QStringList{"01"});
}
