// The backup window driven by its button: a backup of real folders to the backup-keeping FS
// peer and a restore from it over loopback, the folders moved aside, the failures that must
// leave the current data alone, and the close rules.
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <map>
#include <random>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "controls/custom_progress_bar.h"
#include "controls/gradient_panel.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/backup_form.h"
#include "dialogs_fixture.h"
#include "peers/fs_peer_backup.h"
#include "platform/registry.h"

namespace {

using Tree = std::map<QString, QByteArray>;  // relative path -> content ("/" end: a folder)

Tree read_tree(const QString& root) {
    Tree t;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            t[rel + "/"] = {};
        } else {
            QFile f(info.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            t[rel] = f.readAll();
        }
    }
    return t;
}

// Bytes that do not deflate, so that the archive spans several pieces.
QByteArray noise(int n, unsigned seed) {
    std::mt19937 gen(seed);
    QByteArray b(n, '\0');
    for (char& c : b) c = char(gen() & 0xFF);
    return b;
}

void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Entry names of a zip held in memory.
QStringList zip_names(const QByteArray& bytes) {
    QStringList names;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    if (!za) {
        if (src) zip_source_free(src);
        return {"<not a zip>"};
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    names.sort();
    return names;
}

// A zip file of the entries (name -> content), written with libzip.
QByteArray make_zip(const QString& file, const std::map<QString, QByteArray>& entries) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return {};
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(za, bytes.constData(), bytes.size(), 0);
        zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE);
    }
    zip_close(za);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The frames a server keeps for the archive: the key frame, then pieces of 4,080 bytes, each
// enciphered on its own under a data key sealed with the installation's key.
std::vector<TFsBackupFrame> sealed_frames(const QByteArray& archive) {
    const QString data_key = random_alnum(32);
    QByteArray block(140, '\0');
    const QByteArray text =
        "AES-256|" + aes_cbc_encrypt_text(config()->Env_encrypt_Key.toUtf8(), data_key).toLatin1();
    block.replace(8, text.size(), text);
    std::vector<TFsBackupFrame> frames{{140, block}};
    for (qsizetype at = 0; at < archive.size(); at += 4080) {
        QByteArray piece = archive.mid(at, 4080);
        const int n = int(piece.size());
        piece.resize(4096);
        const int sealed = aes_cbc_encrypt_buffer(data_key.toUtf8(), piece.data(), 4096, n);
        frames.push_back({sealed, piece.left(sealed)});
    }
    return frames;
}

