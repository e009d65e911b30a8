// The main window used by clicks and keys against the local servers: the person trees, their
// person menu, the function bar's settings menu with logout and settings, the find box.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>

#include "assembled_client.h"
#include "controls/on_treeview_widget.h"
#include "core/cipher_hash.h"
#include "core/text_lookup.h"
#include "dialogs/person.h"
#include "edits/on_list_editor.h"
#include "layout/main_layout.h"
#include "layout/person_menus.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "room/chat_form.h"

namespace {

// Clicks further apart than a double click.
int apart() {
    return QApplication::doubleClickInterval() + 50;
}

class MainRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        if (HasFailure())
            for (const QString& l : log->lines()) qInfo().noquote() << l;
        AssembledClient::TearDown();
    }
    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // The row whose text starts with text (groups carry their count behind the name).
    static TOnTreeNode* row(TOnTreeviewWidget* tree, const QString& text) {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (n->Text.startsWith(text)) return n;
        return nullptr;
    }
    // A point on the row's caption, left of its buttons.
    static QPoint on_row(TOnTreeviewWidget* tree, TOnTreeNode* n) {
        const TRect r = tree->DisplayRect(n);
        return QPoint(r.Left + r.Width() / 3, (r.Top + r.Bottom) / 2);
    }
    // The person row of a group, the group opened by a click first.
    TOnTreeNode* person(const QString& group, const QString& name) {
        TOnTreeNode* g = row(buddy(), group);
        if (!g) return nullptr;
        if (!g->Expanded()) {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), g), apart());
            if (!run_until([g] { return g->Expanded(); }, 3000)) return nullptr;
        }
        return row(buddy(), name);
    }
    // A shown top-level window of the class.
    template <class T>
    static T* shown() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // The window and, beside it, a menu or window that is open over it.
    void grab_with(const QString& name, QWidget* beside) {
        const QPixmap main = form->grab();
        const QPixmap other = beside ? beside->grab() : QPixmap();
        QImage all(main.width() + other.width(), std::max(main.height(), other.height()),
                   QImage::Format_ARGB32);
        all.fill(Qt::white);
        QPainter p(&all);
        p.drawPixmap(0, 0, main);
        if (beside) p.drawPixmap(main.width(), 0, other);
        p.end();
        QDir().mkpath(NY_SCREENS_DIR);
        all.save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }
};

TEST_F(MainRoad, AClickOpensAndClosesAGroup) {
    TOnTreeNode* team = row(buddy(), "My team");
    ASSERT_FALSE(team->Expanded());
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    EXPECT_TRUE(run_until([team] { return team->Expanded(); }, 3000));
    EXPECT_TRUE(row(buddy(), "Ben Demo")->IsVisible());
    grab("main-group-open");
    QTest::mouseClick(buddy(), Qt::LeftButton, {}, on_row(buddy(), team), apart());
    EXPECT_TRUE(run_until([team] { return !team->Expanded(); }, 3000));
    EXPECT_FALSE(row(buddy(), "Ben Demo")->IsVisible());
}

TEST_F(MainRoad, DoubleClickAndEnterOnAPersonOpenTheChatWithThatPerson) {
    const struct {
        const char* how;
        const char* name;
        const char* id;
    } cases[] = {{"double click", "Ben Demo", "demo2"}, {"Enter", "Cleo Demo", "demo3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TOnTreeNode* n = person("My team", c.name);
        ASSERT_TRUE(n);
        const QPoint at = on_row(buddy(), n);
        if (QLatin1String(c.how) == "Enter") {
            QTest::mouseClick(buddy(), Qt::LeftButton, {}, at, apart());
            ASSERT_EQ(buddy()->Selected(), n);
            QTest::keyClick(buddy(), Qt::Key_Return);
        } else {
            // Apart from the group's click by more than the double-click interval.
            QTest::mouseDClick(buddy(), Qt::LeftButton, {}, at, apart());
        }
        TFM_chat* chat = nullptr;
        ASSERT_TRUE(run_until([&] { return chat = shown<TFM_chat>(); }, 5000));
        ASSERT_TRUE(chat->room_item());
        // The one-to-one room of the two.
        EXPECT_EQ(chat->room_item()->room_key(),
                  make_room_key(false, QStringLiteral("demo1|") + c.id, u'|', true));
        chat->close();
        run_until([] { return !shown<TFM_chat>(); }, 3000);
    }
}

TEST_F(MainRoad, RightClickOnAPersonShowsHisMenuWhoseItemsOpenMemoAndProfile) {
    TOnTreeNode* ben = person("My team", "Ben Demo");
    ASSERT_TRUE(ben);
    TNY_person_menus& menus = form->main_layout().person_menus();
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    EXPECT_EQ(buddy()->Selected(), ben);
    for (QAction* item : {menus.PM_user_chat, menus.PM_user_msg, menus.PM_user_user_info}) {
        EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName());
        EXPECT_TRUE(item->isEnabled()) << qPrintable(item->objectName());
        EXPECT_FALSE(is_unassigned_text(item->text().section(QChar(0x14), 0, 0)))
            << qPrintable(item->text());
    }
    grab_with("main-person-menu", menus.PM_user_buddy);
    // The memo item, chosen by its key as a person would.
    menus.PM_user_buddy->setActiveAction(menus.PM_user_msg);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_send_msg* memo = nullptr;
    ASSERT_TRUE(run_until([&] { return memo = shown<TFM_send_msg>(); }, 5000));
    const QString ids = memo->ED_dest_user->user_ids();
    EXPECT_TRUE(ids.contains(QLatin1String("demo2"))) << qPrintable(ids);
    memo->close();
    // The profile item.
    QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), ben), apart());
    ASSERT_TRUE(run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000));
    menus.PM_user_buddy->setActiveAction(menus.PM_user_user_info);
    QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
    TFM_person* card = nullptr;
    ASSERT_TRUE(run_until([&] { return card = shown<TFM_person>(); }, 5000));
    EXPECT_EQ(card->FC_user_item ? card->FC_user_item->user_id : QString(), "demo2");
}

}  // namespace
