// The survey window as the program joins it, against the local query and notification peers:
// a received survey answered by clicks goes out as one answer document, comes back locked, and
// a sent survey's result lists who picked a choice.
#include "app/survey_wiring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "../ns/ns_test_client.h"
#include "addons/survey_form.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "controls/custom_progress_bar.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_control.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "peers/fetch_peer.h"
#include "peers/ns_peer.h"

namespace {

// Reply for the opened memo with two questions: a multiple choice whose items are parted by bars,
// and a typed one. It must end with the outer object's closing brace, because the reopening step
// cuts that one character off to add another member.
const QByteArray kReceived = R"({"SurveyContents":[
  {"send_id":"park","survey_key":"park_1_20240501093000125","survey_seq":"1",
   "item_multi_opt":"1","survey_item":"red|green|blue","survey_title":"Colours",
   "survey_type":"2"},
  {"send_id":"park","survey_key":"park_2_20240501093000125","survey_seq":"2",
   "item_multi_opt":"0","survey_item":"","survey_title":"Why","survey_type":"1"}]})";

// Presses the middle of the widget with no wait, so two calls on the same widget may fall within
// the double click interval.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

// Runs the client as user "kim" with the survey wiring installed. Each test brings its own fetch
// peer and names its port through fetch_at before opening a survey.
class SurveyWiring : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
        set_own_user_name("Kim");
        install_survey_wiring();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the wiring goes while the client it was installed
        // on still stands.
        release_survey_wiring();
        ClientTest::TearDown();
    }
    // Sends the client's queries to a local peer. It must be called again for a replaced peer,
    // since each listens on its own port.
    void fetch_at(quint16 port) {
        update_config([&](TNY_dadi_config& c) {
            c.Env_fetch_ip = "127.0.0.1";
            c.Env_fetch_port = port;
            c.Env_msg_last_poll_url = "select 1";
        });
    }
};

