// Internet transfers against the loopback HTTP(S) peer: the result texts, downloads through a
// part file (slow, cut, with wrong lengths, cancelled), the Content-Type extension rule, form
// bodies, the user agent, masked URLs in the log, and the text routines.
#include "net/internet_transfer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "net/net_test_support.h"
#include "peers/http_peer.h"
#include "peers/test_pki.h"

namespace {

// Settings and time-outs are shared by the whole process, so the fixture saves and changes them
// before each test and puts them back afterwards. Tests may therefore call update_config freely.
class InternetTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        // With the proxy setting off, requests go straight to the loopback peer, whatever the
        // loaded settings say.
        update_config([](TNY_dadi_config& c) { c.Env_use_proxy = false; });
        TNY_internet_timeouts t;
        // The short io limit keeps the silent-server test quick, and the longer whole limit leaves
        // room for the download that arrives in pieces.
        t.io_ms = 1000;
        t.whole_ms = 8000;
        set_internet_timeouts(t);
    }
    void TearDown() override {
        // The complete saved copy goes back, which also undoes changes made inside a test, such as
        // the CA file. TearDown runs even when an ASSERT ended the test early.
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        set_internet_timeouts({});
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        // The marker text keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    TNY_dadi_config saved_;
    QTemporaryDir dir;
};

TEST_F(InternetTransfer, ResultTextsAndCodes) {
    THttpPeer peer([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/missing")) reply.status = 404;
        reply.body = r.target;
        return reply;
    });
    QByteArray body, head;
    QString res = TOnInterNetDownLoad::DoHttpRequest(
        false, "GET", {}, {"X-Extra=1"}, peer.url("/a/b?x=1"), &head, {}, &body, {}, {});
    // The result text is a code, a bar, a message and the step in brackets. On success the message
    // is empty, so the bracket follows the bar directly.
    EXPECT_EQ(res, "200|[HttpQueryInfo-1]");
    EXPECT_EQ(body, "/a/b?x=1");  // the query stays in the request
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200"));
    const auto requests = peer.requests();
    EXPECT_EQ(requests.back().header("User-Agent"), kInternetAgent);
    EXPECT_EQ(requests.back().header("X-Extra"), "1");

    res = TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, peer.url("/missing"), nullptr,
                                             {}, &body, {}, {});
    EXPECT_EQ(res, "404|Not Found[HttpQueryInfo-2]");
    EXPECT_EQ(get_http_result_code(res), 404);

    // A closed port: nothing listens there once the peer is gone.
    const QString url = peer.url("/gone");
    peer.stop();
    res = TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, url, nullptr, {}, &body, {}, {});
    // Transport failures use the WinINet error numbers: 12029 for no connection, 12002 for a
    // time-out, 12005 for an invalid URL. They share one code field with HTTP statuses, and
    // is_wininet_net_error tells the two apart.
    EXPECT_EQ(res, "12029|Can not connect.[HTTPOpenRequest]");
    EXPECT_TRUE(is_wininet_net_error(get_http_result_code(res)));

    res = TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, "not a url", nullptr, {}, &body,
                                             {}, {});
    // This fails before any request step, so the text quotes the input and ends without a step in
    // brackets.
    EXPECT_EQ(res, "12005|[not a url] The url is invalid.");

    // The code is the number before the bar, or the whole text when there is no bar, as with
    // 12002. Empty or non-numeric input gives -1.
    for (const auto& [text, code] : std::vector<std::pair<QString, int>>{
             {"200|x", 200}, {"", -1}, {"abc|x", -1}, {"12002", 12002}, {"|x", -1}})
        EXPECT_EQ(get_http_result_code(text), code) << text.toStdString();
    EXPECT_FALSE(is_wininet_net_error(404));
    EXPECT_EQ(get_content_length("Date: x\r\nContent-Length: 42\r\n"), 42);
    // A length that is not a number reads as 0, not as an error code.
    EXPECT_EQ(get_content_length("Content-Length: many\r\n"), 0);
}

TEST_F(InternetTransfer, SilentServerTimesOut) {
    THttpPeer peer(http_reply(200, "{}", THttpPeerMode::silent));
    QByteArray body;
    const QString res = TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, peer.url("/s"),
                                                           nullptr, {}, &body, {}, {});
    EXPECT_EQ(res, "12002|Timeout.[HTTPOpenRequest]");
}

