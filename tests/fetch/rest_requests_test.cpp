// The REST jobs run through the dispatch against the HTTP peer: notice pages with files, a
// notice write, the unfinished survey, call-history pages and call memos.
#include "fetch/rest_requests.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include "fetch_lists_fixture.h"
#include "peers/http_peer.h"

namespace {

// Takes one item of the request's query, percent-decoded, so a test can compare it with plain
// text. The target is a path with its query and no host, which QUrl parses as a relative address.
// An absent item gives an empty string.
QString query_item(const THttpPeerRequest& r, const char* name) {
    return QUrlQuery(QUrl(QString::fromUtf8(r.target)).query())
        .queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// One page of two notices whose differences are what the test checks: N1 has the word "null" as
// its contents and two files, N2 has real contents and no filesModel at all. Numbers arrive as
// JSON strings, and the page size of 15 differs from the 20 asked for.
const char kNotices[] = R"({"rangeCur":"4","access":"Y","pageSize":"15","list":[
  {"idx":"N1","userId":"kim","writeDate":"2026-12-01 09:00:00","title":"Plan","isImportant":"1",
   "contentsURL":"","contents":"null",
   "filesModel":[{"orgName":"a b.pdf","size":"10","saveName":"s1"},
                 {"orgName":"표.xlsx","size":"20","saveName":"s2"}]},
  {"idx":"N2","userId":"lee","writeDate":"2026-12-02 10:30:00","title":"Lunch",
   "isImportant":"0","contentsURL":"http://x/2","contents":"Soup"}]})";

}  // namespace

// Runs each test's jobs against an HTTP peer of its own. A test sets the peer's answer, runs a job
// made by rest_job, then compares the request the peer recorded with the fields the job filled.
class RestJobs : public FetchListTest {
protected:
    void SetUp() override {
        FetchListTest::SetUp();
        install_rest_requests();
    }
    void TearDown() override {
        // The count is a global that a notice reply overwrites. Without this reset the 15 from
        // kNotices would reach later tests, which expect 20 in their addresses.
        fetch_notice_page_count = 20;
        FetchListTest::TearDown();
    }
    // A job of the command on the HTTP peer's link address.
    std::unique_ptr<TNY_fetch_packet_object> rest_job(int command, const QStringList& params) {
        // The port handed to client plays no part here, because these jobs take their address from
        // sql.
        auto f = client(command, 1, params);
        // The jobs keep the /svc in front and put their own path behind it: /svc/notice/list leads
        // to /svc/rest/notice/list for notices and to /svc/getUserHistory/me for calls.
        f->sql = QStringList{http.url("/svc/notice/list")};
        return f;
    }
    void answer(const QByteArray& body) {
        // The body is captured by value, so the reply stays valid after the caller's temporary is
        // gone. It answers every request until the next responder is set.
        http.set_responder([body](const THttpPeerRequest&) {
            THttpPeerReply r;
            r.body = body;
            return r;
        });
    }
    THttpPeer http;
};

