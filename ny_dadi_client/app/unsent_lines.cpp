// The refused chat lines and their second sending.
#include "app/unsent_lines.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "core/log_thread.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"

namespace {

struct TUnsentLine {
    QString room_key, line_key, text;
};

struct TUnsentLines {
    std::deque<TUnsentLine> lines;
    QPointer<QTimer> timer;
    QElapsedTimer refused;  // since the last round that was refused again
};

// A link that looks up but refuses lines (it is being renewed) is tried again after this.
constexpr int kRetryMs = 500;

TUnsentLines& kept() {
    static TUnsentLines k;
    return k;
}

// Sends the kept lines in order once the connection takes packets again. A line refused once
// more comes back through the handler, behind the ones not tried yet.
void resend() {
    TNY_ns_packet_object* ns = ns_client();
    if (!ns || !ns->Connected() || ns->reconnecting()) return;
    if (kept().refused.isValid() && kept().refused.elapsed() < kRetryMs) return;
    std::deque<TUnsentLine> lines;
    lines.swap(kept().lines);
    for (const TUnsentLine& l : lines) {
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(l.room_key);
        if (!room) {
            add_log(QStringLiteral("[unsent_lines] room gone, line not sent again: room key[%1] "
                                   "line key[%2]")
                        .arg(l.room_key, l.line_key),
                    1);
            continue;
        }
        send_chat_data(*ns, SB_CHAT_DATA, 0, room, nullptr, l.text, true, l.line_key, nullptr,
                       nullptr, true, nullptr, false, {});
    }
    if (!kept().lines.empty())
        kept().refused.start();
    else if (kept().timer) {
        kept().refused.invalidate();
        kept().timer->stop();
    }
}

}  // namespace

void install_unsent_lines() {
    if (!kept().timer) {
        kept().timer = new QTimer();
        // Short: a line typed after the link is back must not go before the ones kept.
        kept().timer->setInterval(10);
        QObject::connect(kept().timer, &QTimer::timeout, [] { resend(); });
    }
    set_line_unsent_handler(
        [](TNY_chat_room_item* room, const QString& line_key, const QString& text) {
            if (!room) {
                add_log(QStringLiteral("[unsent_lines] a first line of a new room was not sent: "
                                       "line key[%1]")
                            .arg(line_key),
                        1);
                return;
            }
            kept().lines.push_back({room->room_key(), line_key, text});
            if (kept().timer && !kept().timer->isActive()) kept().timer->start();
        });
}

void release_unsent_lines() {
    set_line_unsent_handler({});
    kept().lines.clear();
    delete kept().timer.data();
}
