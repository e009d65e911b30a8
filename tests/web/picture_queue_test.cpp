// The picture queue and the picture server calls against the HTTP peer, on real cache files.
#include "web/picture_queue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <atomic>

#include "config/skin_paths.h"
#include "core/process_state.h"
#include "graphics/picture_cache.h"
#include "picture_fixture.h"
#include "platform/context_post.h"

namespace {

// Runs the picture queue and the direct picture calls against a loopback HTTP peer and judges them
// by the requests the peer logged, the files left on disk and the flags in the request record.
// SetUp points the process-wide settings at this test's peer. Most tests call get_image_server
// themselves, on the test's own thread; the first one starts the queue and follows a batch from
// the requests through the queue thread to a repaint on the main thread. Settings and cache files
// outlive a test, so each one sets up the state it depends on.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings outlive the fixture and the peer's port is known only at run time. Without
        // this step a test would inherit the previous one's changes, such as port 1 or the company
        // mode "HTTP".
        server.use_settings();
        // Removes the pictures but not the ".inf" files beside them; a test that depends on a
        // recorded size writes its own.
        for (const char* id : {"same", "changed", "missing", "zero", "pkgdir"})
            QFile::remove(cache_file(QLatin1String(id)));
    }
    // TearDown runs before the fixture's members are destroyed, so the queue goes while the peer
    // can still answer. It also runs after tests that started no queue, which free_picture_queue
    // has to accept.
    void TearDown() override { free_picture_queue(); }

    // Sets just the id, which then names both ends: "changed" is compared with
    // cache_file("changed") and asked for as "/picture/changed.jpg".
    TNY_dadi_get_picture request(const QString& id, TNY_picture_thread_type type = upict_none) {
        TNY_dadi_get_picture r(type);
        r.user_id = id;
        return r;
    }

    PictureServer server;
};

// One batch holds the three outcomes of a HEAD: same size, different size and 404. The three ids
// go through the queue together, so the single event at the end also shows that a failed picture
// doesn't stop the batch.
TEST_F(Pictures, QueueAsksHeadFirstAndFetchesOnlyChangedPictures) {
    const QByteArray fresh = png_bytes(200, 80);
    write_bytes(cache_file("same"), QByteArray(1234, 'x'));
    // The ".inf" file holds, as decimal text, the length the server's copy had. Here 1234 equals
    // the length HEAD will announce, so no GET follows. The bodies differ ('x' and 'y') so that an
    // unwanted download would show in the file.
    write_bytes(cache_file("same") + ".inf", "1234");
    server.set("same", {QByteArray(1234, 'y')});
    write_bytes(cache_file("changed"), png_bytes(50, 50));
    // A recorded size of 3 can't equal the length of a real PNG, so this picture must be
    // downloaded.
    write_bytes(cache_file("changed") + ".inf", "3");
    server.set("changed", {fresh});
    // Painted once before: the paints keep the decoded picture by its file.
    ASSERT_EQ(gfx_cached_picture(cache_file("changed")).size(), QSize(50, 50));
    write_bytes(cache_file("missing"), "keep");  // the server no longer has it: 404

    // The handler writes these on the queue thread while the test reads them on the main thread,
    // hence the atomics. Both flags start at the opposite of the expected value, so a callback
    // that never ran fails the checks.
    std::atomic<int> events{0}, repaints{0};
    std::atomic<bool> event_on_main{true}, repaint_on_main{false};
    QThread* main_thread = QThread::currentThread();
    start_picture_queue();
    ASSERT_NE(picture_queue(), nullptr);
    // Set before the first request, so no event can be missed. The lambdas hold the test's locals
    // by reference, which is why the body must wait for the repaint before it returns.
    picture_queue()->SetOnAfterDoRun([&](QObject*, TNY_dadi_get_picture*) {
        ++events;
        event_on_main = QThread::currentThread() == main_thread;
        post_to_context(qApp, [&] {
            repaint_on_main = QThread::currentThread() == main_thread;
            ++repaints;
        });
    });
    for (const char* id : {"same", "changed", "missing"})
        ASSERT_TRUE(request_user_picture(add_person(QLatin1String(id), QLatin1String(id)),
                                         upict_buddy_treeview, false));
    // A null person is the end marker. Three list pictures are far below the batch limit, so it is
    // the marker that brings the event.
    ASSERT_TRUE(request_user_picture(nullptr, upict_buddy_treeview, false));
    // qWaitFor keeps processing events, which the posted repaint needs; a plain blocking wait
    // would hold up the main thread it has to run on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repaints.load() == 1; }, 10000));
    // Leaves time for a wrong second event to arrive before the counts are checked.
    QTest::qWait(50);

    EXPECT_EQ(events.load(), 1) << "one batch event, at the end marker";
    EXPECT_FALSE(event_on_main.load()) << "the event runs on the queue thread";
    EXPECT_TRUE(repaint_on_main.load()) << "the repaint it posts runs on the main thread";

    EXPECT_EQ(server.count("HEAD", "/picture/same.jpg"), 1);
    EXPECT_EQ(server.count("GET", "/picture/same.jpg"), 0);
    EXPECT_EQ(read_bytes(cache_file("same")), QByteArray(1234, 'x'));

    EXPECT_EQ(server.count("HEAD", "/picture/changed.jpg"), 1);
    EXPECT_EQ(server.count("GET", "/picture/changed.jpg"), 1);
    const QByteArray stored = read_bytes(cache_file("changed"));
    EXPECT_TRUE(stored.startsWith("BM")) << "stored as BMP";
    // The sides are limited separately, without keeping the proportions: 200x80 becomes 120x80,
    // where proportional scaling would give 120x48.
    const QImage img = QImage::fromData(stored, "BMP");
    EXPECT_EQ(img.size(), QSize(120, 80)) << "each side cut to 120 on its own";
    // The recorded size is that of the PNG as served, not of the BMP on disk. The next HEAD is
    // compared with it, so recording the BMP's size would cause a new download each time.
    EXPECT_EQ(read_bytes(cache_file("changed") + ".inf"), QByteArray::number(fresh.size()));
    // The same file was painted as 50x50 above, so the download must also have dropped the decoded
    // picture kept under that name.
    EXPECT_EQ(gfx_cached_picture(cache_file("changed")).size(), QSize(120, 80))
        << "the next paint draws the new picture";
    EXPECT_FALSE(QFileInfo::exists(cache_file("changed") + ".part"));
    // The registration is posted to the main thread and may come later than the repaint, so it is
    // waited for rather than checked at once.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return profile_picture_cache.contains(cache_file("changed")); }, 2000))
        << "registered for painting on the main thread";

    EXPECT_EQ(server.count("GET", "/picture/missing.jpg"), 0);
    EXPECT_EQ(read_bytes(cache_file("missing")), "keep") << "the old picture stays in use";
}

