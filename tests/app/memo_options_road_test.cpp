// The compose window's further options in the assembled client against the local servers, for an
// organisation with document memos, read confirmations and large files: a memo opened with
// Ctrl+B for the person chosen in the buddy list takes a large file by its button (reservation
// and urgent then off), loses it again with Del on its line, and goes to the server; a memo
// does not offer the read confirmation, so none is stored beside it; the urgent box tells at
// once that urgent memos are left today. Every step is an input event.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEngineView>

#include "assembled_client.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"

namespace {

class MemoOptionsRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // Members may send files here.
        QJsonArray rules{rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"),
                         rule("FUNC_CLASS_1", "MEMBER=TRUE,FILE=TRUE")};
        rules.append(rule("FUNC_MSG_17"));      // document memos
        rules.append(rule("FUNC_MSG_14"));      // reserved memos
        rules.append(rule("FUNC_KM_30"));       // large files
        rules.append(rule("FUNC_KM_31", "1"));  // up to 1 MB of them
        control = true;
        ASSERT_TRUE(start_client(rules, "[message]\nsend_use_confirm_msg=1\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // A memo opened with Ctrl+B for Ben, chosen in the buddy list; null when none showed.
    TFM_send_msg* memo_to_ben() {
        if (!choose_person(buddy(), "My team", "Ben Demo")) return nullptr;
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
        QTest::keyClick(buddy(), Qt::Key_B, Qt::ControlModifier);
        TFM_send_msg* memo = nullptr;
        run_until(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* w = qobject_cast<TFM_send_msg*>(top); w && w->isVisible()) memo = w;
                return memo && memo->DED_content->loaded() && memo->showing_end;
            },
            10000);
        return memo && memo->showing_end ? memo : nullptr;
    }
};

}  // namespace

