// File-server uploads against the local FS peer: every cipher method over the sizes around the
// block boundaries, the frames and modes on the wire, cancel and break reasons, refusals, a
// peer that drops, stalls or ends with a wrong reply, and the refusals made before connecting.
// A failing random source is put in through the RAND_METHOD interface, deprecated in OpenSSL 3
// but still honoured by RAND_bytes.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <mutex>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/text_lookup.h"
#include "net/fs_client.h"
#include "peers/fs_peer.h"

namespace {

struct TLineFields {
    QString path, svr_name = "old-name", subject;
    int port = 0;
    double size = 0, pos = -1, max_pos = 0, progress_max = 0;
    TNYChatDownloadState state = rdsSending, click = rdsSending;
    std::vector<TNYChatDownloadState> states;
    bool is_deleted = false, is_working = false, form_close = false, run_file_work = true;
    bool hold_redraws = false;
    QStringList redraws;
    std::function<void()> on_redraw;  // runs outside the lock
};

// A file line that records what the transfer does with it. The redraw queue drains at once
// unless hold_redraws is set.
class TLineRecorder : public TNY_ftp_line, public TLineFields {
public:
    template <class F>
    auto g(F f) const {
        std::lock_guard l(lock);
        return f();
    }
    template <class F>
    void s(F f) {
        std::lock_guard l(lock);
        f();
    }
    void reset() {
        std::lock_guard l(lock);
        static_cast<TLineFields&>(*this) = TLineFields{};
    }
    QString file_name() const override { return path; }
    QString file_svr_name() const override {
        return g([&] { return svr_name; });
    }
    void set_file_svr_name(const QString& n) override {
        s([&] { svr_name = n; });
    }
    QString ftp_host() const override { return "127.0.0.1"; }
    int ftp_port() const override { return port; }
    bool ftp_p2p() const override { return false; }
    double file_size() const override { return size; }
    TNYChatDownloadState DownloadState() const override {
        return g([&] { return state; });
    }
    void set_DownloadState(TNYChatDownloadState v) override {
        s([&] {
            state = v;
            states.push_back(v);
        });
    }
    TNYChatDownloadState ClickDownloadState() const override {
        return g([&] { return click; });
    }
    void set_ClickDownloadState(TNYChatDownloadState v) override {
        s([&] { click = v; });
    }
    void set_Subject(const QString& t) override {
        s([&] { subject = t; });
    }
    bool deleted() const override {
        return g([&] { return is_deleted; });
    }
    bool working() const override {
        return g([&] { return is_working; });
    }
    void set_ProgressPos(double p) override {
        s([&] {
            pos = p;
            max_pos = std::max(max_pos, p);
        });
    }
    void set_ProgressMax(double m) override {
        s([&] { progress_max = m; });
    }
    bool FormClose() const override {
        return g([&] { return form_close; });
    }
    void set_RunFileWork(bool r) override {
        s([&] { run_file_work = r; });
    }
    void AddDrawDataDrawinfo(bool force, int number, const QString& label) override {
        std::function<void()> hook;
        {
            std::lock_guard l(lock);
            if (!force && is_working) return;
            is_working = hold_redraws;
            redraws.push_back((force ? "!" : "") + label);
            EXPECT_EQ(number, -5);
            hook = on_redraw;
        }
        if (hook) hook();
    }
    [[nodiscard]] int progress_redraws() {
        std::lock_guard l(lock);
        return int(std::count(redraws.begin(), redraws.end(), QString("Upload-ing")));
    }

    mutable std::mutex lock;
};

class FsUpload : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *config();
        update_config([](TNY_dadi_config& c) {
            c.Env_fs_ip = "127.0.0.1";
            c.Env_use_proxy = false;
        });
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        peer_options.session_key = builtin_keys()->ots_key;
        peer_options.aes_key = builtin_keys()->aes_key;
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
    }
    QByteArray make_file(const QString& name, qint64 size) {
        std::vector<quint32> words(size_t(size / 4 + 1));
        QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
        const QByteArray bytes(reinterpret_cast<const char*>(words.data()), size);
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        line.path = f.fileName();
        line.size = double(size);
        return bytes;
    }
    std::unique_ptr<TNY_ftp> client(const QString& method) {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        auto ftp = std::make_unique<TNY_ftp>(o);
        ftp->Lineinfo = &line;
        ftp->session_key = builtin_keys()->ots_key;
        ftp->enrypt_method = method;
        ftp->set_user_id("kim");
        ftp->OnError = [this](TNY_ftp*, const QString& t, TNY_error_position p) {
            states << QString::number(int(p)) + ":" + t;
        };
        return ftp;
    }

    TNY_dadi_config saved_;
    QTemporaryDir dir;
    TLineRecorder line;
    TFsPeerOptions peer_options;
    QStringList states;
};

