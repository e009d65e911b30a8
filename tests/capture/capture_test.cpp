// The capture tool as its main() runs it: a painted window under the offscreen platform is
// grabbed, the overlay is driven with mouse and keys, and a socket thread standing in for the
// client takes the copied-data reply; the saved JPEG is checked against the painted colours.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "capture/capture_host.h"
#include "capture_overlay/capture_btns_form.h"
#include "capture_overlay/capture_reply.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "platform/hand_over_socket.h"

namespace {

// Drives the capture tool inside the test process and, at the end, as a program of its own. The
// fixture lays out temporary folders, a listening client socket and a desktop of known colours;
// run() then calls capture_tool_main(), hooks into its host and posts the mouse or key act to the
// overlay. Replies gather on the socket's thread and are read as copies under a lock, so a test
// can compare them with the files on disk once run() returns. The socket must listen and the
// window be exposed before a run starts.
const QRgb kGreen = qRgb(30, 160, 90), kGrey = qRgb(120, 120, 120);

struct TMessage {
    unsigned char type = 0;
    std::uint64_t window = 0;
    std::uint32_t word = 0;
    QByteArray data;
};

// The client's socket: accepts connections on its own thread, reads frames and acknowledges
// each one, as the client's listener does.
class TClientSocket {
public:
    // Binds and listens before the thread starts, so a client can connect as soon as ok() is true.
    // The path is unlinked first because bind() fails on a name that already exists. If binding
    // failed, accept() fails too and the thread ends at once.
    explicit TClientSocket(const QString& path) : path_(QFile::encodeName(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // One byte less than the array is copied at most, and the structure was zeroed, so the
        // name stays NUL-terminated.
        std::strncpy(a.sun_path, path_.constData(), sizeof(a.sun_path) - 1);
        ::unlink(path_.constData());
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 4) == 0;
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown wakes a thread blocked in accept(), which then leaves serve(); without it the
    // join could wait forever. A connection still being read ends only when its peer closes it,
    // and the join waits for that as well.
    ~TClientSocket() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
        ::unlink(path_.constData());
    }
    [[nodiscard]] bool ok() const { return ok_; }
    // Returns a copy taken under the lock, since the socket thread may append while a test is
    // still looking at the list.
    std::vector<TMessage> messages() {
        std::lock_guard g(lock_);
        return messages_;
    }

private:
    // A stream socket may hand over a frame in pieces, so this loops until n bytes are in. End of
    // stream and errors both give false; n = 0 gives true without touching the socket, which lets
    // a frame with an empty payload through.
    static bool read_exact(int fd, char* out, size_t n) {
        while (n > 0) {
            const ssize_t r = ::recv(fd, out, n, 0);
            if (r <= 0) return false;
            out += r;
            n -= size_t(r);
        }
        return true;
    }
    // Serves one connection at a time and takes its frames until a read fails; further clients
    // wait in the listen queue meanwhile.
    void serve() {
        while (!stop_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char head[5];
            while (read_exact(c, head, 5)) {
                quint32 n = 0;
                // The head is one type byte and a four-byte length, lowest byte first: 2C 01 00 00
                // gives 44 + 256 = 300. The uchar cast keeps bytes from 0x80 up from being
                // sign-extended.
                for (int i = 0; i < 4; ++i) n |= quint32(uchar(head[1 + i])) << (8 * i);
                QByteArray payload(qsizetype(n), '\0');
                if (!read_exact(c, payload.data(), n)) break;
                TMessage m;
                m.type = uchar(head[0]);
                read_copy_data_payload(payload, m.window, m.word, m.data);
                {
                    // The message is stored before the acknowledgement goes out, so a sender that
                    // has its acknowledgement can count on messages() holding the message.
                    std::lock_guard g(lock_);
                    messages_.push_back(m);
                }
                // MSG_NOSIGNAL matters here: if the peer has already gone, a plain send would
                // raise SIGPIPE and end the whole test program.
                const char ack = char(kHandOverAck);
                ::send(c, &ack, 1, MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }
    QByteArray path_;
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    // Assigned in the constructor's body, when the lock and the list declared below it already
    // exist, and joined in the destructor's body before they are destroyed.
    std::thread thread_;
    std::mutex lock_;
    std::vector<TMessage> messages_;
};

// What the user does on the overlay once it runs.
using TOverlayAct = std::function<void(TFM_capture_rect*)>;

// Goes from press to release in eight even steps: from (50,50) to (250,150) the fourth move is at
// (150,100) and the eighth at the end point itself.
void drag(TFM_capture_rect* o, QPoint from, QPoint to) {
    QWidget* img = o->IMG_capture;
    QTest::mousePress(img, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        // A move has no button that caused it, hence NoButton, but it reports the left button as
        // held, which is what makes it a drag.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(img->mapToGlobal(p)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(img, &e);
    }
    QTest::mouseRelease(img, Qt::LeftButton, Qt::NoModifier, to);
}

// The size is the distance dragged, so {200, 100} goes from (50,50) to (250,150) and is expected
// to give a picture of 200x100. It is captured by value because the act runs later. A failed
// ASSERT leaves only this act; the time limit in run() then ends the overlay.
TOverlayAct select_and_confirm(QSize size) {
    return [size](TFM_capture_rect* o) {
        drag(o, {50, 50}, QPoint(50, 50) + QPoint(size.width(), size.height()));
        TFM_capture_btns* bar = o->capture_btns();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->BTN_ok, Qt::LeftButton, {}, bar->BTN_ok->rect().center());
    };
}

TOverlayAct press_escape() {
    return [](TFM_capture_rect* o) { QTest::keyClick(o, Qt::Key_Escape); };
}

class CaptureTool : public ::testing::Test {
protected:
    void SetUp() override {
        paths.program_dir = dir.path() + QStringLiteral("/program/");
        paths.capture_dir = dir.path() + QStringLiteral("/data/캡처");
        paths.runtime_dir = dir.path() + QStringLiteral("/run");
        QDir().mkpath(paths.program_dir);
        // Only the parent folder is made. The capture folder, with its Hangul name, is left for
        // the tool to create on its first save.
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
        QDir().mkpath(paths.runtime_dir);
        QFile::setPermissions(paths.runtime_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        client = std::make_unique<TClientSocket>(capture_client_socket(paths));
        ASSERT_TRUE(client->ok());
        // The desktop: a green block at the top left on grey.
        pattern.setWindowFlags(Qt::FramelessWindowHint);
        pattern.setGeometry(0, 0, 640, 480);
        QPalette p = pattern.palette();
        p.setColor(QPalette::Window, QColor(kGrey));
        pattern.setPalette(p);
        pattern.setAutoFillBackground(true);
        auto* block = new QWidget(&pattern);
        // Selections start at (50,50), so one of 200x100 ends at (250,150), well inside the block,
        // and its picture must be green throughout.
        block->setGeometry(0, 0, 400, 300);
        QPalette g = block->palette();
        g.setColor(QPalette::Window, QColor(kGreen));
        block->setPalette(g);
        // A child widget does not paint its palette's background unless this is set; the grey of
        // the parent would show instead.
        block->setAutoFillBackground(true);
        pattern.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    }
    // Runs the tool with the argument; act drives the overlay. False when no overlay ran.
    bool run(const QString& argument, TOverlayAct act) {
        bool overlay_ran = false;
        capture_tool_main({QStringLiteral("ny_dadi_capture"), argument}, paths,
                          [&](TFM_capture& host) {
                              // Notes the tried path and how many replies had arrived.
                              host.show_error = [this, &host](const QString& text) {
                                  tried_path = host.picture_path;
                                  events << QStringLiteral("error after %1 replies: %2")
                                                .arg(client->messages().size())
                                                .arg(text);
                              };
                              host.on_overlay = [&, act](TFM_capture_rect* o) {
                                  overlay_ran = true;
                                  // Posted rather than called, so the act runs from the event loop
                                  // after the hook has returned. With the overlay as context
                                  // object, a timer still pending when the overlay is destroyed
                                  // never fires.
                                  QTimer::singleShot(50, o, [o, act] { act(o); });
                                  // Nobody hangs: the overlay is cancelled after 5 s.
                                  QTimer::singleShot(5000, o, [o] { o->SetModalResult(mrCancel); });
                              };
                          });
        return overlay_ran;
    }
    // Hidden files are listed too, so a leftover temporary with a leading dot would be noticed. A
    // folder not yet made gives an empty list.
    [[nodiscard]] QStringList pictures() const {
        return QDir(paths.capture_dir).entryList(QDir::Files | QDir::Hidden);
    }

    // Declared first and so destroyed last: the client can still unlink its socket before the
    // folder is removed.
    QTemporaryDir dir;
    TNY_capture_tool_paths paths;
    std::unique_ptr<TClientSocket> client;
    QWidget pattern;
    QStringList events;
    QString tried_path;
};

TEST_F(CaptureTool, SavesTheSelectionAndRepliesTheFile) {
    ASSERT_TRUE(run(QStringLiteral("12345|English"), select_and_confirm({200, 100})));
    const auto messages = client->messages();
    ASSERT_EQ(messages.size(), 1u);
    const TMessage& m = messages[0];
    EXPECT_EQ(m.type, kHandOverCopyData);
    EXPECT_EQ(m.window, 12345u);
    EXPECT_EQ(m.word, 0u);
    ASSERT_TRUE(m.data.endsWith('\0'));
    EXPECT_EQ(m.data.count('\0'), 1);
    const QString text = QString::fromUtf8(m.data.left(m.data.size() - 1));
    ASSERT_TRUE(text.startsWith("NYX_CAPTURE|TRUE|")) << text.toStdString();
    // "NYX_CAPTURE|TRUE|" is 11 + 1 + 4 + 1 = 17 characters; the rest is the path.
    const QString path = text.mid(17);
    // Three bytes a Hangul syllable, and the NUL.
    EXPECT_EQ(m.data.size(), path.toUtf8().size() + 17 + 1);
    EXPECT_TRUE(path.contains(QStringLiteral("캡처")));
    EXPECT_EQ(capture_reply_path(m.data, paths.capture_dir), path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Screen_capture_[0-9]{17}\\.jpg$"))
                    .match(path)
                    .hasMatch());
    EXPECT_EQ(pictures(), QStringList{QFileInfo(path).fileName()});  // no temporary left
    const QImage picture(path, "JPG");
    ASSERT_EQ(picture.size(), QSize(200, 100));
    picture.save(QStringLiteral(NY_SCREENS_DIR "/capture_tool_result.png"));
    for (QPoint p : {QPoint(100, 50), QPoint(20, 20), QPoint(180, 80)}) {
        const QRgb c = picture.pixel(p);
        // JPEG is lossy, so each channel may be off by up to 12: a green of 160 passes from 148 to
        // 172.
        EXPECT_NEAR(qRed(c), qRed(kGreen), 12) << p.x();
        EXPECT_NEAR(qGreen(c), qGreen(kGreen), 12) << p.x();
        EXPECT_NEAR(qBlue(c), qBlue(kGreen), 12) << p.x();
    }
}

// With the skin beside the program, as it is installed: every button of the bar shows its
// picture.
TEST_F(CaptureTool, TheBarsButtonsShowTheSkinsPictures) {
    ASSERT_TRUE(QDir(QStringLiteral(NY_BUILT_SKIN_DIR)).exists());
    QDir().mkpath(paths.program_dir + QStringLiteral("skin"));
    ASSERT_TRUE(QFile::link(QStringLiteral(NY_BUILT_SKIN_DIR),
                            paths.program_dir + QStringLiteral("skin/default")));
    QStringList bare;
    ASSERT_TRUE(run(QStringLiteral("12345|English"), [&bare](TFM_capture_rect* o) {
        drag(o, {50, 50}, {450, 350});
        TFM_capture_btns* bar = o->capture_btns();
        ASSERT_NE(bar, nullptr);
        // A missing file and an unreadable one both load as a null image, so either puts the
        // button's name in the list.
        for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>())
            if (b->isVisible() && QImage(b->BitmapFile()).isNull()) bare << b->objectName();
        bar->grab().save(QStringLiteral(NY_SCREENS_DIR "/capture_tool_bar_skin.png"));
        o->SetModalResult(mrCancel);
    }));
    EXPECT_TRUE(bare.isEmpty()) << qPrintable(bare.join(", "));
}

TEST_F(CaptureTool, NothingSavedRepliesFalse) {
    struct Case {
        const char* name;
        TOverlayAct act;
        bool saved;
    };
    // 4x4 is dropped while 4x100 is kept, so one narrow side alone does not rule a selection out.
    const Case cases[] = {{"cancel", press_escape(), false},
                          {"4x4", select_and_confirm({4, 4}), false},
                          {"4x100", select_and_confirm({4, 100}), true}};
    size_t seen = 0;
    for (const Case& c : cases) {
        const int before = int(pictures().size());
        ASSERT_TRUE(run(QStringLiteral("7|English"), c.act)) << c.name;
        const auto messages = client->messages();
        // The client keeps the messages of all runs in this test, so the count must grow by
        // exactly one each time: 1, 2, 3.
        ASSERT_EQ(messages.size(), ++seen) << c.name;
        const QByteArray& data = messages.back().data;
        if (c.saved) {
            EXPECT_TRUE(data.startsWith("NYX_CAPTURE|TRUE|")) << c.name;
            EXPECT_EQ(int(pictures().size()), before + 1) << c.name;
        } else {
            // The prefix with FALSE is 18 characters; the length 19 takes in the literal's own
            // NUL, which ends the reply after an empty path.
            EXPECT_EQ(data, QByteArray("NYX_CAPTURE|FALSE|", 19)) << c.name;
            EXPECT_EQ(int(pictures().size()), before) << c.name;
        }
    }
}

TEST_F(CaptureTool, WithoutAWindowIdNothingIsSent) {
    for (const char* argument : {"|KOREAN", "abc|English"}) {
        EXPECT_TRUE(run(QLatin1String(argument), select_and_confirm({50, 50}))) << argument;
        EXPECT_TRUE(client->messages().empty()) << argument;
    }
    // No argument: nothing runs at all.
    EXPECT_FALSE(run(QString(), press_escape()));
    // Both selections were saved although no reply was sent; the run without an argument added
    // nothing.
    EXPECT_EQ(pictures().size(), 2);
}

TEST_F(CaptureTool, AFailedSaveRepliesTheTriedPathThenShowsTheError) {
    // The capture folder cannot be made: its parent is a file.
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    paths.capture_dir = blocker.fileName() + QStringLiteral("/capture");
    ASSERT_TRUE(run(QStringLiteral("9|English"), select_and_confirm({100, 60})));
    const auto messages = client->messages();
    ASSERT_EQ(messages.size(), 1u);
    // Unlike a cancelled capture, a failed save replies FALSE together with the path it tried.
    const QByteArray expected = "NYX_CAPTURE|FALSE|" + tried_path.toUtf8() + '\0';
    EXPECT_EQ(messages[0].data, expected);
    EXPECT_TRUE(tried_path.startsWith(paths.capture_dir + "/Screen_capture_"));
    ASSERT_EQ(events.size(), 1);
    // The count was taken when the error was shown, so 1 proves that the reply had arrived before
    // the user saw the message.
    EXPECT_TRUE(events[0].startsWith("error after 1 replies: ")) << events[0].toStdString();
}

TEST_F(CaptureTool, AMissingDictionaryIsToldAndTheCaptureGoesOn) {
    QStringList told;
    set_lang_message_handler([&](const QString& text) { told << text; });
    EXPECT_TRUE(run(QStringLiteral("5|Klingon"), press_escape()));
    // The handler holds a reference to a local list and must be removed before the test returns.
    set_lang_message_handler({});
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(client->messages().size(), 1u);
    // Loads English again, so that later tests do not run with whatever the unknown language left
    // behind.
    QString english = QStringLiteral("English");
    load_language_dictionary(english);
}

TEST(CaptureReply, TheReaderTakesOnlyTheToolsOwnFiles) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/capture");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    const auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    const QString good = folder + QStringLiteral("/Screen_capture_20261219221500123.jpg");
    // Same file name as the good one, so only the subfolder can be the reason for refusing it.
    const QString nested = folder + QStringLiteral("/sub/Screen_capture_20261219221500123.jpg");
    const QString other = dir.path() + QStringLiteral("/Screen_capture_20261219221500999.jpg");
    const QString link = folder + QStringLiteral("/Screen_capture_20261219221500555.jpg");
    ASSERT_TRUE(touch(good) && touch(nested) && touch(other));
    ASSERT_TRUE(QFile::link(other, link));
    ASSERT_TRUE(touch(folder + QStringLiteral("/notes.txt")));
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    // A path is taken only from a TRUE reply with the right prefix, for a file directly in the
    // folder whose name fits the pattern. The link fits by name and place but leads outside, so it
    // is refused. The dotted spelling leads back to the good file and comes out as its plain path.
    const Case cases[] = {
        {capture_reply_bytes(true, good), good},
        {capture_reply_bytes(false, good), {}},
        {"NYX_OTHER|TRUE|" + good.toUtf8() + '\0', {}},
        {capture_reply_bytes(true, nested), {}},
        {capture_reply_bytes(true, other), {}},
        {capture_reply_bytes(true, link), {}},
        {capture_reply_bytes(true, folder + QStringLiteral("/notes.txt")), {}},
        {capture_reply_bytes(true, folder + QStringLiteral("/Screen_capture_2026.jpg")), {}},
        {capture_reply_bytes(
             true, folder + QStringLiteral("/../capture/sub/../") + QFileInfo(good).fileName()),
         good},
        {capture_reply_bytes(true, {}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture_reply_path(c.bytes, folder), c.expected) << c.bytes.toStdString();
    // Year, month, day, hour, minute, second and three digits of milliseconds, each padded with
    // zeros, make the 17 digits: 2026 01 02 03 04 05 006.
    EXPECT_EQ(capture_file_name(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))),
              "Screen_capture_20260102030405006.jpg");
}

TEST(CaptureProgram, EndsAtOnceWithoutAnArgument) {
    QProcess tool;
    QElapsedTimer t;
    t.start();
    tool.start(QStringLiteral(NY_CAPTURE_PROGRAM), {});
    // False also when the program could not be started, so the exit checks below speak of a
    // process that really ran.
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_LT(t.elapsed(), 10000);
}

}  // namespace