TEST_F(RestJobs, NoticePagesWithFilesAndTheServicesPageSize) {
    answer(kNotices);
    QString after_ids;
    // The page parameter counts from zero while the service counts from one: "3" goes out as
    // rangeCur=4.
    auto f = rest_job(25860, {"3", "회의 자료"});
    f->OnAfterReadEvent = [&](TNY_fetch_packet_object*, TNY_fetch_read_after_kind,
                              const QString& ids) { after_ids = ids; };
    ASSERT_TRUE(f->Execute());
    ASSERT_EQ(http.requests().size(), 1u);
    const THttpPeerRequest sent = http.requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_TRUE(sent.target.startsWith("/svc/rest/notice/list?rangeCur=4&type=0&pageSize=20&"))
        << sent.target.toStdString();
    // The search word goes out percent-encoded from its UTF-8 bytes.
    EXPECT_TRUE(sent.target.contains("searchWord=%ED%9A%8C%EC%9D%98%20%EC%9E%90%EB%A3%8C&"));
    EXPECT_TRUE(sent.target.endsWith("&isOldOne=0&userId=me"));

    ASSERT_EQ(f->sqlResult.Count(), 2);
    const TNY_dadi_fetch_fields* n1 = f->sqlResult.GetFields(0);
    EXPECT_EQ(n1->FieldString("noti_key"), "N1");
    // The access flag stands once at the top of the reply, outside the list, and is copied into
    // the row.
    EXPECT_EQ(n1->FieldString("noti_access"), "Y");
    EXPECT_EQ(n1->FieldString("noti_last_page"), "4");
    EXPECT_EQ(n1->FieldString("noti_content"), "");  // "null"
    // The expected value goes through the same conversion as the job's, so no local time is
    // written into the test.
    EXPECT_EQ(n1->FieldString("noti_send_date"), utc_stamp_to_local_stamp("20261201090000", false));
    const QStringList files = n1->FieldString("noti_file_list").split('|');
    // Four parts per file, joined by bars with none at the end: two files make eight. The second
    // file starts at index 4, so its name is at 5.
    ASSERT_EQ(files.size(), 8) << n1->FieldString("noti_file_list").toStdString();
    EXPECT_EQ(files.mid(0, 3), (QStringList{"HTTP", "a b.pdf", "10"}));
    EXPECT_EQ(files[3], http.url("/svc/rest/file/download?orgName=a%20b.pdf&saveName=s1"));
    EXPECT_EQ(files[5], "표.xlsx");
    const TNY_dadi_fetch_fields* n2 = f->sqlResult.GetFields(1);
    EXPECT_EQ(n2->FieldString("noti_content"), "Soup");
    // A notice without files gets no such field at all, so Fields returns null rather than an
    // empty field.
    EXPECT_EQ(n2->Fields("noti_file_list"), nullptr);
    EXPECT_EQ(f->DataRowCount, 2);
    // The ids are the writers' userId values, not the notice idx, each followed by a bar.
    EXPECT_EQ(after_ids, "kim|lee|");

    // The reply's page size is asked for next time, by notices and the call history alike.
    EXPECT_EQ(fetch_notice_page_count, 15);
    // This command runs without parameters and falls back to the first page with an empty search
    // word, unlike 25861 below.
    auto news = rest_job(25863, {});
    ASSERT_TRUE(news->Execute());
    EXPECT_TRUE(http.requests()[1].target.contains("rangeCur=1&type=0&pageSize=15&searchWord=&"));

    // Without a page a list job says so; a failing service gives no rows and no report.
    auto none = rest_job(25861, {});
    // Calls the job function directly, so the result and error are its own and not those of the
    // dispatch.
    EXPECT_FALSE(get_notice(*none));
    EXPECT_EQ(none->error(), "[get_notice]SQL parameter is zero.");
    http.set_responder([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.status = 500;
        return r;
    });
    // The page "0" gets the job past the parameter check, so it is the status 500 that makes it
    // fail.
    auto down = rest_job(25861, {"0"});
    EXPECT_FALSE(get_notice(*down));
    EXPECT_FALSE(down->OccursError);
    EXPECT_EQ(down->DataRowCount, 0);
}

TEST_F(RestJobs, NoticeWritePictureAndTheUnfinishedSurvey) {
    const QString picture = dir.path() + "/p.jpg";
    QFile out(picture);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("JPEGDATA");
    // Closing flushes the eight bytes to disk before a job reads the picture.
    out.close();

    auto w = rest_job(27008, {"1", "Title", "20261201", "20261231", "Body"});
    w->AddFile(picture);
    w->FileList << dir.path() + "/gone.txt";  // left out without a word
    // No responder is set yet in this test, so the peer's default reply is enough for the write to
    // succeed.
    EXPECT_TRUE(w->Execute());
    const THttpPeerRequest write = http.requests().back();
    EXPECT_EQ(write.method, "POST");
    // A POST carries its parameters in the form: the writer's id goes there too.
    EXPECT_EQ(write.target, "/svc/rest/notice/write");
    EXPECT_TRUE(write.header("Content-Type").startsWith("multipart/form-data"));
    for (const char* part : {"name=\"userId\"", "name=\"isImportant\"", "name=\"contents\"", "Body",
                             "name=\"files\"", "JPEGDATA"})
        EXPECT_TRUE(write.body.contains(part)) << part;
    EXPECT_FALSE(write.body.contains("gone.txt"));

    // The result is built from savePath, not fullPath, and is joined to the host without the /svc
    // prefix.
    answer(R"({"savePath":"/upload/p1.jpg","fullPath":"/data/upload/p1.jpg"})");
    auto p = rest_job(27010, {picture});
    EXPECT_TRUE(p->Execute());
    EXPECT_EQ(http.requests().back().target, "/svc/rest/file/imgUpload");
    EXPECT_EQ(p->result_value, http.url("/upload/p1.jpg"));

    // This service answers with plain text instead of JSON. The part before the bar is kept and
    // trimmed, and the number after it is dropped.
    answer("http://poll.velmor.kr/s/77 | 2");
    auto s = rest_job(27009, {R"({"userId":"me"})"});
    EXPECT_TRUE(s->Execute());
    EXPECT_EQ(http.requests().back().method, "PUT");
    EXPECT_EQ(http.requests().back().body, R"({"userId":"me"})");
    EXPECT_EQ(s->result_value, "http://poll.velmor.kr/s/77");
}