TEST_F(Pictures, FailedHeadSetsTheFlagsByCode) {
    // All four codes set http_error, but just 404 and 405 also set failConnect, the flag a refused
    // connection sets too.
    struct Case {
        int status;
        bool fail_connect;
    } cases[] = {{404, true}, {405, true}, {500, false}, {403, false}};
    for (const Case& c : cases) {
        server.set("missing", {"x", c.status});
        // A fresh record for each code; with a shared one, failConnect from 404 would still be set
        // when 500 is checked.
        TNY_dadi_get_picture r = request("missing");
        int counter = 0;
        EXPECT_FALSE(get_image_server(r, counter, {})) << c.status;
        EXPECT_TRUE(r.http_error) << c.status;
        EXPECT_EQ(r.failConnect, c.fail_connect) << c.status;
    }
    // Nobody listens: a connection error of the transfer layer.
    update_config([](TNY_dadi_config& c) { c.Env_http_port = 1; });
    TNY_dadi_get_picture r = request("missing");
    int counter = 0;
    EXPECT_FALSE(get_image_server(r, counter, {}));
    EXPECT_TRUE(r.failConnect);
}

TEST_F(Pictures, ZeroSizeFileFallsBackToTheFileSize) {
    write_bytes(cache_file("zero"), "1234567");
    // A recorded size of 0 counts as unknown, and the length of the cached file takes its place:
    // "1234567" has 7 bytes and so has the served "abcdefg", which makes it a hit without a GET.
    write_bytes(cache_file("zero") + ".inf", "0");
    server.set("zero", {"abcdefg"});
    TNY_dadi_get_picture r = request("zero");
    int counter = 0;
    EXPECT_TRUE(get_image_server(r, counter, {}));
    EXPECT_EQ(server.count("GET"), 0);
    // List pictures raise their event when the counter has reached 100. From -99 that is 199 steps
    // away instead of the 100 from zero, so unchanged pictures cause fewer repaints.
    EXPECT_EQ(counter, -99) << "a hit starts a longer batch";
}

