// The local memo boxes, the message tab search and the group history on the real memo files.
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "fetch/local_records.h"
#include "local_fetch_fixture.h"

namespace {

TNY_sql_values no_values() {
    return {};
}

}  // namespace

TEST_F(LocalFetchTest, KeywordConditionHasOneBlockPerKeywordAndBindsEachAsTyped) {
    TNY_sql_values values = no_values();
    const QString sql = make_keyword_condition("S", ufmsk_subject, "a, it's 5%", values);
    EXPECT_EQ(sql,
              "S AND (    (b.msg_subject     LIKE :key_word1 ESCAPE '#' ) OR    "
              "(b.msg_subject     LIKE :key_word2 ESCAPE '#' )) ");
    EXPECT_EQ(std::get<QString>(values["key_word1"]), "%a%");
    EXPECT_EQ(std::get<QString>(values["key_word2"]), "%it's 5#%%");
    EXPECT_EQ(make_keyword_condition("S", ufmsk_all, "", values), "S");
    // A fragment naming the word in several columns names it the same in each.
    const QString all = make_keyword_condition("S", ufmsk_all, "x,y", values);
    EXPECT_EQ(all.count(":key_word1 "), 5);
    EXPECT_EQ(all.count(":key_word2 "), 5);
    EXPECT_FALSE(all.contains(":key_data"));
    EXPECT_TRUE(all.endsWith("LIKE :key_word2 ESCAPE '#') ) ")) << all.toStdString();
}

TEST_F(LocalFetchTest, StreamedRowsReadColumnsByNameInAnyOrder) {
    // The first column of a name wins, ASCII case not counting; a missing one reads empty; a row
    // may ask in another order than the one before.
    auto f = local_job(33049, msg_connection(), {"99999999999999999"});
    QStringList seen;
    int row = 0;
    ASSERT_TRUE(for_each_local_row(
        *f, "t",
        "SELECT 'a' AS Msg_Key, 'b' AS msg_key, 'c' AS other UNION ALL SELECT 'd', 'e', 'f'", {},
        nullptr, [&](const TNY_local_row& r) {
            if (row++ == 0)
                seen << r.FieldString("msg_key") << r.FieldString("other")
                     << r.FieldString("missing");
            else
                seen << r.FieldString("other") << r.FieldString("MSG_KEY")
                     << r.FieldString("msg_key");
        }));
    EXPECT_EQ(seen, (QStringList{"a", "c", "", "f", "d", "d"}));
}

TEST_F(LocalFetchTest, BoxesListTheirKindOrderedAndKeywordsMatchLiterally) {
    store_memo("R1", "recv", "20240101000000001");
    store_memo("R2", "recv", "20240102000000001", {}, "Lee", "20240103000000000");
    store_memo("R3", "recv", "20240103000000001");
    store_memo("S1", "send", "20240104000000001");
    // 33049 received, newest first, before the paging date; the after-read ids are the senders.
    auto f = local_job(33049, msg_connection(), {"99999999999999999", ""});
    f->sqlOrder = "RECENT";
    QString ids;
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& i) { ids = i; };
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError) << errors.join("|").toStdString();
    EXPECT_EQ(column(f->sqlResult, "msg_key"), (QStringList{"R3", "R2", "R1"}));
    EXPECT_EQ(column(f->sqlResult, "is_server"), (QStringList{"FALSE", "FALSE", "FALSE"}));
    EXPECT_EQ(column(f->sqlResult, "msg_content").value(0), "body of R3");
    EXPECT_EQ(column(f->sqlResult, "msg_last_date").value(0), "20240103000000001");
    EXPECT_EQ(ids, "kim|");

    // Unread first, then by date.
    f = local_job(33049, msg_connection(), {"99999999999999999", ""});
    f->sqlOrder = "NOREAD";
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "msg_key"), (QStringList{"R3", "R1", "R2"}));
    // 33048 unread only; sent box 33050 lists the sent memo with its recipients as ids.
    f = local_job(33048, msg_connection(), {"99999999999999999"});
    f->sqlOrder = "RECENT";
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "msg_key"), (QStringList{"R3", "R1"}));
    f = local_job(33050, msg_connection(), {"99999999999999999"});
    f->sqlOrder = "RECENT";
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& i) { ids = i; };
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "msg_key"), QStringList{"S1"});
    EXPECT_EQ(ids, "lee|park|");

    // Keywords: "%" is no wildcard; a quote is found; "R1, R3" finds either memo.
    for (const auto& [words, expected] : std::vector<std::pair<QString, QStringList>>{
             {"R1, R3", {"R3", "R1"}}, {"%", {}}, {"subject R2", {"R2"}}}) {
        f = local_job(33049, msg_connection(), {"99999999999999999", words});
        f->sqlOrder = "RECENT";
        f->InoutSearchKind = ufmsk_subject;
        ASSERT_TRUE(f->Execute());
        EXPECT_EQ(column(f->sqlResult, "msg_key"), expected) << words.toStdString();
    }
}