TEST_F(RestJobs, CallHistoryPagesCarryNumbersAndSearchAsOneJsonText) {
    // The second record lacks both phone numbers and the memo, and the third has nothing but an
    // index. They show which fields fall back to empty, which carry over, and when a record is
    // skipped.
    answer(R"({"totalDataCnt":"42","data":[
      {"index":"1","ringStartDatetime":"20261201090000","otherPhoneNumber":"0101","myPhoneNumber":"2001","originalMemo":"m1","otherUserName":"Kim"},
      {"index":"2","ringStartDatetime":"20261201100000","otherUserName":"Lee"},
      {"index":"3"}]})");
    // Unlike the notice page, the first parameter is a row offset and goes out unchanged: "20"
    // gives iDisplayStart=20.
    auto f = rest_job(27001, {"20", "say \"hi\""});
    ASSERT_TRUE(f->Execute()) << f->error().toStdString();
    const THttpPeerRequest sent = http.requests().back();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_TRUE(
        sent.target.startsWith("/svc/getUserHistory/me?iDisplayStart=20&iDisplayLength=20&"))
        << sent.target.toStdString();
    // The search word is escaped as JSON first and percent-encoded afterwards. query_item undoes
    // just the second step, so the backslashes before the quotes remain.
    EXPECT_EQ(query_item(sent, "sSearch"),
              R"({"searchType":"3","searchWord":"say \"hi\"","startDate":"","endDate":""})");
    ASSERT_EQ(f->sqlResult.Count(), 2) << "the row without a ring time is no call";
    const TNY_dadi_fetch_fields* second = f->sqlResult.GetFields(1);
    EXPECT_EQ(second->FieldString("otherUserName"), "Lee");
    // A call without the other side's number or a memo shows none, not the call before's.
    EXPECT_EQ(second->FieldString("otherPhoneNumber"), "");
    EXPECT_EQ(second->FieldString("originalMemo"), "");
    // The own number does carry over: the second record has none, and 2001 comes from the first.
    EXPECT_EQ(second->FieldString("myPhoneNumber"), "2001");
    EXPECT_EQ(second->FieldInteger("index"), 2);
    EXPECT_EQ(f->DataRowCount, 2);
    // The total is the service's totalDataCnt, independent of the two rows kept from this page.
    EXPECT_EQ(f->DataTotalCount, 42);

    // The other lists ask with their own search types.
    for (const auto& [command, type] : {std::pair{27002, "2"}, {27003, "97"}, {27004, "91"}}) {
        auto g = rest_job(command, {"0"});
        // The result is not checked, since the loop is about the request that went out.
        g->Execute();
        EXPECT_TRUE(query_item(http.requests().back(), "sSearch")
                        .startsWith(QStringLiteral("{\"searchType\":\"%1\"").arg(type)));
    }
}

TEST_F(RestJobs, CallIdsAndCallMemos) {
    answer(R"({"iTotalRecords":"1","data":{"callid":"C9"}})");
    // The key becomes a path segment, so its blank must be encoded as %20.
    auto id = rest_job(27005, {"K 1"});
    EXPECT_TRUE(id->Execute());
    EXPECT_EQ(http.requests().back().target, "/svc/inputNYMCallMemo/me/K%201");
    EXPECT_EQ(id->result_value, "C9");
    EXPECT_EQ(id->DataRowCount, 1);

    // Zero records is a valid answer: the job still succeeds, with an empty result and a row count
    // of 0.
    answer(R"({"iTotalRecords":"0"})");
    auto none = rest_job(27005, {"K2"});
    EXPECT_TRUE(none->Execute());
    EXPECT_EQ(none->result_value, "");
    EXPECT_EQ(none->DataRowCount, 0);

    answer(R"({"msg":"saved"})");
    auto save = rest_job(27006, {"S1", "Call back"});
    EXPECT_TRUE(save->Execute());
    const THttpPeerRequest edit = http.requests().back();
    EXPECT_EQ(edit.target, "/svc/editNYMCallMemo");
    EXPECT_TRUE(edit.body.contains("name=\"showKey\"") && edit.body.contains("Call back"));
    EXPECT_EQ(save->result_value, "saved");

    answer(R"({"memo":"Call back"})");
    auto read = rest_job(27007, {"S1"});
    EXPECT_TRUE(read->Execute());
    EXPECT_EQ(read->result_value, "Call back");

    // The memo edit service says whether it kept the memo.
    settings([this](TNY_dadi_config& c) { c.Env_call_memo_edit_url = http.url("/memo/edit"); });
    answer(R"({"result":"fail"})");
    auto edit_fail = rest_job(33019, {R"({"memo":"x"})"});
    // Both replies arrive the same way; the result text alone decides. The same job object is used
    // again below, so an earlier failure must not stick.
    EXPECT_FALSE(save_memo(*edit_fail));
    answer(R"({"result":"success"})");
    EXPECT_TRUE(save_memo(*edit_fail));
    EXPECT_EQ(http.requests().back().target, "/memo/edit");
}
