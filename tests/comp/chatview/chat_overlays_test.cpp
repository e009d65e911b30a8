// The overlays over the transcript rows: where each stands, what a click on it does, and that a
// hidden one leaves no rectangle behind.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTest>

#include "chat_view_fixture.h"

namespace {

// A 600 x 400 view with sixty lines from two alternating senders, scrolled to the top. The end of
// the transcript is therefore out of sight, which the jump button and the last-line preview depend
// on.
struct OverlayFixture : ViewFixture {
    QTemporaryDir dir;
    OverlayFixture() : ViewFixture(600, 400) {
        user(QStringLiteral("A"));
        user(QStringLiteral("B"));
        // The expected rectangles below subtract these 12 px, for example a right edge of 600 - 12
        // - 10 = 578.
        view->VScrollBarWidth = 12;
        for (int i = 0; i < 60; ++i) {
            // The number runs from 10 to 59 and starts over at i = 50, so it keeps two digits.
            auto d = line(i % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B"),
                          QString::number(10 + i % 50));
            d.write_date = QStringLiteral("2026-12-19");
            view->add_text(d, QStringLiteral("overlay line %1").arg(i), false);
        }
        view->GotoTop();
        paint();
    }
    // The tests call this after changing an overlay's properties and before reading
    // overlay_rects(), so that the rectangles belong to the new state.
    void paint() {
        view->repaint();
        QApplication::processEvents();
    }
    QString png(const QString& name, int w, int h, TColor c) {
        return png_file(dir, name, w, h, c);
    }
};

// Compares channel by channel with the tolerance included, for pixels that went through blending
// or scaling and can't be expected to match exactly.
bool near(TColor a, int r, int g, int b, int tolerance) {
    return std::abs(color_red(a) - r) <= tolerance && std::abs(color_green(a) - g) <= tolerance &&
           std::abs(color_blue(a) - b) <= tolerance;
}

}  // namespace

TEST(ChatOverlays, TopBannerSpansOrKeepsTheMargins) {
    OverlayFixture f;
    auto& v = *f.view;
    v.NotiInfoVisible = true;
    v.NotiInfoCaption = QStringLiteral("Notice for everyone");
    v.NotiInfoTop = 0;
    f.paint();
    // With its top at 0 the banner leaves 1 px at each side of the area beside the scroll bar:
    // left 1, right 587, height 30.
    EXPECT_EQ(v.overlay_rects().NotiInfo, (TRect{1, 0, 600 - 12 - 1, 30}));
    v.NotiInfoTop = 10;
    f.paint();
    // Moved down to 10, it keeps 5 px at each side and the same height: 5 to 583 across, 10 to 40
    // down.
    EXPECT_EQ(v.overlay_rects().NotiInfo, (TRect{5, 10, 600 - 12 - 5, 40}));
    int clicks = 0;
    v.OnNotifyClick = [&](QObject*) { ++clicks; };
    // The point (300, 20) lies inside the rectangle just checked. The same point is clicked again
    // once the banner is hidden, so the only difference is its visibility.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(clicks, 1);
    save_screen(grab(v), QStringLiteral("chat_overlay_banner.png"));
    v.NotiInfoVisible = false;
    f.paint();
    EXPECT_TRUE(v.overlay_rects().NotiInfo.is_empty());
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(clicks, 1);  // the click reached the rows
}

