// The file-server client on any reply stream, served over loopback: the first input byte picks
// the conversation (downloads with each key scheme, a migrated store, an external file, the
// migrated-file server, a download without a line; uploads with each cipher; the three
// translation requests), the rest is what the server sends. A download leaves no part file and
// a file only when it was told complete; an upload is complete only after the server's end
// frame.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "core/builtin_keys.h"
#include "core/process_state.h"
#include "fuzz_support.h"
#include "net/fs_client.h"

namespace {

// The peer's accept thread is detached and runs until the process exits, so the one server is a
// static shared by all runs. The proxy is switched off in the base settings, which answer() puts
// back before each run.
TFuzzServer& server() {
    static TFuzzServer s([](TNY_dadi_config& c, int port) {
        c.Env_fs_ip = QStringLiteral("127.0.0.1");
        c.Env_fs_port = port;
        c.Env_use_proxy = false;
    });
    return s;
}

// A file line that keeps what the transfer does with it.
class TLine : public TNY_ftp_line {
public:
    QString local, svr_name, ext_path, subject;
    int port = 0;
    // Both states start as rdsSending, so an rdsComplete found after a transfer was set during it
    // through the setters.
    TNYChatDownloadState state = rdsSending, click = rdsSending;
    QString file_name() const override { return local; }
    QString file_svr_name() const override { return svr_name; }
    void set_file_svr_name(const QString& n) override { svr_name = n; }
    QString ftp_host() const override { return QStringLiteral("127.0.0.1"); }
    int ftp_port() const override { return port; }
    bool ftp_p2p() const override { return false; }
    // Matches the 5000 bytes the upload cases write to disk. For downloads it is only a claimed
    // size, independent of how much the peer sends.
    double file_size() const override { return 5000; }
    TNYChatDownloadState DownloadState() const override { return state; }
    void set_DownloadState(TNYChatDownloadState v) override { state = v; }
    TNYChatDownloadState ClickDownloadState() const override { return click; }
    void set_ClickDownloadState(TNYChatDownloadState v) override { click = v; }
    void set_Subject(const QString& t) override { subject = t; }
    QString downurl() const override { return local; }
    QString ext_filepath() const override { return ext_path; }
    QString Linekey() const override { return QStringLiteral("1700000000000001"); }
    bool deleted() const override { return false; }
    bool working() const override { return false; }
    void set_ProgressPos(double) override {}
    void set_ProgressMax(double) override {}
    bool FormClose() const override { return false; }
    void set_RunFileWork(bool) override {}
    void AddDrawDataDrawinfo(bool, int, const QString&) override {}
};

// The values are what the first input byte selects, so inserting or reordering entries changes
// what saved inputs mean. op_count has to stay last because it is the divisor.
enum Op {
    down_plain,
    down_aes,
    down_mig_store,
    down_external,
    down_mig_server,
    down_no_line,
    up_ots,
    up_aes,
    up_plain,
    translate_text,
    translate_list,
    translate_file,
    op_count
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, and size - 1 below would wrap around.
    if (size == 0) return 0;
    static const bool ready = [] {
        set_own_user_id(QStringLiteral("kim"));
        return true;
    }();
    (void)ready;
    TFuzzServer& s = server();
    // A one-byte input gives an empty reply: the client connects and meets the end of the stream
    // at once.
    s.answer(data + 1, size - 1);
    // With twelve operations, byte 200 gives 200 % 12 = 8, which is up_plain.
    const int op = data[0] % op_count;
    // A fresh folder for each run, removed on return, so a file left by one input cannot satisfy
    // or break the existence checks of the next.
    QTemporaryDir dir(fuzz_application() + QStringLiteral("/fs-XXXXXX"));
    if (!dir.isValid()) return 0;
    // Declared before ftp, which keeps a plain pointer to it, so the line is destroyed after the
    // client.
    TLine line;
    line.port = s.base.Env_fs_port;
    line.local = dir.filePath(QStringLiteral("down/file.bin"));
    line.svr_name = QStringLiteral("svr_file.dat");
    TNY_ftp ftp(TFuzzServer::client_options());
    ftp.ftp_host = QStringLiteral("127.0.0.1");
    ftp.ftp_port = s.base.Env_fs_port;
    ftp.session_key = builtin_keys()->ots_key;
    ftp.set_user_id(QStringLiteral("kim"));
    ftp.reply_timeout_ms = ftp.file_reply_timeout_ms = ftp.translate_file_timeout_ms = 2000;
    ftp.Lineinfo = &line;
    bool progress_complete = false;

