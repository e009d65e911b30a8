// The guarded zip extractor against archives made here: honest ones, and ones whose entries
// try to leave the target folder.
#include "core/zip_extract.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "core/zip_test_archive.h"

namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so the comparisons
// below use non-empty content to prove that a file was written.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below root, relative, sorted.
QStringList tree(const QString& root) {
    QStringList out;
    // Folders are not listed, so an empty one left behind goes unnoticed. Links to folders are not
    // entered, and QDir::System makes links with a missing target show up too.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order; sorting lets the tests compare with a fixed list, which must
    // itself be written in sorted order.
    out.sort();
    return out;
}

class ZipExtract : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString zip() const { return tmp.path() + "/p.zip"; }
    // Two levels below the temporary folder, so that an entry climbing one level, such as
    // "../escape.txt", would land in "out" and still be seen by tree(tmp.path()). The folder is
    // not created here; tests that need it beforehand call mkpath.
    QString out() const { return tmp.path() + "/out/deep"; }
};

TEST_F(ZipExtract, WritesEntriesWithFoldersAndReplacesFiles) {
    ASSERT_TRUE(write_test_zip(
        zip(), {{"a.dat", "one"}, {"pics/", ""}, {"pics/b.png", "two"}, {"win\\c.txt", "three"}}));
    ASSERT_TRUE(QDir().mkpath(out()));
    {
        // The old content is longer than the new "one", so a write that didn't truncate would
        // leave a tail and fail the comparison. The block closes the file, and so flushes it,
        // before the extraction.
        QFile old(out() + "/a.dat");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content that is longer");
    }
    const TNY_zip_result r = zip_extract(zip(), out());
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.refused.isEmpty());
    // Four entries but three files: the folder entry "pics/" is not counted.
    EXPECT_EQ(r.files.size(), 3);
    EXPECT_EQ(tree(out()), (QStringList{"a.dat", "pics/b.png", "win/c.txt"}));
    EXPECT_EQ(read_all(out() + "/a.dat"), "one");
    EXPECT_EQ(read_all(out() + "/win/c.txt"), "three");
    EXPECT_TRUE(QFile::exists(zip()));  // the caller decides about the archive
}

TEST_F(ZipExtract, HostileEntriesNeverLandOutsideTheTarget) {
    ASSERT_TRUE(write_test_zip(zip(), {{"../escape.txt", "x"},
                                       {"sub/../../escape2.txt", "x"},
                                       {"/tmp/abs.txt", "x"},
                                       {"\\abs2.txt", "x"},
                                       {"C:evil.txt", "x"},
                                       {"..\\escape3.txt", "x"},
                                       {"ctl\x01name.txt", "x"},
                                       {"link", "/etc/passwd", true},
                                       {"good.txt", "kept"}}));
    const TNY_zip_result r = zip_extract(zip(), out());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // Eight of the nine entries are refused. One refusal makes ok false but doesn't stop the rest:
    // "good.txt" comes last and is still written.
    EXPECT_EQ(r.refused.size(), 8);
    EXPECT_EQ(r.files, QStringList{QDir::cleanPath(out() + "/good.txt")});
    // Nothing but the archive and the one good file anywhere in the temporary folder.
    EXPECT_EQ(tree(tmp.path()), (QStringList{"out/deep/good.txt", "p.zip"}));
}

TEST_F(ZipExtract, DoesNotWriteThroughALinkAlreadyInTheTarget) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(out()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), out() + "/pics"));
    // This link dangles, since f.txt doesn't exist in the other folder. A check that follows links
    // would find nothing there, and a plain open for writing would create the file outside the
    // target.
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/f.txt", out() + "/f.txt"));
    ASSERT_TRUE(write_test_zip(zip(), {{"pics/b.png", "x"}, {"f.txt", "x"}}));
    const TNY_zip_result r = zip_extract(zip(), out());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refused.size(), 2);
    EXPECT_TRUE(tree(elsewhere.path()).isEmpty());
}

TEST_F(ZipExtract, CapsSizesAndEntryCounts) {
    const QByteArray big(5000, 'z');  // inflates far beyond its compressed size
    ASSERT_TRUE(write_test_zip(zip(), {{"small.txt", "ok"}, {"big.bin", big}, {"c.txt", "c"}}));
    TNY_zip_limits limits;
    limits.max_entry_bytes = 4096;
    TNY_zip_result r = zip_extract(zip(), out(), limits);
    // 5000 bytes exceed the cap of 4096, so only that entry is dropped; "c.txt" after it is still
    // extracted.
    EXPECT_EQ(r.refused, QStringList{"big.bin"});
    EXPECT_EQ(tree(out()), (QStringList{"c.txt", "small.txt"}));

    // Back to the defaults, so that each part tests one cap alone, with a fresh folder to keep
    // earlier files out of the listing.
    limits = {};
    limits.max_total_bytes = 2;  // "ok" fits, then "c" would pass the total
    QTemporaryDir second;
    r = zip_extract(zip(), second.path(), limits);
    EXPECT_EQ(tree(second.path()), QStringList{"small.txt"});

    limits = {};
    limits.max_entries = 2;
    QTemporaryDir third;
    r = zip_extract(zip(), third.path(), limits);
    EXPECT_FALSE(r.ok);
    // Three entries against a cap of two leave nothing at all, not the first two.
    EXPECT_TRUE(tree(third.path()).isEmpty());
}

TEST_F(ZipExtract, DamagedOrMissingArchivesFailWithoutWriting) {
    EXPECT_FALSE(zip_extract(tmp.path() + "/none.zip", out()).ok);
    QFile junk(zip());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Begins with the signature of a zip entry, so looking at the first four bytes alone would not
    // reject it.
    junk.write("PK\x03\x04 this is not really an archive");
    junk.close();
    const TNY_zip_result r = zip_extract(zip(), out());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(tree(tmp.path() + "/out").isEmpty());
    EXPECT_FALSE(zip_extract_bytes(QByteArray("garbage"), out()).ok);
}

TEST_F(ZipExtract, FromMemoryAndEntryNames) {
    ASSERT_TRUE(write_test_zip(zip(), {{"x/y.txt", "mem"}}));
    const TNY_zip_result r = zip_extract_bytes(read_all(zip()), out());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(read_all(out() + "/x/y.txt"), "mem");

    struct {
        const char* name;
        const char* target;
    } const cases[] = {
        {"a/./b.txt", "a/b.txt"}, {"a//b", "a/b"}, {"dir/", "dir/"}, {"a\\b", "a/b"}, {"..", ""},
        {"a/../b", ""},           {"", ""},        {"/", ""},        {"./", ""},      {"D:/x", ""},
        {"\\\\srv\\x", ""},
    };
    // Backslashes count as separators and a folder keeps its trailing slash, but "a/../b" is not
    // resolved to "b" even though that would stay inside the target.
    for (const auto& c : cases)
        EXPECT_EQ(zip_entry_target(QString::fromUtf8(c.name)), QString::fromUtf8(c.target))
            << c.name;
}

}  // namespace
