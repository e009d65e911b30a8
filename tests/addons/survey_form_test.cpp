// The survey window offscreen, driven by clicks and keys: the make card's questions and choice
// rows, keeping and deleting a survey, the submit card's check before sending, the result
// card's counts, bars, text answers and buttons by mode.
#include "addons/survey_form.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "addons/survey_docs.h"
#include "addons_fixture.h"
#include "config/small_lists.h"
#include "controls/custom_progress_bar.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "model/contacts_item.h"
#include "qt_print.h"

namespace {

// Drives the survey window through its cards: the mode word passed to open selects making,
// submitting or showing results. Clicks and typed text go to the real controls, and the calls the
// window makes outward land in lambdas of the fixture that count them or record their arguments.
// The survey itself lives in the fixture, so a window opened later in the same test shows what an
// earlier one kept. Notices are checked through the panel's last_notice, confirmations through a
// dialog script.
void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clearing first makes the typed text replace the old one instead of joining it.
void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
}

// Saving does not create the folder; main makes it before the tests run.
void grab(QWidget* w, const char* name) {
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
}

// Reads all four choice fields, hidden ones too, so text left behind in a hidden row would show
// up.
QStringList texts(TNY_survey_question& q) {
    QStringList out;
    for (QLineEdit* e : q.ED_multi_text) out << e->text();
    return out;
}

// The callbacks capture this fixture, so they are replaced by empty ones before it is destroyed.
class SurveyForm : public AddonsTest {
protected:
    void SetUp() override {
        AddonsTest::SetUp();
        TNY_survey_calls c;
        c.survey_kept = [this](TNY_form*) { ++kept; };
        c.survey_deleted = [this](TNY_form*) { ++deleted; };
        c.survey_closed = [this](TNY_form*) { ++closed; };
        c.send_answers = [this](const QString& json) {
            sent << json;
            // The test decides through queue_ok whether the answers count as queued; the document
            // is recorded either way.
            return queue_ok;
        };
        c.survey_share = [this](TNY_form*, const QString& key, TNY_survey_recv_item*,
                                TNY_survey_answer_item*) {
            shared << key;
            // False tells the window not to close after sharing.
            return false;
        };
        set_survey_calls(c);
    }
    void TearDown() override {
        set_survey_calls({});
        AddonsTest::TearDown();
    }
    // The window gets the address of item and writes the kept survey into it. Tests hold the
    // result in a QPointer, because the window deletes itself after closing and the pointer then
    // turns null.
    TFM_survey* open(const QString& mode, TNY_survey_answer_item* answer = nullptr,
                     const QString& key = QStringLiteral("MAKE_SURVEY")) {
        TFM_survey* w = show_survey_form(nullptr, key, mode, &item, answer, {}, {}, {});
        if (w) QTest::qWaitForWindowExposed(w);
        return w;
    }
    TNY_survey_recv_item item;
    int kept = 0, deleted = 0, closed = 0;
    bool queue_ok = true;
    QStringList sent, shared;
};

}  // namespace

