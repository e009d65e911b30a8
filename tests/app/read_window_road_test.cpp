// The read window's commands in the assembled client against the local servers, reached by
// clicks: a memo of the bot opened from the message box, forwarded (after the receipt the server
// saw) and deleted after its question (the delete request goes to the server, the window
// closes).
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>

#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/person.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "inout_box_road.h"
#include "main/main_menus.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/contacts_item.h"

namespace {

template <class T>
T* open_window() {
    T* w = shown_window<T>();
    return w && !w->form_close ? w : nullptr;
}

class ReadWindowRoad : public InoutBoxRoad {
protected:
    // The read window of the box's survey memo, by a double click on its row; null when it
    // did not come up with its body.
    TFM_recv_msg* open_read_window(TFM_inout_box* box) {
        const QPoint at = survey_row_point(box);
        QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, at, apart());
        QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, at);
        if (!run_until(
                [] {
                    TFM_recv_msg* w = open_window<TFM_recv_msg>();
                    return w && w->DED_msg_content && w->DED_msg_content->has_document() &&
                           !w->DED_msg_content->writing();
                },
                15000))
            return nullptr;
        return open_window<TFM_recv_msg>();
    }
    // The lines the servers print for the NS packets of the command.
    QStringList seen(const char* command) {
        QStringList lines;
        (void)tell_servers(QByteArray("seen ") + command, &lines);
        return lines;
    }
    // How often the fetch server was asked for the attachment data of the memo.
    qsizetype data_asked(const QString& key) {
        QStringList lines;
        (void)tell_servers("asked NEW_GET_MSG_INFO", &lines);
        return lines.filter(key).size();
    }
};

}  // namespace

TEST_F(ReadWindowRoad, AMemoIsForwardedAndDeletedFromItsReadWindow) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QPointer<TFM_recv_msg> read = open_read_window(box);
    ASSERT_TRUE(read);
    const QString key = read->FC_key;
    ASSERT_FALSE(key.isEmpty());

    // A memo without read receipt offers no reply: it is forwarded, after its receipt.
    EXPECT_FALSE(read->BTN_reply_msg->isVisible());
    ASSERT_TRUE(read->BTN_forward_msg->isVisible());
    QTest::mouseClick(read->BTN_forward_msg, Qt::LeftButton, {},
                      read->BTN_forward_msg->rect().center(), apart());
    ASSERT_TRUE(run_until([] { return open_window<TFM_send_msg>() != nullptr; }, 10000));
    TFM_send_msg* forward = open_window<TFM_send_msg>();
    EXPECT_EQ(forward->ED_dest_user->Count(), 0);
    EXPECT_TRUE(forward->ED_subject->Text().startsWith("Fwd: "));
    EXPECT_TRUE(seen("4018").join("\n").contains(key));
    grab_with("read-window-road-forward", forward);
    forward->force_close = true;
    forward->close();
    // The window closed after the forward (the demo closes it after replies): opened again.
    if (!read || read->form_close) read = open_read_window(box);
    ASSERT_TRUE(read);

    // Delete: asked, requested once, the window goes.
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_message_box);
    QTest::mouseClick(read->BTN_delete_msg, Qt::LeftButton, {},
                      read->BTN_delete_msg->rect().center(), apart());
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(!read || !read->BTN_delete_msg->isEnabled());
    EXPECT_TRUE(run_until([&] { return read.isNull() || read->form_close; }, 10000));
    EXPECT_TRUE(run_until([&] { return seen("4026").join("\n").contains(key); }, 10000));
}

TEST_F(ReadWindowRoad, ADoubleClickAsksForTheMemosDataBeforeItsReadWindowOpens) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    const QString key = survey_row(box)->DataAs<TNY_msglist_item>()->Flineinfo->Linekey;
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(data_asked(key), 0);
    ASSERT_TRUE(open_read_window(box));
    EXPECT_EQ(data_asked(key), 1);
}

TEST_F(ReadWindowRoad, TheSendersLabelShowsTheProfileCardAndTheSubjectIsCopied) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QPointer<TFM_recv_msg> read = open_read_window(box);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->LA_msg_send_user->isVisible());
    // Wherever a click elsewhere left the sender's rectangle, the card stands at the label.
    TNY_contacts_item* sender = find_contacts_item_of_id(read->FC_select_msg_lineinfo->sender_id);
    ASSERT_TRUE(sender);
    sender->Fmouse_rect = {};
    QTest::mouseClick(read->LA_msg_send_user, Qt::LeftButton, {},
                      read->LA_msg_send_user->rect().center(), apart());
    ASSERT_TRUE(run_until([] { return shown_window<TFM_person>() != nullptr; }, 5000));
    const QRect label(read->LA_msg_send_user->mapToGlobal(QPoint(0, 0)),
                      read->LA_msg_send_user->size());
    const QRect card = shown_window<TFM_person>()->geometry();
    EXPECT_LE(std::abs(card.left() - (label.left() - 10)), 2)
        << card.left() << " for a label at " << label.left();
    EXPECT_TRUE(std::abs(card.top() - (label.bottom() + 1)) <= 2 ||
                std::abs(card.bottom() + 1 - label.top()) <= 2)
        << "card " << card.top() << "-" << card.bottom() << ", label " << label.top() << "-"
        << label.bottom();
    grab_with("read-window-sender-card", shown_window<TFM_person>());
    shown_window<TFM_person>()->close();
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(read->LA_msg_subject_text, Qt::LeftButton, {},
                      read->LA_msg_subject_text->rect().center(), apart());
    const QString subject = read->FC_select_msg_lineinfo->extra().Subject;
    ASSERT_FALSE(subject.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), subject);
}

