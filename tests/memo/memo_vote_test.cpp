// The votes of the memo windows, driven by clicks and keys: the compose window's vote editor
// and the vote packet that follows the memo to the NS peer, the shared result; the read
// window's answer form whose answers reach the NS peer, its earlier answers, its result card
// with the share into a new memo and the saved text.
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextEdit>

#include "addons/survey_panel.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/small_lists.h"
#include "controls/custom_progress_bar.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_check_control.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_custom_edit.h"
#include "forms/form_list.h"
#include "markup_probe.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"
#include "model/contacts_item.h"
#include "ns/ns_requests.h"

namespace {

// The press and release reach the widget as mouse events at its centre, so its own event handling
// decides what follows, as with a user's hand, instead of a handler being called directly.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The old text is cleared first, as the keys would otherwise add to it. Typing key by key runs the
// edit's per-key handling, which setText would skip.
void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
}

// The JSON text of the n-th packet of the command.
QByteArray packet_json(TNsPeer& peer, int command, int n = 1) {
    // Counts the packets of this command alone: the && lets ++k run only after the command
    // matched, so n = 2 means the second such packet, whatever came in between.
    int k = 0;
    for (const TPeerPacket& p : peer.received())
        if (p.command == command && ++k == n) {
            const QByteArray& b = p.body;
            // The body may hold bytes around the JSON. The cut runs from the first '{' to the last
            // '}', both included, so nested braces stay whole: for ab{"x":1}c it starts at 2, the
            // last brace is at 8, and 8 - 2 + 1 = 7 bytes are taken.
            const int at = b.indexOf('{');
            return at < 0 ? QByteArray() : b.mid(at, b.lastIndexOf('}') - at + 1);
        }
    // With fewer than n packets the result is empty; parsed as JSON it gives an empty object, so
    // the caller's checks on its values fail rather than crash.
    return {};
}

// A received vote without answers. Question 1 has type "2", several choices allowed and three
// choices joined by '|'; question 2 has type "1", free text, and no choices. The answer form
// therefore holds 3 + 1 = 4 controls.
const QByteArray kSurvey = R"({"SurveyContents":[
  {"send_id":"lee","survey_key":"lee_1_20261219120000125","survey_seq":"1",
   "item_multi_opt":"1","survey_item":"red|green|blue","survey_title":"Colours",
   "survey_type":"2"},
  {"send_id":"lee","survey_key":"lee_2_20261219120000126","survey_seq":"2",
   "item_multi_opt":"0","survey_item":"","survey_title":"Why","survey_type":"1"}]})";

// The same two questions with the reader's earlier answers. Each chosen choice has a record of its
// own, numbered from 1, so "1" and "3" mean red and blue, or controls 0 and 2. The free text comes
// with item number "0".
const QByteArray kAnswered = R"({"SurveyContents":[
  {"send_id":"lee","survey_key":"lee_1_20261219120000125","survey_seq":"1",
   "item_multi_opt":"1","survey_item":"red|green|blue","survey_title":"Colours",
   "survey_type":"2"},
  {"send_id":"lee","survey_key":"lee_2_20261219120000126","survey_seq":"2",
   "item_multi_opt":"0","survey_item":"","survey_title":"Why","survey_type":"1"}],
  "myAnswerContents":[{"survey_seq":"1","survey_item_seq":"1","survey_answer_contents":"1"},
   {"survey_seq":"1","survey_item_seq":"3","survey_answer_contents":"3"},
   {"survey_seq":"2","survey_item_seq":"0","survey_answer_contents":"bright"}]})";

