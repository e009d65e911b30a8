// The notice windows, the focus window and the notifier messages, offscreen.
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "forms/on_help_window.h"
#include "picture_fixture.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

// The settings are written before the windows are started, so that the windows are built with
// them. The anchor is the control the balloons belong to and has to be on screen first.
class Notices : public ::testing::Test {
protected:
    void SetUp() override {
        update_config([](TNY_dadi_config& c) {
            c.Env_font_size = 9;
            c.Env_user_use_no_hint = false;
            c.Env_scalefactor = 1.25f;
            c.Env_scalefactor_d = 1.0f;
        });
        start_hint_windows();
        anchor.resize(300, 200);
        anchor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    }
    // The first test frees the windows itself, so this second call has to cope with windows that
    // are already gone.
    void TearDown() override { free_hint_windows(); }
    QWidget anchor;
};

TEST_F(Notices, FourInstancesInTheirColoursFontsAndScale) {
    struct Case {
        TOnHelpWindow* w;
        TColor back, text;
    } cases[] = {
        {message_hint_window(), 0x003F3A38, clWhite},
        {tooltip_window(), make_rgb(80, 80, 80), make_rgb(240, 240, 240)},
        {download_hint_window(), make_rgb(80, 80, 80), make_rgb(240, 240, 240)},
        {ai_hint_window(), 0x003F3A38, clWhite},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.w, nullptr);
        EXPECT_EQ(c.w->Color, c.back);
        EXPECT_EQ(c.w->Font.Color, c.text);
        EXPECT_EQ(c.w->Font.Size, 10) << "font size setting 9 + 1";
        // The two scale settings are floating-point numbers, and the windows keep them as whole
        // percentages: 1.25 becomes 125 and 1.0 becomes 100.
        EXPECT_EQ(c.w->ScaleM, 125);
        EXPECT_EQ(c.w->ScaleD, 100);
    }
    EXPECT_EQ(download_hint_window()->objectName(), "download");
    // The pointers in the table above must not be used after this. The accessors return null from
    // here on.
    free_hint_windows();
    EXPECT_EQ(message_hint_window(), nullptr);
    display_hint(&anchor, "gone", {}, 1000, {});  // nothing to show on: no crash
}

TEST_F(Notices, AnimationTakesOnlyExistingFramesInOrder) {
    QTemporaryDir dir;
    const QString prefix = dir.path() + "/frame_";
    // The frames are written out of order and with gaps. With a count of 12, numbers 01 to 12 are
    // looked for, so 13 is left out, missing numbers are skipped and the list comes out as 01, 02,
    // 05, 11.
    for (const char* n : {"11", "01", "05", "02", "13"})
        write_bytes(prefix + n + ".png", png_bytes(8, 8));
    display_hint_animate(&anchor, "Working", {}, 3000, 12, prefix);
    EXPECT_EQ(
        message_hint_window()->ImageFiles,
        (QStringList{prefix + "01.png", prefix + "02.png", prefix + "05.png", prefix + "11.png"}));
    EXPECT_EQ(hint_frame_files(QLatin1String(kBusyFramePrefix), kBusyFrameCount).size(),
              QDir(skin_dir()).entryList({"loading_och_big_??.png"}).size());
}

TEST_F(Notices, SecondBalloonReplacesTheFirst) {
    // This balloon has a hide time of 300 ms. The second one replaces it, and the wait of 700 ms
    // below runs past that time, so a timer left over from the first would hide the second and
    // fail the test.
    display_hint(&anchor, "first", "ignored title", 300, skin_dir() + "help_info.png");
    TOnCustomDisplayWindow* w = message_hint_window()->DisplayWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 2000));
    display_hint(&anchor, "second", {}, 5000, {});
    QTest::qWait(700);
    EXPECT_TRUE(w->isVisible()) << "the first balloon's hide time no longer applies";
    EXPECT_EQ(w->DisplayCaption, "second");
    // The second call names no picture, so the picture of the first must not stay behind.
    EXPECT_TRUE(message_hint_window()->BitmapFile.isEmpty());
    QDir().mkpath(QStringLiteral(NY_SCREENS_DIR));
    EXPECT_TRUE(w->grab().save(QStringLiteral(NY_SCREENS_DIR "/hint_balloon.png")));
    hide_hint(true);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Notices, TooltipAfterItsDelayAndNeverForBlankText) {
    TOnCustomDisplayWindow* w = tooltip_window()->DisplayWindow();
    // A value is put in the property beforehand, so that a call which should do nothing can be
    // told from one that clears or overwrites it.
    anchor.setProperty("Hint", "kept");
    display_tooltip(&anchor, "   ", 10, 10, false);
    EXPECT_EQ(anchor.property("Hint").toString(), "kept");
    QTest::qWait(700);
    EXPECT_FALSE(w->isVisible());

    // The switch that turns hints off stops the balloon and also keeps the property from changing.
    update_config([](TNY_dadi_config& c) { c.Env_user_use_no_hint = true; });
    display_tooltip(&anchor, "Off", 10, 10, false);
    QTest::qWait(700);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(anchor.property("Hint").toString(), "kept");

    update_config([](TNY_dadi_config& c) { c.Env_user_use_no_hint = false; });
    // The property changes at once, while the balloon comes after its delay. It is still hidden
    // after 200 ms and must appear within the next 2 seconds.
    display_tooltip(&anchor, "Shown later", 10, 10, true);
    EXPECT_EQ(anchor.property("Hint").toString(), "Shown later");
    QTest::qWait(200);
    EXPECT_FALSE(w->isVisible()) << "not before the delay";
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 2000));
    EXPECT_TRUE(tooltip_window()->HintDisplayLeft);
    // Clearing hides the balloon and empties the property as well.
    clear_tooltip(&anchor);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(anchor.property("Hint").toString().isEmpty());
}

