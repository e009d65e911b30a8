// The skinned menus: a pop-up menu of check, radio, coloured, centred and user entries on a
// window, measured by the window's style, chosen with keys, and grabbed into a PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "forms/ny_form.h"
#include "forms/ny_form_menus.h"
#include "forms_fixture.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"

namespace {

QString skin_file(const char* name) {
    return QStringLiteral(NY_PROGRAM_DIR "/skin/default/") + QString::fromLatin1(name);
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
    // Its edge stands out from the body on every side, the items lie inside it.
    const QImage shot = menu.grab().toImage();
    const int W = shot.width(), H = shot.height();
    for (const QPoint at :
         {QPoint(0, H / 2), QPoint(W - 1, H / 2), QPoint(W / 2, 0), QPoint(W / 2, H - 1)})
        EXPECT_LT(qGray(shot.pixel(at)), 200) << at.x() << "," << at.y();
    EXPECT_GE(menu.actionGeometry(check).left(), 1);

    // A person picks the second item with the keys (from no item, wherever the pointer is).
    menu.setActiveAction(nullptr);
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

// An item's command that waits with events running while its window is closed (a question up
// when the session ends): the window, and its menu with it, goes once the menu has handled the
// click or key, not under it (the menu's own code went on in the freed menu).
TEST(SkinnedMenus, AWindowClosedWhileAnItemsCommandWaitsGoesOnceTheMenuIsDone) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "key" : "click");
        auto* form = new TNY_form;
        form->NoReadForm = form->NoSaveForm = true;
        form->resize(300, 200);
        form->show();
        auto* menu = new QMenu(form);
        QMenu* sub = menu->addMenu("More");
        QAction* item = (key ? sub : menu)->addAction("Leave");
        const QPointer<TNY_form> alive(form);
        bool held = false;
        QObject::connect(item, &QAction::triggered, [&] {
            alive->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            held = !alive.isNull();
        });
        QMenu* shown = key ? sub : menu;
        shown->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        if (key) {
            shown->setActiveAction(item);
            QTest::keyClick(shown, Qt::Key_Return);
        } else {
            const QPoint at = shown->actionGeometry(item).center();
            QTest::mouseMove(shown, at);
            QTest::mouseClick(shown, Qt::LeftButton, {}, at);
        }
        EXPECT_TRUE(held) << "freed under the menu";
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    }
}

// Any control's click, key or context menu request is handled the same way: a plain label whose
// handler closes the window (a room's notice bar opening the notice) leaves it until the event is
// done.
TEST(SkinnedMenus, AWindowClosedWhileAControlsClickOrKeyIsHandledGoesOnceItIsDone) {
    struct TClosingLabel : QLabel {
        using QLabel::QLabel;
        std::function<void()> on_input;
        void mouseReleaseEvent(QMouseEvent*) override { on_input(); }
        void keyPressEvent(QKeyEvent*) override { on_input(); }
        void contextMenuEvent(QContextMenuEvent*) override { on_input(); }
    };
    for (const int how : {0, 1, 2}) {
        SCOPED_TRACE(how == 0 ? "click" : how == 1 ? "key" : "context menu");
        auto* form = new TNY_form;
        form->NoReadForm = form->NoSaveForm = true;
        form->resize(300, 200);
        auto* label = new TClosingLabel(QStringLiteral("notice"), form);
        label->setGeometry(10, 10, 200, 30);
        form->show();
        const QPointer<TNY_form> alive(form);
        bool held = false;
        label->on_input = [&] {
            alive->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            held = !alive.isNull();
        };
        if (how == 0) {
            QTest::mouseClick(label, Qt::LeftButton);
        } else if (how == 1) {
            QTest::keyClick(label, Qt::Key_Return);
        } else {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
            QApplication::sendEvent(label, &menu);
        }
        EXPECT_TRUE(held) << "freed under the label";
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    }
}

TEST(SkinnedMenus, ItemsOfOneCaptionAreEachMeasuredAsThemselves) {
    TNY_form form;
    form.NoReadForm = form.NoSaveForm = true;
    // The person entry (tag 777) is taller than a plain one; either may come first.
    for (const bool person_first : {false, true}) {
        SCOPED_TRACE(person_first);
        QMenu menu(&form);
        QAction* first = add(menu, "Kim", person_first ? mtag_user : 0, "kim");
        QAction* second = add(menu, "Kim", person_first ? 0 : mtag_user, "kim");
        QAction* person = person_first ? first : second;
        QAction* plain = person_first ? second : first;
        form.PL_popup_menu_itrate(&menu, true);
        menu.popup(QPoint(60, 60));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        EXPECT_GT(menu.actionGeometry(person).height(), menu.actionGeometry(plain).height());
        EXPECT_EQ(menu.actionGeometry(plain).height(), std::max(form.menuItemHeight, 30));
        // Measured again (a caption changed elsewhere), each keeps its own height.
        const int tall = menu.actionGeometry(person).height();
        add(menu, "Other", 0);
        form.PL_popup_menu_itrate(&menu, true);
        menu.adjustSize();
        EXPECT_EQ(menu.actionGeometry(person).height(), tall);
        menu.close();
    }
}

}  // namespace

namespace {

QImage solid(const QColor& c, int w = 16, int h = 16) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

int item_width(QMenu& menu, const QString& caption) {
    QStyleOptionMenuItem opt;
    opt.initFrom(&menu);
    opt.text = caption;
    opt.menuItemType = QStyleOptionMenuItem::Normal;
    return menu.style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(), &menu).width();
}

