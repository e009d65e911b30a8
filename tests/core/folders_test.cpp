// Folders and file utilities on real folders in a temporary directory.
#include "core/folders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/shell_helpers.h"
#include "core/shell_registry.h"
#include "second_user.h"

namespace {

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/";
        ASSERT_TRUE(QDir().mkpath(root + "prog"));
        set_program_path_override(root + "prog/Tandrel6");
        set_shell_folder_override(TShellFolder::documents, root + "docs");
        set_shell_folder_override(TShellFolder::roaming_appdata, root + "appdata");
        set_registry_file(TRegRoot::current_user, root + "registry.ini");
        set_folders_clock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)); });
        set_folder_options({});
    }
    void TearDown() override {
        set_program_path_override({});
        set_shell_folder_override(TShellFolder::documents, {});
        set_shell_folder_override(TShellFolder::roaming_appdata, {});
        set_registry_file(TRegRoot::current_user, {});
        set_folders_clock({});
        set_folder_options({});
    }
    void touch(const QString& path, const QByteArray& bytes = "x") {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    void age(const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(Folders, DataRootFollowsTheOptions) {
    struct Case {
        TNY_folder_options options;
        QString program_data, home_db;
    } cases[] = {
        {{true, true, false}, root + "prog/", root + "prog/"},  // no file: Documents not used
        {{false, true, false}, root + "docs/", root + "docs/"},
        {{false, false, false}, root + "prog/", root + "prog/"},
        {{false, true, true}, root + "docs/", root + "appdata/Tandrel6/"},
    };
    for (const Case& c : cases) {
        set_folder_options(c.options);
        EXPECT_EQ(get_program_data_dir(true), c.program_data);
        EXPECT_EQ(get_home_db_dir(true), c.home_db);
    }
    EXPECT_TRUE(QDir(root + "docs").exists()) << "Documents made when used";

    set_program_path_override(root + "prog/a.b.exe");
    EXPECT_EQ(get_home_db_dir(true), root + "appdata/a/");
    EXPECT_EQ(get_appdata_program_dir(true), root + "appdata/a");
}

TEST_F(Folders, ProgramFolderFromTheRegistryValue) {
    EXPECT_EQ(get_program_dir(false), root + "prog/");  // no value: the running program
    const QString key = QString::fromUtf16(kTandrelRegKey) + get_windows_user();
    ASSERT_TRUE(reg_set_value(TRegRoot::current_user, key, "ExeFile", root + "inst/Tandrel6"));
    EXPECT_EQ(get_program_dir(false), root + "inst/");
    EXPECT_EQ(get_program_dir(true), root + "prog/");
}

TEST_F(Folders, MakeFolderTreeParentsFirstAndOnlyUnderAnExistingSkin) {
    set_folder_options({false, false, true});  // data root in appdata, whose parent is missing
    make_folder_tree();
    const TNY_folder_tree t = folder_tree();
    const QString data = root + "appdata/Tandrel6/";
    EXPECT_EQ(t.home_db_dir, data);
    EXPECT_EQ(t.error_dir, data + "error/");
    EXPECT_EQ(t.picture_cache_dir, data + "cache");
    EXPECT_EQ(t.msg_tmp_dir, data + "cache/msg_tmp");
    EXPECT_EQ(t.skin_background_dir, root + "prog/skin/background");
    for (const char* sub : {"error",         "contacts",
                            "backup",        "history",
                            "cache",         "cachechg",
                            "cache/web",     "cache/chat",
                            "cache/form",    "cache/msg",
                            "cache/msg_tmp", "translate",
                            "image",         "image/msg",
                            "image/chat",    "capture",
                            "buttons",       "buttons/user_buttons",
                            "emoticons",     "emoticons/tabkind"})
        EXPECT_TRUE(QDir(data + sub).exists()) << sub;
    EXPECT_EQ(QFile(data).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the data root is private";
    EXPECT_FALSE(QDir(root + "prog/skin").exists());

    ASSERT_TRUE(QDir().mkpath(root + "prog/skin"));
    make_folder_tree();
    EXPECT_TRUE(QDir(root + "prog/skin/background").exists());
}

TEST_F(Folders, AnExistingDataRootIsClosedToOtherUsers) {
    set_folder_options({false, false, true});
    const QString data = root + "appdata/Tandrel6/";
    ASSERT_TRUE(QDir().mkpath(data + "history"));
    touch(data + "history/store.db", "messages");
    // An older run left the root open, under parents that others may pass, as a home is.
    for (const QString& d : {dir.path(), root + "appdata", data, data + "history"})
        ASSERT_EQ(::chmod(QFile::encodeName(d).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data + "history/store.db").constData(), 0644), 0);
    make_folder_tree();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QString why;
    const std::optional<int> rc = run_as_second_user("/bin/cat", {data + "history/store.db"}, &why);
    if (!rc) GTEST_SKIP() << why.toStdString();
    EXPECT_NE(*rc, 0) << "another user read the message store";
}

TEST_F(Folders, NewFilesAreTheUsersAloneAfterTheStart) {
    const mode_t saved = ::umask(022);
    start_private_files();
    touch(root + "new.txt");
    ASSERT_TRUE(QDir().mkdir(root + "new_dir"));
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root + "new.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(root + "new_dir").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Folders, ChatThumbnailFolderRefusesUnsafeRoomKeys) {
    set_folder_options({true, false, false});
    make_folder_tree();
    EXPECT_EQ(get_chat_thumbnail_dir("R1"), root + "prog/cache/chat/R1/thumnail/");
    EXPECT_TRUE(QDir(root + "prog/cache/chat/R1/thumnail").exists());
    for (const char* bad : {"..", "../../x", "a/b", ""})
        EXPECT_TRUE(get_chat_thumbnail_dir(bad).isEmpty());
}

TEST_F(Folders, SafeAndCleanFileNames) {
    EXPECT_EQ(safe_file_name("a\"*/:<>?\\|b.txt"), "ab.txt");
    EXPECT_EQ(safe_file_name("\"*/:<>?\\|"), "empty_20240315102030");
    EXPECT_TRUE(QRegularExpression("^empty_\\d{14}$").match(safe_file_name("..")).hasMatch());
    EXPECT_EQ(safe_file_name(QString("a") + QChar(1) + "b\n"), "ab");
    EXPECT_EQ(clean_file_name("x\\y/z:*?<>|\"w"), "xyzw");
}

TEST_F(Folders, FitPathLengthCutsOnCharacterBoundaries) {
    const QString folder = root + "f/";
    EXPECT_EQ(fit_path_length(folder + "short.txt"), folder + "short.txt");
    const QString hangul(200, QChar(0xD55C));  // 600 bytes in UTF-8
    const QString fitted = fit_path_length(folder + hangul + ".txt");
    const QString name = fitted.mid(folder.size());
    EXPECT_EQ(name, QString(83, QChar(0xD55C)) + ".txt");  // 249 + 4 bytes: the next would pass 255
    EXPECT_LE(name.toUtf8().size(), 255);

    QString error;
    const QString deep = "/" + QString(4090, u'd') + "/";
    EXPECT_TRUE(fit_path_length(deep + "name.txt", &error).isEmpty());
    EXPECT_EQ(error, QString::fromUtf16(kPathTooLongText));
    EXPECT_EQ(fit_path_length(folder + QString(300, u'a')).size(), folder.size() + 255);
}

TEST_F(Folders, UniqueFileName) {
    const QString f = root + "u";
    ASSERT_TRUE(QDir().mkpath(f));
    EXPECT_EQ(unique_file_name(f, "x.txt", true), "x.txt");
    touch(f + "/x.txt");
    EXPECT_EQ(unique_file_name(f, "x.txt", true), "x(1).txt");
    EXPECT_EQ(unique_file_name(f, "x.txt", false), "x.txt") << "an unlocked file may be replaced";
    touch(f + "/x(3).txt");
    touch(f + "/x(abc).txt");
    touch(f + "/xy(9).txt");
    EXPECT_EQ(unique_file_name(f, "x.txt", true), "x(4).txt");
    EXPECT_EQ(unique_file_name(f + "/", "x.txt", true), "x(4).txt");

    // A locked file is not offered for overwriting; nor is a locked highest copy.
    const int fd = ::open(QFile::encodeName(f + "/x.txt").constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(unique_file_name(f, "x.txt", false), "x(3).txt");
    const int fd3 = ::open(QFile::encodeName(f + "/x(3).txt").constData(), O_RDWR);
    ASSERT_EQ(::flock(fd3, LOCK_EX), 0);
    EXPECT_EQ(unique_file_name(f, "x.txt", false), "x(4).txt");
    ::close(fd3);
    ::close(fd);

    touch(f + "/noext");
    EXPECT_EQ(unique_file_name(f, "noext", true), "noext(1)");
    for (const char* bad : {"../x.txt", "..", "a/b"})
        EXPECT_TRUE(unique_file_name(f, bad, true).isEmpty());
}

TEST_F(Folders, DeleteOldFilesByAgeAndPattern) {
    const QString f = root + "old";
    ASSERT_TRUE(QDir().mkpath(f + "/sub"));
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 0));
    for (auto [name, days_ago] : {std::pair{"new.log", 0},
                                  {"inside.log", 9},
                                  {"edge.log", 10},
                                  {"old.log", 11},
                                  {"sub/old.txt", 30},
                                  {"sub/new.txt", 1}}) {
        touch(f + "/" + name);
        age(f + "/" + name, now.addDays(-days_ago));
    }
    delete_old_files(f, "*.*", true, 10);
    EXPECT_EQ(QDir(f).entryList(QDir::Files), QStringList({"inside.log", "new.log"}));
    EXPECT_EQ(QDir(f + "/sub").entryList(QDir::Files), QStringList{"new.txt"});

    touch(f + "/keep.dat");
    delete_old_files(f, ".log", false, 0);  // by name
    EXPECT_EQ(QDir(f).entryList(QDir::Files), QStringList{"keep.dat"});
    delete_old_files(f, "*.*", true, 0);  // everything, emptied folders removed
    EXPECT_TRUE(QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Folders, DeleteOldFilesByTimeKeepsFilesFromAfterNow) {
    const QString f = root + "bytime";
    ASSERT_TRUE(QDir().mkpath(f));
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 20, 30));
    touch(f + "/past");
    age(f + "/past", now.addSecs(-1));
    touch(f + "/future");
    age(f + "/future", now.addSecs(60));
    delete_old_files_by_time(f, "*.*", false, true);
    EXPECT_EQ(QDir(f).entryList(QDir::Files), QStringList{"future"});
    delete_old_files_by_time(f, "*.*", false, false);
    EXPECT_TRUE(QDir(f).entryList(QDir::Files).isEmpty());
}

