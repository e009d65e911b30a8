// The shared contact group offer in the assembled client: pushed by the NS as a JSON command,
// answered with a click, the answer read back from what the NS received.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "dialogs/select_user.h"
#include "looks_pixels.h"
#include "main/main_menus.h"
#include "model/contacts_node.h"
#include "search/recv_contacts.h"

namespace {

class ContactsOfferRoad : public AssembledClient {
protected:
    // The settings file the client starts with, with the drawn skin linked (none: a new PC's).
    [[nodiscard]] virtual QByteArray settings() const { return {}; }
    void SetUp() override {
        AssembledClient::SetUp();
        control = true;
        if (!settings().isEmpty()) ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules(), settings()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
        ASSERT_TRUE(
            run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
    }
    void TearDown() override {
        if (TFM_recv_contacts* open = recv_contacts_form()) open->close();
        AssembledClient::TearDown();
    }
    bool offer(const QString& name, const QString& memo, const QString& id) {
        QString data = R"({"data":{"group_id":")" + id + R"(","group_name":")" + name + u'"';
        if (!memo.isNull()) data += R"(,"message":")" + memo + u'"';
        data += R"(,"send_id":"demo2"}})";
        return tell_servers(("push demo1 4857 " + data).toUtf8());
    }
    // The answers the NS received so far.
    QStringList answers() {
        QStringList seen;
        if (!tell_servers("json 4858", &seen)) return {"no answer from the servers"};
        return seen;
    }
    static void click(TOnBitBtn* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
};

// The same in the dark skin.
class ContactsOfferDarkRoad : public ContactsOfferRoad {
protected:
    [[nodiscard]] QByteArray settings() const override { return "[skin]\nthema=1\n"; }
};

// In the dark skin the offer's texts outside the light group box read on the dark ground.
TEST_F(ContactsOfferDarkRoad, TheOffersTextsReadOnTheDarkSkin) {
    ASSERT_EQ(config()->Env_thema, 1);
    ASSERT_TRUE(offer("My team", "for the week", "GX1"));
    TFM_recv_contacts* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = recv_contacts_form()) && w->isVisible(); }, 10000));
    run_until([] { return false; }, 200);
    const QImage shot = w->grab().toImage();
    for (QLabel* l : {w->LA_title, w->LA_info, w->LA_confirm}) {
        const QRect r(l->mapTo(w, QPoint()), l->size());
        const QRgb ground = shot.pixel(r.right() - 1, r.top() + 1);
        EXPECT_LT(qGray(ground), 100) << qPrintable(l->objectName());
        EXPECT_GT(marked_pixels(shot, r, ground, kReadable), 20) << qPrintable(l->objectName());
    }
    // The group box stays light under its dark texts.
    const QRect box(w->LA_group_name->mapTo(w, QPoint()), w->LA_group_name->size());
    EXPECT_GT(qGray(shot.pixel(box.right() - 1, box.top() + 1)), 200);
    QDir().mkpath(NY_SCREENS_DIR);
    shot.save(QStringLiteral(NY_SCREENS_DIR "/contacts-offer-dark.png"));
}

TEST_F(ContactsOfferRoad, AcceptSendsAFreeGroupNameAndASecondOfferWaits) {
    // Beside the demo's "My team" the list holds "My team_1" already.
    ASSERT_TRUE(TNY_contacts_node::add_grop_node("G_T1", "My team_1", buddy_save, nullptr, 1, 90,
                                                 nullptr, true, false, false, {}, 0, {}));
    ASSERT_TRUE(offer("My team", "for <b>you</b>", "GX1"));
    TFM_recv_contacts* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = recv_contacts_form()) && w->isVisible(); }, 10000));
    EXPECT_EQ(w->windowTitle(), dictionary_text(8000664));
    // Its own title strip names it: no system frame with the title a second time.
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->LA_title->text(), w->windowTitle());
    EXPECT_TRUE(w->LA_info->text().contains("Ben Demo")) << qPrintable(w->LA_info->text());
    EXPECT_EQ(w->LA_group_name->text(), fill_text_argument(dictionary_text(8000666), "My team"));
    // The memo is data: shown as it came, not as markup.
    EXPECT_EQ(w->LA_group_memo->text(), "for <b>you</b>");
    EXPECT_EQ(w->LA_group_memo->textFormat(), Qt::PlainText);
    EXPECT_EQ(w->size(), QSize(340, 290));
    EXPECT_EQ(w->SP_info->height(), 100);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    // A second offer while the first is open leaves the first on screen.
    ASSERT_TRUE(offer("Other", "", "GX2"));
    run_until([] { return false; }, 500);
    EXPECT_EQ(recv_contacts_form(), w);
    EXPECT_EQ(w->group_id(), "GX1");
    QDir().mkpath(NY_SCREENS_DIR);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/contacts-offer.png"));
    click(w->BTN_ok);
    ASSERT_TRUE(run_until([] { return !recv_contacts_form(); }, 5000));
    QStringList seen;
    ASSERT_TRUE(run_until([&] { return !(seen = answers()).isEmpty(); }, 10000));
    ASSERT_EQ(seen.size(), 1) << qPrintable(seen.join('\n'));
    // The JSON writer escapes "/" as well; the servers' answer escapes the backslash.
    EXPECT_EQ(
        seen[0],
        QString(R"(json {"type":"chat","data":{"send_id":"demo2","group_id":"GX1",)"
                R"("group_name":"My team_2","message":"for <b>you<\\/b>","recv_id":"demo1"}})"))
        << qPrintable(seen[0]);
}

