// The registry files: format round trip, refusal of damaged files, atomic replacement, the
// lock between writers, and file modes.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace {

// Points the current_user root at a file in a temporary folder. Its cfg/Tandrel parents do not
// exist yet, so the first write has to create them too.
class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + "/cfg/Tandrel/registry.ini";
        set_registry_file(TRegRoot::current_user, path);
    }
    void TearDown() override {
        // The file path and the hook are set for the whole process and outlive the fixture; left
        // in place they would reach into the next test.
        set_registry_file(TRegRoot::current_user, {});
        set_registry_before_rename_hook({});
    }
    // Changes one value through the read-change-write call. The callback returns true to ask for a
    // write, so the status is that of the whole round, including the save.
    TRegStatus put(const QString& key, const QString& name, const TRegValue& v) {
        return registry_update_key(TRegRoot::current_user, key, [&](TRegKey& k) {
            k.set(name, v);
            return true;
        });
    }
    // The returned pointer points into last, so the next get overwrites what it shows. A missing
    // key and a missing value both give nullptr; status tells these from a file that could not be
    // read.
    const TRegValue* get(const QString& key, const QString& name, TRegStatus* status = nullptr) {
        bool found = false;
        const TRegStatus s = registry_read_key(TRegRoot::current_user, key, &last, &found);
        if (status) *status = s;
        return found ? last.find(name) : nullptr;
    }
    QByteArray file_bytes(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString path;
    TRegKey last;
};

TEST(RegistryFormat, RoundTripKeepsTypesAndAwkwardTexts) {
    TRegKey key{"SOFTWARE\\Velmor soft Enterprise New\\Tandrel\\RHost\\홍길동", {}};
    key.set("", TRegValue::from_text("default"));
    key.set("tab\there", TRegValue::from_text("line1\r\nline2 100% \x01"));
    key.set("n", TRegValue::from_int(-5));
    key.set("q", {TRegType::qword, {}, 1LL << 40, {}});
    key.set("x", {TRegType::expand_sz, "%HOME%\\a", 0, {}});
    // The length is given because the bytes start with a zero, at which a plain C string would
    // end. The 0x0A at the end would break the line if it were written raw.
    key.set("b", {TRegType::binary, {}, 0, QByteArray("\x00\xff\n", 3)});
    const QList<TRegKey> keys{key, TRegKey{"Empty", {}}};
    const QByteArray text = registry_format(keys);
    // The name with a tab, the text with CR LF and the bytes with a line feed must all be stored
    // escaped; one raw line feed would make this 10.
    EXPECT_EQ(text.count('\n'), 9);  // header, two keys, six values: nothing broke a line
    QList<TRegKey> back;
    ASSERT_TRUE(registry_parse(text, &back));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].path, key.path);
    ASSERT_EQ(back[0].values.size(), 6);
    for (const auto& v : key.values) {
        const TRegValue* got = back[0].find(v.name);
        ASSERT_NE(got, nullptr) << v.name.toStdString();
        EXPECT_EQ(got->type, v.value.type);
        EXPECT_EQ(got->text, v.value.text);
        EXPECT_EQ(got->number, v.value.number);
        EXPECT_EQ(got->bytes, v.value.bytes);
    }
    EXPECT_TRUE(back[1].values.isEmpty());
}

