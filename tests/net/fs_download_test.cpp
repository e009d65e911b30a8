// File-server downloads and translation requests against the local FS peer: every key scheme
// and the AES frames, refusals, empty sizes, the migrated-file conversation, cut, stalled and
// end-less transfers, cancels, the part file, the HTTP download, and the translation records.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "net/fs_client.h"
#include "net/internet_transfer.h"
#include "peers/fs_peer.h"
#include "peers/heap_probe.h"
#include "peers/http_peer.h"
#include "peers/peer_server.h"

namespace {

// A file line that records what the download does with it (one thread).
class TDownLine : public TNY_ftp_line {
public:
    QString local, svr_name = "svr_file.dat", ext_path, key = "line-key", subject;
    int port = 0;
    bool p2p = false, cancel_on_progress = false;
    double pos = 0, progress_max = 0;
    TNYChatDownloadState state = rdsSending, click = rdsSending;
    QStringList redraws;

    QString file_name() const override { return local; }
    QString file_svr_name() const override { return svr_name; }
    void set_file_svr_name(const QString& n) override { svr_name = n; }
    QString ftp_host() const override { return "127.0.0.1"; }
    int ftp_port() const override { return port; }
    bool ftp_p2p() const override { return p2p; }
    double file_size() const override { return 0; }
    TNYChatDownloadState DownloadState() const override { return state; }
    void set_DownloadState(TNYChatDownloadState v) override { state = v; }
    TNYChatDownloadState ClickDownloadState() const override { return click; }
    void set_ClickDownloadState(TNYChatDownloadState v) override { click = v; }
    void set_Subject(const QString& t) override { subject = t; }
    QString downurl() const override { return local; }
    QString ext_filepath() const override { return ext_path; }
    QString Linekey() const override { return key; }
    bool deleted() const override { return false; }
    bool working() const override { return false; }
    void set_ProgressPos(double p) override {
        pos = p;
        if (cancel_on_progress && p > 0) click = rdsCancel;
    }
    void set_ProgressMax(double m) override { progress_max = m; }
    bool FormClose() const override { return false; }
    void set_RunFileWork(bool) override {}
    void AddDrawDataDrawinfo(bool force, int, const QString& label) override {
        redraws << (force ? "!" : "") + label;
    }
};

class FsDownload : public ::testing::Test {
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
        options.session_key = builtin_keys()->ots_key;
        line.local = dir.filePath("down/file.bin");
        set_own_user_id("kim");
    }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        release_dictionary();
    }
    QByteArray content(qint64 size) {
        QByteArray b(size, '\0');
        for (qint64 i = 0; i < size; ++i) b[i] = char((i * 7 + i / 251) & 0xFF);
        return b;
    }
    std::unique_ptr<TNY_ftp> client(TFsPeer& peer, bool with_line = true) {
        TNY_net_options o;
        o.retry_pause_ms = 0;
        auto ftp = std::make_unique<TNY_ftp>(o);
        line.port = peer.port();
        ftp->ftp_port = peer.port();
        if (with_line) ftp->Lineinfo = &line;
        ftp->session_key = builtin_keys()->ots_key;
        ftp->set_user_id("kim");
        ftp->reply_timeout_ms = 2000;
        ftp->OnError = [this](TNY_ftp*, const QString& t, TNY_error_position p) {
            errors << QString::number(int(p)) + ":" + t;
        };
        return ftp;
    }
    QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TNY_dadi_config saved_;
    QTemporaryDir dir;
    TDownLine line;
    TFsPeerOptions options;
    QStringList errors;
};

TEST_F(FsDownload, EverySchemeDeliversTheFile) {
    struct Case {
        const char* scheme;
        const char* server_name;
        bool aes;
        bool first_piece;
        qint64 size;
    } cases[] = {
        // An empty file: its key record is all the announced size, the end frame follows.
        {"OTS", "a.dat", false, false, 0},
        {"NO", "s.UXAES", true, false, 0},
        {"OTS", "a.dat", false, false, 1},
        {"OTS", "a.dat", false, false, 4106},
        {"OTP", "a.dat", false, false, 10000},
        {"NO", "a.dat", false, false, 4096},
        {"NO", "s.UXAES", true, false, 4080 * 2 + 5},
        {"NO", "m.MIG", false, true, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.server_name + " " + std::to_string(c.size));
        options.serve = {};
        options.serve.scheme = c.scheme;
        options.serve.aes = c.aes;
        options.serve.first_piece = c.first_piece;
        if (c.aes) options.serve.key = "0123456789abcdef0123456789abcdef";
        options.serve.content = content(c.size);
        TFsPeer peer(options);
        line.svr_name = c.server_name;
        line.state = rdsSending;
        errors.clear();
        auto ftp = client(peer);
        ftp->download_file(false);
        EXPECT_EQ(line.state, rdsComplete) << errors.join('\n').toStdString();
        EXPECT_EQ(read(line.local), options.serve.content);
        EXPECT_FALSE(QFile::exists(line.local + ".part"));
        const auto logs = peer.wait_downloads(1);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].request, 7206);
        EXPECT_EQ(logs[0].name, c.server_name);
        EXPECT_EQ(logs[0].request_mode, c.aes ? 4 : c.first_piece ? 5 : 1);
        EXPECT_TRUE(line.redraws.back().startsWith("!Download-Complete-"));
    }
}

