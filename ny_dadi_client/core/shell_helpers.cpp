// Desktop opening over xdg-open, raised-rights starts over pkexec, the machine identity over
// getpwuid_r, the host name and getifaddrs, and the remote-control program start. Every
// outside program gets an argument list; no text is ever read by a shell, and no web address
// that may carry a secret stands on a command line.
#include "core/shell_helpers.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <mutex>

#include "core/log_thread.h"
#include "core/private_pages.h"
#include "core/shell_process.h"
#include "core/shell_registry.h"

QString remote_program_command_line;
int remote_program_process_id = 0;

namespace {

std::mutex g_programs_lock;
QString g_opener = QStringLiteral("xdg-open");
QString g_elevator = QStringLiteral("pkexec");

std::function<void(const QString&)> g_open_failure;

QString opener() {
    std::lock_guard<std::mutex> guard(g_programs_lock);
    return g_opener;
}

std::function<void(const QString&)> open_failure() {
    std::lock_guard<std::mutex> guard(g_programs_lock);
    return g_open_failure;
}

// A file with the desktop opener; an opener that ends with an error is told to the listener.
bool open_file(const QString& path) {
    int pid = 0;
    std::function<void(const QString&)> heard = open_failure();
    if (!heard) return start_program(opener(), {path}, &pid) == 0;
    return start_program_heard(opener(), {path}, [path, heard](int code) {
               if (code != 0) heard(path);
           }) == 0;
}

QString elevator() {
    std::lock_guard<std::mutex> guard(g_programs_lock);
    return g_elevator;
}

// "http:", "mailto:", "file:" ...; a single letter before ":" is a drive, not a scheme.
bool looks_like_url(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch();
}

// Starts program with arguments through the elevator (when wanted and present), else plainly.
// Returns the error of the last attempt, 0 when one started.
int start_elevated(const QString& program, const QStringList& arguments, bool elevate) {
    int pid = 0;
    const QString runner = elevator();
    const bool available = runner.contains(QLatin1Char('/'))
                               ? QFileInfo(runner).isExecutable()
                               : !QStandardPaths::findExecutable(runner).isEmpty();
    // The elevator wants the program's full path.
    const QString full = program.contains(QLatin1Char('/'))
                             ? QFileInfo(program).absoluteFilePath()
                             : QStandardPaths::findExecutable(program);
    if (elevate && !runner.isEmpty() && available && !full.isEmpty() &&
        start_program(runner, QStringList{full} + arguments, &pid) == 0)
        return 0;
    return start_program(program, arguments, &pid);
}

QString format_mac(const unsigned char* bytes, int len) {
    if (len != 6) return {};
    bool all_zero = true;
    QStringList parts;
    for (int i = 0; i < 6; ++i) {
        all_zero = all_zero && bytes[i] == 0;
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return all_zero ? QString() : parts.join(QLatin1Char('-'));
}

// The neighbour table of the kernel: "IP address  HW type  Flags  HW address  Mask  Device".
QString mac_from_arp_table(const QString& ip) {
    QFile file(QStringLiteral("/proc/net/arp"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() < 4 || QString::fromLatin1(f[0]) != ip || f[2] == "0x0") continue;
        const QList<QByteArray> hex = f[3].split(':');
        if (hex.size() != 6) return {};
        unsigned char bytes[6];
        for (int k = 0; k < 6; ++k) {
            bool ok = false;
            bytes[k] = static_cast<unsigned char>(hex[k].toUInt(&ok, 16));
            if (!ok) return {};
        }
        return format_mac(bytes, 6);
    }
    return {};
}

double local_day_count() {
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

}  // namespace

void set_shell_open_failure(std::function<void(const QString& path)> heard) {
    std::lock_guard<std::mutex> guard(g_programs_lock);
    g_open_failure = std::move(heard);
}

void set_shell_programs(const QString& opener_program, const QString& elevator_program) {
    std::lock_guard<std::mutex> guard(g_programs_lock);
    g_opener = opener_program;
    g_elevator = elevator_program;
}

bool shell_open(const QString& target, const QString& parameters, QObject* /*owner*/,
                bool as_admin) {
    if (target.trimmed().isEmpty()) return false;
    const QFileInfo file(target);
    // Cleaned: a folder named with its closing "/" keeps its own name for the failure's notice.
    if (file.exists()) return open_file(QDir::cleanPath(file.absoluteFilePath()));
    if (looks_like_url(target)) return shell_open_url(target);
    // A command: never an option of some other program, never a shell line.
    if (target.startsWith(QLatin1Char('-'))) return false;
    return start_elevated(target, QProcess::splitCommand(parameters), as_admin) == 0;
}

bool shell_open_url(const QString& url) {
    const QString argument = command_line_url(url.trimmed());
    // Never an option of the opener.
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) return false;
    int pid = 0;
    return start_program(opener(), {argument}, &pid) == 0;
}

QString outside_address(const QString& text) {
    const QUrl url(text.trimmed());
    if (!url.isValid()) return {};
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web ? url.host().isEmpty() : scheme != QLatin1String("mailto") || url.path().isEmpty())
        return {};
    return QString::fromLatin1(url.toEncoded());
}

