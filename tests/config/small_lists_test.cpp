// The small per-user lists and the INI files of the recommendation and hot-key lists.
#include "config/small_lists.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "config/ini_file.h"

namespace {

TEST(SmallLists, KeywordsSkipBlankAndRepeated) {
    TNY_keyword_list list;
    EXPECT_TRUE(
        list.add_keyword(QStringLiteral("K"), QStringLiteral("urgent"), QStringLiteral("red")));
    EXPECT_FALSE(
        list.add_keyword(QStringLiteral("K"), QStringLiteral(" \t"), QStringLiteral("red")));
    EXPECT_FALSE(
        list.add_keyword(QStringLiteral("X"), QStringLiteral("urgent"), QStringLiteral("blue")));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.find_keyword(QStringLiteral("urgent"))->color, QStringLiteral("red"));
    EXPECT_FALSE(list.find_keyword(QStringLiteral("Urgent")));  // case counts
    EXPECT_TRUE(list.delete_keyword(QStringLiteral("urgent")));
    EXPECT_FALSE(list.delete_keyword(QStringLiteral("urgent")));
}

TEST(SmallLists, RandomZoomAccountCanBeAnyOne) {
    TNY_zoom_list list;
    EXPECT_EQ(list.get_random_zoom_id(), nullptr);
    list.add_zoom_id(QStringLiteral("z1"), QStringLiteral("a1"), {}, {}, {});
    EXPECT_EQ(list.get_random_zoom_id()->zoom_id, QStringLiteral("z1"));
    list.add_zoom_id(QStringLiteral("z2"), QStringLiteral("a2"), {}, {}, {});
    list.add_zoom_id(QStringLiteral("z3"), QStringLiteral("a3"), {}, {}, {});
    EXPECT_FALSE(list.add_zoom_id(QStringLiteral("z2"), {}, {}, {}, {}));
    std::set<QString> seen;
    for (int i = 0; i < 300 && seen.size() < 3; ++i)
        seen.insert(list.get_random_zoom_id()->zoom_id);
    EXPECT_EQ(seen.size(), 3u);  // the last account is reachable too
}

TEST(SmallLists, RecommendationsUpdateAndDelete) {
    TNY_recommend_list list;
    ASSERT_TRUE(list.add_recommend(QStringLiteral("k1"), QStringLiteral("hello"),
                                   QStringLiteral("ADD"), QStringLiteral("Hi!")));
    EXPECT_FALSE(list.add_recommend(QStringLiteral(" "), QStringLiteral("x"), {}, {}));
    auto* e = list.update_recommend(QStringLiteral("k1"), QStringLiteral("bye"), QString(),
                                    QStringLiteral("MOD"), QStringLiteral("Bye!"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, QStringLiteral("k1"));
    list.update_recommend(QStringLiteral("k1"), QStringLiteral("bye"), QStringLiteral("k2"), {},
                          {});
    EXPECT_FALSE(list.find_recommend(QStringLiteral("k1")));
    EXPECT_TRUE(list.delete_recommend(QStringLiteral("k2")));
    EXPECT_EQ(list.Count(), 0);
}

TEST(SmallLists, RecommendationFileSkipsBlankKeywordButCountsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TNY_recommend_list list;
    list.Filename = dir.filePath(QStringLiteral("recommend.ini"));
    list.add_recommend(QStringLiteral("k0"), QStringLiteral("one"), QStringLiteral("X"),
                       QStringLiteral("c0"));
    list.add_recommend(QStringLiteral("k1"), QStringLiteral("  "), QStringLiteral("X"),
                       QStringLiteral("c1"));
    list.add_recommend(QStringLiteral("k2"), QStringLiteral("three"), QStringLiteral("X"),
                       QStringLiteral("줄 = \"인용\""));
    ASSERT_TRUE(list.SaveFile());

    TNY_ini_file ini;
    ASSERT_EQ(ini.load(list.Filename), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("recommend0"),
                                           QStringLiteral("recommend2"), QStringLiteral("info")}));
    EXPECT_EQ(ini.read_integer(QStringLiteral("info"), QStringLiteral("count"), -1), 3);

    TNY_recommend_list loaded;
    loaded.Filename = list.Filename;
    ASSERT_TRUE(loaded.LoadFile());
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Items(0)->key, QStringLiteral("k0"));
    EXPECT_EQ(loaded.Items(0)->gubun, QStringLiteral("ADD"));
    EXPECT_EQ(loaded.Items(1)->contents, QStringLiteral("줄 = \"인용\""));

    // A second save replaces the file instead of merging into it.
    loaded.delete_recommend(QStringLiteral("k0"));
    ASSERT_TRUE(loaded.SaveFile());
    ASSERT_EQ(ini.load(list.Filename), TNY_ini_file::Status::ok);
    EXPECT_FALSE(ini.has_section(QStringLiteral("recommend2")));
    EXPECT_TRUE(ini.has_section(QStringLiteral("recommend0")));
}