TEST_F(InternetTransfer, DownloadsGoThroughAPartFile) {
    // The content is 10003 bytes long, and the distinct tail shows that the last bytes arrived
    // too.
    const QByteArray content = QByteArray(10000, 'z') + "end";
    THttpPeer peer([&](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = content;
        reply.content_type = r.target.contains("vnd") ? "application/vnd.x-y" : "image/png";
        if (r.target.contains("evil")) reply.content_type = "image/../../x";
        if (r.target.contains("slow")) {
            // Pieces of 2500 bytes split the 10003 bytes into five, the last one holding 3, so
            // progress can be reported more than once.
            reply.drip_bytes = 2500;
            reply.drip_ms = 20;
        }
        // The connection ends after 4000 of 10003 bytes. In the next case all bytes are sent but
        // 10103 are announced, so 100 never come.
        if (r.target.contains("cut")) reply.cut_after = 4000;
        if (r.target.contains("long")) reply.announce_length = content.size() + 100;
        if (r.target.contains("missing")) reply.status = 404;  // with a body: the error page
        return reply;
    });
    const QString sub = dir.filePath("pics");  // one missing folder level is made

    EXPECT_EQ(TOnInterNetDownLoad::GetHttpFile(peer.url("/p"), sub + "/a", {}),
              "200|[HttpQueryInfo-1]");
    // The local name had no extension, so the content type supplied png. Names that already have
    // one, such as d.bin below, are kept.
    EXPECT_EQ(read(sub + "/a.png"), content);
    EXPECT_EQ(TOnInterNetDownLoad::GetHttpFile(peer.url("/vnd"), sub + "/b", {}),
              "200|[HttpQueryInfo-1]");
    EXPECT_TRUE(QFile::exists(sub + "/b.vnd"));
    TOnInterNetDownLoad::GetHttpFile(peer.url("/evil"), sub + "/c", {});
    // The reply type image/../../x yields an empty extension, so only the dot is added and the
    // file stays in its folder.
    EXPECT_TRUE(QFile::exists(sub + "/c."));  // no separators taken from the server

    // Slow but complete, with progress against the announced length.
    std::vector<std::pair<qint64, qint64>> seen;
    EXPECT_EQ(TOnInterNetDownLoad::GetHttpFile(peer.url("/slow"), sub + "/d.bin",
                                               [&](void*, qint64 total, qint64 done, bool&) {
                                                   seen.push_back({total, done});
                                               }),
              "200|[HttpQueryInfo-1]");
    EXPECT_EQ(read(sub + "/d.bin"), content);
    ASSERT_GE(seen.size(), 2u);
    // The callback gets the total first and the bytes done second. The last report must show both
    // as 10003.
    EXPECT_EQ(seen.back(), std::make_pair(qint64(content.size()), qint64(content.size())));

    // Cut short, announced too long, or an error page: failures, and an existing file stays
    // as it was.
    for (const char* path : {"/cut", "/long", "/missing"}) {
        // The old file is written anew on each pass, so a case that damaged it could not affect
        // the next one.
        QFile old(sub + "/keep.bin");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        const QString res = TOnInterNetDownLoad::GetHttpFile(peer.url(path), sub + "/keep.bin", {});
        // The path is compared through std::string because two char pointers would compare
        // addresses. The 404 comes from the peer, while the cut and overlong replies must give a
        // transport code of 12000 or more.
        EXPECT_GE(get_http_result_code(res), path == std::string("/missing") ? 404 : 12000)
            << path << res.toStdString();
        EXPECT_EQ(read(sub + "/keep.bin"), "previous") << path;
        EXPECT_FALSE(QFile::exists(sub + "/keep.bin.part")) << path;
    }

    // A progress callback that stops after the first block leaves no file behind.
    const QString res = TOnInterNetDownLoad::GetHttpFile(
        peer.url("/slow"), sub + "/e.bin", [](void*, qint64, qint64, bool& work) { work = false; });
    EXPECT_GE(get_http_result_code(res), 300);
    EXPECT_FALSE(QFile::exists(sub + "/e.bin"));
    EXPECT_FALSE(QFile::exists(sub + "/e.bin.part"));
}

TEST_F(InternetTransfer, HttpsWithTheSettingsCa) {
    TTestPki pki({"localhost"}, {"127.0.0.1"});
    const QString ca = dir.filePath("ca.pem");
    ASSERT_TRUE(pki.write_ca(ca));
    // The explicit length of 11 (6 + 1 + 4) keeps the zero byte inside the body. GetHttpData
    // returns only the text before it.
    THttpPeer peer(http_reply(200, QByteArray("secure\0tail", 11)), pki.server_ctx());
    EXPECT_EQ(TOnInterNetDownLoad::GetHttpData(peer.url("/x")), "");  // unknown CA
    // Changing the setting between two calls is enough for the next transfer to use the new CA.
    update_config([&](TNY_dadi_config& c) { c.Env_tls_ca_file = ca; });
    EXPECT_EQ(TOnInterNetDownLoad::GetHttpData(peer.url("/x")), "secure");
}

