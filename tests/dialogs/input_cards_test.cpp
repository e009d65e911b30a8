// The input dialog's password card against the CS and DS peers (rules, certification, the
// change, the held password restored on every failure), and its conference, meeting,
// translation, user-button and group-file cards driven through their controls.
#include <openssl/ssl.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs_fixture.h"
#include "log_capture.h"
#include "net/cs_client.h"
#include "net/ds_client.h"
#include "peers/cs_peer.h"
#include "peers/ds_peer.h"
#include "peers/http_peer.h"
#include "peers/test_pki.h"

namespace {

// Held by the client at the start of each password test and registered for the user at the CS
// peer, so typing it as the current password passes certification.
const QString kOld = QStringLiteral("Old-pass9");

// Adds to the text already in the edit, as nothing is cleared first. Two calls on one edit
// therefore give the joined text, which several tests below rely on.
void type(TNY_dialog_edit* e, const QString& text) {
    e->NativeEdit()->setFocus();
    QTest::keyClicks(e->NativeEdit(), text);
}

// A disabled button does not react to this. Tests that want to see the step itself refuse call the
// button's click method directly.
void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The sample downloads land in the program's data folder, and this program's tests run side by
// side: each such test takes a program folder of its own.
class TOwnProgramFolder {
public:
    TOwnProgramFolder() { set_program_path_override(dir_.filePath("Tandrel6")); }
    // The destructor body runs before the member dir_ is destroyed, so the override is lifted
    // while the folder still exists, and no path is left pointing into a deleted folder.
    ~TOwnProgramFolder() { set_program_path_override({}); }
    TOwnProgramFolder(const TOwnProgramFolder&) = delete;
    TOwnProgramFolder& operator=(const TOwnProgramFolder&) = delete;

private:
    QTemporaryDir dir_;
};

// The action has to be queued before the dialog opens, because showmodal_input does not return
// until the box has ended. The action should end the box itself; otherwise the guard in
// when_running does so after five seconds. The text goes in as the starting value and comes back
// as the result.
TNY_modal_kind ask(TNY_input_kind kind, QString& text, std::function<void(TFM_input*)> act,
                   const QString& title = QStringLiteral("Question"),
                   const QString& empty_text = {}) {
    when_running<TFM_input>(std::move(act));
    return showmodal_input(&test_owner(), kind, text, title, empty_text);
}

// Restores the settings and the dialog calls a test changed.
class Cards : public ::testing::Test {
protected:
    // Takes a full copy of the settings, so a test may change any field and TearDown puts them all
    // back in one assignment.
    void SetUp() override { saved_ = *config(); }
    void TearDown() override {
        update_config([this](TNY_dadi_config& c) { c = saved_; });
        set_dialog_calls({});
    }
    TNY_dadi_config saved_;
};

// Joins the card to two peers: the CS peer checks the current password and the DS peer takes the
// change. The list certified keeps each password that was sent for checking, and digest keeps the
// hash taken at the last report of a changed password, so tests can follow what was held at each
// step.
class PasswordCard : public Cards {
protected:
    void SetUp() override {
        Cards::SetUp();
        TCsPeerOptions o;
        o.users = {{"kim", kOld}};
        cs = std::make_unique<TCsPeer>(o);
        ds = std::make_unique<TDsPeer>(TDsPeerOptions{});
        update_config([&](TNY_dadi_config& c) {
            c.Env_cs_ip = "127.0.0.1";
            c.Env_cs_port = cs->port();
            c.Env_ds_ip = "127.0.0.1";
            c.Env_ds_port = ds->port();
            c.Env_login_encrypt_method = "PLAIN-TEXT";
            // The cases below are built for these rules: upper case, lower case and a digit are
            // required, a special character is not, the length is 8 and the side length is 2.
            c.Env_check_upper_check = true;
            c.Env_check_lower_check = true;
            c.Env_check_number_check = true;
            c.Env_check_special_check = false;
            c.Env_check_length_check = true;
            c.Env_password_length = 8;
            c.Env_check_length_side_len = 2;
        });
        set_own_user_id("kim");
        set_own_user_pass(kOld);
        TNY_dialog_calls calls;
        // The main window's certification: the held password at the CS peer.
        calls.certify_user = [this] {
            TNY_cs_packet_object client;
            client.command = CS_CERTIFY;
            client.set_user_id(own_user_id());
            // The hook takes no argument, so the typed current password can reach the server only
            // through the held one. The card has to store it there before it certifies, and must
            // put the old one back if that fails.
            client.password = own_user_pass();
            client.auth_kind = "NORMAL";
            certified << own_user_pass();
            // The result code is read only after the exchange itself succeeded; a lost connection
            // and a refusal both count as not certified.
            return client.Execute(false) && client.result_code() == CS_SUCCESS;
        };
        // Hashes whatever is held at the moment of the call, so the order matters: the card has to
        // store or restore the password first and report it afterwards.
        calls.login_password_changed = [this] { digest = sha256_text(own_user_pass()); };
        set_dialog_calls(calls);
    }
    void TearDown() override {
        // The DS client is global and outlives the fixture, so its connection is dropped while
        // this test's peer still exists. The next test starts a peer of its own.
        global_ds_client().DisConnect("test");
        set_own_user_pass({});
        Cards::TearDown();
    }
    [[nodiscard]] int changes() {
        int n = 0;
        // Adds the comparison as 0 or 1, which counts the change requests and leaves out other
        // commands the peer has received.
        for (const TDsPeerRequest& r : ds->requests()) n += r.command == DS_CHANGE_PASSWORD;
        return n;
    }
    // Fills the three edits and clicks the button; returns the dialog's result.
    TNY_modal_kind change(const QString& current, const QString& fresh, const QString& again,
                          std::function<void(TFM_input*)> after = {}) {
        QString text;
        return ask(uik_change_pass, text, [=](TFM_input* f) {
            type(f->ED_profile_pass_curr, current);
            type(f->ED_profile_pass_new, fresh);
            type(f->ED_profile_pass_renew, again);
            // The button is on only when both new texts have the same length, so callers must pass
            // such a pair even when they test a mismatch.
            EXPECT_TRUE(f->BTN_chg_pass->isEnabled());
            click(f->BTN_chg_pass);
            if (after) after(f);
            // A refused change leaves the box open with umk_none. Escape then ends it, so
            // umk_cancel from this helper means that the card did not accept the change.
            if (f->DialogResult == umk_none) QTest::keyClick(f, Qt::Key_Escape);
        });
    }
    std::unique_ptr<TCsPeer> cs;
    std::unique_ptr<TDsPeer> ds;
    QStringList certified;
    QString digest;
};

}  // namespace

