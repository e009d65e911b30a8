// A walk through the assembled client's windows in the white and in the dark theme, each opened
// as a person opens it (function bar, tabs, double clicks, person and tray menus, the message
// box's rows), each grabbed into a picture to look at (folder NY_LOOKS_DIR, else
// build/test/screens/looks/) and each checked to show more than an empty ground; the texts of
// the settings pages and the message box's kinds, the find edit's box and the person search's
// presence pictures are checked where a person reads them.
#include <QAbstractItemView>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTimer>

#include "addons/survey_form.h"
#include "controls/on_check_box.h"
#include "controls/on_list_view.h"
#include "controls/on_section_label.h"
#include "dialogs/dialog_answerer.h"
#include "forms/scheme_form.h"
#include "inout_box_road.h"
#include "layout/layout_panels.h"
#include "layout/person_menus.h"
#include "layout/title_tab_buttons.h"
#include "looks_pixels.h"
#include "main/main_form.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_form.h"
#include "model/list_rows.h"
#include "room/chat_form.h"
#include "room/collect_view.h"
#include "search/search_form.h"

namespace {

QString looks_dir() {
    return qEnvironmentVariable("NY_LOOKS_DIR", QStringLiteral(NY_SCREENS_DIR "/looks"));
}

// Share of the picture that differs from its most common colour: an empty ground gives 0.
double drawn_share(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) ++counts[image.pixel(x, y) & 0xFFFFFFu];
    int most = 0, all = 0;
    for (const int n : counts) {
        most = std::max(most, n);
        all += n;
    }
    return all ? 1.0 - double(most) / all : 0.0;
}

// The rows of a list whose title, in the area the call gives, stands out from the row's ground
// (its lower right corner); how many were looked at.
int rows_with_readable_titles(TOnTreeviewWidget* tree,
                              const std::function<QRect(TOnTreeNode*, const TRect&)>& title) {
    const QImage shot = tree->grab().toImage();
    int rows = 0;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        const TRect r = tree->DisplayRect(n);
        if (r.Height() <= 0 || r.Bottom > tree->height()) continue;
        const QRect area = title(n, r);
        if (area.isEmpty()) continue;
        const QRgb ground = shot.pixel(r.Right - 4, r.Bottom - 4);
        EXPECT_GT(marked_pixels(shot, area, ground, kReadable), 20) << qPrintable(n->Text);
        ++rows;
    }
    return rows;
}

// The sender's name of a memo row: right of its picture, in the row's upper half.
QRect memo_title(TOnTreeNode* n, const TRect& r) {
    auto* item = n->DataAs<TNY_msglist_item>();
    if (!item || item->Fpic_rect.Width() <= 0) return {};
    return {item->Fpic_rect.Right + 8, r.Top + 2, 70, r.Height() / 2 - 2};
}

// How far two colours lie apart, summed over the channels.
int colour_distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The colour most pixels of the area have: the ground under a text.
QRgb ground_colour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), best = it.key();
    return best;
}

// The enabled check boxes and labels with a caption shown in the window stand out from their
// ground, as the window paints them; how many were looked at.
int readable_texts(QWidget* window) {
    const QImage shot = window->grab().toImage();
    int seen = 0;
    const auto check = [&](QWidget* w, const QString& caption) {
        if (!w->isVisible() || !w->isEnabled() || caption.trimmed().isEmpty() || w->width() < 30 ||
            w->height() < 8)
            return;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // Only what shows: inside the window, not scrolled away or covered at its middle.
        const QRect shown = w->visibleRegion().boundingRect();
        if (!shot.rect().contains(r) || shown.size() != w->size()) return;
        if (QWidget* top = window->childAt(r.center()); top != w && !w->isAncestorOf(top)) return;
        // At least as a light grey hint on white does; black on the dark ground does not.
        EXPECT_GT(marked_pixels(shot, r, ground_colour(shot, r), 150), 10) << qPrintable(caption);
        ++seen;
    };
    for (TOnCheckBox* b : window->findChildren<TOnCheckBox*>()) check(b, b->Caption());
    for (TOnSectionLabel* l : window->findChildren<TOnSectionLabel*>()) check(l, l->Caption());
    return seen;
}

