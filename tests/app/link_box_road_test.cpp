// The link box in the assembled client against the local servers, reached from the function
// bar's link-alert button while the settings ask for the box: the first page and its rows, a
// level filter, deleting selected rows, marking all read, the row menu and closing.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "addons/link_box.h"
#include "assembled_client.h"
#include "chatlines/chat_line_data.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "forms/scheme_form.h"
#include "layout/main_layout.h"
#include "memo/recv_msg_form.h"
#include "model/list_lines.h"
#include "model/list_rows.h"
#include "opener_stub.h"

namespace {

TNYChatLineInfo* line_of(TOnTreeNode* node) {
    const auto* row = node ? node->DataAs<TNY_msglist_item>() : nullptr;
    return row ? row->Flineinfo : nullptr;
}

TOnTreeNode* node_of(TOnTreeviewWidget* tree, const QString& key) {
    for (TOnTreeNode* n : tree->Items.Nodes())
        if (line_of(n) && line_of(n)->Linekey == key) return n;
    return nullptr;
}

class LinkBoxRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        control = true;
        button_value2 = QStringLiteral("LINK");
        // The drawn skin beside the program: the box's frame has its caption pictures.
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        update_config([](TNY_dadi_config& c) { c.Env_use_link_box = true; });
        // Every confirm box is answered OK unless a test says otherwise.
        set_dialog_answerer([this](const TNY_dialog_question& q) {
            asked << q.text("title");
            return std::optional<TNY_dialog_answer>(TNY_dialog_answer{answer, {}});
        });
    }
    void TearDown() override {
        set_dialog_answerer({});
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // Clicks the link-alert button of the function bar and waits for the box's first page.
    TFM_linkbox* open_box() {
        // The function bar shows while the pointer is over the list.
        QTest::mouseMove(form->main_layout().TR_user_buddy, QPoint(24, 8));
        QTest::mouseMove(form->main_layout().TR_user_buddy, QPoint(20, 4));
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        TOnGraphicButton* link = nullptr;
        if (!bar || !run_until(
                        [&] {
                            for (auto* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
                                if (b->isVisible() && b->toolTip() == dictionary_text(8000489))
                                    link = b;
                            return link != nullptr;
                        },
                        10000))
            return nullptr;
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        TFM_linkbox* box = nullptr;
        run_until([&] { return (box = link_box_form()) && box->isVisible(); }, 5000);
        return box;
    }
    // The servers' answer lines of a control command, without their verb.
    QStringList told(const QByteArray& command) {
        QStringList lines;
        if (!tell_servers(command, &lines)) return {};
        for (QString& l : lines) l = l.section(u' ', 1);
        return lines;
    }
    void click_row(TOnTreeviewWidget* tree, TOnTreeNode* n, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(tree, Qt::LeftButton, m, on_row(tree, n), apart());
    }
    QStringList asked;
    TNY_modal_kind answer = umk_ok;
};

}  // namespace

