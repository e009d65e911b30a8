// The message box's memo commands in the assembled client: a memo demo3 sent to demo1 and demo2
// waits unread in demo1's store; a click on its row shows it and sends its read receipt to the
// notification server once, and reply-all opens the compose window to demo3 and demo2 without
// demo1, no second receipt going out. A forward keeps the memo it was asked for when the memo is
// deleted while the forward opens.
#include <QDateTime>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "controls/on_splitter.h"
#include "dialogs/person.h"
#include "edits/on_list_editor.h"
#include "inout_box_road.h"
#include "localdb/memo_store.h"
#include "memo/send_msg_form.h"

namespace {

class InoutBoxCommandsRoad : public InoutBoxRoad {
protected:
    // The lines the servers print for the NS packets of the command that name the key.
    QStringList seen_with(const char* command, const QString& key) {
        QStringList lines;
        (void)tell_servers(QByteArray("seen ") + command, &lines);
        return lines.filter(key);
    }
    // Clicks the memo's row; true once the memo shows with its commands.
    bool show_memo(TFM_inout_box* box, TOnTreeNode* node, const QString& key) {
        box->TR_msg_list->MakeVisible(node);
        const TRect r = box->TR_msg_list->DisplayRect(node);
        QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 2, (r.Top + r.Bottom) / 2), apart());
        return run_until(
            [&] {
                return box->FC_select_msg_lineinfo && box->FC_select_msg_lineinfo->Linekey == key &&
                       box->BTN_tab_reply_all_msg->isVisible() &&
                       box->BTN_tab_forward_msg->isVisible();
            },
            10000);
    }
    // Ada logged in, the stored unread memo of the key shown in the message box opened from
    // the menu; null when it does not show.
    TFM_inout_box* box_showing_stored_memo(const QString& key, const QString& files = {}) {
        if (!start_with_box_rules() || !log_in() || !start_button_ran()) return nullptr;
        store_unread_memo(key, QStringLiteral("Plan of the week"), files);
        TFM_inout_box* box = open_inout_box_from_menu(*form);
        TOnTreeNode* node = nullptr;
        if (!box || !run_until([&] { return (node = memo_row(box, key)) != nullptr; }, 10000) ||
            !show_memo(box, node, key))
            return nullptr;
        return box;
    }
    // The memo of an earlier run, not yet read, in demo1's store.
    static void store_unread_memo(const QString& key,
                                  const QString& subject = QStringLiteral("Plan of the week"),
                                  const QString& files = {}) {
        TNY_info_message_record memo;
        memo.msg_key = key;
        memo.msg_kind = "recv";
        memo.msg_gubun = "CONFIRM";
        memo.subject = subject;
        memo.send_id = "demo3";
        memo.send_name = "Cleo Demo";
        memo.send_date =
            QDateTime::currentDateTime().addSecs(-600).toString("yyyyMMddHHmmss") + "000";
        memo.dest_recvids = "demo1|demo2|";
        memo.dest_recvnames = "Ada Demo,Ben Demo";
        memo.srh_contents = "the plan";
        memo.decypt_content = "<p>The plan of the week</p>";
        memo.read_date = "00000000000000000";
        memo.file_list = files;
        QString error;
        ASSERT_TRUE(insert_tbl_message(memo, false, error)) << qPrintable(error);
    }
};

TEST_F(InoutBoxCommandsRoad, ReplyAllAddressesTheSenderAndTheOtherRecipientAfterOneReceipt) {
    ASSERT_TRUE(start_with_box_rules());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    const QString key = "BOX_ROAD_PLAN";
    store_unread_memo(key);
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    TOnTreeNode* node = nullptr;
    ASSERT_TRUE(run_until([&] { return (node = memo_row(box, key)) != nullptr; }, 10000));
    EXPECT_TRUE(seen_with("4018", key).isEmpty());

    ASSERT_TRUE(show_memo(box, node, key));
    // The receipt went out as the memo showed, before any command.
    ASSERT_TRUE(run_until([&] { return seen_with("4018", key).size() == 1; }, 10000));
    grab_with("inout-box-commands-shown", box);

    QTest::mouseClick(box->BTN_tab_reply_all_msg, Qt::LeftButton, {},
                      box->BTN_tab_reply_all_msg->rect().center(), apart());
    TFM_send_msg* compose = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (compose = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    QString ids;
    ASSERT_TRUE(run_until(
        [&] {
            ids = compose->ED_dest_user->user_ids();
            return ids.contains("demo3") && ids.contains("demo2");
        },
        5000))
        << qPrintable(ids);
    EXPECT_FALSE(ids.contains("demo1")) << qPrintable(ids);
    grab_with("inout-box-commands-reply-all", compose);
    EXPECT_EQ(seen_with("4018", key).size(), 1);
}

// The sender's picture of the shown memo opens the sender's card.
TEST_F(InoutBoxCommandsRoad, TheSendersPictureOpensTheSendersCard) {
    const QString key = "BOX_ROAD_PICTURE";
    TFM_inout_box* box = box_showing_stored_memo(key);
    ASSERT_TRUE(box);
    QLabel* picture = box->IMG_msg_users;
    ASSERT_TRUE(run_until([&] { return picture->isVisible() && !picture->pixmap().isNull(); }));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center(), apart());
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    EXPECT_EQ(card->user_item() ? card->user_item()->user_id : QString(), "demo3");
    card->close();
}

