// The search window's integrated card, the profile card and the open-room directory as a user
// sees them in the assembled client, started in the white and in the dark skin: the empty
// result list in the list colour of the skin, the profile card's name line whole and its
// pictures drawn, the directory's room pictures (the lock of a password room) drawn; the
// directory's and the search window's people and memo lists on the skin's list colour with
// readable texts, plain and selected; the organisation chart's departments with their expand
// marks, opened or not yet read.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>

#include "assembled_client.h"
#include "config/color_math.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_list_view.h"
#include "dialogs/person.h"
#include "directory_ready.h"
#include "layout/layout_panels.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "localdb/memo_store.h"
#include "looks_pixels.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "room/open_chat_list.h"
#include "search/search_form.h"

namespace {

QRgb rgb_of(TColor colour) {
    return gfx_rgb_to_pixel(colour) & 0xFFFFFFu;
}

// The summed channel distance of two colours of a palette.
int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// A grey text (an offline person, a companion line) stands out less, but still clearly.
constexpr int kGreyReadable = 200;

// The people rows among the children of a tree's node: their names and lower lines stand out
// from the ground their row has (its left edge); how many were seen.
int expect_people_stand_out(TOnTreeviewWidget* tree, TOnTreeNode* group) {
    const QImage shot = tree->grab().toImage();
    int people = 0;
    for (TOnTreeNode* n = group->getFirstChild(); n; n = n->getNextSibling()) {
        auto* org = n->DataAs<TNY_contacts_group_item>();
        TNY_contacts_item* user = org ? org->Fuser_item : n->DataAs<TNY_contacts_item>();
        if (!user) continue;
        const TRect r = tree->DisplayRect(n);
        if (r.Height() <= 0 || r.Bottom > tree->height()) continue;
        const QRgb ground = shot.pixel(r.Left + 3, (r.Top + r.Bottom) / 2);
        SCOPED_TRACE(
            qPrintable(user->user_name + (user->online_user() ? " (online)" : " (offline)")));
        EXPECT_GT(marked_pixels(shot, qrect_of(user->Ftext1_rect), ground,
                                user->online_user() ? kReadable : kGreyReadable),
                  20);
        for (const TRect* lower : {&user->Ftext3_rect, &user->Ftext4_rect})
            if (lower->Width() > 6)
                EXPECT_GT(marked_pixels(shot, qrect_of(*lower), ground, kGreyReadable), 6);
        ++people;
    }
    return people;
}

// The client started in the white (0) or the dark (1) theme, as its settings file says.
class WindowLooksRoad : public AssembledClient, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules(),
                                 "[skin]\nthema=" + QByteArray::number(GetParam()) + "\n"));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
        ASSERT_TRUE(start_button_ran());
        ASSERT_EQ(config()->Env_thema, GetParam());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    QString theme() const { return GetParam() ? QStringLiteral("dark") : QStringLiteral("white"); }
    static void save(QWidget* w, const QString& name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }
};

// The same with the organisation tab's rule, which the chart needs.
class OrgChartLooksRoad : public WindowLooksRoad {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client({rule("FUNC_ORG_30")},
                                 "[skin]\nthema=" + QByteArray::number(GetParam()) + "\n"));
        ASSERT_TRUE(log_in());
    }
};

}  // namespace

// The integrated card has no button a person could press: the search window's opener with
// false is its one way in. Its four lists show nothing before a search.
TEST_P(WindowLooksRoad, TheIntegratedCardsEmptyListsTakeTheSkinsListColour) {
    TFM_srh_user* w = show_srh_user(false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(run_until([&] { return w->showing_end; }, 5000));
    ASSERT_EQ(w->CARD_search->currentWidget(), w->CARD_box);
    run_until([] { return false; }, 100);
    save(w, "window-looks-search-box-" + theme());
    const TColor list = config()->get_treeview_color();
    if (GetParam()) EXPECT_FALSE(gfx_is_light_color(list));
    for (QAbstractButton* radio : {w->RB_chat, w->RB_msg, w->RB_file}) {
        SCOPED_TRACE(qPrintable(radio->objectName()));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        run_until([] { return false; }, 50);
        TOnTreeviewWidget* shown = nullptr;
        for (TOnTreeviewWidget* t : {w->TR_chat_list, w->TR_msg_list, w->TR_file_list})
            if (t->isVisible()) shown = t;
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->Items.Count(), 0);
        const QImage shot = shown->grab().toImage();
        EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFFu, rgb_of(list))
            << qPrintable(shown->objectName());
        EXPECT_EQ(shot.pixel(6, 6) & 0xFFFFFFu, rgb_of(list)) << qPrintable(shown->objectName());
    }
}