TEST_F(FsUpload, EveryMethodDeliversTheFileByteForByte) {
    const qint64 sizes[] = {0, 1, 4080, 4096, 4097, 10 * 1024 * 1024};
    for (const QString method : {"NO", "OTS", "AES-256"}) {
        for (qint64 size : sizes) {
            SCOPED_TRACE(method.toStdString() + " " + std::to_string(size));
            TFsPeer peer(peer_options);
            line.reset();
            line.port = peer.port();
            const QByteArray original = make_file("up.bin", size);
            states.clear();
            client(method)->upload_file(false);

            const auto uploads = peer.wait_uploads(1);
            ASSERT_EQ(uploads.size(), 1u);
            const TFsPeerUpload& u = uploads[0];
            EXPECT_FALSE(u.decipher_failed);
            EXPECT_TRUE(u.data == original);
            EXPECT_TRUE(u.got_end);
            EXPECT_FALSE(u.got_abort);
            EXPECT_EQ(u.user_id, "kim");
            EXPECT_EQ(u.file_name, "up.bin");
            EXPECT_EQ(u.announce_command, 7002);
            EXPECT_EQ(u.key_size, 140);
            const int mode = method == "AES-256" ? 4 : 1;
            EXPECT_EQ(u.login_mode, mode);
            EXPECT_EQ(u.key_mode, mode);
            EXPECT_EQ(u.end_mode, mode);
            for (int m : u.block_modes) EXPECT_EQ(m, mode);

            EXPECT_EQ(line.state, rdsComplete);
            EXPECT_EQ(line.svr_name, "svr_0001.dat");
            EXPECT_FALSE(line.run_file_work);
            EXPECT_EQ(line.pos, 0);
            EXPECT_EQ(line.progress_max, double(size));
            if (size > 0) EXPECT_GE(line.max_pos, double(size));  // 100 % was shown
            EXPECT_EQ(line.redraws.last(), "!Upload-Complete");
            EXPECT_EQ(states, QStringList{"0:Uploading."});
        }
    }
}

TEST_F(FsUpload, BlockFramesAndKeyRecords) {
    struct Case {
        QString method;
        qint64 size;
        std::vector<std::int32_t> blocks;
        QString header_start;
        int header_length;  // -1: not checked
        std::int32_t announce_mode;
    };
    const Case cases[] = {
        {"OTS", 0, {}, "OTS|", 12, 1},
        {"OTS", 4096, {4096}, "OTS|", 12, 1},
        {"OTS", 4106, {4096, 10}, "OTS|", 12, 1},
        {"OTP", 5, {5}, "OTS|", 12, 1},
        {"AES-256", 4096, {4096, 32}, "AES-256|", -1, 1},
        {"AES-256", 1, {16}, "AES-256|", -1, 1},
        {"NO", 3, {3}, "NO|", 3, 1},
        {"NO_SERVER", 4097, {4096, 1}, "NO_SERVER|", 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(c.size));
        TFsPeer peer(peer_options);
        line.reset();
        line.port = peer.port();
        const QByteArray original = make_file("b.bin", c.size);
        client(c.method)->upload_file(c.method == "OTP");
        const auto uploads = peer.wait_uploads(1);
        ASSERT_EQ(uploads.size(), 1u);
        const TFsPeerUpload& u = uploads[0];
        EXPECT_EQ(u.block_sizes, c.blocks);
        EXPECT_TRUE(u.key_header.startsWith(c.header_start)) << u.key_header.toStdString();
        if (c.header_length >= 0) EXPECT_EQ(u.key_header.size(), c.header_length);
        EXPECT_EQ(u.announce_mode, c.announce_mode);
        EXPECT_EQ(u.key_mode, c.method == "NO_SERVER" ? 3 : c.method == "AES-256" ? 4 : 1);
        EXPECT_EQ(u.announce_command, c.method == "OTP" ? 7102 : 7002);
        EXPECT_TRUE(u.data == original);
        EXPECT_EQ(line.state, rdsComplete);
    }
}