void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = *config();
        root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        set_own_user_id("kim");
        update_config([this](TNY_dadi_config& c) {
            c.Env_fs_ip = "127.0.0.1";
            c.Env_fs_port = peer->port();
        });
        TNY_dialog_calls calls = dialog_calls();
        calls.another_logout = [this] { ++logouts; };
        set_dialog_calls(calls);
        // Several pieces of incompressible bytes, a small text, an empty folder.
        write_file(root + "data/kim.db", noise(20000, 1));
        write_file(root + "data/msg/kim_temp.dat", "footer");
        write_file(root + "cache/chat/r1/line.dat", noise(5000, 2));
        QDir().mkpath(root + "cache/form/empty");
        data_before = read_tree(root + "data");
        cache_before = read_tree(root + "cache");
    }
    void TearDown() override {
        if (TFM_backup_database* f = backup_form()) {
            f->force_close = true;
            f->close();
        }
        QTest::qWait(10);
        set_dialog_calls({});
        update_config([this](TNY_dadi_config& c) { c = saved; });
        set_program_path_override({});
    }
    TFM_backup_database* open(const QString& type) {
        TFM_backup_database* f = show_backup_form(type);
        EXPECT_NE(f, nullptr);
        EXPECT_TRUE(wait_until(2000, [&] { return f && f->showing_end; }));
        return f;
    }
    void backup() {
        TFM_backup_database* f = open("upload");
        click(f->BTN_upload);
        ASSERT_EQ(f->LA_upload_status->Caption(), dictionary_text(8000814));
        click(f->BTN_upload);
        ASSERT_TRUE(wait_until(2000, [] { return backup_form() == nullptr; }));
    }
    [[nodiscard]] bool backup_dir_empty() const {
        return QDir(folder_tree().backup_dir).entryList(QDir::Files).isEmpty();
    }
    [[nodiscard]] QStringList history() const {
        return QDir(folder_tree().history_dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    TNY_dadi_config saved;
    QString root;
    std::unique_ptr<TFsBackupPeer> peer =
        std::make_unique<TFsBackupPeer>(TFsBackupPeerOptions{saved_key(), true});
    int logouts = 0;
    Tree data_before, cache_before;

    static QString saved_key() { return config()->Env_encrypt_Key; }
};

TEST_F(Backup, BackupSendsBothFoldersEncipheredAndTheSecondClickCloses) {
    TFM_backup_database* f = open("upload");
    EXPECT_EQ(f->CARD_backup->currentWidget(), f->CARD_upload);
    EXPECT_EQ(f->windowTitle(), dictionary_text(8000818));
    EXPECT_EQ(f->size(), QSize(270, 180));
    EXPECT_EQ(f->LA_upload_status->Caption(), dictionary_text(8000816));
    grab_png(f, "backup_form_upload");
    // While the run waits for the server, another click and a close change nothing.
    bool tried = false;
    later(0, [&] {
        tried = true;
        EXPECT_TRUE(f->FC_uploading);
        f->BTN_uploadClick();
        f->close();
        EXPECT_TRUE(f->isVisible());
    });
    click(f->BTN_upload);
    EXPECT_TRUE(tried);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(f->LA_upload_status->Caption(), dictionary_text(8000814));
    EXPECT_EQ(f->BTN_upload->Caption(), dictionary_text(800111));
    EXPECT_TRUE(f->BTN_upload->isEnabled());
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000073));
    EXPECT_EQ(f->FC_svr_filename, "kim.zip");
    grab_png(f, "backup_form_upload_done");

    const auto logs = peer->wait_logs(1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].login_size, 0);
    EXPECT_EQ(logs[0].user_id, "kim");
    EXPECT_TRUE(logs[0].got_end);
    const auto stored = peer->stored();
    ASSERT_EQ(stored.count("kim.zip"), 1u);
    const auto& frames = stored.at("kim.zip");
    ASSERT_GT(frames.size(), 7u);  // the key frame and more than 25,000 bytes in pieces
    EXPECT_EQ(frames.front().size, 140);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_LE(frames[i].size, 4096);
        EXPECT_EQ(frames[i].size % 16, 0);
    }
    // The archive holds the two folder archives and nothing else; the work files are gone.
    EXPECT_EQ(zip_names(peer->archive("kim.zip")), QStringList({"kim_cache.zip", "kim_data.zip"}));
    EXPECT_TRUE(backup_dir_empty());

    click(f->BTN_upload);
    EXPECT_TRUE(wait_until(2000, [] { return backup_form() == nullptr; }));
}

// A database's log that goes while the folder is packed (its last connection closed) is left
// out; the rest travels.
TEST_F(Backup, AFileThatGoesWhileTheFolderIsPackedIsLeftOut) {
    write_file(root + "data/kim.db-wal", noise(3000, 3));
    TFM_backup_database* f = open("upload");
    // The packing runs the events: the first of them removes the log.
    later(0, [&] { QFile::remove(root + "data/kim.db-wal"); });
    click(f->BTN_upload);
    EXPECT_EQ(f->LA_upload_status->Caption(), dictionary_text(8000814));
    ASSERT_EQ(peer->stored().count("kim.zip"), 1u);
    const QString work = dir.path() + "/got.zip";
    QFile out(work);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(peer->archive("kim.zip"));
    out.close();
    zip_t* za = zip_open(QFile::encodeName(work).constData(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(za);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "kim_data.zip", 0, &st), 0);
    QByteArray inner(qsizetype(st.size), '\0');
    zip_file_t* zf = zip_fopen(za, "kim_data.zip", 0);
    ASSERT_TRUE(zf);
    EXPECT_EQ(zip_fread(zf, inner.data(), st.size), zip_int64_t(st.size));
    zip_fclose(zf);
    zip_discard(za);
    EXPECT_EQ(zip_names(inner), QStringList({"kim.db", "msg/", "msg/kim_temp.dat"}));
}