TEST_F(PasswordCard, RuleTextFollowsTheSettings) {
    // Leaves lower case and digit as the only character kinds, so the expected text is the
    // template with these two names joined by a comma.
    update_config([](TNY_dadi_config& c) {
        c.Env_check_upper_check = false;
        c.Env_check_special_check = false;
        c.Env_check_length_check = false;
    });
    EXPECT_EQ(password_rule_text(),
              dictionary_text(8000873).replace(
                  "%s", dictionary_text(8000869) + ',' + dictionary_text(8000870)));
    update_config([](TNY_dadi_config& c) { c.Env_check_length_check = true; });
    EXPECT_TRUE(password_rule_text().contains('8'));
    // With no character kind left the text is entry 70035, even though the length rule is still
    // on.
    update_config(
        [](TNY_dadi_config& c) { c.Env_check_lower_check = c.Env_check_number_check = false; });
    EXPECT_EQ(password_rule_text(), dictionary_text(70035));
}

TEST_F(PasswordCard, RefusedPasswordsSendNothing) {
    struct Case {
        QString fresh, again;
        int notice;
    };
    // Letters and digits alternate in the two case rows, so no run hides the notice under test. In
    // the last row the pair qw is enough to be refused, as the side length is 2.
    const Case cases[] = {
        {"Abcdefg1", "Abcdefg2", 91402},  // same length, one character differs
        {"a1b2c3d4", "a1b2c3d4", 91410},  // no upper case
        {"A1B2C3D4", "A1B2C3D4", 91409},  // no lower case
        {"Ab1", "Ab1", 91407},            // too short
        {"xA1234yz", "xA1234yz", 91408},  // a run of the digit row
        {"qwA1c3e5", "qwA1c3e5", 91408},  // a lower-case run of a letter row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh.toStdString());
        // The last two cases expect the same notice, so the text alone could be left over from the
        // case before. The counter proves that a new one was given.
        const int before = last_dialog_notice().count;
        EXPECT_EQ(change(kOld, c.fresh, c.again), umk_cancel);
        EXPECT_GT(last_dialog_notice().count, before);
        QString expected = dictionary_text(c.notice);
        // Fills in the number the notice should carry: the minimum length 8 for the short
        // password, otherwise the side length 2. A text without the placeholder stays as it is.
        expected.replace("%d", c.notice == 91407 ? "8" : "2");
        EXPECT_EQ(last_dialog_notice().text, expected);
    }
    // Checked once after all the cases: the rules are applied before anything is sent, so neither
    // the certification nor the change may have reached a peer.
    EXPECT_TRUE(certified.isEmpty());
    EXPECT_TRUE(cs->requests().empty());
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(own_user_pass(), kOld);
}