TEST_F(Folders, CleanUpNeverFollowsLinksOutOfTheFolder) {
    const QString outside = root + "outside";
    ASSERT_TRUE(QDir().mkpath(outside));
    touch(outside + "/precious.bin");
    const QString f = root + "cache";
    ASSERT_TRUE(QDir().mkpath(f + "/deep"));
    ASSERT_TRUE(QFile::link(outside, f + "/link"));
    for (const char* n : {"a.png", "b.TXT", "c.db", "deep/d.inf", "deep/e.jpg"}) touch(f + "/" + n);
    delete_cache_files(f);
    EXPECT_TRUE(QFile::exists(outside + "/precious.bin"));
    QStringList left = QDir(f).entryList(QDir::Files | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({"b.TXT", "c.db"}));
    EXPECT_EQ(QDir(f + "/deep").entryList(QDir::Files), QStringList{"d.inf"});
    delete_old_files(f, "*.*", true, 0);
    EXPECT_TRUE(QFile::exists(outside + "/precious.bin"));
}

TEST_F(Folders, DeleteOldFoldersRemovesOnlyOldEmptyOnes) {
    const QString f = root + "logs";
    for (const char* d : {"old", "oldfull", "new"}) ASSERT_TRUE(QDir().mkpath(f + "/" + d));
    touch(f + "/oldfull/x");
    const QDateTime old(QDate(2024, 1, 10), QTime(9, 0));
    for (const char* d : {"old", "oldfull"}) {
        struct timespec times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f + "/" + d).constData(), times, 0), 0);
    }
    delete_old_folders(f, 30, false);
    QStringList left = QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({"new", "oldfull"}));
}