TEST_F(SurveyForm, TheMakeCardAddsRowsAndQuestionsUpToTheirLimits) {
    QPointer<TFM_survey> w = open("MAKE");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->form_key(), "FM_survey_MAKE_SURVEY");
    EXPECT_GE(w->minimumHeight(), 500);
    EXPECT_GE(w->minimumWidth(), 400);
    EXPECT_TRUE(w->panel->panel_shown(1));
    EXPECT_FALSE(w->panel->panel_shown(2));
    EXPECT_EQ(w->panel->visible_rows(1), 1);
    // One row is there from the start, so five clicks would make six; the card stops at four.
    for (int n = 0; n < 5; ++n) click(w->panel->question(1).BTN_multi_add);
    EXPECT_EQ(w->panel->visible_rows(1), 4);
    // Two more questions reach the limit of three, and the add button disappears.
    click(w->panel->BTN_vote_add);
    click(w->panel->BTN_vote_add);
    EXPECT_TRUE(w->panel->panel_shown(3));
    EXPECT_FALSE(w->panel->BTN_vote_add->isVisible());
    click(w->panel->BTN_vote_add);  // hidden: nothing more
    w->panel->SCBOX_make->verticalScrollBar()->setValue(0);
    grab(w, "survey_make");

    // Removing choice 2 of four moves 3 and 4 up; removing a lone choice only empties it.
    TNY_survey_question& q1 = w->panel->question(1);
    for (int n = 0; n < 4; ++n) type(q1.ED_multi_text[n], QStringLiteral("c%1").arg(n + 1));
    // The arrays count from zero and question() counts from one, so index 1 is choice 2.
    click(q1.BTN_multi_text_close[1]);
    EXPECT_EQ(texts(q1), (QStringList{"c1", "c3", "c4", ""}));
    EXPECT_EQ(w->panel->visible_rows(1), 3);
    TNY_survey_question& q2 = w->panel->question(2);
    type(q2.ED_multi_text[0], "only");
    click(q2.BTN_multi_text_close[0]);
    EXPECT_EQ(w->panel->visible_rows(2), 1);
    EXPECT_EQ(q2.ED_multi_text[0]->text(), "");

    // A kind switch empties the choices.
    type(q1.ED_subject, "first");
    // Index 1 is the text kind, which has no choice rows. Going back to index 0 starts again with
    // one empty row.
    q1.CB_type->setCurrentIndex(1);
    EXPECT_EQ(w->panel->visible_rows(1), 0);
    EXPECT_EQ(texts(q1), (QStringList{"", "", "", ""}));
    q1.CB_type->setCurrentIndex(0);
    EXPECT_EQ(w->panel->visible_rows(1), 1);

    // Deleting question 1 moves the others up; a lone question 1 stays.
    type(q2.ED_subject, "second");
    type(w->panel->question(3).ED_subject, "third");
    // q1 and q2 refer to fixed places on the card, not to their contents. Deleting moves the
    // contents up, so the same references now show the texts of the following questions.
    click(q1.BTN_close);
    EXPECT_EQ(q1.ED_subject->text(), "second");
    EXPECT_EQ(q2.ED_subject->text(), "third");
    EXPECT_FALSE(w->panel->panel_shown(3));
    EXPECT_TRUE(w->panel->BTN_vote_add->isVisible());
    // The first click removes "second" and moves "third" up. The next one meets a lone question,
    // which stays with its text.
    click(q1.BTN_close);
    click(q1.BTN_close);
    EXPECT_TRUE(w->panel->panel_shown(1));
    EXPECT_FALSE(w->panel->panel_shown(2));
    EXPECT_EQ(q1.ED_subject->text(), "third");
    w->close();
}

TEST_F(SurveyForm, KeepingWritesRecordsOfVisibleQuestionsAndTheirDefinition) {
    QPointer<TFM_survey> w = open("MAKE");
    ASSERT_TRUE(w);
    // All question texts blank: refused.
    click(w->panel->BTN_vote_save);
    EXPECT_EQ(w->panel->last_notice, 8000863);
    EXPECT_EQ(kept, 0);
    TNY_survey_question& q1 = w->panel->question(1);
    type(q1.ED_subject, "Colours");
    // With the row already there, two clicks make three rows for the three colours.
    click(q1.BTN_multi_add);
    click(q1.BTN_multi_add);
    type(q1.ED_multi_text[0], " red ");
    type(q1.ED_multi_text[1], "gr|een");  // the separator cannot split a choice
    type(q1.ED_multi_text[2], "blue");
    click(q1.CB_use_multi);
    click(w->panel->BTN_vote_add);
    TNY_survey_question& q2 = w->panel->question(2);
    type(q2.ED_subject, "Why");
    q2.CB_type->setCurrentIndex(1);
    click(w->panel->BTN_vote_add);  // question 3 stays empty: no record
    click(w->panel->BTN_vote_save);
    EXPECT_EQ(kept, 1);
    // Keeping closes the window by itself; its deletion comes later from the event loop, hence the
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
    ASSERT_EQ(item.survey_list.size(), 2u);
    const TNY_survey_record& r1 = item.survey_list[0];
    // Four fields joined by three bars: the last bar is followed by the empty fourth choice. The
    // blanks around red stay in the record and go only when the definition is written.
    EXPECT_EQ(r1.survey_item, " red |green|blue|");  // four fields as typed
    EXPECT_EQ(r1.survey_multi_opt, "1");
    EXPECT_EQ(r1.survey_type, "2");
    EXPECT_TRUE(r1.survey_key.startsWith("kim01_1_")) << qPrintable(r1.survey_key);
    // The key ends in a stamp of the current time, so only its length can be checked: 17 digits,
    // like 20240501093000125.
    EXPECT_EQ(r1.survey_key.size(), QStringLiteral("kim01_1_").size() + 17);
    EXPECT_EQ(item.survey_list[1].survey_type, "1");
    EXPECT_EQ(item.survey_list[1].survey_seq, "2");

    // The kept records go through the real writer, which trims " red " and drops the empty fourth
    // field.
    const QJsonObject doc =
        QJsonDocument::fromJson(
            make_survey_definition_json(item.survey_list, {"M5", {}, "kim01", "20240501000000000"})
                .toUtf8())
            .object();
    EXPECT_EQ(doc.value("survey").toArray()[0].toObject().value("survey_item").toString(),
              "red|green|blue");

    // Reopened: the rows up to the last non-empty choice, the tick, the kind.
    w = open("MAKE");
    ASSERT_TRUE(w);
    // The third choice is the last one with text, so three rows show and the empty fourth stays
    // hidden.
    EXPECT_EQ(w->panel->visible_rows(1), 3);
    EXPECT_TRUE(w->panel->question(1).CB_use_multi->Checked());
    EXPECT_TRUE(w->panel->panel_shown(2));
    EXPECT_EQ(w->panel->question(2).CB_type->currentIndex(), 1);
    EXPECT_FALSE(w->panel->panel_shown(3));
    // Deleting asks first.
    {
        // The first question is cancelled and must leave the survey alone; the second is accepted.
        // Both must have been asked.
        TNY_dialog_script script;
        script.answer(umk_cancel);
        click(w->panel->BTN_vote_del);
        EXPECT_EQ(deleted, 0);
        script.answer(umk_ok);
        click(w->panel->BTN_vote_del);
        ASSERT_EQ(script.asked().size(), 2u);
        EXPECT_EQ(script.asked()[0].text("title"), dictionary_text(8000860));
    }
    EXPECT_EQ(deleted, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }));
}