TEST_F(PasswordCard, ButtonNeedsThreeTextsOfMatchingLength) {
    // Every rule on: their text wraps over three lines.
    update_config([](TNY_dadi_config& c) { c.Env_check_special_check = true; });
    QString text;
    ask(uik_change_pass, text, [](TFM_input* f) {
        EXPECT_EQ(f->width(), 300);
        // The rules read whole above the first box.
        const QLabel* rules = f->LA_profile_pass;
        EXPECT_GE(rules->height(), rules->heightForWidth(rules->width()));
        EXPECT_LE(rules->geometry().bottom(), f->SP_profile_pass_curr->y());
        EXPECT_LE(rules->geometry().right(), f->width());
        EXPECT_FALSE(f->BTN_chg_pass->isEnabled());
        type(f->ED_profile_pass_new, "Abcd1x9z");
        type(f->ED_profile_pass_renew, "Abcd1x9z");
        EXPECT_FALSE(f->BTN_chg_pass->isEnabled());  // no current password
        // One character is enough here: the button asks for some current password and leaves
        // judging it to the server.
        type(f->ED_profile_pass_curr, "x");
        EXPECT_TRUE(f->BTN_chg_pass->isEnabled());
        // The new character is added to the eight already there, so the lengths are now 9 and 8
        // and the button goes off again.
        type(f->ED_profile_pass_renew, "q");
        EXPECT_FALSE(f->BTN_chg_pass->isEnabled());
        // Masked: the native edit never shows the typed characters.
        EXPECT_NE(f->ED_profile_pass_new->NativeEdit()->echoMode(), QLineEdit::Normal);
        grab_png(f, "dialogs_input_change_pass");
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

TEST_F(PasswordCard, WrongCurrentPasswordRestoresTheHeldOne) {
    // Starts before the dialog opens, so all lines logged during the attempt are searched for both
    // typed passwords.
    TLogCapture log;
    EXPECT_EQ(change("Wrong-pw1", "Nupi7x3z", "Nupi7x3z"), umk_cancel);
    EXPECT_EQ(certified, QStringList{"Wrong-pw1"});
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(91403));
    EXPECT_EQ(own_user_pass(), kOld);
    // The digest is empty when the test starts, so a match with the old password shows that the
    // change was reported again after the held password was put back.
    EXPECT_EQ(digest, sha256_text(kOld));
    EXPECT_EQ(changes(), 0);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("Nupi7x3z"));
        EXPECT_FALSE(line.contains("Wrong-pw1"));
    }
}

TEST_F(PasswordCard, CertifiedChangeReachesTheDispatchServer) {
    TLogCapture log;
    EXPECT_EQ(change(kOld, "Nupi7x3z", "Nupi7x3z"), umk_ok);
    EXPECT_EQ(certified, QStringList{kOld});
    // The peer's list is polled instead of read once, so it does not matter whether the request is
    // recorded before or after the dialog returns.
    EXPECT_TRUE(wait_until(3000, [&] { return changes() == 1; }));
    EXPECT_EQ(own_user_pass(), "Nupi7x3z");
    EXPECT_EQ(digest, sha256_text("Nupi7x3z"));
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(601137));
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains("Nupi7x3z"));
}