// The compose window of a forward runs events while it opens: the memo deleted from the box
// meanwhile (its row and line go) is still forwarded whole, from what the click saw.
TEST_F(InoutBoxCommandsRoad, AMemoDeletedWhileItsForwardOpensIsForwardedWhole) {
    const QString key = "BOX_ROAD_FORWARD";
    TFM_inout_box* box = box_showing_stored_memo(key);
    ASSERT_TRUE(box);

    TNY_dialog_script script;
    script.answer(umk_ok);  // the delete question
    bool deleted = false;
    QTimer::singleShot(0, box, [&] {
        QTest::mouseClick(box->BTN_tab_delete_msg, Qt::LeftButton, {},
                          box->BTN_tab_delete_msg->rect().center(), apart());
        deleted = memo_row(box, key) == nullptr;
    });
    QTest::mouseClick(box->BTN_tab_forward_msg, Qt::LeftButton, {},
                      box->BTN_tab_forward_msg->rect().center(), apart());
    EXPECT_TRUE(deleted);
    TFM_send_msg* compose = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (compose = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    EXPECT_EQ(compose->ED_subject->Text(), "Fwd: Plan of the week");
    EXPECT_EQ(compose->FC_reply_key, key);
}

// The memo's header is laid out to its pane: at the box's narrowest the long date takes a second
// line inside the pane, and a wider window shows the long subject whole.
TEST_F(InoutBoxCommandsRoad, TheMemoHeaderFollowsThePaneAsTheBoxIsResized) {
    ASSERT_TRUE(start_with_box_rules());
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    const QString key = "BOX_ROAD_HEADER";
    const QString subject = "Plan of the week for the whole sales team and the warehouse people";
    store_unread_memo(key, subject);
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_TRUE(box);
    box->resize(box->minimumWidth(), 700);
    TOnTreeNode* node = nullptr;
    ASSERT_TRUE(run_until([&] { return (node = memo_row(box, key)) != nullptr; }, 10000));
    ASSERT_TRUE(show_memo(box, node, key));
    QWidget* pane = box->PA_tab_right_msg_title;
    QLabel* date = box->LA_msg_send_date;
    QLabel* subject_label = box->LA_msg_subject_text;
    ASSERT_TRUE(run_until([&] { return pane->width() > 0 && date->isVisible(); }, 5000));
    ASSERT_LT(pane->width(), 300);
    const QRect needed = date->fontMetrics().boundingRect(
        QRect(0, 0, date->width(), 1000), Qt::TextWordWrap | Qt::AlignLeft, date->text());
    EXPECT_LE(date->geometry().right(), pane->width()) << qPrintable(date->text());
    EXPECT_LE(needed.height(), date->height()) << qPrintable(date->text());
    EXPECT_LE(needed.width(), date->width()) << qPrintable(date->text());
    EXPECT_LE(subject_label->geometry().right(), pane->width());
    EXPECT_GT(subject_label->y(), date->geometry().bottom());
    // The subject cut by the narrow pane ends in an ellipsis, shown as a label of that text
    // shows it, and its tooltip holds it whole.
    ASSERT_GT(subject_label->fontMetrics().horizontalAdvance(subject), subject_label->width());
    EXPECT_EQ(subject_label->text(), subject);
    {
        QLabel same(subject_label->fontMetrics().elidedText(subject, Qt::ElideRight,
                                                            subject_label->contentsRect().width()),
                    subject_label->parentWidget());
        same.setFont(subject_label->font());
        same.setPalette(subject_label->palette());
        same.setStyleSheet(subject_label->styleSheet());
        same.setAlignment(subject_label->alignment());
        same.setGeometry(subject_label->geometry());
        EXPECT_TRUE(same.text().endsWith(QChar(0x2026)));
        EXPECT_EQ(subject_label->grab().toImage(), same.grab().toImage());
    }
    QHelpEvent tip(QEvent::ToolTip, subject_label->rect().center(),
                   subject_label->mapToGlobal(subject_label->rect().center()));
    QApplication::sendEvent(subject_label, &tip);
    EXPECT_EQ(QToolTip::text(), subject);
    QToolTip::hideText();
    grab_with("inout-box-header-narrow", box);

    box->resize(1400, 700);
    const int whole = subject_label->fontMetrics().horizontalAdvance(subject);
    EXPECT_TRUE(run_until([&] { return subject_label->width() >= whole; }, 5000))
        << subject_label->width() << " of " << whole;
    EXPECT_FALSE(date->wordWrap());
    EXPECT_LE(subject_label->geometry().right(), pane->width());
    grab_with("inout-box-header-wide", box);
}

}  // namespace

// The bar under a memo's attachments drags them taller, the content giving up the room, and
// goes with them.
TEST_F(InoutBoxCommandsRoad, TheBarUnderTheAttachmentsDragsThemTaller) {
    TFM_inout_box* box =
        box_showing_stored_memo("BOX_ROAD_FILES", "ALL;0|plan.txt|1,200|demo_report.txt|");
    ASSERT_TRUE(box);
    QWidget* files = box->PA_tab_right_msg_file;
    QWidget* bar = box->SP_tab_right_msg_file_part;
    ASSERT_TRUE(run_until([&] { return files->isVisible() && bar->isVisible(); }, 5000));
    const int before = files->height();
    const QPoint from = bar->mapToParent(QPoint(bar->width() / 2, 2));
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->mapFromParent(from));
    QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(0, 30)));
    QTest::mouseMove(bar, bar->mapFromParent(from + QPoint(0, 60)));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromParent(from + QPoint(0, 60)));
    QApplication::processEvents();
    EXPECT_EQ(files->height(), std::max(before + 60, 80));
    // Folded away with the fold button, the bar goes too.
    QTest::mouseClick(box->BTN_file_open, Qt::LeftButton);
    EXPECT_TRUE(run_until([&] { return !files->isVisible() && !bar->isVisible(); }, 3000));
}
