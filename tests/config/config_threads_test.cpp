// The settings snapshot and the settings file written from several threads at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <future>
#include <thread>
#include <vector>

#include "config/dadi_config.h"
#include "config/ini_file.h"

namespace {

// Runs body(k) on count threads at once and joins them.
void on_threads(int count, const std::function<void(int)>& body) {
    std::vector<std::thread> threads;
    for (int k = 0; k < count; ++k) threads.emplace_back(body, k);
    for (auto& t : threads) t.join();
}

struct ConfigThreads : ::testing::Test {
    TNY_dadi_config saved = *config();
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }
};

TEST_F(ConfigThreads, ChangesFromTwoThreadsAreAllKept) {
    update_config([](TNY_dadi_config& c) { c.Env_font_size = 0; });
    on_threads(2, [](int) {
        for (int i = 0; i < 2000; ++i) update_config([](TNY_dadi_config& c) { ++c.Env_font_size; });
    });
    EXPECT_EQ(config()->Env_font_size, 4000);
}

TEST_F(ConfigThreads, ChangeMadeInsideAChangeIsKept) {
    update_config([](TNY_dadi_config& c) {
        c.Env_font_size = 1;
        update_config([](TNY_dadi_config& inner) { inner.Env_ds_port = 4321; });
    });
    EXPECT_EQ(config()->Env_font_size, 1);
    EXPECT_EQ(config()->Env_ds_port, 4321);
}

TEST(ConfigFileThreads, WritersOfOneFileKeepEveryKey) {
    QTemporaryDir dir;
    const TNY_dadi_config file(dir.filePath(QStringLiteral("nyx_config.ini")));
    on_threads(4, [&](int k) {
        for (int i = 0; i < 50; ++i)
            file.UpdateString(QStringLiteral("program"), QStringLiteral("key_%1_%2").arg(k).arg(i),
                              QString::number(k * 100 + i));
    });
    int kept = 0;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 50; ++i)
            kept += file.ReadString(QStringLiteral("program"),
                                    QStringLiteral("key_%1_%2").arg(k).arg(i),
                                    {}) == QString::number(k * 100 + i);
    EXPECT_EQ(kept, 200);
}

// The descriptors this process holds.
int open_descriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

TEST(ConfigFileThreads, SavesWaitForNoDiskAndLeaveTheNewestCopyOfEachFile) {
    QTemporaryDir dir;
    const TNY_dadi_config a(dir.filePath(QStringLiteral("nyx_config.ini")));
    const TNY_dadi_config b(dir.filePath(QStringLiteral("other.ini")));
    const int before = open_descriptors();
    // With the syncs held, every save still ends, and each one reads back at once.
    ini_file_hold_syncs(true);
    auto saves = std::async(std::launch::async, [&] {
        int seen = 0;
        on_threads(3, [&](int k) {
            const TNY_dadi_config& file = k == 2 ? b : a;
            for (int i = 1; i <= 40; ++i)
                file.UpdateInteger(QStringLiteral("program"), QStringLiteral("round_%1").arg(k), i);
        });
        for (int i = 1; i <= 40; ++i) {
            a.UpdateInteger(QStringLiteral("general"), QStringLiteral("tab"), i);
            seen += a.ReadInteger(QStringLiteral("general"), QStringLiteral("tab"), 0) == i;
        }
        return seen;
    });
    const bool ended = saves.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "a save waited for the held sync";
    // Only each file's newest copy waits for the disk; the older ones are let go.
    EXPECT_EQ(open_descriptors() - before, ended ? 2 : 0);
    // The end of the program waits for them.
    auto end = std::async(std::launch::async, [] { ini_file_wait_syncs(); });
    EXPECT_EQ(end.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    ini_file_hold_syncs(false);
    EXPECT_EQ(end.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(ended);
    EXPECT_EQ(saves.get(), 40);
    EXPECT_EQ(open_descriptors(), before);

    // On disk: the last value of every key, whichever thread saved it.
    TNY_ini_file first, second;
    ASSERT_EQ(first.load(a.FFilename), TNY_ini_file::Status::ok);
    ASSERT_EQ(second.load(b.FFilename), TNY_ini_file::Status::ok);
    EXPECT_EQ(first.read_integer("program", "round_0", 0), 40);
    EXPECT_EQ(first.read_integer("program", "round_1", 0), 40);
    EXPECT_EQ(first.read_integer("general", "tab", 0), 40);
    EXPECT_EQ(second.read_integer("program", "round_2", 0), 40);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"nyx_config.ini", "other.ini"}));
}

}  // namespace