TEST_F(SurveyWiring, AReceivedSurveyIsAnsweredOnceAndReopensLocked) {
    TFetchPeerOptions o;
    o.survey_replies[25100] = kReceived;
    // Held by pointer so that a peer with other replies can take its place later in the test.
    auto peer = std::make_unique<TFetchPeer>(o);
    fetch_at(peer->port());
    TNsPeer ns_peer;
    point_ns_settings_at(ns_peer.port());
    auto ns = make_test_ns_client("kim", 2000, 50);
    ASSERT_TRUE(login_test_ns_client(*ns));
    // The client in place before the test is remembered, because the global is about to point at
    // the local ns, which dies with this test.
    TNY_ns_packet_object* started = ns_client();
    set_ns_client(ns.get());

    // A QPointer turns null when the window is deleted, which the waits on isNull() below rely on.
    QPointer<TFM_survey> w = open_memo_survey(nullptr, "recv", "L100");
    ASSERT_TRUE(w);
    // The query has been made by the time the call returns: one request, carrying the memo's key
    // and the user's own id.
    ASSERT_EQ(peer->requests().size(), 1u);
    EXPECT_EQ(peer->requests()[0].command, 25100);
    EXPECT_EQ(peer->requests()[0].key, "L100");
    EXPECT_EQ(peer->requests()[0].user_id, "kim");
    EXPECT_EQ(w->survey_type, "SUBMIT");
    EXPECT_EQ(w->form_key(), "FM_survey_L100");
    QTest::qWaitForWindowExposed(w);
    ASSERT_EQ(w->panel->FC_answer_controls.size(), 4u);  // three boxes, one text

    // Nothing answered yet: the first question is named, nothing is sent.
    click(w->panel->BTN_submit);
    EXPECT_EQ(w->panel->last_notice, 8000847);
    // Choices count from 1, so leaving out 2 ticks red and blue, which go out as "1|3".
    for (TNY_survey_answer_control& c : w->panel->FC_answer_controls)
        if (c.box && c.choice != 2) click(c.box);
    // Controls stand in question order: indexes 0 to 2 are the boxes of the first question, 3 is
    // the text of the second.
    QTextEdit* text = w->panel->FC_answer_controls[3].text;
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "bright");
    {
        // Answers the confirmation that each complete submit raises. asked() keeps growing over
        // the block, so the declined question is entry 0 and the accepted one entry 1.
        TNY_dialog_script script;
        script.answer(umk_cancel);  // declined: nothing goes
        click(w->panel->BTN_submit);
        EXPECT_EQ(script.asked().size(), 1u);
        EXPECT_FALSE(w->panel->answers_locked());
        script.answer(umk_ok);
        click(w->panel->BTN_submit);
        ASSERT_EQ(script.asked().size(), 2u);
        EXPECT_EQ(script.asked()[1].text("title"), dictionary_text(8000849));
    }
    // Delivery runs over a socket, so the packet is awaited for up to 3 seconds before the
    // received list is read.
    ASSERT_TRUE(ns_peer.wait_count(4801, 1, 3000));
    QByteArray body;
    int sent = 0;
    // Counts every answer packet and keeps the last body, so a submit that went out twice would
    // show as 2.
    for (const TPeerPacket& p : ns_peer.received())
        if (p.command == 4801) ++sent, body = p.body;
    EXPECT_EQ(sent, 1);
    // Cuts the document out of the packet body, from the first opening brace to the last closing
    // one. With braces at 10 and 59 the length is 59 - 10 + 1 = 50, which keeps both.
    const QByteArray json =
        body.mid(body.indexOf('{'), body.lastIndexOf('}') - body.indexOf('{') + 1);
    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    const QJsonArray answers = doc.value("surveyAnswer").toArray();
    ASSERT_EQ(answers.size(), 2) << body.constData();
    EXPECT_EQ(answers[0].toObject().value("survey_answer_contents").toString(), "1|3");
    // The number goes out as a JSON number although the survey brought it as the string "1".
    EXPECT_TRUE(answers[0].toObject().value("survey_seq").isDouble());
    EXPECT_EQ(answers[0].toObject().value("msg_key").toString(), "L100");
    EXPECT_EQ(answers[1].toObject().value("survey_answer_contents").toString(), "bright");
    EXPECT_EQ(doc.value("userInfo").toObject().value("survey_answer_user").toString(), "kim");
    EXPECT_EQ(w->panel->last_notice, 8000858);
    EXPECT_TRUE(w->panel->answers_locked());
    EXPECT_FALSE(w->panel->BTN_submit->isEnabled());
    EXPECT_EQ(w->panel->BTN_submit->Caption(), dictionary_text(8000848));
    w->close();
    // The old window must be gone before the reopening, since opening the same memo while its
    // window lives only returns that window.
    ASSERT_TRUE(run_until([&] { return w.isNull(); }));

    // Reopened with the answers the server kept: ticked, typed and locked.
    QByteArray answered = kReceived;
    // Drops the outer closing brace so that the kept answers can join as one more member; the
    // added text closes the object again. Each ticked choice is a record of its own, here 1 and 3,
    // while the typed answer carries its words.
    answered.chop(1);
    answered += R"(,"myAnswerContents":[{"survey_seq":"1","survey_item_seq":"1"},
        {"survey_seq":"1","survey_item_seq":"3"},
        {"survey_seq":"2","survey_item_seq":"0","survey_answer_contents":"bright"}]})";
    o.survey_replies[25100] = answered;
    // The new peer is built before the old one is released, so the port changes and has to be set
    // again.
    peer = std::make_unique<TFetchPeer>(o);
    fetch_at(peer->port());
    w = open_memo_survey(nullptr, "recv", "L100");
    ASSERT_TRUE(w);
    QTest::qWaitForWindowExposed(w);
    // Gathers the ticked choices in control order, so the comparison with 1, 3 checks the order as
    // well.
    std::vector<int> ticked;
    for (TNY_survey_answer_control& c : w->panel->FC_answer_controls) {
        if (c.box) {
            EXPECT_FALSE(c.box->isEnabled());
            if (c.box->Checked()) ticked.push_back(c.choice);
        }
        if (c.text) {
            EXPECT_TRUE(c.text->isReadOnly());
            EXPECT_EQ(c.text->toPlainText(), "bright");
        }
    }
    EXPECT_EQ(ticked, (std::vector<int>{1, 3}));
    EXPECT_FALSE(w->panel->BTN_submit->isEnabled());
    EXPECT_EQ(w->panel->BTN_submit->Caption(), dictionary_text(8000848));
    // The same memo again brings the open window forward.
    EXPECT_EQ(open_memo_survey(nullptr, "recv", "L100"), w.data());
    // This peer saw only the reopening; bringing the window forward asked it nothing.
    EXPECT_EQ(peer->requests().size(), 1u);
    w->close();
    // Puts the earlier client back before ns is destroyed at the end of the test.
    set_ns_client(started);
}