TEST_F(PasswordCard, FailedChangeRestoresTheHeldPassword) {
    // Stops the DS peer alone. Certification still succeeds at the CS peer, so the failure comes
    // after the new password has passed every check, and the old one must still be restored.
    ds->stop();
    EXPECT_EQ(change(kOld, "Nupi7x3z", "Nupi7x3z"), umk_cancel);
    EXPECT_EQ(certified, QStringList{kOld});
    EXPECT_EQ(own_user_pass(), kOld);
    EXPECT_EQ(digest, sha256_text(kOld));
}

TEST_F(PasswordCard, AClickWhileTheChangeRunsIsIgnored) {
    TNY_dialog_calls calls = dialog_calls();
    // Keeps the original hook by value, because the wrapper replaces it in the dialog calls and
    // still has to run it.
    auto certify = calls.certify_user;
    calls.certify_user = [this, certify] {
        // A second click while the first one waits for the server.
        if (TFM_input* f = running_box<TFM_input>()) f->BTN_chg_passClick();
        return certify();
    };
    set_dialog_calls(calls);
    EXPECT_EQ(change(kOld, "Nupi7x3z", "Nupi7x3z"), umk_ok);
    // A second click that got through would certify again and add a second entry, so one entry
    // here and one change at the DS peer show that it was dropped.
    EXPECT_EQ(certified, QStringList{kOld});
    EXPECT_TRUE(wait_until(3000, [&] { return changes() == 1; }));
    EXPECT_EQ(own_user_pass(), "Nupi7x3z");
}

