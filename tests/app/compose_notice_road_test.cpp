// The compose window reached from the assembled client, logged in as demo1 against the demo's
// servers with the skin the build draws: the notice list of the message tab's box bar offers
// its add button, which opens the picker of the people a notice goes to; the compose window
// then opens in its notice-to-people layout with the read confirmation offered, and what it
// sends reaches the server and is stored as asking for confirmations. A compose window with
// the editor page, closed with unsent text, lays the cover window over itself while it asks
// and takes it away when answered. Every step is an input event.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QWebEngineView>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/select_user.h"
#include "edits/on_list_editor.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "localdb/db_files.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "peers/http_peer.h"
#include "views/message_tab.h"

namespace {

// An editor page of the kind the compose window hosts: one editable area over the page.
const char kComposeEditorPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin:0\">"
    "<div class=\"ProseMirror\" contenteditable=\"true\" id=\"ed\" "
    "style=\"min-height:100vh;outline:none\"></div><script>"
    "const ed=document.getElementById('ed');"
    "window.editorAPI={importHTML:h=>{ed.innerHTML=h;},exportHTML:()=>ed.innerHTML,"
    "extractTitle:()=>ed.innerText.split('\\n')[0],"
    "insertImage:u=>{const i=document.createElement('img');i.src=u;ed.appendChild(i);}};"
    "</script></body></html>";

class ComposeNoticeRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        control = true;
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules(),
                                 "[program]\nvisible_right_tab=1\nmain_topbtn_open_inout_box=1\n"
                                 "[message]\nuse_msg_noti=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        form->resize(1000, 700);
    }
    void TearDown() override {
        answers.reset();
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    static void press(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // The open compose window once its body is ready.
    static TFM_send_msg* compose_window() {
        TFM_send_msg* memo = nullptr;
        run_until(
            [&] {
                memo = shown_window<TFM_send_msg>();
                return memo && memo->showing_end && memo->DED_content->loaded();
            },
            15000);
        return memo && memo->showing_end ? memo : nullptr;
    }
    // Clicks the close button of the window's frame.
    static bool click_frame_close(TFM_send_msg* memo) {
        return click_frame_button(memo->Skin_form, 1);
    }
    // The window in the white skin, then in the dark one with its colour sent to the windows.
    void grab_both_skins(TFM_send_msg* memo, const QString& name) {
        run_until([] { return false; }, 100);
        grab_with(name + "-white", memo);
        update_config([](TNY_dadi_config& c) { c.Env_thema = 1; });
        form_list()->apply_image_file_windows();
        form_list()->apply_skin_color_windows(0x00302A26);
        run_until([] { return false; }, 100);
        grab_with(name + "-dark", memo);
        update_config([](TNY_dadi_config& c) { c.Env_thema = 0; });
        form_list()->apply_image_file_windows();
        form_list()->apply_skin_color_windows(config()->Env_skin_color);
    }

    std::unique_ptr<TNY_dialog_script> answers;
};

TEST_F(ComposeNoticeRoad, TheNoticeListsAddButtonSendsANoticeToThePeopleChosenInThePicker) {
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    TOnGraphicButton* memos = func_button("DEMO_MSG");
    ASSERT_TRUE(memos);
    press(memos);
    TOnGraphicButton* alerts = func_button("DEMO_ALRAM");
    ASSERT_TRUE(alerts);
    press(alerts);
    ASSERT_TRUE(run_until([&] { return tab->PA_inout_top_menu->isVisible(); }, 5000));
    ASSERT_TRUE(tab->BTN_recv_msg_noti->isVisible());
    press(tab->BTN_recv_msg_noti);
    TOnChatView* notices = tab->VIEW_recv_msg_noti_list;
    ASSERT_TRUE(run_until([&] { return notices->isVisible(); }, 5000));
    EXPECT_EQ(notices->AddButtonHint, dictionary_text(500345));
    // The pointer over the list's middle brings its add button.
    const QPoint middle(notices->width() / 2, notices->height() / 2);
    QTest::mouseMove(notices, middle + QPoint(0, 6));
    QTest::mouseMove(notices, middle);
    notices->repaint();
    const TRect add = notices->overlay_rects().AddButton;
    ASSERT_FALSE(add.is_empty()) << "the notice list draws no add button";
    grab("compose-notice-list-add-button");

    // The picker of the people: Ben from the buddy list, then OK.
    bool picked = false;
    once_window_shown<TFM_select_user>(form.get(), [&](TFM_select_user* picker) {
        // A failed step still ends the picker's loop.
        struct TEnd {
            TFM_select_user* picker;
            bool& picked;
            ~TEnd() {
                if (!picked) picker->close();
            }
        } end{picker, picked};
        ASSERT_TRUE(run_until([&] { return picker->showing_end; }, 5000));
        EXPECT_EQ(picker->windowTitle(), dictionary_text(500222));
        TOnTreeviewWidget* tree = picker->TR_sel_user_buddy;
        ASSERT_TRUE(run_until([&] { return row(tree, "My team"); }, 5000));
        ASSERT_TRUE(choose_person(tree, "My team", "Ben Demo"));
        EXPECT_TRUE(
            run_until([&] { return picker->TR_sel_selected_users->Items.Count() > 0; }, 3000));
        grab_with("compose-notice-picker", picker);
        picked = true;
        press(picker->BTN_ok1);
    });
    const QPoint at((add.Left + add.Right) / 2, (add.Top + add.Bottom) / 2);
    QTest::mouseMove(notices, at);
    QTest::mouseClick(notices, Qt::LeftButton, {}, at, apart());
    ASSERT_TRUE(run_until([&] { return picked; }, 15000));

    TFM_send_msg* memo = compose_window();
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->FC_msg_gubun, "SEND_DEST_NOTICE");
    EXPECT_EQ(memo->windowTitle(), dictionary_text(600330));
    EXPECT_TRUE(memo->ED_dest_user->user_ids().contains("demo2"))
        << memo->ED_dest_user->user_ids().toStdString();
    // A notice offers the confirmation; the booking and the copy to oneself it does not.
    ASSERT_TRUE(memo->CB_use_confirm->isVisible());
    EXPECT_FALSE(memo->CB_send_book->isVisible());
    EXPECT_FALSE(memo->CB_send_self->isVisible());
    EXPECT_FALSE(memo->TB_emoticon->isVisible());
    // The skin's pictures: the check boxes' states and the send button's strip.
    EXPECT_EQ(strip_picture(memo->BTN_msg_send), skin_dir() + "btn_send_msg.png");
    EXPECT_TRUE(strip_picture_shown(memo->BTN_msg_send));
    if (!memo->CB_use_confirm->Checked())
        QTest::mouseClick(memo->CB_use_confirm, Qt::LeftButton, {}, QPoint(8, 10), apart());
    ASSERT_TRUE(memo->CB_use_confirm->Checked());
    type_into(memo->ED_subject, "Fire drill");
    type_into(memo->DED_content->view(), "The drill starts at ten.");
    ASSERT_TRUE(run_until([&] { return memo->DED_content->text().contains("drill"); }, 3000));
    grab_both_skins(memo, "compose-notice-to-people");

    const QPointer<TFM_send_msg> sending = memo;
    press(memo->BTN_msg_send);
    const QString sent = wait_packets("4011").join("\n");
    ASSERT_FALSE(sent.isEmpty()) << "the server got no memo";
    EXPECT_TRUE(sent.contains("Fire drill")) << qPrintable(sent);
    EXPECT_TRUE(sent.contains("demo2")) << qPrintable(sent);
    EXPECT_TRUE(run_until([&] { return sending.isNull(); }, 5000)) << "a sent notice's window goes";
    // Stored as asking for confirmations, to the people chosen and to oneself.
    EXPECT_EQ(column(db_file_paths().msg,
                     "SELECT msg_etc3 FROM tbl_message WHERE msg_kind = 'send' AND msg_subject = "
                     "'Fire drill'"),
              QStringList{"TRUE"});
    const QStringList to = column(db_file_paths().msg,
                                  "SELECT msg_recv_ids FROM tbl_message WHERE msg_kind = 'send' "
                                  "AND msg_subject = 'Fire drill'");
    ASSERT_EQ(to.size(), 1);
    EXPECT_TRUE(to[0].contains("demo2") && to[0].contains("demo1")) << qPrintable(to[0]);
}