TEST_F(Pictures, UndecodableDownloadIsKeptAsItCame) {
    server.set("changed", {"not a picture"});
    TNY_dadi_get_picture r = request("changed");
    int counter = 0;
    // A body that can't be decoded still counts as a successful download and is stored without the
    // BMP conversion. Code that reads the cache therefore can't assume that a file in it is a
    // picture.
    EXPECT_TRUE(get_image_server(r, counter, {}));
    EXPECT_EQ(read_bytes(cache_file("changed")), "not a picture");
}

TEST_F(Pictures, CutDownloadKeepsTheCachedPicture) {
    write_bytes(cache_file("changed"), "old");
    // Replaces the table, so server.set has no part here. HEAD announces 5000 bytes, unlike the 3
    // in the cache, which starts a GET that breaks off after 100.
    server.peer.set_responder([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = QByteArray(5000, 'z');
        if (r.method == "GET")
            reply.cut_after = 100;
        else
            reply.body.clear(), reply.announce_length = 5000;
        return reply;
    });
    TNY_dadi_get_picture r = request("changed");
    int counter = 0;
    EXPECT_FALSE(get_image_server(r, counter, {}));
    EXPECT_TRUE(r.http_error);
    // A download may replace the cached file only once it is complete; after a broken one the old
    // picture stays and the partial file is gone.
    EXPECT_EQ(read_bytes(cache_file("changed")), "old");
    EXPECT_FALSE(QFileInfo::exists(cache_file("changed") + ".part"));
}

TEST_F(Pictures, BatchEventFiresPerHundredAndAtOnceForSingleItems) {
    // List pictures are counted: 5 becomes 6 without an event, while 100 raises one and returns to
    // 0. The other three types raise theirs at once and still count 5 up to 6, so a single item
    // doesn't restart a running batch.
    struct Case {
        TNY_picture_thread_type type;
        int counter_before;
        int events;
        int counter_after;
    } cases[] = {
        {upict_buddy_treeview, 5, 0, 6}, {upict_buddy_treeview, 100, 1, 0},
        {upict_chat_item, 5, 1, 6},      {upict_inout_item, 5, 1, 6},
        {upict_all_item, 5, 1, 6},
    };
    for (const Case& c : cases) {
        // Forces a real download in each case. A hit would set the counter to -99, as in the
        // zero-size test, and hide the counting.
        QFile::remove(cache_file("changed"));
        server.set("changed", {png_bytes(10, 10)});
        TNY_dadi_get_picture r = request("changed", c.type);
        int counter = c.counter_before, events = 0;
        EXPECT_TRUE(
            get_image_server(r, counter, [&](QObject*, TNY_dadi_get_picture*) { ++events; }));
        EXPECT_EQ(events, c.events) << int(c.type) << " " << c.counter_before;
        EXPECT_EQ(counter, c.counter_after) << int(c.type) << " " << c.counter_before;
    }
}

TEST_F(Pictures, ReservedAndUnsafeIdsAreNeverFetched) {
    // The id becomes part of a file path and of a URL, so one with a slash or ".." could point
    // outside the cache folder. The reserved ids have fixed skin pictures instead. Both kinds are
    // refused before even a HEAD is sent.
    for (const char* id : {"velmor_sys_chat_bot", "velmor_sys_birthday", "../etc", "a/b", ".."}) {
        TNY_dadi_get_picture r = request(QLatin1String(id));
        int counter = 0;
        EXPECT_FALSE(get_image_server(r, counter, {})) << id;
    }
    EXPECT_EQ(server.peer.request_count(), 0);
    EXPECT_TRUE(get_user_picture_file(add_person("velmor_sys_birthday", "b"))
                    .endsWith("/birth_person.png"));
    EXPECT_TRUE(get_user_picture_file(add_person("velmor_sys_chat_bot", "c"))
                    .endsWith("/chat_bot_person.png"));
}

TEST_F(Pictures, APersonWithoutAPictureGetsTheDefaultHisNameChooses) {
    // The lists choose the default by the name ("S": the third); the bars asked by id got the
    // first ("s") beside them.
    QFile::remove(cache_file("slindqvist"));
    TNY_contacts_item* sara = add_person("slindqvist", "Sara Lindqvist");
    const std::string by_name = default_person_picture("Sara Lindqvist").toStdString();
    // Guards the checks below: if name and id led to the same default picture, they would pass
    // whichever of the two was used.
    ASSERT_NE(by_name, default_person_picture("slindqvist").toStdString());
    // Gets just the id, so it has to find the registered person first to choose by the name.
    EXPECT_EQ(get_cached_picture_file("slindqvist").toStdString(), by_name);
    EXPECT_EQ(get_user_picture_file(sara).toStdString(), by_name);
    EXPECT_TRUE(is_default_user_picture(QString::fromStdString(by_name)));
    // Nobody known by the id: the id chooses.
    EXPECT_EQ(get_cached_picture_file("Zed_unknown").toStdString(),
              default_person_picture("Zed_unknown").toStdString());
}

