// The message tab of the assembled client as a person sees it, in the white and the dark skin:
// the function bar's buttons each with a picture of their own, the box bar's tabs side by side
// with whole captions in a narrow pane, the senders' pictures of the memo rows and of the
// compose window's To entry, and the first run on a new PC looking like a later one. Every
// step is an input event; each look is grabbed under build/test/screens/.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include "app/message_tab_wiring.h"
#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "forms/form_list.h"
#include "graphics/canvas.h"
#include "inout_box_road.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "layout/title_tab_buttons.h"
#include "main/main_menus.h"
#include "memo/send_msg_form.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "settings_ui/setup_form.h"
#include "views/message_tab.h"

namespace {

// The number of distinct colours in an area of a picture.
int colours_in(const QImage& image, const QRect& area) {
    QSet<QRgb> seen;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFFu);
    return int(seen.size());
}
// The share of pixels of an area that are (nearly) black.
double black_share(const QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty()) return 1.0;
    qint64 black = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 24) ++black;
    return double(black) / double(r.width() * r.height());
}

// Whether a row of the picture holds length (nearly) black pixels side by side: the clear
// edge of a mark pasted as a dark square does, text strokes never.
bool has_dark_run(const QImage& image, int length) {
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 40 ? run + 1 : 0;
            if (run >= length) return true;
        }
    }
    return false;
}

class MessageTabLookRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    // The white (0) or the dark (1) skin, as the settings window's theme choice applies it.
    static void use_theme(int theme) {
        update_config([theme](TNY_dadi_config& c) { c.Env_thema = theme; });
        form_list()->apply_image_file_windows();
        form_list()->apply_skin_color_windows(config()->Env_skin_color);
        run_until([] { return false; }, 100);
    }
    static QString theme_name(int theme) {
        return theme ? QStringLiteral("dark") : QStringLiteral("white");
    }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center(), apart());
    }
    // The function bar, brought out by the pointer at the top of the list area.
    QWidget* shown_bar() {
        TNY_main_layout& m = form->main_layout();
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        const auto brought = [&] {
            // The top band of the list shown (under the box bar on the message card).
            QWidget* list = m.FC_current_tab_kind_ctrl && m.FC_current_tab_kind_ctrl->isVisible()
                                ? m.FC_current_tab_kind_ctrl
                                : m.PA_tab_card;
            QTest::mouseMove(list, QPoint(20, 4));
            return bar->isVisible() &&
                   bar->findChildren<TOnGraphicButton*>("BTN_func_server").size() ==
                       func_button_count();
        };
        return bar && run_until(brought, 10000) ? bar : nullptr;
    }
    // Clicks the server button of the code on the bar; false when it is not there.
    bool press_bar_button(const char* code) {
        TOnGraphicButton* b = bar_button(code);
        if (b) click(b);
        return b != nullptr;
    }
    // The client started with the company's rules and the further settings, logged in.
    bool started(const QByteArray& ini = {}) {
        return start_client(company_rules(), ini) && log_in() && start_button_ran();
    }
    // The server button of the code on the shown bar (null when it is not there).
    TOnGraphicButton* bar_button(const char* code) {
        QWidget* bar = shown_bar();
        const TNY_dadi_btn_object* object = func_btn_list().find_button(code);
        if (!bar || !object) return nullptr;
        for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
            if (func_btn_list().get_btn_info(b->property("Tag").toInt()) == object) return b;
        return nullptr;
    }
};

// On a new PC, before any settings file exists, the logged-in window paints its tree and its
// bottom news bar in the skin's colours, as every later run does, never black.
TEST_F(MessageTabLookRoad, TheFirstRunOnANewPcLooksLikeALaterRun) {
    first_run = true;
    ASSERT_TRUE(start_client(company_rules()));
    grab("first-run-login-card");
    ASSERT_TRUE(type_ds_port_in_settings(*form, ports.value("ds")));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return row(m.TR_user_buddy, "My team"); }, 10000));
    QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
    run_until([] { return false; }, 400);
    grab("first-run-main");
    const QImage shot = form->grab().toImage();
    const auto area = [&](QWidget* part) {
        return QRect(part->mapTo(form.get(), QPoint(0, 0)), part->size());
    };
    EXPECT_LT(black_share(shot, area(m.TR_user_buddy)), 0.2) << "the tree paints black";
    auto* news = form->findChild<QWidget*>("VERTSCR_news");
    ASSERT_TRUE(news);
    if (news->isVisible())
        EXPECT_LT(black_share(shot, area(news)), 0.2) << "the news bar paints black";
}

