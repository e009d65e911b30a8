// The release package download against the file-server peer, in both generations.
#include "upgrade/upgrade_fs_client.h"

#include <QCryptographicHash>

#include "platform/ansi_codec.h"
#include "upgrade_fixture.h"

namespace {

// Keeps the peer and the client as members, so that a test can still ask for the hash, the result
// code and the recorded request after fetch has returned. errors_ and progress_ grow over several
// fetches; a test that loops must clear what it checks.
class UpgradeDownload : public UpgradeInstall {
protected:
    // Runs one download from a peer serving u; returns whether it completed.
    bool fetch(const TFsPeerUpgrade& u, bool old = false, const QString& user = "user01") {
        QDir().mkpath(download_dir());
        TFsPeerOptions o;
        o.upgrade = u;
        peer_ = std::make_unique<TFsPeer>(o);
        TNY_net_options net;
        net.host = QStringLiteral("127.0.0.1");
        net.port = peer_->port();
        // A short pause keeps the tests that run into retries quick.
        net.retry_pause_ms = 10;
        client_ = std::make_unique<TNY_fs_packet_object>(net);
        client_->old_exchange = old;
        client_->set_user_id(user);
        client_->version = 3120;
        client_->command = kUpgradeCommandDownload;
        client_->params = {download_dir(), QStringLiteral("velmor_upgrade.zip")};
        client_->CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*,
                                             const QString& e, bool, int) { errors_ << e; };
        // The report is recorded before the cancel check, so the block that triggers a cancel is
        // itself in progress_.
        client_->OnProgress = [this](qint64 cur, qint64 total) {
            progress_.push_back({cur, total});
            if (cancel_at_ >= 0 && cur >= cancel_at_) client_->cancel_download();
        };
        return client_->Execute(false);
    }
    QString file() const { return download_dir() + QStringLiteral("velmor_upgrade.zip"); }
    QByteArray request() { return peer_->wait_downloads(1).at(0).upgrade_request; }

    std::unique_ptr<TFsPeer> peer_;
    std::unique_ptr<TNY_fs_packet_object> client_;
    QStringList errors_;
    std::vector<std::pair<qint64, qint64>> progress_;
    // Below zero means no cancel; a value of 0 would already match the first report, which comes
    // before any data.
    qint64 cancel_at_ = -1;
};

TEST_F(UpgradeDownload, NewExchangeStreamsTheFileAndKeepsTheHash) {
    TFsPeerUpgrade u;
    // One byte more than a block of 8192, and that byte differs from the rest, so a lost or
    // doubled tail shows up in the comparison.
    u.package = QByteArray(8193, 'z');
    u.package[8192] = 'E';
    ASSERT_TRUE(fetch(u, false, QString(70, u'가')));
    EXPECT_EQ(client_->result_code(), 1);
    EXPECT_EQ(read_bytes(file()), u.package);
    EXPECT_FALSE(QFile::exists(file() + ".part"));
    EXPECT_EQ(
        client_->hash(),
        QString::fromLatin1(QCryptographicHash::hash(u.package, QCryptographicHash::Md5).toHex()));
    // Two blocks: 8192 and 1.
    const std::vector<std::pair<qint64, qint64>> want{
        {0, 8193}, {8192, 8193}, {8193, 8193}, {8193, 8193}};
    // One report at the start, one after each block, and a closing one that repeats the full size.
    EXPECT_EQ(progress_, want);
    const QByteArray r = request();
    // 88 is 8 bytes of header, 60 of user id and 20 of version.
    ASSERT_EQ(r.size(), 88);
    // The second group of four bytes is little-endian 0x58, which is 88, the size of the whole
    // request.
    EXPECT_EQ(r.left(8), QByteArray::fromHex("6b1b000058000000"));
    // 70 two-byte characters are cut to 29 (58 bytes), between characters, then NULs.
    EXPECT_EQ(r.mid(8, 60), to_ansi(QString(29, u'가')) + QByteArray(2, '\0'));
    // The version number travels as decimal text, filled up with NULs to 20 bytes.
    EXPECT_EQ(r.mid(68, 20), QByteArray("3120") + QByteArray(16, '\0'));
}

