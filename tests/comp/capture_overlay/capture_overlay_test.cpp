// The screen-capture overlay over an injected screen picture, driven by mouse and keys under the
// offscreen platform; checked in the shown, committed and result pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "capture_overlay/capture_btns_form.h"
#include "capture_overlay/capture_rect_form.h"
#include "capture_overlay/capture_screen_grab.h"
#include "capture_overlay/capture_swatches.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_check_box.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_popup_edit.h"
#include "forms/ny_form.h"

namespace {

constexpr QRgb kFrame = 0xFF000060;  // RGB 0, 0, 96
// qRgb sets alpha to 255, and pixel() of an RGB32 picture reports 255 too, so these values can be
// compared with pixels directly.
const QRgb kBlack = qRgb(0, 0, 0), kWhite = qRgb(255, 255, 255);

// A light screen with a black "text" bar at (300..400, 300..310).
QImage screen_picture(int w = 1920, int h = 1080) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Red repeats every 50 columns and green every 40 rows, so a picture shifted by a pixel no
        // longer matches; (415, 305) is 215, 235, 230. All channels stay at 200 or more, which
        // sets the ground apart from the black bar.
        for (int x = 0; x < w; ++x) row[x] = qRgb(200 + x % 50, 210 + y % 40, 230);
    }
    QPainter(&img).fillRect(300, 300, 100, 10, Qt::black);
    return img;
}

// Picture strips of four 30 x 30 frames for every tool button.
QString strip_file() {
    // Static, so the folder and the file in it last until the program ends and are shared by the
    // tests; the picture is drawn on the first call only.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("strip.png"));
    if (!QFile::exists(file)) {
        QImage strip(120, 30, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        for (int i = 0; i < 4; ++i) p.fillRect(i * 30 + 5, 5, 20, 20, QColor(40 + i * 50, 90, 160));
        p.end();
        strip.save(file);
    }
    return file;
}

TNY_capture_btns_info btns_info() {
    TNY_capture_btns_info i;
    const QString f = strip_file();
    for (QString* file :
         {&i.pen_width_file, &i.pen_file, &i.line_file, &i.line_arrow_file, &i.circle_file,
          &i.rectangle_file, &i.mosaic_file, &i.erase_file, &i.text_file, &i.prev_file, &i.ok_file,
          &i.cancel_file, &i.text_font_color_file, &i.text_font_bold_file})
        *file = f;
    i.pen_hint = QStringLiteral("Pen");
    i.pen_highlighter = QStringLiteral("Highlighter");
    return i;
}

// Clicks a button that drops a pop-up down and closes the pop-up once its loop runs.
void click_closing_popup(TOnGraphicButton* b) {
    // The timer is set before the click because the click may not return until the pop-up is
    // closed; the pop-up's own event loop then fires it.
    QTimer::singleShot(60, qApp, [] {
        for (TOnPopupEditForm* f : TOnPopupEditForm::OpenPopups()) f->ClosePopup(false);
    });
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    // 100 ms in all, longer than the 60 ms of the timer, so the timer also fires here when the
    // click returns at once, and no late shot can close a pop-up opened afterwards.
    for (int i = 0; i < 10; ++i) QTest::qWait(10);
}

// Opens the overlay over the made-up screen with show() rather than ShowModal(), so a test goes on
// while the form is open. Drawing tests call select() first: before it there is no tool bar, and a
// drag marks out the area instead of drawing.
class CaptureOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TFM_capture_rect>();
        form->btns_info = btns_info();
        form->SetScreenPicture(screen_picture(), QPoint(0, 0));
        form->show();
        img = form->IMG_capture;
    }
    void TearDown() override {
        form->close();
        form.reset();
        // The global would otherwise go on pointing at an image local to a finished test.
        capture_bitmap = nullptr;
    }

    void move(QPoint p) {
        // The event names no button of its own but the left one as held down, which is how a move
        // during a drag looks. sendEvent delivers it before returning, so the next line of a test
        // sees its effect.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(img->mapToGlobal(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(img, &e);
    }
    // Press, moves in steps along the straight path, release.
    void drag(QPoint from, QPoint to, int steps = 8) {
        QTest::mousePress(img, Qt::LeftButton, Qt::NoModifier, from);
        // The last step lands exactly on the end point. A drag from (200, 200) to (800, 600) in 8
        // steps moves by (75, 50) each time.
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * i / steps);
        QTest::mouseRelease(img, Qt::LeftButton, Qt::NoModifier, to);
    }
    void drag_path(const std::vector<QPoint>& path) {
        QTest::mousePress(img, Qt::LeftButton, Qt::NoModifier, path.front());
        for (size_t i = 1; i < path.size(); ++i) move(path[i]);
        QTest::mouseRelease(img, Qt::LeftButton, Qt::NoModifier, path.back());
    }
    void select(QRect r = QRect(200, 200, 600, 400)) {
        // QRect's own bottom-right corner is one less than position plus size, (799, 599) for the
        // default, so the end point is built from width and height and becomes (800, 600).
        drag(r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
    }
    void click(TOnGraphicButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    [[nodiscard]] QRgb shown(int x, int y) const { return img->Picture.pixel(x, y); }
    // Null until an area is selected, and null again after OK or Cancel, so ask for it anew
    // instead of keeping the pointer.
    [[nodiscard]] TFM_capture_btns* bar() const { return form->capture_btns(); }
    // The bounding box of the pure red pixels inside r.
    [[nodiscard]] QRect red_box(const QRect& r) const {
        // Starts as a null rectangle, which a union ignores, so the result is empty when no pixel
        // matches. Blended edge pixels are not pure red and stay out of the box.
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shown(x, y) == qRgb(255, 0, 0)) box |= QRect(x, y, 1, 1);
        return box;
    }

    std::unique_ptr<TFM_capture_rect> form;
    TNY_capture_image* img = nullptr;
};