TEST(ChatOverlays, AddAndWorkButtonsByPositionAndTheJumpButtonBesideThem) {
    OverlayFixture f;
    auto& v = *f.view;
    // The two pictures differ in width and height, which makes it visible below how the pair is
    // placed and which height it takes.
    v.AddBtnFile = f.png(QStringLiteral("add.png"), 40, 30, make_rgb(0, 120, 0));
    v.WorkBtnFile = f.png(QStringLiteral("work.png"), 50, 20, make_rgb(120, 0, 0));
    v.SetChatLastBtnFile(f.png(QStringLiteral("last.png"), 36, 36, make_rgb(0, 0, 160)));
    v.SetVScrollVisible(true);
    // Not in use: the rectangles are empty and the tests say no.
    f.paint();
    EXPECT_TRUE(v.overlay_rects().AddButton.is_empty());
    v.UseAddButton = true;
    struct Case {
        TNYChatPosition pos;
        TRect add, work;
    };
    // Centred, the pair is 40 + 50 = 90 wide and starts at (600 - 90) / 2 = 255; both rectangles
    // take the taller height, 30. On the right it ends at 590, 10 px from the window edge, and
    // both are 20 high, like the work picture.
    const Case cases[] = {
        {rvpCenter, {255, 185, 295, 215}, {295, 185, 345, 215}},
        {rvpTopCenter, {255, 10, 295, 40}, {295, 10, 345, 40}},
        {rvpBottomCenter, {255, 360, 295, 390}, {295, 360, 345, 390}},
        {rvpTopRight, {500, 10, 540, 30}, {540, 10, 590, 30}},
        {rvpBottomRight, {500, 370, 540, 390}, {540, 370, 590, 390}},
    };
    for (const auto& c : cases) {
        // Only the position changes from case to case; the work button follows the add button
        // without a position of its own.
        v.AddButtonPos = c.pos;
        f.paint();
        EXPECT_EQ(v.overlay_rects().AddButton, c.add) << c.pos;
        EXPECT_EQ(v.overlay_rects().WorkButton, c.work) << c.pos;
        // The shared area begins 5 px above the buttons, for example at 365 when they start at
        // 370.
        EXPECT_EQ(v.overlay_rects().ButtonArea.Top, c.add.Top - 5);
    }
    // Bottom right: the jump button moves left by its own width.
    const TRect jump = v.overlay_rects().ChatLastBtn;
    EXPECT_TRUE(v.ChatLastBtnVisible());
    // In numbers: 506 to 542 across and 354 to 390 down. Without the shift it would start at 542.
    // It still covers part of the add button, which spans 500 to 540.
    EXPECT_EQ(jump, (TRect{600 - 12 - 10 - 72, 400 - 10 - 36, 600 - 12 - 10 - 36, 390}));
    const QImage shot = grab(v);
    save_screen(shot, QStringLiteral("chat_overlay_buttons.png"));
    // Column 502 belongs to the add button but lies left of the jump button at 506, so the add
    // button's own colour shows there.
    EXPECT_EQ(px(shot, 502, 380), make_rgb(0, 120, 0));
    EXPECT_EQ(px(shot, 560, 380), make_rgb(120, 0, 0));
    EXPECT_EQ(px(shot, jump.Left + 5, jump.Top + 5), make_rgb(0, 0, 160));
    // One counter for each button, so a click handed to the wrong one would show up as a 2 or a 0.
    int adds = 0, works = 0;
    v.OnAddBtnClick = [&](QObject*) { ++adds; };
    v.OnWorkBtnClick = [&](QObject*) { ++works; };
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(502, 380));  // left of the jump button
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(560, 380));
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(works, 1);
    // The jump button goes to the end; there it hides.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(jump.Left + 5, jump.Top + 5));
    // The click went to (511, 359), above the add and work buttons, which start at 370, so only
    // the jump button could take it.
    EXPECT_TRUE(v.IsTail());
    f.paint();
    EXPECT_FALSE(v.ChatLastBtnVisible());
    EXPECT_TRUE(v.overlay_rects().ChatLastBtn.is_empty());
}

TEST(ChatOverlays, AtTheEndNeitherPreviewNorJumpButton) {
    OverlayFixture f;
    auto& v = *f.view;
    v.SetChatLastBtnFile(f.png(QStringLiteral("last.png"), 36, 36, make_rgb(0, 0, 160)));
    v.SetVScrollVisible(true);
    // The preview needs both flags here; the view is still at the top, so there is a last line
    // worth previewing.
    v.UseLastChatVisible = true;
    v.LastChatVisible = true;
    f.paint();
    EXPECT_FALSE(v.overlay_rects().LastChat.is_empty());
    // LastChatVisibleHeight 70 above the bottom margin.
    EXPECT_EQ(v.overlay_rects().LastChat, (TRect{10, 330, 578, 398}));
    // The checked rectangle runs from 400 - 70 = 330 down to 398, 2 px short of the window's
    // bottom, and ends 10 px before the scroll bar.
    save_screen(grab(v), QStringLiteral("chat_overlay_last_line.png"));
    int jumps = 0;
    // The handler counts scroll notices, so the click on the preview has to move the view through
    // its scrolling and not just hide the overlay.
    v.OnVScrolled = [&](QObject*) { ++jumps; };
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(300, 370));
    EXPECT_GT(jumps, 0);
    EXPECT_TRUE(v.IsTail());
    // The flag is switched on again while the view stands at the end. The next paint has to leave
    // the preview out and also set the flag back to false.
    v.LastChatVisible = true;
    f.paint();
    EXPECT_TRUE(v.overlay_rects().LastChat.is_empty());
    EXPECT_TRUE(v.overlay_rects().ChatLastBtn.is_empty());
    EXPECT_FALSE(v.LastChatVisible);
}

