// The message box with the seam off, driven through its buttons, keys and closes: how each
// way out maps to a result, the window's sizes in text and picture mode, and boxes nested in
// another box's loop; how each box of the frame is dragged.
#include "dialogs/msgbox.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QScreen>

#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "dialogs/input_msgbox.h"
#include "dialogs_fixture.h"
#include "forms/form_helpers.h"

namespace {

// Captions are looked up by number, so the tests hold whatever wording the dictionary has.
QString t(int n) {
    return dictionary_text(n);
}

// Runs one ownerless box to its end and returns its result. The arguments are not in the order of
// showmodal_dialog, which takes the description straight after the title, so a new parameter has
// to be placed with care in both lists.
TNY_modal_kind ask(std::function<void(TFM_msgbox*)> act, const QString& title, const QString& ok,
                   const QString& cancel, const QString& retry = {}, const QString& top_title = {},
                   const QString& description = {}) {
    // Queued before the modal call because that call blocks until the action has closed the box.
    when_running<TFM_msgbox>(std::move(act));
    return showmodal_dialog(nullptr, nullptr, title, description, ok, cancel, retry, {}, top_title);
}

void click(TOnBitBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// Enter goes to the focused child, so the result tells which button holds the focus. Sending it to
// a fixed button would prove nothing about the focus.
void press_enter(TFM_msgbox* b) {
    QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, Qt::Key_Return);
}

}  // namespace