TEST_F(SurveyWiring, ASentSurveysResultShowsCountsAndListsWhoPickedAChoice) {
    TFetchPeerOptions o;
    // Two of four people answered. The three choices cover three cases: "yes" has a count of 2,
    // "no" has a count that is no number, and "later" has no record.
    o.survey_replies[25101] = R"({"totalCnt":2,"partiList":["lee","choi"],
      "allPartiList":["lee","choi","park","han"],
      "Survey":[{"send_id":"kim","survey_key":"kim_1_20240501093000125","survey_seq":"1",
        "item_multi_opt":"0","survey_item":"yes|no|later","survey_title":"Lunch?",
        "survey_type":"2"}],
      "result":[{"multiResult":[
        {"survey_seq":"1","usercount":"2","survey_item_seq":"1","user_list":"lee|choi"},
        {"survey_seq":"1","usercount":"x","survey_item_seq":"2"}]}]})";
    o.survey_replies[25102] = R"({"userList":["lee","choi"]})";
    TFetchPeer peer(o);
    fetch_at(peer.port());
    QPointer<TFM_survey> w = open_memo_survey(nullptr, "send", "L200");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->survey_type, "RESULT");
    QTest::qWaitForWindowExposed(w);
    EXPECT_EQ(w->panel->LA_survey_count->text(), dictionary_text(8000846).replace("%s", "2"));
    EXPECT_TRUE(w->panel->BTN_survey_share->isVisible());
    ASSERT_EQ(w->panel->FC_bars.size(), 3u);
    // The bar's full length is the four names of allPartiList, not the two who answered, so two
    // votes fill half of it.
    EXPECT_EQ(w->panel->FC_bars[0]->Max(), 4);
    EXPECT_EQ(w->panel->FC_bars[0]->Position(), 2);
    EXPECT_EQ(w->panel->FC_bars[1]->Position(), 0);  // a count that is no number
    EXPECT_EQ(w->panel->FC_bars[2]->Position(), 0);  // no record
    // A label exists for each result record, even the unreadable count, so three choices give
    // three bars but two labels.
    ASSERT_EQ(w->panel->FC_count_labels.size(), 2u);
    EXPECT_EQ(w->panel->FC_count_labels[0].label->text(),
              dictionary_text(8000135).replace("%s", "2"));

    QString listed;
    int pickers = 0;
    // The picker runs its own loop: it is looked for until it shows, then closed.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (TFM_view_kinds* v = current_view_kinds_form(); v && v->isVisible()) {
            // Stopped first, so that no further tick can count the same picker twice while it
            // closes.
            poll.stop();
            ++pickers;
            // The names are read before the close, after which the form may be gone.
            listed = v->FC_value;
            v->close();
        }
    });
    // Must run before the click, which may not return until the picker is closed.
    poll.start();
    click(w->panel->FC_count_labels[0].label);
    ASSERT_TRUE(run_until([&] { return pickers == 1; }));
    EXPECT_EQ(listed, "lee|choi");
    const std::vector<TFetchPeerRequest> asked = peer.requests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].command, 25102);
    EXPECT_EQ(asked[1].params, "1");
    // The question goes out under the survey's own key, not under the memo's key L200.
    EXPECT_EQ(asked[1].key, "kim_1_20240501093000125");
    w->close();
}

