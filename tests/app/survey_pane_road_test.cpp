// The survey pane of the main window's message tab in the assembled client against the local
// servers: the bot's survey memo chosen in the received tree shows its answer form under the
// memo; ticked and typed answers go to the notification server. A survey the user sent shows
// its result with its counts, bars and text answers, the people behind a count, the report
// saved and the result shared in a new memo; a received survey's result offers only the report.
#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>

#include "addons/survey_panel.h"
#include "assembled_client.h"
#include "controls/custom_progress_bar.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_control.h"
#include "controls/on_treeview_widget.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "layout/main_layout.h"
#include "layout/tab_buttons.h"
#include "layout/title_tab_buttons.h"
#include "memo/send_msg_form.h"
#include "model/list_rows.h"
#include "msgbox/view_kinds_form.h"

namespace {

class SurveyPaneRoad : public AssembledClient {
protected:
    SurveyPaneRoad() {
        control = true;
        bot = "demo3";
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        AssembledClient::TearDown();
    }
    // The memo of the row chosen in the list; the memo pane's survey once its answer form is
    // built, null when it does not come.
    TNY_survey_panel* answer_form_of(TOnTreeviewWidget* tree, TOnTreeNode* node) {
        if (!node) return nullptr;
        tree->MakeVisible(node);
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, node), apart());
        TNY_survey_panel* pane = nullptr;
        const bool shown = run_until(
            [&] {
                pane = form->findChild<TNY_survey_panel*>("PA_vote");
                return pane && pane->isVisible() && !pane->FC_answer_controls.empty();
            },
            10000);
        return shown ? pane : nullptr;
    }
};

TOnTreeNode* memo_node(TOnTreeviewWidget* tree, const QString& key) {
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* row = n->DataAs<TNY_msglist_item>())
            if (row->Flineinfo && row->Flineinfo->Linekey == key) return n;
    return nullptr;
}

// The survey memo the bot sent (the demo's own survey memos have keys of their own).
TOnTreeNode* survey_node(TOnTreeviewWidget* tree) {
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* row = n->DataAs<TNY_msglist_item>())
            if (row->Flineinfo && row->Flineinfo->survey &&
                !row->Flineinfo->Linekey.startsWith(QLatin1String("MEMO_DEMO_")))
                return n;
    return nullptr;
}

}  // namespace

TEST_F(SurveyPaneRoad, AReceivedSurveyIsAnsweredInTheMessagePane) {
    // The memo pane beside the lists.
    ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    form->resize(1000, 760);
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* memos = func_button("DEMO_MSG");
    ASSERT_TRUE(memos);
    QTest::mouseClick(memos, Qt::LeftButton, {}, memos->rect().center(), apart());
    TOnTreeviewWidget* tree = m.TR_recv_msg_list;
    ASSERT_TRUE(run_until([&] { return tree->Items.Count() > 0; }, 10000));
    ASSERT_TRUE(tell_servers("survey demo1"));
    ASSERT_TRUE(run_until([&] { return survey_node(tree) != nullptr; }, 15000));
    TNY_survey_panel* pane = answer_form_of(tree, survey_node(tree));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->survey_type, "SUBMIT");
    ASSERT_EQ(pane->FC_answer_controls.size(), 4u);
    EXPECT_GE(pane->height(), 200);
    // Sending with the text question unanswered names it and sends nothing.
    for (const TNY_survey_answer_control& c : pane->FC_answer_controls)
        if (c.box && c.choice != 2)
            QTest::mouseClick(c.box, Qt::LeftButton, {}, c.box->rect().center(), apart());
    QTest::mouseClick(pane->BTN_submit, Qt::LeftButton, {}, pane->BTN_submit->rect().center());
    EXPECT_EQ(pane->last_notice, 8000847);
    QTextEdit* text = pane->FC_answer_controls[3].text;
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "Friday is fine");
    grab("survey-pane-answer");
    TNY_dialog_script script;
    script.answer(umk_ok);
    QTest::mouseClick(pane->BTN_submit, Qt::LeftButton, {}, pane->BTN_submit->rect().center());
    EXPECT_EQ(pane->last_notice, 8000858);
    QStringList seen;
    ASSERT_TRUE(run_until(
        [&] {
            seen.clear();
            return tell_servers("json 4801", &seen) && !seen.isEmpty();
        },
        10000));
    EXPECT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.join("\n").contains(R"("survey_answer_contents":"1|3")"))
        << qPrintable(seen.join("\n"));
    EXPECT_TRUE(pane->answers_locked());
    EXPECT_EQ(pane->BTN_submit->Caption(), dictionary_text(8000848));
    grab("survey-pane-sent");
}

