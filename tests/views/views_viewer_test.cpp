// The viewer of a long line's whole text and of a picture file, opened from a transcript's "more"
// link; the schedule page of a recommendation card when the host has no schedule step.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>

#include "views/line_handlers_viewer.h"
#include "views_handlers_fixture.h"

namespace {

using Viewer = HandlersTest;

// Goes through the application's top-level widgets and returns a viewer whose form_close is not
// set, or null when there is none. A viewer that is already closing but not yet deleted is passed
// over, and of several open ones the last in the list wins.
TFM_viewer* open_viewer() {
    TFM_viewer* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TFM_viewer*>(top); v && !v->form_close) shown = v;
    return shown;
}

TEST_F(Viewer, TheMoreLinkShowsTheWholeTextInTheLinesFontAndEscCloses) {
    // Joins the handlers' "more" step to the real viewer, in text mode: no picture flag, an empty
    // path, and the clicked line as the source of text, font and title.
    handlers->calls.show_text_viewer = [](TNYChatLineInfo* line) {
        (void)show_capture_view(nullptr, false, {}, line);
    };
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = "T1";
    d.sender_id = "lee";
    d.sender_name = "Lee Jun";
    d.line_type = "U";
    d.font_info.FontSize = 14;
    d.font_info.FontStyle = kFontStyleBold;
    // Each of the 40 repeats carries the marker /obj59/ in mid-sentence; the viewer's plain text
    // must come out with all of them removed and everything else unchanged.
    const QString text = QString("A long line /obj59/that goes on. ").repeated(40);
    TNYChatLineInfo* L = view->add_text(d, text, false);
    view->refresh_all(rf_None);
    ASSERT_NE(L->DrawLineInfo, nullptr);
    // The flag sits on the line's layout record, so it can be set only once refresh_all has
    // produced that record.
    L->DrawLineInfo->multitext = true;
    click(L, rvlkLink, "MULTITEXT");
    TFM_viewer* w = open_viewer();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->FC_img);
    EXPECT_EQ(w->ED_text->toPlainText(), QString(text).remove("/obj59/"));
    EXPECT_EQ(w->ED_text->font().pointSize(), 14);
    EXPECT_TRUE(w->ED_text->font().bold());
    EXPECT_EQ(w->size(), QSize(400, 600));
    EXPECT_EQ(w->windowTitle(), dictionary_text(8000359) + " - Lee Jun");
    // Saving a pixmap does not create folders, so the target folder has to exist first.
    QDir().mkpath(NY_SCREENS_DIR);
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/text_viewer.png"));
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->showing_end; }, 3000));
    // The pointer turns null only when the widget is destroyed, so the wait after Escape proves
    // that the window is deleted and not merely hidden.
    QPointer<TFM_viewer> alive(w);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 3000));

    // Both size settings give the window its size; one alone does not.
    for (const auto& [width, height, expected] :
         std::vector<std::tuple<int, int, QSize>>{{500, 300, {500, 300}}, {500, 0, {400, 600}}}) {
        // With 500 and 300 the window is 500 x 300; with 500 and 0 the width is ignored as well
        // and the window stays at 400 x 600.
        update_config([&](TNY_dadi_config& c) {
            c.Env_view_text_form_width = width;
            c.Env_view_text_form_height = height;
        });
        QPointer<TFM_viewer> v = show_capture_view(nullptr, false, {}, L);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->size(), expected);
        // The viewer was opened without a parent and QPointer does not own it, so each round
        // deletes its own.
        delete v.data();
    }
}

TEST_F(Viewer, APictureOpensAtItsSizeWithinTheSmallestAndLargestWindow) {
    // The second row shows the margins: 400 + 40 by 300 + 60. In the first, 140 x 110 is raised to
    // the smallest window, 310 x 210. In the last, 900 + 60 is held at the largest height, 800.
    // The 900 wide picture opens at the full 1000, not 940, and counts as over. The picture itself
    // keeps its size in every row.
    const struct {
        QSize picture, window;
        bool over;
    } rows[] = {{{100, 50}, {310, 210}, false},
                {{400, 300}, {440, 360}, false},
                {{900, 300}, {1000, 360}, true},
                {{500, 900}, {540, 800}, true}};
    for (const auto& row : rows) {
        const QString file = dir.path() + QString("/p%1.png").arg(row.picture.width());
        QImage picture(row.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(file));
        QPointer<TFM_viewer> v = show_capture_view(nullptr, true, file, nullptr);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->size(), row.window) << row.picture.width();
        EXPECT_EQ(v->FC_over, row.over) << row.picture.width();
        EXPECT_EQ(v->IMG_picture->size(), row.picture);
        EXPECT_TRUE(v->windowTitle().endsWith(QFileInfo(file).fileName()));
        delete v.data();
    }
    // A picture too large to show, and a file that is none, say so in the card.
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    ASSERT_TRUE(small.save(dir.path() + "/huge.png"));
    // Only the header of a small valid PNG is altered, so the file claims 12000 x 9000 without
    // such an image ever being made; at four bytes a pixel it would take 432 MB.
    QFile huge(dir.path() + "/huge.png");
    ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
    QByteArray png = huge.readAll();
    // Width and height are two big-endian 32-bit numbers at offsets 16 and 20, after the 8-byte
    // signature, the chunk length and the chunk type. Eight bytes replace eight, so nothing behind
    // them moves.
    png.replace(16, 8, QByteArray::fromHex("00002ee000002328"));  // 12000 x 9000
    quint32 crc = 0xFFFFFFFF;  // the header chunk's CRC-32, so the header still reads
    // The checksum covers the chunk type and its 13 data bytes, offsets 12 to 28, but not the
    // length before them.
    for (qsizetype i = 12; i < 29; ++i) {
        crc ^= uchar(png[i]);
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    // Stores the inverted checksum at offsets 29 to 32, high byte first: the shifts are 24, 16, 8
    // and 0.
    for (int i = 0; i < 4; ++i) png[29 + i] = char(~crc >> (24 - 8 * i));
    // readAll left the position at the end; without the seek the changed copy would be appended
    // and the old header would still be read.
    huge.seek(0);
    huge.write(png);
    huge.close();
    QFile text(dir.path() + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some notes");
    text.close();
    for (const auto& [name, said] :
         std::vector<std::pair<QString, int>>{{"/huge.png", 99543}, {"/notes.png", 99544}}) {
        QPointer<TFM_viewer> w = show_capture_view(nullptr, true, dir.path() + name, nullptr);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->IMG_picture->pixmap().isNull());
        EXPECT_EQ(w->IMG_picture->text(), dictionary_text(said)) << name.toStdString();
        EXPECT_TRUE(w->windowTitle().endsWith(name.mid(1)));
        if (said == 99543) w->grab().save(QStringLiteral(NY_SCREENS_DIR "/viewer_too_large.png"));
        delete w.data();
    }

    // A missing file leaves the card empty.
    QPointer<TFM_viewer> v = show_capture_view(nullptr, true, dir.path() + "/none.png", nullptr);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->IMG_picture->pixmap().isNull());
    delete v.data();
}