TEST_F(LinkBoxRoad, TheLinkButtonOpensOneBoxWithTheFirstPageAndTheLevelFilterReadsAgain) {
    TFM_linkbox* box = open_box();
    ASSERT_TRUE(box);
    TOnTreeviewWidget* tree = box->TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20 && tree->isVisible(); }, 10000));
    EXPECT_EQ(box->size(), QSize(310, 679));
    EXPECT_FALSE(box_link_msg_list().FEndData);
    EXPECT_EQ(box_link_msg_list().check_count(), 20);
    // The newest row is unread ("00000000000000"), the others were read.
    TNYChatLineInfo* unread = line_of(node_of(tree, "LA_demo1_01"));
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->unread_count, 1);
    EXPECT_EQ(line_of(node_of(tree, "LA_demo1_04"))->unread_count, 0);
    EXPECT_EQ(unread->utc_date, "20261201095900000");
    EXPECT_EQ(unread->extra().Value5, "C");
    EXPECT_EQ(unread->url, "https://example.com/approval/1");
    // A sender the registry does not know keeps the row's name and has no picture.
    TOnTreeNode* outside = node_of(tree, "LA_demo1_02");
    ASSERT_TRUE(outside);
    EXPECT_EQ(line_of(outside)->sender_name, "ERP Robot");
    EXPECT_TRUE(outside->DataAs<TNY_msglist_item>()->Fpic.isEmpty());
    EXPECT_TRUE(line_of(node_of(tree, "LA_demo1_04"))->sender_name.startsWith("Ben Demo"));
    // The first read asks from the tree's own starting key with every filter off.
    const QStringList first = told("asked RECV_LIST");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last(),
              "RECV_DATE=9999999999999999|ROW=20|KEYWORD=|UNREAD=N|SYSTEM=ALL|LEVEL=ALL");
    grab_with("link_box_road_first_page", box);

    // The server's list of link systems reaches the main window's filter and the box's copy;
    // choosing a system reads that system's alerts.
    ASSERT_TRUE(tell_servers(R"(push demo1 4689 {"result":"100","system":{"ERP":"Y","HR":"Y"}})"));
    ASSERT_TRUE(run_until([&] { return box->CB_link_system->count() == 3; }, 5000));
    EXPECT_EQ(box->CB_link_system->itemData(0).toString(), "ALL");
    EXPECT_EQ(box->CB_link_system->itemData(2).toString(), "HR");
    box->CB_link_system->setFocus();
    QTest::keyClick(box->CB_link_system, Qt::Key_End);
    EXPECT_TRUE(box->SP_link_system->marked());
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 12; }, 10000));
    EXPECT_EQ(told("asked RECV_LIST").last(),
              "RECV_DATE=99999999999999999|ROW=20|KEYWORD=|UNREAD=N|SYSTEM=HR|LEVEL=ALL");
    QTest::keyClick(box->CB_link_system, Qt::Key_Home);
    EXPECT_FALSE(box->SP_link_system->marked());
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20; }, 10000));

    // A second click makes no second box.
    EXPECT_EQ(show_box(form.get(), ubk_link, {}, {}), nullptr);
    EXPECT_EQ(link_box_form(), box);

    // The level "C" (the next entry) reads from the reset key: 19 rows end the list.
    box->CB_link_type->setFocus();
    QTest::keyClick(box->CB_link_type, Qt::Key_Down);
    EXPECT_EQ(box->CB_link_type->currentData().toString(), "C");
    EXPECT_TRUE(box->SP_link_type->marked());
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 19; }, 10000));
    EXPECT_TRUE(box_link_msg_list().FEndData);
    for (TOnTreeNode* n : tree->Items.Nodes()) EXPECT_EQ(line_of(n)->extra().Value5, "C");
    EXPECT_EQ(told("asked RECV_LIST").last(),
              "RECV_DATE=99999999999999999|ROW=20|KEYWORD=|UNREAD=N|SYSTEM=ALL|LEVEL=C");

    // The unread switch reads the one unread row; switching back reads all again.
    QTest::mouseClick(box->LA_link_unread, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 1; }, 10000));
    EXPECT_TRUE(box->SP_link_unread->marked());
    QTest::mouseClick(box->LA_link_unread, Qt::LeftButton);
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 19; }, 10000));

    // Enter searches the keyword; emptying the field searches again with none.
    QLineEdit* find = box->FC_find_edit_link->NativeEdit();
    ASSERT_TRUE(find);
    find->setFocus();
    QTest::keyClicks(find, "Approval 7 ");
    QTest::keyClick(find, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 1; }, 10000));
    EXPECT_TRUE(run_until([&] { return box->FC_link_refresh_srh->isVisible(); }, 2000));
    QTest::keyClick(find, Qt::Key_Escape);
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 19; }, 10000));
    EXPECT_FALSE(box->FC_link_refresh_srh->isVisible());
}

TEST_F(LinkBoxRoad, DeletingThreeRowsSendsOneCommandAndTheConfirmationReloads) {
    TFM_linkbox* box = open_box();
    ASSERT_TRUE(box);
    TOnTreeviewWidget* tree = box->TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20; }, 10000));
    click_row(tree, node_of(tree, "LA_demo1_05"));
    click_row(tree, node_of(tree, "LA_demo1_03"), Qt::ControlModifier);
    click_row(tree, node_of(tree, "LA_demo1_04"), Qt::ControlModifier);
    ASSERT_EQ(box->selected_rows().size(), 3u);
    // The row menu at a right click over a row.
    const QPoint at = on_row(tree, node_of(tree, "LA_demo1_04"));
    QTest::mousePress(tree, Qt::RightButton, {}, at);
    QTest::mouseRelease(tree, Qt::RightButton, {}, at);
    QMenu* menu = box->PM_view_link_list;
    ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(box->PM_view_delete_link).center());
    EXPECT_EQ(asked, QStringList{dictionary_text(500198)});
    // The server deletes the rows and confirms; the box reads the rest.
    ASSERT_TRUE(run_until(
        [&] { return tree->Items.Count() == 20 && !node_of(tree, "LA_demo1_05"); }, 10000));
    EXPECT_FALSE(node_of(tree, "LA_demo1_03"));
    EXPECT_TRUE(node_of(tree, "LA_demo1_23"));
    const QStringList sent = told("json 4820");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], R"({"user_id":"demo1","gubun":"delete","alert_keys":)"
                       R"(["LA_demo1_04","LA_demo1_03","LA_demo1_05"]})");
    EXPECT_EQ(told("alerts demo1").size(), 22);

    // Mark all read on "ALL": cancelled first (nothing sent), then confirmed.
    answer = umk_cancel;
    QTest::mouseClick(box->BTN_link_all_read, Qt::LeftButton);
    EXPECT_TRUE(told("json 4821").isEmpty());
    answer = umk_ok;
    QTest::mouseClick(box->BTN_link_all_read, Qt::LeftButton);
    EXPECT_EQ(asked.mid(1), (QStringList{dictionary_text(8000885), dictionary_text(8000885)}));
    QStringList all;
    ASSERT_TRUE(run_until([&] { return (all = told("json 4821")).size() == 1; }, 10000));
    EXPECT_EQ(all[0], R"({"user_id":"demo1","gubun":"confirm","system":"ALL"})");
    ASSERT_TRUE(run_until(
        [&] {
            return line_of(node_of(tree, "LA_demo1_01")) &&
                   line_of(node_of(tree, "LA_demo1_01"))->unread_count == 0;
        },
        10000));
    grab_with("link_box_road_after_delete", box);
}