// The result of a vote kim sent: two of three people took part and both chose coffee. Tea has no
// record at all, so its count of 0 has to come from the question's list of choices.
const QByteArray kSentResult = R"({"totalCnt":2,"partiList":["park","choi"],
  "allPartiList":["park","choi","han"],
  "Survey":[{"send_id":"kim","survey_key":"kim_1_20261219120000125","survey_seq":"1",
   "item_multi_opt":"0","survey_item":"tea|coffee","survey_title":"Drink","survey_type":"2"},
   {"send_id":"kim","survey_key":"kim_2_20261219120000126","survey_seq":"2",
   "item_multi_opt":"0","survey_item":"","survey_title":"Snack","survey_type":"1"}],
  "result":[{"multiResult":[{"survey_seq":"1","usercount":"2","survey_item_seq":"2",
   "survey_answer_contents":"2","user_list":"park,choi"}]},
   {"essayResult":[{"survey_seq":"2","survey_answer_contents":"cake","user_id":"park"}]}]})";

}  // namespace

// Joins the memo windows to the test's own ends: answers leave through the real packet sender
// towards the NS peer, while survey data come from reply and the requests are written down. The
// windows work on the lines and the form list held here, so these have to outlive them.
class MemoVote : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        update_config([](TNY_dadi_config& c) { c.Env_use_msg_survey = true; });
        set_form_list(&forms);
        TNY_survey_calls s;
        // Answers go out as command 4801, the number by which the tests count them at the peer. ns
        // is looked up through the fixture at the moment of each call.
        s.send_answers = [this](const QString& json) {
            return send_json_cmd_packet(*ns, 4801, json);
        };
        set_survey_calls(s);
        TNY_recv_msg_calls r;
        // reply is read when the window asks, not now, so a test can change it and build the panel
        // again to play a server whose state has moved on.
        r.get_survey_data = [this](int command, const QString& key) {
            asked << QStringLiteral("%1|%2").arg(command).arg(key);
            return QString::fromUtf8(reply);
        };
        r.search_users = [this](const QString& ids) { searched << ids; };
        set_recv_msg_calls(r);
    }
    // The windows go first, while the form list and the calls they may still use are in place;
    // then the globals are emptied, and the base is torn down last.
    void TearDown() override {
        // Deleting one window may free another. The windows are gathered as guarded pointers
        // first, so one already gone reads as null and its delete does nothing.
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_recv_msg*>(w) || qobject_cast<TFM_send_msg*>(w)) open << w;
        for (const QPointer<QWidget>& w : open) delete w.data();
        set_form_list(nullptr);
        // These calls hold lambdas that point at this fixture, which is gone after the test; left
        // installed, they would dangle into the next one.
        set_recv_msg_calls({});
        set_survey_calls({});
        MemoFixture::TearDown();
    }
    // A read window of a memo carrying a vote; the survey data answered with the reply.
    TFM_recv_msg* open_vote(TNY_msg_form_kind kind, const QByteArray& survey_reply) {
        // Has to stand before the window opens, because the opening window asks for its survey
        // data.
        reply = survey_reply;
        auto line = std::make_unique<TNYChatLineInfo>();
        // The kind decides the whole memo: V1 is received, from lee to kim; V2 is sent, from kim
        // to park, choi and han. kim is the user at this end.
        line->Linekey = kind == umfk_recv ? "V1" : "V2";
        line->extra_w().Subject = "Team day";
        line->extra_w().html = "<p>Please vote</p>";
        line->sender_id = kind == umfk_recv ? "lee" : "kim";
        line->sender_name = line->extra_w().sender_name_sort = kind == umfk_recv ? "Lee" : "Kim";
        line->read_user_ids = kind == umfk_recv ? "kim" : "park|choi|han";
        line->real_date = "20261219120000";
        line->survey = true;
        // The window gets the raw address of the line. Each line is allocated on its own, so the
        // address stays valid when the vector grows.
        lines.push_back(std::move(line));
        TFM_recv_msg* w = PL_show_recv_msg_form(nullptr, kind, lines.back().get(), false,
                                                rsm_normal, lines.back()->Linekey, {}, {}, {}, {});
        if (!w) return nullptr;
        w->show();
        // The vote panel may appear only after further events, hence the wait. EXPECT rather than
        // ASSERT, since ASSERT cannot be used in a function that returns a value; the window is
        // returned even when the wait fails.
        EXPECT_TRUE(wait_until(8000, [&] { return w->PA_vote && w->PA_vote->isVisible(); }));
        return w;
    }
    TNY_form_list forms;
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    QByteArray reply;
    QStringList asked, searched;
};

