// Sleep, wake, lock, unlock, session end, resolution changes, the remote-PC program's commands
// and Esc on the main window.
#include "main/main_events.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>

#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "model/chat_room_lists.h"
#include "ns/ns_client.h"

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");

QString bool_text(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Answers 8 when there is no client, the same value the lock handler below compares with before it
// stores a state. Used for the log lines only.
int ns_idle_state() {
    TNY_ns_packet_object* ns = ns_client();
    return ns ? ns->FIdle_user_state.load() : 8;
}

}  // namespace

// Receives the desktop's D-Bus signals for the main window's handlers.
class TNY_session_watch : public QObject {
    Q_OBJECT

public:
    // The window is the QObject parent, so Qt deletes the watch with the window if
    // stop_session_notices has not done it before.
    TNY_session_watch(QObject* owner, TNY_main_events& events) : QObject(owner), events_(events) {}

public slots:
    // logind sends this signal twice: with true before the sleep and with false after the wake.
    // These must be real slots, since QDBusConnection connects by slot name; that is also why the
    // moc file is included at the end.
    void prepare_for_sleep(bool sleeping) {
        events_.WM_proc_power_broadcast(sleeping ? kPowerSuspend : kPowerResume);
    }
    void session_lock() { events_.WM_wtssession_change(kSessionLock); }
    void session_unlock() { events_.WM_wtssession_change(kSessionUnlock); }

private:
    TNY_main_events& events_;
};

// One object for the whole process, made on first use. Callers get a reference, so what one
// handler writes the next one reads.
TNY_remote_pc_state& remote_pc_state() {
    static TNY_remote_pc_state state;
    return state;
}

// The resolution at construction is the baseline that PL_dpi_changed_form compares with. Without a
// primary screen scale_base_dpi keeps its initial value.
TNY_main_events::TNY_main_events(TFM_main& window) : w_(window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        scale_base_dpi = qRound(screen->logicalDotsPerInchX());
    if (w_.TM_dpi) QObject::connect(w_.TM_dpi, &QTimer::timeout, &w_, [this] { TM_dpiTimer(); });
}

TNY_main_events::~TNY_main_events() {
    stop_session_notices();
}

// Does nothing while a watch exists. The screen and session connections come first, so they work
// even when the bus part gives up early.
void TNY_main_events::start_session_notices() {
    if (watch_) return;
    auto* watch = new TNY_session_watch(&w_, *this);
    watch_ = watch;
    // The watch is the context object of this and the two screen connections, so deleting it cuts
    // all three. The cast gives null for an application object without a GUI, and the connection
    // is then left out.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QGuiApplication::commitDataRequest, watch,
                         [this](QSessionManager&) { WM_query_end_session(); });
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, watch,
                         [this](qreal dpi) { PL_dpi_changed_form(qRound(dpi), qRound(dpi)); });
        QObject::connect(screen, &QScreen::geometryChanged, watch,
                         [this](const QRect& r) { WM_display_changed(r.width(), r.height()); });
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        add_log(QStringLiteral("[start_session_notices] no system bus"), 3);
        return;
    }
    // Connected before the session is looked up, so sleep and wake are reported even when no login
    // session is found.
    bus.connect(kLogin1, QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                watch, SLOT(prepare_for_sleep(bool)));
    // Lock and Unlock are sent by the session's own object, whose path is not fixed. The manager
    // is asked for it by process id.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kLogin1, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
    // The method takes an unsigned 32-bit id. A plain pid_t would be sent as a signed integer, and
    // the call would not match its signature.
    ask << quint32(::getpid());
    // A bus without logind must not hold up the start.
    const QDBusReply<QDBusObjectPath> session = bus.call(ask, QDBus::Block, 2000);
    if (!session.isValid()) {
        add_log(QStringLiteral("[start_session_notices] no login session"), 3);
        return;
    }
    const QString path = session.value().path();
    const QString iface = QStringLiteral("org.freedesktop.login1.Session");
    const bool lock =
        bus.connect(kLogin1, path, iface, QStringLiteral("Lock"), watch, SLOT(session_lock()));
    const bool unlock =
        bus.connect(kLogin1, path, iface, QStringLiteral("Unlock"), watch, SLOT(session_unlock()));
    // One signal alone is not enough: a lock without its unlock would leave the workstation marked
    // as locked.
    w_.FC_sessionNotification = lock && unlock;
}

// May be called repeatedly: the teardown and the destructor both come here, and the second call
// finds no watch. With watch_ null again, start_session_notices can build a new one.
void TNY_main_events::stop_session_notices() {
    if (!watch_) return;
    QDBusConnection::systemBus().disconnect(kLogin1, {}, {}, {}, watch_, nullptr);
    delete watch_;
    watch_ = nullptr;
    w_.FC_sessionNotification = false;
}

// Going to sleep is only logged. The work is done on wake, where both resume events lead to the
// restart through the login object.
void TNY_main_events::WM_proc_power_broadcast(int event) {
    if (event == kPowerSettingChange) return;
    if (event == kPowerSuspend) {
        add_log(QStringLiteral("-> WM_proc_power_broadcast : 대기 모드 진입,  login_working=") +
                    bool_text(is_logining()) + QStringLiteral(" power_resume=") +
                    bool_text(is_pc_resume()),
                3);
        add_log(QStringLiteral("[DEBUG] WM_proc_power_broadcast : 대기 모드 진입 IdleState=") +
                    QString::number(ns_idle_state()) + QStringLiteral("=0"),
                3);
        return;
    }
    if (event == kPowerResume || event == kPowerResumeAuto) {
        add_log(QStringLiteral("-> WM_proc_power_broadcast : 대기모드 복귀,  login_working=") +
                    bool_text(is_logining()) + QStringLiteral(" power_resume=") +
                    bool_text(is_pc_resume()),
                3);
        w_.login().PL_restart_application();
    }
}