TEST(ChatOverlays, EmoticonStripAboveTheBottomBannerAndItsClose) {
    OverlayFixture f;
    auto& v = *f.view;
    // Both overlays are shown together because the strip's position depends on the banner below
    // it.
    v.BottomInfoVisible = true;
    v.BottomInfoCaption = QStringLiteral("B is typing");
    v.EmoticonInfoVisible = true;
    v.EmoticonInfoCaption = QStringLiteral("Preview");
    v.EmoticonInfoColor = make_rgb(250, 240, 200);
    f.paint();
    const auto& o = v.overlay_rects();
    EXPECT_EQ(o.BottomInfo, (TRect{10, 360, 578, 398}));
    // The banner starts at 360, so the strip ends at 356 and, being 118 high, starts at 238.
    EXPECT_EQ(o.EmoticonInfo.Bottom, o.BottomInfo.Top - 4);
    EXPECT_EQ(o.EmoticonInfo.Height(), 118);  // EmoticonInfoHeight 120
    save_screen(grab(v), QStringLiteral("chat_overlay_strip.png"));
    const TRect close = o.EmoticonInfoClose;
    // The pointer is moved onto the close mark before the click, to check the hover flag and the
    // hand cursor on their own.
    QTest::mouseMove(&v, QPoint(close.Left + 5, close.Top + 5));
    EXPECT_TRUE(v.DrawCloseOver());
    EXPECT_EQ(v.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(close.Left + 5, close.Top + 5));
    // The click drops the visible flag at once; the rectangles are read after another paint.
    EXPECT_FALSE(v.EmoticonInfoVisible);
    f.paint();
    EXPECT_TRUE(v.overlay_rects().EmoticonInfo.is_empty());
    EXPECT_TRUE(v.overlay_rects().EmoticonInfoClose.is_empty());
    EXPECT_TRUE(v.EmoticonInfoCaption.isEmpty());
    // A previewed picture: fitted, 50 px inside the strip's right edge, cleared by the close.
    QImage big(200, 100, QImage::Format_RGB32);
    big.fill(QColor(0, 90, 200));
    // The view takes the preview as encoded image bytes, so the picture is written as PNG into
    // memory and needs no file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");
    v.InfoGraphicStream = bytes;
    v.EmoticonInfoVisible = true;
    f.paint();
    const TRect pict = v.overlay_rects().EmoticonInfoPict;
    // The 200 x 100 picture is scaled by 0.4 to 80 x 40, which keeps its proportions.
    EXPECT_EQ(pict.Width(), 80);
    EXPECT_EQ(pict.Height(), 40);
    EXPECT_EQ(pict.Right, v.overlay_rects().EmoticonInfo.Right - 50);
    // The strip shrinks with a picture. It starts at 400 - 90 - 42 = 268, where the caption alone
    // started it at 400 - 120 - 42 = 238; the 42 are the banner's 38 and the gap of 4.
    EXPECT_EQ(v.overlay_rects().EmoticonInfo.Top, 400 - 80 - 10 - (38 + 4));
    const QImage with_picture = grab(v);
    save_screen(with_picture, QStringLiteral("chat_overlay_strip_picture.png"));
    // Sampled at the centre of the 80 x 40 picture, with a tolerance because it was scaled.
    EXPECT_TRUE(near(px(with_picture, pict.Left + 40, pict.Top + 20), 0, 90, 200, 8));
    const TRect close2 = v.overlay_rects().EmoticonInfoClose;
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(close2.Left + 5, close2.Top + 5));
    EXPECT_TRUE(v.InfoGraphicStream.isEmpty());
    // The bottom banner fires its click and hides.
    auto* last = v.GetChatLineInfo(59);
    v.BottomInfoLininfo = last;
    TNYChatLineInfo* clicked = nullptr;
    v.OnBottomInfoClick = [&](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo*) { clicked = L; };
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(30, 100));  // a row becomes current
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(300, 380));
    EXPECT_EQ(clicked, last);
    EXPECT_FALSE(v.BottomInfoVisible);
}