TEST(Msgbox, EachWayOutGivesItsResult) {
    // One row is one box: its optional captions, the action that closes it and the expected
    // result. An empty caption leaves that button or the top bar's title out.
    struct Case {
        const char* name;
        QString cancel, retry, top;
        std::function<void(TFM_msgbox*)> act;
        TNY_modal_kind want;
    };
    // The second button's result depends on its caption. The two dictionary texts 90979 and 10001
    // give umk_cancel, while any other wording, such as "Elsewhere", gives umk_btn2. Changing
    // which text a caller passes can therefore change the result it gets.
    const Case cases[] = {
        {"ok", t(90979), {}, {}, [](TFM_msgbox* b) { click(b->BTN_ok); }, umk_ok},
        {"cancel text 90979",
         t(90979),
         {},
         {},
         [](TFM_msgbox* b) { click(b->BTN_cancel); },
         umk_cancel},
        {"cancel text 10001",
         t(10001),
         {},
         {},
         [](TFM_msgbox* b) { click(b->BTN_cancel); },
         umk_cancel},
        {"own second caption",
         QStringLiteral("Elsewhere"),
         {},
         {},
         [](TFM_msgbox* b) { click(b->BTN_cancel); },
         umk_btn2},
        {"third",
         t(90979),
         QStringLiteral("Later"),
         {},
         [](TFM_msgbox* b) { click(b->BTN_retry); },
         umk_btn3},
        {"close button",
         t(90979),
         {},
         QStringLiteral("Top"),
         [](TFM_msgbox* b) { click(b->BTN_close); },
         umk_close},
        {"esc",
         t(90979),
         {},
         {},
         [](TFM_msgbox* b) { QTest::keyClick(b, Qt::Key_Escape); },
         umk_close},
        // Enter goes where the keyboard focus is: the OK button holds it when the box opens,
        // with or without the top bar's close button before it.
        {"enter", t(90979), {}, {}, press_enter, umk_ok},
        {"enter with the top bar", t(90979), {}, QStringLiteral("Top"), press_enter, umk_ok},
        {"window system close", t(90979), {}, {}, [](TFM_msgbox* b) { b->close(); }, umk_close},
        {"all dialogs closed",
         t(90979),
         {},
         {},
         [](TFM_msgbox*) { dialog_form_list().close_dialogs(); },
         umk_cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison comes after the box has ended, and the next row opens a new box, so no
        // focus or caption carries over from one row to another.
        EXPECT_EQ(ask(c.act, QStringLiteral("Save the file?"), t(90978), c.cancel, c.retry, c.top),
                  c.want);
    }
    EXPECT_EQ(running_box<TFM_msgbox>(), nullptr);  // every box was freed
}

TEST(Msgbox, OwnWindowWithoutTaskbarEntryOrGeometry) {
    TFM_msgbox box;
    // Qt::Tool consists of several bits and testFlag wants all of them, so a window that is merely
    // a Qt::Dialog fails here.
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(box.NoSaveForm);
    EXPECT_TRUE(box.no_save_form);
    EXPECT_EQ(box.parentWidget(), nullptr);
}

TEST(Msgbox, WidthTitleBarAndButtons) {
    {
        // One word, no description: the minimum width, 40 pixels above the buttons.
        TFM_msgbox box;
        box.set_caption_ok(t(90978));
        box.set_title(QStringLiteral("Done"));
        // The sizes are read before show(), so the setters themselves have to lay the box out.
        EXPECT_EQ(box.width(), 250);
        EXPECT_EQ(box.PA_title->height(), 0);
        // The height is the title label less 10, plus 40 for the gap and 50 for the button bar.
        // With a label 30 high the box would be 30 - 10 + 40 + 50 = 110.
        EXPECT_EQ(box.height() - 50 - box.LA_title->height() + 10, 40);
        box.show();
        grab_png(&box, "dialogs_msgbox_one_button");
    }
    {
        // Three empty captions show no button.
        TFM_msgbox box;
        box.set_title(QStringLiteral("No way out but Esc"));
        // isHidden is asked and not isVisible: the box was not shown, so isVisible would be false
        // for a button that does have a caption too.
        EXPECT_TRUE(box.BTN_ok->isHidden());
        EXPECT_TRUE(box.BTN_cancel->isHidden());
        EXPECT_TRUE(box.BTN_retry->isHidden());
    }
    {
        // A top title, and a third button without one, both show the 40-pixel bar.
        TFM_msgbox top;
        top.set_caption_ok(t(90978));
        top.set_caption_cancel(t(90979));
        top.set_top_title(QStringLiteral("Files"));
        EXPECT_EQ(top.PA_title->height(), 40);
        EXPECT_FALSE(top.BTN_close->isHidden());
        TFM_msgbox third;
        third.set_caption_ok(t(90978));
        third.set_caption_cancel(t(90979));
        // This box gets no top title, so the bar checked below can come from the third caption
        // alone.
        third.set_caption_retry(QStringLiteral("Later"));
        third.set_title(QStringLiteral("Send the file later?"));
        third.set_description(QStringLiteral("The receiver is offline.\r\nTry again later."));
        EXPECT_EQ(third.PA_title->height(), 40);
        EXPECT_FALSE(third.BTN_retry->isHidden());
        // Cancel, third, OK from left to right, 10 apart, within the width.
        EXPECT_LT(third.BTN_cancel->x(), third.BTN_retry->x());
        // QRect::right() is the last pixel inside the button, so 11 more leaves a gap of 10. A
        // button at x 20 and 80 wide ends at 99; the next starts at 110, with 100 to 109 free.
        EXPECT_EQ(third.BTN_retry->x(), third.BTN_cancel->geometry().right() + 11);
        EXPECT_EQ(third.BTN_ok->x(), third.BTN_retry->geometry().right() + 11);
        // The 20 is for the two gaps between three buttons; 40 more has to remain at the sides.
        EXPECT_GE(third.width(), third.BTN_ok->width() + third.BTN_cancel->width() +
                                     third.BTN_retry->width() + 20 + 40);
        third.show();
        grab_png(&third, "dialogs_msgbox_three_buttons");
    }
    {
        // A description wider than the screen: screen width - 100, the text wraps.
        TFM_msgbox box;
        box.set_caption_ok(t(90978));
        box.set_title(QStringLiteral("Long"));
        QString words;
        for (int i = 0; i < 200; ++i) words += QStringLiteral("wrapping ");
        box.set_description(words);
        // The number holds for a test screen 1920 pixels wide; on another screen this line and not
        // the box would be out of step.
        EXPECT_EQ(box.width(), 1920 - 100);
        EXPECT_GT(box.LA_descript->height(), 60);
    }
}

TEST(Msgbox, PictureModeFitsThePicture) {
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    TFM_msgbox box;
    box.set_caption_ok(t(90978));
    // The marker text in the caption switches the box to picture mode and is not shown as a
    // button.
    box.set_caption_retry(QLatin1String(kMsgboxPicture));  // hides the third button
    box.set_title(QStringLiteral("Picture"));
    // The description is a text, so the JPEG's bytes travel in it as hex digits, two for each
    // byte.
    box.set_description(QString::fromLatin1(jpeg.toHex()));
    EXPECT_TRUE(box.picture_mode());
    EXPECT_TRUE(box.BTN_retry->isHidden());
    EXPECT_TRUE(box.LA_descript->isHidden());
    // The picture is scaled down with its proportions kept: 2000 x 1000 shrinks by 2.5 to 800 x
    // 400. The width below leaves at least 80 beside it.
    EXPECT_EQ(box.IMG_picture->size(), QSize(800, 400));
    EXPECT_GE(box.width(), 880);
    // Title label less 10, the 50-pixel button bar, the 400 of the scaled picture and 60 of space
    // around it.
    EXPECT_EQ(box.height(), box.LA_title->height() - 10 + 50 + 400 + 60);
    grab_png(&box, "dialogs_msgbox_picture");

    // "PICTURE" as image caption with a third caption keeps the third button.
    TFM_msgbox keep;
    keep.set_caption_retry(QStringLiteral("Later"));
    keep.set_caption_image(QLatin1String(kMsgboxPicture));
    EXPECT_FALSE(keep.BTN_retry->isHidden());
    EXPECT_TRUE(keep.picture_mode());
    // A text that is no picture leaves a zero-size picture; the buttons still show.
    keep.set_caption_ok(t(90978));
    // "zz" has no hex digits, so there are no picture bytes to load. The box still has to offer
    // its OK button, or the user could not confirm it.
    keep.set_description(QStringLiteral("zz"));
    EXPECT_EQ(keep.IMG_picture->size(), QSize(0, 0));
    EXPECT_FALSE(keep.BTN_ok->isHidden());
}

TEST(Msgbox, ASecondBoxRunsInsideTheFirstsLoop) {
    TNY_modal_kind inner = umk_none;
    const TNY_modal_kind outer = ask(
        [&inner](TFM_msgbox* first) {
            // The click on the second box is scheduled before that box opens, since opening it
            // blocks this action. The timer then fires inside the second box's own loop.
            later(30, [] {
                // Two boxes are running at this moment, so the search goes by title; taking just
                // any box could hit the first one.
                TFM_msgbox* second = running_box<TFM_msgbox>(
                    [](TFM_msgbox* b) { return b->LA_title->Caption() == u"second"; });
                ASSERT_NE(second, nullptr);
                grab_png(second, "dialogs_msgbox_nested");
                QTest::mouseClick(second->BTN_cancel, Qt::LeftButton);
            });
            inner = showmodal_dialog(first, nullptr, QStringLiteral("second"), {}, t(90978),
                                     QStringLiteral("Elsewhere"));
            // Reached when the inner box has ended. The first box must still be usable then and
            // give its own result, untouched by the inner umk_btn2.
            QTest::mouseClick(first->BTN_ok, Qt::LeftButton);
        },
        QStringLiteral("first"), t(90978), t(90979));
    EXPECT_EQ(inner, umk_btn2);
    EXPECT_EQ(outer, umk_ok);
}

// A borderless box over a window of its own colour: a line darker than its body marks each
// of its four edges; a click at the edge still reaches the box's own controls.
TEST(Msgbox, TheBoxHasAnEdgeDarkerThanItsBody) {
    QImage shot;
    QWidget* at_corner = nullptr;
    const TNY_modal_kind r = ask(
        [&](TFM_msgbox* b) {
            shot = b->grab().toImage();
            at_corner = b->childAt(1, 1);
            click(b->BTN_ok);
        },
        t(8000634), t(90978), t(90979));
    EXPECT_EQ(r, umk_ok);
    ASSERT_FALSE(shot.isNull());
    const int w = shot.width(), h = shot.height();
    // Row 3 lies inside the edge line, so it gives the body's own colour to compare with.
    const QColor body = shot.pixelColor(w / 2, 3);
    for (const QPoint p : {QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0)})
        EXPECT_LT(shot.pixelColor(p).lightness(), body.lightness() - 20) << p.x() << "," << p.y();
    // The bottom edge is compared with a pixel three rows above it and not with the body sample
    // from the top, because the button bar lies there and may have another colour.
    EXPECT_LT(shot.pixelColor(w / 2, h - 1).lightness(),
              shot.pixelColor(w / 2, h - 4).lightness() - 20);
    EXPECT_FALSE(at_corner && at_corner->objectName() == QLatin1String("dialog_edge"));
}