TEST_F(SurveyWiring, ASharedResultShowsInTheComposeStripWhoseLinkOpensItThenASurveyToMake) {
    // Clicks further apart than a double click.
    const auto click = [](QWidget* w) {
        // Hides the file's click() within this test, since the same link and button are pressed
        // repeatedly. The wait comes before the press: an interval of 400 ms would give 450.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(),
                          QApplication::doubleClickInterval() + 50);
    };
    TFetchPeerOptions o;
    o.survey_replies[25101] = R"({"totalCnt":1,"partiList":["lee"],"allPartiList":["lee","choi"],
      "Survey":[{"send_id":"kim","survey_key":"kim_1_20240501093000125","survey_seq":"1",
        "item_multi_opt":"0","survey_item":"yes|no","survey_title":"Lunch?",
        "survey_type":"2"}],
      "result":[{"multiResult":[
        {"survey_seq":"1","usercount":"1","survey_item_seq":"1","user_list":"lee"}]}]})";
    TFetchPeer peer(o);
    fetch_at(peer.port());
    QPointer<TFM_survey> result = open_memo_survey(nullptr, "send", "L300");
    ASSERT_TRUE(result);
    QTest::qWaitForWindowExposed(result);
    click(result->panel->BTN_survey_share);
    QPointer<TFM_send_msg> compose;
    ASSERT_TRUE(run_until([&] {
        // Sharing hands no window back, so the compose window is looked for among the top-level
        // ones, and its editor must have loaded before the test goes on.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_send_msg*>(top)) compose = w;
        return compose && compose->DED_content->loaded();
    }));
    EXPECT_TRUE(run_until([&] { return result.isNull(); })) << "the shared window closes";
    EXPECT_TRUE(compose->FC_share_survey);
    // The strip is 40 high while it holds a survey or a shared result, and 1 when folded.
    EXPECT_EQ(compose->PA_survey->height(), 40);
    ASSERT_TRUE(compose->LA_survey_detail->isVisible());
    EXPECT_EQ(compose->LA_survey_detail->text(), dictionary_text(8000851));

    // The strip's link: the shared result beside the compose window, once.
    click(compose->LA_survey_detail);
    // The compose window keeps the survey window its link opened; the cast gives null if there is
    // none.
    QPointer<TFM_survey> shared = qobject_cast<TFM_survey*>(compose->FC_survey_form.data());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->survey_type, "SHARE_RESULT");
    // The shared result is still found by the key of the memo it came from.
    EXPECT_EQ(shared->msg_key, "L300");
    EXPECT_EQ(shared->opener.data(), compose.data());
    click(compose->LA_survey_detail);
    EXPECT_EQ(compose->FC_survey_form.data(), shared.data());
    int surveys = 0;
    // Windows already marked form_close are passed over, so the count shows that the second click
    // opened no twin.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TFM_survey*>(top) && !static_cast<TFM_survey*>(top)->form_close) ++surveys;
    EXPECT_EQ(surveys, 1);
    QDir().mkpath(NY_SCREENS_DIR);
    compose->grab().save(QStringLiteral(NY_SCREENS_DIR "/memo-survey-strip.png"));
    shared->close();
    EXPECT_TRUE(run_until([&] { return shared.isNull(); }));
    // The compose window must let go of the closed form, or the link could not open another.
    EXPECT_FALSE(compose->FC_survey_form);

    // The vote panel closed (asked first) drops the share; the link then makes a survey.
    click(compose->TB_poll);
    ASSERT_TRUE(compose->FC_use_poll);
    TNY_dialog_script script;
    script.answer(umk_ok);
    click(compose->TB_poll);
    // This flag decides what the link opens: SHARE_RESULT while it is set, MAKE once it is
    // dropped.
    EXPECT_FALSE(compose->FC_share_survey);
    click(compose->LA_survey_detail);
    QPointer<TFM_survey> make = qobject_cast<TFM_survey*>(compose->FC_survey_form.data());
    ASSERT_TRUE(make);
    EXPECT_EQ(make->survey_type, "MAKE");
    QTest::qWaitForWindowExposed(make);
    // Questions count from 1 and their choice fields from 0; question 1 is kept as entry 0 of
    // survey_list. One filled choice is enough for this save.
    QTest::keyClicks(make->panel->question(1).ED_subject, "Venue");
    QTest::keyClicks(make->panel->question(1).ED_multi_text[0], "Hall");
    click(make->panel->BTN_vote_save);
    EXPECT_TRUE(run_until([&] { return make.isNull(); })) << "kept, the window goes";
    EXPECT_EQ(compose->PA_survey->height(), 40);
    ASSERT_TRUE(compose->FC_survey_item);
    ASSERT_EQ(compose->FC_survey_item->survey_list.size(), 1u);
    EXPECT_EQ(compose->FC_survey_item->survey_list[0].survey_title, "Venue");

    // Deleted in the survey window: the strip folds and the survey goes.
    click(compose->LA_survey_detail);
    // With a survey kept, the link opens it again for editing, where it can also be deleted.
    make = qobject_cast<TFM_survey*>(compose->FC_survey_form.data());
    ASSERT_TRUE(make);
    QTest::qWaitForWindowExposed(make);
    // The script made for closing the vote panel is still in force, so it needs one more answer
    // for the delete question.
    script.answer(umk_ok);
    click(make->panel->BTN_vote_del);
    EXPECT_TRUE(run_until([&] { return make.isNull(); }));
    EXPECT_EQ(compose->PA_survey->height(), 1);
    EXPECT_FALSE(compose->LA_survey_detail->isVisible());
    EXPECT_FALSE(compose->FC_survey_item);
    EXPECT_FALSE(compose->FC_survey_form);
    // The test removes the compose window itself, so that it is gone before TearDown releases the
    // wiring.
    delete compose.data();
}