TEST_F(UpgradeDownload, OldExchangeSendsTheFrameRequestAndTakesTheFile) {
    TFsPeerUpgrade u;
    u.package = "old package";
    ASSERT_TRUE(fetch(u, true, QString(60, u'x')));
    EXPECT_EQ(read_bytes(file()), u.package);
    // The old exchange leaves the client without a hash, so a caller must cope with an empty one.
    EXPECT_TRUE(client_->hash().isEmpty());
    const QByteArray r = request();
    // A 12-byte header and 4096 bytes of body. The size is in the header too: 0c 10 00 00 read
    // little-endian is 0x100c, or 4108.
    ASSERT_EQ(r.size(), 4108);
    EXPECT_EQ(r.left(12), QByteArray::fromHex("651b00000c10000000000000"));
    // The id of 60 characters is cut to 50 and closed by a NUL; the remaining 4045 bytes, from
    // offset 63 to the end, stay zero.
    EXPECT_EQ(r.mid(12, 51), QByteArray(50, 'x') + '\0');
    EXPECT_EQ(r.mid(63), QByteArray(4045, '\0'));
}

TEST_F(UpgradeDownload, HashWithTrailingNulEqualsThePlainOne) {
    TFsPeerUpgrade u;
    u.package = "pkg";
    // 33 bytes, the last a NUL. The text is not the MD5 of "pkg", so the test shows that hash()
    // returns what the peer sent, with its mix of upper and lower case kept.
    u.hash = QByteArray("0123456789abcdef0123456789ABCDEF") + '\0';
    ASSERT_TRUE(fetch(u));
    EXPECT_EQ(client_->hash(), "0123456789abcdef0123456789ABCDEF");
}

TEST_F(UpgradeDownload, FailuresAreReportedAndLeaveNoFile) {
    // Each row fills the peer's options by position, starting with package and hash. Four NULs
    // count as an empty hash, because trailing NULs are dropped and nothing is left.
    const struct {
        const char* what;
        TFsPeerUpgrade u;
        const char* text;  // the start of the last error
    } cases[] = {
        {"another reply", {"pkg", {}, 7021}, "It failed to download the program..."},
        {"no file after the hash", {"", {}, 0}, "Please confirm the file to download..."},
        {"empty hash", {"pkg", QByteArray(4, '\0')}, "MD5 hash error"},
        {"hash longer than the reply", {"pkg", "abc", 0, 1 << 20}, "MD5 hash error"},
        {"cut in the data", {QByteArray(20000, 'c'), {}, 0, -1, -1, 9000}, "Read time out. ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        errors_.clear();
        // Written again for each row, so that every failure is checked against an existing file.
        write_bytes(file(), "previous");
        EXPECT_FALSE(fetch(c.u));
        ASSERT_FALSE(errors_.isEmpty());
        // Only the start is compared, because a message such as the read timeout goes on with
        // further details.
        EXPECT_TRUE(errors_.last().startsWith(QString::fromLatin1(c.text)))
            << errors_.last().toStdString();
        EXPECT_FALSE(QFile::exists(file() + ".part"));
        // A failed download never replaces the file that was there.
        EXPECT_EQ(read_bytes(file()), "previous");
    }
}

TEST_F(UpgradeDownload, CancelStopsAfterTheBlockInHandAndRemovesTheFile) {
    TFsPeerUpgrade u;
    u.package = QByteArray(3 * 8192, 'c');
    // The report of 0 bytes does not reach this value, so the cancel comes with the first full
    // block.
    cancel_at_ = 8192;
    EXPECT_FALSE(fetch(u));
    EXPECT_EQ(client_->result_code(), 2);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(file() + ".part"));
    ASSERT_FALSE(progress_.empty());
    // Of the three blocks at most one more may be reported after the cancel: 16384 bytes of 24576.
    EXPECT_LE(progress_.back().first, 2 * 8192);
}

TEST_F(UpgradeDownload, NoServerGivesTheConnectText) {
    TNY_net_options net;
    net.host = QStringLiteral("127.0.0.1");
    net.port = 1;  // nothing listens
    net.retry_pause_ms = 10;
    TNY_fs_packet_object c(net);
    c.command = kUpgradeCommandDownload;
    c.params = {download_dir(), QStringLiteral("velmor_upgrade.zip")};
    c.CallbackErrorEvent = [this](TNY_network_component*, TNY_tcp_client*, const QString& e, bool,
                                  int) { errors_ << e; };
    EXPECT_FALSE(c.Execute(false));
    // Checked first, because the next line reads the entry before the last one.
    ASSERT_GE(errors_.size(), 2);
    // The second connection attempt is reported just before the closing dictionary text, so the
    // user-facing message comes last.
    EXPECT_TRUE(errors_.at(errors_.size() - 2).startsWith("[connect_client] try(2)"));
    EXPECT_EQ(errors_.last(), dictionary_text(99341));
}

}  // namespace
