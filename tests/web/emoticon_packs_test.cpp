// The emoticon packs against the HTTP peer as the web server: missing packs downloaded and
// unpacked into the tab and pack folders, stale tab pictures removed (never "favor"),
// favourites of removed packs dropped, and an archive entry climbing out of the unpacking
// folder written nowhere.
#include "web/emoticon_packs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/zip_test_archive.h"
#include "peers/http_peer.h"
#include "platform/registry.h"
#include "web_test_support.h"

namespace {

QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& file, const QByteArray& data) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class EmoticonPacks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        emo = folder_tree().emoticons_dir;
        tab = folder_tree().emoticon_tab_dir;
        ASSERT_FALSE(emo.isEmpty());
        // The packs the server holds, by code.
        ASSERT_TRUE(write_test_zip(dir.path() + "/p1.zip", {{"title/P1.png", "tab1"},
                                                            {"emoticon/smile.png", "s"},
                                                            {"emoticon/../../../x.png", "escape"},
                                                            {"../y.png", "escape"}}));
        ASSERT_TRUE(write_test_zip(dir.path() + "/p2.zip", {{"emoticon/wink.png", "w"}}));
        packs["P1"] = read(dir.path() + "/p1.zip");
        packs["P2"] = read(dir.path() + "/p2.zip");
        peer.set_responder([this](const THttpPeerRequest& r) {
            THttpPeerReply reply;
            const QUrlQuery q(QString::fromLatin1(r.target).section(u'?', 1));
            const QString code = q.queryItemValue("emo_code");
            if (!r.target.startsWith("/emo_file_load?") || !packs.contains(code)) {
                reply.status = 404;
                return reply;
            }
            reply.content_type = "application/zip";
            reply.body = packs[code];
            return reply;
        });
        update_config([&](TNY_dadi_config& c) {
            c.Env_http_ip = "127.0.0.1";
            c.Env_http_port = peer.port();
            c.Env_use_ssl_handler = false;
            c.Env_emoticon_use_sync = true;
        });
    }
    void TearDown() override {
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
        set_registry_file(TRegRoot::current_user, {});
        set_program_path_override({});
    }
    QTemporaryDir dir;
    QString emo, tab;
    QMap<QString, QByteArray> packs;
    THttpPeer peer;
};

}  // namespace

TEST_F(EmoticonPacks, MissingPacksComeAndStaleOnesGoWithTheirFavourites) {
    write(tab + "/OLD.png", "old");
    write(tab + "/favor.png", "fav");
    write(emo + "/OLD/a.png", "a");
    const QString favourites = dir.path() + "/kim_fav.dat";
    write(favourites, "OLD\\a.png\nP1\\smile.png\nfavor\\x.png\n");
    PL_start_emoticon_download("P1|P2|NONE", favourites);
    ASSERT_TRUE(wait_emoticon_download(10000));
    EXPECT_EQ(peer.request_count(), 3);
    // P1: its tab picture and its pictures; the entries that climb out are written nowhere.
    EXPECT_EQ(read(tab + "/P1.png"), "tab1");
    EXPECT_EQ(read(emo + "/P1/smile.png"), "s");
    EXPECT_FALSE(QFile::exists(emo + "/x.png"));
    EXPECT_FALSE(QFile::exists(QFileInfo(emo).path() + "/x.png"));
    EXPECT_FALSE(QFile::exists(QFileInfo(emo).path() + "/y.png"));
    EXPECT_FALSE(QFile::exists(emo + "/y.png"));
    // P2 has no tab picture: no pack folder takes its pictures.
    EXPECT_FALSE(QFile::exists(emo + "/P2"));
    EXPECT_FALSE(QFile::exists(emo + "/P1/wink.png"));
    // The stale tab picture goes, its folder and "favor" stay; no archive or unpacking left.
    EXPECT_FALSE(QFile::exists(tab + "/OLD.png"));
    EXPECT_TRUE(QFile::exists(emo + "/OLD/a.png"));
    EXPECT_TRUE(QFile::exists(tab + "/favor.png"));
    EXPECT_FALSE(QFile::exists(emo + "/emoticon_tmp"));
    EXPECT_TRUE(QDir(emo).entryList({"*.zip", "*.part"}, QDir::Files).isEmpty());
    EXPECT_EQ(read(favourites), "P1\\smile.png\nfavor\\x.png\n");

    // Everything present: nothing is downloaded again; off, nothing starts.
    PL_download_emoticon("P1", true, favourites);
    EXPECT_EQ(peer.request_count(), 3);
    update_config([](TNY_dadi_config& c) { c.Env_emoticon_use_sync = false; });
    PL_start_emoticon_download("P9", favourites);
    ASSERT_TRUE(wait_emoticon_download(3000));
    EXPECT_EQ(peer.request_count(), 3);
}