TEST_F(FsDownload, RefusalsAndEmptySizesMakeNoFile) {
    for (const auto& [reply, state] : std::vector<std::pair<int, TNYChatDownloadState>>{
             {7052, rdsVirus}, {7053, rdsMimeCheck}, {7054, rdsMimeFail}, {7055, rdsNoFile}}) {
        options.serve = {};
        options.serve.refusal = reply;
        TFsPeer peer(options);
        auto ftp = client(peer);
        ftp->download_file_tcp(true);
        EXPECT_EQ(line.state, state);
        const auto logs = peer.wait_downloads(1);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].request, 7106);
        EXPECT_TRUE(logs[0].got_abort);
    }
    for (const char* size : {"0", "", "many"}) {
        options.serve = {};
        options.serve.size_text = QByteArray(size, qsizetype(strlen(size)));
        options.serve.content = "abc";
        TFsPeer peer(options);
        errors.clear();
        auto ftp = client(peer);
        ftp->download_file(false);
        EXPECT_EQ(line.state, rdsError) << size;
        EXPECT_EQ(line.subject, fill_text_argument(dictionary_text(91714), line.svr_name));
        EXPECT_FALSE(QFile::exists(line.local)) << size;
        EXPECT_FALSE(QFile::exists(line.local + ".part")) << size;
    }
}

TEST_F(FsDownload, BrokenTransfersFailAndKeepTheOldFile) {
    QDir().mkpath(dir.filePath("down"));
    enum Fault { drop, no_end, bad_frame, stall };
    for (Fault f : {drop, no_end, bad_frame, stall}) {
        SCOPED_TRACE(int(f));
        QFile old(line.local);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        options.serve = {};
        options.serve.content = content(20000);
        if (f == drop) options.serve.drop_after = 2;
        if (f == no_end) options.serve.send_end = false;
        if (f == bad_frame) options.serve.bad_frame_after = 1;
        if (f == stall) options.serve.stall_after = 1;
        TFsPeer peer(options);
        auto ftp = client(peer);
        ftp->reply_timeout_ms = 300;
        line.state = rdsSending;
        ftp->download_file(false);
        EXPECT_EQ(line.state, rdsError);
        EXPECT_EQ(read(line.local), "previous");
        EXPECT_FALSE(QFile::exists(line.local + ".part"));
        peer.stop();
    }
}

TEST_F(FsDownload, CancelBreaksTheLoopAndAborts) {
    options.serve.content = content(40000);
    TFsPeer peer(options);
    auto ftp = client(peer);
    line.cancel_on_progress = true;
    ftp->download_file(false);
    EXPECT_TRUE(ftp->BreakStop());
    EXPECT_NE(line.state, rdsComplete);
    EXPECT_FALSE(QFile::exists(line.local));
    EXPECT_FALSE(QFile::exists(line.local + ".part"));
    const auto logs = peer.wait_downloads(1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].got_abort);
    EXPECT_TRUE(line.redraws.back().startsWith("!Break(True)-"));
}

TEST_F(FsDownload, MigratedFileAndBackslashNamesWithoutALine) {
    options.serve.content = content(9000);
    options.serve.scheme = "OTP";
    options.serve.skip_header = true;
    TFsPeer peer(options);
    auto ftp = client(peer, false);
    ftp->migV2 = true;
    ftp->ftp_host = "127.0.0.1";
    ftp->server_file = "old\\store.UXEF";
    ftp->local_file = dir.filePath("mig.bin");
    ftp->download_file_mig_v2();
    // A server name with a backslash skips the key record: the content arrives as it is sent.
    const auto logs = peer.wait_downloads(1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].request, 7006);
    EXPECT_EQ(logs[0].request_size, 0);
    EXPECT_EQ(logs[0].login_data, "kim|");
    EXPECT_EQ(logs[0].header_mode, -1);
    EXPECT_EQ(read(dir.filePath("mig.bin")), options.serve.content);
}

TEST_F(FsDownload, ProgressWithoutALineGoesToOnProgress) {
    options.serve.content = content(9000);
    TFsPeer peer(options);
    auto ftp = client(peer, false);
    ftp->server_file = "x.dat";
    ftp->local_file = dir.filePath("x.bin");
    std::vector<std::pair<TNYChatDownloadState, double>> seen;
    ftp->OnProgress = [&](TNY_ftp*, TNYChatDownloadState s, double done, double) {
        seen.push_back({s, done});
    };
    ftp->download_file_tcp(false);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, rdsComplete);
    EXPECT_EQ(seen.back().second, 9000 + 140);
    EXPECT_EQ(read(dir.filePath("x.bin")), options.serve.content);
}

