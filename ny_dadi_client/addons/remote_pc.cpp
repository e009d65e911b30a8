// The remote-PC launcher over outside programs.
#include "addons/remote_pc.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "platform/event_wait.h"
#include "web/hint_windows.h"

namespace {

QPointer<QProcess> g_server;

void balloon(QWidget* form, const QString& text, int ms) {
    display_hint(form, text, dictionary_text(91739), ms,
                 skin_image(QStringLiteral("help_error.png")));
}

// The program of a command setting: an existing file, or a name found on the search path;
// empty when neither.
QString find_command(const QString& command) {
    if (command.isEmpty()) return {};
    if (command.contains(QLatin1Char('/')))
        return QFileInfo(command).isExecutable() ? command : QString();
    return QStandardPaths::findExecutable(command);
}

QStringList arguments(QWidget* form, const QString& share_key, const char* folder) {
    const TNY_remote_relay relay = remote_pc_relay();
    const QString key = QString::fromUtf8(remote_pc_share_key(share_key));
    return {QStringLiteral("--key"),        key,
            QStringLiteral("--key2"),       key,
            QStringLiteral("--host"),       relay.host,
            QStringLiteral("--port"),       QString::number(relay.main_port),
            QStringLiteral("--relay-port"), QString::number(relay.relay_port),
            QStringLiteral("--title"),      remote_pc_window_title(),
            QStringLiteral("--class"),      QLatin1String(form->metaObject()->className()),
            QStringLiteral("--folder"),     get_program_dir(true) + QLatin1String(folder)};
}

// Steps 4 to 7 of both starts: the program found, the log line, the start.
bool start(QWidget* form, const QString& share_key, bool server) {
    const auto c = config();
    // Read from the file at each start: the commands are no setting any other code keeps.
    const QString setting = c->ReadString(
        QStringLiteral("remote"),
        server ? QStringLiteral("remote_server_command") : QStringLiteral("remote_viewer_command"),
        {});
    const char* folder = server ? "remote_server/" : "remote_viewer/";
    const QStringList args = arguments(form, share_key, folder);
    const TNY_remote_relay relay = remote_pc_relay();
    // The share key is a secret of the share: not logged.
    add_log(QStringLiteral("[%1] class=%2 folder=%3 command=%4 host=%5 port=%6 relay=%7")
                .arg(server ? QLatin1String("start_remote_pc_server")
                            : QLatin1String("start_remote_pc_viewer"),
                     QLatin1String(form->metaObject()->className()),
                     get_program_dir(true) + QLatin1String(folder), setting, relay.host)
                .arg(relay.main_port)
                .arg(relay.relay_port),
            3);
    const QString program = find_command(setting);
    if (program.isEmpty()) {
        const QString text =
            QStringLiteral("not found command=") +
            (setting.isEmpty()
                 ? QString::fromLatin1(server ? "remote_server_command" : "remote_viewer_command")
                 : setting);
        add_log(text, 3);
        balloon(form, text, 5000);
        return false;
    }
    bool started = false;
    if (server) {
        kill_remote_server();
        auto* p = new QProcess(QCoreApplication::instance());
        p->setProgram(program);
        p->setArguments(args);
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->start();
        started = p->waitForStarted(3000);
        if (started)
            g_server = p;
        else
            p->deleteLater();
    } else {
        started = QProcess::startDetached(program, args);
    }
    if (!started) balloon(form, dictionary_text(50001), 3000);
    return started;
}

}  // namespace

TNY_remote_relay remote_pc_relay() {
    const auto c = config();
    if (!c->Env_davera_ip.isEmpty())
        return {c->Env_davera_ip, c->Env_davera_port > 0 ? c->Env_davera_port : 23230,
                c->Env_davera_relay_port > 0 ? c->Env_davera_relay_port : 23231};
    return {c->Env_rs_ip, c->Env_rs_port, c->Env_rs_relay_port};
}

QString remote_pc_window_title() {
    return dictionary_text_or(50120, QStringLiteral("Tandrel Remote Control"));
}

QByteArray remote_pc_share_key(const QString& key) {
    QByteArray out;
    for (qsizetype i = 0; i < key.size();) {
        const qsizetype n = key.at(i).isHighSurrogate() && i + 1 < key.size() ? 2 : 1;
        const QByteArray piece = key.mid(i, n).toUtf8();
        if (out.size() + piece.size() > 29) break;
        out += piece;
        i += n;
    }
    return out;
}

bool start_remote_pc_viewer(QWidget* form, const QString& share_key) {
    if (!form) return false;
    const QPointer<QWidget> guard(form);
    if (const int seconds = config()->Env_remote_viewer_start_delay; seconds > 0) {
        add_log(QStringLiteral("[start_remote_pc_viewer] delay %1 s").arg(seconds), 3);
        delay(seconds * 1000);
    }
    if (!guard) return false;
    return start(form, share_key, false);
}

bool start_remote_pc_server(QWidget* form, const QString& share_key) {
    if (!form) return false;
    return start(form, share_key, true);
}

qint64 remote_server_pid() {
    return g_server && g_server->state() != QProcess::NotRunning ? g_server->processId() : 0;
}

void kill_remote_server() {
    QPointer<QProcess> p = g_server;
    g_server = nullptr;
    if (!p || p->state() == QProcess::NotRunning) return;
    p->terminate();
    delay_until(3000, {}, [p](const QString&) { return !p || p->state() == QProcess::NotRunning; });
    if (p && p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(1000);
    }
}

void TNY_outside_remote_starter::store_share(bool self, const QString& room_key) {
    share_self = self;
    share_room_key = room_key;
}

int TNY_outside_remote_starter::start_remote_host(QObject*, const TNY_remote_info&,
                                                  QString& status_text) {
    // Only the outside viewer kind runs here.
    status_text = QStringLiteral("remote host program not available");
    return 0;
}

bool TNY_outside_remote_starter::choose_relay_server(QString& ip, int& port, int& relay_port) {
    const TNY_remote_relay r = remote_pc_relay();
    ip = r.host;
    port = r.main_port;
    relay_port = r.relay_port;
    return !ip.isEmpty();
}

int TNY_outside_remote_starter::start_outside_viewer(bool as_host, QObject* owner,
                                                     const QString& ids) {
    auto* form = qobject_cast<QWidget*>(owner);
    return (as_host ? start_remote_pc_server(form, ids) : start_remote_pc_viewer(form, ids)) ? 1
                                                                                             : 0;
}
