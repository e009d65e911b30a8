// Unpacking and installing release packages: the marked form, plain zips, the fallback, the
// routing of files and the packages that must be refused before anything is written.
#include "upgrade/upgrade_package.h"

#include <QDirIterator>
#include <QRegularExpression>

#include "upgrade_fixture.h"

namespace {

// Gives each test an empty download folder inside the program folder and a data folder beside it,
// so that the routing of a file can be read from where it ends up. view_ and log_ belong to the
// fixture and outlive the package objects that make() returns.
class UpgradePackage : public UpgradeInstall {
protected:
    // The base must run first: it sets prog_, and download_dir() is built from that. The data
    // folder is only named here and not created, so whatever appears in it came from an install.
    void SetUp() override {
        UpgradeInstall::SetUp();
        data_ = tmp_.path() + QStringLiteral("/data/");
        QDir().mkpath(download_dir());
        package_ = download_dir() + QStringLiteral("velmor_upgrade.zip");
    }
    TNY_upgrade_package make() {
        // The last name tells the installer which file is the running upgrader's own; that one is
        // left in the download folder.
        return TNY_upgrade_package(
            {download_dir(), prog_, data_, QStringLiteral("Tandrel6_upgrade")}, view_,
            [this](const QString& t) { log_ << t; });
    }
    // Every file below the folder, relative to it.
    static QStringList files_under(const QString& dir) {
        // Hidden files are included so that a stray dot file is noticed too. The list is sorted
        // because the iterator promises no order, and two lists are compared as a whole.
        QStringList out;
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    QString data_;
    QString package_;
    TNY_upgrade_view view_;
    QStringList log_;
};

TEST_F(UpgradePackage, MarkedPackageInstallsEachFileInItsPlaceAndNeverItself) {
    // Backslashes in entry names become folder separators: this picture is expected under
    // skin/default.
    const QByteArray zip1 = zip_bytes(scratch_zip(), {{"skin\\default\\draw_ok.png", "png"},
                                                      {"Tandrel6", "new client"},
                                                      {"Tandrel6_upgrade", "new upgrader"}});
    // The emoticon and nyx_config.ini belong in the data folder, the setup program in the program
    // folder.
    const QByteArray zip2 = zip_bytes(scratch_zip(), {{"My Emoticons/set1/e1.png", "emo"},
                                                      {"conf/nyx_config.ini", "[skin]\n"},
                                                      {"tandrel_setup", "setup"}});
    write_bytes(package_,
                marked_package({{"a.zip", "", zip1}, {"", "", "unnamed"}, {"b.zip", "", zip2}}));
    // The installed client keeps its permissions when it is replaced.
    const auto client_perms = QFile::permissions(prog_ + "Tandrel6");

    TNY_upgrade_package p = make();
    ASSERT_TRUE(p.install(package_)) << p.error().toStdString();
    EXPECT_EQ(read_bytes(prog_ + "skin/default/draw_ok.png"), "png");
    EXPECT_EQ(read_bytes(prog_ + "Tandrel6"), "new client");
    EXPECT_EQ(QFile::permissions(prog_ + "Tandrel6"), client_perms);
    EXPECT_EQ(read_bytes(data_ + "My Emoticons/set1/e1.png"), "emo");
    EXPECT_EQ(read_bytes(data_ + "conf/nyx_config.ini"), "[skin]\n");
    EXPECT_FALSE(QFile::exists(prog_ + "My Emoticons/set1/e1.png"));
    EXPECT_TRUE(QFileInfo(prog_ + "tandrel_setup").isExecutable());
    // Set because the package brought tandrel_setup; the test below, whose package has none,
    // expects false.
    EXPECT_TRUE(p.setup_run);
    // The own file stays in the download folder for the client to take over.
    EXPECT_FALSE(QFile::exists(prog_ + "Tandrel6_upgrade"));
    EXPECT_EQ(read_bytes(download_dir() + "Tandrel6_upgrade"), "new upgrader");
    // The unnamed record wrote nothing and is not listed.
    ASSERT_EQ(p.file_list.size(), 2u);
    // The records lie in the file in reverse, with record 1 last, yet the list follows the order
    // of the entries. Each item also keeps its record's 528 bytes as they were read.
    EXPECT_EQ(p.file_list[0].name, "a.zip");
    EXPECT_EQ(p.file_list[0].raw.size(), 528);
    EXPECT_TRUE(log_.contains("[PL_extract_zip_progress] filename=skin/default/draw_ok.png"));
}

TEST_F(UpgradePackage, FailedCopyKeepsItsSourceAndTheInstalledFile) {
    // A folder in the way of the new file: the copy cannot be put in place.
    QDir().mkpath(prog_ + "busy.txt");
    // Here the package is a bare zip without the marked header and records, which takes the
    // fallback path.
    write_bytes(package_, zip_bytes(scratch_zip(), {{"busy.txt", "new"}, {"ok.txt", "ok"}}));
    TNY_upgrade_package p = make();
    // One file that cannot be put in place does not fail the install; the others still go in.
    ASSERT_TRUE(p.install(package_));
    EXPECT_TRUE(QFileInfo(prog_ + "busy.txt").isDir());
    // The source of the failed copy stays in the download folder, while that of ok.txt is gone
    // once it is installed.
    EXPECT_EQ(read_bytes(download_dir() + "busy.txt"), "new");
    EXPECT_EQ(read_bytes(prog_ + "ok.txt"), "ok");
    EXPECT_FALSE(QFile::exists(download_dir() + "ok.txt"));
    EXPECT_FALSE(p.setup_run);
}

TEST_F(UpgradePackage, UnmarkedPackageOfPlainFilesInstallsThemAndLeavesZips) {
    // The marker is not "velmor_zip", so each entry is taken as a finished file: readme.txt goes
    // to its sub folder doc, nyx_config.ini to the data folder as before, and inner.zip stays
    // where it was unpacked.
    write_bytes(package_, marked_package({{"readme.txt", "doc", "text"},
                                          {"inner.zip", "", "not unpacked"},
                                          {"nyx_config.ini", "", "[system]\n"}},
                                         "plain"));
    TNY_upgrade_package p = make();
    ASSERT_TRUE(p.install(package_)) << p.error().toStdString();
    EXPECT_EQ(read_bytes(prog_ + "doc/readme.txt"), "text");
    EXPECT_EQ(read_bytes(data_ + "nyx_config.ini"), "[system]\n");
    EXPECT_FALSE(QFile::exists(prog_ + "inner.zip"));
    EXPECT_TRUE(QFile::exists(download_dir() + "inner.zip"));
}

TEST_F(UpgradePackage, HostilePackagesAreRefusedBeforeAnythingIsWritten) {
    // A valid file to start from: 116 bytes of header, 4 of data and one record of 528, together
    // 648 bytes.
    const QByteArray one = marked_package({{"a.txt", "", "data"}}, "plain");
    // The record starts at 120. Within it the data size is at 516 and the data offset at 520.
    const qsizetype rec = one.size() - 528;  // the only record
    // Changes a single 32-bit field in a copy, so each of these rows has just one thing wrong with
    // it.
    auto with = [&](qsizetype at, qint32 v) {
        QByteArray b = one;
        put_le32(b, at, v);
        return b;
    };
    // The valid values are a count of 1, a size of 4 and an offset of 116. A count of 3 would need
    // 1584 bytes of records in a file of 648; 0x7FFFFFFF times 528 no longer fits in 32 bits; a
    // size of 600 would end at 716, far past the record's start at 120.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"shorter than the header", QByteArray(100, 'x')},
        {"negative count", with(0, -1)},
        {"more records than the file holds", with(0, 3)},
        {"count that overflows 32 bits", with(0, 0x7FFFFFFF)},
        {"data offset inside the header", with(rec + 520, 10)},
        {"data running into the records", with(rec + 516, 600)},
        {"negative data size", with(rec + 516, -5)},
        {"offset past the end", with(rec + 520, 0x7FFFFFF0)},
        {"a name stepping up", marked_package({{"..", "", "x"}}, "plain")},
        {"a name with a separator", marked_package({{"a/b", "", "x"}}, "plain")},
        {"a folder stepping up", marked_package({{"x.txt", "skin\\..\\..", "x"}}, "plain")},
        {"an absolute folder", marked_package({{"x.txt", "\\etc", "x"}}, "plain")},
        {"a drive", marked_package({{"x.txt", "C:\\Windows", "x"}}, "plain")},
        {"an entry zip with a hostile name",
         marked_package({{"a.zip", "", zip_bytes(scratch_zip(), {{"../../evil", "x"}})}})},
        {"a zip that is no zip", marked_package({{"a.zip", "", "garbage"}})},
    };
    // Taken once before the loop, since no row may change the installation. The comparison below
    // leaves out image/download/, because the test itself writes the package there.
    const QStringList before = files_under(prog_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts with an empty download folder, so nothing unpacked for an earlier row
        // can affect the next.
        QDir(download_dir()).removeRecursively();
        QDir().mkpath(download_dir());
        write_bytes(package_, c.file);
        TNY_upgrade_package p = make();
        EXPECT_FALSE(p.install(package_));
        EXPECT_FALSE(p.error().isEmpty());
        // The installation is untouched and nothing reached the data folder.
        EXPECT_EQ(files_under(prog_).filter(QRegularExpression("^(?!image/download/)")),
                  before.filter(QRegularExpression("^(?!image/download/)")));
        EXPECT_TRUE(files_under(data_).isEmpty());
        EXPECT_FALSE(QFile::exists(tmp_.path() + "/evil"));
    }
}

TEST(UpgradePackageFolder, SubFoldersStayRelative) {
    // Accepted folders come out with forward slashes and exactly one at the end, so a file name
    // can be appended directly; the empty folder stays empty. A step up, a leading slash or a
    // drive letter is refused, even where a\..\.. begins with an ordinary name.
    const struct {
        const char* raw;
        bool ok;
        const char* folder;
    } cases[] = {
        {"", true, ""},           {"skin\\default", true, "skin/default/"},
        {"a/b/", true, "a/b/"},   {"..", false, ""},
        {"a\\..\\..", false, ""}, {"/abs", false, ""},
        {"D:x", false, ""},
    };
    for (const auto& c : cases) {
        QString folder;
        EXPECT_EQ(package_sub_folder(QString::fromUtf8(c.raw), folder), c.ok) << c.raw;
        // The output is compared only for accepted input, so what folder holds after a refusal is
        // left open.
        if (c.ok) EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.raw;
    }
}

}  // namespace
