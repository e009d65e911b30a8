// TOnAutoRun: starts the client with the user's desktop session. The entry is an XDG
// autostart file, "<autostart folder>/<Title>.desktop", whose Exec line starts the running
// program. The autostart folder is "autostart" under the user's config folder
// (QStandardPaths), where every XDG desktop looks.
//
// Key keeps the three start-up kinds callers choose from; the desktop has one autostart folder
// for all of them, so they name the same entry there (a run-once entry is not removed after
// it ran).
//
// Failures of single writes and deletes are ignored: the session start is a convenience and
// the entry is simply missing then. A title that is no safe file name writes no entry.
//
// Threads: main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

enum TOnKeyReg { On_Run, On_RunServices, On_RunOnce };

class TOnAutoRun : public QObject {
public:
    explicit TOnAutoRun(QObject* owner = nullptr);

    [[nodiscard]] bool Active() const { return active_; }
    [[nodiscard]] const QString& Title() const { return title_; }
    [[nodiscard]] TOnKeyReg Key() const { return key_; }

    // Applied on every call, also without a change: on writes the entry of Title (creating the
    // autostart folder when missing), off removes it whatever Key says.
    void set_Active(bool active);
    // Only on a change: while active the old title's entry goes and the new one is written.
    void set_Title(const QString& title);
    // Only on a change: while active the entry is written again for the new kind.
    void set_Key(TOnKeyReg key);

    // The entry file of a title; empty for a title that is no safe file name.
    [[nodiscard]] static QString entry_path(const QString& title);
    // The Exec value that starts the program with the arguments: each argument quoted by the
    // desktop-entry rules where it needs it, "%" doubled, then the value escaped as a
    // desktop-entry string.
    [[nodiscard]] static QString exec_line(const QStringList& program_and_arguments);

private:
    void write_entry(bool create_folder) const;
    static void delete_entry(const QString& title);
    bool active_ = false;
    QString title_;
    TOnKeyReg key_ = On_Run;
};
