// The profile card: its text rules, one card per person, the organisation and address-book
// kinds, the close rule while the picture loads, deactivation, and the live phone rows
// against the NS peer (answer, wait for the connect event, transfer).
#include "dialogs/person.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "controls/on_bit_btn.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/phone_windows.h"
#include "dialogs_fixture.h"
#include "edits/on_memo_edit.h"
#include "forms/form_list.h"
#include "model/contacts_item.h"
#include "phone_fixture.h"

namespace {

TEST(PersonText, DecodingIconsAndEsg) {
    // Texts may be escaped twice: "&amp;lt;" first becomes "&lt;" and then "<". A single pass
    // would leave the first and third rows half decoded, while "R&amp;D" must come out as "R&D"
    // and lose nothing.
    const std::pair<const char*, const char*> decoded[] = {
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"&quot;Q&quot; &#39;a&apos;", "\"Q\" 'a'"},
        {"a&amp;nbsp;b &#40;x&#41;", "a b (x)"},
        {"R&amp;D", "R&D"}};
    for (const auto& [in, out] : decoded)
        EXPECT_EQ(person_decode(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // The line break tag turns into a real break on request; without the flag it stays as it is.
    EXPECT_EQ(person_decode("a<BR>b", true), "a\r\nb");
    EXPECT_EQ(person_decode("a<BR>b", false), "a<BR>b");

    struct Icon {
        int state;
        bool mobile, back_fore;
        const char* file;
    };
    // For the plain states shown the picture number is the state less 2, so 2 gives 0 and 11 gives
    // 9. 13 and 15 share picture 9, 12 has the mobile-off picture, and 1 and 14 have none. With
    // mobile set, "on" needs both state 2 and back_fore.
    const Icon icons[] = {{2, false, false, "profile_state_0.png"},
                          {11, false, false, "profile_state_9.png"},
                          {13, false, false, "profile_state_9.png"},
                          {15, false, false, "profile_state_9.png"},
                          {12, false, false, "profile_state_m_off.png"},
                          {1, false, false, ""},
                          {14, false, false, ""},
                          {2, true, true, "profile_state_m_on.png"},
                          {2, true, false, "profile_state_m_off.png"},
                          {5, true, true, "profile_state_m_off.png"}};
    for (const Icon& i : icons)
        EXPECT_EQ(person_state_icon(i.state, i.mobile, i.back_fore), QLatin1String(i.file))
            << i.state;

    // Grade 3 has its own picture even on another person's card. Grade 7 shows on the own card
    // alone, 6 and 8 give the "not" picture there, and an empty or unreadable grade gives none.
    const std::tuple<const char*, bool, const char*> esg[] = {
        {"3", false, "profile_esg_3.png"},  {"7", false, ""}, {"7", true, "profile_esg_ready.png"},
        {"8", true, "profile_esg_not.png"}, {"", true, ""},   {"x", true, ""},
        {"6", true, "profile_esg_not.png"}};
    for (const auto& [grade, own, file] : esg)
        EXPECT_EQ(person_esg_picture(grade, own), QLatin1String(file)) << grade << own;
}

// Base for the card tests. It holds three people, a form list in which open cards are counted, and
// call hooks that record what a card asks for. The people are members because cards point to them,
// so the cards have to be closed before the fixture goes.
class PersonCard : public PhoneFixture {
protected:
    void SetUp() override {
        PhoneFixture::SetUp();
        set_form_list(&list);
        // A fixed starting point: one-card mode, auto-close and personal memos are off. A test
        // that needs one of them switches it on after this, and the next SetUp switches it off
        // again.
        update_config([](TNY_dadi_config& c) {
            c.Env_use_profile_one = false;
            c.Env_profile_autoclose = false;
            c.Env_use_usermemo = false;
            c.Env_use_picture = true;
        });
        lee.user_id = QStringLiteral("lee");
        lee.user_name = QStringLiteral("Lee Jun");
        lee.user_paycl_name = QStringLiteral("Manager");
        lee.user_comp_name = QStringLiteral("Corp");
        lee.user_group_name = QStringLiteral("R&D");
        lee.user_state = 2;
        lee.user_aliasname = QStringLiteral("In a meeting &amp;lt;2h&amp;gt;");
        lee.user_work_name = QStringLiteral("Payments<BR>Billing");
        lee.user_memo = QStringLiteral("met at the fair");
        // Groups are separated by the break tag, and within a group "&uc1" parts the name from its
        // hint: "Squad B&uc1second" shows "Squad B" with "second" as the tool tip.
        lee.user_virtual_group = QStringLiteral("Squad A&uc1first<BR>Squad B&uc1second");
        addr.user_id = QStringLiteral("addr-7");
        addr.user_gubun = QStringLiteral("4");
        addr.user_name = QStringLiteral("Park Outside");
        addr.user_tel_office = QStringLiteral("02-555-1234");
        addr.user_tel_mobile = QStringLiteral("010-1111-2222");
        addr.user_email = QStringLiteral("park@example.com");
        addr.user_memo = QStringLiteral("supplier");
        own.user_id = QStringLiteral("kim");
        own.user_name = QStringLiteral("Kim");
        own.user_work_name = QStringLiteral("Desk");
        TNY_phone_window_calls calls;
        // Text and duration are joined in one string, so a test can compare both at once, as in
        // "...|2000".
        calls.display_hint = [this](QObject*, const QString& text, int ms) {
            hints << QStringLiteral("%1|%2").arg(text).arg(ms);
        };
        // Stands in for the picture download. It notes whose picture was asked for and then runs
        // the test's own step, which lets a test act at the very moment a card is loading.
        calls.fetch_picture = [this](const QString& id, const QString&, const QString&) {
            fetched << id;
            if (fetch) fetch();
        };
        set_phone_window_calls(calls);
    }
    void TearDown() override {
        // The step captures locals of the test body by reference, and those are gone by now. It
        // has to be dropped before events run again below.
        fetch = {};
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* card = qobject_cast<TFM_person*>(w)) {
                // A card refuses to close while its picture loads. Clearing the flag lets the
                // close through at the first try, so no card reaches the next test.
                card->FC_loading_picture = false;
                card->close();
            }
        // Closed cards are freed from the event loop. This has to happen while the hooks and the
        // form list are still in place, hence before they are taken away below.
        QTest::qWait(10);
        set_phone_window_calls({});
        set_form_list(nullptr);
        PhoneFixture::TearDown();
    }
    // Opens a card and waits until it has finished showing itself, since part of the filling
    // happens after the call returns. On failure it records the error and may return null, so
    // callers check the pointer again.
    TFM_person* open(TNY_contacts_item& who) {
        TFM_person* card = show_user_profile_local(&who, nullptr);
        EXPECT_NE(card, nullptr);
        if (card) EXPECT_TRUE(wait_until(2000, [&] { return card->showing_end; }));
        return card;
    }
    TNY_form_list list;
    TNY_contacts_item lee, addr, own;
    QStringList hints, fetched;
    std::function<void()> fetch;
};

TEST_F(PersonCard, TheMemoShowsTheStoredLinesAndTakesNoTyping) {
    addr.user_memo = QStringLiteral("supplier<BR>since 2019<BR>&quot;Net&quot; 30 days");
    TFM_person* card = open(addr);
    ASSERT_NE(card, nullptr);
    TOnMemo* memo = card->ED_user_memo;
    EXPECT_EQ(memo->Lines().Strings(), QStringList({"supplier", "since 2019", "\"Net\" 30 days"}));
    auto* window = memo->findChild<QPlainTextEdit*>();
    ASSERT_NE(window, nullptr);
    // The click gives the inner edit the focus first, so the keys are refused because the memo
    // takes none and not because they went elsewhere.
    QTest::mouseClick(window->viewport(), Qt::LeftButton);
    QTest::keyClicks(window, "x");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Text(), "supplier\nsince 2019\n\"Net\" 30 days");
}

