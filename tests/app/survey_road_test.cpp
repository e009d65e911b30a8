// The survey of a received memo in the assembled client against the local servers, reached by
// clicks: the message box from the overflow menu, the row of a survey memo that arrives, its
// survey link, then
// the answers ticked, typed and sent from the survey window.
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <cstdlib>

#include "addons/survey_form.h"
#include "addons/survey_panel.h"
#include "assembled_client.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_control.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "main/main_menus.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"

namespace {

template <class T>
T* shown() {
    return shown_window<T>();
}

class SurveyRoad : public InoutBoxRoad {};

// The box of a label's drawn text: its pixels unlike the label's ground at its corner.
QRect ink_box(QLabel* label) {
    const QImage shot = label->grab().toImage();
    const QRgb ground = shot.pixel(shot.width() - 1, shot.height() - 1);
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                    std::abs(qBlue(p) - qBlue(ground)) >
                150)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

}  // namespace

TEST_F(SurveyRoad, AReceivedSurveyOpensFromTheMessageBoxAndIsAnswered) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, survey_row_point(box), apart());
    ASSERT_TRUE(run_until([&] { return box->LA_msg_survey_detail->isVisible(); }, 5000));
    // The link's words stand on the line of their title ("Survey"), where a person clicks them.
    const QRect title = ink_box(box->LA_msg_survey), link = ink_box(box->LA_msg_survey_detail);
    ASSERT_FALSE(title.isEmpty());
    ASSERT_FALSE(link.isEmpty());
    const QPoint link_top = box->LA_msg_survey_detail->mapTo(box, QPoint(0, link.top()));
    EXPECT_NEAR(link_top.y(), box->LA_msg_survey->mapTo(box, QPoint(0, title.top())).y(), 4);
    QTest::mouseClick(box->LA_msg_survey_detail, Qt::LeftButton, {}, link.center(), apart());
    ASSERT_TRUE(run_until([] { return shown<TFM_survey>() != nullptr; }, 10000));
    TFM_survey* w = shown<TFM_survey>();
    EXPECT_EQ(w->survey_type, "SUBMIT");
    EXPECT_EQ(w->form_key(),
              "FM_survey_" + survey_row(box)->DataAs<TNY_msglist_item>()->Flineinfo->Linekey);
    ASSERT_EQ(w->panel->FC_answer_controls.size(), 4u);
    for (const TNY_survey_answer_control& c : w->panel->FC_answer_controls)
        if (c.box && c.choice != 2)
            QTest::mouseClick(c.box, Qt::LeftButton, {}, c.box->rect().center(), apart());
    QTextEdit* text = w->panel->FC_answer_controls[3].text;
    ASSERT_TRUE(text);
    text->setFocus();
    QTest::keyClicks(text, "Friday is fine");
    QDir().mkpath(NY_SCREENS_DIR);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/survey-road-submit.png"));
    TNY_dialog_script script;
    script.answer(umk_ok);
    QTest::mouseClick(w->panel->BTN_submit, Qt::LeftButton, {},
                      w->panel->BTN_submit->rect().center());
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(w->panel->last_notice, 8000858);
    EXPECT_TRUE(w->panel->answers_locked());
    EXPECT_EQ(w->panel->BTN_submit->Caption(), dictionary_text(8000848));
    grab_with("survey-road-box", w);
}

// A survey memo arrives while the box is open and waits in the taskbar; a double click on its
// row brings its read window up: the vote stands under the body, and the body keeps its room.
TEST_F(SurveyRoad, AWaitingSurveyMemoOpenedFromTheBoxShowsItsBodyAboveTheVote) {
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, survey_row_point(box));
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            read = shown<TFM_recv_msg>();
            return read && read->showing_end && read->PA_vote && read->PA_vote->isVisible();
        },
        15000));
    run_until([] { return false; }, 300);
    grab_with("survey-road-read-window", read);
    EXPECT_GE(read->height(), 780);
    EXPECT_GE(read->minimumHeight(), 780);
    ASSERT_TRUE(read->DED_msg_content);
    EXPECT_GE(read->DED_msg_content->height(), 150);
    EXPECT_GE(read->PA_vote->height(), 250);
}
