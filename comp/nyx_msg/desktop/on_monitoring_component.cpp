// The trace file of a control.
#include "desktop/on_monitoring_component.h"

#include "platform/ansi_codec.h"

// Keeps one QFile open from CreateFileLog to CloseFileLog and passes each text through
// stamped_line and to_ansi on its way there.
TOnMonitoringComponent::TOnMonitoringComponent(QObject* owner) : QObject(owner) {}

QString TOnMonitoringComponent::stamped_line(const QDateTime& at, const QString& text) {
    return at.toString(QStringLiteral("[yyyy-MM-dd HH:mm:ss:zzz] ")) + text;
}

bool TOnMonitoringComponent::CreateFileLog() {
    // A second call ends the earlier trace first: QFile neither changes its name nor opens again
    // while open.
    if (file_.isOpen()) file_.close();
    file_.setFileName(FileName);
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool TOnMonitoringComponent::WriteLog(const QString& text) {
    if (!file_.isOpen()) return false;
    const QByteArray line =
        to_ansi(stamped_line(QDateTime::currentDateTime(), text)) + QByteArrayLiteral("\r\n");
    return file_.write(line) == line.size();
}

bool TOnMonitoringComponent::CloseFileLog() {
    if (!file_.isOpen()) return false;
    // QFile::close returns nothing, so a failed last write shows only here.
    const bool flushed = file_.flush();
    file_.close();
    return flushed;
}