// Each button of the function bar shows a picture of its own: the list tabs their skin
// pictures, the buttons without one their caption's initials on the skin's empty picture.
TEST_F(MessageTabLookRoad, EachFunctionBarButtonShowsAPictureOfItsOwnInBothSkins) {
    ASSERT_TRUE(started());
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme_name(theme).toStdString());
        use_theme(theme);
        ASSERT_TRUE(press_bar_button("DEMO_MSG"));
        QWidget* bar = shown_bar();
        ASSERT_TRUE(bar);
        QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->height() - 4));
        run_until([] { return false; }, 200);
        grab("message-tab-func-bar-" + theme_name(theme));
        const QList<TOnGraphicButton*> buttons =
            bar->findChildren<TOnGraphicButton*>("BTN_func_server");
        std::vector<std::pair<QString, QImage>> looks;
        for (TOnGraphicButton* b : buttons) {
            const QImage look = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_GT(colours_in(look, look.rect()), 4) << qPrintable(b->toolTip()) << " is blank";
            looks.emplace_back(b->toolTip(), look);
        }
        // Two buttons that show initials may share a letter; a picture of its own never.
        const auto initial = [](const QString& caption) { return caption.left(1).toUpper(); };
        for (size_t i = 0; i < looks.size(); ++i)
            for (size_t j = i + 1; j < looks.size(); ++j)
                if (!buttons[int(i)]->InitialName || !buttons[int(j)]->InitialName ||
                    initial(looks[i].first) != initial(looks[j].first))
                    EXPECT_TRUE(looks[i].second != looks[j].second)
                        << qPrintable(looks[i].first) << " and " << qPrintable(looks[j].first)
                        << " show the same picture";
    }
}

// In a narrow message pane the box bar's tabs stand side by side, none over another, each as
// wide as its whole caption on one line; the row ends at the pane's edge.
TEST_F(MessageTabLookRoad, TheBoxBarsTabsStandApartWithWholeCaptionsInANarrowPane) {
    ASSERT_TRUE(started("[program]\nmain_topbtn_open_inout_box=1\n[message]\nuse_msg_noti=1\n"));
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    // The message tab first, then the alert box's button brings the box bar.
    ASSERT_TRUE(press_bar_button("DEMO_MSG"));
    ASSERT_TRUE(press_bar_button("DEMO_ALRAM"));
    ASSERT_TRUE(run_until([&] { return tab->PA_inout_top_menu->isVisible(); }, 5000));
    click(tab->BTN_recv_msg);
    // Each skin applied to the open tab.
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme_name(theme).toStdString());
        use_theme(theme);
        form->resize(320, 700);
        // The pointer away from the function bar, which then hides.
        QTest::mouseMove(tab->PA_inout_top_menu, QPoint(tab->PA_inout_top_menu->width() - 8, 30));
        run_until([] { return false; }, 400);
        grab("message-tab-box-bar-narrow-" + theme_name(theme));
        std::vector<TOnGraphicButton*> shown;
        for (TOnGraphicButton* b :
             {tab->BTN_recv_msg_noread, tab->BTN_recv_msg, tab->BTN_recv_msg_noti,
              tab->BTN_send_msg, tab->BTN_send_msg_res, tab->BTN_recv_link})
            if (b->isVisibleTo(tab->PA_inout_top_menu)) shown.push_back(b);
        ASSERT_GE(shown.size(), 4u);
        for (size_t i = 0; i < shown.size(); ++i) {
            TNY_canvas measure(static_cast<QImage*>(nullptr));
            measure.Font = shown[i]->Font;
            EXPECT_GE(shown[i]->width() - 8, measure.TextWidth(shown[i]->Caption()))
                << qPrintable(shown[i]->Caption()) << " does not fit on one line";
            EXPECT_EQ(shown[i]->y(), 0) << qPrintable(shown[i]->Caption());
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << qPrintable(shown[i]->Caption()) << " and " << qPrintable(shown[j]->Caption())
                    << " overlap";
        }
        // The first tabs stay whole and reachable at the pane's left.
        EXPECT_EQ(shown.front()->x(), 0);
        form->resize(420, 700);
    }
}