TEST_F(LinkBoxRoad, TheRowMenuOffersTheLinkOnlyForRowsWithOneAndEscapeClosesTheBox) {
    TFM_linkbox* box = open_box();
    ASSERT_TRUE(box);
    TOnTreeviewWidget* tree = box->TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20; }, 10000));
    QMenu* menu = box->PM_view_link_list;
    for (const auto& [key, with_link] :
         {std::pair{"LA_demo1_03", false}, std::pair{"LA_demo1_04", true}}) {
        const QPoint at = on_row(tree, node_of(tree, key));
        QTest::mouseClick(tree, Qt::LeftButton, {}, at, apart());
        QTest::mousePress(tree, Qt::RightButton, {}, at);
        QTest::mouseRelease(tree, Qt::RightButton, {}, at);
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000)) << key;
        EXPECT_EQ(box->PM_view_link_goto_url->isVisible(), with_link) << key;
        EXPECT_EQ(box->PM_view_link_goto_url->text(), dictionary_text(500197));
        EXPECT_TRUE(box->PM_view_link_open->isVisible());
        menu->hide();
    }
    // A filter change queues a read; Escape closes the box before it runs and nothing reaches
    // the closed box.
    QTest::keyClick(box->CB_link_type, Qt::Key_Down);
    QPointer<TFM_linkbox> guard(box);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(run_until([&] { return guard.isNull(); }, 3000));
    EXPECT_EQ(link_box_form(), nullptr);
    run_until([] { return false; }, 300);
}

TEST_F(LinkBoxRoad, ADoubleClickOpensTheRowOnceAndTheLinkOpensOnlyWebAddresses) {
    TOpenerStub opener;
    ASSERT_TRUE(opener.ready());
    const auto opened = [&] { return opener.opened(); };
    TFM_linkbox* box = open_box();
    ASSERT_TRUE(box);
    TOnTreeviewWidget* tree = box->TR_link_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() == 20; }, 10000));
    TOnTreeNode* row = node_of(tree, "LA_demo1_04");
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row));
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row));
    const auto popups = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_recv_msg*>(top);
                w && w->isVisible() && w->msg_kind() == umfk_link)
                ++n;
        return n;
    };
    ASSERT_TRUE(run_until([&] { return popups() > 0; }, 5000));
    run_until([] { return false; }, 300);
    EXPECT_EQ(popups(), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TFM_recv_msg*>(top); w && w->isVisible())
            grab_with("link_box_road_popup", w);

    // The row's web address goes to the desktop opener; a file-server address does not.
    QMenu* menu = box->PM_view_link_list;
    for (const char* key : {"LA_demo1_06", "LA_demo1_04"}) {
        // Scrolled to first: the sixth row lies below the box's first screen.
        tree->MakeVisible(node_of(tree, key));
        QApplication::processEvents();
        const QPoint at = on_row(tree, node_of(tree, key));
        QTest::mouseClick(tree, Qt::LeftButton, {}, at, apart());
        QTest::mousePress(tree, Qt::RightButton, {}, at);
        QTest::mouseRelease(tree, Qt::RightButton, {}, at);
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000)) << key;
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(box->PM_view_link_goto_url).center());
        run_until([] { return false; }, 500);
    }
    EXPECT_TRUE(run_until([&] { return !opened().isEmpty(); }, 3000));
    EXPECT_EQ(opened(), "https://example.com/approval/4");
}

// The box's frame names the box, its pin keeps it above the other windows and its close
// button closes it.
TEST_F(LinkBoxRoad, TheBoxsFrameNamesItAndItsPinKeepsItAboveTheOthers) {
    QPointer<TFM_linkbox> box = open_box();
    ASSERT_TRUE(box);
    TOnSchemeForm* frame = box->Skin_form;
    ASSERT_TRUE(frame && frame->SkinActive());
    EXPECT_EQ(frame->Caption.Text, dictionary_text(8000623));
    EXPECT_EQ(box->PA_form->y(), frame->CaptionHeight + frame->BorderWidth());
    ASSERT_TRUE(click_frame_button(frame, 4));
    EXPECT_TRUE(box->top_most);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    grab_with("link_box_road_frame", box);
    ASSERT_TRUE(click_frame_button(frame, 1));
    EXPECT_TRUE(run_until([&] { return box.isNull() || !box->isVisible(); }, 5000));
}
