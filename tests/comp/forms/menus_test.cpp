// The skinned menus: a pop-up menu of check, radio, coloured, centred and user entries on a
// window, measured by the window's style, chosen with keys, and grabbed into a PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "forms/ny_form.h"
#include "forms/ny_form_menus.h"
#include "forms_fixture.h"

namespace {

QString skin_file(const char* name) {
    return QStringLiteral(NY_SOURCE_DIR "/skin/default/") + QString::fromLatin1(name);
}

QAction* add(QMenu& menu, const QString& caption, int tag, const QString& hint = {}) {
    QAction* a = menu.addAction(caption);
    a->setData(tag);
    a->setStatusTip(hint);
    return a;
}

TEST(SkinnedMenus, PopupMenuMeasuresPaintsAndTriggers) {
    set_menu_user_lookup([](const QString& id, TNY_menu_user& u) {
        if (id != u"kim") return false;
        u.name = QStringLiteral("Kim Minji");
        u.picture_file = skin_file("birth_person.png");
        u.default_picture = true;
        u.initials = true;
        return true;
    });
    TNY_form form;
    form.NoReadForm = form.NoSaveForm = true;
    form.set_bodyColor(make_rgb(236, 242, 250));
    form.CheckImageFile = skin_file("btn_check_on.png");
    form.UnCheckImageFile = skin_file("btn_check_off.png");
    form.RadioImageFile = skin_file("btn_radio_on.png");
    form.RadioOffImageFile = skin_file("btn_radio_off.png");
    form.resize(300, 200);
    QMenuBar bar(&form);
    QMenu* file = bar.addMenu("&File");
    QMenu menu(&form);
    QAction* check = add(menu, "Always on top", 0, "CHECK");
    check->setCheckable(true);
    check->setChecked(true);
    QAction* radio = add(menu, "Large icons", 0, "RADIO");
    radio->setCheckable(true);
    add(menu, QString("Picture item") + QChar(20) + "btn_clear_users.png", 0);
    menu.addSeparator();
    add(menu, "Delete", mtag_red);
    add(menu, "Send", mtag_blue);
    add(menu, "Everyone", mtag_bold_center);
    QAction* user = add(menu, "Kim", mtag_user, "kim");
    QAction* counted = add(menu, "", mtag_user_count, "kim");
    counted->setProperty("HelpContext", 3);
    QAction* plain = add(menu, "Not skinned", 0);
    form.PL_skin_popup_menus(&form);
    EXPECT_TRUE(menu_item_owner_drawn(check));
    EXPECT_TRUE(menu_item_owner_drawn(file->menuAction()));
    form.PL_menu_activate(plain, false);
    EXPECT_FALSE(menu_item_owner_drawn(plain));

    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_GE(menu.actionGeometry(check).height(), 30);
    EXPECT_GT(menu.actionGeometry(counted).height(), menu.actionGeometry(user).height());
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(menu.grab().save(NY_SCREENS_DIR "/skinned_menu.png"));

    // A person picks the second item with the keys.
    QAction* chosen = nullptr;
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { chosen = a; });
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(chosen, radio);

    // A menu's own tag above 20 gives every item its height.
    QMenu tall(&form);
    tall.setProperty("Tag", 40);
    QAction* a = add(tall, "Forty", 0);
    form.PL_popup_menu_itrate(&tall, true);
    tall.popup(QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
    EXPECT_EQ(tall.actionGeometry(a).height(), 40);
    tall.close();
    set_menu_user_lookup(nullptr);
}

}  // namespace