TEST(DialogPlacement, CentredOnTheOwnerAndKeptInsideTheWorkArea) {
    TNY_form& owner = test_owner();
    const TRect w = get_work_area_at(0, 0);
    // The rectangle is built from width and height because QRect's right and bottom are the last
    // pixels inside, one less than left plus width.
    const QRect work(w.Left, w.Top, w.Width(), w.Height());
    TNY_form box;
    box.NoReadForm = box.NoSaveForm = true;
    // The box is larger than the 300 x 200 owner that the offsets below assume. Centred on an
    // owner in the top left corner it would stick out by 100 to the left and 50 above, so it has
    // to be pushed back in.
    box.resize(500, 300);
    const struct {
        QPoint owner_at;
        bool centred;
    } cases[] = {
        {work.center() - QPoint(150, 100), true},        // room all around
        {work.topLeft(), false},                         // the owner at the left and top edge
        {work.bottomRight() - QPoint(299, 199), false},  // at the right and bottom edge
    };
    for (const auto& c : cases) {
        owner.move(c.owner_at);
        place_dialog_window(&box, &owner);
        const QRect placed(box.pos(), box.size());
        // The tolerance of 2 allows for QRect::center() rounding to whole pixels. At the edges
        // centring gives way, and being inside the work area is all that is asked.
        if (c.centred)
            EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 2);
        EXPECT_TRUE(work.contains(placed)) << placed.x() << "," << placed.y();
    }
}

