// Shared pieces of the socket tests: a log collector and a recorder of network-error events.
#pragma once

#include <QStringList>
#include <mutex>

#include "log_capture.h"
#include "net/network_component.h"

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