TEST_F(ReadWindowRoad, ALogoutWhileTheSendersCardWaitsForHisMemoShowsNoCard) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QPointer<TFM_recv_msg> read = open_read_window(box);
    ASSERT_TRUE(read);
    // The card asks the NS for the personal memo it shows; the NS reads nothing meanwhile, and
    // the logout comes from the tray while the card waits. Other code of the card waiting too
    // (a hold) keeps the closed card until the answer is read.
    servers.write("stall 2000\n");
    run_until([] { return false; }, 300);
    bool logged_out = false;
    std::unique_ptr<TNY_form::TDeleteHold> hold;
    QTimer::singleShot(400, form.get(), [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* card = qobject_cast<TFM_person*>(top))
                hold = std::make_unique<TNY_form::TDeleteHold>(card);
        QMenu* tray = form->TRAY_velmor->contextMenu();
        tray->popup(form->mapToGlobal(QPoint(40, 40)));
        QTest::mouseClick(tray, Qt::LeftButton, {},
                          tray->actionGeometry(form->menus().PM_tray_logout).center());
        logged_out = form->visible_card() == mc_login;
    });
    QTest::mouseClick(read->LA_msg_send_user, Qt::LeftButton, {},
                      read->LA_msg_send_user->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return logged_out; }, 10000));
    EXPECT_TRUE(hold);
    hold.reset();
    run_until([] { return false; }, 300);
    EXPECT_EQ(shown_window<TFM_person>(), nullptr);
}

TEST_F(ReadWindowRoad, TheMoreMenuPrintsTheMemoWithItsHeader) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QPointer<TFM_recv_msg> read = open_read_window(box);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->BTN_more_msg->isVisible());
    QTest::mouseClick(read->BTN_more_msg, Qt::LeftButton, {}, read->BTN_more_msg->rect().center(),
                      apart());
    ASSERT_TRUE(run_until([&] { return read->PM_msg_menu->isVisible(); }, 3000));
    grab_with("read-window-more-menu-print", read->PM_msg_menu);
    TNY_dialog_script script;
    script.answer(umk_ok, {}, udk_print_preview);
    QTest::mouseClick(read->PM_msg_menu, Qt::LeftButton, {},
                      read->PM_msg_menu->actionGeometry(read->PM_msg_print).center());
    ASSERT_TRUE(run_until([&] { return !script.asked().empty(); }, 5000));
    const TNY_dialog_question& q = script.asked().front();
    ASSERT_EQ(q.kind, udk_print_preview);
    const QString subject = read->FC_select_msg_lineinfo->extra().Subject;
    const QString html = q.text("html");
    EXPECT_TRUE(html.contains("<STRONG>[" + dictionary_text(2429) + "] </STRONG>" +
                              subject.toHtmlEscaped() + "<BR>"))
        << qPrintable(html.left(2000));
    EXPECT_TRUE(html.contains("<STRONG>[" + dictionary_text(2426) + "] </STRONG>"));
    EXPECT_LT(html.indexOf("<FONT face"), html.lastIndexOf("</body>", -1, Qt::CaseInsensitive));
}

TEST_F(ReadWindowRoad, TheSendersPictureInTheHeaderOpensTheProfileCard) {
    const bool pic = config()->Env_view_use_pic, user_pic = config()->Env_use_message_user_pic;
    const auto restore = qScopeGuard([&] {
        update_config([&](TNY_dadi_config& c) {
            c.Env_view_use_pic = pic;
            c.Env_use_message_user_pic = user_pic;
        });
    });
    update_config([](TNY_dadi_config& c) {
        c.Env_view_use_pic = true;
        c.Env_use_message_user_pic = true;
    });
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QPointer<TFM_recv_msg> read = open_read_window(box);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->IMG_msg_users->isVisible());
    ASSERT_FALSE(read->FC_image_rect_list.isEmpty());
    const QStringList r = read->FC_image_rect_list.front().split(',');
    ASSERT_GE(r.size(), 4);
    const QPoint inside(r[0].toInt() + r[2].toInt() / 2, r[1].toInt() + r[3].toInt() / 2);
    QTest::mouseClick(read->IMG_msg_users, Qt::LeftButton, {}, inside, apart());
    ASSERT_TRUE(run_until([] { return shown_window<TFM_person>() != nullptr; }, 5000));
    grab_with("read-window-picture-card", shown_window<TFM_person>());
    shown_window<TFM_person>()->close();
}