TEST_P(WindowLooksRoad, TheProfileCardShowsTheWholeNameAndItsClosePictureOnTheSkinColour) {
    TOnTreeNode* team = row(buddy(), "My team");
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    run_until([] { return false; }, 100);
    save(form.get(), "window-looks-buddy-" + theme());
    TOnTreeNode* ben = row(buddy(), "Ben Demo");
    ASSERT_TRUE(ben);
    TNY_person_menus& menus = form->main_layout().person_menus();
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    menus.PM_user_buddy->setActiveAction(menus.PM_user_user_info);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return card = shown_window<TFM_person>(); }, 5000));
    ASSERT_TRUE(run_until([&] { return card->showing_end; }, 5000));
    run_until([] { return false; }, 200);
    save(card, "window-looks-profile-" + theme());

    QLabel* name = card->LA_name;
    ASSERT_TRUE(name->isVisible());
    EXPECT_TRUE(name->text().startsWith("Ben Demo")) << qPrintable(name->text());
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width())
        << qPrintable(name->text()) << " at " << name->x() << " of " << card->width();
    // The name stays clear of the close button.
    EXPECT_FALSE(name->geometry().intersects(card->BTN_close->geometry()));
    // The card in the skin colour, the skin's close picture standing out on it.
    const QImage shot = card->grab().toImage();
    const QRect close = card->BTN_close->geometry();
    ASSERT_TRUE(card->BTN_close->isVisible());
    EXPECT_EQ(shot.pixel(close.left() - 6, close.center().y()) & 0xFFFFFFu,
              rgb_of(config()->Env_skin_color));
    // The picture against the button's own face (its corner).
    EXPECT_GT(marked_pixels(shot, close, shot.pixel(close.topLeft()), 200), 12);
    // The close button closes the card.
    QTest::mouseClick(card->BTN_close, Qt::LeftButton, {}, card->BTN_close->rect().center());
    EXPECT_TRUE(run_until([] { return !shown_window<TFM_person>(); }, 3000));
}