TEST_F(PasswordCard, DefaultPasswordCardHandsBackTheNewPassword) {
    QString text;
    // This card has no current password to check: the edit is hidden, the two new texts are enough
    // for the button, and the new password comes back in text.
    const TNY_modal_kind r = ask(uik_change_default_pass, text, [](TFM_input* f) {
        EXPECT_TRUE(f->ED_profile_pass_curr->isHidden());
        type(f->ED_profile_pass_new, "Nupi7x3z");
        type(f->ED_profile_pass_renew, "Nupi7x3z");
        click(f->BTN_chg_pass);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, "Nupi7x3z");
    EXPECT_TRUE(certified.isEmpty());
    EXPECT_EQ(changes(), 0);  // the caller sends the change
}

TEST_F(Cards, ConferenceTitleAndPassword) {
    QString text;
    TNY_modal_kind r = ask(uik_conference, text, [](TFM_input* f) {
        EXPECT_FALSE(f->ED_conference_password->isEnabled());
        type(f->ED_conference_title, "   ");
        click(f->BTN_conference_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(700085));
        // Lands behind the three blanks typed above, so the edit holds blanks on both sides of the
        // word. The result below has them trimmed.
        type(f->ED_conference_title, " Weekly ");
        // Clicks near the left edge, where the tick square is. The middle of a check box that is
        // wider than its caption can lie outside the part that reacts.
        QTest::mouseClick(f->CB_use_password, Qt::LeftButton, {},
                          QPoint(6, f->CB_use_password->height() / 2));
        EXPECT_TRUE(f->ED_conference_password->isEnabled());
        click(f->BTN_conference_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(700086));
        // Both refusals, the blank title and the missing password, must leave the box open for
        // another try.
        EXPECT_EQ(f->DialogResult, umk_none);
        type(f->ED_conference_password, " pw1 ");
        grab_png(f, "dialogs_input_conference");
        click(f->BTN_conference_ok);
    });
    EXPECT_EQ(r, umk_ok);
    // Title and password come back joined by a bar, each trimmed. The card without a password
    // returns the title with no bar.
    EXPECT_EQ(text, "Weekly|pw1");
    r = ask(uik_conference_nopass, text, [](TFM_input* f) {
        EXPECT_TRUE(f->CB_use_password->isHidden());
        type(f->ED_conference_title, "Daily");
        click(f->BTN_conference_ok);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, "Daily");
}

TEST(MeetCard, TimesAndDefaults) {
    const QStringList times = meet_time_entries();
    // Half-hour steps over one half of the day on a 12-hour clock. The list starts at 12:00, so
    // index 0 is noon or midnight, and AM or PM is kept apart from the index.
    ASSERT_EQ(times.size(), 24);
    EXPECT_EQ(times.mid(0, 3), (QStringList{"12:00", "12:30", "01:00"}));
    EXPECT_EQ(times.last(), "11:30");
    struct Case {
        int hour, minute;
        QString time;
        bool pm;
    };
    // The default is the next half hour strictly after the given time: 9:10 gives 09:30, and 0:00,
    // already on a half hour, moves on to 12:30. At 11:40 the step crosses into PM, and at 23:40
    // it wraps round to 12:00 AM.
    const Case cases[] = {{11, 40, "12:00", true}, {23, 40, "12:00", false},
                          {9, 10, "09:30", false}, {0, 0, "12:30", false},
                          {12, 30, "01:00", true}, {15, 0, "03:30", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        const TNY_meet_default d = meet_default_time(c.hour, c.minute);
        EXPECT_EQ(times[d.index], c.time);
        EXPECT_EQ(d.pm, c.pm);
    }
}

TEST(MeetCard, StartAndEndInUtc) {
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", "Asia/Seoul");
    // The C library keeps the zone it has read, so tzset is needed after each change of TZ for the
    // new value to take effect.
    tzset();
    EXPECT_EQ(meet_utc_range(QDate(2026, 3, 5), 10, 0),
              "2026-03-05T01:00:00.000Z|2026-03-05T02:00:00.000Z");
    // Seoul is nine hours ahead of UTC, so half past midnight on the 5th is 15:30 on the 4th: the
    // date has to move back along with the hour. The end is one hour after the start.
    EXPECT_EQ(meet_utc_range(QDate(2026, 3, 5), 0, 30),
              "2026-03-04T15:30:00.000Z|2026-03-04T16:30:00.000Z");
    // A null result means that TZ was not set at all, which differs from set but empty. Removing
    // it again restores the first case exactly.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST_F(Cards, MeetingResultCarriesIdSubjectTimesAndPassword) {
    set_own_user_id("kim");
    QString text;
    const TNY_modal_kind r = ask(uik_meet, text, [](TFM_input* f) {
        EXPECT_EQ(f->width(), 280);
        EXPECT_FALSE(f->ED_meet_pass->isEnabled());
        click(f->BTN_meet_ok);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(700085));
        type(f->ED_meet_subject, " Plan ");
        f->DTP_meet_date->setDate(QDate(2026, 7, 1));
        click(f->PA_meet_time);  // drops the time list down
        EXPECT_TRUE(wait_until(1000, [&] {
            return f->CB_meet_time->PickList() && f->CB_meet_time->PickList()->isVisible();
        }));
        // Closes the list without taking a row, because pick starts with a click of its own that
        // has to find the list closed.
        f->CB_meet_time->CloseUp(false);
        pick(f->CB_meet_time, "10:00");
        pick(f->CB_meet_ampm, "AM");
        QTest::mouseClick(f->CB_meet_use_pass, Qt::LeftButton, {},
                          QPoint(6, f->CB_meet_use_pass->height() / 2));
        EXPECT_TRUE(f->ED_meet_pass->isEnabled());
        type(f->ED_meet_pass, "9876");
        grab_png(f, "dialogs_input_meet");
        click(f->BTN_meet_ok);
    });
    EXPECT_EQ(r, umk_ok);
    // Five fields in all, as the time range brings its own bar between start and end. The expected
    // range comes from the same function, so the test holds in any time zone.
    EXPECT_EQ(text, "kim|Plan|" + meet_utc_range(QDate(2026, 7, 1), 10, 0) + "|9876");
}

TEST_F(Cards, TranslationCardKinds) {
    QString text;
    TNY_modal_kind r = ask(uik_translate_option, text, [](TFM_input* f) {
        EXPECT_EQ(f->width(), 500);
        EXPECT_FALSE(f->BTN_trans_ok->isEnabled());
        f->BTN_trans_okClick();  // the step itself refuses an empty choice
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(700059));
        pick(f->CB_tgt_lang, dictionary_text(1000013));
        QTest::mouseClick(f->CB_save_lang, Qt::LeftButton, {},
                          QPoint(6, f->CB_save_lang->height() / 2));
        grab_png(f, "dialogs_input_translate");
        click(f->BTN_trans_ok);
    });
    EXPECT_EQ(r, umk_ok);
    // With the save box shown and ticked a second field follows the language after a bar; the card
    // without that box returns the language alone.
    EXPECT_EQ(text, dictionary_text(1000013) + "|3");
    r = ask(uik_translate_option_nosave, text, [](TFM_input* f) {
        EXPECT_TRUE(f->CB_save_lang->isHidden());
        pick(f->CB_tgt_lang, dictionary_text(1000011));
        click(f->BTN_trans_ok);
    });
    EXPECT_EQ(text, dictionary_text(1000011));
    // For this card the text is also the starting choice: it is looked up among the languages, and
    // here it selects the entry at index 2.
    text = dictionary_text(1000012);
    r = ask(uik_auto_translate_option, text, [](TFM_input* f) {
        EXPECT_EQ(f->width(), 300);
        EXPECT_EQ(f->CB_tgt_lang->ItemIndex(), 2);
        click(f->BTN_trans_ok);
    });
    EXPECT_EQ(text, dictionary_text(1000012));
    // Matches no language, so nothing is selected and the button is off. Calling the step directly
    // must be refused as well, with the notice given and the box left open.
    text = "zz";
    r = ask(uik_auto_translate_option, text, [](TFM_input* f) {
        EXPECT_EQ(f->CB_tgt_lang->ItemIndex(), -1);
        EXPECT_FALSE(f->BTN_trans_ok->isEnabled());
        f->BTN_trans_okClick();
        EXPECT_EQ(f->DialogResult, umk_none);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(700059));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(r, umk_cancel);
    // The incoming text has to come back unchanged on OK, whatever language was picked.
    text = "any text";
    r = ask(uik_translate_text, text, [](TFM_input* f) {
        pick(f->CB_tgt_lang, dictionary_text(1000010));
        click(f->BTN_trans_ok);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, "any text");
}

TEST_F(Cards, UserButtonIsWrittenToItsFolder) {
    QTemporaryDir dir;
    const QString icon = dir.filePath("icon.png");
    // Wider than the 64 pixels the preview may take, so the icon has to be scaled down before it
    // is shown.
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icon));
    TNY_dialog_script script;
    // The input box is let through and runs for real, while the file dialog gets its answer from
    // the script: OK with the path of the icon.
    script.pass(udk_input);
    script.answer(umk_ok, icon, udk_file_dialog);
    last_added_user_button().clear();
    QString text = "in";
    const TNY_modal_kind r = ask(uik_funcbtn, text, [](TFM_input* f) {
        EXPECT_EQ(f->width(), 350);
        // The heading reads as a heading, no placeholder left in it.
        EXPECT_EQ(f->LA_funcbtn->Caption(), dictionary_text(10000042));
        EXPECT_FALSE(f->LA_funcbtn->Caption().contains(u'%'));
        type(f->ED_funcbtn_name, "Wiki");
        type(f->ED_funcbtn_faram, "https://wiki.example");
        // Name and parameter are filled in, but the button stays off until one of the two kinds is
        // ticked.
        EXPECT_FALSE(f->BTN_add_funcbtn->isEnabled());
        auto tick = [](QCheckBox* b) {
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        };
        tick(f->CB_url);
        EXPECT_TRUE(f->BTN_add_funcbtn->isEnabled());
        // The two boxes work as a pair: ticking one clears the other, and a click on the ticked
        // one does not clear it, so one kind stays chosen from the first tick on.
        tick(f->CB_exe);
        EXPECT_TRUE(f->CB_exe->isChecked());
        EXPECT_FALSE(f->CB_url->isChecked());
        tick(f->CB_exe);  // the ticked one stays ticked
        EXPECT_TRUE(f->CB_exe->isChecked());
        tick(f->CB_url);
        click(f->BTN_funcbtn_icon);
        EXPECT_LE(f->IMG_funcbtn_icon->width(), 64);
        EXPECT_GT(f->IMG_funcbtn_icon->width(), 0);
        grab_png(f, "dialogs_input_funcbtn");
        click(f->BTN_add_funcbtn);
    });
    EXPECT_EQ(r, umk_ok);
    // The caller's text is left alone. The new button is handed over through
    // last_added_user_button and through the file written to the folder.
    EXPECT_EQ(text, "in");
    const QString line = last_added_user_button();
    const QStringList fields = line.split('|');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_TRUE(fields[0].startsWith("user_"));
    // Five characters for the prefix and 17 for the stamp, the same length as the one passed in
    // UserButtonLine below.
    EXPECT_EQ(fields[0].size(), 5 + 17);
    // The fourth field holds the kind: 1 with the URL box ticked, while the test below gets 2 when
    // it passes false. The icon field keeps the path of the chosen picture, not of the scaled
    // copy.
    EXPECT_EQ(fields.mid(1), (QStringList{"Wiki", "https://wiki.example", "1", icon}));
    QFile file(user_buttons_folder() + '/' + fields[0] + ".dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), line);
    // The scaled copy of the icon is gone again.
    EXPECT_EQ(QDir(user_buttons_folder()).entryList({"*.png"}, QDir::Files).size(), 0);
    EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000031));
    // This test sets no program folder of its own, so it has to delete the file it caused to be
    // written.
    file.remove();
}