TEST_F(Backup, RestorePutsTheBackupInPlaceAndMovesTheCurrentFoldersAside) {
    backup();
    write_file(root + "data/kim.db", "changed since");
    write_file(root + "data/new.txt", "made after the backup");
    QDir(root + "cache").removeRecursively();
    write_file(root + "cache/other.dat", "x");

    TFM_backup_database* f = open("down");
    EXPECT_EQ(f->CARD_backup->currentWidget(), f->CARD_download);
    EXPECT_EQ(f->windowTitle(), dictionary_text(8000819));
    grab_png(f, "backup_form_down");
    click(f->BTN_download);
    EXPECT_EQ(logouts, 2);
    EXPECT_EQ(f->LA_download_status->Caption(), dictionary_text(8000814));
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000075));
    EXPECT_EQ(f->PGB_download->Position(), f->PGB_download->Max());
    EXPECT_EQ(read_tree(root + "data"), data_before);
    EXPECT_EQ(read_tree(root + "cache"), cache_before);  // the empty folder came back too
    const QStringList aside = history();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].size(), 17);  // yyyymmddhhnnsszzz
    const QString moved = folder_tree().history_dir + aside[0];
    EXPECT_TRUE(QFile::exists(moved + "/data/new.txt"));
    EXPECT_TRUE(QFile::exists(moved + "/cache/other.dat"));
    EXPECT_TRUE(backup_dir_empty());
    const auto logs = peer->wait_logs(2);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1].login_size, 4108);
    EXPECT_EQ(logs[1].request, 7206);
    EXPECT_EQ(logs[1].name, "kim.zip");
}

// Failures before anything is moved leave the current folders as they are, delete the work
// files and keep the window from being used again.
TEST_F(Backup, FailedRestoresLeaveTheCurrentDataAlone) {
    // Each case leaves the server in the state it names, pointed at by the settings.
    const auto keep_backup_on = [this](TFsBackupPeerOptions options) {
        backup();
        const auto stored = peer->stored();
        peer = std::make_unique<TFsBackupPeer>(options);
        peer->store("kim.zip", stored.at("kim.zip"));
        update_config([this](TNY_dadi_config& c) { c.Env_fs_port = peer->port(); });
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool status_at_fetch = true;  // the fetch fails (else the unpacking)
    };
    const std::vector<Case> cases = {
        {"no backup on the server", [] {}},
        {"cut after one piece",
         [&] {
             keep_backup_on({saved_key(), false, 1});
         }},
        {"an entry that would land outside the backup folder",
         [&] {
             const QString work = dir.path() + "/work.zip";
             peer->store("kim.zip", sealed_frames(make_zip(work, {{"../../escaped.txt", "x"},
                                                                  {"kim_data.zip", "y"}})));
         },
         false},
        {"archive under another installation key",
         [&] {
             keep_backup_on({saved_key(), false});
             update_config([](TNY_dadi_config& c) {
                 c.Env_encrypt_Key = "0123456789abcdef0123456789abcdef";
             });
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        peer = std::make_unique<TFsBackupPeer>(TFsBackupPeerOptions{saved_key(), true});
        update_config([this](TNY_dadi_config& c) {
            c.Env_fs_port = peer->port();
            c.Env_encrypt_Key = saved.Env_encrypt_Key;
        });
        k.arrange();
        const int notices = last_dialog_notice().count;
        TFM_backup_database* f = open("down");
        click(f->BTN_download);
        if (k.status_at_fetch) {
            EXPECT_EQ(f->LA_download_status->Caption(), dictionary_text(8000820));
            EXPECT_GT(last_dialog_notice().count, notices);
            EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000074));
        } else {
            EXPECT_EQ(f->LA_download_status->Caption(), dictionary_text(8000815));
        }
        EXPECT_FALSE(f->BTN_download->isEnabled());
        EXPECT_EQ(read_tree(root + "data"), data_before);
        EXPECT_EQ(read_tree(root + "cache"), cache_before);
        EXPECT_TRUE(history().isEmpty());
        EXPECT_FALSE(QFile::exists(dir.path() + "/escaped.txt"));
        EXPECT_TRUE(backup_dir_empty());
        EXPECT_TRUE(QDir(folder_tree().backup_dir)
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                        .isEmpty());
        f->close();
        EXPECT_TRUE(wait_until(2000, [] { return backup_form() == nullptr; }));
    }
}

