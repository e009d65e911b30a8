// Alert pop-ups near the taskbar: where they stand and stack, the sizes they accept, clicks
// that close or keep them, time-outs, what closing reports, names, and a dialog ended by an
// owner-drawn button's modal result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "forms_fixture.h"
#include "graphics/emoticons.h"
#include "graphics/picture_loading.h"
#include "popups/on_ny_popup.h"

namespace {

// One monitor whose work area is 600 wide, so that the fourth stacked alert wraps.
struct NarrowScreen {
    NarrowScreen() {
        TNY_screen_layout layout;
        layout.monitors.push_back({{0, 0, 600, 1080}, {0, 0, 600, 1040}});
        layout.taskbar = {0, 1040, 600, 1080};
        layout.taskbar_edge = 3;
        set_screen_layout(layout);
    }
    ~NarrowScreen() { use_two_monitors(); }
};

QString skin_file(const char* name) {
    return QStringLiteral(NY_PROGRAM_DIR "/skin/default/") + QString::fromLatin1(name);
}

// A picture strip of one colour per frame, each frame_w x h.
QString strip(const QTemporaryDir& dir, const QString& name, int frame_w, int h,
              std::initializer_list<QColor> colours) {
    QImage img(frame_w * int(colours.size()), h, QImage::Format_ARGB32);
    int i = 0;
    for (const QColor& c : colours) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < frame_w; ++x) img.setPixelColor(i * frame_w + x, y, c);
        ++i;
    }
    const QString file = dir.filePath(name);
    img.save(file);
    return file;
}

// Bands of rows holding ink darker than the background (runs of rows, gaps of two or more).
int ink_bands(const QImage& img) {
    int bands = 0;
    int gap = 2;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x) ink = qGray(img.pixel(x, y)) < 200;
        if (ink && gap >= 2) ++bands;
        gap = ink ? 0 : gap + 1;
    }
    return bands;
}

TNY_PopupForm* show(TOnNyPopup& c, const QString& title, int timeout = 0, int w = 0, int h = 0) {
    return c.ShowPopup(title, "a new memo", {}, "Kim", timeout, w, h, nullptr, "key", "url", true);
}

TEST(PopupAlerts, ThreeStackFromTheRightAndTheNextWraps) {
    NarrowScreen screen;
    TOnNyPopup c;
    c.options = uptCascadePopups;
    std::vector<int> right_offsets;
    for (int i = 0; i < 4; ++i) {
        TNY_PopupForm* f = show(c, QString("alert %1").arg(i));
        EXPECT_EQ(f->size(), QSize(170, 120));
        EXPECT_EQ(f->y(), 1040 - 2 - 120);
        right_offsets.push_back(600 - 6 - 170 - f->x());
        EXPECT_TRUE(f->isVisible());
        EXPECT_FALSE(f->isActiveWindow());
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    EXPECT_EQ((std::vector<int>{0, 172, 344, 0}), right_offsets);
    c.ClosePopups();
    EXPECT_EQ(c.count(), 0);

    // Without stacking every alert stands in the same corner.
    c.options = 0;
    const int x0 = show(c, "one")->x();
    EXPECT_EQ(show(c, "two")->x(), x0);
    c.ClosePopups();
}

TEST(PopupAlerts, WithoutATaskbarAlertsStandInTheCornerOfThePrimaryWorkArea) {
    // A desktop without a panel (a bare X server): the whole monitor is the work area.
    TNY_screen_layout layout;
    layout.monitors.push_back({{0, 0, 1280, 1024}, {0, 0, 1280, 1024}});
    set_screen_layout(layout);
    const struct {
        int position;
        QPoint at;
    } cases[] = {{0, {1280 - 6 - 170, 1024 - 2 - 120}},   // bottom right
                 {1, {6, 1024 - 2 - 120}},                // bottom left
                 {2, {1280 - 6 - 170, 2}},                // top right
                 {3, {6, 2}},                             // top left
                 {4, {1280 - 6 - 170, 1024 - 2 - 120}}};  // by the taskbar: as at the bottom
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        TOnNyPopup p;
        p.popup_position = c.position;
        TNY_PopupForm* f = show(p, "alert");
        EXPECT_EQ(f->pos(), c.at);
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(f->geometry()));
        p.ClosePopups();
    }
    use_two_monitors();
}