TEST(MsgboxFrame, TheMessageBoxDragsByItsPanelsTheVerificationBoxByItsTitleBarAlone) {
    TFM_msgbox box;
    box.set_caption_ok(t(90978));
    box.set_top_title(QStringLiteral("Files"));
    box.set_title(QStringLiteral("Drag me"));
    box.set_description(QStringLiteral("Anywhere on the box."));
    TFM_input_msgbox verify;
    verify.set_caption_ok(t(90978));
    verify.set_title(QStringLiteral("Only by the bar"));
    // handle is the widget that gets the mouse press, and moves tells whether the window should
    // follow it. The last two rows are the counter-check: those parts of the verification box must
    // not drag it.
    const struct {
        const char* name;
        TNY_form* form;
        QWidget* handle;
        bool moves;
    } cases[] = {
        {"message box title bar", &box, box.PA_title, true},
        {"message box title", &box, box.LA_title, true},
        {"message box description", &box, box.LA_descript, true},
        {"message box button bar", &box, box.PA_buttons, true},
        {"verification title bar", &verify, verify.PA_title, true},
        {"verification title", &verify, verify.LA_title, false},
        {"verification button bar", &verify, verify.PA_buttons, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.form->move(200, 150);
        c.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form));
        // The position is read back and not taken as 200,150, since the window system may place
        // the window differently.
        const QPoint from = c.form->pos();
        QTest::mousePress(c.handle, Qt::LeftButton, {}, QPoint(4, 4));
        // The pointer goes from 4,4 to 34,24, so a dragged window has to shift by exactly 30,20.
        QTest::mouseMove(c.handle, QPoint(34, 24));
        QTest::mouseRelease(c.handle, Qt::LeftButton, {}, QPoint(34, 24));
        EXPECT_EQ(c.form->pos(), c.moves ? from + QPoint(30, 20) : from);
        c.form->hide();
    }
}