// Takes one editor up to its limits and back down to nothing. Questions and panels are numbered
// from 1, while the arrays of choice edits and their close buttons start at 0.
TEST_F(MemoVote, TheEditorKeepsItsQuestionsAndChoicesInOrder) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->TB_poll->isVisible());
    click(w->TB_poll);
    TNY_survey_panel* v = w->PA_vote;
    ASSERT_TRUE(v->isVisible());
    EXPECT_TRUE(w->FC_use_poll);
    EXPECT_GE(w->minimumHeight(), 780);
    EXPECT_TRUE(v->panel_shown(1));
    EXPECT_FALSE(v->panel_shown(2));
    EXPECT_EQ(v->visible_rows(1), 1);
    EXPECT_FALSE(v->BTN_vote_save->isVisible()) << "a vote is kept with its memo";
    EXPECT_FALSE(v->BTN_vote_del->isVisible());

    // Four choices at most; deleting choice 2 shifts 3 and 4 up and hides row 4.
    type(v->question(1).ED_subject, "Lunch");
    // From one row, three clicks reach the limit of four; the fourth and fifth click must change
    // nothing.
    for (int n = 0; n < 5; ++n) click(v->question(1).BTN_multi_add);
    EXPECT_EQ(v->visible_rows(1), 4);
    const QStringList choices{"a", "b", "c", "d"};
    for (int n = 0; n < 4; ++n) type(v->question(1).ED_multi_text[n], choices[n]);
    // Index 1 is the second choice, "b". What remains is a, c, d, so the edits at 1 and 2 now read
    // "c" and "d".
    click(v->question(1).BTN_multi_text_close[1]);
    EXPECT_EQ(v->visible_rows(1), 3);
    EXPECT_EQ(v->question(1).ED_multi_text[1]->text(), "c");
    EXPECT_EQ(v->question(1).ED_multi_text[2]->text(), "d");

    // Three questions at most: the add button goes while three show.
    click(v->BTN_vote_add);
    click(v->BTN_vote_add);
    EXPECT_TRUE(v->panel_shown(3));
    EXPECT_FALSE(v->BTN_vote_add->isVisible());
    type(v->question(2).ED_subject, "Why");
    // Typed only so that the switch to free text has a choice to drop.
    type(v->question(2).ED_multi_text[0], "gone");
    v->question(2).CB_type->setCurrentIndex(1);
    EXPECT_TRUE(v->question(2).ED_multi_text[0]->text().isEmpty()) << "free text drops choices";
    EXPECT_EQ(v->visible_rows(2), 0);
    type(v->question(3).ED_subject, "When");
    MemoFixture::grab(w, "memo_vote_editor");

    // Deleting question 1 moves 2 and 3 up and brings the add button back.
    click(v->question(1).BTN_close);
    EXPECT_EQ(v->question(1).ED_subject->text(), "Why");
    // The type moves up together with the title: the free text question stays one in its new
    // place.
    EXPECT_EQ(v->question(1).CB_type->currentIndex(), 1);
    EXPECT_EQ(v->question(2).ED_subject->text(), "When");
    EXPECT_FALSE(v->panel_shown(3));
    EXPECT_TRUE(v->BTN_vote_add->isVisible());

    // The lone question asks before the whole vote goes; a refusal keeps it.
    click(v->question(2).BTN_close);
    // The answer is queued before the click, as the dialog takes it the moment it comes up.
    script->answer(umk_cancel, {}, udk_message_box);
    click(v->question(1).BTN_close);
    EXPECT_TRUE(w->FC_use_poll);
    script->answer(umk_ok, {}, udk_message_box);
    click(v->question(1).BTN_close);
    // Two questions asked in all: deleting one of three and then one of two asked nothing, only
    // the two tries on the last one did.
    ASSERT_EQ(script->asked().size(), 2u);
    EXPECT_EQ(script->asked()[1].text("title"), dictionary_text(8000900));
    EXPECT_FALSE(w->FC_use_poll);
    EXPECT_FALSE(v->isVisible());
}