TEST_F(Pictures, ChangedOwnPictureIsUsedWithoutAskingTheServer) {
    // A file in the change folder under the person's id comes before both the cache and the
    // server, and counts as success without a HEAD.
    const QString changed = folder_tree().picture_change_dir + "/mine";
    write_bytes(changed, "chg");
    TNY_dadi_get_picture r = request("mine");
    int counter = 0;
    EXPECT_TRUE(get_image_server(r, counter, {}));
    EXPECT_EQ(server.peer.request_count(), 0);
    EXPECT_EQ(get_cached_picture_file("mine"), changed);
    // SetUp cleans just the cache folder, so the test removes this file itself. The checks above
    // are EXPECTs, so a failing one doesn't skip this line.
    QFile::remove(changed);
}

TEST_F(Pictures, LinkIconIsFetchedOnlyForAUrlWithAHost) {
    // In this mode a position that is a full address is used as it stands; under "LOCAL" it would
    // be appended to the server's "/picture/" path.
    update_config([](TNY_dadi_config& c) { c.Env_user_info_company = "HTTP"; });
    QFile::remove(cache_file("ERP"));
    server.peer.set_responder([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = png_bytes(16, 16);
        // The length must be taken before the body is cleared, or HEAD would announce 0.
        if (r.method == "HEAD") reply.announce_length = reply.body.size(), reply.body.clear();
        return reply;
    });
    fetch_link_dadi_icon("ERP", "no host here");
    EXPECT_EQ(server.peer.request_count(), 0);
    fetch_link_dadi_icon("ERP", server.peer.url("/icons/erp.png"));
    EXPECT_EQ(server.count("GET", "/icons/erp.png"), 1);
    EXPECT_TRUE(read_bytes(cache_file("ERP")).startsWith("BM"));
}

TEST_F(Pictures, PictureUrlFollowsTheCompanyMode) {
    // A position of blanks counts as empty. In the "LOCAL" rows a real info address beats the
    // position, in the "HTTP" rows the position beats the info address, and "OTHER" puts the
    // position under the server's picture path and uses the info address when there is none. The
    // "(%USER_ID%)" mark comes back unreplaced, so filling in the id is a separate step.
    struct Case {
        const char* mode;
        const char* info_url;
        const char* pos;
        const char* url;
    } cases[] = {
        {"LOCAL", "NO", "", "http://h:81/picture/(%USER_ID%).jpg"},
        {"velmor", "", "  ", "http://h:81/picture/(%USER_ID%).jpg"},
        {"LOCAL", "NO", "p.jpg", "http://h:81/picture/p.jpg"},
        {"LOCAL", "http://u/(%USER_ID%)", "p.jpg", "http://u/(%USER_ID%)"},
        {"HTTP", "http://u/(%USER_ID%)", "   ", "http://u/(%USER_ID%)"},
        {"HTTP", "http://u/", "http://pos/x.jpg", "http://pos/x.jpg"},
        {"OTHER", "http://u/", "p.jpg", "http://h:81/picture/p.jpg"},
        {"OTHER", "http://u/", "", "http://u/"},
    };
    for (const Case& c : cases) {
        // Works on a copy passed as an argument, so the shared settings keep pointing at the peer.
        auto cfg = std::make_shared<TNY_dadi_config>(*config());
        cfg->Env_http_ip = "h";
        cfg->Env_http_port = 81;
        cfg->Env_user_info_company = c.mode;
        cfg->Env_user_info_url = c.info_url;
        EXPECT_EQ(get_picture_url(*cfg, c.pos), QString::fromLatin1(c.url)) << c.mode << c.pos;
    }
}