// With personal memos on, a person's card shows the memo the server keeps for him; an address
// entry's card keeps the entry's own note (the personal memo is not asked for it).
TEST_F(PersonCard, AnAddressEntrysNoteIsNotReplacedByThePersonalMemo) {
    update_config([](TNY_dadi_config& c) { c.Env_use_usermemo = true; });
    // Starts from the hooks in force and adds one, so the hint and picture recorders of SetUp stay
    // in place.
    TNY_phone_window_calls calls = phone_window_calls();
    QStringList asked;
    calls.user_memo = [&asked](const QString& id) {
        asked << id;
        return QStringLiteral("personal memo");
    };
    set_phone_window_calls(calls);
    TFM_person* entry = open(addr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ED_user_memo->Text(), "supplier");
    // The entry itself is checked too: a memo fetched for it would be lost data if it overwrote
    // the stored note.
    EXPECT_EQ(QString(addr.user_memo), "supplier");
    TFM_person* person = open(lee);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->ED_user_memo->Text(), "personal memo");
    // The test asks whether the id occurs and not how often, as a card may ask for the memo more
    // than once while it opens.
    EXPECT_TRUE(asked.contains("lee"));
    EXPECT_FALSE(asked.contains("addr-7"));
}

// The personal memo's query waits for the server with events running: a card closed meanwhile
// (its close button, Esc, a logout) is gone when the answer comes, opening or showing.
TEST_F(PersonCard, ACardClosedWhileItsMemoIsAskedForIsLeftAlone) {
    update_config([](TNY_dadi_config& c) { c.Env_use_usermemo = true; });
    TNY_phone_window_calls calls = phone_window_calls();
    // asked counts the queries and close_at names the one during which the card is closed: 1 is
    // the query made while the card is being built, 2 the one after it is shown.
    int asked = 0, close_at = 1;
    calls.user_memo = [&](const QString&) {
        if (++asked == close_at) {
            // An inner event loop plays the wait for the server. The zero timer closes the cards
            // inside it, and the 50 ms leave time for them to be freed before the answer is
            // returned to code that belonged to them.
            QEventLoop wait;
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* card = qobject_cast<TFM_person*>(w)) card->close();
            });
            QTimer::singleShot(50, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return QStringLiteral("personal memo");
    };
    set_phone_window_calls(calls);
    // While it is made: no card comes.
    QPointer<TFM_person> card = show_user_profile_local(&lee, nullptr);
    EXPECT_EQ(card, nullptr);
    QTest::qWait(20);
    EXPECT_EQ(list.count(), 0);
    // Once shown: its first step asks again.
    asked = 0;
    // The first query now passes undisturbed, so a card does appear; the second one closes it.
    close_at = 2;
    card = show_user_profile_local(&lee, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(wait_until(2000, [&] { return card.isNull(); }));
    EXPECT_EQ(asked, 2);
    // The answer still reaches the person's entry, although the card that asked for it is gone.
    EXPECT_EQ(QString(lee.user_memo), "personal memo");
}

