// Shared pieces of the socket tests: a log collector and a recorder of network-error events.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <mutex>

#include "core/log_thread.h"
#include "net/network_component.h"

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

private:
    QTemporaryDir dir_;
    std::mutex lock_;
    QStringList lines_;
};

struct TErrorEvent {
    TNY_network_component* sender;
    TNY_tcp_client* client;
    QString text;
    bool hint;
};

// Records the events it is called with; any thread.
class TEventRecorder {
public:
    TNY_callback_network_error callback() {
        return [this](TNY_network_component* s, TNY_tcp_client* c, const QString& t, bool h, int) {
            std::lock_guard g(lock_);
            events_.push_back({s, c, t, h});
        };
    }
    std::vector<TErrorEvent> events() {
        std::lock_guard g(lock_);
        return events_;
    }

private:
    std::mutex lock_;
    std::vector<TErrorEvent> events_;
};