TEST_F(FsUpload, ABreakStopsBeforeTheNextBlockAndAborts) {
    struct Case {
        QString reason;
        std::function<void(TLineRecorder&)> act;
    };
    const Case cases[] = {
        {"rdsCancel", [](TLineRecorder& l) { l.state = rdsCancel; }},
        {"rdsCancel", [](TLineRecorder& l) { l.click = rdsCancel; }},
        {"Program Close", [](TLineRecorder& l) { l.form_close = true; }},
        {"Delete", [](TLineRecorder& l) { l.is_deleted = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        TFsPeer peer(peer_options);
        line.reset();
        line.port = peer.port();
        make_file("big.bin", 1024 * 1024);
        line.on_redraw = [&] {
            if (line.progress_redraws() == 3) c.act(line);
        };
        states.clear();
        auto ftp = client("OTS");
        ftp->upload_file(false);

        const auto uploads = peer.wait_uploads(1);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_TRUE(uploads[0].got_abort);
        EXPECT_FALSE(uploads[0].got_end);
        EXPECT_EQ(uploads[0].block_sizes.size(), 3u);
        const QString text = "Break[" + c.reason + "] failed.[" + line.path + "]";
        EXPECT_TRUE(ftp->BreakStop());
        EXPECT_EQ(line.subject, text);
        EXPECT_NE(line.state, rdsComplete);
        EXPECT_NE(line.state, rdsError);
        EXPECT_EQ(line.svr_name, "old-name");
        EXPECT_FALSE(line.run_file_work);
        EXPECT_EQ(states.last(), "0:" + text);
        if (c.reason != "Delete") EXPECT_TRUE(line.redraws.contains("!Break(True)-12428/1048576"));
    }
}

TEST_F(FsUpload, ProgressRedrawsWaitForTheQueuedOne) {
    TFsPeer peer(peer_options);
    line.port = peer.port();
    line.hold_redraws = true;  // nothing is drawn while the upload runs
    make_file("p.bin", 64 * 1024);
    client("OTS")->upload_file(false);
    EXPECT_EQ(line.progress_redraws(), 1);
    EXPECT_EQ(line.max_pos, 140 + 4096);
    EXPECT_EQ(line.state, rdsComplete);
}

TEST_F(FsUpload, FailuresNeverLeaveTheLineComplete) {
    struct Case {
        TFsPeerFault fault;
        int blocks;
        QString text_start;
        bool abort_seen;
    };
    const Case cases[] = {
        {TFsPeerFault::refuse_login, 0,
         "The file server did not accept the login. (IP=127.0.0.1 Port=", false},
        {TFsPeerFault::refuse_file, 0, "The file server did not accept the file. (", false},
        {TFsPeerFault::drop_after, 5, "<", false},
        {TFsPeerFault::stall_end, 0, "<", false},
        // The server answered the end with something other than the stored name.
        {TFsPeerFault::wrong_end_reply, 0, "<", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fault));
        TFsPeerOptions o = peer_options;
        o.fault = c.fault;
        o.fault_blocks = c.blocks;
        TFsPeer peer(o);
        line.reset();
        line.port = peer.port();
        make_file("f.bin", c.fault == TFsPeerFault::drop_after ? 8 * 1024 * 1024 : 10000);
        states.clear();
        auto ftp = client("OTS");
        ftp->reply_timeout_ms = 300;
        ftp->upload_file(false);

        EXPECT_EQ(line.state, rdsError);
        EXPECT_TRUE(line.subject.startsWith(c.text_start)) << line.subject.toStdString();
        EXPECT_EQ(line.svr_name, "old-name");
        EXPECT_FALSE(line.run_file_work);
        EXPECT_TRUE(ftp->BreakStop());
        EXPECT_TRUE(states.last().startsWith("1:"));
        EXPECT_EQ(std::count_if(states.begin(), states.end(),
                                [](const QString& s) { return s.startsWith("1:"); }),
                  1);
        EXPECT_EQ(std::find(line.states.begin(), line.states.end(), rdsComplete),
                  line.states.end());
        if (c.fault == TFsPeerFault::stall_end) peer.stop();
        const auto uploads = peer.wait_uploads(1);
        ASSERT_EQ(uploads.size(), 1u);
        if (c.abort_seen) EXPECT_TRUE(uploads[0].got_abort);
    }
    EXPECT_TRUE(line.subject.startsWith("<" + line.path + ">[FS_UPLOADEND] command-FS_ERROR"));
}

TEST_F(FsUpload, RefusalsBeforeAnythingIsSent) {
    TFsPeer peer(peer_options);
    line.port = peer.port();
    make_file("r.bin", 10);
    auto unknown = client("ROT13");
    unknown->upload_file(false);
    EXPECT_EQ(line.state, rdsError);
    EXPECT_EQ(line.subject, "<" + line.path + ">[FS_UPLOADSEND] unsupported cipher method(ROT13)");

    line.state = rdsSending;
    auto no_key = client("OTS");
    no_key->session_key.clear();
    no_key->upload_file(false);
    EXPECT_EQ(line.state, rdsError);
    EXPECT_EQ(peer.accepted(), 0);

    line.state = rdsSending;
    line.path = dir.filePath("missing.bin");
    client("OTS")->upload_file(false);
    EXPECT_EQ(line.state, rdsError);
    EXPECT_EQ(line.subject, "The file cannot be opened. (IP=127.0.0.1 Port=" +
                                QString::number(peer.port()) + ")");
    ASSERT_EQ(peer.wait_uploads(1).size(), 1u);
    EXPECT_TRUE(peer.wait_uploads(1)[0].got_abort);
}

TEST_F(FsUpload, NoRandomKeyNoUpload) {
    // The random source fails: the per-file key cannot be made, and the file must not go out
    // under an empty key.
    static RAND_METHOD failing = *RAND_OpenSSL();
    failing.bytes = [](unsigned char*, int) { return 0; };
    failing.status = [] { return 0; };
    for (const QString method : {"OTS", "AES-256"}) {
        SCOPED_TRACE(method.toStdString());
        TFsPeer peer(peer_options);
        line.reset();
        line.port = peer.port();
        make_file("secret.bin", 5000);
        auto ftp = client(method);
        const RAND_METHOD* saved = RAND_get_rand_method();
        RAND_set_rand_method(&failing);
        ftp->upload_file(false);
        RAND_set_rand_method(saved);
        EXPECT_EQ(line.state, rdsError);
        EXPECT_TRUE(line.subject.endsWith("[FS_UPLOADSEND] no file key could be made"))
            << line.subject.toStdString();
        const auto uploads = peer.wait_uploads(1);
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0].byte_count, 0);
        EXPECT_TRUE(uploads[0].block_sizes.empty());
    }
}

