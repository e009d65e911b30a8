// Presence marks of the assembled client: Ada (this process) and Cleo (a second client of her
// own) logged in. Cleo goes through her states, Ada through hers from the presence menu, and
// every row that shows one of them paints the picture of that state, told apart from the other
// state pictures by its pixels.
#include <QMenu>

#include "cleo_client.h"
#include "config/skin_paths.h"
#include "dialogs/person.h"
#include "main/main_login.h"
#include "model/contacts_item.h"

namespace {

// The state pictures a row may paint, by their files.
const QStringList& state_pictures() {
    static const QStringList files = [] {
        QStringList out;
        for (int i = 0; i <= 9; ++i) out << QStringLiteral("state_%1.png").arg(i);
        return out << "state_m_on.png"
                   << "state_m_off.png";
    }();
    return files;
}

// The share of the picture's opaque pixels that the grab shows unchanged at the point.
double shown_share(const QImage& grab, QPoint at, const QImage& picture) {
    int opaque = 0, same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) < 255) continue;
            ++opaque;
            const QPoint g = at + QPoint(x, y);
            if (!grab.rect().contains(g)) continue;
            const QRgb q = grab.pixel(g);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) <=
                24)
                ++same;
        }
    return opaque ? double(same) / opaque : 0;
}

// The state picture that the tree shows in the user's state box: the one whose pixels it shows
// (nearly) all of, the best of those; empty when none.
QString painted_state(TOnTreeviewWidget* tree, const TNY_contacts_item* user) {
    tree->repaint();
    const QImage grab = tree->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at(user->Fstate_rect.Left, user->Fstate_rect.Top);
    QString best;
    double best_share = 0.9;
    for (const QString& file : state_pictures()) {
        const QImage picture = QImage(skin_image(file)).convertToFormat(QImage::Format_ARGB32);
        if (picture.isNull()) continue;
        const double share = shown_share(grab, at, picture);
        if (share > best_share) {
            best_share = share;
            best = file;
        }
    }
    return best;
}

}  // namespace

class PresenceMarks : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        // The demo's own rules: its members may open the organisation chart.
        ASSERT_TRUE(start_with_cleo({}, {}));
        form->resize(520, 800);
    }
    // Waits until the tree paints the user's row with the picture; the last picture seen is
    // reported on failure.
    static ::testing::AssertionResult paints(TOnTreeviewWidget* tree, const QString& id,
                                             const QString& file) {
        QString seen;
        const bool ok = run_until(
            [&] {
                const TNY_contacts_item* user = find_contacts_item_of_id(id);
                if (!user) return false;
                seen = painted_state(tree, user);
                return seen == file;
            },
            10000);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << qPrintable(id) << " shows \"" << qPrintable(seen)
                                             << "\", not " << qPrintable(file);
    }
    // The buddy list with Cleo's row in view (her group opened).
    bool show_cleo_in_buddies() {
        TOnTreeviewWidget* buddies = form->main_layout().TR_user_buddy;
        if (!run_until([&] { return row(buddies, "My team") != nullptr; }, 10000)) return false;
        TOnTreeNode* team = row(buddies, "My team");
        if (!team->Expanded())
            QTest::mouseClick(buddies, Qt::LeftButton, {}, on_row(buddies, team), apart());
        return run_until([&] { return row(buddies, "Cleo Demo") != nullptr; }, 5000);
    }
};

