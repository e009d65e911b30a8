// What the main window's list tabs (notices, alerts, calls) share: the error events of their
// fetch clients and the clicks of their trees, both handed to the tab's own handlers.
//
// Threads: main thread only.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "fetch/fetch_client.h"
#include "platform/event_wait.h"

// The client's network and protocol errors go to the calls' network_error and fetch_error
// (each skipped while unset); calls must outlive the client.
template <class Calls>
void hook_client_errors(TNY_fetch_packet_object& client, const Calls& calls) {
    client.CallbackErrorEvent = [&calls](TNY_network_component*, TNY_tcp_client*,
                                         const QString& text, bool show, int) {
        if (calls.network_error) calls.network_error(text, show);
    };
    client.OnError = [&calls](TNY_fetch_packet_object* c, const QString& text, int position) {
        if (calls.fetch_error) calls.fetch_error(c, text, position);
    };
}

// A tree event of a tab: a left release runs click, a left double click double_click, and
// the release of an up or down arrow click when arrows_click is set; each after the current
// event (the tree chose its row by then), dropped when the tab is gone.
template <class Tab>
void tree_click_event(Tab* tab, QEvent* event, void (Tab::*click)(), void (Tab::*double_click)(),
                      bool arrows_click) {
    void (Tab::*run)() = nullptr;
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) run = click;
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) run = double_click;
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && arrows_click) run = click;
            break;
        }
        default:
            break;
    }
    if (!run) return;
    queue_to_main_thread([guard = QPointer<Tab>(tab), run] {
        if (guard) (guard.data()->*run)();
    });
}