// The compose window opened for a demo person, who has no picture of his own: his entry in the
// To box shows a picture (his presence or his initial), never an empty square, in both skins.
TEST_F(MessageTabLookRoad, TheComposeWindowsToEntryShowsAPictureForAPersonInBothSkins) {
    ASSERT_TRUE(started());
    // The tree the start button showed: the organisation.
    TOnTreeviewWidget* tree = form->main_layout().FC_current_treeview;
    ASSERT_TRUE(tree && tree->isVisible());
    ASSERT_TRUE(run_until([&] { return row(tree, "My team"); }, 10000));
    TNY_person_menus& menus = form->main_layout().person_menus();
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme_name(theme).toStdString());
        use_theme(theme);
        TOnTreeNode* group = row(tree, "My team");
        ASSERT_TRUE(group);
        if (!group->Expanded())
            QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, group), apart());
        // The opened group laid out before the click on its person.
        ASSERT_TRUE(run_until(
            [&] {
                TOnTreeNode* ben = row(tree, "Ben Demo");
                return ben && tree->DisplayRect(ben).Height() > 0;
            },
            3000));
        run_until([] { return false; }, 300);
        QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, row(tree, "Ben Demo")), apart());
        ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
        menus.PM_user_buddy->setActiveAction(menus.PM_user_msg);
        QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
        TFM_send_msg* memo = nullptr;
        ASSERT_TRUE(run_until([&] { return memo = shown_window<TFM_send_msg>(); }, 10000));
        TOnListEditor* to = memo->ED_dest_user;
        ASSERT_TRUE(run_until([&] { return to->Count() == 1; }, 5000));
        use_theme(theme);
        run_until([] { return false; }, 200);
        grab_with("compose-to-entry-" + theme_name(theme), memo);
        const QImage look = to->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const TOnListValue* ben = to->Values().Items(0);
        ASSERT_TRUE(ben);
        // The entry's picture square at its left: more than the editor's ground shows in it.
        const int side = to->PictureSize() - 2;
        const QRect picture(ben->DrawLeft + 2, (look.height() - side) / 2, side, side);
        EXPECT_GT(colours_in(look, picture.adjusted(side / 4, side / 4, -side / 4, -side / 4)), 3)
            << "the entry's picture is an empty square";
        memo->force_close = true;
        memo->close();
        ASSERT_TRUE(run_until([] { return !shown_window<TFM_send_msg>(); }, 5000));
    }
}

}  // namespace

// The pane beside the lists opened on the message tab with no memo chosen: the reading pane
// shows its placeholder over the whole pane, none of the header's captions ("From", "To") in
// front of it. The sent list's poll mark keeps its clear parts: the row shows through them,
// never a dark square.
TEST_F(MessageTabLookRoad, TheEmptyReadingPaneShowsOnlyItsPlaceholderAndMarksKeepTheirClearParts) {
    ASSERT_TRUE(started());
    use_theme(0);
    TNY_main_layout& m = form->main_layout();
    TNY_message_tab* tab = main_message_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(press_bar_button("DEMO_MSG"));
    ASSERT_TRUE(m.FC_tab_visible_menu);
    if (!m.FC_tab_right_visible) click(m.FC_tab_visible_menu);
    ASSERT_TRUE(run_until(
        [&] { return m.FC_tab_right_visible && m.PA_tab_right_msg_empty->isVisible(); }, 5000));
    run_until([] { return false; }, 200);
    grab("message-tab-empty-reading-pane");
    QWidget* card = m.CARD_tab_right_msg;
    int captions = 0;
    for (QLabel* l : m.PA_tab_right_msg_form->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        ++captions;
        QWidget* top = card->childAt(l->mapTo(card, l->rect().center()));
        EXPECT_TRUE(top == m.PA_tab_right_msg_empty || m.PA_tab_right_msg_empty->isAncestorOf(top))
            << qPrintable(l->objectName()) << " \"" << qPrintable(l->text())
            << "\" shows in the empty pane";
    }
    EXPECT_GT(captions, 0) << "the header was not laid out under the placeholder";

    TOnGraphicButton* sent_tab = nullptr;
    for (TOnGraphicButton* b : m.title_tabs().FC_msg_tab_btns)
        if (b->Code == u"msg_send") sent_tab = b;
    ASSERT_TRUE(sent_tab);
    click(sent_tab);
    TOnTreeviewWidget* sent = m.TR_send_msg_list;
    ASSERT_TRUE(run_until([&] { return sent->isVisible() && row(sent, {}); }, 10000));
    run_until([] { return false; }, 300);
    grab("message-tab-sent-list-marks");
    const QImage look = sent->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(has_dark_run(look, 12)) << "a mark of the sent list sits on a dark square";
}