TEST(PopupAlerts, TooLargeSizesFallBackToTheDefaults) {
    // The primary work area is 1920 x 1040.
    TOnNyPopup c;
    const struct {
        int w, h;
        QSize want;
    } cases[] = {{881, 0, {170, 120}},
                 {880, 0, {880, 120}},
                 {0, 961, {170, 120}},
                 {0, 960, {170, 960}},
                 {-5, -5, {170, 120}}};
    for (const auto& k : cases)
        EXPECT_EQ(show(c, "size", 0, k.w, k.h)->size(), k.want) << k.w << " x " << k.h;
    c.ClosePopups();
}

TEST(PopupAlerts, ClicksTimeOutsAndWhatClosingReports) {
    TOnNyPopup c;
    c.options = uptCascadePopups;
    std::vector<QString> closed;
    c.OnCloseForm = [&](QObject*, const QString& opt1, const QString& opt2, const QString&,
                        const QString&) { closed.push_back(opt1 + "|" + opt2); };
    int clicks = 0;
    QString got;
    TNY_PopupForm* kept = c.ShowPopup(
        "kept", "stays after a click", {}, "Kim", 0, 0, 0,
        [&](QObject*, const QString& a1, const QString& a2, bool& aclose) {
            ++clicks;
            got = a1 + "|" + a2;
            aclose = true;
        },
        "room_1", "", true);
    QPointer<TNY_PopupForm> clicked = c.ShowPopup(
        "clicked", "closes on a click", {}, "Lee", 0, 0, 0,
        [&](QObject*, const QString&, const QString&, bool&) { ++clicks; }, "", "u2", true);
    QPointer<TNY_PopupForm> timed = show(c, "timed", 60);
    EXPECT_TRUE(timed->exit_timer().isActive());
    EXPECT_FALSE(kept->exit_timer().isActive());  // time-out 0: until closed

    QTest::mouseClick(kept->text_label(), Qt::LeftButton);
    QTest::mouseClick(kept->title_label(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(got, "room_1|");
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(kept->isActiveWindow());

    // A click on the body (off the texts) counts like one on the text.
    QTest::mouseClick(clicked, Qt::LeftButton, {},
                      QPoint(clicked->width() - 4, clicked->height() - 4));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(clicked->isVisible());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !timed || !timed->isVisible(); }, 2000));
    QTest::qWait(10);  // closed new-form alerts are freed
    EXPECT_TRUE(clicked.isNull());
    EXPECT_TRUE(timed.isNull());
    EXPECT_EQ(c.count(), 1);

    // No form key: the second option is reported; a form key takes its place.
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0], "|u2");
    EXPECT_EQ(closed[1], "key|url");
    kept->FC_form_key = "FORM_KEY";
    kept->set_timer(40);
    kept->exit_timer().start();
    kept->set_timer(0);
    EXPECT_FALSE(kept->exit_timer().isActive());
    QTest::mouseClick(kept->close_button(), Qt::LeftButton);
    EXPECT_EQ(closed.back(), "room_1|FORM_KEY");
    EXPECT_EQ(c.count(), 0);
}

TEST(PopupAlerts, NamesAreUniqueAndFoundByName) {
    TOnNyPopup c;
    std::set<QString> names;
    std::vector<TNY_PopupForm*> forms;
    for (int i = 0; i < 5; ++i) {
        forms.push_back(show(c, "n"));
        names.insert(forms.back()->objectName());
        EXPECT_TRUE(forms.back()->objectName().startsWith("Popup_"));
    }
    EXPECT_EQ(names.size(), 5u);
    const QString second = forms[1]->objectName();
    EXPECT_TRUE(c.FindName(second));
    c.ClosePopup(second);
    EXPECT_FALSE(c.FindName(second));
    EXPECT_EQ(c.count(), 4);

    // The shared form is reused and only hidden.
    TNY_PopupForm* shared = c.ShowPopup("shared", "one", {}, "", 0, 0, 0, nullptr, "k", "", false);
    QPointer<TNY_PopupForm> guard(shared);
    EXPECT_EQ(c.ShowPopup("shared", "two", {}, "", 0, 0, 0, nullptr, "k", "", false), shared);
    EXPECT_EQ(shared->text_label()->Caption(), "two");
    c.ClosePopups();
    QTest::qWait(10);
    EXPECT_FALSE(guard.isNull());
    EXPECT_FALSE(shared->isVisible());
}