TEST_F(Backup, ArchiveWithoutTheCacheRestoresTheDataFolderOnly) {
    const QString work = dir.path() + "/data.zip";
    const QByteArray data_zip = make_zip(work, {{"kim.db", "from the backup"}});
    peer->store("kim.zip",
                sealed_frames(make_zip(dir.path() + "/kim.zip", {{"kim_data.zip", data_zip}})));
    TFM_backup_database* f = open("down");
    click(f->BTN_download);
    EXPECT_EQ(f->LA_download_status->Caption(), dictionary_text(8000814));
    EXPECT_EQ(read_tree(root + "data"), Tree({{"kim.db", "from the backup"}}));
    EXPECT_EQ(read_tree(root + "cache"), cache_before);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(read_tree(folder_tree().history_dir + history()[0]),
              Tree({{"data/", {}},
                    {"data/kim.db", data_before["kim.db"]},
                    {"data/msg/", {}},
                    {"data/msg/kim_temp.dat", "footer"}}));
}

TEST_F(Backup, BackupWithoutAServerFailsAndDeletesItsWorkFiles) {
    const quint16 port = peer->port();
    peer->stop();
    update_config([port](TNY_dadi_config& c) { c.Env_fs_port = port; });
    TFM_backup_database* f = open("upload");
    click(f->BTN_upload);
    EXPECT_EQ(f->LA_upload_status->Caption(), dictionary_text(8000815));
    EXPECT_FALSE(f->BTN_upload->isEnabled());
    EXPECT_FALSE(f->FC_uploading);
    EXPECT_TRUE(backup_dir_empty());
    // Esc closes the window once the run is over.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_TRUE(wait_until(2000, [] { return backup_form() == nullptr; }));
}

TEST_F(Backup, SkinColourRecoloursPanelAndButtonsAndLeavesAFailedRunClosed) {
    const quint16 port = peer->port();
    peer->stop();
    update_config([port](TNY_dadi_config& c) {
        c.Env_fs_port = port;
        c.Env_btns_color = 0x00A05020;
    });
    TFM_backup_database* f = open("upload");
    click(f->BTN_upload);
    ASSERT_FALSE(f->BTN_upload->isEnabled());
    for (const TColor skin : {TColor(clWhite), TColor(0x00302820)}) {
        f->PL_apply_skin_color(skin);
        EXPECT_EQ(f->PA_form->BeginColor(), skin);
        EXPECT_EQ(f->PA_form->BorderColor(), gfx_color_shade(skin, 24));
        EXPECT_EQ(f->PA_form->Font.Color, TColor(0x00E76E3B));
        for (TOnBitBtn* b : {f->BTN_upload, f->BTN_download}) {
            EXPECT_EQ(b->StartColor(), TColor(0x00A05020));
            EXPECT_EQ(b->EndColor(), TColor(0x00A05020));
            EXPECT_EQ(b->LineColor(), TColor(0x00A05020));
        }
        // A new skin does not reopen the button of a run that failed.
        EXPECT_FALSE(f->BTN_upload->isEnabled());
    }
}

}  // namespace