TEST_F(PersonCard, OneCardPerPersonAndTheKinds) {
    TFM_person* card = open(lee);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(fetched, QStringList{"lee"});
    // Asking again for the same person brings back the open card and not a second one, so the list
    // count stays at 1.
    EXPECT_EQ(show_user_profile_local(&lee, nullptr), card);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(card->windowTitle(), "Lee Jun " + dictionary_text(56000));
    EXPECT_EQ(card->LA_name->text(), "Lee Jun (lee)");
    // The label shows the group, "R&D", and not the company name "Corp", which is set as well.
    EXPECT_EQ(card->LA_company->text(), "R&D");
    EXPECT_EQ(card->BTN_alias->text(), "In a meeting <2h>");
    EXPECT_EQ(card->LA_virtual_group1->text(), "Squad A");
    EXPECT_EQ(card->LA_virtual_group2->toolTip(), "second");
    EXPECT_TRUE(card->LA_virtual_group3->text().isEmpty());
    EXPECT_EQ(card->drawn_state_icon(), "profile_state_0.png");
    // An organisation user: job and memo panels, no phone rows.
    EXPECT_TRUE(card->ED_work_name->isVisible());
    EXPECT_EQ(card->ED_work_name->toPlainText(), "Payments\nBilling");
    EXPECT_TRUE(card->ED_user_memo->isVisible());
    EXPECT_FALSE(card->BTN_tel_company->isVisible());
    EXPECT_FALSE(card->BTN_email->isVisible());
    EXPECT_FALSE(card->BTN_edit->isVisible());
    EXPECT_EQ(card->width(), 340);
    grab_png(card, "dialogs_person_org");

    // An address-book entry: the rows and its memo, no presence icon.
    TFM_person* other = open(addr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, card);
    EXPECT_EQ(list.count(), 2);
    for (QWidget* w :
         {static_cast<QWidget*>(other->BTN_tel_company),
          static_cast<QWidget*>(other->BTN_tel_mobile), static_cast<QWidget*>(other->BTN_tel_fax),
          static_cast<QWidget*>(other->BTN_email), static_cast<QWidget*>(other->ED_user_memo),
          static_cast<QWidget*>(other->BTN_edit)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_FALSE(other->ED_work_name->isVisible());
    EXPECT_TRUE(other->drawn_state_icon().isEmpty());
    // bottom() is the last pixel inside the memo, so 1 is added to get its height from the top,
    // then 30 for the margin. A memo ending at 469 makes a card 500 high.
    EXPECT_EQ(other->height(), other->ED_user_memo->geometry().bottom() + 1 + 30);
    grab_png(other, "dialogs_person_addr");

    // One card at a time: opening the own card closes both others; it shows no memo.
    update_config([](TNY_dadi_config& c) { c.Env_use_profile_one = true; });
    // The pointers are guarded because the cards are freed when the own card opens; plain pointers
    // could not be tested afterwards.
    QPointer<TFM_person> first(card), second(other);
    TFM_person* mine = open(own);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(wait_until(1000, [&] { return !first && !second; }));
    EXPECT_TRUE(mine->ED_work_name->isVisible());
    EXPECT_FALSE(mine->ED_user_memo->isVisible());
    // Esc closes it, and its temporary files go with it.
    QTemporaryDir files;
    const QString temp = files.filePath(QStringLiteral("shot.png"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind,
    // enough to see later whether the card removed it.
    QFile(temp).open(QIODevice::WriteOnly);
    mine->FC_capture_file << temp;
    QPointer<TFM_person> guard(mine);
    QTest::keyClick(mine, Qt::Key_Escape);
    EXPECT_TRUE(wait_until(1000, [&] { return !guard; }));
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(QFile::exists(temp));
}

TEST_F(PersonCard, ClosingWaitsForThePictureUpToTheFourthTry) {
    bool release = false;
    std::vector<bool> closed;
    QPointer<TFM_person> card;
    // Runs inside the card's own loading step, so the card counts as busy through the whole loop.
    // The short wait after a close lets an accepted one free the card before the pointer is looked
    // at.
    fetch = [&] {
        card = running_box<TFM_person>();
        ASSERT_TRUE(card);
        for (int i = 0; i < 4 && card; ++i) {
            card->close();
            QTest::qWait(5);
            closed.push_back(!card);
        }
        // The download goes on for up to 200 ms after the card has gone, so the loading step
        // returns to find its card already freed and must not touch it.
        QElapsedTimer t;
        t.start();
        while (!release && t.elapsed() < 200) QTest::qWait(5);
    };
    ASSERT_NE(show_user_profile_local(&lee, nullptr), nullptr);
    EXPECT_TRUE(wait_until(2000, [&] { return !fetched.isEmpty() && !card; }));
    // Three closes are refused and the fourth goes through, so a download that hangs cannot keep a
    // card open for good.
    EXPECT_EQ(closed, (std::vector<bool>{false, false, false, true}));
}

// A logout while the card loads its picture: the card refuses the logout's close (it waits for
// the picture) and outlives the entries the logout frees; it reads its person no more.
TEST_F(PersonCard, ACardThatOutlivesALogoutLetsGoOfItsPerson) {
    // This person is made on the heap and registered, unlike the fixture's members, because
    // free_all_contacts_items below frees the registered entries.
    auto* choi = new TNY_contacts_item;
    choi->user_id = QStringLiteral("choi");
    choi->user_name = QStringLiteral("Choi");
    register_contacts_item(choi, false);
    QPointer<TFM_person> card;
    fetch = [&] {
        card = running_box<TFM_person>();
        ASSERT_TRUE(card);
        card->close();  // the logout's: refused while the picture loads
        ASSERT_TRUE(card);
        // Frees the person while the card is still on the screen and in the middle of loading, the
        // order in which a stale pointer would be left behind.
        free_all_contacts_items();
    };
    ASSERT_NE(show_user_profile_local(choi, nullptr), nullptr);
    ASSERT_TRUE(wait_until(2000, [&] { return !fetched.isEmpty(); }));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->user_item(), nullptr);
    // What the card does next reads no freed entry: its presence, its memo box, its rows.
    card->PL_draw_state(QStringLiteral("choi"));
    EXPECT_TRUE(card->PL_set_user_info());
    card->PL_get_picture(QStringLiteral("again"));
    QTest::qWait(20);
    // With no person both questions answer no, so the card takes neither the address entry's path
    // nor the own card's.
    EXPECT_FALSE(card->is_address_entry());
    EXPECT_FALSE(card->is_own_card());
}

TEST_F(PersonCard, LeavingTheCardClosesIt) {
    update_config([](TNY_dadi_config& c) { c.Env_profile_autoclose = true; });
    QPointer<TFM_person> card(open(lee));
    ASSERT_TRUE(card);
    card->activateWindow();
    // The card has to be active first: it closes on losing the activation, and a window that was
    // not active has none to lose.
    ASSERT_TRUE(wait_until(1000, [&] { return card->isActiveWindow(); }));
    test_owner().activateWindow();
    EXPECT_TRUE(wait_until(1000, [&] { return !card; }));
}

TEST_F(PersonCard, RingingPhoneAnswersWaitsForTheConnectAndTransfers) {
    TFM_person* card = open(addr);
    ASSERT_NE(card, nullptr);
    // The user's own phone is ringing with call c1. In this state a click on a number means answer
    // and transfer, not dial.
    self_phone_user()->call_state = QStringLiteral("CS_ALERTING");
    self_phone_user()->call_id = QStringLiteral("c1");
    // The phone system connects the call once it has the answer.
    peer->set_reply(IPPHONE_DATA, IPPHONE_RECV_DATA, 100,
                    [](const TPeerPacket&) { return call_event("CS_CONNECTED"); });
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(card->BTN_tel_company, Qt::LeftButton);
    EXPECT_LT(t.elapsed(), 5000);
    // Takes the scripted connect event away again, so the second click below cannot lean on it.
    peer->set_reply(IPPHONE_DATA, IPPHONE_RECV_DATA, 0, {});
    // The order matters: the ringing call is answered first and transferred once it is connected.
    // The number goes out without its dashes, "02-555-1234" as "025551234".
    const auto got = sent(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].second.contains("<answer callid=\"c1\" />"));
    EXPECT_TRUE(got[1].second.contains("<sstrf actcallid=\"c1\" trftonum=\"025551234\" />"));

    // Connected already: the transfer goes at once.
    QTest::mouseClick(card->BTN_tel_mobile, Qt::LeftButton);
    // One packet and no answer before it, as the card knows from the earlier event that the call
    // is connected.
    const auto more = sent(1);
    ASSERT_EQ(more.size(), 1u);
    EXPECT_TRUE(more[0].second.contains("trftonum=\"01011112222\""));
}

TEST_F(PersonCard, PhoneRowsAskFirstAndCopyOnRightClick) {
    TFM_person* card = open(addr);
    ASSERT_NE(card, nullptr);
    // Answers the dialogs in the order given and keeps what each was asked, so no box has to be
    // clicked by hand.
    TNY_dialog_script script;
    // Not at work: the question first; Cancel stops.
    addr.user_working_flag = QStringLiteral("1");
    script.answer(umk_cancel);
    QTest::mouseClick(card->BTN_tel_company, Qt::LeftButton);
    // The flag was set after the card had opened, and the question still comes: the entry is read
    // at the click and not copied when the card is made.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked()[0].text("description"), dictionary_text(8000488));
    // At work and no call: confirm with the number, then dial.
    addr.user_working_flag.clear();
    script.answer(umk_ok);
    QTest::mouseClick(card->BTN_tel_company, Qt::LeftButton);
    ASSERT_EQ(script.asked().size(), 2u);
    // The question shows the number as it will be dialled, without dashes, in place of the "%s".
    EXPECT_EQ(script.asked()[1].text("title"),
              dictionary_text(10000157).replace("%s", "025551234"));
    const auto got = sent(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second.contains("<make destnum=\"025551234\" inner=\"0\" />"));

    QTest::mouseClick(card->BTN_tel_mobile, Qt::RightButton);
    // The copy keeps the dashes as stored, unlike the dialled number.
    EXPECT_EQ(QApplication::clipboard()->text(), "010-1111-2222");
    EXPECT_EQ(hints.last(), dictionary_text(8000804) + "|2000");
    // Calling switched off: only the notice.
    set_phone_ready(false);
    QTest::mouseClick(card->BTN_tel_company, Qt::LeftButton);
    EXPECT_EQ(hints.last(), dictionary_text(8000318) + "|5000");
    // Still two questions: with calling off the click stops at the notice before it asks anything.
    EXPECT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.unscripted(), 0);
}

TEST_F(PersonCard, FaxEsgAndVoteOpenOnlyWebLinks) {
    const QString key = QStringLiteral("0123456789abcdef");
    update_config([&](TNY_dadi_config& c) {
        c.Env_comp_company = QStringLiteral("KESTRUM_BANK");
        c.Env_profile_webfax_url = QStringLiteral("https://fax.test/qmr?faxno=(%USER_FAX%)");
        c.Env_profile_webfax_opt = QStringLiteral("X=1,ENC_PARAM=true");
        c.Env_use_profile_esg = true;
        c.Env_use_esg_encrypt = true;
        c.Env_encrypt_Key = key;
        c.Env_profile_esg_url = QStringLiteral(
            "https://esg.test/nyweb/rest/"
            "esg?cmpId=(%COMP_CODE%)&empNo=(%EMP_NO%)&targetEmp=(%TARGET_ID%)");
        c.Env_profile_good_url =
            QStringLiteral("https://vote.test/good?u=(%USER_ID%)&t=(%TARGET_ID%)");
        c.Env_profile_good_opt = QStringLiteral("KEY=%1,IV=%1").arg(key);
    });
    {
        // The own entry is shared, so it is changed under the registry lock. The braces release
        // the lock before a card is opened, which may need the entry itself.
        TNY_registry_lock lock;
        self_contacts_item().user_org_code = QStringLiteral("ORG1");
        self_contacts_item().user_empno = QStringLiteral("km123");
    }
    QStringList opened;
    // The hook is set through the returned reference, so it takes effect for the calls in force
    // without installing them again.
    phone_window_calls().open_url = [&](const QString& url) { opened << url; };
    // Undoes the link's steps in reverse: the percent encoding comes off first, then the cipher.
    const auto decrypt = [&](const QString& part) {
        return aes_cbc_decrypt_text(key.toUtf8(), QUrl::fromPercentEncoding(part.toUtf8()));
    };

    addr.user_tel_fax = QStringLiteral("02 777");
    TFM_person* card = open(addr);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->BTN_tel_fax, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The number is percent-encoded into its place in the address, so the space in "02 777"
    // becomes %20.
    EXPECT_EQ(opened[0], "https://fax.test/qmr?faxno=02%20777");
    update_config([](TNY_dadi_config& c) {
        c.Env_profile_webfax_url = QStringLiteral("file:///tmp/x?(%USER_FAX%)");
    });
    QTest::mouseClick(card->BTN_tel_fax, Qt::LeftButton);
    // Still one link: the address now starts with file: and is dropped. The open card sees the
    // change, so the setting is read at the click.
    EXPECT_EQ(opened.size(), 1);
    card->close();

    // The own card's grade opens the enciphered ESG page.
    own.user_esg_grade = QStringLiteral("3");
    own.user_empno = QStringLiteral("KI001");
    TFM_person* mine = open(own);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->BTN_esg->isVisible());
    EXPECT_TRUE(mine->BTN_esg->isEnabled());
    QTest::mouseClick(mine->BTN_esg, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    const QString esg_head = QStringLiteral("https://esg.test/nyweb/rest/esg?");
    ASSERT_TRUE(opened[1].startsWith(esg_head));
    // The whole query after the question mark is enciphered as one text, so the parameter names
    // cannot be read in the link either.
    EXPECT_EQ(decrypt(opened[1].mid(esg_head.size())), "cmpId=ki&empNo=m&targetEmp=kim");
    mine->close();

    // A colleague of the own organisation gets the vote button; both ids go enciphered.
    lee.user_org_code = QStringLiteral("ORG1");
    TFM_person* other = open(lee);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->BTN_vote->isVisible());
    EXPECT_FALSE(other->BTN_esg->isVisible());
    QTest::mouseClick(other->BTN_vote, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 3);
    // The query is read fully encoded, here and at both items, so that the percent encoding is
    // removed once, by decrypt.
    const QUrlQuery q(QUrl(opened[2]).query(QUrl::FullyEncoded));
    // The id is followed by an underscore and a further part; the test compares the beginning
    // alone.
    EXPECT_TRUE(decrypt(q.queryItemValue("u", QUrl::FullyEncoded)).startsWith("kim_"));
    EXPECT_TRUE(decrypt(q.queryItemValue("t", QUrl::FullyEncoded)).startsWith("lee_"));
    {
        // The own entry outlives this test, so the two fields are emptied again for the tests
        // after it.
        TNY_registry_lock lock;
        self_contacts_item().user_org_code.clear();
        self_contacts_item().user_empno.clear();
    }
}

TEST_F(PersonCard, RegisteredCardsRedrawTheirPresence) {
    TFM_person* card = open(lee);
    ASSERT_NE(card, nullptr);
    TNY_select_picker_list pickers;
    pickers.add_picker(nullptr, QStringLiteral("lee"), card);
    lee.user_state = 9;
    // A change for someone else must not redraw this card: its person's state is already 9, yet
    // the icon still shows the old state 2.
    change_state_select_user_pickers(pickers, QStringLiteral("park"));
    EXPECT_EQ(card->drawn_state_icon(), "profile_state_0.png");
    change_state_select_user_pickers(pickers, QStringLiteral("lee"));
    // State 9 less 2 gives picture 7. The card draws the new state once it is told of it under the
    // id it was registered with.
    EXPECT_EQ(card->drawn_state_icon(), "profile_state_7.png");
    // Takes the card off the list before the fixture closes it, so the list is not left holding a
    // freed card.
    pickers.ClearPickers();
}

}  // namespace