TEST_F(FsDownload, HttpDownloadAndCancel) {
    THttpPeer http([](const THttpPeerRequest&) {
        THttpPeerReply r;
        r.content_type = "application/octet-stream";
        r.body = QByteArray(30000, 'h');
        r.drip_bytes = 4096;
        r.drip_ms = 5;
        return r;
    });
    TFsPeer peer(options);
    auto ftp = client(peer);
    ftp->useHTTP = true;
    line.svr_name = http.url("/f?token=abc");
    ftp->download_file(false);
    EXPECT_EQ(line.state, rdsComplete);
    EXPECT_EQ(read(line.local), QByteArray(30000, 'h'));

    QFile::remove(line.local);
    auto cancelled = client(peer);
    cancelled->useHTTP = true;
    line.state = rdsDownloading;
    line.cancel_on_progress = true;
    cancelled->download_file(false);
    EXPECT_EQ(line.click, rdsCancel);
    EXPECT_NE(line.state, rdsComplete);
    EXPECT_FALSE(QFile::exists(line.local));
    EXPECT_FALSE(QFile::exists(line.local + ".part"));
}

TEST_F(FsDownload, TranslationRecords) {
    options.serve.translation = QString::fromUtf8("안녕하세요").toUtf8();
    options.serve.list_text = "  [{\"lang\":\"en\"}] ";
    TFsPeer peer(options);
    auto ftp = client(peer);
    ftp->src_lang = "ko";
    ftp->tgt_lang = "en";
    EXPECT_EQ(ftp->translate_text("  hello  ", true), QString::fromUtf8("안녕하세요"));
    EXPECT_EQ(ftp->translate_text("   ", false), "");
    EXPECT_EQ(ftp->translate_file_list({}), "[{\"lang\":\"en\"}]");
    EXPECT_EQ(ftp->translate_file_request("ko", "en", "chat", "k1"), "SUCCESS");
    const auto logs = peer.wait_downloads(3);
    ASSERT_EQ(logs.size(), 3u);
    const QByteArray& text = logs[0].translate_request;
    EXPECT_EQ(logs[0].request, 7453);
    EXPECT_EQ(logs[0].request_size, 100);
    EXPECT_EQ(text.mid(8, 9), QByteArray("kim|PC\0\0\0", 9));
    EXPECT_EQ(text.mid(68, 3), QByteArray("ko\0", 3));
    EXPECT_EQ(text.mid(100), "hello");  // trimmed
    const QByteArray& list = logs[1].translate_request;
    EXPECT_EQ(logs[1].request_size, 328);
    EXPECT_EQ(list.mid(68, 9), QByteArray("line-key\0", 9));
    const QByteArray& file = logs[2].translate_request;
    EXPECT_EQ(logs[2].request_size, 608);
    EXPECT_EQ(file.mid(68, 3), QByteArray("k1\0", 3));
    EXPECT_EQ(file.mid(196, 5), QByteArray("chatf", 5));  // 4 bytes, no NUL; then the name
    EXPECT_EQ(file.mid(472, 9), QByteArray("k1_ko_en\0", 9));
    EXPECT_TRUE(errors.isEmpty());

    // A server that does not answer in time gives '' and leaves the line alone.
    options.serve.translate_delay_ms = 1500;
    TFsPeer slow(options);
    auto late = client(slow);
    late->translate_file_timeout_ms = 200;
    line.state = rdsComplete;
    EXPECT_EQ(late->translate_file_request("ko", "en", "note", {}), "");
    EXPECT_EQ(line.state, rdsComplete);
}

}  // namespace

TEST_F(FsDownload, AnAnnouncedTranslationTakesNoMemoryBeforeItsBytes) {
    // The server answers with a record that announces 16 MiB of text and sends none of it.
    struct Case {
        const char* what;
        int record, length_at;
    };
    for (const Case c : {Case{"text", 100, 96}, Case{"list", 328, 324}}) {
        SCOPED_TRACE(c.what);
        TPeerServer peer([c](TPeerConnection& conn) {
            QByteArray request(c.record, '\0');
            if (!conn.read_exact(request.data(), request.size())) return;
            const qint32 extra =
                c.record == 100 ? qFromLittleEndian<qint32>(request.data() + 92) : 0;
            QByteArray text(extra, '\0');
            if (extra > 0 && !conn.read_exact(text.data(), extra)) return;
            QByteArray reply(c.record, '\0');
            qToLittleEndian<qint32>(16 << 20, reply.data() + c.length_at);
            conn.write(reply);
            conn.pause(-1);
        });
        TFsPeer unused(options);
        auto ftp = client(unused);
        ftp->ftp_port = peer.port();
        line.port = peer.port();
        ftp->reply_timeout_ms = 300;
        QString got = "unset";
        const std::size_t growth = peak_heap_growth([&] {
            got = c.record == 100 ? ftp->translate_text("hello", false)
                                  : ftp->translate_file_list({});
        });
        EXPECT_EQ(got, "");
        EXPECT_LT(growth, std::size_t(4) << 20);
        peer.stop();
    }
}