TEST_F(CaptureOverlay, AClickSelectsNothingAndAnyDragDirectionGivesOneRectangle) {
    EXPECT_NE(shown(250, 250), screen_picture().pixel(250, 250));  // the veil is over the screen
    const QImage dimmed = img->Picture.copy();
    auto dimmed_at = [&](int x, int y) { return dimmed.pixel(x, y); };
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_EQ(bar(), nullptr);
    EXPECT_EQ(form->cur_draw_style(), NYDS_capture);
    EXPECT_EQ(img->cursor().shape(), Qt::CrossCursor);

    const std::pair<QPoint, QPoint> drags[] = {
        {{100, 120}, {400, 320}}, {{400, 320}, {100, 120}}, {{400, 120}, {100, 320}}};
    // The three drags span the same corners, so the checks can be the same. The first two are led
    // back to their start and released there, which counts as a click; only the third, from the
    // top right, is released as a selection.
    for (const auto& [from, to] : drags) {
        QTest::mousePress(img, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) move(from + (to - from) * i / 4);
        EXPECT_EQ(form->LA_mouse_pos->Caption(), QStringLiteral("300 x 200"));
        EXPECT_TRUE(form->LA_mouse_pos->isVisible());
        // The size label is centred on the area: (100 + 400) / 2 is 250 and (120 + 320) / 2 is
        // 220, give or take a pixel for rounding.
        EXPECT_NEAR(form->LA_mouse_pos->geometry().center().x(), 250, 1);
        EXPECT_NEAR(form->LA_mouse_pos->geometry().center().y(), 220, 1);
        EXPECT_EQ(shown(100, 120), kFrame);
        // The right and bottom edges of the frame lie one pixel inside (400, 320), so the
        // rectangle takes in exactly 300 x 200 pixels.
        EXPECT_EQ(shown(399, 319), kFrame);
        EXPECT_EQ(shown(200, 200), screen_picture().pixel(200, 200));  // bright inside
        EXPECT_EQ(shown(99, 120), dimmed_at(99, 120));                 // dimmed outside
        if (from == QPoint(400, 120)) {
            QTest::mouseRelease(img, Qt::LeftButton, {}, to);
            break;
        }
        // Back to a click: nothing selected, the next drag starts over.
        move(from);
        QTest::mouseRelease(img, Qt::LeftButton, {}, from);
        EXPECT_EQ(bar(), nullptr);
        EXPECT_EQ(shown(200, 200), dimmed_at(200, 200));
    }
    EXPECT_EQ(form->capture_rect(), (TRect{100, 120, 400, 320}));
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(form->LA_mouse_pos->isVisible());
    EXPECT_EQ(form->cur_draw_style(), NYDS_pen);
    EXPECT_FALSE(bar()->BTN_prev->isEnabled());
    EXPECT_TRUE(bar()->BTN_pen->down());
    EXPECT_EQ(form->dest_bitmap().pixel(100, 120), kFrame);
}

