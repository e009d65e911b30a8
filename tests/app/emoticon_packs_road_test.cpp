// The emoticon packs of the own profile against the local servers: with the organisation's
// server setting for pack sync, the login brings the packs the demo person owns from the pack
// service into the emoticon folders, and the chat window's emoticon picker offers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QTimer>

#include "assembled_client.h"
#include "config/dadi_config.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "msgbox/view_kinds_form.h"
#include "room/chat_form.h"

namespace {

class EmoticonPacksRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    // The pointer over the control, as a person's is when clicking it.
    static void point_at(QWidget* control) { QTest::mouseMove(control, control->rect().center()); }
    // The chat window of Cleo's room, opened by a double click on her row of the buddy tree.
    TFM_chat* open_room_of_cleo() {
        TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
        if (!run_until([&] { return row(tree, "My team"); }, 10000)) return nullptr;
        TOnTreeNode* team = row(tree, "My team");
        if (!team->Expanded())
            QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
        if (!run_until([team] { return team->Expanded(); }, 3000)) return nullptr;
        TOnTreeNode* cleo = row(tree, "Cleo Demo");
        if (!cleo) return nullptr;
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, cleo), apart());
        TFM_chat* chat = nullptr;
        run_until([&] { return (chat = shown_window<TFM_chat>()) && chat->room_item(); }, 5000);
        return chat;
    }
};

TEST_F(EmoticonPacksRoad, TheLoginBringsTheOwnPacksAndThePickerOffersThem) {
    QJsonArray rules = company_rules();
    rules.append(pack_sync_rule());
    ASSERT_TRUE(start_client(rules));
    ASSERT_TRUE(log_in());
    EXPECT_TRUE(config()->Env_emoticon_use_sync);
    const TNY_folder_tree& folders = folder_tree();
    const QString tab = folders.emoticon_tab_dir + "/DEMO_FOX.png";
    const QString packs = folders.emoticons_dir + "/";
    const QString picture = packs + "DEMO_FOX/demo_fox_01.png";
    ASSERT_TRUE(run_until(
        [&] {
            return QFileInfo(tab).isFile() && QFileInfo(picture).isFile() &&
                   QFileInfo(packs + "DEMO_OWL/demo_owl_06.png").isFile();
        },
        15000))
        << qPrintable(tab);
    // The unpacking folder and the downloads are gone.
    EXPECT_TRUE(run_until(
        [&] {
            return !QFileInfo::exists(packs + "emoticon_tmp") &&
                   !QFileInfo::exists(packs + "DEMO_FOX.zip");
        },
        5000));

    TFM_chat* chat = open_room_of_cleo();
    ASSERT_NE(chat, nullptr);
    // The picker runs its own loop: it is looked at and closed from a timer.
    QStringList tabs;
    bool seen = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = shown_window<TFM_view_kinds>();
        if (!picker || seen) return;
        seen = true;
        tabs = picker->strip_keys();
        // One tab of the strip per pack: its picture is the pack's tab picture.
        if (auto* fox = picker->findChild<QAbstractButton*>(
                "strip_" + QString::number(tabs.indexOf("DEMO_FOX.png"))))
            QTest::mouseClick(fox, Qt::LeftButton);
        grab_with("emoticon-packs-picker", picker);
        picker->close();
    });
    poll.start();
    // The pointer on the button, as a person's is when clicking it: the picker closes when the
    // pointer leaves for the window around it.
    point_at(chat->BTN_emo);
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return seen; }, 5000));
    poll.stop();
    EXPECT_TRUE(tabs.contains("DEMO_FOX.png")) << qPrintable(tabs.join(' '));
    EXPECT_TRUE(tabs.contains("DEMO_OWL.png"));
}

// The picker stands a few pixels above the button: the pointer crosses the room window on its
// way there, in steps a hand makes.
TEST_F(EmoticonPacksRoad, ThePickerStaysOpenWhileThePointerGoesFromTheButtonToIt) {
    constexpr int kSteps = 40;
    ASSERT_TRUE(start_client(company_rules()));
    ASSERT_TRUE(log_in());
    TFM_chat* chat = open_room_of_cleo();
    ASSERT_NE(chat, nullptr);
    QPointer<TFM_view_kinds> picker;
    int steps_open = -1;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (picker || !(picker = shown_window<TFM_view_kinds>())) return;
        poll.stop();
        const QPoint from = chat->BTN_emo->mapToGlobal(chat->BTN_emo->rect().center());
        const QPoint to = picker->frameGeometry().center();
        steps_open = 0;
        for (int i = 1; i <= kSteps && picker && picker->isVisible(); ++i) {
            const QPoint p = from + (to - from) * i / kSteps;
            QWidget* top = QApplication::topLevelAt(p);
            if (!top) top = chat;
            QWidget* under = top->childAt(top->mapFromGlobal(p));
            if (!under) under = top;
            QTest::mouseMove(under, under->mapFromGlobal(p));
            QTest::qWait(20);
            if (picker && picker->isVisible()) steps_open = i;
        }
        if (picker) picker->close();
    });
    point_at(chat->BTN_emo);
    poll.start();
    QTest::mouseClick(chat->BTN_emo, Qt::LeftButton, {}, chat->BTN_emo->rect().center());
    ASSERT_TRUE(run_until([&] { return steps_open >= 0 && !picker; }, 8000));
    EXPECT_EQ(steps_open, kSteps);
}

}  // namespace
