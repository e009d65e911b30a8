// The focus window and the outside notifier's messages.
#include "web/focus_window.h"

#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include "config/dadi_config.h"
#include "core/log_thread.h"

namespace {

// Manages the off-screen focus window and writes framed messages to a local socket. The window
// sits behind a guarded pointer that turns null when the window is destroyed, so the routines test
// it before use. A send builds the message, opens a fresh connection, writes one frame and
// disconnects.
constexpr int kOffScreen = -1000000;
constexpr int kNotifyWaitMs = 2000;

QPointer<TFM_dummy> g_dummy;

QByteArray utf16_bytes(const QString& text) {
    // No NUL is included; callers that need one add it.
    QByteArray out(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qsizetype i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    }
    return out;
}

bool send_message(const TNY_notify_message& m) {
    const QString name = config()->Env_notifier_socket_name;
    if (name.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kNotifyWaitMs)) return false;
    // The header has 12 zero bytes: the number fills bytes 0 to 7, the block size bytes 8 to 11.
    // For the code "12" the block is 6 bytes and the frame 18.
    QByteArray frame(12, '\0');
    qToLittleEndian<qint64>(m.dwData, frame.data());
    qToLittleEndian<quint32>(quint32(m.block.size()), frame.data() + 8);
    frame += m.block;
    if (socket.write(frame) != frame.size()) return false;
    // write() may merely buffer, so the loop pushes the bytes out without an event loop; each wait
    // can block for up to two seconds.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(kNotifyWaitMs)) return false;
    socket.disconnectFromServer();
    return true;
}

}  // namespace

TFM_dummy::TFM_dummy() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle({});
    setGeometry(kOffScreen, kOffScreen, 0, 0);
}

TFM_dummy::~TFM_dummy() = default;

void start_dummy_form() {
    if (!g_dummy) g_dummy = new TFM_dummy();
}

void close_dummy_form() {
    // Forgotten before it closes, so nothing shows it again; freed at once, since at the end of
    // the program no event loop runs the close's deferred free.
    TFM_dummy* form = g_dummy;
    g_dummy = nullptr;
    if (!form) return;
    form->close();
    delete form;
}

TFM_dummy* dummy_form() {
    return g_dummy;
}

void show_dummy_form(bool focus) {
    if (!g_dummy) return;
    g_dummy->move(kOffScreen, kOffScreen);
    g_dummy->show();
    if (focus) {
        g_dummy->activateWindow();
        g_dummy->setFocus(Qt::OtherFocusReason);
    }
}

TNY_notify_message notify_click_and_view_message(const QString& text) {
    TNY_notify_message m;
    m.dwData = 4;
    // At most 1 + 16 + 382 = 399 of the 400 units are filled, which leaves a zero unit as the end
    // mark.
    m.block = QByteArray(kNotifyBlockUnits * 2, '\0');
    const QString marker = QLatin1String(kNotifyMarker);
    const QByteArray head =
        utf16_bytes(QString(QChar(char16_t(marker.size()))) + marker + text.left(kNotifyTextUnits));
    m.block.replace(0, head.size(), head);  // the NUL and the rest stay zero
    return m;
}

TNY_notify_message notify_code_message(const QString& text) {
    TNY_notify_message m;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    // "42" gives 42 and "4a" gives -1; the block still carries the text itself.
    m.dwData = ok ? v : -1;
    m.block = utf16_bytes(text) + QByteArray(2, '\0');
    return m;
}

bool notify_click_and_view(const QString& text) {
    return send_message(notify_click_and_view_message(text));
}

bool notify_code(const QString& text) {
    return send_message(notify_code_message(text));
}