TEST_P(WindowLooksRoad, TheDirectoryDrawsEachRoomsPictureAndTheLockOfPasswordRooms) {
    ASSERT_TRUE(show_room_list("chat_open", form->main_layout().TR_open_chat_list));
    bool ran = false;
    int locked = 0, open = 0;
    once_window_ready<TFM_openchat_list>(form.get(), first_page_read, [&](TFM_openchat_list* w) {
        ran = true;
        TOnTreeviewWidget* tree = w->TR_openchat_list;
        const TColor list = config()->get_treeview_color();
        EXPECT_EQ(tree->Color, list);
        // The captions on the window's colour readable.
        EXPECT_GT(distance(w->LA_open_info->palette().color(QPalette::WindowText),
                           w->palette().color(QPalette::Window)),
                  kReadable);
        run_until([] { return false; }, 200);
        save(w, "window-looks-directory-" + theme());
        const QImage shot = tree->grab().toImage();
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            auto* item = n->DataAs<TNY_open_chatlist_item>();
            if (!item || !n->IsVisible()) continue;
            TNY_chat_room_item* room =
                chat_room_list_openchat().get_chat_item_in_chattingroom(item->Froom_key);
            EXPECT_NE(room, nullptr) << qPrintable(item->Froom_key);
            if (!room) continue;
            const TRect r = tree->DisplayRect(n);
            if (r.Bottom > tree->height()) continue;
            const QRect picture(item->Fpic_rect.Left, item->Fpic_rect.Top, item->Fpic_rect.Width(),
                                item->Fpic_rect.Height());
            const QRgb back = shot.pixel(4, (r.Top + r.Bottom) / 2);
            EXPECT_GT(marked_pixels(shot, picture, back), 12)
                << qPrintable(room->Fopen_title) << (room->Fopen_use_pass ? " (password)" : "");
            // The row on the skin's list colour; its title readable on it.
            EXPECT_EQ(back & 0xFFFFFFu, rgb_of(list)) << qPrintable(room->Fopen_title);
            const QRect title(64, picture.top(), 120, 19);
            EXPECT_GT(marked_pixels(shot, title, back, kReadable), 20)
                << qPrintable(room->Fopen_title);
            ++(room->Fopen_use_pass ? locked : open);
        }
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(form->main_layout().FC_open_list_menu, Qt::LeftButton, {},
                      form->main_layout().FC_open_list_menu->rect().center());
    ASSERT_TRUE(run_until([&] { return ran && !shown_window<TFM_openchat_list>(); }, 30000));
    EXPECT_GT(locked, 0);
    EXPECT_GT(open, 0);
}

// The search window's people card after a search and its memo card with a stored memo: both
// lists on the skin's list colour, their texts readable on it, plain and chosen.
TEST_P(WindowLooksRoad, TheSearchWindowsPeopleAndMemoListsTakeTheSkinsListColour) {
    TNY_info_message_record memo;
    memo.msg_key = "LOOKS_LIST_1";
    memo.msg_kind = "recv";
    memo.msg_gubun = "COMMON";
    memo.subject = "Ground of the list";
    memo.send_id = "demo2";
    memo.send_name = "Ben Demo";
    memo.send_date = QDateTime::currentDateTime().addSecs(-600).toString("yyyyMMddHHmmss") + "000";
    memo.dest_recvids = "demo1|";
    memo.dest_recvnames = "Ada Demo";
    memo.srh_contents = "the ground";
    memo.decypt_content = "<p>the ground</p>";
    memo.read_date = memo.send_date;
    QString error;
    ASSERT_TRUE(insert_tbl_message(memo, false, error)) << qPrintable(error);

    TFM_srh_user* w = show_srh_user(true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(run_until([&] { return w->showing_end; }, 5000));
    const TColor list = config()->get_treeview_color();
    const QColor ground = QColor::fromRgb(rgb_of(list));
    if (GetParam()) EXPECT_FALSE(gfx_is_light_color(list));

    // People: the result list's ground and texts.
    ASSERT_TRUE(w->ED_all->isVisible());
    QTest::keyClicks(w->ED_all, "Demo");
    QTest::keyClick(w->ED_all, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !w->result_ids().isEmpty(); }, 10000));
    run_until([] { return false; }, 100);
    save(w, "window-looks-search-people-" + theme());
    auto* view = w->LV_result->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    const QPalette people = view->viewport()->palette();
    EXPECT_EQ(people.color(QPalette::Base).rgb() & 0xFFFFFFu, rgb_of(list));
    EXPECT_GT(distance(people.color(QPalette::Text), ground), kReadable);
    EXPECT_GT(distance(people.color(QPalette::HighlightedText), people.color(QPalette::Highlight)),
              kReadable);
    const QImage rows = view->viewport()->grab().toImage();
    EXPECT_EQ(rows.pixel(rows.width() / 2, rows.height() - 4) & 0xFFFFFFu, rgb_of(list))
        << "below the last person";

    // Memos: the stored memo's row.
    QTest::mouseClick(w->BTN_search_msg, Qt::LeftButton, {}, w->BTN_search_msg->rect().center(),
                      apart());
    QTest::keyClicks(w->ED_search_msg_keyword, "Ben");
    QTest::keyClick(w->ED_search_msg_keyword, Qt::Key_Return);
    TOnTreeviewWidget* tree = w->TR_search_msg_list;
    TOnTreeNode* row = nullptr;
    ASSERT_TRUE(run_until(
        [&] {
            if (tree->FSyncData) return false;
            for (TOnTreeNode* n : tree->Items.Nodes())
                if (auto* m = n->DataAs<TNY_local_message>(); m && m->msg_key == "LOOKS_LIST_1")
                    row = n;
            return row != nullptr;
        },
        10000));
    EXPECT_EQ(tree->Color, list);
    tree->MakeVisible(row);
    run_until([] { return false; }, 100);
    const TRect r = tree->DisplayRect(row);
    const int mid = (r.Top + r.Bottom) / 2;
    // The title and the subject right of the picture, in the upper and the lower half.
    const QRect title(65, r.Top + 2, 70, r.Height() / 2 - 2);
    const QRect subject(65, mid, 70, r.Height() / 2 - 4);
    {
        const QImage shot = tree->grab().toImage();
        save(tree, "window-looks-search-memos-" + theme());
        const QRgb back = shot.pixel(r.Right - 8, mid);
        EXPECT_EQ(back & 0xFFFFFFu, rgb_of(list));
        EXPECT_GT(marked_pixels(shot, title, back, kReadable), 20);
        EXPECT_GT(marked_pixels(shot, subject, back, 120), 10);
    }
    // Chosen: the selection colour, the texts readable on it.
    QTest::mouseClick(tree, Qt::LeftButton, {}, QPoint(r.Left + r.Width() / 2, mid), apart());
    ASSERT_TRUE(run_until([&] { return w->PA_search_msg_view->isVisible(); }, 5000));
    QTest::mouseMove(w->ED_search_msg_keyword);
    run_until([] { return false; }, 100);
    const QImage shot = tree->grab().toImage();
    const QRgb chosen = shot.pixel(r.Right - 8, mid);
    EXPECT_EQ(chosen & 0xFFFFFFu, rgb_of(config()->Env_select_item_color));
    EXPECT_GT(marked_pixels(shot, title, chosen, kReadable), 20);
}