// Two sends are stopped, each by another gap in the vote, and the third goes through. Only then
// may the peer see the memo, and after it the vote under the memo's key.
TEST_F(MemoVote, AnIncompleteVoteBlocksTheSendAndACompleteOneFollowsTheMemo) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    fill(w, "Team day", "<p>Please vote</p>");
    click(w->TB_poll);
    TNY_survey_panel* v = w->PA_vote;
    // The second question stays without a title until the second send has been refused for it.
    click(v->BTN_vote_add);
    type(v->question(1).ED_subject, "Lunch");
    click_send(w);
    EXPECT_EQ(hints.last(), dictionary_text(8000852)) << "choices missing";
    type(v->question(1).ED_multi_text[0], "Noodles");
    click(v->question(1).BTN_multi_add);
    click(v->question(1).BTN_multi_add);
    // A blank choice between two real ones, and one with spaces around it: the packet must carry
    // "Noodles|Rice", with the blank dropped and the spaces trimmed.
    type(v->question(1).ED_multi_text[1], "  ");
    type(v->question(1).ED_multi_text[2], " Rice ");
    click(v->question(1).CB_use_multi);
    v->question(2).CB_type->setCurrentIndex(1);
    click_send(w);
    EXPECT_EQ(hints.last(), dictionary_text(8000852)) << "question 2 has no title";
    // Gives a memo sent by mistake the time to arrive; a count of 0 taken at once would prove
    // nothing.
    QTest::qWait(200);
    EXPECT_EQ(memo_count(), 0);

    type(v->question(2).ED_subject, "Why");
    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    EXPECT_TRUE(f.option.contains(R"("useSurveyOpt":"1")")) << f.option.toStdString();
    ASSERT_TRUE(peer->wait_count(NS_VOTE_DATA, 1, 3000));
    // The vote follows the memo.
    int memo_at = -1, vote_at = -1, i = 0;
    // i counts the packets of every command, so the two positions compare the order of arrival.
    for (const TPeerPacket& p : peer->received()) {
        if (p.command == NS_SEND_MSG) memo_at = i;
        if (p.command == NS_VOTE_DATA) vote_at = i;
        ++i;
    }
    EXPECT_LT(memo_at, vote_at);
    const QString json = QString::fromUtf8(packet_json(*peer, NS_VOTE_DATA));
    // Escaped, as the key goes into a pattern and a special character in it would otherwise change
    // the match.
    const QString key = QRegularExpression::escape(f.msg_key);
    // Anchored at both ends, so the order of the fields counts and an extra field fails. Each
    // survey_key is the sender, the question's number and 17 digits. The first send_date is
    // captured, and \1 demands the same stamp in question 2 and in the key block. Both memo keys
    // are equal here, as the vote belongs to this memo.
    const QRegularExpression shape(
        "^\\{\"survey\":\\[\\{\"msg_key\":\"" + key +
        "\",\"survey_key\":\"kim_1_\\d{17}\",\"survey_seq\":\"1\",\"survey_type\":\"2\","
        "\"survey_title\":\"Lunch\",\"survey_item\":\"Noodles\\|Rice\",\"send_date\":\"(\\d{17})\","
        "\"send_id\":\"kim\",\"item_multi_opt\":\"1\"\\},\\{\"msg_key\":\"" +
        key +
        "\",\"survey_key\":\"kim_2_\\d{17}\",\"survey_seq\":\"2\",\"survey_type\":\"1\","
        "\"survey_title\":\"Why\",\"survey_item\":\"\",\"send_date\":\"\\1\",\"send_id\":\"kim\","
        "\"item_multi_opt\":\"0\"\\}\\],\"key\":\\{\"base_msg_key\":\"" +
        key + "\",\"shared_msg_key\":\"" + key +
        "\",\"send_date\":\"\\1\"\\},\"user_id\":\"kim\"\\}$");
    EXPECT_TRUE(shape.match(json).hasMatch()) << json.toStdString();
}