TEST(PopupAlerts, AlertWithButtonsIsGrabbed) {
    TOnNyPopup c;
    c.btn_caption1 = "Reply";
    c.btn_caption2 = "View";
    c.begincolor = make_rgb(255, 255, 255);
    c.endcolor = make_rgb(232, 240, 250);
    int viewed = 0;
    TNY_PopupForm* f =
        c.ShowPopup("Kim Minji", "Lunch at /smile/ noon?\nIn the lobby.", {}, "Kim", true, true, 0,
                    240, 140, "o1", "o2", "d1", "d2", nullptr,
                    [&](QObject*, const QString& a1, const QString& a2, const QString& a3, bool&) {
                        viewed++;
                        EXPECT_EQ(a1 + a2 + a3, "o1d1d2");
                    });
    EXPECT_TRUE(f->answer_button()->isVisible());
    EXPECT_TRUE(f->viewer_button()->isVisible());
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(f->grab().save(NY_SCREENS_DIR "/alert_popup.png"));
    QTest::mouseClick(f->viewer_button(), Qt::LeftButton);
    EXPECT_EQ(viewed, 1);
    EXPECT_EQ(c.count(), 0);
}

TEST(PopupAlerts, TitleBandLogoCompanyAndHoveredCloseStrip) {
    QTemporaryDir dir;
    TOnNyPopup c;
    c.begincolor = c.endcolor = make_rgb(255, 255, 255);
    c.set_imagefile_ci(skin_file("alert_title.png"));  // 16 x 16
    EXPECT_EQ(c.TitleHeight, 21);
    c.set_imagefile_exit(strip(dir, "close.png", 18, 22, {Qt::red, Qt::green, Qt::blue, Qt::gray}));
    EXPECT_EQ(c.TitleHeight, 27);  // raised by the taller close strip
    c.FrameSize = 18;
    c.company = "Velmor Corp";
    c.imagefile_icon = skin_file("alert_icon.png");
    c.options = uptPicture;
    TNY_PopupForm* f = c.ShowPopup("Kim Minji", "Hello", skin_file("birth_person.png"), "Kim", 0,
                                   260, 150, nullptr, "k", "", true);
    EXPECT_EQ(f->title_band(), 27);
    EXPECT_EQ(f->logo()->geometry(), QRect(5, 5, 16, 16));
    EXPECT_EQ(f->company_label()->Caption(), "Velmor Corp");
    EXPECT_EQ(f->company_label()->x(), 26);
    EXPECT_EQ(f->company_label()->width(), 260 - 26 - 18 - 15);
    EXPECT_TRUE(f->title_line()->isVisible());
    EXPECT_EQ(f->title_line()->geometry(), QRect(4, 27, 252, 1));
    // Picture, icon and title in a row at the title's top; the text right under the title.
    EXPECT_EQ(f->picture()->x(), 7);
    EXPECT_EQ(f->icon()->x(), 70);
    EXPECT_EQ(f->title_label()->x(), 16 + 60 + 14);
    EXPECT_EQ(f->text_label()->x(), 74);
    EXPECT_EQ(f->icon()->y(), f->title_label()->y());
    EXPECT_EQ(f->picture()->y(), f->title_label()->y());
    EXPECT_EQ(f->text_label()->y(), f->title_label()->geometry().bottom() + 1);

    // The close button shows its strip's first frame, the second while hovered.
    TOnGraphicButton* close = f->close_button();
    EXPECT_EQ(close->size(), QSize(22, 26));
    EXPECT_EQ(close->x(), 260 - 18 - 6);
    EXPECT_EQ(close->Effect, ieOver);
    QImage idle = close->grab().toImage();
    EXPECT_EQ(close->ShownFrame(), 0);
    EXPECT_EQ(idle.pixelColor(close->image_rect().Left + 9, 13), QColor(Qt::red));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), close->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(close, &enter);
    EXPECT_TRUE(close->Hovered());
    QImage hot = close->grab().toImage();
    EXPECT_EQ(close->ShownFrame(), 1);
    EXPECT_EQ(hot.pixelColor(close->image_rect().Left + 9, 13), QColor(Qt::green));
    QDir().mkpath(NY_SCREENS_DIR);
    EXPECT_TRUE(f->grab().save(NY_SCREENS_DIR "/alert_popup_title_band.png"));

    // No logo: the band is only as high as the close strip, the title line hidden.
    c.set_imagefile_ci({});
    TNY_PopupForm* g = show(c, "plain");
    EXPECT_FALSE(g->logo()->isVisible());
    EXPECT_FALSE(g->title_line()->isVisible());
    EXPECT_FALSE(g->company_label()->isVisible());
    c.ClosePopups();
}