TEST(ChatOverlays, FloatingDateBoxAndTheMessageInstead) {
    OverlayFixture f;
    auto& v = *f.view;
    for (int i = 0; i < v.LineCount(); ++i)
        v.GetChatDrawLineInfo(i)->write_date = QStringLiteral("2026-12-19");
    // With one date on all rows, the box's content doesn't depend on which row ends up at the top.
    v.UseVisibleCurrentDate = true;
    v.UseHintCurrentDate = false;  // the date in the view, not in a hint window beside it
    // Row 20's top becomes the scroll position. The scroll itself has to bring up the date box, as
    // nothing else here asks for it.
    v.ScrollTo(v.GetChatDrawLineInfo(20)->CtrlTop);
    f.paint();
    EXPECT_TRUE(v.VisibleCurrentDate());  // the scroll showed it
    ASSERT_NE(v.CurrentTopDrawinfo(), nullptr);
    const QImage shot = grab(v);
    save_screen(shot, QStringLiteral("chat_overlay_date.png"));
    const TRect box = v.overlay_rects().CurrentDate;
    ASSERT_FALSE(box.is_empty());
    EXPECT_EQ(box.Top, 5);
    // #414141 at 245 of 255 over the white window.
    EXPECT_TRUE(near(px(shot, box.Left + 3, box.Top + box.Height() / 2), 72, 72, 72, 4));
    // The timer's handler is called directly, so the box goes away without the test having to
    // wait.
    v.DateTimer();
    f.paint();
    EXPECT_TRUE(v.overlay_rects().CurrentDate.is_empty());
    // A caption instead of a date, in the middle.
    v.DisplayCurrentDate(nullptr, QStringLiteral("No more messages"), 0);
    f.paint();
    const TRect msg = v.overlay_rects().CurrentDate;
    EXPECT_GT(msg.Top, 150);
    // A message has no row behind it: the null row that was passed also replaces the one left from
    // the date box.
    EXPECT_EQ(v.CurrentTopDrawinfo(), nullptr);
    save_screen(grab(v), QStringLiteral("chat_overlay_message.png"));
}

TEST(ChatOverlays, ButtonListArrowsStepTheListAndTheLoadingFrame) {
    QTemporaryDir dir;
    ViewFixture f(400, 120);
    auto& v = *f.view;
    v.UseButtonList = true;
    v.LastListIndex = 0;
    for (int i = 0; i < 4; ++i) {
        auto d = ViewFixture::line(QStringLiteral("A"), QString::number(10 + i));
        // In a 400 px view, two buttons of 150 and two arrows of 25 need 350 px; a third button
        // would need 500.
        d.width = 150;  // two of them fit between the arrows
        d.height = 40;
        v.add_button_list(d, QStringLiteral("button %1").arg(i), false);
    }
    // Adding the buttons doesn't finish the row. This call places them, after which the count per
    // page and the positions can be read.
    v.format_button_list();
    QApplication::processEvents();
    v.repaint();
    EXPECT_EQ(v.ListCountPerCol, 2);
    EXPECT_EQ(f.view->GetChatDrawLineInfo(1)->CtrlLeft,
              v.BubbleLeftWidth + v.ButtonListWidth + v.ButtonListNaviWidth);
    // A top of -1 marks a button outside the page now shown. The same mark is expected on button 0
    // after the list has moved on.
    EXPECT_EQ(f.view->GetChatDrawLineInfo(2)->CtrlTop, -1);  // not in the row
    // A click on a button shows it pressed and hands its link over; a press on the other
    // button lets go of the first.
    QString url;
    v.OnLink = [&](QObject*, TNYChatLineInfo*, TNYChatDrawLineInfo*, const TNYChatLinkInfo*,
                   const QString&, const QString& u) { url = u; };
    const auto* b1 = f.view->GetChatDrawLineInfo(1);
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(b1->CtrlLeft + 10, b1->CtrlTop + 10));
    // The link handed over is this fixed word, so a handler tells the buttons apart by the line
    // and row it also receives.
    EXPECT_EQ(url, QStringLiteral("BUTTONLIST"));
    EXPECT_TRUE(v.DrawPushed);
    // The pressed button's number outlasts the release and stays until another press.
    EXPECT_EQ(v.PushLinkMovedDrawLineNo, 1);
    const auto* b0 = f.view->GetChatDrawLineInfo(0);
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(b0->CtrlLeft + 10, b0->CtrlTop + 10));
    // The press alone resets the number to -1; the release then sets it to the new button, 0.
    EXPECT_EQ(v.PushLinkMovedDrawLineNo, -1);
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(b0->CtrlLeft + 10, b0->CtrlTop + 10));
    EXPECT_EQ(v.PushLinkMovedDrawLineNo, 0);
    v.OnLink = nullptr;
    const auto& o = v.overlay_rects();
    // ButtonListNaviWidth 25.
    EXPECT_EQ(o.ButtonListLeft, (TRect{2, 0, 27, 120}));
    EXPECT_EQ(o.ButtonListRight, (TRect{400 - 27, 0, 398, 120}));
    EXPECT_FALSE(o.ButtonListLeftEnabled);
    EXPECT_TRUE(o.ButtonListRightEnabled);
    QTest::mouseMove(&v, QPoint(390, 60));
    EXPECT_EQ(v.cursor().shape(), Qt::PointingHandCursor);
    // An arrow steps by one button and not by a page. With four buttons and two to a page, the
    // start goes from 0 to 1 to 2, and 2 is the furthest that leaves no empty place.
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(390, 60));
    EXPECT_EQ(v.LastListIndex, 1);
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(390, 60));
    EXPECT_EQ(v.LastListIndex, 2);  // the last page stays full
    // Starting at 2, button 3 stands in the second place, exactly where button 1 stood at the
    // beginning.
    EXPECT_EQ(f.view->GetChatDrawLineInfo(3)->CtrlLeft,
              v.BubbleLeftWidth + v.ButtonListWidth + v.ButtonListNaviWidth);
    EXPECT_EQ(f.view->GetChatDrawLineInfo(0)->CtrlTop, -1);
    // The enabled flags of the arrows are read after a new paint, as the clicks have moved the
    // list since the last check.
    v.repaint();
    EXPECT_TRUE(v.overlay_rects().ButtonListLeftEnabled);
    EXPECT_FALSE(v.overlay_rects().ButtonListRightEnabled);
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(10, 60));
    EXPECT_EQ(v.LastListIndex, 1);
    // The loading animation's current frame, centred, its top at the base line.
    ViewFixture g(300, 200);
    g.view->AniImageFiles = {png_file(dir, QStringLiteral("f0.png"), 20, 20, make_rgb(200, 0, 0)),
                             png_file(dir, QStringLiteral("f1.png"), 20, 20, make_rgb(0, 0, 200))};
    g.view->AniShow = true;
    // Index 1 picks the second picture, so blue is expected and red would mean that the index was
    // ignored.
    g.view->AniFrameIndex = 1;
    const QImage shot = grab(*g.view);
    // The frame is 20 px high from the base line down: 10 px below it lies inside the frame, 30 px
    // below it lies past the end. Column 150 is the middle of the 300 px view.
    EXPECT_EQ(px(shot, 150, g.view->ViewBaseLine + 10), make_rgb(0, 0, 200));
    EXPECT_NE(px(shot, 150, g.view->ViewBaseLine + 30), make_rgb(0, 0, 200));
}