void shell_execute_admin(QObject* /*owner*/, const QString& program, const QString& parameters,
                         bool no_runas) {
    const int error = start_elevated(program, QProcess::splitCommand(parameters), !no_runas);
    if (error != 0)
        add_log(QStringLiteral("[shell_execute_admin]exception - cannot start %1 (error %2)")
                    .arg(program)
                    .arg(error),
                1);
}

QString get_windows_user() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buf(size > 0 ? size : 16384, '\0');
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), size_t(buf.size()), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name).trimmed();
    return qEnvironmentVariable("USER").trimmed();
}

QString get_computer_name() {
    return QSysInfo::machineHostName().trimmed();
}

QString get_local_ip(bool all) {
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    QStringList found;
    for (auto* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        const QString ip = QString::fromLatin1(text);
        if (!found.contains(ip)) found << ip;
    }
    ::freeifaddrs(list);
    if (found.isEmpty()) return QStringLiteral("127.0.0.1");
    return all ? found.join(QStringLiteral(", ")) : found.first();
}

QString get_mac_address(const QString& ip) {
    in_addr wanted{};
    if (::inet_pton(AF_INET, ip.trimmed().toLatin1().constData(), &wanted) != 1) return {};
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    QByteArray interface_name;
    for (auto* it = list; it && interface_name.isEmpty(); it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (in->sin_addr.s_addr == wanted.s_addr) interface_name = it->ifa_name;
    }
    QString mac;
    for (auto* it = list; it && !interface_name.isEmpty(); it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (interface_name != it->ifa_name) continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        mac = format_mac(ll->sll_addr, ll->sll_halen);
        break;
    }
    ::freeifaddrs(list);
    if (interface_name.isEmpty()) return mac_from_arp_table(ip.trimmed());
    return mac;
}

QString picker_stamp(const QString& text, bool as_stamp) {
    if (!as_stamp) return text;
    QString s = text;
    s.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    if (s.size() < 15) return {};
    const QString date = s.mid(0, 8), word = s.mid(8, 2), hour = s.mid(10, 2),
                  minutes = s.mid(13, 2);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(date).hasMatch() || !digits.match(hour).hasMatch() ||
        !digits.match(minutes).hasMatch())
        return {};
    int h = hour.toInt();
    if (word == QStringLiteral("오후")) {
        if (h != 12) h += 12;
    } else if (word == QStringLiteral("오전")) {
        if (h == 12) h = 0;
    } else {
        return {};
    }
    return date + QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + minutes +
           QStringLiteral("00");
}

void write_rhost_registry(const QString& own_user_id, const QString& remote_user_id,
                          quint64 window_handle,
                          const std::function<QString(const QString&)>& encrypt) {
    // The entry names the peer and the window; it is only ever written enciphered.
    if (!encrypt) return;
    const QString name =
        encrypt(remote_user_id + QLatin1Char('_') + QString::number(window_handle));
    const QString data = encrypt(QString::number(local_day_count(), 'g', 15));
    if (name.isEmpty() || data.isEmpty()) return;
    reg_set_value(TRegRoot::current_user,
                  QString::fromUtf16(kTandrelRegKey) + QStringLiteral("RHost\\") + own_user_id,
                  name, data);
}

bool start_remote_program(bool as_host, const TNY_remote_start_env& env,
                          const TNY_remote_info& info) {
    const QString program =
        as_host ? QStringLiteral("nyx_rhost.exe") : QStringLiteral("nyx_rcontrol.exe");
    if (as_host)
        write_rhost_registry(env.own_user_id, info.user_id, env.window_handle, env.encrypt);
    const QString own_name = QString::fromLatin1(env.own_user_name.toUtf8().toBase64());
    const QString user_name = QString::fromLatin1(info.user_name.toUtf8().toBase64());
    const QString handle = QString::number(env.window_handle);
    // Peer texts travel as arguments of their own, so none can add or move one.
    const QStringList arguments{info.remote_ip, info.remote_port, QStringLiteral("nyr_crypt"),
                                handle,         env.own_user_id,  own_name,
                                info.user_id,   user_name};
    const QString quote = QStringLiteral("\"");
    remote_program_command_line = program + QLatin1Char(' ') + info.remote_ip + QLatin1Char(' ') +
                                  info.remote_port + QStringLiteral(" nyr_crypt ") + handle +
                                  QLatin1Char(' ') + env.own_user_id + QLatin1Char(' ') + quote +
                                  own_name + quote + QLatin1Char(' ') + quote + info.user_id +
                                  quote + QLatin1Char(' ') + quote + user_name + quote;
    const QString path = env.program_dir + program;
    if (!as_host || !env.host_needs_admin) {
        remote_program_process_id = run_program_args(path, arguments);
    } else {
        const int error = start_elevated(path, arguments, true);
        if (error != 0)
            add_log(QStringLiteral("[shell_execute_admin]exception - cannot start %1 (error %2)")
                        .arg(path)
                        .arg(error),
                    1);
    }
    return true;
}