TEST(UserButtonLine, WithoutIconTheLastFieldIsEmpty) {
    // The last bar stays even with no icon, so splitting the line still gives five fields.
    EXPECT_EQ(user_button_line("20260101120000123", "Calc", "/usr/bin/gnome-calculator", false, {}),
              "user_20260101120000123|Calc|/usr/bin/gnome-calculator|2|");
}

TEST_F(Cards, GroupFileCardAsksForSamplesAndHandsBackThePath) {
    std::vector<std::pair<int, int>> samples;
    TNY_dialog_calls calls;
    // Records the requests instead of downloading, so the test sees which sample each label asks
    // for: the call card passes kind 1 and the chat card kind 0, with format 0 for CSV and 1 for
    // XLS.
    calls.down_sample = [&](int kind, int format) { samples.push_back({kind, format}); };
    set_dialog_calls(calls);
    TNY_dialog_script script;
    script.pass(udk_input);
    script.answer(umk_ok, "/tmp/members.csv", udk_file_dialog);
    QString text;
    TNY_modal_kind r = ask(
        uik_call_group, text,
        [](TFM_input* f) {
            EXPECT_EQ(f->width(), 400);
            EXPECT_EQ(f->LA_groupname->Caption(), "Sales");
            EXPECT_FALSE(f->BTN_group_ok->isEnabled());
            click(f->LA_csv);
            click(f->LA_xls);
            click(f->BTN_upload);
            EXPECT_EQ(f->BTN_upload->Caption(), "members.csv");
            EXPECT_TRUE(f->BTN_group_ok->isEnabled());
            grab_png(f, "dialogs_input_group");
            click(f->BTN_group_cancel);
        },
        "Group", "Sales");
    EXPECT_EQ(r, umk_cancel);
    // The chosen path is in text even though the card was cancelled, so a caller has to go by the
    // returned result and not by whether the text is filled.
    EXPECT_EQ(text, "/tmp/members.csv");
    EXPECT_EQ(samples, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
    script.pass(udk_input);
    script.answer(umk_ok, "/tmp/chat.csv", udk_file_dialog);
    r = ask(uik_chat_group, text, [](TFM_input* f) {
        click(f->LA_csv);
        click(f->BTN_upload);
        click(f->BTN_group_ok);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, "/tmp/chat.csv");
    EXPECT_EQ(samples.back(), std::make_pair(0, 0));
}

TEST_F(Cards, SampleFileIsSavedUnderAFreeNameAndAnEmptyBodyLeavesNone) {
    const TOwnProgramFolder own_folder;
    QByteArray body = "name,id\n";
    // Answers 200 for both files but gives an empty body for any target except /chat.csv, so the
    // second download below succeeds over HTTP and still brings nothing to save.
    THttpPeer web([&](const THttpPeerRequest& r) {
        return THttpPeerReply{200, "text/csv", r.target == "/chat.csv" ? body : QByteArray()};
    });
    update_config([&](TNY_dadi_config& c) {
        c.Env_use_ssl_handler = false;
        c.Env_http_ip = "127.0.0.1";
        c.Env_http_port = web.port();
    });
    QTemporaryDir tools;
    const QString opener = tools.filePath("opener");
    {
        QFile o(opener);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        // Writes its argument to a temporary name and then renames it. The test waits for the .out
        // file to exist, so it must not appear before its content is complete.
        o.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0.out\"\n");
        // Linux refuses to run a file that is still open for writing, so the script is closed
        // before it can be used.
        o.close();
        o.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    set_shell_programs(opener, "pkexec");
    const QString folder = get_program_data_dir(true) + "dn_temporary/";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Takes the plain name and the first two numbered ones, so the next free name is chat_3.csv.
    for (const char* name : {"chat.csv", "chat_1.csv", "chat_2.csv"}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString saved = PL_down_sample(false, false);
    EXPECT_EQ(saved, folder + "chat_3.csv");
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), body);
    QFile opened(opener + ".out");
    // The opener runs as a process of its own and may finish after the download call has returned.
    EXPECT_TRUE(wait_until(3000, [&] { return opened.exists(); }));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), saved);
    EXPECT_EQ(web.requests().back().target, "/chat.csv");
    // An empty body counts as a failure: the returned path is empty and no empty file may stay
    // behind in the folder.
    EXPECT_TRUE(PL_down_sample(true, true).isEmpty());  // empty body
    EXPECT_EQ(web.requests().back().target, "/call.xls");
    EXPECT_FALSE(QFile::exists(folder + "call.xls"));
    // The opener is a program-wide setting, and the script vanishes with its temporary folder, so
    // a lasting program is set again before the test ends.
    set_shell_programs("xdg-open", "pkexec");
    QDir(folder).removeRecursively();
}