TEST(SmallLists, HotkeyFileRoundTripAndOneValueUpdate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TNY_hotkey_list list;
    list.Filename = dir.filePath(QStringLiteral("nyx_hotkey_file.ver"));
    ASSERT_TRUE(list.add_hotkey(QStringLiteral("h1"), QStringLiteral("G"), QStringLiteral("PLAIN"),
                                QStringLiteral("Ctrl+1"), QStringLiteral("text"),
                                QStringLiteral("subj")));
    EXPECT_EQ(TNY_hotkey_info().method, QStringLiteral("AES"));
    auto* e =
        list.update_hotkey(QStringLiteral("h1"), QStringLiteral("G2"), QStringLiteral("Ctrl+2"),
                           QStringLiteral("new"), QStringLiteral("s2"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->method, QStringLiteral("PLAIN"));
    ASSERT_TRUE(list.SaveFile());
    ASSERT_TRUE(list.UpdateString(QStringLiteral("hotkey0"), QStringLiteral("subject"),
                                  QStringLiteral("updated")));

    TNY_hotkey_list loaded;
    loaded.Filename = list.Filename;
    ASSERT_TRUE(loaded.LoadFile());
    ASSERT_EQ(loaded.Count(), 1);
    const TNY_hotkey_info& h = *loaded.Items(0);
    EXPECT_EQ(h.key, QStringLiteral("h1"));
    EXPECT_EQ(h.gubun, QStringLiteral("G2"));
    EXPECT_EQ(h.shortcut, QStringLiteral("Ctrl+2"));
    EXPECT_EQ(h.contents, QStringLiteral("new"));
    EXPECT_EQ(h.subject, QStringLiteral("updated"));
    EXPECT_EQ(h.method, QStringLiteral("PLAIN"));
}

TEST(SmallLists, LoadReadsOnlyBelowCountAndSurvivesHugeCount) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("h.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[hotkey1]\r\nkey=b\r\n[hotkey0]\r\nkey=a\r\n[hotkey5]\r\nkey=c\r\n"
        "[hotkey2]\r\nkey=a\r\n[info]\r\ncount=3\r\n");
    f.close();
    TNY_hotkey_list list;
    list.Filename = path;
    ASSERT_TRUE(list.LoadFile());
    ASSERT_EQ(list.Count(), 2);  // positions 0 and 1; the repeated key at 2 is skipped
    EXPECT_EQ(list.Items(0)->key, QStringLiteral("a"));
    EXPECT_EQ(list.Items(1)->key, QStringLiteral("b"));
    EXPECT_EQ(list.Items(0)->method, QString());  // a missing key reads as empty

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[info]\r\ncount=2147483647\r\n[hotkey7]\r\nkey=z\r\n");
    f.close();
    TNY_hotkey_list big;
    big.Filename = path;
    ASSERT_TRUE(big.LoadFile());
    EXPECT_EQ(big.Count(), 1);

    TNY_hotkey_list none;
    none.Filename = dir.filePath(QStringLiteral("missing.ini"));
    EXPECT_FALSE(none.LoadFile());
    EXPECT_FALSE(TNY_hotkey_list().SaveFile());  // no file name, nothing written
}

TEST(SmallLists, BuddyRequests) {
    TNY_req_buddy_list list;
    auto make = [](const char* id, const char* status) {
        auto item = std::make_unique<TNY_req_buddy_item>();
        item->user_id = QString::fromLatin1(id);
        item->status = QString::fromLatin1(status);
        return item;
    };
    EXPECT_EQ(list.GetAllUserIds(), QString());
    EXPECT_TRUE(list.AddReqItem(make("id1", "W")));
    EXPECT_TRUE(list.AddReqItem(make("id2", "A")));
    EXPECT_TRUE(list.AddReqItem(make("id3", "W")));
    EXPECT_FALSE(list.AddReqItem(make("ID1", "W")));  // case ignored; the new one is freed
    EXPECT_EQ(TNY_req_buddy_item().req_id, -1);
    EXPECT_EQ(list.GetAllUserIds(), QStringLiteral("id1|id2|id3"));
    EXPECT_EQ(list.GetWaitCount(), 2);
    EXPECT_EQ(list.FindById(QStringLiteral("Id2"))->status, QStringLiteral("A"));
    EXPECT_TRUE(list.RemoveById(QStringLiteral("ID3")));
    EXPECT_FALSE(list.RemoveById(QStringLiteral("id3")));
    EXPECT_EQ(list.GetAllUserIds(), QStringLiteral("id1|id2"));
}

}  // namespace