TEST_F(Notices, DownloadBalloonStaysUntilHidden) {
    bool hidden = false;
    display_download_animate(&anchor, "Downloading", {}, true, {},
                             [&](TOnHelpWindow*, bool) { hidden = true; });
    TOnCustomDisplayWindow* w = download_hint_window()->DisplayWindow();
    // An interval of 0 means there is no hide time: the balloon is still there after the wait
    // below and goes only when it is hidden by a call.
    EXPECT_EQ(w->HintHideInterval, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 2000));
    QTest::qWait(1500);
    EXPECT_TRUE(w->isVisible());
    hide_download_hint(true);
    EXPECT_FALSE(w->isVisible());
}

TEST(FocusWindow, InvisibleOffScreenToolWindowThatIsGoneOnceClosed) {
    start_dummy_form();
    TFM_dummy* f = dummy_form();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowFlags() & Qt::Tool) << "no task-bar entry";
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    show_dummy_form(true);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->pos(), QPoint(-1000000, -1000000));
    // The form is destroyed by its own close, which leaves f dangling. The QPointer turns null by
    // itself and is the one to look at afterwards.
    QPointer<TFM_dummy> watch = f;
    close_dummy_form();
    show_dummy_form(true);  // nothing once closed
    EXPECT_EQ(dummy_form(), nullptr);
    EXPECT_TRUE(watch.isNull()) << "the close frees it";
}

// Both from and count are in 16-bit units, not bytes: from = 17 starts at byte 34. Nothing checks
// the range, so callers must stay inside the block.
QString units(const QByteArray& block, int from, int count) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(block.constData()) + from, count);
}

TEST(Notifier, MessageBlocks) {
    const TNY_notify_message empty = notify_click_and_view_message({});
    EXPECT_EQ(empty.dwData, 4);
    // The block has a fixed size whatever the text. Unit 0 holds the marker's length, 16, units 1
    // to 16 the marker, and the text starts at unit 17, which is byte 34.
    ASSERT_EQ(empty.block.size(), 800);
    EXPECT_EQ(qFromLittleEndian<quint16>(empty.block.constData()), 16);
    EXPECT_EQ(units(empty.block, 1, 16), "NotifyClicknView");
    EXPECT_EQ(empty.block.mid(34), QByteArray(800 - 34, '\0')) << "ends after the marker";

    // The 800 bytes are 400 units. Less one for the length, 16 for the marker and one for the
    // closing NUL, 382 are left for the text, so 500 characters are cut to 382.
    const TNY_notify_message longer = notify_click_and_view_message(QString(500, u'가'));
    ASSERT_EQ(longer.block.size(), 800);
    EXPECT_EQ(units(longer.block, 17, 382), QString(382, u'가'));
    EXPECT_EQ(longer.block.mid(798), QByteArray(2, '\0')) << "the NUL still fits";

    // The number is taken only when the whole text is one: "1x" and the empty text give -1, the
    // same as "abc". The block carries the text itself in any case, two bytes a character plus a
    // two-byte NUL, so "12" takes 6 bytes.
    struct Case {
        const char* text;
        qint64 data;
    } cases[] = {{"12", 12}, {"abc", -1}, {"-7", -7}, {"", -1}, {"1x", -1}};
    for (const Case& c : cases) {
        const TNY_notify_message m = notify_code_message(QLatin1String(c.text));
        EXPECT_EQ(m.dwData, c.data) << c.text;
        EXPECT_EQ(m.block.size(), qsizetype(2 * std::strlen(c.text) + 2)) << c.text;
        EXPECT_EQ(m.block.right(2), QByteArray(2, '\0'));
        EXPECT_EQ(units(m.block, 0, int(std::strlen(c.text))), QLatin1String(c.text));
    }
}

TEST(Notifier, TravelsOverTheConfiguredSocketOrReportsFalse) {
    update_config([](TNY_dadi_config& c) { c.Env_notifier_socket_name.clear(); });
    EXPECT_FALSE(notify_code("12")) << "no notifier by default";
    // The process id in the name keeps two test runs at the same time from sharing a socket.
    const QString name =
        QStringLiteral("ny_notifier_test_%1").arg(QCoreApplication::applicationPid());
    update_config([&](TNY_dadi_config& c) { c.Env_notifier_socket_name = name; });
    EXPECT_FALSE(notify_code("12")) << "nobody listens";

    QLocalServer server;
    // A socket file left by a run that crashed would make listen fail, so it is removed first.
    QLocalServer::removeServer(name);
    ASSERT_TRUE(server.listen(name));
    ASSERT_TRUE(notify_code("12"));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QLocalSocket* s = server.nextPendingConnection();
    // A local socket may deliver the message in pieces, so reading goes on until all 18 bytes are
    // there: an 8-byte number, a 4-byte block length and the 6-byte block for "12".
    QByteArray got;
    while (got.size() < 12 + 6 && s->waitForReadyRead(2000)) got += s->readAll();
    ASSERT_EQ(got.size(), 18);
    EXPECT_EQ(qFromLittleEndian<qint64>(got.constData()), 12);
    EXPECT_EQ(qFromLittleEndian<quint32>(got.constData() + 8), 6u);
    // The literal is split after "\0" because "\02" would be read as a single octal escape. The
    // length is given because the text contains NULs.
    EXPECT_EQ(got.mid(12), QByteArray("1\0"
                                      "2\0\0\0",
                                      6));
    // The socket name is a setting of the whole process, so it is cleared again for the tests that
    // follow.
    update_config([](TNY_dadi_config& c) { c.Env_notifier_socket_name.clear(); });
}

}  // namespace
