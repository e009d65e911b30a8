// The dial pad driven by keys and clicks: typing and its tones, the clipboard, dialling at the
// NS peer, the call panel from pushed phone events, Hold at the HTTP peer, Esc during a call
// and the close at the end of a call.
#include "dialogs/dial_pad.h"

#include <QClipboard>
#include <QLabel>

#include "controls/on_bit_btn.h"
#include "core/common_helpers_text.h"
#include "core/text_lookup.h"
#include "dialogs/phone_packet.h"
#include "dialogs/phone_windows.h"
#include "dialogs_fixture.h"
#include "forms/scheme_form.h"
#include "peers/http_peer.h"
#include "phone_fixture.h"

namespace {

// Sends a press and release at the button's centre, so the click passes through the widget's own
// mouse handling rather than through a direct call of its handler.
void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

class DialPad : public PhoneFixture {
protected:
    // The HTTP peer is a member and therefore exists before SetUp runs, which is why its port can
    // go straight into the settings.
    void SetUp() override {
        PhoneFixture::SetUp();
        update_config([this](TNY_dadi_config& c) {
            c.Env_recv_alert_new_sound = true;
            c.Env_no_number_press = false;
            c.Env_ipphone_use_hold = true;
            c.Env_send_ipphone_hangup_close = false;
            c.Env_rcc_ip = QStringLiteral("127.0.0.1");
            c.Env_rcc_port = http.port();
        });
        lee.user_id = QStringLiteral("lee");
        lee.user_name = QStringLiteral("Lee");
        lee.user_paycl_name = QStringLiteral("Manager");
        TNY_phone_window_calls calls;
        // No sound is played: the hook notes the file name, so a test can compare the tones in the
        // order the pad asked for them. Every request must ask for 3000 ms.
        calls.play_sound = [this](const QString& file, int ms) {
            tones << file;
            EXPECT_EQ(ms, 3000);
        };
        // Knows one number, 3001. For any other it returns null, and the pad then has to show the
        // number itself. The pointer leads into this fixture, so it must not be used after the
        // test ends.
        calls.contact_of_phone = [this](const QString& n) {
            return n == QStringLiteral("3001") ? &lee : nullptr;
        };
        set_phone_window_calls(calls);
        // Looks the pad up on each call instead of capturing it, since the pad may have been
        // closed and deleted between two events.
        redraw = [] {
            if (TFM_dial* pad = dial_pad()) pad->PL_draw_user_of_number({});
        };
    }
    // Closes a pad that a test left open, for example after a failed assertion. The state goes to
    // CS_DISCONNECTED first, so that the close is not asked for in the middle of a call.
    void TearDown() override {
        if (TFM_dial* pad = dial_pad()) {
            self_phone_user()->call_state = QStringLiteral("CS_DISCONNECTED");
            pad->close();
        }
        // Gives work queued by the close a chance to run while the hooks are still set. They
        // capture this fixture, so they are replaced with empty ones before it goes away.
        QTest::qWait(10);
        set_phone_window_calls({});
        PhoneFixture::TearDown();
    }
    // Needs a state with no pad open, because show_dial_pad returns null when one exists. It waits
    // for showing_end, so the keys and clicks that follow reach a fully shown window.
    TFM_dial* open(bool force = false) {
        TFM_dial* pad = show_dial_pad(nullptr, {}, false, force);
        EXPECT_NE(pad, nullptr);
        EXPECT_TRUE(wait_until(2000, [&] { return pad->showing_end; }));
        return pad;
    }
    THttpPeer http;
    TNY_contacts_item lee;
    QStringList tones;
};

TEST_F(DialPad, OnePadTypingTonesAndTheClipboard) {
    TFM_dial* pad = open();
    EXPECT_EQ(pad->width(), 265);
    EXPECT_EQ(pad->windowTitle(), dictionary_text(8000637));
    EXPECT_EQ(show_dial_pad(nullptr, {}, false, false), nullptr);
    EXPECT_EQ(dial_pad(), pad);
    EXPECT_FALSE(pad->Skin_form->TopmostPushed());
    // With a pad already open the call still returns null, yet its third argument takes effect on
    // the open pad: the topmost button ends up pushed.
    EXPECT_EQ(show_dial_pad(nullptr, {}, true, false), nullptr);
    EXPECT_TRUE(pad->Skin_form->TopmostPushed());

    for (Qt::Key k : {Qt::Key_0, Qt::Key_2, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                      Qt::Key_6, Qt::Key_7})
        QTest::keyClick(pad, k);
    EXPECT_EQ(tones.mid(0, 4),
              QStringList({"nyx_zero.wav", "nyx_two.wav", "nyx_one.wav", "nyx_two.wav"}));
    EXPECT_EQ(tones.size(), 9);
    EXPECT_EQ(pad->number_text(), "02-123-4567");
    EXPECT_EQ(pad->LA_number->toolTip(), "02-123-4567");
    QTest::keyClick(pad, Qt::Key_Backspace);
    // Compared without separators, so the check does not depend on where the dashes fall in an
    // eight-digit number.
    EXPECT_EQ(keep_dial_chars(pad->number_text()), "02123456");
    click(pad->BTN_shap);
    EXPECT_EQ(tones.last(), "nyx_star.wav");
    EXPECT_TRUE(pad->number_text().endsWith('#'));

    // The paste replaces the typed text instead of adding to it. Letters, dot, blanks and brackets
    // are dropped, and the remaining nine digits are grouped again as 02-123-4567.
    QApplication::clipboard()->setText(QStringLiteral("Tel. 02 123 4567 (office)"));
    QTest::keyClick(pad, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pad->number_text(), "02-123-4567");
    click(pad->BTN_clear);
    EXPECT_EQ(pad->number_text(), "");
    click(pad->BTN_remove);
    EXPECT_EQ(pad->number_text(), "");
    // Calling an empty number sends nothing; Esc outside a call closes the pad.
    click(pad->BTN_call);
    // A QPointer turns null when its object is deleted, so waiting on it proves that the pad is
    // destroyed and not just hidden. The raw pointer must not be used after that.
    QPointer<TFM_dial> guard(pad);
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_TRUE(wait_until(1000, [&] { return !guard; }));
    EXPECT_EQ(dial_pad(), nullptr);
    EXPECT_EQ(peer->count(IPPHONE_DATA), 0);
}

TEST_F(DialPad, DialsShowsTheCallHoldsAndClosesAtTheEnd) {
    TFM_dial* pad = open();
    for (TOnBitBtn* b : {pad->BTN_0, pad->BTN_2, pad->BTN_1, pad->BTN_2, pad->BTN_3, pad->BTN_4,
                         pad->BTN_5, pad->BTN_6, pad->BTN_7})
        click(b);
    EXPECT_EQ(pad->number_text(), "02-123-4567");
    QTest::keyClick(pad, Qt::Key_Return);
    ASSERT_TRUE(peer->wait_count(IPPHONE_DATA, 1, 2000));
    QByteArray xml;
    // The XML begins 56 bytes into the packet body. The number shown as 02-123-4567 has to go out
    // without its dashes.
    for (const TPeerPacket& p : peer->received())
        if (p.command == IPPHONE_DATA) xml = p.body.mid(56);
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CallControlReq>\r\n"
              "  <trs id=\"1234\" />\r\n  <user uid=\"kim\" type=\"MessengerServer\" />\r\n"
              "  <make destnum=\"021234567\" inner=\"0\" />\r\n</CallControlReq>\r\n");