TEST(SkinnedMenus, EmoticonsMeasureAsPicturesAndPicturesComeFromIconsAndIndexes) {
    QTemporaryDir dir;
    TNY_emoticons emoticons;
    emoticons.add_emoticon(1, "smile", skin_file("alert_icon.png"), 0);
    emoticons.width = 40;
    TNY_form form;
    form.NoReadForm = form.NoSaveForm = true;
    form.set_bodyColor(make_rgb(236, 242, 250));
    form.emoticons = &emoticons;
    QMenu menu(&form);
    for (const char* caption : {"Hi ", "Hi /smile/", "Hi /nokey/"}) add(menu, caption, 0);
    // Pictures: an icon, and the second picture of the menu's list on a checked item.
    QAction* iconic = add(menu, "Icon", 0);
    iconic->setIcon(QIcon(QPixmap::fromImage(solid(Qt::green))));
    QAction* indexed = add(menu, "Indexed", 0);
    indexed->setProperty("ImageIndex", 1);
    indexed->setCheckable(true);
    indexed->setChecked(true);
    TNY_image_list list;
    list.Images = {solid(Qt::red), solid(Qt::blue)};
    set_menu_images(&menu, &list);
    // A sub-menu with the window's arrow picture.
    QMenu* sub = menu.addMenu("More");
    add(*sub, "Inner", 0);
    QImage arrow = solid(Qt::magenta, 8, 8);
    form.menu_arrow_file = dir.filePath("arrow.png");
    arrow.save(form.menu_arrow_file);
    form.PL_popup_menu_itrate(&menu, true);
    EXPECT_EQ(menu_images(sub), &list);  // a sub-menu uses the list above it

    QFont f = form.font();
    if (f.pointSize() < 10) f.setPointSize(10);
    const QFontMetrics fm(f);
    const int base = item_width(menu, "Hi ");
    EXPECT_EQ(item_width(menu, "Hi /smile/") - base, 40);
    EXPECT_EQ(item_width(menu, "Hi /nokey/") - base, fm.horizontalAdvance("nokey//"));

    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage shot = menu.grab().toImage();
    const QRect ri = menu.actionGeometry(iconic), rx = menu.actionGeometry(indexed);
    const QRect rm = menu.actionGeometry(sub->menuAction());
    EXPECT_EQ(shot.pixelColor(ri.left() + 12, ri.center().y()), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(rx.left() + 12, rx.center().y()), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(rx.left() + 2, rx.top() + 2), QColor(248, 248, 248));
    EXPECT_EQ(shot.pixelColor(rm.right() - 3, rm.center().y()), QColor(Qt::magenta));
    EXPECT_TRUE(shot.save(NY_SCREENS_DIR "/skinned_menu_pictures.png"));
    menu.close();
    form.PL_set_menu_skin_color();
    EXPECT_TRUE(form.menu_arrow_file.isEmpty());
}

TEST(SkinnedMenus, PngPicturesOnTheBodyColourAndTheMenuBarExtent) {
    QTemporaryDir dir;
    QImage dot(16, 16, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    dot.setPixelColor(8, 8, Qt::red);
    const QString file = dir.filePath("dot.png");
    dot.save(file);
    TNY_form form;
    form.NoReadForm = form.NoSaveForm = true;
    const TColor dark = make_rgb(40, 40, 40);
    form.set_bodyColor(dark);
    form.resize(300, 200);
    QMenuBar bar(&form);
    bar.setGeometry(0, 0, 300, 26);
    QAction* first = bar.addMenu("&File")->menuAction();
    QAction* last = bar.addMenu("&Edit")->menuAction();
    (void)first;
    QMenu menu(&form);
    QAction* pic = add(menu, QString("Dot") + QChar(20) + file, 0);
    form.PL_skin_popup_menus(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The bar's items paint the extent; the bar right of it has the body colour.
    const QImage bar_shot = bar.grab().toImage();
    const QRect lr = bar.actionGeometry(last);
    EXPECT_EQ(form.menu_bar_extent(), QPoint(lr.right() + 1, lr.bottom() + 1));
    EXPECT_EQ(bar_shot.pixelColor(290, 5), QColor(40, 40, 40));

    // A PNG keeps its alpha over the item's ground or lies on the dark body colour. The ground
    // runs from white on a light body; on a dark one it stays the body colour, under the light
    // text the dark body takes (white there would hide the text's start).
    for (const bool light : {true, false}) {
        form.set_bodyColor(light ? make_rgb(236, 242, 250) : dark);
        for (const bool use_back : {false, true}) {
            SCOPED_TRACE(std::string(light ? "light" : "dark") + (use_back ? ", back" : ""));
            form.UseBackColor = use_back;
            menu.popup(QPoint(100, 100));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
            const QImage shot = menu.grab().toImage();
            const QRect r = menu.actionGeometry(pic);
            const int y = r.top() + (r.height() - 16) / 2;
            EXPECT_EQ(shot.pixelColor(r.left() + 6 + 8, y + 8), QColor(Qt::red));
            const QColor back = shot.pixelColor(r.left() + 6 + 2, y + 2);
            if (light)
                EXPECT_GT(back.lightness(), 200);
            else
                EXPECT_EQ(back, QColor(40, 40, 40));
            // Where the caption starts.
            const QColor ground = shot.pixelColor(r.left() + 36, r.top() + 1);
            if (light)
                EXPECT_GT(ground.lightness(), 200);
            else
                EXPECT_LT(ground.lightness(), 60);
            menu.close();
        }
    }
}

}  // namespace