// A shared result carries no question of its own: the packet's survey list is empty, and its key
// block ties the new memo to the one the vote came from.
TEST_F(MemoVote, ASharedResultShowsItsCountsAndSendsAnEmptyVote) {
    QPointer<TFM_send_msg> w = open("park");
    ASSERT_TRUE(w);
    TNY_survey_recv_item survey;
    TNY_survey_record q;
    q.survey_key = "kim_1_20261219120000125";
    q.survey_seq = "1";
    q.survey_type = "2";
    q.survey_item = "tea|coffee";
    q.survey_title = "Drink";
    survey.survey_list.push_back(q);
    // Two of three people answered, and the only record gives choice 2 both votes.
    TNY_survey_answer_item answer;
    answer.survey_parti_cnt = "2";
    answer.survey_all_cnt = "3";
    TNY_survey_answer_record a;
    a.survey_seq = "1";
    a.survey_item_seq = "2";
    a.survey_count = "2";
    answer.survey_answer_list.push_back(a);
    // Handed over before the poll button is clicked, so the click shows this result instead of an
    // empty editor.
    w->PL_set_share_survey("M9", survey, answer);
    fill(w, "Fwd: Drinks", "<p>Results</p>");
    click(w->TB_poll);
    ASSERT_TRUE(w->PA_vote->isVisible());
    EXPECT_EQ(w->PA_vote->LA_survey_count->text(), dictionary_text(8000846).replace("%s", "2"));
    EXPECT_FALSE(w->PA_vote->PA_result_bottom->isVisible());
    // One bar for each choice of "tea|coffee", in that order; bar 1 is coffee and stands at its
    // two votes.
    ASSERT_EQ(w->PA_vote->FC_bars.size(), 2u);
    EXPECT_EQ(w->PA_vote->FC_bars[1]->Position(), 2);
    MemoFixture::grab(w, "memo_vote_shared_result");

    click_send(w);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f));
    EXPECT_TRUE(f.option.contains(R"("useSurveyOpt":"1")"));
    ASSERT_TRUE(peer->wait_count(NS_VOTE_DATA, 1, 3000));
    const QJsonObject doc = QJsonDocument::fromJson(packet_json(*peer, NS_VOTE_DATA)).object();
    EXPECT_TRUE(doc.value("survey").toArray().isEmpty());
    // The base key is that of the memo holding the vote, the shared key that of the memo just
    // sent.
    EXPECT_EQ(doc.value("key").toObject().value("base_msg_key").toString(), "M9");
    EXPECT_EQ(doc.value("key").toObject().value("shared_msg_key").toString(), f.msg_key);
}