TEST_F(ComposeNoticeRoad, ClosingUnsentTextOverTheEditorPageLaysTheCoverUntilTheQuestionEnds) {
    THttpPeer http([](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/editor/editable")) {
            reply.content_type = "text/html; charset=utf-8";
            reply.body = kComposeEditorPage;
        } else {
            reply.status = 404;
        }
        return reply;
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_msg_editor_new = true;
        c.Env_msg_editor_url = http.url("/editor");
    });
    TOnTreeviewWidget* buddy = form->main_layout().TR_user_buddy;
    ASSERT_TRUE(run_until([&] { return row(buddy, "My team"); }, 10000));
    ASSERT_TRUE(choose_person(buddy, "My team", "Ben Demo"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(buddy, Qt::Key_B, Qt::ControlModifier);
    QPointer<TFM_send_msg> memo = compose_window();
    ASSERT_TRUE(memo);
    ASSERT_TRUE(memo->DED_content->editor_page());
    QWidget* input = memo->DED_content->view()->focusProxy();
    ASSERT_TRUE(input);
    // The page puts the caret into its editing area a moment after it loaded: the click and
    // the keys again until the text is in the page (a second copy changes nothing below).
    bool typed = false;
    for (int attempt = 0; attempt < 5 && !typed; ++attempt) {
        memo->activateWindow();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::keyClicks(input, "Half a thought");
        typed = run_until(
            [&] {
                memo->DED_content->export_page();
                return memo->DED_content->html().contains("Half a thought");
            },
            1500);
    }
    ASSERT_TRUE(typed) << memo->DED_content->html().toStdString();
    grab_with("compose-editor-page", memo);

    struct Seen {
        bool shown = false, over_window = false, on_top = false;
        QRect place;
    };
    const auto probe = [&](Seen& seen) {
        return [&](const TNY_dialog_question&) {
            QWidget* layer = memo_shade_layer();
            seen.shown = layer && layer->isVisible();
            if (!seen.shown) return true;
            seen.over_window = layer->parentWidget() == memo.data();
            seen.on_top =
                layer->isWindow() && layer->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.place = layer->geometry();
            // The window as it shows under its see-through cover.
            QImage shot = memo->grab().toImage();
            QPainter paint(&shot);
            paint.setOpacity(layer->windowOpacity());
            paint.drawPixmap(0, 0, layer->grab());
            paint.end();
            shot.save(QStringLiteral(NY_SCREENS_DIR "/compose-editor-page-cover.png"));
            return true;
        };
    };
    // Esc on the question keeps the window: the cover goes with the question.
    answers = std::make_unique<TNY_dialog_script>();
    Seen first, second;
    answers->answer(umk_close, {}, std::nullopt, probe(first));
    ASSERT_TRUE(click_frame_close(memo));
    ASSERT_TRUE(run_until([&] { return !answers->asked().empty(); }, 5000));
    EXPECT_TRUE(first.shown) << "no cover while the question asked";
    EXPECT_TRUE(first.over_window);
    EXPECT_TRUE(first.on_top);
    EXPECT_EQ(first.place, QRect(memo->mapToGlobal(QPoint(0, 0)), memo->size()));
    EXPECT_EQ(answers->asked().front().text("title"), dictionary_text(2485));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo_shade_layer(), nullptr);
    EXPECT_EQ(memo->PopupPanel_msg, nullptr);
    // Closed without keeping a draft: the cover again, then the window and the cover go.
    answers->answer(umk_cancel, {}, std::nullopt, probe(second));
    ASSERT_TRUE(click_frame_close(memo));
    EXPECT_TRUE(run_until([&] { return memo.isNull(); }, 5000));
    EXPECT_TRUE(second.shown);
    EXPECT_EQ(memo_shade_layer(), nullptr);
}

}  // namespace