TEST(PopupAlerts, PictureStripButtonsFromTheCallOrTheComponent) {
    QTemporaryDir dir;
    TOnNyPopup c;
    c.btn_caption1 = "Reply";
    c.btn_caption2 = "View";
    const QString answer = strip(dir, "answer.png", 20, 20, {Qt::red, Qt::green, Qt::blue});
    const QString viewer = strip(dir, "viewer.png", 30, 30, {Qt::red, Qt::green, Qt::blue});
    TNY_PopupForm* f = c.ShowPopup("t", "x", {}, "", true, true, answer, viewer, 3, 0, 240, 140,
                                   "o1", "", "", "", nullptr, nullptr);
    TOnGraphicButton* a = f->answer_button();
    TOnGraphicButton* v = f->viewer_button();
    EXPECT_EQ(a->size(), QSize(24, 24));
    EXPECT_EQ(v->size(), QSize(24, 34));  // as wide as the answer, as high as its own frame
    EXPECT_EQ(a->framesize(), 20);
    EXPECT_EQ(v->framesize(), 30);
    EXPECT_EQ(a->Effect, ieOver);
    EXPECT_EQ(a->toolTip(), "Reply");
    EXPECT_EQ(v->toolTip(), "View");
    EXPECT_TRUE(a->Caption().isEmpty());
    // A pair centred 5 pixels apart, 5 above the bottom.
    EXPECT_EQ(v->x() - a->geometry().right() - 1, 5);
    EXPECT_EQ(a->geometry().bottom(), 140 - 6);

    // The component's strips stand in when the call gives none; without any, captions.
    c.btn_bmpfile1 = answer;
    TNY_PopupForm* g =
        c.ShowPopup("t", "x", {}, "", true, false, 0, 240, 140, "", "", "", "", nullptr, nullptr);
    EXPECT_EQ(g->answer_button()->BitmapFile(), answer);
    EXPECT_EQ(g->answer_button()->framesize(), 60 / 4);  // four frames by default
    EXPECT_EQ(g->answer_button()->x(), (240 - g->answer_button()->width()) / 2);
    c.btn_bmpfile1.clear();
    TNY_PopupForm* h =
        c.ShowPopup("t", "x", {}, "", true, false, 0, 240, 140, "", "", "", "", nullptr, nullptr);
    EXPECT_EQ(h->answer_button()->Caption(), "Reply");
    EXPECT_EQ(h->answer_button()->BoxStyle, obs_roundrect);
    c.ClosePopups();
}

TEST(PopupAlerts, TextBreaksAtLineBreaksAndTheTitleGlyphMovesTheText) {
    TOnNyPopup c;
    c.begincolor = c.endcolor = make_rgb(255, 255, 255);
    const struct {
        QString text;
        int bands;
    } cases[] = {{"one line", 1}, {"first\r\nsecond\nthird", 3}, {"a\rb", 2}};
    for (const auto& k : cases) {
        TNY_PopupForm* f =
            c.ShowPopup("Title", k.text, {}, "", 0, 240, 160, nullptr, "k", "", true);
        EXPECT_EQ(ink_bands(f->text_label()->grab().toImage()), k.bands) << k.text.toStdString();
    }
    // With the component's label character the text is a table of "label: value" lines.
    c.label_char = ":";
    c.label_width = 60;
    TNY_PopupForm* table =
        c.ShowPopup("Title", "From: Kim\rRoom: Lunch", {}, "", 0, 240, 160, nullptr, "k", "", true);
    EXPECT_EQ(table->text_label()->Label_width(), 60);
    EXPECT_EQ(ink_bands(table->text_label()->grab().toImage()), 2);
    c.label_char.clear();
    c.label_width = 0;

    // A long title wraps onto a second line.
    TNY_PopupForm* t =
        c.ShowPopup("Kim Minji sent a new memo", "x", {}, "", 0, 200, 160, nullptr, "k", "", true);
    EXPECT_EQ(ink_bands(t->title_label()->grab().toImage()), 2);

    // Emoticon keys of the component's table are drawn as their pictures.
    QTemporaryDir dir;
    TNY_emoticons emoticons;
    emoticons.add_emoticon(1, "smile", strip(dir, "smile.png", 16, 16, {QColor(250, 0, 0)}), 0);
    c.emoticon_list = &emoticons;
    TNY_PopupForm* e =
        c.ShowPopup("Title", "lunch /smile/", {}, "", 0, 240, 160, nullptr, "k", "", true);
    const QImage with_emoticon = e->text_label()->grab().toImage();
    bool red = false;
    for (int y = 0; y < with_emoticon.height() && !red; ++y)
        for (int x = 0; x < with_emoticon.width() && !red; ++x)
            red = with_emoticon.pixelColor(x, y) == QColor(250, 0, 0);
    EXPECT_TRUE(red);
    c.emoticon_list = nullptr;

    // A glyph before the title, no sender picture: the text starts under the title's words.
    t->title_label()->Glyph().SetBitmapFile(skin_file("alert_icon.png"));
    t->popup();
    EXPECT_EQ(t->text_label()->x(), 16 + 8 - 10);
    c.ClosePopups();
}