TEST_F(MemoOptionsRoad, ALargeFileRulesOutBookingAndAMemoAsksForNoConfirmation) {
    ASSERT_TRUE(config()->Env_send_unlimit_file);
    TFM_send_msg* memo = memo_to_ben();
    ASSERT_TRUE(memo);
    ASSERT_TRUE(memo->CB_save_other->isVisible());
    // A memo does not offer the read confirmation (a notice to people does).
    ASSERT_FALSE(memo->CB_use_confirm->isVisible());
    ASSERT_TRUE(memo->BTN_upload_unlimit->isVisible());
    // The rows stand in one column, each editor 15 pixels from the right; the copy rows open.
    const int input_column = memo->PL_input_left();
    for (QWidget* editor :
         std::initializer_list<QWidget*>{memo->ED_dest_user, memo->ED_dest_refer_user,
                                         memo->ED_dest_hidden_user, memo->ED_subject}) {
        EXPECT_TRUE(editor->isVisible()) << editor->objectName().toStdString();
        EXPECT_EQ(editor->x(), input_column);
        EXPECT_EQ(editor->x() + editor->width(), memo->PA_dest_users->width() - 15);
        EXPECT_EQ(editor->height(), 30);
    }
    EXPECT_EQ(memo->PA_dest_users->height(), 120);
    EXPECT_EQ(memo->PA_input->height(), 40);
    EXPECT_EQ(memo->PA_check->height(), 50);
    EXPECT_EQ(memo->CB_send_hot->x(), 10);
    EXPECT_EQ(memo->BTN_msg_send->x() + memo->BTN_msg_send->width(), memo->PA_check->width() - 8);
    grab_with("memo-options-layout", memo);
    // Reserved memos are granted; the copy to oneself as the settings say; receipts are never
    // offered.
    EXPECT_TRUE(memo->CB_send_book->isVisible());
    EXPECT_EQ(memo->CB_send_self->isVisible(), config()->Env_send_self_msg);
    EXPECT_FALSE(memo->CB_recv_ok->isVisible());

    // A large file by its own button: booking and urgent go off.
    const QString big = dir.path() + "/site-video.bin";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300 * 1024, 'v'));
    }
    TNY_dialog_script answers;
    answers.answer(umk_ok, big, udk_file_dialog);
    click(memo->BTN_upload_unlimit);
    ASSERT_EQ(memo->LV_files->LineCount(), 1);
    EXPECT_TRUE(memo->LV_files->GetChatLineInfo(0)->heavy_file);
    EXPECT_FALSE(memo->CB_send_book->isEnabled());
    EXPECT_FALSE(memo->CB_send_hot->isEnabled());
    grab_with("memo-options-large-file", memo);
    // Taken off again with Del on its line: both come back.
    const TNYChatDrawLineInfo* line = memo->LV_files->GetChatDrawLineInfo(0);
    ASSERT_TRUE(line);
    const QPoint on_line(line->Left + 40,
                         line->Top - memo->LV_files->get_vert_pos() + line->Height / 2);
    QTest::mouseClick(memo->LV_files, Qt::LeftButton, {}, on_line, apart());
    QTest::keyClick(memo->LV_files, Qt::Key_Delete);
    EXPECT_EQ(memo->LV_files->LineCount(), 0);
    EXPECT_TRUE(memo->CB_send_book->isEnabled());
    EXPECT_TRUE(memo->CB_send_hot->isEnabled());

    // A document memo; the hidden confirmation box keeps the organisation's default (ticked)
    // but a memo does not ask for it.
    QTest::mouseClick(memo->CB_save_other, Qt::LeftButton, {}, QPoint(8, 10), apart());
    ASSERT_TRUE(memo->CB_use_confirm->Checked());
    ASSERT_TRUE(memo->CB_save_other->Checked());
    type_into(memo->ED_subject, "Site visit");
    type_into(memo->DED_content->view(), "Please confirm you read this.");
    ASSERT_TRUE(run_until([&] { return memo->DED_content->text().contains("confirm"); }, 3000));
    grab_with("memo-options-compose", memo);
    const QPointer<TFM_send_msg> sending = memo;
    click(memo->BTN_msg_send);
    const QStringList seen = wait_packets("4011");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.join("\n").contains("Site visit")) << qPrintable(seen.join("\n"));
    EXPECT_TRUE(run_until([&] { return sending.isNull(); }, 5000)) << "a sent memo's window goes";
    const QStringList stored =
        column(db_file_paths().msg,
               "SELECT msg_etc3 FROM tbl_message WHERE msg_kind = 'send' AND msg_subject = "
               "'Site visit'");
    EXPECT_EQ(stored, QStringList{"FALSE"});
}

// The urgent box asks the server how many urgent memos are left today: with some left it says
// at once that the memo goes as urgent (no answer took two seconds and said they were used up),
// and the memo goes out so.
TEST_F(MemoOptionsRoad, TheUrgentBoxSaysAtOnceThatTheMemoGoesAsUrgent) {
    TFM_send_msg* memo = memo_to_ben();
    ASSERT_TRUE(memo);
    TNY_dialog_script answers;
    answers.answer(umk_ok, {}, udk_confirm_box);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(memo->CB_send_hot, Qt::LeftButton, {}, QPoint(8, 10), apart());
    EXPECT_LT(clock.elapsed(), 1500);  // the unanswered wait took 2,000 ms
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text("open_title").toStdString(),
              dictionary_text(8000698).toStdString());
    EXPECT_EQ(answers.asked()[0].text("open_desc").toStdString(),
              dictionary_text(8000699).toStdString());
    EXPECT_TRUE(memo->CB_send_hot->Checked());
    type_into(memo->ED_subject, "Now, please");
    type_into(memo->DED_content->view(), "The client is here.");
    ASSERT_TRUE(run_until([&] { return memo->DED_content->text().contains("client"); }, 3000));
    click(memo->BTN_msg_send);
    const QStringList seen = wait_packets("4011");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.join("\n").contains(R"("useUrgentOpt":"1")")) << qPrintable(seen.join("\n"));
}