TEST_F(LocalFetchTest, OtherOrderReadsWithoutLimitAndAFullPageReadsOn) {
    for (int i = 10; i < 35; ++i)
        store_memo(QStringLiteral("M%1").arg(i), "recv",
                   QStringLiteral("202401%1").arg(i - 9, 2, 10, QChar('0')) + "000000001");
    auto f = local_job(33049, msg_connection(), {"99999999999999999"});
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(f->sqlResult.Count(), 25);
    // The rows are made a page at a time: the rows after the first page keep their order and
    // every field.
    EXPECT_EQ(column(f->sqlResult, "msg_key").mid(19, 3), (QStringList{"M29", "M30", "M31"}));
    EXPECT_EQ(column(f->sqlResult, "msg_send_date").value(24),
              utc_stamp_to_local_stamp("20240125000000001", true));
    EXPECT_EQ(column(f->sqlResult, "msg_content").value(24), "body of M34");
    // A full page of 20 asks for more.
    f = local_job(33049, msg_connection(), {"99999999999999999"});
    f->sqlOrder = "RECENT";
    ASSERT_TRUE(f->Connect(ufck_pc_db));
    EXPECT_TRUE(get_local_message(*f));
    EXPECT_EQ(f->sqlResult.Count(), kLocalMemoPage);
    EXPECT_EQ(column(f->sqlResult, "msg_key").value(0), "M34");
    f->DisConnect();
    // Without an open database nothing is read and nothing reported.
    TNY_fetch_packet_object closed;
    closed.command = 33049;
    closed.sqlParams = QStringList{"9"};
    EXPECT_FALSE(get_local_message(closed));
    EXPECT_FALSE(closed.OccursError);
}

TEST_F(LocalFetchTest, MessageTabSearchFiltersUnreadAndUrgent) {
    store_memo("R1", "recv", "20240101000000001");
    store_memo("R2", "recv", "20240102000000001", {}, "Lee", "20240103000000000");
    store_memo("S1", "send", "20240104000000001");
    for (const auto& [filter, expected] : std::vector<std::pair<QString, QStringList>>{
             {"", {"R2", "R1"}}, {"3", {"R1"}}, {"2", {}}}) {
        auto f = local_job(33044, msg_connection(), {"", "", filter});
        ASSERT_TRUE(f->Execute());
        EXPECT_EQ(column(f->sqlResult, "msg_key"), expected) << filter.toStdString();
    }
    // Sent search by recipient name: the row carries the reply fields.
    auto f = local_job(33045, msg_connection(), {"", "Lee"});
    ASSERT_TRUE(f->Execute());
    EXPECT_EQ(column(f->sqlResult, "msg_key"), QStringList{"S1"});
    ASSERT_EQ(f->sqlResult.Count(), 1);
    EXPECT_NE(f->sqlResult.GetFields(0)->Fields("msg_reply_type"), nullptr);
    EXPECT_EQ(f->sqlResult.GetFields(0)->Fields("msg_last_date"), nullptr);
}

TEST_F(LocalFetchTest, GroupHistorySkipsLongDatesNamesRecipientsAndAlwaysReadsOn) {
    store_memo("H1", "send", "20240101000001", "G1", "Lee,Park,Choi");
    store_memo("H2", "recv", "20240102000001", "G1");
    store_memo("H3", "recv", "20240103000000001", "G1");
    store_memo("X1", "recv", "20240101000002", "G2");
    auto f = local_job(25826, msg_usr_connection(), {"99999999999999999"});
    f->group_id = "G1";
    ASSERT_TRUE(f->Execute());
    EXPECT_FALSE(f->OccursError) << errors.join("|").toStdString();
    EXPECT_EQ(column(f->sqlResult, "msg_key"), (QStringList{"H2", "H1"}));
    EXPECT_EQ(column(f->sqlResult, "msg_recv_name").value(1),
              "Lee " + fill_text_argument(dictionary_text(3110), "2"));
    EXPECT_EQ(f->sqlResult.GetFields(1)->FieldInteger("recv_cnt"), 3);
    // The paging date moved to the last row kept.
    EXPECT_EQ(f->sqlParams.value(0), "20240101000001");

    f = local_job(25826, msg_usr_connection(), {"99999999999999999"});
    f->group_id = "G1";
    f->Connect(ufck_pc_db);
    EXPECT_TRUE(get_local_msg_history(*f, ""));
    EXPECT_TRUE(get_local_msg_history(*f, "20230101000000"));
    EXPECT_EQ(f->sqlResult.Count(), 0);
    f->DisConnect();
}

TEST_F(LocalFetchTest, GroupHistoryOfManyMemosOfOneDatePagesEachOnceToTheEnd) {
    const QString date = "20240105093000";
    for (int i = 0; i < 45; ++i)
        store_memo(QStringLiteral("D%1").arg(i, 2, 10, QChar(u'0')), i % 3 ? "recv" : "send", date,
                   "G1");
    store_memo("OLDER", "recv", "20240104000000", "G1");
    // A window reads page after page, handing back the parameters the last page left.
    QStringList params{"99999999999999999"}, listed;
    QList<int> pages;
    for (int page = 0; page < 6; ++page) {
        auto f = local_job(25826, msg_usr_connection(), params);
        f->group_id = "G1";
        ASSERT_TRUE(f->Execute());
        EXPECT_FALSE(f->OccursError) << errors.join("|").toStdString();
        const QStringList keys = column(f->sqlResult, "msg_key");
        listed += keys;
        pages << int(keys.size());
        if (keys.size() < 20) break;
        params = f->sqlParams;
    }
    EXPECT_EQ(pages, (QList<int>{20, 20, 6}));
    ASSERT_EQ(listed.size(), 46);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), 46) << "every memo once";
    EXPECT_EQ(listed.last(), "OLDER");

    // Read in one go, the job's own loop ends too.
    auto all = local_job(25826, msg_usr_connection(), {"99999999999999999"});
    all->group_id = "G1";
    all->UseAllRead = true;
    ASSERT_TRUE(all->Execute());
    EXPECT_EQ(all->RecordCount, 46);
}