TEST_F(FsUpload, ConnectFailureAndTheHttpProxyIsNeverUsed) {
    quint16 port;
    {
        TFsPeer gone(peer_options);
        port = gone.port();
    }
    line.port = port;
    make_file("c.bin", 10);
    client("OTS")->upload_file(false);
    EXPECT_EQ(line.state, rdsError);
    EXPECT_TRUE(line.subject.startsWith("Connect. [False] 127.0.0.1 : " + QString::number(port) +
                                        "\r[connect_client] try(2)"));

    // An HTTP CONNECT proxy that is switched on does not apply to the file server.
    update_config([port](TNY_dadi_config& c) {
        c.Env_use_proxy = true;
        c.Env_proxy_kind = 0;
        c.Env_proxy_ip = "127.0.0.1";
        c.Env_proxy_port = port;
    });
    TFsPeer peer(peer_options);
    line.reset();
    line.port = peer.port();
    const QByteArray original = make_file("c.bin", 5000);
    client("OTS")->upload_file(false);
    EXPECT_EQ(line.state, rdsComplete);
    EXPECT_TRUE(peer.wait_uploads(1)[0].data == original);
}

TEST(FsFrame, EncryptorRunsOneStreamOverWholeAreas) {
    TFileEncryptor a("k3y!");
    TFileEncryptor b("k3y!");
    QByteArray one(8192, 'x');
    QByteArray first(4096, 'x'), second(4096, 'x');
    EXPECT_EQ(a.EncryptBytes(one), 8192);
    b.EncryptBytes(first);
    b.EncryptBytes(second);
    EXPECT_EQ(one, first + second);
    EXPECT_NE(first, QByteArray(4096, 'x'));
    TFileEncryptor c("k3y!");
    c.DecryptBytes(one);
    EXPECT_EQ(one, QByteArray(8192, 'x'));
    QByteArray untouched("abc");
    EXPECT_EQ(TFileEncryptor("").EncryptBytes(untouched), -1);
    EXPECT_EQ(untouched, "abc");

    const QByteArray f = make_fs_frame(7004, 10, 4, QByteArray(5000, 'z'));
    ASSERT_EQ(f.size(), 4108);
    const TNY_fs_frame_head h = read_fs_frame_head(f);
    EXPECT_EQ(h.command, 7004);
    EXPECT_EQ(h.size, 10);
    EXPECT_EQ(h.mode, 4);
    EXPECT_EQ(f.mid(12), QByteArray(4096, 'z'));
}

}  // namespace
