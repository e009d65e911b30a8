// The confirm box with the seam off: the question, buddy and open-chat cards through their
// buttons, the join against the NS peer ("101", then "100"), and the history sync on the real
// history-sync worker with the main window's steps standing in.
#include "dialogs/confirmbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <atomic>
#include <thread>

#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/cipher_hash.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_edit.h"
#include "dialogs_fixture.h"
#include "main_context/main_context.h"
#include "model/work_records.h"
#include "ns/ns_fixture.h"
#include "ns/ns_requests.h"

namespace {

TNY_modal_kind ask(const QString& card, std::function<void(TFM_confirmbox*)> act,
                   bool use_pass = false, int max_cnt = -1, int cur_cnt = -1) {
    when_running<TFM_confirmbox>(std::move(act));
    QString value = QStringLiteral("x");
    const TNY_modal_kind r = showmodal_confirmbox(
        nullptr, card, QStringLiteral("OPEN-7"), QStringLiteral("Open chat"),
        QStringLiteral("Weekly design talk"), QStringLiteral("OPEN"),
        QStringLiteral("3 / 10 members"), QStringLiteral("Bring your sketches."), use_pass, max_cnt,
        cur_cnt, value);
    EXPECT_TRUE(value.isEmpty());  // no card fills the input value
    return r;
}

void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

TEST(ConfirmBox, QuestionAndBuddyCards) {
    EXPECT_EQ(ask(QStringLiteral("BOX"),
                  [](TFM_confirmbox* b) {
                      EXPECT_TRUE(b->BTN_box_ok->isHidden());
                      EXPECT_LT(b->BTN_box_yes->x(), b->BTN_box_no->x());
                      EXPECT_EQ(b->BTN_box_no->geometry().right() + 1, b->width() - 20);
                      grab_png(b, "dialogs_confirm_box");
                      click(b->BTN_box_yes);
                  }),
              umk_ok);
    EXPECT_EQ(ask(QStringLiteral("BOX"), [](TFM_confirmbox* b) { click(b->BTN_box_no); }),
              umk_cancel);
    EXPECT_EQ(ask(QStringLiteral("BOX_B"),
                  [](TFM_confirmbox* b) {
                      EXPECT_TRUE(b->BTN_box_yes->isHidden());
                      EXPECT_EQ(b->BTN_box_ok->width(), b->width() - 40);
                      click(b->BTN_box_ok);
                  }),
              umk_ok);
    EXPECT_EQ(ask(QStringLiteral("BUDDY"),
                  [](TFM_confirmbox* b) {
                      EXPECT_EQ(b->width(), 480);
                      grab_png(b, "dialogs_confirm_buddy");
                      click(b->BTN_buddy_cancel);
                  }),
              umk_cancel);
    EXPECT_EQ(ask(QStringLiteral("BUDDY"), [](TFM_confirmbox* b) { click(b->BTN_buddy_ok); }),
              umk_ok);
    EXPECT_EQ(
        ask(QStringLiteral("BOX"), [](TFM_confirmbox* b) { QTest::keyClick(b, Qt::Key_Escape); }),
        umk_close);
    EXPECT_EQ(
        ask(QStringLiteral("BOX"), [](TFM_confirmbox*) { dialog_form_list().close_dialogs(); }),
        umk_cancel);
}

// A question wider than the box wraps, whole and centred, and the box grows for it; one that fits
// keeps its single line.
TEST(ConfirmBox, AQuestionWiderThanTheBoxWrapsAndTheBoxGrows) {
    const QString longer =
        QStringLiteral("You have used up your urgent memos. Send it as urgent anyway?");
    int short_height = 0;
    for (const QString& question : {QStringLiteral("Send it?"), longer}) {
        when_running<TFM_confirmbox>([&](TFM_confirmbox* b) {
            TOnSectionLabel* title = b->LA_box_title;
            const QFontMetrics m(title->Font().to_qfont());
            if (question == longer) {
                EXPECT_TRUE(title->wordbreak());
                EXPECT_EQ(title->Caption_comment(), longer);
                EXPECT_TRUE(title->Caption().isEmpty());
                EXPECT_GE(title->height(), 2 * m.height());
                EXPECT_GT(b->height(), short_height);
                EXPECT_GE(b->BTN_box_ok->y(), title->geometry().bottom());
                grab_png(b, "dialogs_confirm_box_long");
            } else {
                EXPECT_FALSE(title->wordbreak());
                EXPECT_EQ(title->Caption(), question);
                EXPECT_EQ(title->height(), 30);
                short_height = b->height();
            }
            click(b->BTN_box_ok);
        });
        QString value;
        (void)showmodal_confirmbox(nullptr, QStringLiteral("BOX_B"), {}, QStringLiteral("Urgent"),
                                   question, {}, {}, {}, false, -1, -1, value);
    }
    EXPECT_GT(short_height, 0);
}

TEST(ConfirmBox, FullRoomAndPasswordStates) {
    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass);
        ask(
            QStringLiteral("OPEN"),
            [pass](TFM_confirmbox* b) {
                EXPECT_FALSE(b->BTN_ok->isEnabled());
                EXPECT_EQ(b->BTN_ok->Caption(), dictionary_text(8000627));
                if (pass) EXPECT_FALSE(b->ED_open_pass->isEnabled());
                if (pass) grab_png(b, "dialogs_confirm_open_full");
                click(b->BTN_close);
            },
            pass, 10, 10);
    }
    const TNY_modal_kind r = ask(
        QStringLiteral("OPEN"),
        [](TFM_confirmbox* b) {
            EXPECT_FALSE(b->BTN_ok->isEnabled());
            b->ED_open_pass->NativeEdit()->setFocus();
            QTest::keyClicks(b->ED_open_pass->NativeEdit(), QStringLiteral("pw"));
            EXPECT_TRUE(b->BTN_ok->isEnabled());
            EXPECT_EQ(b->BTN_ok->Caption(), dictionary_text(8000676));
            grab_png(b, "dialogs_confirm_open");
            QTest::keyClick(b, Qt::Key_Escape);
        },
        true, 10, 3);
    EXPECT_EQ(r, umk_close);
}

