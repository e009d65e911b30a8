// The session-start entry of the client.
#include "desktop/on_auto_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/path_names.h"

namespace {

QString autostart_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

// The escapes of a desktop-entry string value.
QString escape_string_value(const QString& text) {
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One Exec argument: quoted when it holds a reserved character, with the four characters that
// stay special inside quotes escaped.
QString quote_argument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        if (reserved.contains(c)) quote = true;
    QString out;
    if (quote) out += QLatin1Char('"');
    for (QChar c : argument) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) out += QLatin1Char('\\');
        out += c;
        if (c == u'%') out += QLatin1Char('%');
    }
    if (quote) out += QLatin1Char('"');
    return out;
}

}  // namespace

TOnAutoRun::TOnAutoRun(QObject* owner) : QObject(owner) {}

QString TOnAutoRun::entry_path(const QString& title) {
    const QString name = title + QStringLiteral(".desktop");
    if (title.isEmpty() || !is_safe_path_name(name)) return {};
    return autostart_dir() + QLatin1Char('/') + name;
}

QString TOnAutoRun::exec_line(const QStringList& program_and_arguments) {
    QStringList quoted;
    for (const QString& a : program_and_arguments) quoted << quote_argument(a);
    return escape_string_value(quoted.join(QLatin1Char(' ')));
}

void TOnAutoRun::write_entry(bool create_folder) const {
    const QString path = entry_path(title_);
    if (path.isEmpty()) return;
    if (create_folder) QDir().mkpath(autostart_dir());
    if (!QDir(autostart_dir()).exists()) return;
    // The Exec line is built from the program path as one argument, never pasted into a
    // command text, so no character of the path can start anything else.
    const QString text =
        QStringLiteral(
            "[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
            "X-GNOME-Autostart-enabled=true\n")
            .arg(escape_string_value(title_), exec_line({QCoreApplication::applicationFilePath()}));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

void TOnAutoRun::delete_entry(const QString& title) {
    const QString path = entry_path(title);
    if (!path.isEmpty()) QFile::remove(path);
}

void TOnAutoRun::set_Active(bool active) {
    active_ = active;
    if (active_)
        write_entry(true);
    else
        delete_entry(title_);
}

void TOnAutoRun::set_Title(const QString& title) {
    if (title == title_) return;
    if (active_) delete_entry(title_);
    title_ = title;
    if (active_) write_entry(false);
}

void TOnAutoRun::set_Key(TOnKeyReg key) {
    if (key == key_) return;
    key_ = key;
    if (active_) {
        delete_entry(title_);
        write_entry(false);
    }
}
