// A collector of the program log for tests: the log runs into a temporary folder and every
// line it is given is kept.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>

#include "core/log_thread.h"

// Starts the program log into a temporary folder and keeps every line it is given.
class TLogCapture {
public:
    TLogCapture() {
        PL_create_log(dir_.path() + "/log/", {}, [this](TNY_dadi_log_thread& w) {
            w.Visible = true;
            w.Memo = [this](const QString& line) {
                std::lock_guard g(lock_);
                lines_ << line;
            };
        });
    }
    ~TLogCapture() { stop_log(); }
    // The lines so far, without the writer's stamp and flag.
    QStringList lines() {
        current_log()->wait_idle(5000);
        std::lock_guard g(lock_);
        QStringList out;
        static const QRegularExpression head(QStringLiteral("^\\[[^\\]]*\\] \\[(True|False)\\]"));
        for (QString l : lines_) out << l.remove(head);
        return out;
    }

    // The folder the log files are written to.
    [[nodiscard]] QString folder() const { return dir_.path() + "/log/"; }

private:
    QTemporaryDir dir_;
    std::mutex lock_;
    QStringList lines_;
};