TEST(RegistryFormat, DamagedTextIsRefused) {
    const char* head = "TANDREL-REGISTRY 1\n";
    // Most entries spoil one thing in an otherwise good text. For example, 4294967296 is 2 to the
    // power 32, one more than a dword holds; "abc" has an odd number of digits; "%4" is an escape
    // cut short and "%G0" one with a wrong digit.
    const QByteArray cases[] = {
        "",
        "TANDREL-REGISTRY 2\nK\ta\n",
        QByteArray(head) + "V\tsz\tn\tv\n",           // value before any key
        QByteArray(head) + "K\ta\nV\tsz\tn\n",        // missing field
        QByteArray(head) + "K\ta\nV\tsz\tn\tv\tw\n",  // extra field
        QByteArray(head) + "K\ta\nV\tblob\tn\tv\n",
        QByteArray(head) + "K\ta\nV\tdword\tn\t4294967296\n",
        QByteArray(head) + "K\ta\nV\tdword\tn\t12x\n",
        QByteArray(head) + "K\ta\nV\tbinary\tn\tabc\n",
        QByteArray(head) + "K\ta\nV\tbinary\tn\tzz\n",
        QByteArray(head) + "K\ta\nV\tsz\tn\t%4\n",
        QByteArray(head) + "K\ta\nV\tsz\tn\t%G0\n",
        QByteArray(head) + "K\ta\nV\tsz\tn\t\xff\xfe\n",  // not UTF-8
        QByteArray(head) + "K\t\\\\\n",                   // no path component
        QByteArray(head) + "K\ta\n\nK\tb\n",              // blank line inside
        QByteArray(head) + "K\ta\r\nV\tsz\tn\tv\r\n",     // CR LF lines
        QByteArray(head) + "K\ta\nV\tsz\tn\tv\x01\n",     // a raw control character
        QByteArray(head) + "garbage\n",
    };
    for (const QByteArray& text : cases) {
        QList<TRegKey> keys;
        EXPECT_FALSE(registry_parse(text, &keys)) << text.toStdString();
        // Several cases hold a good key line before the damage, so this also checks that no
        // half-read list is handed out.
        EXPECT_TRUE(keys.isEmpty());
    }
    QList<TRegKey> keys;
    EXPECT_TRUE(registry_parse(QByteArray(head) + "K\ta\nV\tsz\tn\tv", &keys));  // no final LF
}

TEST_F(RegistryFile, PathsAndNamesIgnoreCaseAndEmptyComponents) {
    ASSERT_EQ(put("Software\\\\Microsoft\\\\Internet Explorer\\\\Main", "Value",
                  TRegValue::from_text("1")),
              TRegStatus::ok);
    ASSERT_EQ(
        put("SOFTWARE\\microsoft\\internet explorer\\MAIN\\", "VALUE", TRegValue::from_text("2")),
        TRegStatus::ok);
    const TRegValue* v = get("software\\Microsoft\\Internet Explorer\\Main", "value");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text, "2");
    // The path keeps the spelling of the first write, with the doubled separators reduced to one;
    // the second write found the same key and changed only the value.
    EXPECT_EQ(last.path, "Software\\Microsoft\\Internet Explorer\\Main");
    EXPECT_EQ(last.values.size(), 1);
    EXPECT_EQ(registry_normal_path("\\\\"), "");
    // A path of separators alone normalises to nothing and so names no key to write to.
    EXPECT_EQ(put("\\", "n", TRegValue::from_text("x")), TRegStatus::unwritable);
}

TEST_F(RegistryFile, MissingFileReadsEmptyAndWritesArePrivate) {
    TRegStatus status;
    EXPECT_EQ(get("a", "b", &status), nullptr);
    EXPECT_EQ(status, TRegStatus::ok);
    EXPECT_FALSE(QFile::exists(path));  // reading creates nothing
    ASSERT_EQ(put("a", "b", TRegValue::from_int(7)), TRegStatus::ok);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask cuts off the file type bits that st_mode also carries; what is left is read and
    // write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    // A change that asks for no write leaves the file untouched.
    const QByteArray before = file_bytes(path);
    EXPECT_EQ(registry_update_key(TRegRoot::current_user, "a", [](TRegKey&) { return false; }),
              TRegStatus::ok);
    EXPECT_EQ(file_bytes(path), before);
}

TEST_F(RegistryFile, PuttingTheValueTheFileHoldsWritesNothing) {
    // Gives the identity of the file now at path. The new file exists beside the old one until the
    // rename, so the two cannot have the same number at that time.
    const auto inode = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_ino;
    };
    ASSERT_EQ(put("Software\\App", "ExeFile", TRegValue::from_text("/opt/app")), TRegStatus::ok);
    ASSERT_EQ(put("Software\\App", "Count", TRegValue::from_int(3)), TRegStatus::ok);
    const auto first = inode();
    // Every save goes through a new file renamed over the old one, so an unchanged inode
    // means nothing was written.
    EXPECT_EQ(put("SOFTWARE\\app", "exefile", TRegValue::from_text("/opt/app")), TRegStatus::ok);
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(put("Software\\App", "Count", TRegValue::from_int(3)), TRegStatus::ok);
    EXPECT_EQ(inode(), first);
    // The same text under another type is a change.
    EXPECT_EQ(put("Software\\App", "Count", TRegValue::from_text("3")), TRegStatus::ok);
    const auto second = inode();
    // Just one write lies between the two numbers compared. After two writes the file system could
    // give the first number out again, and the check would say nothing.
    EXPECT_NE(second, first);
    EXPECT_EQ(get("Software\\App", "Count")->type, TRegType::sz);
    EXPECT_EQ(put("Software\\App", "ExeFile", TRegValue::from_text("/opt/app2")), TRegStatus::ok);
    EXPECT_NE(inode(), second);
    EXPECT_EQ(get("Software\\App", "ExeFile")->text, "/opt/app2");
}

