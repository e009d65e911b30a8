// The skinned frame: button layout, hit bands, system commands, the slider and the window
// region, and a chat-like window opened through the registry on two monitors, driven by
// clicks on its pushpin and close buttons and reopened where it was closed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "config/ini_file.h"
#include "forms/form_list.h"
#include "forms/scheme_form.h"
#include "forms_fixture.h"

namespace {

QPoint centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A caption-button strip of four state frames (normal, hover, pressed, inactive), each a
// 20-pixel menu glyph and seven 16 x 16 glyphs: close, minimise, maximise, restore, pushpin,
// mini off, mini on.
QString make_button_strip() {
    const QString file = forms_temp_dir + "/buttons.png";
    const int frame = 20 + 7 * 16;
    QImage strip(4 * frame, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    const QColor back[4] = {QColor(0, 0, 0, 0), QColor(255, 255, 255, 70), QColor(0, 0, 0, 90),
                            QColor(0, 0, 0, 0)};
    for (int s = 0; s < 4; ++s) {
        const int x0 = s * frame + 20;
        p.fillRect(s * frame, 0, frame, 16, back[s]);
        p.setPen(QPen(s == 3 ? QColor(200, 200, 220) : Qt::white, 2));
        p.drawLine(x0 + 4, 4, x0 + 12, 12);  // close
        p.drawLine(x0 + 12, 4, x0 + 4, 12);
        p.drawLine(x0 + 16 + 3, 12, x0 + 16 + 13, 12);  // minimise
        p.drawRect(x0 + 32 + 3, 3, 10, 10);             // maximise
        p.drawRect(x0 + 48 + 5, 5, 7, 7);               // restore
        p.drawEllipse(QPoint(x0 + 64 + 8, 6), 3, 3);    // pushpin
        p.drawLine(x0 + 64 + 8, 9, x0 + 64 + 8, 14);
    }
    p.end();
    strip.save(file);
    return file;
}

// A chat-like window: a content panel under the skinned frame, close, minimise and pushpin.
class ChatWindow : public TNY_form {
public:
    explicit ChatWindow(const QString& strip) {
        setObjectName("FM_nyx_chat_t");
        PA_form = new QWidget(this);
        PA_form->setObjectName("PA_form");
        auto* text = new QLabel("안녕하세요 - the room's transcript goes here", PA_form);
        text->move(16, 16);
        Skin_form = new TOnSchemeForm(this);
        strip_ = strip;
        set_form_key("chat_form_t");
        PL_apply_skin_form();
    }
    void PL_apply_skin_form() override {
        const QString skin = QStringLiteral(NY_PROGRAM_DIR "/skin/form/default/");
        Skin_form->Scheme.SetActiveCaptionFile(skin + "tit_center_big.png");
        Skin_form->Scheme.SetInactiveCaptionFile(skin + "tit_center_big.png");
        Skin_form->ApplyCaptionBtnFile(strip_, strip_, {}, {});
        Skin_form->BorderIcons = biSystemMenu | biMinimize;
        Skin_form->SetShowPushpin(true);
        Skin_form->Caption.Text = "Room: design review";
        Skin_form->Caption.Font.Color = clWhite;
        Skin_form->SetColor(clWhite);
        Skin_form->SetPanel(PA_form);
        Skin_form->SetSkinActive(true);
    }
    QWidget* PA_form;
    TOnSchemeForm* Skin_form;

private:
    QString strip_;
};

// The opener: a window already open comes forward, else a new one is made and registered.
ChatWindow* open_chat_window(TNY_form_list& list, const QString& strip) {
    if (auto* open = dynamic_cast<ChatWindow*>(list.find_form("chat_form_t"))) {
        open->ShowForeground();
        return open;
    }
    auto* form = new ChatWindow(strip);
    list.add_form(uft_chat, form, true, "chat_form_t");
    form->ShowDelay(false);
    return form;
}

TEST(SkinnedFrame, ButtonsAndBandsOfA400PixelFrame) {
    TNY_form owner;
    TOnSchemeForm frame(&owner);
    owner.resize(400, 300);
    frame.BorderIcons = biSystemMenu | biMinimize;
    frame.SetShowPushpin(true);
    frame.SetSkinActive(true);
    frame.ResetButtonPosition(true);
    ASSERT_EQ(frame.BtnsCount(), 3);
    EXPECT_EQ(frame.Button(0).R, (TRect{369, 12, 385, 28}));
    EXPECT_EQ(frame.Button(1).R, (TRect{341, 12, 357, 28}));
    EXPECT_EQ(frame.Button(2).R, (TRect{313, 12, 329, 28}));
    EXPECT_EQ(frame.TopMostBtn_idx(), 2);
    EXPECT_EQ(frame.ButtonsLeft(), 301);

    struct Case {
        int x, y, hit;
    } cases[] = {{5, 10, HTTOPLEFT},        {5, 150, HTLEFT},    {200, 20, HTCAPTION},
                 {375, 20, HTCLIENT},       {395, 150, HTRIGHT}, {200, 295, HTBOTTOM},
                 {395, 295, HTBOTTOMRIGHT}, {200, 5, HTTOP},     {200, 150, HTCLIENT}};
    for (const Case& c : cases) EXPECT_EQ(frame.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_TRUE((frame.HitTest(5, 150), frame.Resizing));
    frame.Sizeable = false;
    EXPECT_EQ(frame.HitTest(5, 150), HTCLIENT);
    EXPECT_EQ(frame.HitTest(200, 20), HTCAPTION);
    EXPECT_FALSE(frame.Resizing);
    EXPECT_GE(owner.minimumWidth(), 300);
    EXPECT_GE(owner.minimumHeight(), 300);

    EXPECT_EQ(caption_strip_frame_width(160, 4), 40);
    EXPECT_EQ(caption_strip_frame_width(160, 0), 40);
    EXPECT_EQ(caption_strip_frame_width(20, 4), 20);
    EXPECT_EQ(caption_strip_frame_width(160, 2), 160);
}

TEST(SkinnedFrame, SystemCommandsObeyMoveableNoFormSizeAndBlinking) {
    TNY_form owner;
    owner.NoReadForm = true;
    owner.NoSaveForm = true;
    owner.showing_end = true;
    TOnSchemeForm frame(&owner);
    owner.resize(500, 400);
    frame.SetSkinActive(true);
    owner.show();

    frame.Moveable = false;
    EXPECT_FALSE(frame.SystemCommand(SC_CLOSE));
    EXPECT_FALSE(frame.SystemCommand(SC_MINIMIZE));
    EXPECT_TRUE(owner.isVisible());
    EXPECT_FALSE(owner.isMinimized());
    frame.Moveable = true;

    frame.SetNoFormSize(true);
    EXPECT_FALSE(frame.SystemCommand(SC_MAXIMIZE));
    EXPECT_FALSE(frame.SystemCommand(SC_MINIMIZE));
    EXPECT_EQ(owner.minimumSize(), owner.maximumSize());
    frame.SetNoFormSize(false);

    owner.ShowBlink();
    ASSERT_TRUE(owner.isMinimized());
    EXPECT_FALSE(frame.SystemCommand(SC_RESTORE));
    EXPECT_TRUE(owner.isMinimized());
    owner.blink_mode = false;
    EXPECT_TRUE(frame.SystemCommand(SC_RESTORE));
    EXPECT_FALSE(owner.isMinimized());

    // Any mouse button released over close closes; a right press shows no pressed look.
    frame.ResetButtonPosition(true);
    const QPoint close = centre(frame.Button(0).R);
    QTest::mousePress(&frame, Qt::RightButton, {}, close);
    EXPECT_EQ(frame.ButtonKindDown(), -1);
    QTest::mouseRelease(&frame, Qt::RightButton, {}, close);
    EXPECT_FALSE(owner.isVisible());
}

TEST(SkinnedFrame, SliderClampsAndReportsEachChangeOnceAndTheRegionRoundsTheCorners) {
    TNY_form owner;
    TOnSchemeForm frame(&owner);
    owner.resize(400, 300);
    frame.SetShowAlpha(true);
    frame.SetSkinActive(true);
    std::vector<int> changes;
    frame.OnSlidbarPositionChange = [&](QObject*, int v) { changes.push_back(v); };
    frame.SetSlideBarPosition(150);
    frame.SetSlideBarPosition(150);
    frame.SetSlideBarPosition(-5);
    frame.SetSlideBarPosition(40);
    EXPECT_EQ(changes, (std::vector<int>{100, 0, 40}));
    // A click on the track moves the knob to the click on release.
    frame.ResetButtonPosition(true);
    const TOnSkinBtnRect* slider = nullptr;
    for (int i = 0; i < frame.BtnsCount(); ++i)
        if (frame.Button(i).kind == 0) slider = &frame.Button(i);
    ASSERT_NE(slider, nullptr);
    QTest::mouseClick(&frame, Qt::LeftButton, {}, {slider->R.Left + 45, slider->R.Top + 5});
    EXPECT_EQ(frame.SlideBarPosition(), 75);

    frame.SetRoundValue(24);
    EXPECT_FALSE(owner.mask().isEmpty());
    EXPECT_FALSE(owner.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(owner.mask().contains(QPoint(200, 150)));
}

TEST(SkinnedFrame, AChatWindowIsPinnedClosedAndReopenedWhereItWas) {
    TNY_form_list list;
    set_form_list(&list);
    const QString strip = make_button_strip();
    QFile::remove(form_cache_dir() + "/chat_form_t.ini");

    TNY_form backup;
    backup.NoReadForm = true;
    backup.NoSaveForm = true;
    backup.showing_end = true;
    backup.show();
    list.add_form(uft_backup, &backup, false, "backup_form");

    ChatWindow* chat = open_chat_window(list, strip);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    EXPECT_EQ(chat->size(), QSize(550, 600));        // the default size of a first start
    EXPECT_EQ(open_chat_window(list, strip), chat);  // a second request finds it
    EXPECT_EQ(list.count(), 2);

    chat->move(-1100, 150);  // the user took it to the left monitor
    TOnSchemeForm* frame = chat->Skin_form;
    ASSERT_EQ(frame->Button(frame->TopMostBtn_idx()).kind, 4);
    QTest::mouseClick(frame, Qt::LeftButton, {}, centre(frame->Button(frame->TopMostBtn_idx()).R));
    EXPECT_TRUE(chat->top_most);
    EXPECT_TRUE(chat->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame->TopmostPushed());
    EXPECT_EQ(chat->pos(), QPoint(-1100, 150));  // pinning keeps the place
    // The panel sits below the caption strip (as high as the skin's strip), inside the 1-pixel
    // border.
    const int caption =
        QImage(QStringLiteral(NY_PROGRAM_DIR "/skin/form/default/tit_center_big.png")).height();
    ASSERT_GT(caption, 0);
    EXPECT_EQ(frame->CaptionHeight, caption);
    EXPECT_EQ(chat->PA_form->geometry(), QRect(1, caption + 1, 548, 600 - caption - 2));

    QDir().mkpath(NY_SCREENS_DIR);
    ASSERT_TRUE(chat->grab().save(NY_SCREENS_DIR "/forms_chat_form_t.png"));

    QTest::mouseClick(frame, Qt::LeftButton, {}, centre(frame->Button(0).R));
    EXPECT_FALSE(chat->isVisible());
    TNY_ini_file ini;
    ASSERT_EQ(ini.load(form_cache_dir() + "/chat_form_t.ini"), TNY_ini_file::Status::ok);
    EXPECT_EQ(ini.read_integer("chat_form_t", "Left", 0), -1100);
    EXPECT_EQ(ini.read_integer("chat_form_t", "Top", 0), 150);
    delete chat;
    EXPECT_EQ(list.count(), 1);

    chat = open_chat_window(list, strip);
    EXPECT_EQ(chat->pos(), QPoint(-1100, 150));
    EXPECT_EQ(chat->size(), QSize(550, 600));

    list.close_all_forms(false);
    EXPECT_FALSE(chat->isVisible());
    EXPECT_TRUE(backup.isVisible());
    delete chat;
    set_form_list(nullptr);
}

}  // namespace

// A 500 x 400 skinned window shown, neither reading nor saving its place.
struct ShownFrame {
    struct Quiet : TNY_form {
        Quiet() {
            NoReadForm = true;
            NoSaveForm = true;
        }
    } owner;
    TOnSchemeForm frame{&owner};
    ShownFrame() {
        owner.resize(500, 400);
        frame.SetSkinActive(true);
        owner.show();
    }
};

TEST(SkinnedFrame, SizeTimerFitsThePanelOnceAfterARunOfResizes) {
    ShownFrame shown;
    auto& owner = shown.owner;
    auto& frame = shown.frame;
    int sized = 0;
    frame.OnSized = [&](QObject* sender, bool&) {
        EXPECT_EQ(sender, &owner);
        ++sized;
    };
    owner.resize(520, 400);
    EXPECT_EQ(sized, 1);  // at once without the timer

    sized = 0;
    frame.UseSizeTimer = true;
    for (int w : {530, 540, 550}) owner.resize(w, 410);
    EXPECT_EQ(sized, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sized > 0; }, 1000));
    QTest::qWait(30);
    EXPECT_EQ(sized, 1);
}

// A click on the caption or on an edge band leaves the window as it was, and so does the pointer
// moving on after it; a drag from there moves or sizes it (here, where the window system takes
// no drag, the window follows the pointer).
TEST(SkinnedFrame, AClickOnTheCaptionOrAnEdgeLeavesTheWindowAndADragMovesOrSizesIt) {
    ShownFrame shown;
    auto& owner = shown.owner;
    auto& frame = shown.frame;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ASSERT_EQ(frame.HitTest(497, 200), HTRIGHT);
    ASSERT_EQ(frame.HitTest(200, 20), HTCAPTION);
    // Points in the window's coordinates; the window's band presses reach its window.
    const auto mouse = [&](QObject* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        const QPoint global = owner.mapToGlobal(at);
        const QPoint local = to == &frame ? frame.mapFromGlobal(global) : at;
        QMouseEvent e(type, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(to, &e);
    };
    QWindow* window = owner.windowHandle();
    ASSERT_NE(window, nullptr);
    const QRect before = owner.geometry();
    mouse(window, QEvent::MouseButtonPress, {497, 200}, Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, {497, 200}, Qt::NoButton);
    mouse(window, QEvent::MouseMove, {530, 200}, Qt::NoButton);
    EXPECT_EQ(owner.geometry(), before);
    mouse(window, QEvent::MouseButtonPress, {497, 200}, Qt::LeftButton);
    mouse(window, QEvent::MouseMove, {527, 200}, Qt::LeftButton);
    mouse(window, QEvent::MouseButtonRelease, {527, 200}, Qt::NoButton);
    EXPECT_EQ(owner.size(), QSize(530, 400));
    EXPECT_EQ(owner.pos(), before.topLeft());

    const QPoint at = owner.pos();
    mouse(&frame, QEvent::MouseButtonPress, {200, 20}, Qt::LeftButton);
    mouse(&frame, QEvent::MouseButtonRelease, {200, 20}, Qt::NoButton);
    mouse(&frame, QEvent::MouseMove, {260, 60}, Qt::NoButton);
    EXPECT_EQ(owner.pos(), at);
    mouse(&frame, QEvent::MouseButtonPress, {200, 20}, Qt::LeftButton);
    mouse(&frame, QEvent::MouseMove, {260, 60}, Qt::LeftButton);
    mouse(&frame, QEvent::MouseButtonRelease, {200, 20}, Qt::NoButton);
    EXPECT_EQ(owner.pos(), at + QPoint(60, 40));
    EXPECT_EQ(owner.size(), QSize(530, 400));
}

TEST(SkinnedFrame, SliderTakesItsKnobPicturesHeight) {
    TNY_form owner;
    owner.NoReadForm = true;
    owner.NoSaveForm = true;
    TOnSchemeForm frame(&owner);
    EXPECT_EQ(frame.SlideBarWidth(), 60);
    EXPECT_EQ(frame.SlideBarHeight(), 20);
    EXPECT_EQ(frame.RectGap(), 2);
    QTemporaryDir dir;
    const QString knob = dir.path() + "/knob.png";
    QImage picture(9, 14, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(knob));
    frame.SetSlidePosImgFile(knob);
    EXPECT_EQ(frame.SlideBarHeight(), 14);
    frame.SetSlidePosImgFile(dir.path() + "/missing.png");  // no picture: the height stays
    EXPECT_EQ(frame.SlideBarHeight(), 14);
}

TEST(SkinnedFrame, TheMonitorUnderTheWindowBoundsItsResizeDragAndItsDisplayChanges) {
    const TNY_screen_layout before = screen_layout();
    TNY_screen_layout two;
    two.monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 984}},
                    {{1280, 0, 2880, 900}, {1280, 0, 2880, 870}}};
    set_screen_layout(two);
    TNY_form owner;
    owner.NoReadForm = true;
    owner.NoSaveForm = true;
    auto* panel = new QWidget(&owner);
    TOnSchemeForm frame(&owner);
    QStringList log;
    frame.OnLog = [&](QObject*, const QString& text) { log << text; };
    owner.setGeometry(1400, 100, 500, 400);
    frame.SetPanel(panel);
    frame.SetSkinActive(true);
    owner.show();

    TRect r;
    EXPECT_TRUE(TOnSchemeForm::CheckMultiMonitors());
    TOnSchemeForm::GetPrimaryMonitorWorkArea(true, r);
    EXPECT_EQ(r, (TRect{0, 0, 1280, 984}));
    TOnSchemeForm::GetPrimaryMonitorWorkArea(false, r);
    EXPECT_EQ(r, (TRect{0, 0, 1280, 1024}));
    TOnSchemeForm::GetMonitorWorkArea(&owner, true, r);
    EXPECT_EQ(r, (TRect{1280, 0, 2880, 870}));
    TOnSchemeForm::GetMonitorWorkArea(&owner, false, r);
    EXPECT_EQ(r, (TRect{1280, 0, 2880, 900}));
    r = {1, 2, 3, 4};
    TOnSchemeForm::GetMonitorWorkArea(nullptr, true, r);  // no window: left as it was
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));

    // A drag on the right band stops at the work area of the window's monitor; a size the
    // program sets does not.
    ASSERT_EQ(frame.HitTest(owner.width() - 5, 200), HTRIGHT);
    owner.resize(2000, 950);
    EXPECT_EQ(owner.size(), QSize(1600, 870));
    ASSERT_EQ(frame.HitTest(250, 200), HTCLIENT);
    owner.resize(1700, 400);
    EXPECT_EQ(owner.width(), 1700);

    // The monitors change: a window larger than its work area fits its panel again.
    owner.resize(500, 400);
    panel->setGeometry(0, 0, 10, 10);
    frame.DisplayChanged();  // 500 x 400 fits on 1600 x 870: nothing to do
    EXPECT_EQ(panel->width(), 10);
    EXPECT_TRUE(log.contains("WM_DISPLAYCHANGE"));
    TNY_screen_layout small = two;
    small.monitors[1].work = {1280, 0, 1680, 300};
    set_screen_layout(small);
    frame.DisplayChanged();
    EXPECT_EQ(panel->width(), owner.width() - 2 * frame.BorderWidth());

    // One monitor: the primary one, wherever the window is.
    set_screen_layout({{two.monitors.front()}, {}, -1});
    EXPECT_FALSE(TOnSchemeForm::CheckMultiMonitors());
    TOnSchemeForm::GetMonitorWorkArea(&owner, true, r);
    EXPECT_EQ(r, (TRect{0, 0, 1280, 984}));
    set_screen_layout(before);
}