    switch (op) {
        case down_plain:
        case down_aes:
        case down_mig_store:
        case down_external:
        case down_mig_server:
        case down_no_line:
            // The download variants share this body. They differ in the suffix of the server name,
            // a flag on the client or the entry point called; down_plain keeps the .dat name.
            if (op == down_aes) line.svr_name = QStringLiteral("svr_file.uxaes");
            if (op == down_mig_store) line.svr_name = QStringLiteral("svr_file.mig");
            if (op == down_external) {
                ftp.external_file = true;
                line.ext_path = QStringLiteral("ext/file.bin");
            }
            if (op == down_no_line) {
                // Without a line there is no state to inspect afterwards, so the names go directly
                // into the client and completion is seen only through OnProgress.
                ftp.Lineinfo = nullptr;
                ftp.server_file = line.svr_name;
                ftp.local_file = line.local;
                ftp.OnProgress = [&](TNY_ftp*, TNYChatDownloadState st, double, double) {
                    // Latched: once completion has been reported, a later progress call with
                    // another state does not undo it.
                    progress_complete = progress_complete || st == rdsComplete;
                };
            }
            if (op == down_mig_server) {
                ftp.migV2 = true;
                ftp.download_file_mig_v2();
            } else {
                ftp.download_file(false);
            }
            // Never a part file; the file itself only after a complete download.
            if (QFile::exists(line.local + QStringLiteral(".part"))) __builtin_trap();
            // Checked in both directions: a file without reported completion traps, and so does
            // reported completion without a file.
            if (QFile::exists(line.local) !=
                (op == down_no_line ? progress_complete : line.state == rdsComplete))
                __builtin_trap();
            break;
        case up_ots:
        case up_aes:
        case up_plain: {
            line.local = dir.filePath(QStringLiteral("up.bin"));
            QFile f(line.local);
            if (!f.open(QIODevice::WriteOnly)) return 0;
            f.write(QByteArray(5000, 'u'));
            // Closing flushes QFile's buffer, so the upload finds all 5000 bytes on disk.
            f.close();
            // Drops the download name set above, so an upload starts without a server name.
            line.svr_name.clear();
            ftp.enrypt_method = op == up_ots   ? QStringLiteral("OTS")
                                : op == up_aes ? QStringLiteral("AES-256")
                                               : QStringLiteral("NO");
            // The check after this call searches the whole reply for 7005 as a little-endian
            // 32-bit value (0x1b5d, bytes 5d 1b 00 00) and does not parse frames. Those bytes may
            // sit inside other data, so a match proves nothing, but completion without them must
            // be wrong. The explicit length 4 keeps the two zero bytes in the pattern.
            ftp.upload_file(false);
            // Complete only on the server's end frame (7005).
            if (line.state == rdsComplete &&
                !QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1,
                                         qsizetype(size - 1))
                     .contains(QByteArrayView("\x5d\x1b\x00\x00", 4)))
                __builtin_trap();
            break;
        }
        // The translation cases have no result check; they only have to return. Here the parity of
        // the input length picks the flag, so 6 bytes pass true and 7 pass false.
        case translate_text:
            (void)ftp.translate_text(QStringLiteral("hello <b>there</b>"), size % 2 == 0);
            break;
        case translate_list:
            (void)ftp.translate_file_list({});
            break;
        case translate_file:
            (void)ftp.translate_file_request(QStringLiteral("ko"), QStringLiteral("en"),
                                             QStringLiteral("DOC"), {});
            break;
        default:
            break;
    }
    return 0;
}