TEST_F(PresenceMarks, EveryStateOfCleoAndOfAdaPaintsItsOwnPicture) {
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* buddies = m.TR_user_buddy;
    ASSERT_TRUE(show_cleo_in_buddies());

    // Cleo online is green, not busy; her states each show their own picture; offline is the
    // offline ring, not the leave mark.
    EXPECT_TRUE(paints(buddies, "demo3", "state_0.png"));
    grab("presence-buddy-cleo-online");
    const std::vector<std::pair<int, QString>> cleo_states = {
        {1, "state_1.png"},  {2, "state_2.png"}, {3, "state_3.png"},
        {4, "state_4.png"},  {5, "state_5.png"}, {6, "state_6.png"},
        {13, "state_9.png"}, {8, "state_7.png"}, {0, "state_0.png"}};
    for (const auto& [state, file] : cleo_states) {
        SCOPED_TRACE(state);
        cleo.write(QByteArray("state ") + QByteArray::number(state) + '\n');
        EXPECT_TRUE(paints(buddies, "demo3", file));
    }

    // Ada through every item of her presence menu, opened from her picture on the function
    // bar: her row in the chart and the mark on her picture follow.
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    // The login's start button switches the card once: the tab is chosen after it.
    start_button_ran();
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return chart->isVisible() && chart->Items.Count() > 0; }, 10000))
        << qPrintable(m.FC_current_treeview ? m.FC_current_treeview->objectName() : "none");
    ASSERT_NE(open_department(chart, "Sales"), nullptr);
    ASSERT_TRUE(run_until([&] { return row(chart, "Ada Demo") != nullptr; }, 5000));
    EXPECT_TRUE(paints(chart, "demo1", "state_0.png"));
    TNY_main_login& login = form->login();
    const QStringList ada = {"state_0.png", "state_1.png", "state_2.png",
                             "state_3.png", "state_4.png", "state_5.png",
                             "state_6.png", "state_7.png", "state_9.png"};
    ASSERT_EQ(login.state_items.size(), ada.size());
    auto* contacts = form->findChild<TOnGraphicButton*>("BTN_tab_contacts");
    ASSERT_NE(contacts, nullptr);
    for (qsizetype i = 0; i < ada.size(); ++i) {
        SCOPED_TRACE(qPrintable(ada[i]));
        // The presence menu from the button on her picture on the function bar of the contacts
        // card.
        QTest::mouseClick(contacts, Qt::LeftButton, {}, contacts->rect().center());
        ASSERT_TRUE(run_until([&] { return buddies->isVisible(); }, 5000));
        TOnGraphicButton* state = nullptr;
        ASSERT_TRUE(run_until(
            [&] {
                // The bar slides out when the pointer comes to the top of the list.
                QTest::mouseMove(buddies, buddies->rect().center());
                QTest::mouseMove(buddies, QPoint(20, 4));
                state = form->findChild<TOnGraphicButton*>("BTN_self_state");
                return state && state->isVisible();
            },
            5000));
        QMenu* menu = login.PM_user_state;
        QTest::mouseClick(state, Qt::LeftButton, {}, state->rect().center());
        ASSERT_TRUE(run_until([menu] { return menu->isVisible(); }, 3000));
        QAction* item = login.state_items[i];
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(run_until([menu] { return !menu->isVisible(); }, 3000));
        EXPECT_EQ(QFileInfo(state->BitmapFile()).fileName(), ada[i]);
        // Her row in the chart.
        QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
        ASSERT_TRUE(run_until([&] { return chart->isVisible(); }, 5000));
        TOnTreeNode* own = row(chart, "Ada Demo");
        if (!own || !own->IsVisible()) ASSERT_NE(open_department(chart, "Sales"), nullptr);
        EXPECT_TRUE(paints(chart, "demo1", ada[i]));
        if (i == 1) grab("presence-chart-ada-away");
    }
}

// The chart shown, Cleo goes busy: her row there is painted again at once, with the busy
// picture, without anything else that repaints the chart.
TEST_F(PresenceMarks, TheChartShownRepaintsCleosRowWhenHerStateMoves) {
    TNY_main_layout& m = form->main_layout();
    auto* org = form->findChild<TOnGraphicButton*>("BTN_tab_org");
    ASSERT_NE(org, nullptr);
    start_button_ran();
    QTest::mouseClick(org, Qt::LeftButton, {}, org->rect().center());
    TOnTreeviewWidget* chart = m.TR_org1_buddy;
    ASSERT_TRUE(run_until([&] { return chart->isVisible() && chart->Items.Count() > 0; }, 10000));
    // The own department opens by itself, once its people came.
    TOnTreeNode* cleo_row = nullptr;
    run_until([&] { return (cleo_row = row(chart, "Cleo Demo")) != nullptr; }, 3000);
    if (!cleo_row || !cleo_row->IsVisible()) ASSERT_NE(open_department(chart, "Sales"), nullptr);
    ASSERT_TRUE(run_until(
        [&] {
            TOnTreeNode* r = row(chart, "Cleo Demo");
            return r && r->IsVisible();
        },
        5000));
    EXPECT_TRUE(paints(chart, "demo3", "state_0.png"));
    // Whatever the opening still paints has been painted.
    run_until([] { return false; }, 500);
    TPaintCount count;
    chart->installEventFilter(&count);
    cleo.write("state 2\n");
    EXPECT_TRUE(run_until([&] { return count.paints > 0; }, 5000));
    chart->removeEventFilter(&count);
    EXPECT_TRUE(paints(chart, "demo3", "state_2.png"));
}

// Cleo's profile card stands open: her new state is drawn on its picture at once.
TEST_F(PresenceMarks, AnOpenProfileCardDrawsTheNewStateOfItsPerson) {
    TNY_main_layout& m = form->main_layout();
    TOnTreeviewWidget* buddies = m.TR_user_buddy;
    ASSERT_TRUE(show_cleo_in_buddies());
    TNY_contacts_item* cleo_user = find_contacts_item_of_id("demo3");
    ASSERT_NE(cleo_user, nullptr);
    ASSERT_TRUE(run_until(
        [&] {
            buddies->repaint();
            return !cleo_user->Ficon_rect.is_empty();
        },
        5000));
    const TRect pic = cleo_user->Ficon_rect;
    QTest::mouseClick(buddies, Qt::LeftButton, {},
                      QPoint((pic.Left + pic.Right) / 2, (pic.Top + pic.Bottom) / 2), apart());
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return (card = shown_window<TFM_person>()) != nullptr; }, 5000));
    ASSERT_EQ(card->user_item(), cleo_user);
    // Online, then busy: the card's state pictures are numbered by the state.
    const QString online = card->drawn_state_icon();
    ASSERT_TRUE(online.endsWith("_0.png")) << qPrintable(online);
    QString busy = online;
    busy.replace("_0.png", "_2.png");
    cleo.write("state 2\n");
    EXPECT_TRUE(run_until([&] { return card->drawn_state_icon() == busy; }, 5000))
        << qPrintable(card->drawn_state_icon());
    card->close();
}