TEST_F(SurveyForm, TheSubmitCardShowsControlsByKindAndSendsNothingUnqueued) {
    // The fourth value decides the control: 0 gives radio buttons, 1 gives check boxes. The 7 of
    // the third question is neither, so its choices get no control at all.
    TNY_survey_record one{"lee", "lee_1_1", "1", "0", "a|b", "One", "2"};
    TNY_survey_record many{"lee", "lee_2_1", "2", "1", "x|y|z", "Many", "2"};
    TNY_survey_record odd{"lee", "lee_3_1", "3", "7", "p|q", "Odd", "2"};
    item.survey_list = {one, many, odd};
    QPointer<TFM_survey> w = open("SUBMIT", nullptr, "L1");
    ASSERT_TRUE(w);
    EXPECT_GE(w->minimumHeight(), 600);
    // Two choices in the first question give 2 radios, three in the second give 3 boxes.
    int radios = 0, boxes = 0;
    for (const TNY_survey_answer_control& c : w->panel->FC_answer_controls) {
        if (c.survey_key == "lee_1_1") EXPECT_TRUE(qobject_cast<TOnRadioButton*>(c.box));
        if (c.survey_key == "lee_2_1") EXPECT_TRUE(qobject_cast<TOnCheckBox*>(c.box));
        (qobject_cast<TOnRadioButton*>(c.box) ? radios : boxes)++;
    }
    EXPECT_EQ(radios, 2);
    EXPECT_EQ(boxes, 3);  // none for the unknown flag
    // The third question is listed although it has no controls, which is how the check before
    // sending can notice it.
    EXPECT_EQ(w->panel->FC_answer_keys, (QStringList{"lee_1_1", "lee_2_1", "lee_3_1"}));
    // A wider window keeps the button across the bottom bar.
    w->resize(w->width() + 120, w->height() + 40);
    // The card fills the panel below the window's frame.
    EXPECT_EQ(w->panel->BTN_submit->width(), w->PA_form->width() - 32);
    EXPECT_EQ(w->panel->PA_submit_bottom->geometry().bottom(), w->PA_form->height() - 1);
    EXPECT_EQ(w->panel->geometry(), w->PA_form->rect());
    // The controls form one flat list over the questions: a, b, x, y, z. Index 1 is therefore b
    // and index 4 is z.
    click(w->panel->FC_answer_controls[1].box);  // b
    click(w->panel->FC_answer_controls[4].box);  // z
    grab(w, "survey_submit");
    // The third question can take no answer: named, nothing asked or sent.
    TNY_dialog_script script;
    click(w->panel->BTN_submit);
    EXPECT_EQ(w->panel->last_notice, 8000847);
    // The missing answer is reported before the confirmation, so no dialog may have been opened.
    EXPECT_TRUE(script.asked().empty());
    EXPECT_TRUE(sent.isEmpty());
    // The question must leave both the survey and the panel's key list, or the check would still
    // stop at it.
    item.survey_list.pop_back();
    w->panel->FC_answer_keys.removeLast();
    queue_ok = false;
    script.answer(umk_ok);
    click(w->panel->BTN_submit);
    ASSERT_EQ(sent.size(), 1);
    const QJsonArray answers =
        QJsonDocument::fromJson(sent[0].toUtf8()).object().value("surveyAnswer").toArray();
    // Choices are sent by their place within their own question, counted from one: b is 2 and z is
    // 3.
    EXPECT_EQ(answers[0].toObject().value("survey_answer_contents").toString(), "2");
    EXPECT_EQ(answers[1].toObject().value("survey_answer_contents").toString(), "3");
    // Not queued: the card stays ready.
    EXPECT_FALSE(w->panel->answers_locked());
    EXPECT_TRUE(w->panel->BTN_submit->isEnabled());
    w->close();
}