// The memo pane's result card of the demo's survey memos, by clicks.
class SurveyResultRoad : public SurveyPaneRoad {
protected:
    // The user logged in with the memo pane beside the lists and the memo card shown.
    bool memos_of(const QString& id, const QString& password) {
        if (!start_client(company_rules(), "[program]\nvisible_right_tab=1\n") ||
            !log_in(id, password) || !start_button_ran())
            return false;
        form->resize(1000, 760);
        TOnGraphicButton* memos = func_button("DEMO_MSG");
        if (!memos) return false;
        QTest::mouseClick(memos, Qt::LeftButton, {}, memos->rect().center(), apart());
        return run_until([&] { return form->main_layout().TR_recv_msg_list->isVisible(); }, 10000);
    }
    // The memo of the key chosen in the list of the title tab's code; the pane once its result
    // card is built.
    TNY_survey_panel* result_of(const char* tab_code, const QString& key) {
        TNY_main_layout& m = form->main_layout();
        TOnGraphicButton* tab = nullptr;
        for (TOnGraphicButton* b : m.title_tabs().FC_msg_tab_btns)
            if (b->Code == QLatin1String(tab_code)) tab = b;
        if (!tab) return nullptr;
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center(), apart());
        TOnTreeviewWidget* tree =
            QString(tab_code) == u"msg_send" ? m.TR_send_msg_list : m.TR_recv_msg_list;
        TOnTreeNode* node = nullptr;
        if (!run_until([&] { return tree->isVisible() && (node = memo_node(tree, key)); }, 10000))
            return nullptr;
        tree->MakeVisible(node);
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, node), apart());
        TNY_survey_panel* pane = nullptr;
        run_until(
            [&] {
                pane = form->findChild<TNY_survey_panel*>("PA_vote");
                return pane && pane->isVisible() && pane->CARD_result->isVisible() &&
                       !pane->FC_vote_list.empty();
            },
            10000);
        return pane && pane->CARD_result->isVisible() ? pane : nullptr;
    }
    static const TNY_survey_count_label* count_of(TNY_survey_panel* pane, int choice) {
        for (const TNY_survey_count_label& c : pane->FC_count_labels)
            if (c.choice == choice) return &c;
        return nullptr;
    }
};