namespace {

// The sample download over https takes the client's TLS settings: the configured authority is
// trusted, and a server that speaks only TLS 1.1 is refused unless the settings lower the
// minimum.
TEST_F(Cards, TheSampleDownloadTrustsTheConfiguredAuthorityAndRefusesOldTls) {
    const TOwnProgramFolder own_folder;
    TTestPki pki({"localhost"}, {"127.0.0.1"});
    QTemporaryDir dir;
    const QString ca = dir.filePath("ca.pem");
    ASSERT_TRUE(pki.write_ca(ca));
    const QByteArray body = "name,id\n";
    const auto answer = [&](const THttpPeerRequest&) {
        return THttpPeerReply{200, "text/csv", body};
    };
    // The command true ignores its arguments and exits at once, so the downloaded file is not
    // opened in any program.
    set_shell_programs("true", "pkexec");
    const QString folder = get_program_data_dir(true) + "dn_temporary/";
    // The folder is removed and not made again, so the first download has to create it.
    QDir(folder).removeRecursively();
    {
        THttpPeer modern(answer, pki.server_ctx());
        update_config([&](TNY_dadi_config& c) {
            c.Env_use_ssl_handler = true;
            c.Env_http_ip = "127.0.0.1";
            c.Env_http_port = modern.port();
            c.Env_tls_ca_file = ca;
            c.Env_tls_min_version = "1.2";
        });
        EXPECT_EQ(PL_down_sample(false, false), folder + "chat.csv");
    }
    // Uses the same authority and address as the peer before, so the protocol version is the one
    // thing that can cause the refusal: this server stops at 1.1 and the minimum is set to 1.2.
    THttpPeer old(answer, pki.server_ctx(TLS1_VERSION, TLS1_1_VERSION));
    update_config([&](TNY_dadi_config& c) { c.Env_http_port = old.port(); });
    EXPECT_TRUE(PL_down_sample(false, false).isEmpty());
    // The first download already took chat.csv, so a file wrongly saved by the refused one would
    // get the next free name.
    EXPECT_FALSE(QFile::exists(folder + "chat_1.csv"));
    set_shell_programs("xdg-open", "pkexec");
    QDir(folder).removeRecursively();
}

}  // namespace