// One window goes through the whole life of an answer: refused while incomplete, sent once, then
// built again from a reply that holds the answers, and left alone by a reply that makes no sense.
TEST_F(MemoVote, AReceivedVoteIsAnsweredOnceAndShowsItsAnswersReadOnlyWhenOpenedAgain) {
    QPointer<TFM_recv_msg> w = open_vote(umfk_recv, kSurvey);
    ASSERT_TRUE(w);
    // A received vote is asked for with command 25100, a sent one with 25101, each with the memo's
    // key.
    EXPECT_EQ(asked, QStringList{"25100|V1"});
    EXPECT_EQ(w->FC_survey_type, "SUBMIT");
    TNY_survey_panel* v = w->PA_vote;
    ASSERT_EQ(v->FC_answer_controls.size(), 4u);
    // Check boxes for several choices, a text box for free text.
    EXPECT_TRUE(qobject_cast<TOnCheckBox*>(v->FC_answer_controls[0].box));
    ASSERT_TRUE(v->FC_answer_controls[3].text);

    // An unanswered question stops the submit with its number.
    click(v->BTN_submit);
    EXPECT_EQ(v->last_notice, 8000847);
    EXPECT_EQ(peer->count(4801), 0);
    // Controls 0 and 2 are red and blue; they leave as the choice numbers "1|3", counted from 1.
    click(v->FC_answer_controls[0].box);
    click(v->FC_answer_controls[2].box);
    v->FC_answer_controls[3].text->setFocus();
    // The '|' typed at the end must not arrive: the same answer field uses it to join choice
    // numbers. The peer is expected to get "bright".
    QTest::keyClicks(v->FC_answer_controls[3].text, "bright|");
    script->answer(umk_ok, {}, udk_message_box);
    MemoFixture::grab(w, "recv_msg_vote_answer");
    click(v->BTN_submit);
    ASSERT_TRUE(peer->wait_count(4801, 1, 3000));
    const QJsonObject doc = QJsonDocument::fromJson(packet_json(*peer, 4801)).object();
    const QJsonArray answers = doc.value("surveyAnswer").toArray();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].toObject().value("survey_answer_contents").toString(), "1|3");
    // The number of the question came as a string but goes back as a JSON number.
    EXPECT_TRUE(answers[0].toObject().value("survey_seq").isDouble());
    EXPECT_EQ(answers[0].toObject().value("msg_key").toString(), "V1");
    EXPECT_EQ(answers[1].toObject().value("survey_answer_contents").toString(), "bright");
    EXPECT_EQ(v->last_notice, 8000858);
    EXPECT_FALSE(v->BTN_submit->isEnabled());
    EXPECT_EQ(v->BTN_submit->Caption(), dictionary_text(8000848));

    // Built again from the answered reply: the earlier boxes go, the answers show locked.
    reply = kAnswered;
    w->PL_view_survey("recv", "V1");
    // The same panel is filled a second time, so the first build's widgets have to be gone; two
    // named "vote0" would mean they piled up.
    EXPECT_EQ(w->findChildren<QWidget*>("vote0").size(), 1);
    // The reply has three answer records for two questions, and two keys are expected.
    EXPECT_EQ(v->FC_answer_keys.size(), 2);
    ASSERT_EQ(v->FC_answer_controls.size(), 4u);
    EXPECT_TRUE(v->FC_answer_controls[0].box->Checked());
    EXPECT_FALSE(v->FC_answer_controls[1].box->Checked());
    EXPECT_TRUE(v->FC_answer_controls[2].box->Checked());
    EXPECT_FALSE(v->FC_answer_controls[0].box->isEnabled());
    EXPECT_EQ(v->FC_answer_controls[3].text->toPlainText(), "bright");
    EXPECT_TRUE(v->FC_answer_controls[3].text->isReadOnly());
    EXPECT_FALSE(v->BTN_submit->isEnabled());
    // Still the one packet from before: showing the answers again sends nothing.
    EXPECT_EQ(peer->count(4801), 1);

    // A reply that is no object leaves the panel as it was.
    reply = "[1,2]";
    w->PL_view_survey("recv", "V1");
    EXPECT_EQ(v->FC_answer_keys.size(), 2);
}