TEST(ChatOverlays, HoverButtonsOfTheRowUnderTheMouse) {
    OverlayFixture f;
    auto& v = *f.view;
    v.UseViewList = v.UseDrawSelected = true;
    v.HintShow = true;
    v.TopButtons.AddButton(f.png(QStringLiteral("pin.png"), 16, 16, make_rgb(0, 150, 0)),
                           QStringLiteral("Pin"), true, false, false, 0);
    v.TopButtons.AddButton(f.png(QStringLiteral("hidden.png"), 16, 16, make_rgb(150, 0, 0)),
                           QStringLiteral("Hidden"), false, false, false, 0);
    // Held by reference for two reasons: its rectangle is read after the paint, and the handler's
    // pointer is later compared with this very object's address.
    const auto& pin = v.TopButtons.Items(0);
    const auto& R = *v.GetChatDrawLineInfo(3);
    // The row's top is in content coordinates while mouse events use window coordinates, so the
    // vertical scroll position is subtracted.
    QTest::mouseMove(&v, QPoint(80, R.CtrlTop + 3 - v.get_vert_pos()));
    f.paint();
    // The button's rectangle is read only after the paint with the pointer over the row; the
    // checks and clicks below take their position from it.
    const QRect b = pin.BitmapRect;
    ASSERT_FALSE(b.isEmpty());
    const QImage shot = grab(v);
    save_screen(shot, QStringLiteral("chat_overlay_top_buttons.png"));
    EXPECT_EQ(px(shot, b.center().x(), b.center().y()), make_rgb(0, 150, 0));
    TNYChatLineInfo* line = nullptr;
    const TOnChatButton* button = nullptr;
    v.OnTopButtonClick = [&](QObject*, TNYChatLineInfo* L, TNYChatDrawLineInfo*,
                             const TOnChatButton* B) {
        line = L;
        button = B;
    };
    QTest::mouseMove(&v, b.center());
    EXPECT_EQ(v.hint_text(), QStringLiteral("Pin"));
    QTest::mouseClick(&v, Qt::LeftButton, {}, b.center());
    EXPECT_EQ(button, &pin);
    // The pointer has meanwhile moved from the row's left part onto the button, yet the click
    // still has to name row 3.
    EXPECT_EQ(line, v.GetChatLineInfo(3));
}