TEST_F(Folders, MoveAllFilesAndDeleteList) {
    set_folder_options({true, false, false});
    make_folder_tree();
    const QString from = root + "from", to = root + "to";
    ASSERT_TRUE(QDir().mkpath(from));
    ASSERT_TRUE(QDir().mkpath(to));
    touch(from + "/smile.gif");
    QString taken;
    move_all_files(from, to, true, &taken);
    EXPECT_EQ(taken, "smile");
    EXPECT_TRUE(QFile::exists(to + "/smile.gif"));
    EXPECT_FALSE(QFile::exists(from + "/smile.gif"));
    EXPECT_TRUE(QDir(folder_tree().emoticons_dir + "/smile").exists());
    delete_files_in_list({to + "/smile.gif", to + "/missing"});
    EXPECT_FALSE(QFile::exists(to + "/smile.gif"));
}

TEST_F(Folders, CacheFileNamesFromUrls) {
    struct Case {
        const char *text, *folder, *want;
    } cases[] = {
        {"http://h/p/pic.php?id=7", "/c", "/c/7"},
        {"HTTPS://h/a/b/face.png", "/c/", "/c/face.png"},
        {"https://h/get?x", "", "x"},
        {"local.png", "/c", "/c/local.png"},
        {"   ", "/c", ""},
        {"http://h/a/..", "/c", ""},  // would leave the folder
        {"http://h/dir/", "/c", ""},  // no name at all
        {"../x.png", "/c", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(url_to_cache_file(c.text, c.folder), c.want) << c.text;
}

TEST_F(Folders, FileFacts) {
    const QString f = root + "n.txt";
    touch(f, " 42 \n");
    EXPECT_EQ(get_file_size(f), 5);
    EXPECT_EQ(get_file_size(root + "none"), -1);
    EXPECT_EQ(read_int_file(f), 42);
    EXPECT_EQ(read_int_file(root + "none"), 0);
    touch(root + "big", QByteArray(3 * 1024 * 1024 + 600 * 1024, 'x'));
    EXPECT_EQ(get_file_size_unit(root + "big", 2), 4);
    EXPECT_EQ(get_file_size_unit(root + "big", 1), 3672);
    EXPECT_EQ(get_file_size_unit(root + "none", 1), 0);
    age(f, QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    EXPECT_DOUBLE_EQ(file_time(f), 36526.5);
    EXPECT_EQ(file_time(root + "none"), 0);
    EXPECT_TRUE(is_file_writable(f));
    EXPECT_FALSE(is_file_writable(root + "none"));
    QString name, folder;
    split_folder_name(root + "a/b/c.txt", &name, &folder);
    EXPECT_EQ(name, "c.txt");
    EXPECT_EQ(folder, "b");
    EXPECT_EQ(shell_display_path("/a/./b/../c"), "/a/c");
}

TEST_F(Folders, FileKinds) {
    struct Case {
        const char *file, *code;
    } cases[] = {{"Screen_capture_20240101.jpg", "CAP"},
                 {"Screen_capture_1.png", "PIC"},
                 {"a.JPG", "PIC"},
                 {"a.webp", "PIC"},
                 {"m.MKV", "VID"},
                 {"s.wav", "AUD"},
                 {"d.pptx", "DOC"},
                 {"p.pdf", "DOC"},
                 {"x.apk", "APK"},
                 {"x.ipa", "IPA"},
                 {"x.exe", "EXE"},
                 {"x.tar.gz", "DEF"},
                 {"noext", "DEF"}};
    for (const Case& c : cases) EXPECT_EQ(file_kind_code(c.file), c.code) << c.file;
    EXPECT_TRUE(is_image_file("a.Jpeg"));
    EXPECT_FALSE(is_image_file("a.webp"));
    EXPECT_TRUE(is_executable_file("setup.EXE"));
    EXPECT_TRUE(is_executable_file("lib.ocx"));
    EXPECT_FALSE(is_executable_file("www.site.exe"));
    EXPECT_FALSE(is_executable_file("a.txt"));
}

TEST_F(Folders, ExeTypeFromTheHeaders) {
    auto program = [](const char* sig, int size, int flag_at, int flag) {
        QByteArray b(size, '\0');
        b[0] = 'M';
        b[1] = 'Z';
        b[2] = 0;  // last-page bytes
        b[4] = 2;  // pages: DOS size 512
        b[24] = 64;
        b[60] = char(0x80);
        if (sig) {
            b[0x80] = sig[0];
            b[0x81] = sig[1];
        }
        if (flag_at) b[0x80 + flag_at] = char(flag);
        return b;
    };
    struct Case {
        QByteArray bytes;
        int want;
    } cases[] = {
        {"MZ", 0},                                                  // too short
        {QByteArray(600, 'x'), 0},                                  // no MZ
        {program(nullptr, 600, 0, 0), 2},                           // plain DOS
        {program("PE", 600, 0, 0), 3},                              //
        {program("PE", 600, 4 + 19, 0x20), 5},                      // DLL bit 0x2000
        {program("NE", 600, 0, 0), 4},                              //
        {program("NE", 600, 13, 0x80), 6},                          //
        {program("LE", 600, 0, 0), 7},                              //
        {program("PE", 0x80 + 10, 0, 0).append(QByteArray(0)), 0},  // DOS size passes the file
    };
    int i = 0;
    for (const Case& c : cases) {
        const QString f = root + "e" + QString::number(i++);
        touch(f, c.bytes);
        EXPECT_EQ(exe_type(f), c.want) << i;
    }
    EXPECT_EQ(exe_type(root + "none"), 1);
}

}  // namespace
