// Alert groups with their menu model and INI file, and the message-box folders.
#include "config/alert_groups.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "config/ini_file.h"

namespace {

struct FakeTree : TNY_node_view {
    QStringList captions;
    QList<void*> data;
    int clears = 0;
    void clear() override {
        ++clears;
        captions.clear();
        data.clear();
    }
    void add_top_node(const QString& caption, void* d) override {
        captions << caption;
        data << d;
    }
};

QStringList menu_captions(const TNY_menu_entry& menu) {
    QStringList out;
    for (int i = 0; i < menu.Count(); ++i) out << menu.Items(i)->Caption;
    return out;
}

TEST(AlertGroups, AddFindsByIdOrTrimmedNameAndFillsMenu) {
    TNY_menu_entry menu;
    TNY_alert_list list;
    list.PopupMenuGroup = &menu;
    int clicks = 0;
    list.PopupMenuClick = [&](TNY_menu_entry*) { ++clicks; };
    QList<TNY_menu_entry*> announced;
    list.ChangeMenuItem = [&](TNY_menu_entry* e) { announced << e; };

    TNY_alert_info* all = list.add_alert(QString::fromUtf16(kAllAlertGroupId),
                                         QStringLiteral("전체"), true, QStringLiteral("T"), 0, {});
    TNY_alert_info* mail = list.add_alert(QStringLiteral("g1"), QStringLiteral("  Mail "), false,
                                          QStringLiteral("M"), 2, QStringLiteral("mail.wav"));
    ASSERT_TRUE(all && mail);
    EXPECT_FALSE(list.add_alert(QStringLiteral("g9"), QStringLiteral("Mail"), false, {}, 0, {}));
    EXPECT_FALSE(list.add_alert(QStringLiteral("g1"), QStringLiteral("Other"), false, {}, 0, {}));
    EXPECT_FALSE(list.add_alert(QStringLiteral("g8"), QStringLiteral("   "), false, {}, 0, {}));
    // Groups without a server id are told apart by name.
    EXPECT_TRUE(list.add_alert(QString(), QStringLiteral("A"), false, {}, 0, {}));
    EXPECT_TRUE(list.add_alert(QString(), QStringLiteral("B"), false, {}, 0, {}));
    EXPECT_EQ(list.Count(), 4);

    EXPECT_EQ(mail->group_name, QStringLiteral("Mail"));
    EXPECT_EQ(mail->group_code,
              QStringLiteral("4DFBB099EAFD3C82E033BF92946D3CE6"));  // MD5 of "Mail"
    EXPECT_EQ(mail->alert_index, 1);
    EXPECT_EQ(list.AllAlertInfo, all);
    EXPECT_EQ(list.AllMenu, all->MenuItem);
    EXPECT_TRUE(all->MenuItem->Checked);
    EXPECT_FALSE(mail->MenuItem->Checked);
    EXPECT_EQ(mail->MenuItem->Hint, QStringLiteral("CHECK"));
    EXPECT_EQ(menu_captions(menu), (QStringList{QStringLiteral("전체"), QStringLiteral("Mail"),
                                                QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(announced.size(), 4);
    mail->MenuItem->OnClick(mail->MenuItem);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list.find_alert(QString(), QStringLiteral("Mail")), mail);
    EXPECT_EQ(list.update_alert(QStringLiteral("Mail"), QStringLiteral("b.wav"), 3), mail);
    EXPECT_EQ(mail->del_day, 3);
    list.update_alert_type(QStringLiteral("Mail"), QStringLiteral("Z"));
    EXPECT_EQ(mail->alert_type, QStringLiteral("Z"));

    list.clear_popupmenu_check();
    EXPECT_FALSE(all->MenuItem->Checked);
}

TEST(AlertGroups, DeleteFirstThenThirdRemovesExactlyThose) {
    TNY_menu_entry menu;
    TNY_alert_list list;
    list.PopupMenuGroup = &menu;
    TNY_alert_info* a = list.add_alert(QString(), QStringLiteral("A"), false, {}, 0, {});
    list.add_alert(QString(), QStringLiteral("B"), false, {}, 0, {});
    TNY_alert_info* c = list.add_alert(QString(), QStringLiteral("C"), false, {}, 0, {});
    EXPECT_TRUE(list.delete_alert(a));
    EXPECT_TRUE(list.delete_alert(c));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.index_alert(0)->group_name, QStringLiteral("B"));
    EXPECT_EQ(menu_captions(menu), QStringList{QStringLiteral("B")});
    EXPECT_EQ(list.index_alert(1), nullptr);
    list.SelectIndex = 0;
    EXPECT_EQ(list.current_alert_info()->group_name, QStringLiteral("B"));
    list.SelectIndex = 5;
    EXPECT_EQ(list.current_alert_info(), nullptr);

    FakeTree tree;
    tree.captions << QStringLiteral("stale");
    list.Display(&tree);
    EXPECT_EQ(tree.captions, QStringList{QStringLiteral("B")});
    EXPECT_EQ(tree.data.value(0), list.index_alert(0));

    list.ClearAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_EQ(list.SelectIndex, -1);
}

TEST(AlertGroups, AutoDeleteAsksForMappedDays) {
    TNY_alert_list list;
    struct Case {
        int del_day, days;
    } cases[] = {{1, 1}, {5, 5}, {6, 10}, {7, 15}, {8, 30}, {0, 0}, {9, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(alert_delete_days(c.del_day), c.days) << c.del_day;

    list.add_alert(QString::fromUtf16(kAllAlertGroupId), QStringLiteral("All"), true, {}, 8, {});
    list.add_alert(QStringLiteral("g1"), QStringLiteral("Mail"), false, {}, 6, {});
    list.add_alert(QStringLiteral("g2"), QStringLiteral("Keep"), false, {}, 0, {});
    QStringList asked;
    list.AutoDeleteAlert = [&](TNY_alert_info*, const QString& id, bool& done, int days) {
        asked << id + ':' + QString::number(days);
        done = true;
    };
    QElapsedTimer t;
    t.start();
    list.auto_delete_alert_data();
    EXPECT_EQ(asked, (QStringList{QStringLiteral(":30"), QStringLiteral("g1:10")}));
    EXPECT_LT(t.elapsed(), 1000);  // the last handler finished: no wait
    EXPECT_FALSE(list.AutoDeleteRunning.load());

    // A handler that finishes later clears the flag itself; the wait ends then.
    list.AutoDeleteAlert = [&](TNY_alert_info*, const QString&, bool&, int) {
        QTimer::singleShot(30, [&] { list.AutoDeleteRunning.store(false); });
    };
    t.restart();
    list.auto_delete_alert_data();
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_FALSE(list.AutoDeleteRunning.load());
}

TEST(AlertGroups, FileKeepsChoicesPerGroupCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TNY_alert_list list;
    list.Filename = dir.filePath(QStringLiteral("alert.ini"));
    TNY_alert_info* g = list.add_alert(QStringLiteral("g1"), QStringLiteral("결재"), false, {}, 4,
                                       QStringLiteral("ding.wav"));
    g->no_popup = true;
    ASSERT_TRUE(list.SaveFile());
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(list.Filename), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_string(g->group_code, QStringLiteral("group_name")), QStringLiteral("결재"));

    ASSERT_TRUE(list.UpdateString(g->group_code, QStringLiteral("del_day"), QStringLiteral("7")));
    TNY_alert_list other;
    other.Filename = list.Filename;
    TNY_alert_info* h =
        other.add_alert(QStringLiteral("g1"), QStringLiteral("결재"), false, {}, 0, {});
    TNY_alert_info* fresh = other.add_alert(QStringLiteral("g2"), QStringLiteral("New"), false, {},
                                            2, QStringLiteral("keep.wav"));
    ASSERT_TRUE(other.LoadFile());
    EXPECT_EQ(h->file_name, QStringLiteral("ding.wav"));
    EXPECT_EQ(h->del_day, 7);
    EXPECT_TRUE(h->no_popup);
    // A group the file does not know keeps what it has.
    EXPECT_EQ(fresh->file_name, QStringLiteral("keep.wav"));
    EXPECT_EQ(fresh->del_day, 2);
    EXPECT_FALSE(fresh->no_popup);
}

TEST(InoutBoxes, AddFindMatchAndDisplay) {
    TNY_inout_box_infos boxes;
    TNY_inout_box_info* stamped =
        boxes.AddBox(QStringLiteral("  "), QStringLiteral("weekly report"));
    EXPECT_EQ(stamped->group_id.size(), 17);
    EXPECT_EQ(stamped->group_type, 1);
    TNY_inout_box_info* b = boxes.AddBox(QStringLiteral("B1"), QStringLiteral("Project X"));
    boxes.AddBox(QStringLiteral("E"), QString());
    EXPECT_EQ(boxes.findBox(QStringLiteral("B1")), b);
    EXPECT_EQ(boxes.ModifyBox(QStringLiteral("B1"), QStringLiteral("Project  X ")), b);
    EXPECT_EQ(boxes.ModifyBox(QStringLiteral("none"), QStringLiteral("x")), nullptr);

    struct Case {
        const char* subject;
        QString id;
    } cases[] = {
        {"Re: ProjectX status", QStringLiteral("B1")},  // blanks do not matter
        {"Weekly Report", QString()},                   // case counts
        {"the weeklyreport of May", stamped->group_id},
        {"nothing here", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxes.include_box_group_id(QString::fromLatin1(c.subject)), c.id) << c.subject;

    FakeTree tree;
    TNY_menu_entry menu;
    menu.add(QStringLiteral("old"), {}, {});
    int clicked = 0;
    boxes.Display(
        true, &tree, [&](TNY_menu_entry*) { ++clicked; }, &menu);
    EXPECT_EQ(tree.captions.size(), 3);
    ASSERT_EQ(menu.Count(), 3);
    EXPECT_EQ(menu.Items(1)->Hint, QStringLiteral("B1"));
    EXPECT_EQ(menu.Items(1)->Tag, b);
    menu.Items(1)->OnClick(menu.Items(1));
    EXPECT_EQ(clicked, 1);

    EXPECT_TRUE(boxes.DeleteBox(b));
    EXPECT_FALSE(boxes.findBox(QStringLiteral("B1")));
    boxes.Clear();
    EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
