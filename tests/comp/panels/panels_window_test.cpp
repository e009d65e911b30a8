// A window of panels as a person sees it: a title band cut from a guide-framed skin picture,
// a body filled by a cover-cropped picture, and a column of graphic buttons with pictures,
// hover strips and a count badge; driven by hovering, pressing and clicking, with the button
// menu run as a modal frame and left by a click on an item. Two screenshots for a person.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QTimer>

#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "panels_fixture.h"
#include "qt_wait.h"

namespace {

// 100 x 42: the guide row marks a 4-pixel centre band (columns 40..43), the guide column a
// band of rows; a logo on the left piece, a lighter sweep on the right piece.
QString title_picture() {
    return make_png("title.png", 100, 42, [](QImage& img) {
        QPainter p(&img);
        QLinearGradient g(0, 1, 0, 41);
        g.setColorAt(0, QColor(38, 84, 160));
        g.setColorAt(1, QColor(22, 52, 110));
        p.fillRect(1, 1, 98, 40, g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 200, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(20, 21), 11, 11);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(QPointF(90, 6), 30, 18);
        p.end();
        for (int x = 0; x < 100; ++x) img.setPixelColor(x, 0, Qt::white);
        for (int y = 0; y < 42; ++y) img.setPixelColor(0, y, Qt::white);
        for (int x = 40; x <= 44; ++x) img.setPixelColor(x, 0, Qt::black);
        for (int y = 10; y <= 12; ++y) img.setPixelColor(0, y, Qt::black);
    });
}

QString body_picture() {
    return make_png("body.png", 800, 500, [](QImage& img) {
        QPainter p(&img);
        QLinearGradient sky(0, 0, 0, 500);
        sky.setColorAt(0, QColor(200, 225, 250));
        sky.setColorAt(1, QColor(245, 248, 252));
        p.fillRect(img.rect(), sky);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath hill;
        hill.moveTo(0, 420);
        hill.cubicTo(200, 330, 450, 470, 800, 380);
        hill.lineTo(800, 500);
        hill.lineTo(0, 500);
        p.fillPath(hill, QColor(170, 210, 170));
    });
}

QString icon(const QString& name, QColor colour) {
    return make_png(name, 24, 24, [colour](QImage& img) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(QPen(colour.darker(150), 1.5));
        p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 5, 5);
    });
}

// A five-frame hover strip: a dot that grows.
QString hover_strip() {
    return make_png("spark.png", 100, 20, [](QImage& img) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 140, 0));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(i * 20 + 10, 10), 2 + i, 2 + i);
    });
}

QString badge_picture() {
    return make_png("count.png", 18, 18, [](QImage& img) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(230, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, 17, 17));
    });
}

}  // namespace

TEST(PanelsWindow, TitleBodyButtonsAndMenuAsAPersonUsesThem) {
    QWidget window;
    window.setWindowTitle("Panels");
    window.resize(420, 320);

    auto* title = new TOnGradientPanel(&window);
    title->setGeometry(0, 0, 420, 40);
    title->SetBackgroundStyle(bsSplite);
    title->SetBackImageFile(title_picture());
    ASSERT_EQ(title->Background().Fhbitmap.width(), 4);
    ASSERT_EQ(title->Background().Fhlbitmap.width(), 39);
    ASSERT_EQ(title->Background().Fhrbitmap.width(), 54);

    auto* body = new TOnGradientPanel(&window);
    body->setGeometry(0, 40, 420, 280);
    body->SetBackgroundStyle(bsResizeFill);
    body->SetBackImageFile(body_picture());
    ASSERT_EQ(body->Background().Fibitmap.size(), QSize(420, 280));
    body->SetBorderTop(true);
    body->SetBorderColor(make_rgb(150, 170, 200));

    const char* captions[] = {"&Chat", "&Memo", "&Files", "&Settings"};
    const QColor colours[] = {QColor(70, 140, 230), QColor(90, 180, 110), QColor(230, 170, 60),
                              QColor(150, 150, 160)};
    std::vector<TOnGraphicButton*> buttons;
    int clicks[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        auto* b = new TOnGraphicButton(body);
        b->setGeometry(16, 16 + i * 44, 170, 36);
        b->SetBitmapFile(icon(QString("icon%1.png").arg(i), colours[i]));
        b->OnlyUsePng = true;
        b->SetCaption(captions[i]);
        b->Alignment = taLeftJustify;
        b->ImageGap = 8;
        b->BoxStyle = obs_roundrect;
        b->Button = beMouseon;
        b->Effect = ieNone;
        b->StartColor = make_rgb(255, 255, 255);
        b->EndColor = make_rgb(225, 235, 250);
        b->OnClick = [&clicks, i](QObject*) { ++clicks[i]; };
        buttons.push_back(b);
    }
    buttons[0]->SetHotImageFile(hover_strip());
    buttons[0]->SethotInterval(30);
    buttons[0]->stopInterval = 300;
    buttons[1]->SetHotImageFile(badge_picture());
    buttons[1]->hot_count = buttons[1]->hot_count_int_use = buttons[1]->hot_count_use = true;
    buttons[1]->hot_count_int = 7;
    buttons[1]->hotFontColor = clWhite;
    buttons[1]->UseCaption = true;
    buttons[1]->hot_count_front = buttons[1]->hot_count_top = true;

    auto* menu = new TOnGradientPanel(body);
    menu->setGeometry(230, 20, 170, 240);
    menu->SetBeginColor(make_rgb(40, 50, 70));
    menu->SetEndColor(make_rgb(40, 50, 70));
    menu->SetGradientStyle(gtDown);
    menu->SetRoundRadius(12);
    menu->Font.Color = clWhite;
    menu->MenuButtonTop = 190;
    menu->MenuButtonLeft = 130;
    const char* items[] = {"New chat", "New memo", "Send a file"};
    QString chosen;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TOnButtonMenuItem;
        item->BtnName = items[i];
        item->Caption = items[i];
        item->ButtonFile = icon(QString("menu%1.png").arg(i), colours[i]);
        item->OnClick = [&chosen](QObject* sender) {
            chosen = static_cast<TOnButtonMenuItem*>(sender)->BtnName;
        };
        menu->AddButtonMenu(item);
    }
    menu->hide();

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Hover the first button: its box shows and the hover strip plays.
    QTest::mouseMove(buttons[0], QPoint(80, 18));
    NY_TRY_VERIFY(buttons[0]->Hovered());
    buttons[0]->Sethotplay(true);
    NY_TRY_VERIFY(buttons[0]->hotframe() >= 3);
    // Press and click the second one; the third by its accelerator.
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, QPoint(80, 18));
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[2], 1);
    EXPECT_EQ(clicks[0] + clicks[3], 0);
    (void)buttons[1]->grab();
    EXPECT_EQ(buttons[1]->BadgeText(), "7");
    QTest::mouseMove(buttons[0], QPoint(80, 18));
    NY_TRY_VERIFY(buttons[0]->Hovered());

    QDir().mkpath(NY_SCREENS_DIR);
    const QString shot = QString(NY_SCREENS_DIR) + "/panels_window.png";
    const QString menu_shot = QString(NY_SCREENS_DIR) + "/panels_window_menu.png";
    ASSERT_TRUE(window.grab().save(shot));

    // The button menu as a modal frame, left by a click on its second item.
    QTimer::singleShot(80, [&] {
        window.grab().save(menu_shot);
        const TRect r = menu->GetButtonMenu(1)->BtnRect;
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    });
    menu->ShowModalFrame();
    EXPECT_EQ(chosen, "New memo");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(QFile::exists(menu_shot));
    buttons[0]->Sethotplay(false);
}