TEST_F(Viewer, ARecommendationCardOpensTheRoomsSchedulePageWithoutAHostStep) {
    update_config([](TNY_dadi_config& c) {
        c.Env_schedule_call_url = "https://s/cal?u=(%USER_ID%)&r=(%ROOM_KEY%)";
    });
    // The first click comes while no schedule step is set and opens the page; the second comes
    // after one is set and must call it instead. The whole list is compared after both clicks, so
    // a second page would fail the test. The placeholders become the user kim and the room R_VIEW.
    click(card(rdakCard, "SR", {}), rvlkBtn1);
    int steps = 0;
    handlers->calls.call_schedule = [&] { ++steps; };
    click(card(rdakCard, "SR", {}), rvlkBtn1);
    EXPECT_EQ(web,
              QStringList{"https://s/cal?u=kim&r=R_VIEW [UM=GET,WD=300,HG=500,WEB=SCHEDULE] "});
    EXPECT_EQ(steps, 1);
}

}  // namespace

namespace {

// The action of the menu by object name, clicked where the menu shows it.
bool click_menu_item(QMenu* menu, const char* name) {
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name)) {
            // A real click at the centre of the action's rectangle goes through the menu's own
            // mouse handling, which triggering the action directly would bypass. The menu must be
            // showing by then.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    return false;
}

TEST_F(Viewer, TheTextsRightClickMenuSelectsAllAndCopies) {
    TNYChatLineInfo line;
    line.Text = "first part and second part";
    line.sender_name = "Lee Jun";
    QPointer<TFM_viewer> w = show_capture_view(nullptr, false, {}, &line);
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Emptied first, so that text left from earlier cannot satisfy the last check.
    QApplication::clipboard()->clear();
    // The order matters: copy needs the selection made in the first round, which must also survive
    // the second right click.
    for (const char* item : {"PM_edit_popup_selectAll", "PM_edit_popup_copy"}) {
        QWidget* area = w->ED_text->viewport();
        QTest::mouseClick(area, Qt::RightButton, {}, QPoint(20, 10));
        // A right click that reaches the edit opens its menu at the mouse.
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(20, 10),
                                     area->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(area, &menu_event);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->PM_edit_popup_menu->isVisible(); }, 2000));
        ASSERT_TRUE(click_menu_item(w->PM_edit_popup_menu, item));
        QTest::qWait(20);
    }
    // The text is a single paragraph, so selectedText holds no paragraph separators and can be
    // compared directly.
    EXPECT_EQ(w->ED_text->textCursor().selectedText(), line.Text);
    EXPECT_EQ(QApplication::clipboard()->text(), line.Text);
    delete w.data();
}

TEST_F(Viewer, TheWheelScrollsTheBigPictureALineAtATimeWithoutZoom) {
    const QString file = dir.path() + "/tall.png";
    // At 2000 high the picture is far taller than the largest window, which gives the scroll bar a
    // range to move in.
    QImage picture(500, 2000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(file));
    QPointer<TFM_viewer> w = show_capture_view(nullptr, true, file, nullptr);
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QScrollBar* bar = w->SCB_img->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const auto wheel = [&](int delta) {
        QWidget* area = w->SCB_img->viewport();
        const QPoint at(50, 50);
        // The angle is in eighths of a degree, so 120 is one notch of a common wheel; the pixel
        // delta is left empty.
        QWheelEvent e(at, area->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &e);
    };
    const int step = bar->singleStep();
    wheel(-120);  // towards the user: down one line
    // One notch must move exactly one single step, where Qt by default moves several lines. The
    // bar goes from 0 to step, to 2 * step, and back to step.
    EXPECT_EQ(bar->value(), step);
    wheel(-120);
    EXPECT_EQ(bar->value(), 2 * step);
    wheel(120);
    EXPECT_EQ(bar->value(), step);
    EXPECT_EQ(w->IMG_picture->size(), picture.size());  // never zoomed
    delete w.data();
}

}  // namespace