TEST_F(ContactsOfferRoad, AnOfferWithoutMemoIsLowAndCancelSendsNothing) {
    ASSERT_TRUE(offer("Fresh", QString(), "GX3"));
    TFM_recv_contacts* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = recv_contacts_form()) && w->isVisible(); }, 10000));
    EXPECT_EQ(w->height(), 220);
    EXPECT_EQ(w->SP_info->height(), 32);
    EXPECT_FALSE(w->LA_group_memo->isVisible());
    click(w->BTN_cancel);
    ASSERT_TRUE(run_until([] { return !recv_contacts_form(); }, 5000));
    run_until([] { return false; }, 500);
    EXPECT_TRUE(answers().isEmpty()) << qPrintable(answers().join('\n'));
}

TEST_F(ContactsOfferRoad, AnAcceptThatCannotBeSentKeepsTheOffer) {
    ASSERT_TRUE(offer("Team", "memo", "GX4"));
    TFM_recv_contacts* w = nullptr;
    ASSERT_TRUE(run_until([&] { return (w = recv_contacts_form()) && w->isVisible(); }, 10000));
    // The notification client refuses the command: the offer stays with a notice.
    TNY_recv_contacts_calls& calls = recv_contacts_calls();
    const auto wired = calls.send_json;
    calls.send_json = [](int, const QString&) { return false; };
    click(w->BTN_ok);
    run_until([] { return false; }, 300);
    calls.send_json = wired;
    EXPECT_EQ(recv_contacts_form(), w);
    EXPECT_TRUE(log->lines().filter("[TFM_recv_contacts.BTN_okClick] not sent: GX4").size() == 1);
}

}  // namespace

// New chat's people picker is up when the servers add a contact group: the buddy list is built
// again and its old groups freed. The picker's copies of their rows go with them, and the picker
// closes cleanly (it read the freed groups when it cleared its list).
TEST_F(ContactsOfferRoad, APickerUpWhileAContactGroupArrivesLetsGoOfTheOldGroups) {
    const TNY_contacts_node* before = self_tree_user_node;
    ASSERT_TRUE(before);
    bool pushed = false, rebuilt = false;
    int rows_before = 0;
    std::function<void()> drive = [&] {
        TFM_select_user* p = shown_window<TFM_select_user>();
        if (!p || (!pushed && p->TR_sel_user_buddy->Items.Count() == 0)) {
            QTimer::singleShot(50, drive);
            return;
        }
        if (!pushed) {
            pushed = true;
            rows_before = p->TR_sel_user_buddy->Items.Count();
            ASSERT_TRUE(tell_servers("push demo1 4858 {}"));
        }
        if (self_tree_user_node == before || !self_tree_user_node) {
            QTimer::singleShot(50, drive);
            return;
        }
        rebuilt = true;
        // No row of the freed groups is left in the picker.
        EXPECT_LT(p->TR_sel_user_buddy->Items.Count(), rows_before);
        QTest::keyClick(p, Qt::Key_Escape);
        if (shown_window<TFM_select_user>() == p) p->close();
    };
    QTimer::singleShot(50, drive);
    form->menus().PM_main_new_chat->trigger();
    EXPECT_TRUE(rebuilt);
    EXPECT_FALSE(shown_window<TFM_select_user>());
    // The list built again shows the team.
    EXPECT_TRUE(
        run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000));
}
