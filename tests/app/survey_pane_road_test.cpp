// The survey pane of the main window's message tab in the assembled client against the local
// servers: the bot's survey memo chosen in the received tree shows its answer form under the
// memo; ticked and typed answers go to the notification server.
#include <QSplitter>
#include <QTextEdit>

#include "addons/survey_panel.h"
#include "assembled_client.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_control.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "layout/main_layout.h"
#include "model/list_rows.h"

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
};

TOnTreeNode* survey_node(TOnTreeviewWidget* tree) {
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (const auto* row = n->DataAs<TNY_msglist_item>())
            if (row->Flineinfo && row->Flineinfo->survey) return n;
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
    TOnTreeNode* node = survey_node(tree);
    tree->MakeVisible(node);
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, node), apart());
    TNY_survey_panel* pane = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            pane = form->findChild<TNY_survey_panel*>("PA_vote");
            return pane && pane->isVisible() && !pane->FC_answer_controls.empty();
        },
        10000));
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
