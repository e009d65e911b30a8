// The settings snapshot and the settings file written from several threads at once.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "config/dadi_config.h"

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

}  // namespace