// The buddy list's people as the client shows them: the list keeps a white ground in the dark
// skin too, and the names, offline names and lower lines are drawn to be read on it.
TEST_P(WindowLooksRoad, TheBuddyListsPeopleStandOutFromTheirRowsGround) {
    TOnTreeNode* team = row(buddy(), "My team");
    ASSERT_TRUE(team);
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded() && team->HasChildren(); }, 3000));
    QTest::mouseMove(form.get(), QPoint(2, 2));
    run_until([] { return false; }, 200);
    save(buddy(), "window-looks-buddy-people-" + theme());
    EXPECT_GE(expect_people_stand_out(buddy(), team), 3);
}

// The search window's people list: its columns follow the window's width, and a name the
// column cuts ends in "…" and shows whole as the cell's tool tip; a text that fits has none.
TEST_P(WindowLooksRoad, TheSearchWindowsPeopleListShowsACutNameWholeAsToolTip) {
    TFM_srh_user* w = show_srh_user(true);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(run_until([&] { return w->showing_end; }, 5000));
    QTest::keyClicks(w->ED_all, "Demo");
    QTest::keyClick(w->ED_all, Qt::Key_Return);
    ASSERT_TRUE(run_until([&] { return !w->result_ids().isEmpty(); }, 10000));
    auto* view = w->LV_result->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    run_until([] { return false; }, 100);
    QAbstractItemModel* model = view->model();
    QModelIndex name, short_text;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 1).data().toString() == "Cleo Demo") name = model->index(r, 1);
        if (model->index(r, 4).data().toString() == "Sales") short_text = model->index(r, 4);
    }
    ASSERT_TRUE(name.isValid());
    ASSERT_TRUE(short_text.isValid());
    // The columns share the list and the names stand whole; the name column made narrow by a
    // drag of its header's edge cuts the name.
    const QFontMetrics fm(view->font());
    ASSERT_LE(fm.horizontalAdvance("Cleo Demo"), view->visualRect(name).width() - 8);
    auto* header = w->LV_result->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent drag(
        QEvent::MouseMove, QPointF(edge - header->sectionSize(1) + 40, y),
        header->viewport()->mapToGlobal(QPointF(edge - header->sectionSize(1) + 40, y)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &drag);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                        QPoint(edge - header->sectionSize(1) + 40, y));
    ASSERT_GT(fm.horizontalAdvance("Cleo Demo"), view->visualRect(name).width() - 8)
        << "the name column cuts the name: " << view->visualRect(name).width();
    save(w, "window-looks-search-people-cut-" + theme());
    const auto tip_at = [view](const QModelIndex& index) {
        QToolTip::hideText();
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tip_at(short_text), QString());
    EXPECT_EQ(tip_at(name), "Cleo Demo");
    QToolTip::hideText();
    // A wider window widens the column.
    const int before = w->LV_result->ColumnWidth(1);
    w->resize(w->width() + 200, w->height());
    EXPECT_TRUE(run_until([&] { return w->LV_result->ColumnWidth(1) > before; }, 3000))
        << "the name column follows the window: " << before;
}

