// TOnMonitoringComponent: a trace file of its own for a control, apart from the program's log.
// Each line is "[YYYY-MM-DD HH:NN:SS:ZZZ] " (local time, milliseconds) followed by the text in
// the ANSI code page, ended with CR LF. Closed -> CreateFileLog -> WriteLog* -> CloseFileLog.
//
// Failures are answered with false: a control's trace must never stop the control.
//
// Threads: one thread at a time; no lock.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

class TOnMonitoringComponent : public QObject {
public:
    explicit TOnMonitoringComponent(QObject* owner = nullptr);

    QString FileName;

    // Opens FileName for writing, creating it or emptying an existing one.
    bool CreateFileLog();
    // Writes one stamped line (an empty text gives the stamp and its blank); false when the
    // file is not open or the write fails.
    bool WriteLog(const QString& text);
    // Flushes and closes; false when the flush failed or nothing was open.
    bool CloseFileLog();

    // The stamped line of a text at a time, without its line end.
    [[nodiscard]] static QString stamped_line(const QDateTime& at, const QString& text);

private:
    QFile file_;
};