TEST(CaptureToolBar, PlacedUnderTheAreaInsideTheDesktop) {
    struct Case {
        TRect anchor;
        QSize bar;
        QRect desktop;
        QPoint origin, expected;
    };
    const QRect one(0, 0, 1920, 1080), two(-1280, -200, 3200, 1280);
    // Anchor, bar size, desktop, origin and expected corner. An anchor from 100 to 900 is wider
    // than the bar, so x is 900 - 500 = 400. At the right end x is 1920 - 500 - 5 = 1415, and at
    // the bottom y is 1080 - 90 - 2 = 988. On the second desktop x is 100 - 1280 = -1180 and y is
    // 505 - 200 = 305.
    const Case cases[] = {
        {{100, 505, 900, 505}, {500, 90}, one, {0, 0}, {400, 505}},     // wider: right-aligned
        {{100, 505, 300, 505}, {500, 90}, one, {0, 0}, {100, 505}},     // narrower: at its left
        {{1700, 505, 1800, 505}, {500, 90}, one, {0, 0}, {1415, 505}},  // 5 inside the right
        {{100, 1075, 300, 1075}, {500, 90}, one, {0, 0}, {100, 988}},   // never below the bottom
        // Negative origin: overlay coordinates move by the desktop's corner.
        {{100, 505, 300, 505}, {500, 90}, two, {-1280, -200}, {-1180, 305}},
        {{100, 1275, 300, 1275}, {500, 90}, two, {-1280, -200}, {-1180, 988}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture_btns_position(c.anchor, c.bar, c.desktop, c.origin), c.expected)
            << c.anchor.Left << "," << c.anchor.Top;
}

TEST_F(CaptureOverlay, ToolBarLayoutAndDragging) {
    select();
    TFM_capture_btns* b = bar();
    // Four-frame strips of 120 pixels: every tool button is 30 + 2 wide.
    EXPECT_EQ(b->BTN_pen->width(), 32);
    EXPECT_EQ(b->BTN_pen_width->geometry(), QRect(8, 5, 32, 42));
    EXPECT_EQ(b->BTN_pen_color->geometry(), QRect(44, 15, 24, 24));
    EXPECT_EQ(b->BTN_pen->x(), 88);
    EXPECT_EQ(b->BTN_line->x(), 124);
    // The tools stand 36 apart, 32 for the button and 4 for the gap, so the one seven places after
    // the pen starts at 88 + 252 = 340.
    EXPECT_EQ(b->BTN_text->x(), 88 + 7 * 36);
    EXPECT_EQ(b->BTN_prev->x(), b->BTN_text->x() + 32 + 16);
    EXPECT_EQ(b->BTN_cancel->x(), b->BTN_prev->x() + 32 + 16);
    EXPECT_EQ(b->BTN_ok->x(), b->BTN_cancel->x() + 32 + 4);
    EXPECT_EQ(b->CB_pen_highlighter->pos(), QPoint(8, 53));
    EXPECT_EQ(b->width(), b->BTN_ok->geometry().right() + 1 + 4);
    EXPECT_EQ(b->height(), b->CB_pen_highlighter->geometry().bottom() + 1 + 10);
    EXPECT_EQ(b->BTN_pen->toolTip(), QStringLiteral("Pen"));
    EXPECT_EQ(b->BTN_pen_color->BeginColor(), make_rgb(249, 148, 96));
    // Dragging the face moves the window.
    const QPoint before = b->pos(), grip(b->width() - 2, b->height() - 2);
    QTest::mousePress(b->PA_btns, Qt::LeftButton, {}, grip);
    QMouseEvent m(QEvent::MouseMove, QPointF(grip + QPoint(-30, -20)),
                  QPointF(b->PA_btns->mapToGlobal(grip) + QPoint(-30, -20)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b->PA_btns, &m);
    QTest::mouseRelease(b->PA_btns, Qt::LeftButton, {}, grip + QPoint(-30, -20));
    EXPECT_EQ(b->pos(), before + QPoint(-30, -20));
}

// The tool bar stands over the veil: a window manager keeps a window transient for another
// above it, also once a stroke's click has brought the veil to the front.
TEST_F(CaptureOverlay, TheToolBarIsTransientForTheVeil) {
    select();
    ASSERT_NE(bar(), nullptr);
    ASSERT_NE(bar()->windowHandle(), nullptr);
    EXPECT_EQ(bar()->windowHandle()->transientParent(), form->windowHandle());
}

TEST_F(CaptureOverlay, StrokesStayInsideAndUndoOnePerRelease) {
    select();
    const QImage selected = form->dest_bitmap().copy();
    // A pen stroke that leaves the selection and comes back.
    drag_path({{300, 250}, {350, 250}, {900, 250}, {900, 300}, {400, 300}, {450, 350}});
    EXPECT_EQ(form->RedoCount(), 1);
    EXPECT_TRUE(bar()->BTN_prev->isEnabled());
    EXPECT_EQ(shown(325, 250), qRgb(249, 148, 96));  // drawn
    EXPECT_EQ(shown(425, 325), qRgb(249, 148, 96));  // resumed from the last drawn point
    for (int x = 801; x < 1000; ++x) ASSERT_EQ(shown(x, 250), selected.pixel(x, 250));
    EXPECT_EQ(shown(380, 300), selected.pixel(380, 300));  // nothing drawn outside
    // A stroke started outside draws nothing but still adds an undo step.
    drag({900, 500}, {500, 400});
    EXPECT_EQ(form->RedoCount(), 2);
    EXPECT_EQ(shown(500, 400), selected.pixel(500, 400));
    // Two undos restore the area as selected; a third does nothing.
    click(bar()->BTN_prev);
    click(bar()->BTN_prev);
    EXPECT_EQ(form->RedoCount(), 0);
    EXPECT_FALSE(bar()->BTN_prev->isEnabled());
    // The button is disabled by now, so the click does nothing; the direct call after it shows
    // that CancelDraw itself also copes with an empty history.
    click(bar()->BTN_prev);
    form->CancelDraw(bar()->BTN_prev);
    EXPECT_EQ(form->dest_bitmap(), selected);
    EXPECT_EQ(img->Picture, selected);
}

TEST_F(CaptureOverlay, HighlighterLeavesDarkTextDark) {
    select();
    form->set_pen_color(make_rgb(255, 255, 0));
    drag({310, 305}, {390, 305});
    EXPECT_EQ(shown(350, 305), qRgb(255, 255, 0));  // copy mode covers the text
    // Undone first, so that the highlighter finds the black text beneath it and not the yellow
    // stroke.
    click(bar()->BTN_prev);
    QTest::mouseClick(bar()->CB_pen_highlighter, Qt::LeftButton, {},
                      bar()->CB_pen_highlighter->rect().center());
    EXPECT_TRUE(form->pen_highlighter);
    drag({380, 305}, {430, 305});
    EXPECT_EQ(shown(390, 305), kBlack);  // ANDed with black
    const QRgb light = screen_picture().pixel(415, 305);
    // The screen there is (215, 235, 230); AND with (255, 255, 0) keeps red and green and clears
    // blue.
    EXPECT_EQ(shown(415, 305), qRgb(qRed(light), qGreen(light), 0));  // yellow AND light
}

TEST_F(CaptureOverlay, ShapeToolsArrowAndMosaic) {
    select();
    const QImage selected = form->dest_bitmap().copy();
    click(bar()->BTN_line_arrow);
    EXPECT_EQ(form->cur_draw_style(), NYDS_line_arrow);
    EXPECT_TRUE(bar()->BTN_line_arrow->down());
    EXPECT_FALSE(bar()->BTN_pen->down());
    drag({400, 500}, {400, 300});  // upwards: the wings end 10 below the tip
    const QRgb pen = qRgb(249, 148, 96);
    EXPECT_EQ(shown(400, 400), pen);
    // The wings run diagonally from the tip at (400, 300); these two pixels are 9 across and 9
    // down from it, just short of the ends.
    EXPECT_EQ(shown(409, 309), pen);
    EXPECT_EQ(shown(391, 309), pen);
    // The rubber band: intermediate lines are gone.
    EXPECT_EQ(shown(400, 520), selected.pixel(400, 520));

    click(bar()->BTN_mosaic);
    drag({500, 250}, {560, 290});
    const QImage& d = form->dest_bitmap();
    // Each cell of 3 x 3 takes the colour of its top-left pixel, counted from the start of the
    // drag: (505, 254) takes that of (503, 253). The 40 rows are not a multiple of 3, so the cells
    // of the last row are one pixel high.
    for (int y = 250; y < 290; ++y)
        for (int x = 500; x < 560; ++x)
            ASSERT_EQ(d.pixel(x, y),
                      selected.pixel(500 + (x - 500) / 3 * 3, 250 + (y - 250) / 3 * 3));

    click(bar()->BTN_rectangle);
    drag({220, 420}, {300, 480});
    EXPECT_EQ(shown(220, 450), pen);
    EXPECT_EQ(shown(260, 450), selected.pixel(260, 450));  // an outline only
    click(bar()->BTN_circle);
    drag({620, 420}, {700, 480});
    EXPECT_EQ(shown(660, 420), pen);
    EXPECT_EQ(shown(622, 422), selected.pixel(622, 422));  // the corner stays clear
    click(bar()->BTN_line);
    drag({220, 560}, {320, 560});
    EXPECT_EQ(shown(270, 560), pen);
    click(bar()->BTN_erase);
    // Start and end are the same point, so a single move over no distance is enough to leave white
    // on the line just drawn.
    drag({270, 560}, {270, 560}, 1);
    EXPECT_EQ(shown(270, 560), kWhite);
    // Arrow, mosaic, rectangle, circle, line and eraser: one record per release, none for choosing
    // a tool.
    EXPECT_EQ(form->RedoCount(), 6);
    for (int i = 0; i < 6; ++i) click(bar()->BTN_prev);
    EXPECT_EQ(form->dest_bitmap(), selected);
}

TEST_F(CaptureOverlay, TextBoxes) {
    select();
    const QImage selected = form->dest_bitmap().copy();
    click_closing_popup(bar()->BTN_text);
    EXPECT_EQ(form->cur_draw_style(), NYDS_edit);
    EXPECT_FALSE(bar()->ED_popupEdit->PopupFormVisible());

    // A drag too small for a box still leaves its record behind, which the test takes back itself;
    // the next drag, released outside, takes back its own.
    drag({300, 300}, {303, 303});  // area 9: no box
    EXPECT_FALSE(form->FEdit->isVisible());
    EXPECT_EQ(form->RedoCount(), 1);
    click(bar()->BTN_prev);

    drag({300, 300}, {900, 500});  // released outside: no box, its rectangle undone
    EXPECT_FALSE(form->FEdit->isVisible());
    EXPECT_EQ(form->RedoCount(), 0);
    EXPECT_EQ(form->dest_bitmap(), selected);

    drag({250, 250}, {450, 330});  // a box
    ASSERT_TRUE(form->FEdit->isVisible());
    // The edit stands 4 inside the dragged box on each side: 250 + 4 = 254, 200 - 8 = 192 and 80 -
    // 8 = 72.
    EXPECT_EQ(form->FEdit->geometry(), QRect(254, 254, 192, 72));
    QTest::keyClicks(form->FEdit, QStringLiteral("   "));
    QTest::mousePress(img, Qt::LeftButton, {}, QPoint(600, 500));  // blank: box and rectangle go
    QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_FALSE(form->FEdit->isVisible());
    EXPECT_EQ(form->RedoCount(), 1);  // only the click's own record
    click(bar()->BTN_prev);
    EXPECT_EQ(form->dest_bitmap(), selected);

    drag({250, 250}, {450, 330});
    QTest::keyClicks(form->FEdit, QStringLiteral("Hi"));
    // Escape in the edit drops the box together with its rectangle, so the record count is back at
    // 0 even though text was typed.
    QTest::keyClick(form->FEdit, Qt::Key_Escape);  // undoes the box
    EXPECT_FALSE(form->FEdit->isVisible());
    EXPECT_EQ(form->RedoCount(), 0);

    // One line, centred in the box; then two lines, wrapped and centred vertically.
    form->set_text_color(make_rgb(255, 0, 0));
    drag({250, 250}, {450, 330});
    QTest::keyClicks(form->FEdit, QStringLiteral("WWW"));
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(700, 550));  // commits the text
    EXPECT_FALSE(form->FEdit->isVisible());
    const QRect one = red_box(QRect(250, 250, 200, 80));
    ASSERT_FALSE(one.isEmpty());
    // The text rectangle is (254, 254, 442, 322): its centre is (348, 288).
    EXPECT_NEAR(one.center().x(), 348, 3);
    EXPECT_NEAR(one.center().y(), 288, 4);

    drag({250, 400}, {450, 560});
    QTest::keyClicks(form->FEdit, QStringLiteral("WW"));
    QTest::keyClick(form->FEdit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(form->FEdit, QStringLiteral("WW"));
    EXPECT_EQ(form->FEdit->toPlainText(), QStringLiteral("WW\nWW"));
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(700, 550));
    const QRect two = red_box(QRect(250, 400, 200, 160));
    ASSERT_FALSE(two.isEmpty());
    EXPECT_GT(two.height(), one.height() * 3 / 2);  // two rows
    // Text rectangle (254, 404, 442, 552): centred on 478 vertically, left at 259.
    EXPECT_NEAR(two.center().y(), 478, 6);
    // Text of more than one line is not centred sideways: it starts 5 from the rectangle's left
    // edge at 254.
    EXPECT_NEAR(two.left(), 259, 3);
}

TEST_F(CaptureOverlay, OkWritesTheFramedArea) {
    QImage result;
    capture_bitmap = &result;
    select(QRect(200, 200, 300, 150));
    drag({250, 260}, {400, 260});
    click(bar()->BTN_ok);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(bar(), nullptr);
    ASSERT_EQ(result.size(), QSize(300, 150));
    EXPECT_EQ(result.depth(), 32);
    EXPECT_EQ(result.pixel(0, 0), kFrame);
    EXPECT_EQ(result.pixel(299, 149), kFrame);
    // Result coordinates count from the area's corner (200, 200), so (100, 60) is (300, 260) on
    // the overlay, within the stroke.
    EXPECT_EQ(result.pixel(100, 60), qRgb(249, 148, 96));
    // This is (300, 300) on the screen, the first pixel of the black bar; a shift by one up or
    // left would show the light ground.
    EXPECT_EQ(result.pixel(100, 100), screen_picture().pixel(300, 300));
}

TEST_F(CaptureOverlay, CancelWritesNothing) {
    QImage result;
    capture_bitmap = &result;
    select();
    drag({250, 260}, {400, 260});
    click(bar()->BTN_cancel);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(CaptureOverlay, Keys) {
    QTest::keyClick(form.get(), Qt::Key_F4);  // consumed
    EXPECT_EQ(form->ModalResult(), mrNone);
    EXPECT_TRUE(form->isVisible());
    select();
    drag({250, 260}, {400, 260});
    drag({250, 300}, {400, 300});
    QTest::keyClick(form.get(), Qt::Key_Escape);  // one undo per press
    EXPECT_EQ(form->RedoCount(), 1);
    // The tool bar is a window of its own, so keys pressed there have to act as they do on the
    // overlay: Escape undoes and F4 is swallowed.
    QTest::keyClick(bar(), Qt::Key_Escape);
    EXPECT_EQ(form->RedoCount(), 0);
    EXPECT_EQ(form->ModalResult(), mrNone);
    QTest::keyClick(bar(), Qt::Key_F4);
    EXPECT_EQ(form->ModalResult(), mrNone);
    QTest::keyClick(bar(), Qt::Key_Escape);  // nothing left to undo: cancel
    EXPECT_EQ(form->ModalResult(), mrCancel);
    QApplication::processEvents();
    EXPECT_EQ(bar(), nullptr);
}

TEST_F(CaptureOverlay, EscapeBeforeAnySelectionCancels) {
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

// Runs the steps one by one on a timer while a pop-up's loop runs; a last step closes what is
// left, so a failing step cannot hang the test.
void run_in_popup(const std::function<void()>& open, std::vector<std::function<void()>> steps) {
    steps.push_back([] {
        for (TOnPopupEditForm* f : TOnPopupEditForm::OpenPopups()) f->ClosePopup(false);
    });
    auto next = std::make_shared<size_t>(0);
    auto all = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    std::function<void()> step;
    // The function holds a pointer to itself so that it can set the next timer; that cycle keeps
    // it alive until it is emptied at the end.
    auto schedule = std::make_shared<std::function<void()>>();
    *schedule = [next, all, schedule] {
        QTimer::singleShot(40, qApp, [next, all, schedule] {
            const size_t i = (*next)++;
            if (i < all->size()) (*all)[i]();
            // The next timer is set only when this step has returned, so a step must not wait for
            // a later one.
            if (*next < all->size()) (*schedule)();
        });
    };
    (*schedule)();
    // This may block until the pop-up closes; the first timer is already set, so the steps run
    // inside the pop-up's loop.
    open();
    // Gives steps left over after open() has returned up to about 4 seconds, 400 waits of 10 ms.
    for (int i = 0; i < 400 && *next < all->size(); ++i) QTest::qWait(10);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(*next, all->size());
    *schedule = nullptr;
}

void click_item(TNY_capture_swatches* view, int index) {
    const TRect& r = view->items()[index].rect;
    QTest::mouseClick(view, Qt::LeftButton, {},
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
}

TEST_F(CaptureOverlay, WidthColourAndTextPopups) {
    select();
    // One view serves the widths, the pen colours and the text colours; its items are those of the
    // pop-up open at the time.
    TNY_capture_swatches* view = bar()->VIEW_content;
    run_in_popup([&] { click(bar()->BTN_pen_width); },
                 {[&] {
                      ASSERT_TRUE(view->isVisible());
                      // A failing ASSERT leaves only this step; the steps after it still run.
                      ASSERT_EQ(view->items().size(), 6u);
                      EXPECT_EQ(view->selected(), 0);  // width 4
                      EXPECT_EQ(view->items()[5].width, 24);
                      click_item(view, 3);
                  },
                  [&] {
                      EXPECT_FALSE(bar()->ED_popupEdit->PopupFormVisible());
                      EXPECT_FALSE(bar()->ED_popupEdit->isVisible());
                  }});
    // Index 3 was clicked. The widths checked here, 4, 16 and 24 at indexes 0, 3 and 5, fit 4 *
    // (index + 1).
    EXPECT_EQ(form->pen_width(), 16);

    run_in_popup([&] { QTest::mouseClick(bar()->BTN_pen_color, Qt::LeftButton, {}, QPoint(5, 5)); },
                 {[&] {
                     ASSERT_EQ(view->items().size(), 36u);
                     EXPECT_EQ(view->items()[view->selected()].colour, make_rgb(249, 148, 96));
                     view->grab().save(QStringLiteral(NY_SCREENS_DIR "/capture_colours.png"));
                     click_item(view, 8);
                 }});
    EXPECT_EQ(form->pen_color(), TNY_capture_swatches::palette()[8]);
    EXPECT_EQ(bar()->BTN_pen_color->BeginColor(), TNY_capture_swatches::palette()[8]);

    run_in_popup([&] { click(bar()->BTN_text); }, {[&] {
                     ASSERT_TRUE(bar()->PA_text_font->isVisible());
                     EXPECT_EQ(bar()->ED_text_font_size->Items(),
                               QStringList({dictionary_text(8230001), dictionary_text(8230002),
                                            dictionary_text(8230003)}));
                     EXPECT_EQ(bar()->ED_text_font_size->ItemIndex(), 1);
                     bar()->PA_text_font->grab().save(
                         QStringLiteral(NY_SCREENS_DIR "/capture_text_panel.png"));
                     bar()->ED_text_font_size->SetItemIndex(2);
                     // The test calls OnChange itself after setting the index, so that the new
                     // size takes effect; index 2 comes out as size 16 below.
                     if (bar()->ED_text_font_size->OnChange) bar()->ED_text_font_size->OnChange();
                     click(bar()->BTN_text_font_bold);
                 }});
    EXPECT_EQ(form->cur_draw_style(), NYDS_edit);
    EXPECT_EQ(form->text_size(), 16);

    // The text colour: a colour pop-up opened from inside the text pop-up.
    run_in_popup([&] { click(bar()->BTN_text); },
                 {[&] { click(bar()->BTN_text_font_color); },
                  [&] {
                      ASSERT_TRUE(view->isVisible());
                      EXPECT_TRUE(bar()->ED_popup_text_font_color->PopupFormVisible());
                      EXPECT_EQ(view->items()[view->selected()].colour, make_rgb(0, 0, 0));
                      click_item(view, 25);
                  },
                  [&] { EXPECT_FALSE(bar()->ED_popup_text_font_color->PopupFormVisible()); }});
    EXPECT_EQ(form->text_color(), TNY_capture_swatches::palette()[25]);
    EXPECT_EQ(form->LA_font.Color, TNY_capture_swatches::palette()[25]);
    EXPECT_TRUE(bar()->BTN_text_font_color->down());
    EXPECT_EQ(form->pen_color(), TNY_capture_swatches::palette()[8]);  // the pen keeps its own
    EXPECT_TRUE(form->text_bold());
    EXPECT_EQ(form->LA_font.Style, int(fsBold));
}

// The whole road, run modally: select, pen, arrow, mosaic, a two-line text, one undo, OK.
TEST(CaptureOverlayModal, AnnotatedAreaComesBack) {
    TFM_capture_rect form;
    form.btns_info = btns_info();
    form.SetScreenPicture(screen_picture(), QPoint(0, 0));
    QImage result;
    capture_bitmap = &result;
    TNY_capture_image* img = form.IMG_capture;
    auto move = [img](QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(img->mapToGlobal(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(img, &e);
    };
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(img, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 6; ++i) move(from + (to - from) * i / 6);
        QTest::mouseRelease(img, Qt::LeftButton, {}, to);
    };
    auto click = [](TOnGraphicButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    };
    bool ran = false;
    // Queued before ShowModal(), which does not return until the form is closed; the zero timer
    // fires in the modal loop and the whole session runs from there.
    QTimer::singleShot(0, &form, [&] {
        ran = true;
        // The area starts at (400, 300), so the result pixels checked below are overlay positions
        // less that corner: the pen's (500, 350) becomes (100, 50).
        drag({400, 300}, {1000, 700});
        TFM_capture_btns* bar = form.capture_btns();
        ASSERT_NE(bar, nullptr);
        drag({450, 350}, {600, 350});  // pen
        click(bar->BTN_line_arrow);
        drag({450, 600}, {450, 420});
        click(bar->BTN_mosaic);
        drag({700, 350}, {800, 420});
        click_closing_popup(bar->BTN_text);
        drag({600, 450}, {950, 650});
        QTest::keyClicks(form.FEdit, QStringLiteral("Two lines"));
        QTest::keyClick(form.FEdit, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(form.FEdit, QStringLiteral("of text"));
        click(bar->BTN_line);
        drag({420, 680}, {980, 680});  // a line, undone below
        // Takes back the line alone; the text went in before it and stays in the result.
        click(bar->BTN_prev);
        QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
        form.grab().save(QStringLiteral(NY_SCREENS_DIR "/capture_overlay.png"));
        bar->grab().save(QStringLiteral(NY_SCREENS_DIR "/capture_tool_bar.png"));
        click(bar->BTN_ok);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    // Cleared before the asserts, since a failing one returns at once and the global would keep
    // pointing at a local image.
    capture_bitmap = nullptr;
    ASSERT_TRUE(ran);
    ASSERT_EQ(result.size(), QSize(600, 400));
    result.save(QStringLiteral(NY_SCREENS_DIR "/capture_result.png"));
    const QRgb pen = qRgb(249, 148, 96);
    EXPECT_EQ(result.pixel(0, 0), kFrame);
    EXPECT_EQ(result.pixel(100, 50), pen);   // the pen stroke
    EXPECT_EQ(result.pixel(50, 200), pen);   // the arrow's shaft
    EXPECT_EQ(result.pixel(59, 129), pen);   // a wing, 10 below the tip
    EXPECT_NE(result.pixel(300, 380), pen);  // the undone line
    const QImage screen = screen_picture();
    // (301, 52) is (701, 352) on the overlay, in the first mosaic cell, whose corner is (700,
    // 350).
    EXPECT_EQ(result.pixel(301, 52), screen.pixel(700 - 0, 350));  // mosaic cell's corner colour
    // The text was drawn in black on the white box.
    int dark = 0;
    // These are the text box's rows and columns less the area's corner. The pen's red is 249 and
    // the screen's at least 200, so neither counts as dark.
    for (int y = 150; y < 350; ++y)
        for (int x = 200; x < 550; ++x) dark += qRed(result.pixel(x, y)) < 60;
    EXPECT_GT(dark, 50);
}

TEST(CaptureScreenGrab, GrabsTheDesktopUnderX11OrOffscreen) {
    // Starts filled, so that the later check shows that a successful grab clears it.
    QString error = QStringLiteral("x");
    const QImage shot = capture_grab_screen(QRect(0, 0, 64, 48), &error);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(64, 48));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(capture_grab_screen(QRect(), &error).isNull());
    EXPECT_EQ(error, dictionary_text(8230004));
    error.clear();
    // The platform name is passed in, so the refusal can be tested while the program runs on
    // another platform.
    EXPECT_TRUE(capture_grab_screen_on(QStringLiteral("wayland-egl"), QRect(0, 0, 64, 48), &error)
                    .isNull());
    EXPECT_EQ(error, dictionary_text(8230004));
}

}  // namespace
