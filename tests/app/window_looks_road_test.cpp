// The search window's integrated card, the profile card and the open-room directory as a user
// sees them in the assembled client, started in the white and in the dark skin: the empty
// result list in the list colour of the skin, the profile card's name line whole and its
// pictures drawn, the directory's room pictures (the lock of a password room) drawn.
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "assembled_client.h"
#include "config/color_math.h"
#include "controls/on_bit_btn.h"
#include "dialogs/person.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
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

// How many pixels of the area differ from the colour by more than least (summed over the
// channels): a faint edge differs by little, a drawn picture by much.
int marked_pixels(const QImage& image, const QRect& area, QRgb back, int least = 60) {
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1);
             ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(back)) + std::abs(qGreen(p) - qGreen(back)) +
                    std::abs(qBlue(p) - qBlue(back)) >
                least)
                ++n;
        }
    return n;
}

// The client started in the white (0) or the dark (1) theme, as its settings file says.
class WindowLooksRoad : public AssembledClient, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(link_built_skin());
        ASSERT_TRUE(start_client(company_rules(), "[skin]\nthema=" +
                                                      QByteArray::number(GetParam()) + "\n"));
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
    QTimer::singleShot(300, form.get(), [&] {
        TFM_openchat_list* w = shown_window<TFM_openchat_list>();
        if (!w) return;
        ran = true;
        TOnTreeviewWidget* tree = w->TR_openchat_list;
        run_until([&] { return tree->Items.Count() == 20 && !w->FC_reading_list; }, 10000);
        run_until([] { return false; }, 200);
        save(w, "window-looks-directory-" + theme());
        const QImage shot = tree->grab().toImage();
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext()) {
            auto* item = n->DataAs<TNY_open_chatlist_item>();
            if (!item || !n->IsVisible()) continue;
            TNY_chat_room_item* room =
                chat_room_list_openchat().get_chat_item_in_chattingroom(item->Froom_key);
            ASSERT_NE(room, nullptr);
            const TRect r = tree->DisplayRect(n);
            if (r.Bottom > tree->height()) continue;
            const QRect picture(item->Fpic_rect.Left, item->Fpic_rect.Top, item->Fpic_rect.Width(),
                                item->Fpic_rect.Height());
            const QRgb back = shot.pixel(4, (r.Top + r.Bottom) / 2);
            EXPECT_GT(marked_pixels(shot, picture, back), 12)
                << qPrintable(room->Fopen_title) << (room->Fopen_use_pass ? " (password)" : "");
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

INSTANTIATE_TEST_SUITE_P(Themes, WindowLooksRoad, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param ? "Dark" : "White");
                         });
