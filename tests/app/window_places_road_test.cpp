// Where the assembled client opens its windows: three chat windows and two compose windows
// opened from the buddy tree as a person does, none over another of its kind, each inside the
// work area.
#include <QMenu>

#include "assembled_client.h"
#include "forms/form_helpers.h"
#include "memo/send_msg_form.h"
#include "model/contacts_item.h"

namespace {

class WindowPlacesRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // A desktop of the size people use, with a taskbar at the bottom.
        TNY_screen_layout screen;
        screen.monitors.push_back({{0, 0, 1680, 1050}, {0, 0, 1680, 1010}});
        screen.taskbar = {0, 1010, 1680, 1050};
        screen.taskbar_edge = 3;
        set_screen_layout(screen);
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
    }
    void TearDown() override {
        force_close_other_windows();
        AssembledClient::TearDown();
        set_screen_layout({});
    }
    // The compose window that the memo entry of the person's menu opens.
    TFM_send_msg* compose_from_row(TOnTreeviewWidget* tree, const QString& name) {
        TOnTreeNode* p = row(tree, name);
        if (!p) return nullptr;
        const QList<TFM_send_msg*> before = shown<TFM_send_msg>();
        // The person menu comes on the press of the right button; it runs its own loop, in
        // which its memo entry is chosen.
        bool chosen = false;
        once_window_shown<QMenu>(form.get(), [&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->objectName() == u"PM_user_msg" && a->isVisible() && a->isEnabled()) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            menu->hide();
        });
        QTest::mousePress(tree, Qt::RightButton, {}, on_row(tree, p), apart());
        QTest::mouseRelease(tree, Qt::RightButton, {}, on_row(tree, p));
        TFM_send_msg* opened = nullptr;
        run_until(
            [&] {
                for (TFM_send_msg* w : shown<TFM_send_msg>())
                    if (!before.contains(w)) opened = w;
                return opened != nullptr;
            },
            10000);
        EXPECT_TRUE(chosen) << "no memo entry in the person menu";
        return opened;
    }
    // The shown windows of class T.
    template <class T>
    static QList<T*> shown() {
        QList<T*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) out << w;
        return out;
    }
    static void expect_inside_work_area(const QWidget* w) {
        const TRect a = get_work_area_at(w->x() + w->width() / 2, w->y() + w->height() / 2);
        const QRect g = w->frameGeometry();
        EXPECT_GE(g.left(), a.Left) << qPrintable(w->objectName());
        EXPECT_GE(g.top(), a.Top) << qPrintable(w->objectName());
        EXPECT_LE(g.right(), a.Right - 1) << qPrintable(w->objectName());
        EXPECT_LE(g.bottom(), a.Bottom - 1) << qPrintable(w->objectName());
    }
};

}  // namespace

TEST_F(WindowPlacesRoad, ChatAndComposeWindowsCascadeByKindInsideTheWorkArea) {
    std::vector<TFM_chat*> chats;
    TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
    TOnTreeNode* team = row(tree, "My team");
    ASSERT_NE(team, nullptr);
    if (!team->Expanded()) QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, team), apart());
    ASSERT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    for (const char* person : {"Ben Demo", "Cleo Demo", "Tom Becker"}) {
        SCOPED_TRACE(person);
        TOnTreeNode* p = row(tree, person);
        ASSERT_NE(p, nullptr);
        form->activateWindow();
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, p), apart());
        TFM_chat* opened = nullptr;
        ASSERT_TRUE(run_until(
            [&] {
                for (TFM_chat* w : shown<TFM_chat>())
                    if (w->room_item() && std::find(chats.begin(), chats.end(), w) == chats.end())
                        opened = w;
                return opened != nullptr;
            },
            10000));
        chats.push_back(opened);
    }
    for (size_t i = 1; i < chats.size(); ++i) {
        EXPECT_EQ(chats[i]->pos() - chats[i - 1]->pos(), QPoint(30, 30))
            << i << ": " << chats[i - 1]->x() << "," << chats[i - 1]->y() << " then "
            << chats[i]->x() << "," << chats[i]->y();
    }
    for (const TFM_chat* chat : chats) expect_inside_work_area(chat);

    form->activateWindow();
    TFM_send_msg* first = compose_from_row(tree, "Ben Demo");
    ASSERT_NE(first, nullptr);
    form->activateWindow();
    TFM_send_msg* second = compose_from_row(tree, "Cleo Demo");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pos() - first->pos(), QPoint(30, 30));
    expect_inside_work_area(first);
    expect_inside_work_area(second);
}
