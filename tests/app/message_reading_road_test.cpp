// The memo panes a person reads in the assembled client: the main window's reading pane before a
// memo is chosen shows its placeholder alone, and the message box's memo rows draw their
// attachment and survey marks with their transparent parts.
#include <gtest/gtest.h>

#include <QLabel>

#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "looks_pixels.h"
#include "views/message_tab.h"

namespace {

class MessageReadingRoad : public InoutBoxRoad {};

TEST_F(MessageReadingRoad, TheEmptyReadingPaneShowsOnlyItsPlaceholder) {
    ASSERT_TRUE(link_built_skin());
    ASSERT_TRUE(start_client(company_rules(), "[program]\nvisible_right_tab=1\n"));
    ASSERT_TRUE(log_in());
    form->resize(1000, 700);
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(show_tab(800011, m.CARD_tab_msg));
    run_until([] { return false; }, 500);
    grab("message-reading-empty-pane");
    ASSERT_TRUE(m.PA_tab_right_msg_empty->isVisible());
    // No label of a memo's header shows through behind the placeholder.
    for (QLabel* l : form->findChildren<QLabel*>()) {
        if (!l->objectName().startsWith(QLatin1String("LA_msg_"))) continue;
        EXPECT_FALSE(l->isVisible()) << qPrintable(l->objectName() + ": " + l->text());
    }
}

TEST_F(MessageReadingRoad, TheBoxsMemoRowsKeepTheTransparencyOfTheirMarks) {
    ASSERT_TRUE(link_built_skin());
    TFM_inout_box* box = box_with_survey_memo();
    ASSERT_TRUE(box);
    TOnTreeNode* node = survey_row(box);
    ASSERT_TRUE(node);
    run_until([] { return false; }, 300);
    const QImage shot = box->TR_msg_list->grab().toImage();
    box->grab().save(QStringLiteral(NY_SCREENS_DIR "/message-reading-box-marks.png"));
    const TRect r = box->TR_msg_list->DisplayRect(node);
    // The row's ground is light: no solid dark square (text strokes are thin) stands on it.
    const QRect row(r.Left, r.Top, r.Width(), r.Height());
    const auto solid_dark = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 6; ++y)
            for (int x = x0; x < x0 + 6; ++x)
                if (x >= shot.width() || y >= shot.height() || qGray(shot.pixel(x, y)) > 40)
                    return false;
        return true;
    };
    int squares = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (solid_dark(x, y)) ++squares;
    EXPECT_EQ(squares, 0) << "dark squares on the survey memo's row";
}

}  // namespace
