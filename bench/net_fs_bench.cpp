// File-server upload of a 100 MB file to the loopback FS peer, plain ("NO"), RC4 ("OTS") and
// AES ("AES-256"), against a plain blocking socket that copies the same file to a peer that
// swallows it, in the same run. The counter "ratio" is the upload's time divided by the
// baseline's; the peer deciphers what it receives, as the file server does.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bench_support.h"
#include "config/dadi_config.h"
#include "core/builtin_keys.h"
#include "net/fs_client.h"
#include "peers/fs_peer.h"

namespace {

constexpr qint64 kFileBytes = 100LL * 1024 * 1024;

// A line that draws at once and is never cancelled.
class TBenchLine : public TNY_ftp_line {
public:
    QString path;
    int port = 0;
    TNYChatDownloadState state = rdsSending;
    QString file_name() const override { return path; }
    QString file_svr_name() const override { return {}; }
    void set_file_svr_name(const QString&) override {}
    QString ftp_host() const override { return "127.0.0.1"; }
    int ftp_port() const override { return port; }
    bool ftp_p2p() const override { return false; }
    double file_size() const override { return double(kFileBytes); }
    TNYChatDownloadState DownloadState() const override { return state; }
    void set_DownloadState(TNYChatDownloadState s) override { state = s; }
    TNYChatDownloadState ClickDownloadState() const override { return rdsSending; }
    void set_ClickDownloadState(TNYChatDownloadState) override {}
    void set_Subject(const QString&) override {}
    bool deleted() const override { return false; }
    bool working() const override { return false; }
    void set_ProgressPos(double) override {}
    void set_ProgressMax(double) override {}
    bool FormClose() const override { return false; }
    void set_RunFileWork(bool) override {}
    void AddDrawDataDrawinfo(bool, int, const QString&) override {}
};

const QString& bench_file() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("bench.bin");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 131 + 7);
        for (qint64 done = 0; done < kFileBytes; done += chunk.size()) f.write(chunk);
        return p;
    }();
    return path;
}

// Reads kFileBytes, then answers one byte.
void sink_peer(TPeerConnection& c) {
    QByteArray buffer(1024 * 1024, '\0');
    for (qint64 done = 0; done < kFileBytes; done += buffer.size())
        if (!c.read_exact(buffer.data(), std::min<qint64>(buffer.size(), kFileBytes - done)))
            return;
    c.write("k");
}

double plain_copy(quint16 port) {
    return seconds_of([&] {
        const int s = plain_loopback_connect(port);
        QFile f(bench_file());
        f.open(QIODevice::ReadOnly);
        char block[4096];
        qint64 n;
        while ((n = f.read(block, sizeof block)) > 0) {
            for (qint64 sent = 0; sent < n;) {
                const ssize_t r = ::send(s, block + sent, size_t(n - sent), MSG_NOSIGNAL);
                if (r <= 0) break;
                sent += r;
            }
        }
        char ack;
        ::recv(s, &ack, 1, 0);
        ::close(s);
    });
}

void BM_UploadVsPlainSocketCopy(benchmark::State& state) {
    static const char* methods[] = {"NO", "OTS", "AES-256"};
    const QString method = methods[state.range(0)];
    state.SetLabel(method.toStdString());
    update_config([](TNY_dadi_config& c) { c.Env_fs_ip = "127.0.0.1"; });
    bench_file();
    TFsPeerOptions options;
    options.session_key = builtin_keys()->ots_key;
    options.aes_key = builtin_keys()->aes_key;
    options.keep_data = false;
    TFsPeer peer(options);
    double ours_s = 0;
    for (auto _ : state) {
        TBenchLine line;
        line.path = bench_file();
        line.port = peer.port();
        ours_s += seconds_of([&] {
            TNY_ftp ftp;
            ftp.Lineinfo = &line;
            ftp.session_key = options.session_key;
            ftp.enrypt_method = method;
            ftp.set_user_id("bench");
            ftp.upload_file(false);
        });
        if (line.state != rdsComplete) state.SkipWithError("upload failed");
    }
    TPeerServer sink(sink_peer);
    double base_s = 0;
    for (int it = 0; it < int(state.iterations()); ++it) base_s += plain_copy(sink.port());
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    state.counters["ratio"] = ours_s / base_s;
}
BENCHMARK(BM_UploadVsPlainSocketCopy)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