// A remote disconnect is handled like a lock and a remote connect like an unlock. The desktop
// slots above send only the plain lock and unlock codes.
void TNY_main_events::WM_wtssession_change(int code) {
    TNY_ns_packet_object* ns = ns_client();
    if (code == kSessionLock || code == kSessionRemoteDisconnect) {
        add_log(QStringLiteral("[WM_WTSSESSION_CHANGE] desktop lock."), 3);
        add_log(QStringLiteral("[WM_WTSSESSION_CHANGE-LOCK] IdleState=") +
                    QString::number(ns_idle_state()) + QStringLiteral(" user_state=") +
                    QString::number(ns ? ns->user_state() : 8),
                3);
        // On the login card a lock is only logged. The unlock branch has no such check and resets
        // both flags in any case.
        if (w_.visible_card() != mc_login) {
            // The user state is stored only while the idle state is still 8. If the first lock
            // stored 1, a second lock finds 1 and keeps it, even if user_state() has changed
            // since.
            if (ns && ns->FIdle_user_state.load() == 8)
                ns->FIdle_user_state.store(ns->user_state());
            set_workstation_locked(true);
            set_use_computer(false);
        }
    } else if (code == kSessionUnlock || code == kSessionRemoteConnect) {
        add_log(QStringLiteral("[WM_WTSSESSION_CHANGE] desktop unlock."), 3);
        add_log(QStringLiteral("[WM_WTSSESSION_CHANGE-UNLOCK] IdleState=") +
                    QString::number(ns_idle_state()),
                3);
        set_workstation_locked(false);
        set_use_computer(true);
        // Called after both flags are reset, so the callee already sees an unlocked workstation in
        // use.
        if (calls.wake_auto_state)
            calls.wake_auto_state(QStringLiteral("WM_WTSSESSION_CHANGE-UNLOCK"));
    }
}

void TNY_main_events::WM_query_end_session() {
    // The desktop may end the session: the close query runs with the program's own close.
    add_log(QStringLiteral("[TRACE] Recieved the message of WM_QUERYENDSESSION."), 3);
}

void TNY_main_events::WM_display_changed(int width, int height) {
    add_log(
        QStringLiteral("[WM_display_changed] changed... [False] [%1,%2]").arg(width).arg(height),
        3);
}

// Only the horizontal value counts. Nothing happens when it equals the baseline or when there is
// more than one monitor: with a baseline of 96, a change to 120 on a single screen goes on to the
// timer.
void TNY_main_events::PL_dpi_changed_form(int x_dpi, int) {
    add_log(QStringLiteral("[WM_dpi_changed] changed..."), 3);
    const int monitors =
        calls.monitor_count ? calls.monitor_count() : int(QGuiApplication::screens().size());
    if (x_dpi == scale_base_dpi || monitors > 1) return;
    // Starting a running QTimer begins its interval again, so several changes in a row lead to one
    // question, five seconds after the last.
    if (config()->Env_use_change_dpi && w_.TM_dpi) w_.TM_dpi->start(5000);
}

void TNY_main_events::TM_dpiTimer() {
    // Stopped first, because a repeating timer could fire again while the message box is open.
    w_.TM_dpi->stop();
    TNY_main_login& login = w_.login();
    // Without a message box the user cannot be asked, so there is no restart either.
    if (!login.calls.message_box) return;
    if (login.calls.message_box(dictionary_text(900912), dictionary_text(900913),
                                dictionary_text(90978), dictionary_text(90979)) == umk_ok)
        login.PL_restart_application();
}

void TNY_main_events::WM_remote_pc_end() {
    TNY_remote_pc_state& share = remote_pc_state();
    share.active = false;
    // The room is looked up before its key is cleared, as the key is the only way to find it.
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(share.room_key);
    share.room_key.clear();
    if (calls.send_remote_pc) calls.send_remote_pc(15120, room, share.user_id, share.chat_data);
}

// Ids outside the range are ignored. Those from kRemotePcEndFirst up end the session; one between
// kRemotePcStarted and kRemotePcEndFirst passes the check but sends nothing.
void TNY_main_events::WM_remote_pc_command(int id) {
    if (id < kRemotePcStarted || id > kRemotePcEndLast) return;
    TNY_remote_pc_state& share = remote_pc_state();
    TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(share.room_key);
    const bool ended = id >= kRemotePcEndFirst;
    // The state is reset before the early return below, so an end command closes the session even
    // when nothing is sent. The room was fetched above, while the key still held.
    if (ended) {
        share.active = false;
        share.room_key.clear();
    }
    // Without a room the command goes on only when opt_use_remote is set.
    if (!room && !prog_opt().opt_use_remote) return;
    auto send = [this](int command, TNY_chat_room_item* r, const QString& user, const QString& d) {
        if (calls.send_remote_pc) calls.send_remote_pc(command, r, user, d);
    };
    if (id == kRemotePcStarted) {
        send(15013, room, {}, share.chat_data);
    } else if (ended) {
        if (room) {
            // With a room, share.sent holds back the 15120. Without one it goes to remoted_user_id
            // whatever the flag says. The flag is then cleared for the next session.
            if (!share.sent) send(15120, room, {}, share.chat_data);
        } else {
            send(15120, nullptr, share.remoted_user_id, share.chat_data);
        }
        share.sent = false;
    }
}

bool TNY_main_events::CM_dialog_key_escape() {
    // The flag counts for one key press: it is cleared here and the window stays, so the next Esc
    // closes it unless the flag is set again. Both paths report the key as used.
    if (is_esc_key_handled()) {
        set_esc_key_handled(false);
        return true;
    }
    w_.close();
    return true;
}

#include "main_events.moc"