class ConfirmJoin : public NsFixture {
protected:
    void SetUp() override {
        NsFixture::SetUp();
        pump = std::make_unique<TTestQueuePump>();
        login();
        set_ns_client(ns.get());
        set_own_user_id(QStringLiteral("kim"));
        on_record = [this](TNY_message_recieved_data& r) {
            if (r.cmd == NS_JOIN_OPEN_CHAT)
                apply_common_json_result(*ns, QString::fromUtf8(r.bytes().mid(8)),
                                         QStringLiteral("JOIN_OPEN_CHAT"));
        };
    }
    void TearDown() override {
        set_ns_client(nullptr);
        ns.reset();
        pump.reset();
        NsFixture::TearDown();
    }
    std::unique_ptr<TTestQueuePump> pump;
};

TEST_F(ConfirmJoin, WrongPasswordStaysThenTheJoinEndsTheBox) {
    std::atomic<int> asked{0};
    peer->set_reply(NS_JOIN_OPEN_CHAT, NS_JOIN_OPEN_CHAT, 50, [&](const TPeerPacket&) {
        return ++asked == 1 ? QByteArray(R"({"result":"101","room_key":"OPEN-7"})")
                            : QByteArray(R"({"result":"100","room_key":"OPEN-7"})");
    });
    const TNY_modal_kind r = ask(
        QStringLiteral("OPEN"),
        [](TFM_confirmbox* b) {
            b->ED_open_pass->NativeEdit()->setFocus();
            QTest::keyClicks(b->ED_open_pass->NativeEdit(), QStringLiteral(" secret "));
            const int notices = last_dialog_notice().count;
            click(b->BTN_ok);  // waits for the answer inside the click
            EXPECT_EQ(last_dialog_notice().count, notices + 1);
            EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000282));
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(b->BTN_ok->isEnabled());
            click(b->BTN_ok);
        },
        true, 10, 3);
    EXPECT_EQ(r, umk_ok);
    ASSERT_EQ(peer->count(NS_JOIN_OPEN_CHAT), 2);
    const QString hash = sha256_text(QStringLiteral("secret"), false, true);
    for (const auto& p : peer->received())
        if (p.command == NS_JOIN_OPEN_CHAT)
            EXPECT_NE(p.body.indexOf(QByteArray(R"({"room_key":"OPEN-7","user_id":"kim",)"
                                                R"("secret_pass":")") +
                                     hash.toLatin1() + "\"}"),
                      -1);
}