    push_call("CS_DIALING");
    EXPECT_TRUE(pad->PA_popupPanel->isVisible());
    EXPECT_TRUE(pad->LA_party->text().endsWith(dictionary_text(61200)));
    push_call("CS_CONNECTED");
    EXPECT_TRUE(pad->PA_popupPanel->isVisible());
    EXPECT_FALSE(pad->BTN_call->isEnabled());
    // The contact hook finds 3001, so the first line shows name and title instead of the number.
    // The number field changes from the dialled number to the party's.
    EXPECT_EQ(pad->LA_party->text(), "Lee Manager\n" + dictionary_text(61201));
    EXPECT_EQ(pad->number_text(), "3001");
    grab_png(pad, "dialogs_dial_pad_call");

    // During the call a digit plays but leaves the number, and Esc keeps the pad.
    const int played = int(tones.size());
    QTest::keyClick(pad, Qt::Key_9);
    EXPECT_EQ(tones.size(), played + 1);
    EXPECT_EQ(pad->number_text(), "3001");
    QTest::keyClick(pad, Qt::Key_Escape);
    // Runs the event loop for a moment, so that a close wrongly started by Esc would have happened
    // before the check.
    QTest::qWait(20);
    ASSERT_EQ(dial_pad(), pad);

    ASSERT_TRUE(pad->BTN_hold->isVisible());
    // The same button toggles: the first click asks for /hold_call, the second for /retrieve_call.
    // The tooltip is read with no wait, so it must have changed by the time the click returns.
    click(pad->BTN_hold);
    EXPECT_EQ(pad->BTN_hold->toolTip(), dictionary_text(21216));
    click(pad->BTN_hold);
    EXPECT_EQ(pad->BTN_hold->toolTip(), dictionary_text(21215));
    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/hold_call");
    EXPECT_EQ(requests[1].target, "/retrieve_call");
    for (const auto& r : requests)
        EXPECT_TRUE(r.body.contains("\"callid\":\"2001\"")) << r.body.toStdString();

    QPointer<TFM_dial> guard(pad);
    push_call("CS_DISCONNECTED");
    EXPECT_TRUE(wait_until(1000, [&] { return !guard; }));
}

TEST_F(DialPad, ForcedPadStaysAfterTheCallUnlessHangupCloses) {
    TFM_dial* pad = open(true);
    // Sets the phone state by hand and redraws, with no event from the peer. The contact hook does
    // not know this number, so the party line falls back to the grouped digits.
    self_phone_user()->call_state = QStringLiteral("CS_CONNECTED");
    self_phone_user()->join_phone_num = QStringLiteral("0311112222");
    pad->PL_draw_user_of_number({});
    EXPECT_EQ(pad->LA_party->text(), "031-111-2222\n" + dictionary_text(61201));
    grab_png(pad, "dialogs_dial_pad_number");
    self_phone_user()->call_state = QStringLiteral("CS_DISCONNECTED");
    pad->PL_draw_user_of_number({});
    QTest::qWait(20);
    ASSERT_EQ(dial_pad(), pad);
    EXPECT_FALSE(pad->PA_popupPanel->isVisible());
    EXPECT_TRUE(pad->BTN_call->isEnabled());
    grab_png(pad, "dialogs_dial_pad");
    // The state is already disconnected here, so the next redraw alone closes the pad. The setting
    // therefore has to be read at each redraw and not once at opening.
    update_config([](TNY_dadi_config& c) { c.Env_send_ipphone_hangup_close = true; });
    QPointer<TFM_dial> guard(pad);
    pad->PL_draw_user_of_number({});
    EXPECT_TRUE(wait_until(1000, [&] { return !guard; }));
}

}  // namespace