// Each shown item's caption stands out from the ground where it starts (the item's ground runs
// from its left edge to its right).
void expect_menu_captions_stand_out(QMenu* menu) {
    const QImage shot = menu->grab().toImage();
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator() || !a->isEnabled()) continue;
        const QRect r = menu->actionGeometry(a);
        const QRect start(r.left() + 36, r.top() + 4, 40, r.height() - 8);
        EXPECT_GT(marked_pixels(shot, start, shot.pixel(r.left() + 34, r.top() + 2), kReadable), 10)
            << qPrintable(a->text().section(QChar(20), 0, 0));
    }
}

class LooksPassRoad : public InoutBoxRoad, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        InoutBoxRoad::SetUp();
        ASSERT_TRUE(link_built_skin());
        // The demo's own rules, the message box and the organisation tab.
        QJsonArray rules{rule("FUNC_BOX_1")};
        rules.append(rule("FUNC_ORG_30"));
        control = true;
        bot = "demo3";
        ASSERT_TRUE(start_client(rules, "[skin]\nthema=" + QByteArray::number(GetParam()) + "\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
        form->resize(420, 760);
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // Grabs the widget as the step's picture and checks it shows something on its ground.
    void look(QWidget* w, const QString& name) {
        ASSERT_NE(w, nullptr) << qPrintable(name);
        run_until([] { return false; }, 250);
        const QImage shot = w->grab().toImage();
        QDir().mkpath(looks_dir());
        shot.save(looks_dir() + QStringLiteral("/%1-%2-%3.png")
                                    .arg(GetParam() ? "dark" : "white")
                                    .arg(++step_, 2, 10, QChar('0'))
                                    .arg(name));
        EXPECT_GT(drawn_share(shot), 0.01) << qPrintable(name);
    }
    static void close_window(QWidget* w) {
        if (auto* f = qobject_cast<TNY_form*>(w)) f->force_close = true;
        if (w) w->close();
        run_until([] { return false; }, 100);
    }
    static void choose(QMenu* menu, QAction* item) {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    int step_ = 0;
};

}  // namespace

TEST_P(LooksPassRoad, EveryWindowAPersonOpensShowsItsControls) {
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* tree = buddy();
    TOnTreeNode* team = row(tree, "My team");
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    look(form.get(), "main-buddy");
    // The find edit and its rounded frame read as one box: the edit's ground is the frame's,
    // also in the strip its clear button keeps free at the right.
    {
        const QImage bar = m.PA_buddy_find->grab().toImage();
        const QRect edit = m.FC_find_edit->geometry(), frame = m.FC_find_edit_shape->geometry();
        const QRgb inside = bar.pixel(edit.right() - 3, edit.center().y());
        const QRgb strip = bar.pixel((edit.right() + frame.right()) / 2, frame.center().y());
        EXPECT_LT(colour_distance(inside, strip), 12) << std::hex << inside << " " << strip;
    }

    // The organisation chart by its tab, a department opened.
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return chart->isVisible() && chart->Items.Count() > 0; }, 10000))
        << qPrintable(m.FC_current_treeview ? m.FC_current_treeview->objectName() : "none")
        << " shown " << chart->isVisible() << " rows " << chart->Items.Count();
    EXPECT_NE(open_department(chart, "Engineering"), nullptr);
    look(form.get(), "main-org");
    // Back to the contacts.
    auto* contacts = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    if (contacts) QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center());
    ASSERT_TRUE(run_until([&] { return tree->isVisible(); }, 5000));

    // The tray menu.
    QMenu* tray = form->TRAY_velmor->contextMenu();
    ASSERT_NE(tray, nullptr);
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    look(tray, "tray-menu");
    expect_menu_captions_stand_out(tray);
    tray->hide();

    // Cleo's chat window by a double click on her row.
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row(tree, "Cleo Demo")), apart());
    TFM_chat* chat = nullptr;
    ASSERT_TRUE(run_until(
        [&] { return (chat = shown_window<TFM_chat>()) != nullptr && chat->room_item(); }, 5000));
    look(chat, "chat-window");
    // The frame's caption shows the program's icon at its left, as the other windows' do.
    {
        ASSERT_NE(chat->Skin_form, nullptr);
        const QImage frame = chat->Skin_form->grab().toImage();
        const int left = chat->Skin_form->Formiconleft;
        EXPECT_GT(marked_pixels(frame, QRect(left, 2, 18, 24), frame.pixel(left - 4, 14)), 20);
    }
    // The room's collection of pictures and files by the title bar's button.
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton, {},
                      chat->BTN_top_collect->rect().center(), apart());
    TFM_collect_view* collection = nullptr;
    ASSERT_TRUE(run_until(
        [&] { return (collection = shown_window<TFM_collect_view>()) != nullptr; }, 5000));
    look(collection, "collection");
    close_window(collection);
    close_window(chat);

    // A memo to Ben from his row's person menu.
    TNY_person_menus& menus = m.person_menus();
    ASSERT_TRUE(choose_person(tree, "My team", "Ben Demo"));
    QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, tree->Selected()), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    look(menus.PM_user_buddy, "person-menu");
    expect_menu_captions_stand_out(menus.PM_user_buddy);
    choose(menus.PM_user_buddy, menus.PM_user_msg);
    TFM_send_msg* compose = nullptr;
    ASSERT_TRUE(
        run_until([&] { return (compose = shown_window<TFM_send_msg>()) != nullptr; }, 10000));
    run_until([] { return false; }, 1000);
    look(compose, "memo-compose");
    close_window(compose);

    // The chat and memo tabs of the function bar: their tab captions and their lists' titles
    // readable on the list's ground (dark in the dark skin).
    const auto chat_title = [](TOnTreeNode* n, const TRect&) {
        auto* item = n->DataAs<TNY_chatlist_item>();
        return item && !item->Fgroup ? qrect_of(item->Ftitle_rect) : QRect();
    };
    const struct {
        int text;
        QWidget* card;
        TOnTreeviewWidget* list;
        QWidget* tabs;
        std::function<QRect(TOnTreeNode*, const TRect&)> title;
        const char* name;
    } tabs[] = {
        {800010, m.CARD_tab_chat, m.TR_chat_list, m.PA_chat_list, chat_title, "main-chats"},
        {800011, m.CARD_tab_msg, m.TR_recv_msg_list, m.PA_msg_list, memo_title, "main-memos"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(show_tab(t.text, t.card));
        ASSERT_TRUE(run_until([&] { return t.list->Items.Count() > 0; }, 10000));
        look(form.get(), t.name);
        QTest::mouseMove(form.get(), QPoint(form->width() - 2, 2));
        run_until([] { return false; }, 400);
        expect_tab_captions_stand_out(t.tabs);
        EXPECT_GT(rows_with_readable_titles(t.list, t.title), 0);
    }
    ASSERT_TRUE(show_tab(800009, m.CARD_tab_buddy));

    // The collection again, now that the room list was read: its ground follows the skin
    // colour and its room rows' titles read on the list.
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row(tree, "Cleo Demo")), apart());
    ASSERT_TRUE(run_until(
        [&] { return (chat = shown_window<TFM_chat>()) != nullptr && chat->room_item(); }, 5000));
    QTest::mouseClick(chat->BTN_top_collect, Qt::LeftButton, {},
                      chat->BTN_top_collect->rect().center(), apart());
    ASSERT_TRUE(run_until(
        [&] {
            return (collection = shown_window<TFM_collect_view>()) != nullptr &&
                   collection->TR_chat_list->isVisible() &&
                   collection->TR_chat_list->Items.Count() > 0;
        },
        5000));
    look(collection, "collection-rooms");
    {
        const QImage shot = collection->grab().toImage();
        const QRgb ground = shot.pixel(shot.width() - 10, shot.height() / 2 + 40);
        // White on the white skin, dark on the dark one.
        EXPECT_EQ(qGray(ground) > 128, GetParam() == 0) << std::hex << ground;
        EXPECT_GT(rows_with_readable_titles(collection->TR_chat_list, chat_title), 0);
        // The chosen kind's caption stands out from its tab.
        TOnGraphicButton* kind = collection->select_tab();
        ASSERT_NE(kind, nullptr);
        const QImage tab = kind->grab().toImage();
        EXPECT_GT(marked_pixels(tab, tab.rect(), tab.pixel(3, tab.height() / 2), kReadable), 20);
    }
    close_window(collection);
    close_window(chat);

    // The search window's people card after a search.
    TFM_srh_user* search = show_srh_user(true);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(run_until([&] { return search->showing_end; }, 5000));
    QTest::keyClicks(search->ED_all, "Demo");
    QTest::keyClick(search->ED_all, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !search->result_ids().isEmpty(); }, 10000));
    look(search, "search-people");
    // Every person found shows a presence picture in the first column.
    {
        QAbstractItemView* view = search->LV_result->View();
        const QImage shot = view->viewport()->grab().toImage();
        const int rows = view->model()->rowCount();
        EXPECT_GE(rows, 2);
        for (int i = 0; i < rows; ++i) {
            const QRect cell = view->visualRect(view->model()->index(i, 0));
            const QRgb ground = shot.pixel(shot.width() - 4, cell.center().y());
            EXPECT_GT(
                marked_pixels(shot, QRect(cell.left(), cell.top(), 20, cell.height()), ground), 10)
                << "row " << i;
        }
    }
    search->FC_force_close = true;
    search->close();

    // The message box with the bot's survey memo chosen, its survey and its read window.
    TFM_inout_box* box = open_inout_box_from_menu(*form);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tell_servers("survey demo1"));
    ASSERT_TRUE(run_until([&] { return survey_row(box) != nullptr; }, 10000));
    const QPoint at = survey_row_point(box);
    QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {}, at, apart());
    ASSERT_TRUE(run_until([&] { return box->LA_msg_survey_detail->isVisible(); }, 5000));
    look(box, "message-box");
    // The read pane follows the skin: its header and command buttons white only on the white
    // skin, the sender's name and the body's text readable on their grounds.
    {
        const bool white = GetParam() == 0;
        QWidget* header = box->PA_tab_right_msg_title;
        const QImage head = header->grab().toImage();
        const QRgb ground = head.pixel(head.width() - 4, head.height() - 4);
        EXPECT_EQ(qGray(ground) > 128, white) << std::hex << ground;
        const QRect name(box->LA_msg_send_user->mapTo(header, QPoint(0, 0)),
                         box->LA_msg_send_user->size());
        EXPECT_GT(marked_pixels(head, name, ground, kReadable), 20);
        const QImage reply = box->BTN_tab_reply_msg->grab().toImage();
        EXPECT_EQ(qGray(reply.pixel(2, 2)) > 128, white) << std::hex << reply.pixel(2, 2);
        ASSERT_NE(box->DED_msg_content, nullptr);
        const QImage body = box->DED_msg_content->grab().toImage();
        const QRgb page = body.pixel(body.width() - 4, body.height() - 4);
        EXPECT_GT(marked_pixels(body, QRect(0, 0, body.width(), 40), page, kReadable), 20)
            << std::hex << page;
    }
    // The find bar's glyph buttons (the row height and the options menu) read on the bar.
    for (TOnGraphicButton* b : {box->FC_popup_selector, box->FC_find_popup_menu}) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(qPrintable(b->objectName()));
        const QImage shot = b->grab().toImage();
        EXPECT_GT(marked_pixels(shot, shot.rect(), shot.pixel(1, 1), kReadable), 10);
    }
    // The box kinds (received, sent, replies) read on the panel, the chosen one and the others.
    expect_tab_captions_stand_out(box->PA_card_msg_kind_btns);
    EXPECT_GT(rows_with_readable_titles(box->TR_msg_list, memo_title), 1);
    QTest::mouseClick(box->LA_msg_survey_detail, Qt::LeftButton, {},
                      box->LA_msg_survey_detail->rect().center(), apart());
    TFM_survey* survey = nullptr;
    ASSERT_TRUE(run_until([&] { return (survey = shown_window<TFM_survey>()) != nullptr; }, 10000));
    look(survey, "survey");
    close_window(survey);
    QTest::mouseDClick(box->TR_msg_list, Qt::LeftButton, {}, at);
    TFM_recv_msg* read = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            read = shown_window<TFM_recv_msg>();
            return read && read->DED_msg_content && read->DED_msg_content->has_document() &&
                   !read->DED_msg_content->writing();
        },
        15000));
    run_until([] { return false; }, 500);
    look(read, "memo-read");
    close_window(read);
    close_window(box);

    // The settings window from the function bar, each page by its button (modal: looked at
    // from inside its loop).
    QTest::mouseMove(tree, QPoint(20, 4));
    auto* setup_button = form->findChild<QWidget*>("BTN_func_setup");
    ASSERT_NE(setup_button, nullptr);
    QTest::mouseClick(setup_button, Qt::LeftButton, {}, setup_button->rect().center(), apart());
    QMenu* menu = form->menus().PM_setup;
    ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
    // In the dark theme the window first offers the basic theme: declined, the pages show.
    TNY_dialog_script script;
    if (GetParam()) script.answer(umk_cancel);
    // The folder boxes' picker shows its picture only, no caption over it: the grab
    // matches the picture laid on the button's ground at some place.
    const auto expect_pictures_only = [](TFM_setup* setup) {
        for (auto* pick : setup->findChildren<TOnGraphicButton*>(
                 QRegularExpression(QStringLiteral("_dir_button$|downdir_button$")))) {
            if (!pick->isVisible()) continue;
            const QImage shot = pick->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage picture =
                QImage(pick->BitmapFile()).convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(picture.isNull()) << qPrintable(pick->objectName());
            int fewest = shot.width() * shot.height();
            for (int dx = -4; dx <= 4; ++dx)
                for (int dy = -4; dy <= 4; ++dy) {
                    QImage expected(shot.size(), QImage::Format_RGB32);
                    expected.fill(shot.pixel(0, 0));
                    QPainter(&expected).drawImage((shot.width() - picture.width()) / 2 + dx,
                                                  (shot.height() - picture.height()) / 2 + dy,
                                                  picture);
                    int differ = 0;
                    for (int y = 0; y < shot.height(); ++y)
                        for (int x = 0; x < shot.width(); ++x)
                            differ +=
                                marked_pixels(shot, QRect(x, y, 1, 1), expected.pixel(x, y), 90);
                    fewest = std::min(fewest, differ);
                }
            EXPECT_LE(fewest, 4) << qPrintable(pick->objectName());
        }
    };
    bool seen = false;
    std::function<void(int)> visit = [&](int tries) {
        auto* setup = shown_window<TFM_setup>();
        if (!setup || !setup->FC_working_end) {
            if (tries > 0)
                QTimer::singleShot(100, form.get(), [&visit, tries] { visit(tries - 1); });
            return;
        }
        // The main window under the modal window is disabled: its find box keeps the ground of
        // its frame, no grey block.
        if (QWidget* find = form->main_layout().FC_find_edit; !seen && find->isVisible()) {
            EXPECT_FALSE(find->isEnabled());
            const QImage shot = find->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const TColor brush = color_to_rgb(form->main_layout().FC_find_edit_shape->Brush);
            const QRgb ground = qRgb(color_red(brush), color_green(brush), color_blue(brush));
            EXPECT_LT(marked_pixels(shot, shot.rect(), ground, 30),
                      shot.width() * shot.height() / 4);
        }
        seen = true;
        for (const TFM_setup::Page& page : setup->pages) {
            if (!page.button || !page.button->isVisible()) continue;
            QTest::mouseClick(page.button, Qt::LeftButton, {}, page.button->rect().center(),
                              apart());
            look(setup, "settings-" + page.name);
            SCOPED_TRACE(qPrintable(page.name));
            expect_pictures_only(setup);
            EXPECT_GT(readable_texts(setup), 0);
        }
        setup->close();
    };
    QTimer::singleShot(100, form.get(), [&visit] { visit(150); });
    choose(menu, form->menus().PM_go_setup);
    ASSERT_TRUE(run_until([&] { return seen && !shown_window<TFM_setup>(); }, 60000));
}

INSTANTIATE_TEST_SUITE_P(Themes, LooksPassRoad, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param ? "Dark" : "White");
                         });