// The organisation chart's people and the tab captions above the lists, in either skin.
TEST_P(OrgChartLooksRoad, TheChartsPeopleAndTheTabCaptionsStandOut) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    run_until([] { return false; }, 100);
    save(m.PA_org_select, "window-looks-tabs-contacts-" + theme());
    {
        SCOPED_TRACE("contacts chosen");
        expect_tab_captions_stand_out(m.PA_org_select);
    }
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* tree = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() > 0; }, 10000));
    {
        SCOPED_TRACE("organisation chosen");
        run_until([] { return false; }, 100);
        save(m.PA_org_select, "window-looks-tabs-org-" + theme());
        expect_tab_captions_stand_out(m.PA_org_select);
    }
    TOnTreeNode* eng = open_department(tree, "Engineering");
    ASSERT_TRUE(eng);
    QTest::mouseMove(org);
    run_until([] { return false; }, 200);
    save(tree, "window-looks-org-people-" + theme());
    int people = 0;
    for (TOnTreeNode* n = eng; n; n = n->GetNext())
        if (n->HasChildren() || n == eng) people += expect_people_stand_out(tree, n);
    EXPECT_GE(people, 1);
    // The departments' names, the lower ones on their own group ground.
    const QImage shot = tree->grab().toImage();
    int departments = 0, lower = 0;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        auto* item = n->DataAs<TNY_contacts_group_item>();
        if (!item || item->Fuser_item || !n->IsVisible()) continue;
        const TRect r = tree->DisplayRect(n);
        if (r.Height() <= 0 || r.Bottom > tree->height()) continue;
        const QRgb ground = shot.pixel(r.Left + 3, (r.Top + r.Bottom) / 2);
        EXPECT_GT(marked_pixels(shot, QRect(30, r.Top + 3, 150, r.Height() - 6), ground, kReadable),
                  20)
            << qPrintable(n->Text);
        ++departments;
        lower += n->Level() > 0;
    }
    EXPECT_GE(departments, 3);
    EXPECT_GT(lower, 0);
}

// The organisation chart of the org tab, with the built skin: every department row shows its
// expand mark left of its name, the opened one as opened, those not read yet as closed ones.
TEST_P(OrgChartLooksRoad, TheChartsDepartmentsShowTheirExpandMarks) {
    TNY_main_layout& m = form->main_layout();
    ASSERT_TRUE(run_until([&] { return m.PA_org_select->isVisible(); }, 10000));
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* tree = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() > 0; }, 10000));
    TOnTreeNode* eng = open_department(tree, "Engineering");
    ASSERT_TRUE(eng);
    QTest::mouseMove(org);
    run_until([] { return false; }, 200);
    const QImage shot = tree->grab().toImage();
    shot.save(QStringLiteral(NY_SCREENS_DIR "/window-looks-org-marks-") + theme() + ".png");
    const auto c = config();
    const int indent = c->get_treeview_ident_width();
    int departments = 0, unread = 0;
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
        auto* item = n->DataAs<TNY_contacts_group_item>();
        if (!item || item->Fuser_item || !n->IsVisible()) continue;
        const TRect r = tree->DisplayRect(n);
        if (r.Bottom > tree->height() || r.Height() <= 0) continue;
        // The mark's box: the row's indent, 3 in below the top level, as wide as the picture.
        const int x = r.Left + indent * n->Level() + 4 + (n->Level() ? 3 : 0);
        const QRect mark(x, r.Top + 2, 12, r.Height() - 4);
        const QRgb back = shot.pixel(r.Right - 4, (r.Top + r.Bottom) / 2);
        EXPECT_GT(marked_pixels(shot, mark, back, 120), 4)
            << qPrintable(n->Text) << (item->Fread_ps ? " (read)" : " (not read)");
        ++departments;
        unread += !item->Fread_ps && !n->HasChildren();
    }
    EXPECT_GE(departments, 3);
    EXPECT_GT(unread, 0) << "departments not opened yet are among them";
}

INSTANTIATE_TEST_SUITE_P(Themes, OrgChartLooksRoad, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param ? "Dark" : "White");
                         });

INSTANTIATE_TEST_SUITE_P(Themes, WindowLooksRoad, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param ? "Dark" : "White");
                         });