TEST_F(Pictures, ServerImageTakesItsExtensionFromItsBytes) {
    const QString folder = folder_tree().image_dir;
    QDir().mkpath(folder);
    server.peer.set_responder([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        reply.body = r.target.contains("plain") ? QByteArray("no magic") : png_bytes(4, 4);
        if (r.method == "HEAD") reply.announce_length = reply.body.size(), reply.body.clear();
        return reply;
    });
    QString file;
    // The ".img" of the address is dropped: bytes of no known format give ".jpg", PNG bytes give
    // ".png". In the second call the base name comes from the "name" parameter, not from the path,
    // so "get?name=pic.img" becomes "pic.png".
    ASSERT_TRUE(download_image_package(server.peer.url("/img/plain.img"), folder, false, &file));
    EXPECT_EQ(file, folder + "/plain.jpg");
    EXPECT_EQ(read_bytes(file), "no magic");
    ASSERT_TRUE(
        download_image_package(server.peer.url("/img/get?name=pic.img"), folder, false, &file));
    EXPECT_EQ(file, folder + "/pic.png");
    // With the cache trusted an existing file is taken as it is, without a request.
    const int before = server.peer.request_count();
    // The name keeps its ".img" here; the bytes are not examined for a file that is already there,
    // or "x" would have led to ".jpg".
    write_bytes(folder + "/kept.img", "x");
    EXPECT_TRUE(download_image_package(server.peer.url("/img/kept.img"), folder, true, &file));
    EXPECT_EQ(file, folder + "/kept.img");
    EXPECT_EQ(server.peer.request_count(), before);
}

TEST_F(Pictures, OwnPictureUploadAndDelete) {
    set_own_user_id("me");
    // Cleared first, so that the path found after the upload can only have been set by the upload.
    set_own_picture_file({});
    const QString source = folder_tree().image_dir + "/upload.jpg";
    QDir().mkpath(folder_tree().image_dir);
    write_bytes(source, "JPEGDATA");
    TNY_dadi_get_picture r = request("me");
    ASSERT_TRUE(put_image_server(r, source));
    const auto reqs = server.peer.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_TRUE(reqs[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QByteArray body = reqs[0].body;
    // The exact line breaks matter: in multipart data an empty line separates a part's headers
    // from its value.
    EXPECT_TRUE(body.contains("name=\"CMD\"\r\n\r\nPROFILE_PICTURE_UPDATE\r\n"));
    EXPECT_TRUE(body.contains("name=\"USER_ID\"\r\n\r\nme\r\n"));
    EXPECT_TRUE(
        body.contains("name=\"PIC_FILE\"; filename=\"upload.jpg\"\r\nContent-Type: "
                      "image/jpg\r\n\r\nJPEGDATA\r\n"));
    // The uploaded bytes go into the cache as they are, without the BMP conversion that downloads
    // get.
    EXPECT_EQ(read_bytes(cache_file("me")), "JPEGDATA");
    EXPECT_EQ(own_picture_file(), cache_file("me"));

    // Written by hand so that the delete has a size file to remove; one left behind would describe
    // a picture that no longer exists.
    write_bytes(cache_file("me") + ".inf", "8");
    ASSERT_TRUE(del_image_server(r));
    EXPECT_TRUE(server.peer.requests().back().body.contains("PROFILE_PICTURE_DELETE"));
    EXPECT_FALSE(QFileInfo::exists(cache_file("me")));
    EXPECT_FALSE(QFileInfo::exists(cache_file("me") + ".inf"));
    EXPECT_TRUE(own_picture_file().isEmpty());
    EXPECT_FALSE(put_image_server(r, source + ".none"));
}

TEST_F(Pictures, EmoticonPackIsSavedUnderItsCode) {
    server.peer.set_responder(http_reply(200, "PK-zip-bytes"));
    // The id tells the kind of request here, while the address with the pack's code travels in
    // user_pic_pos.
    TNY_dadi_get_picture r = request(QLatin1String(kPictureEmoticon));
    r.user_pic_pos = server.peer.url("/emo_file_load?emo_code=E7");
    QString file;
    get_emoticon_server(r, &file);
    EXPECT_EQ(file, folder_tree().emoticons_dir + "/E7.zip");
    EXPECT_EQ(read_bytes(file), "PK-zip-bytes");

    // The code becomes the file name, so "../../x" would lead out of the emoticon folder. The
    // variable still holds the E7 path from the first call, so finding it empty shows that a
    // refusal clears it.
    r.user_pic_pos = server.peer.url("/emo_file_load?emo_code=../../x");
    get_emoticon_server(r, &file);
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(server.peer.request_count(), 1) << "an unsafe code is not fetched";
    r.user_pic_pos = "NO";
    get_emoticon_server(r, &file);
    EXPECT_TRUE(file.isEmpty());
}

}  // namespace