// The same result leaves the window in two ways, as a text file and as a forward that carries the
// vote on.
TEST_F(MemoVote, TheOwnResultIsSharedAsAForwardAndSavedAsText) {
    update_config([](TNY_dadi_config& c) { c.Env_permit_file = false; });
    QPointer<TFM_recv_msg> w = open_vote(umfk_send, kSentResult);
    ASSERT_TRUE(w);
    EXPECT_EQ(asked, QStringList{"25101|V2"});
    // The recipients' ids are looked up in one call, joined as in the memo's line.
    EXPECT_EQ(searched, QStringList{"park|choi|han"});
    TNY_survey_panel* v = w->PA_vote;
    EXPECT_TRUE(v->BTN_survey_share->isVisible());
    EXPECT_TRUE(v->BTN_survey_save->isVisible());
    // Only coffee has votes, so there is one count label, for choice 2 counted from 1.
    ASSERT_EQ(v->FC_count_labels.size(), 1u);
    EXPECT_EQ(v->FC_count_labels[0].choice, 2);
    EXPECT_TRUE(w->findChild<QWidget*>("vote_section2_1_1")) << "park's text answer";
    MemoFixture::grab(w, "recv_msg_vote_result");

    // Saved: UTF-8 with its mark, CR LF lines, the head lines and the questions.
    const QString path = dir.filePath("result.txt");
    script->answer(umk_ok, path, udk_file_dialog);
    click(v->BTN_survey_save);
    ASSERT_FALSE(script->asked().empty());
    EXPECT_TRUE(script->asked().back().text("file_name").startsWith("설문결과_Team day"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 mark checked above; without cutting them, the first line
    // would not compare equal.
    const QStringList text = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    EXPECT_EQ(text[0], dictionary_text(8000853).replace("%s", "Kim"));
    EXPECT_TRUE(text[1].endsWith(" (Park, Choi, Han)")) << text[1].toStdString();
    EXPECT_TRUE(text.contains("Q. Drink"));
    // Tea has no record in the result, yet its line is written, with a count of 0 and no names.
    EXPECT_TRUE(text.contains("1. tea : " + dictionary_text(8000135).replace("%s", "0")));
    EXPECT_TRUE(text.contains("2. coffee : " + dictionary_text(8000135).replace("%s", "2") +
                              " (Park, Choi)"))
        << text.join("/").toStdString();
    EXPECT_TRUE(text.contains("cake"));

    // Shared: a forward with the result, without attachments while files are not permitted.
    click(v->BTN_survey_share);
    TFM_send_msg* share = nullptr;
    // No other compose window was opened in this test, so one found here is the share.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TFM_send_msg*>(top)) share = s;
    ASSERT_TRUE(share);
    EXPECT_TRUE(share->FC_share_survey);
    EXPECT_EQ(share->FC_share_survey_key, "V2");
    EXPECT_EQ(share->ED_subject->Text(), "Fwd: Team day");
    EXPECT_TRUE(share->file_lines().empty());
    ASSERT_TRUE(share->FC_survey_item);
    EXPECT_EQ(share->FC_survey_item->survey_list.size(), 2u);
}

// The sender of a vote writes its question, a choice and a text answer as markup that points
// at a picture on the reader's disk: the result shows each as written, and nothing reads the
// picture.
TEST_F(MemoVote, APeersVoteTextsShowAsWrittenAndNoPictureOfTheReaderIsRead) {
    // Set up before the window, so that a read of the picture while the window is being built is
    // noticed too.
    TMarkupProbe probe;
    ASSERT_TRUE(probe.watching());
    // The markup goes inside a JSON string, so its quotes are escaped; a bare quote would end the
    // string early.
    const auto json_text = [&](const char* words) {
        return probe.text(QString::fromLatin1(words)).replace('"', "\\\"").toUtf8();
    };
    QByteArray reply_text = kSentResult;
    // Each search text includes its quotes, so only whole JSON strings, or the whole list of
    // choices, are replaced. In the list only tea becomes markup and coffee stays plain.
    reply_text.replace("\"Drink\"", "\"" + json_text("Drink") + "\"")
        .replace("\"tea|coffee\"", "\"" + json_text("tea") + "|coffee\"")
        .replace("\"cake\"", "\"" + json_text("cake") + "\"");
    QPointer<TFM_recv_msg> w = open_vote(umfk_send, reply_text);
    ASSERT_TRUE(w);
    (void)w->grab();
    int shown = 0;
    for (QLabel* l : w->PA_vote->findChildren<QLabel*>()) {
        if (!l->text().startsWith("<img")) continue;
        ++shown;
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_FALSE(TMarkupProbe::paints_picture(l));
        // A label that wraps breaks its lines by its width, so its layout is compared only when it
        // does not wrap.
        if (!l->wordWrap()) EXPECT_TRUE(TMarkupProbe::laid_out_as_written(l));
    }
    // The exact count keeps the loop honest: with no label found, its checks would pass without
    // having looked at anything.
    EXPECT_EQ(shown, 3) << "the question, the choice and the text answer";
    EXPECT_FALSE(probe.picture_read());
}