TEST_F(RegistryFile, CrashBeforeRenameLeavesOldFileWhole) {
    ASSERT_EQ(put("k", "v", TRegValue::from_text("old")), TRegStatus::ok);
    const QByteArray before = file_bytes(path);
    // The hook runs when the temporary file is complete; returning false stops the save there, as
    // a crash at that moment would.
    set_registry_before_rename_hook([] { return false; });
    EXPECT_EQ(put("k", "v", TRegValue::from_text("new and longer")), TRegStatus::unwritable);
    set_registry_before_rename_hook({});
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_TRUE(file_bytes(path + ".tmp").contains("new and longer"));  // the would-be file
    ASSERT_NE(get("k", "v"), nullptr);
    EXPECT_EQ(get("k", "v")->text, "old");
    // The next write reuses the leftover temporary file.
    ASSERT_EQ(put("k", "v", TRegValue::from_text("new")), TRegStatus::ok);
    EXPECT_EQ(get("k", "v")->text, "new");
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST_F(RegistryFile, ProcessDyingBeforeRenameLeavesOldFileWhole) {
    ASSERT_EQ(put("k", "v", TRegValue::from_text("old")), TRegStatus::ok);
    const QByteArray before = file_bytes(path);
    // The child inherits the registry path and works on the same file. It leaves through _exit, so
    // it runs no destructors and does not delete the temporary folder the parent still uses. Exit
    // code 3 proves the hook was reached; 0 would mean that put returned first.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer process ends abruptly once the new file is complete on disk.
        set_registry_before_rename_hook([] {
            ::_exit(3);
            // Not reached; it gives the lambda the bool result the hook needs.
            return true;
        });
        put("k", "v", TRegValue::from_text("new"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(get("k", "v")->text, "old");
    // The lock died with the writer: the next write goes through.
    EXPECT_EQ(put("k", "v", TRegValue::from_text("new")), TRegStatus::ok);
    EXPECT_EQ(get("k", "v")->text, "new");
}

TEST_F(RegistryFile, CorruptFileReadsEmptyAndIsKeptAsideOnWrite) {
    // The test writes the file itself here, so it must also make the folders that a registry write
    // would have made.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TANDREL-REGISTRY 1\nK\tk\nV\tdword\tv\tnot a number\n");
    f.close();
    const QByteArray damaged = file_bytes(path);
    TRegStatus status;
    EXPECT_EQ(get("k", "v", &status), nullptr);
    EXPECT_EQ(status, TRegStatus::corrupt);
    // The status tells what was found, not that the write failed: the damaged file is moved to
    // .bad and a new one with only "w" takes its place, as the reads below show.
    EXPECT_EQ(put("k", "w", TRegValue::from_text("x")), TRegStatus::corrupt);
    EXPECT_EQ(file_bytes(path + ".bad"), damaged);
    ASSERT_NE(get("k", "w", &status), nullptr);
    EXPECT_EQ(status, TRegStatus::ok);
    EXPECT_EQ(get("k", "v"), nullptr);
}

TEST_F(RegistryFile, UnreadableFileIsNeverReplaced) {
    // A folder where the file should be cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(path));
    TRegStatus status;
    EXPECT_EQ(get("k", "v", &status), nullptr);
    EXPECT_EQ(status, TRegStatus::unreadable);
    bool called = false;
    EXPECT_EQ(
        registry_update_key(TRegRoot::current_user, "k", [&](TRegKey&) { return called = true; }),
        TRegStatus::unreadable);
    EXPECT_FALSE(called);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(RegistryFile, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 6, kWrites = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The threads call put alone; get fills the shared member last and would race between
        // them.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kWrites; ++i)
                put("k", QStringLiteral("t%1_%2").arg(t).arg(i), TRegValue::from_int(i));
        });
    }
    for (auto& th : threads) th.join();
    get("k", "");
    // Every thread uses its own names, so 6 times 15 gives 90 values. Two writers that read the
    // same old file would overwrite each other's value, and the count would be lower.
    EXPECT_EQ(last.values.size(), kThreads * kWrites);
}

}  // namespace
