// The votes of memos in the assembled client against the local servers, reached by clicks: the
// bot's vote memo opened from the message box shows its answer form under the body; ticked and
// typed answers go to the notification server; the memo forwarded carries a new vote made in
// the compose window's vote panel, which follows the memo to the server.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWebEngineView>

#include "addons/survey_panel.h"
#include "assembled_client.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_control.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/msgbox.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/on_help_window.h"
#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "main_window/main_parts.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/list_lines.h"
#include "views/message_tab.h"
#include "web/hint_windows.h"

namespace {

template <class T>
T* shown() {
    T* w = shown_window<T>();
    return w && !w->form_close ? w : nullptr;
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), AssembledClient::apart());
}

void keys_into(QWidget* control, const QString& text) {
    QWidget* input = control->focusProxy() ? control->focusProxy() : control;
    control->window()->activateWindow();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
    input->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(input, text);
}

class MemoVoteRoad : public InoutBoxRoad {};

}  // namespace

TEST_F(MemoVoteRoad, AVoteIsAnsweredInTheReadWindowAndTheForwardCarriesANewVote) {
    TFM_inout_box* box = box_with_survey_memo({rule("FUNC_KM_37")});
    ASSERT_TRUE(box);

    // A double click on its row: the read window, its vote under the body.
    const QPoint at = survey_row_point(box);
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, at, apart());
    QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, at);
    ASSERT_TRUE(run_until(
        [] {
            TFM_recv_msg* w = shown<TFM_recv_msg>();
            return w && w->PA_vote && w->PA_vote->isVisible();
        },
        15000));
    TFM_recv_msg* read = shown<TFM_recv_msg>();
    TNY_survey_panel* vote = read->PA_vote;
    EXPECT_EQ(read->FC_survey_type, "SUBMIT");
    ASSERT_EQ(vote->FC_answer_controls.size(), 4u);
    for (const TNY_survey_answer_control& c : vote->FC_answer_controls)
        if (c.box && c.choice != 2) click(c.box);
    QTextEdit* text = vote->FC_answer_controls[3].text;
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "Friday is fine");
    grab_with("memo-vote-road-answer", read);
    // The question asked for real and answered with Enter: no window is active as it closes,
    // and the notice that the vote went stands over the read window all the same.
    TNY_dialog_script script;
    script.pass(udk_message_box);
    once_window_shown<TFM_msgbox>(read, [](TFM_msgbox* box) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    click(vote->BTN_submit);
    EXPECT_EQ(vote->last_notice, 8000858);
    const QWidget* balloon = message_hint_window()->DisplayWindow();
    ASSERT_TRUE(balloon && balloon->isVisible());
    EXPECT_TRUE(read->frameGeometry().contains(balloon->geometry().center()))
        << balloon->geometry().center().x() << "," << balloon->geometry().center().y();
    QStringList seen;
    ASSERT_TRUE(run_until(
        [&] {
            seen.clear();
            return tell_servers("json 4801", &seen) && !seen.isEmpty();
        },
        10000));
    EXPECT_TRUE(seen.join("\n").contains(R"("survey_answer_contents":"1|3")"))
        << qPrintable(seen.join("\n"));
    EXPECT_FALSE(vote->BTN_submit->isEnabled());

    // Forwarded with a vote of its own.
    ASSERT_TRUE(read->BTN_forward_msg->isVisible());
    click(read->BTN_forward_msg);
    ASSERT_TRUE(run_until([] { return shown<TFM_send_msg>() != nullptr; }, 10000));
    TFM_send_msg* compose = shown<TFM_send_msg>();
    ASSERT_TRUE(run_until([&] { return compose->DED_content->loaded(); }, 10000));
    ASSERT_TRUE(compose->TB_poll->isVisible());
    click(compose->TB_poll);
    TNY_survey_panel* editor = compose->PA_vote;
    ASSERT_TRUE(editor->isVisible());
    keys_into(editor->question(1).ED_subject, "Where");
    keys_into(editor->question(1).ED_multi_text[0], "Park");
    click(editor->question(1).BTN_multi_add);
    keys_into(editor->question(1).ED_multi_text[1], "Beach");
    // The recipient pasted by id into the To editor.
    QGuiApplication::clipboard()->setText("demo2");
    compose->activateWindow();
    QTest::mouseClick(
        compose->ED_dest_user, Qt::LeftButton, {},
        QPoint(compose->ED_dest_user->width() / 2, compose->ED_dest_user->height() / 2));
    QWidget* to = QApplication::focusWidget();
    ASSERT_TRUE(to && compose->ED_dest_user->isAncestorOf(to));
    QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(run_until([&] { return compose->ED_dest_user->Count() == 1; }, 3000));
    EXPECT_EQ(compose->ED_dest_user->GetInputUserid("|", true), "demo2");
    keys_into(compose->DED_content->view(), "Let us vote again.");
    grab_with("memo-vote-road-compose", compose);
    click(compose->BTN_msg_send);
    ASSERT_TRUE(run_until(
        [&] {
            seen.clear();
            return tell_servers("json 4802", &seen) && !seen.isEmpty();
        },
        15000));
    EXPECT_TRUE(seen.join("\n").contains(R"("survey_title":"Where","survey_item":"Park|Beach")"))
        << qPrintable(seen.join("\n"));
    // The sent list's new row is a survey memo, as the row read back from the server is.
    const QRegularExpressionMatch sent =
        QRegularExpression(R"re("shared_msg_key":"([^"]+)")re").match(seen.join("\n"));
    ASSERT_TRUE(sent.hasMatch());
    const TNYChatLineInfo* row = main_message_tab()->line_of_key(utvk_send_msg, sent.captured(1));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->survey);
}