class ConfirmSync : public ::testing::Test {
protected:
    void SetUp() override {
        create_work_queue_workers();
        TNY_dialog_calls calls;
        calls.another_logout = [this] { ++logouts; };
        calls.sync_chat_list_all = [this](const QStringList& kinds, const QString& term,
                                          QStringList& rooms) {
            on_worker = std::this_thread::get_id() != main_thread;
            while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard g(lock);
            steps << QStringLiteral("list ") + kinds.join(u',') + u' ' + term;
            rooms = QStringList{QStringLiteral("R1|CHAT"), QStringLiteral("R2|OPEN")};
            return true;
        };
        calls.sync_chat_data_all = [this](const QString& key, const QString& kind,
                                          const QString& term) {
            std::lock_guard g(lock);
            steps << QStringLiteral("room ") + key + u' ' + kind + u' ' + term;
            return true;
        };
        calls.sync_msg_data_all = [this](const QStringList& kinds, const QString& term) {
            std::lock_guard g(lock);
            steps << QStringLiteral("msg ") + kinds.join(u',') + u' ' + term;
            return msg_ok.load();
        };
        calls.sync_finished = [this] {
            std::lock_guard g(lock);
            steps << QStringLiteral("end");
        };
        set_dialog_calls(calls);
    }
    void TearDown() override {
        hold = false;
        free_work_queue_workers();
        set_dialog_calls({});
        clear_confirm_syncing();
    }
    std::thread::id main_thread = std::this_thread::get_id();
    std::atomic<bool> hold{false}, msg_ok{true}, on_worker{false};
    std::mutex lock;
    QStringList steps;
    int logouts = 0;
};

TEST_F(ConfirmSync, SyncsOnTheWorkerRefusesToCloseMeanwhileThenAClickCloses) {
    hold = true;
    const TNY_modal_kind r = ask(QStringLiteral("SYNC"), [this](TFM_confirmbox* b) {
        EXPECT_EQ(dialog_list_key(b->CB_sync_term), QStringLiteral("7"));
        pick(b->CB_sync_term, QStringLiteral("30"));
        grab_png(b, "dialogs_confirm_sync");
        click(b->BTN_sync);
        EXPECT_EQ(logouts, 1);
        EXPECT_TRUE(is_confirm_syncing());
        EXPECT_FALSE(b->BTN_sync->isEnabled());
        EXPECT_EQ(b->BTN_sync->Caption(), dictionary_text(8000841));
        QTest::keyClick(b, Qt::Key_Escape);  // ignored while the sync runs
        b->close();                          // refused too
        QTest::qWait(30);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->DialogResult, umk_none);
        hold = false;
        ASSERT_TRUE(wait_until(3000, [b] { return b->sync_ok(); }));
        EXPECT_FALSE(is_confirm_syncing());
        EXPECT_EQ(b->LA_sync_info->Caption(), dictionary_text(8000840));
        EXPECT_EQ(b->BTN_sync->Caption(), dictionary_text(800037));
        EXPECT_TRUE(b->BTN_sync->isEnabled());
        click(b->BTN_sync);
    });
    EXPECT_EQ(r, umk_cancel);
    EXPECT_TRUE(on_worker);
    std::lock_guard g(lock);
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("list CHAT,OPEN,AGILE 30"),
                           QStringLiteral("room R1 CHAT 7"), QStringLiteral("room R2 OPEN 7"),
                           QStringLiteral("msg RECV,SEND,RES 30"), QStringLiteral("end")}));
}

TEST_F(ConfirmSync, FailureIsShownAndOneKindSyncsAlone) {
    msg_ok = false;
    const TNY_modal_kind r = ask(QStringLiteral("SYNC"), [this](TFM_confirmbox* b) {
        b->CB_sync_chat->setChecked(false);
        click(b->BTN_sync);
        ASSERT_TRUE(wait_until(3000, [] { return !is_confirm_syncing(); }));
        ASSERT_TRUE(wait_until(
            1000, [b] { return b->LA_sync_info->Caption() == dictionary_text(8000842); }));
        EXPECT_FALSE(b->sync_ok());
        EXPECT_EQ(b->BTN_sync->Caption(), dictionary_text(8000834));
        QTest::keyClick(b, Qt::Key_Escape);
    });
    EXPECT_EQ(r, umk_close);
    std::lock_guard g(lock);
    // A failed sync is ended all the same.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("msg RECV,SEND,RES 7"), QStringLiteral("end")}));
}

TEST_F(ConfirmSync, ABoxGoneDuringTheSyncIsNotReached) {
    hold = true;
    auto* box = new TFM_confirmbox;
    box->card_type = QStringLiteral("SYNC");
    box->PL_load_form();
    box->show();
    box->BTN_syncClick();
    delete box;
    hold = false;
    ASSERT_TRUE(wait_until(3000, [] { return !is_confirm_syncing(); }));
    QTest::qWait(20);  // the worker's status posts arrive and find no box
    std::lock_guard g(lock);
    EXPECT_EQ(steps.size(), 5);
}