TEST(PopupAlerts, BackgroundPictureDrawnByItsMode) {
    QTemporaryDir dir;
    TOnNyPopup c;
    c.begincolor = c.endcolor = make_rgb(255, 255, 255);
    // Blue with a corner of another colour (the centred modes key on the bottom-left pixel).
    QImage back(20, 20, QImage::Format_ARGB32);
    back.fill(QColor(10, 20, 200));
    back.setPixelColor(0, 19, Qt::red);
    c.background_file = dir.filePath("back.png");
    back.save(c.background_file);
    for (const TOnNYBackgroundStyle mode : {bsStretched, bsCenter}) {
        c.backgroundDrawMethod = mode;
        const QImage img = show(c, "bg", 0, 200, 120)->grab().toImage();
        EXPECT_EQ(img.pixelColor(100, 60), QColor(10, 20, 200)) << mode;
        EXPECT_EQ(img.pixelColor(20, 100),
                  mode == bsCenter ? QColor(255, 255, 255) : QColor(10, 20, 200))
            << mode;
    }
    c.ClosePopups();
}

TEST(PopupAlerts, FadesInWhenTheDesktopFadesTooltips) {
    TOnNyPopup c;
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    TNY_PopupForm* plain = show(c, "plain");
    EXPECT_EQ(plain->blend(), nullptr);
    EXPECT_DOUBLE_EQ(plain->windowOpacity(), 1.0);
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, true);
    if (!QApplication::isEffectEnabled(Qt::UI_FadeTooltip)) {
        c.ClosePopups();
        GTEST_SKIP() << "the platform theme has no tooltip effects";
    }
    TNY_PopupForm* faded = show(c, "faded", 5000);
    ASSERT_NE(faded->blend(), nullptr);
    EXPECT_EQ(faded->blend()->state(), QAbstractAnimation::Running);
    EXPECT_LT(faded->windowOpacity(), 1.0);
    // Its display time counts from when it is fully shown.
    EXPECT_FALSE(faded->exit_timer().isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return faded->windowOpacity() >= 1.0; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return faded->exit_timer().isActive(); }, 500));
    EXPECT_GT(faded->exit_timer().remainingTime(), 4500);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    c.ClosePopups();
}

// The owner-drawn buttons hand their modal result to the dialog, which then ends.
TEST(PopupAlerts, BitButtonModalResultEndsTheDialog) {
    TNY_form owner;
    owner.NoReadForm = owner.NoSaveForm = owner.showing_end = true;
    owner.show();
    TNY_form dialog;
    dialog.NoReadForm = dialog.NoSaveForm = dialog.showing_end = true;
    dialog.resize(200, 100);
    TOnBitBtn ok(&dialog);
    ok.SetKind(bkOK);
    ok.setGeometry(10, 10, 80, 26);
    QTimer::singleShot(20, &ok, [&] { QTest::mouseClick(&ok, Qt::LeftButton); });
    QTimer::singleShot(3000, &dialog, [&] { dialog.form_close = true; });
    EXPECT_EQ(dialog.ShowModalDelay(true, false, false, false), umk_close);
    EXPECT_EQ(dialog.ModalResult, mrOk);
    EXPECT_TRUE(owner.isEnabled());
}

}  // namespace