TEST_F(SurveyForm, TheResultCardShowsKnownUsersTextAnswersAndOnlySaveWhenShared) {
    // Only lee is registered. The user ghost stays unknown to the contact list, so his vote counts
    // in the bar but his text answer is not shown.
    auto* lee = new TNY_contacts_item;
    lee->user_id = QStringLiteral("lee");
    lee->user_name = QStringLiteral("Lee Minho");
    register_contacts_item(lee, false);
    item.survey_list = {{"kim01", "kim01_1_1", "1", "0", "yes|no", "Lunch?", "2"},
                        {"kim01", "kim01_2_1", "2", "0", "", "Where?", "1"}};
    TNY_survey_answer_item answer;
    answer.survey_all_cnt = "3";
    answer.survey_parti_cnt = "2";
    answer.survey_parti_list = "lee|ghost";
    // A choice entry carries a count and a choice number; the text entries leave the count empty
    // and use choice 0.
    answer.survey_answer_list = {{"2", "1", "2", "1", "", "lee|ghost"},
                                 {"1", "2", "", "0", QString(60, u'w'), "lee"},
                                 {"1", "2", "", "0", "from nobody", "ghost"}};
    QPointer<TFM_survey> w = open("SHARE_RESULT", &answer, "L3");
    ASSERT_TRUE(w);
    EXPECT_GE(w->minimumHeight(), 700);
    EXPECT_FALSE(w->panel->BTN_survey_share->isVisible());
    EXPECT_TRUE(w->panel->BTN_survey_save->isVisible());
    ASSERT_EQ(w->panel->FC_bars.size(), 2u);
    // The scale is everyone asked, 3, not the 2 who took part. Choice "yes" has two votes, and
    // "no" has no entry and stays at 0.
    EXPECT_EQ(w->panel->FC_bars[0]->Max(), 3);
    EXPECT_EQ(w->panel->FC_bars[0]->Position(), 2);
    EXPECT_EQ(w->panel->FC_bars[1]->Position(), 0);
    EXPECT_EQ(w->panel->FC_count_labels.size(), 1u);
    // Only the known user's text answer; a long text takes more 20-pixel lines.
    QWidget* panel = w->panel->FC_vote_list.at(1);
    EXPECT_TRUE(panel->findChild<QWidget*>("vote_section2_1_1"));
    EXPECT_FALSE(panel->findChild<QWidget*>("vote_section2_1_2"));
    grab(w, "survey_result");
    click(w->panel->BTN_survey_save);
    EXPECT_EQ(w->panel->last_notice, 8000862);
    w->close();

    // The same data in RESULT mode offers sharing, which SHARE_RESULT hides.
    QPointer<TFM_survey> r = open("RESULT", &answer, "L3");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->panel->BTN_survey_share->isVisible());
    click(r->panel->BTN_survey_share);
    EXPECT_EQ(shared, QStringList{"L3"});
    EXPECT_FALSE(r.isNull());  // the opener decides; it stays open here
    r->close();
    // The contact list is shared by the whole program, so it is emptied for the tests that follow.
    free_all_contacts_items();
}