TEST_F(SurveyResultRoad, ASentSurveysResultShowsItsVotersSavesItsReportAndIsShared) {
    ASSERT_TRUE(memos_of("demo1", "demo1pw"));
    TNY_survey_panel* pane = result_of("msg_send", "MEMO_DEMO_POLL_SENT");
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->survey_type, "RESULT");
    EXPECT_TRUE(pane->BTN_survey_share->isVisible());
    EXPECT_TRUE(pane->BTN_survey_save->isVisible());
    EXPECT_TRUE(pane->LA_survey_count->text().contains("3"))
        << qPrintable(pane->LA_survey_count->text());
    // Counts where votes were given; the day nobody chose has a bar and no count.
    ASSERT_EQ(pane->FC_count_labels.size(), 2u);
    const TNY_survey_count_label* wednesday = count_of(pane, 2);
    ASSERT_TRUE(wednesday && count_of(pane, 1));
    EXPECT_FALSE(count_of(pane, 3));
    EXPECT_EQ(wednesday->label->text(),
              dictionary_text(8000135).replace(QStringLiteral("%s"), QStringLiteral("2")));
    ASSERT_EQ(pane->FC_bars.size(), 3u);
    EXPECT_EQ(pane->FC_bars[1]->Max(), 4);
    EXPECT_EQ(pane->FC_bars[1]->Position(), 2);
    EXPECT_EQ(pane->FC_bars[2]->Position(), 0);
    grab("survey-pane-result-sent");

    // Who chose Wednesday: the people popup under the count.
    QString voters;
    once_window_shown<TFM_view_kinds>(form.get(), [&](TFM_view_kinds* popup) {
        voters = popup->FC_value;
        grab_with("survey-pane-voters", popup);
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    QTest::mouseClick(wednesday->label, Qt::LeftButton, {}, wednesday->label->rect().center());
    ASSERT_TRUE(run_until([&] { return !voters.isEmpty(); }, 10000));
    EXPECT_EQ(voters, "demo2|demo3");

    // The report, into the file the save dialog names.
    set_shell_programs("true", "pkexec");
    const QString report = dir.path() + "/report.txt";
    {
        TNY_dialog_script script;
        script.answer(umk_ok, report, udk_file_dialog);
        QTest::mouseClick(pane->BTN_survey_save, Qt::LeftButton, {},
                          pane->BTN_survey_save->rect().center());
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked().front().text("file_name"),
                  QString::fromUtf8("설문결과_Offsite day.txt"));
    }
    set_shell_programs("xdg-open", "pkexec");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Q. Which day suits the offsite?")) << qPrintable(text);
    EXPECT_TRUE(text.contains("3. Thursday : ")) << qPrintable(text);
    EXPECT_TRUE(text.contains("A walk along the harbour")) << qPrintable(text);

    // Shared: a new memo that forwards this one and carries its result.
    QTest::mouseClick(pane->BTN_survey_share, Qt::LeftButton, {},
                      pane->BTN_survey_share->rect().center());
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return (memo = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    EXPECT_TRUE(memo->FC_share_survey);
    EXPECT_EQ(memo->FC_share_survey_key, "MEMO_DEMO_POLL_SENT");
    grab_with("survey-pane-shared", memo);
    memo->force_close = true;
    memo->close();
}

TEST_F(SurveyResultRoad, AReceivedSurveysResultOffersOnlyItsReport) {
    // Ben received the survey whose result shows.
    ASSERT_TRUE(memos_of("demo2", "demo2pw"));
    TNY_survey_panel* pane = result_of("msg_recv", "MEMO_DEMO_POLL_DONE");
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->survey_type, "SHARE_RESULT");
    EXPECT_FALSE(pane->BTN_survey_share->isVisible());
    EXPECT_TRUE(pane->BTN_survey_save->isVisible());
    const TNY_survey_count_label* coffee = count_of(pane, 1);
    ASSERT_TRUE(coffee);
    EXPECT_FALSE(count_of(pane, 2));
    grab("survey-pane-result-received");
}

TEST_F(SurveyResultRoad, TheDemosOpenSurveyIsAnsweredAndThenShowsItsCount) {
    ASSERT_TRUE(memos_of("demo1", "demo1pw"));
    TOnTreeviewWidget* tree = form->main_layout().TR_recv_msg_list;
    TOnTreeNode* node = nullptr;
    ASSERT_TRUE(run_until([&] { return (node = memo_node(tree, "MEMO_DEMO_POLL_OPEN")); }, 10000));
    TNY_survey_panel* pane = answer_form_of(tree, node);
    ASSERT_TRUE(pane);
    ASSERT_EQ(pane->survey_type, "SUBMIT");
    for (const TNY_survey_answer_control& c : pane->FC_answer_controls) {
        if (c.box && c.choice != 2)
            QTest::mouseClick(c.box, Qt::LeftButton, {}, c.box->rect().center(), apart());
        if (c.text) {
            c.text->setFocus();
            QTest::keyClicks(c.text, "No fish");
        }
    }
    {
        TNY_dialog_script script;
        script.answer(umk_ok);
        QTest::mouseClick(pane->BTN_submit, Qt::LeftButton, {}, pane->BTN_submit->rect().center());
    }
    ASSERT_EQ(pane->last_notice, 8000858);
    QStringList seen;
    ASSERT_TRUE(
        run_until([&] { return tell_servers("json 4801", &seen) && !seen.isEmpty(); }, 10000));

    // Another memo and back: the survey shows its count, with demo1's choices.
    TOnTreeNode* welcome = memo_node(tree, "MEMO_DEMO_WELCOME");
    ASSERT_TRUE(welcome);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, welcome), apart());
    TNY_survey_panel* result = result_of("msg_recv", "MEMO_DEMO_POLL_OPEN");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->LA_survey_count->text().contains("1"))
        << qPrintable(result->LA_survey_count->text());
    EXPECT_TRUE(count_of(result, 1) && count_of(result, 3));
    EXPECT_FALSE(count_of(result, 2));
    ASSERT_EQ(result->FC_bars.size(), 3u);
    EXPECT_EQ(result->FC_bars[0]->Position(), 1);
    grab("survey-pane-demo-answered");
}