TEST_F(InternetTransfer, PreviewFetchesAndForms) {
    THttpPeer peer([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.content_type = "text/html; charset=EUC-KR";
        // The two bytes are one Hangul syllable in EUC-KR, so the expected text appears only if
        // the bytes are decoded with the charset the reply names.
        reply.body = r.target == "/blank" ? QByteArray("  ") : QByteArray("<p>\xc7\xd1</p>");
        return reply;
    });
    EXPECT_EQ(TOnInterNetDownLoad::GetUrlToHtml(peer.url("/k")), QString::fromUtf8("<p>한</p>"));
    // A body of nothing but blanks counts as a failed fetch, as does an address without a host.
    EXPECT_EQ(TOnInterNetDownLoad::GetUrlToHtml(peer.url("/blank")), "ERR");
    EXPECT_EQ(TOnInterNetDownLoad::GetUrlContent("http://"), "ERR");
    // The first request came from GetUrlToHtml, which sends no user agent, unlike DoHttpRequest
    // above.
    EXPECT_EQ(peer.requests().front().header("User-Agent"), "");

    QString url = "http://h/p?a=1&b=2";
    QByteArray body;
    // Both arguments are changed: the address is cut at the question mark, and the pairs move to
    // the body, each followed by an ampersand.
    TOnInterNetDownLoad::DoPostReqStream(url, body);
    EXPECT_EQ(url, "http://h/p");
    EXPECT_EQ(body, "a=1&b=2&");
    // Without a question mark the whole text is taken as form data. The escaped question mark is
    // decoded, the blank becomes %20, and no ampersand is added.
    url = "q=%3F x";
    body.clear();
    TOnInterNetDownLoad::DoPostReqStream(url, body);
    EXPECT_EQ(body, "q=?%20x");
}

TEST_F(InternetTransfer, LoggedUrlsAreMasked) {
    // The capture must exist before the request, or the lines to be checked are missed.
    TLogCapture log;
    THttpPeer peer;
    QByteArray body;
    (void)TOnInterNetDownLoad::DoHttpRequest(false, "GET", {}, {}, peer.url("/p?token=SECRET1"),
                                             nullptr, {}, &body, {}, {});
    const QString all = log.lines().join('\n');
    // Finding the masked form proves that the URL was logged at all. Without this check an empty
    // log would pass the next one.
    EXPECT_TRUE(all.contains("token=***"));
    EXPECT_FALSE(all.contains("SECRET1"));
}

TEST_F(InternetTransfer, TransferThreadDownloadsAndReports) {
    THttpPeer peer(http_reply(200, "file-body"));
    TOnInterNetDownLoad t;
    t.HostName = "127.0.0.1";
    t.Port = peer.port();
    t.DestFilename = "/files/x.bin";
    t.LocalFilename = dir.filePath("x.bin");
    // Execute is called directly on this thread, so the transfer is over when it returns and the
    // result can be read without waiting.
    t.Execute();
    EXPECT_TRUE(t.FTPResult()) << t.RetError().toStdString();
    EXPECT_EQ(read(dir.filePath("x.bin")), "file-body");
    EXPECT_EQ(peer.requests().back().target, "/files/x.bin");

    TOnInterNetDownLoad ftp;
    // This object takes the other transfer path, which ends with an error text because no user id
    // was set.
    ftp.HttpDownLoad = false;
    ftp.HostName = "127.0.0.1";
    ftp.Execute();
    EXPECT_FALSE(ftp.FTPResult());
    EXPECT_EQ(ftp.RetError(), "The user id is null.");
}

TEST(InternetTexts, UrlWordsAndImageSources) {
    EXPECT_TRUE(is_url_text("abc.def.ghi.jkl", false));
    EXPECT_FALSE(is_url_text("12.34.56.78.90", false));
    EXPECT_FALSE(is_url_text("http://a", false));
    EXPECT_TRUE(is_url_text("http://a", true));
    EXPECT_TRUE(is_url_text("www.example", false));
    EXPECT_FALSE(is_url_text("a b c.d.e.f.g", true));
    EXPECT_TRUE(is_plain_word("abc"));
    EXPECT_FALSE(is_plain_word("ab1"));
    EXPECT_FALSE(is_plain_word(" "));

    EXPECT_EQ(content_type_extension("image/png"), "png");
    EXPECT_EQ(content_type_extension("application/vnd.x-y"), "vnd");
    EXPECT_EQ(content_type_extension("text/plain; charset=utf-8"), "plain");
    // Separators are dropped and the text ends at the first dot, so a type sent by a server cannot
    // add a folder to the local name.
    EXPECT_EQ(content_type_extension("x/a\\b/../c"), "ab");

    const QString html =
        "<p><IMG alt=1 SRC=\"a.png\"><!-- <img src='hidden.png'> --><img src='b c.jpg'/>"
        "<img src=plain.gif><img data-src=\"no.png\"><img src=\"\"><img src=\"x&amp;y.png\">";
    // Tag and attribute names match in any letter case, and quotes may be double, single or
    // absent. The image inside the comment, the data-src attribute and the empty source are not
    // listed.
    EXPECT_EQ(html_img_sources(html), QStringList({"a.png", "b c.jpg", "plain.gif"}));
    EXPECT_TRUE(html_img_sources("  ").isEmpty());
}

}  // namespace
