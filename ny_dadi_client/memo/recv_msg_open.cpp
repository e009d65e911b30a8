// The read window's openers and its call set.
#include "memo/recv_msg_open.h"

#include <QApplication>
#include <QPointer>
#include <deque>

#include "chatlines/chat_line_data.h"
#include "core/log_thread.h"
#include "forms/form_list.h"
#include "main_context/main_context.h"
#include "main_context/work_messages.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"

namespace {

TNY_recv_msg_calls g_calls;
bool g_opening = false;  // GVAR_MSG_func_working

// An opening refused while another ran, carried out when that one ends. The line is copied:
// the caller's may be gone by then.
struct TRetry {
    QPointer<TNY_form> owner;
    bool had_owner = false;
    TNY_msg_form_kind kind = umfk_recv;
    std::shared_ptr<TNYChatLineInfo> line;
    bool top_most = false;
    int show_mode = 0;
    QString key, url, url_opt, dest_ids, poll_key;
};
std::deque<TRetry> g_retries;

void run_retries() {
    while (!g_retries.empty() && !g_opening) {
        TRetry r = std::move(g_retries.front());
        g_retries.pop_front();
        if (r.had_owner && !r.owner) continue;
        TNYChatLineInfo* line = r.line.get();
        TFM_recv_msg* w = PL_show_recv_msg_form(r.owner, r.kind, line, r.top_most, r.show_mode,
                                                r.key, r.url, r.url_opt, r.dest_ids, r.poll_key);
        // The window shows the copy: it keeps it.
        if (w && line && w->FC_msg_lineinfo == line) w->keep_own_line();
    }
}

// The capture record put into a window.
void apply_capture(TFM_recv_msg* w, TNY_msg_form_kind kind, const QString& key, const QString& url,
                   const QString& url_opt, const QString& dest_ids, const QString& poll_key) {
    w->FC_poll_key = poll_key;
    w->FC_key = key;
    w->FC_url = url;
    w->FC_url_opt = url_opt;
    w->FC_dest_ids = dest_ids;
    w->set_msg_kind(kind);
    if (kind == umfk_web || kind == umfk_web_edge || kind == umfk_web_notice ||
        kind == umfk_period_web || kind == umfk_chat_notice)
        w->FC_form_caption = dest_ids;
}

// The registry key of a window; a poll is found and registered under the same key.
QString window_key(TNY_msg_form_kind kind, const QString& key) {
    return recv_msg_window_key(kind, key);
}

TFM_recv_msg* open_window(TNY_form* owner, TNY_msg_form_kind kind, TNYChatLineInfo* line,
                          bool top_most, int show_mode, const QString& key_arg, const QString& url,
                          const QString& url_opt, const QString& dest_ids,
                          const QString& poll_key) {
    QString key = key_arg;
    TNY_form_list* list = form_list();
    // 4. and 5.: an open window of the key comes forward.
    if (line || !url.isEmpty()) {
        if (line && key.isEmpty()) key = line->Linekey;
        if (!line && !poll_key.isEmpty()) key = poll_key;
        auto* open =
            list ? qobject_cast<TFM_recv_msg*>(list->find_form(window_key(kind, key))) : nullptr;
        if (open && !open->form_close) {
            if (line) {
                open->set_msg_lineinfo(line);
                if (open->blink_form) {
                    open->PL_blinked_msg_show(top_most, false);
                } else if (kind == umfk_web || kind == umfk_web_poll || kind == umfk_web_notice ||
                           kind == umfk_period_web || kind == umfk_chat_notice) {
                    apply_capture(open, kind, key, url, url_opt, dest_ids, poll_key);
                    open->FC_web_kind = uwk_none;
                    open->FC_first_load_data = false;
                }
            } else if (is_web_form_kind(kind) || kind == umfk_chat_notice) {
                apply_capture(open, kind, key, url, url_opt, dest_ids, poll_key);
                open->FC_web_kind = uwk_web;
                open->FC_first_load_data = false;
            }
            open->PL_load_form();
            open->ShowForeground();
            // A web window given a new address shows it now.
            // Showing the page runs the event loop: the window may be gone after it.
            const QPointer<TFM_recv_msg> shown(open);
            if (!open->FC_first_load_data && !open->blink_form) open->PL_view_message();
            return shown.data();
        }
    }
    add_log(QStringLiteral("[STEP] PL_show_recv_msg_form..."), 0);
    auto* w = new TFM_recv_msg(nullptr, show_mode == rsm_blink);
    try {
        // 7. registration.
        const TNY_form_type type = kind == umfk_link ? uft_alert
                                   : (is_plain_key_kind(kind) || kind == umfk_web_poll)
                                       ? uft_recv_message
                                       : uft_web;
        if (list) list->add_form(type, w, true, window_key(kind, key));
        w->main_form = owner ? owner : get_main_form();
        w->set_msg_kind(kind);
        w->set_msg_lineinfo(line);
        apply_capture(w, kind, key, url, url_opt, dest_ids, poll_key);
        // A blink window fills its header when it is brought up.
        if (show_mode == rsm_blink)
            ;
        else if (kind == umfk_web || kind == umfk_web_edge)
            w->PL_resize_form();
        else
            w->PL_display_recv_users(QStringLiteral("aa"));
        if (!url.isEmpty()) w->FC_web_kind = uwk_web;
        if (kind == umfk_link && line)
            w->setWindowTitle(QStringLiteral("%1").arg(line->extra().Value1));
        if (show_mode == rsm_blink) {
            // 13. hidden with a flashing taskbar tab; nothing loads until it is brought up. It
            // waits off every screen: without a window manager to minimise it, a blink window
            // would otherwise stand empty where the user sees it.
            w->ShowHideForm(true);
            w->move(kRecvMsgParkedPoint, kRecvMsgParkedPoint);
            w->FC_has_taskbar = true;
            w->PL_park_frame();
            w->ShowBlink();
            w->FC_taskbar_preview = true;
            w->PL_load_form();
        } else {
            // 14.
            const bool no_activate = show_mode == rsm_no_activate;
            if (no_activate) {
                w->FC_noactive = true;
                w->setAttribute(Qt::WA_ShowWithoutActivating);
            }
            // The window's place and size from its geometry file, then from its options.
            w->PL_load_form();
            if (kind == umfk_web || kind == umfk_web_edge || kind == umfk_web_button ||
                kind == umfk_period_web) {
                const TNY_web_window_options o = parse_web_window_options(url_opt);
                w->FC_tgt_id = o.tgt_id;
                QRect g = w->geometry();
                if (o.left > 0) g.moveLeft(o.left);
                if (o.top > 0) g.moveTop(o.top);
                if (o.width > 0) g.setWidth(o.width);
                if (o.height > 0) g.setHeight(o.height);
                w->setGeometry(g);
                if (o.fix_size) w->setFixedSize(g.size());
            }
            w->ShowDelay(no_activate);
            if (!no_activate) w->ActivateForm();
            w->FC_has_taskbar = true;
            // 15.
            if (top_most || get_main_topmost()) set_top_most_now(w, true);
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [PL_show_recv_msg_form] ") + QString::fromUtf8(e.what()),
                1);
        w->force_close = true;
        delete w;
        return nullptr;
    }
    return w;
}

}  // namespace

void set_recv_msg_calls(const TNY_recv_msg_calls& calls) {
    g_calls = calls;
}

TNY_recv_msg_calls& recv_msg_calls() {
    return g_calls;
}

bool recv_msg_opening() {
    return g_opening;
}

TFM_recv_msg* find_recv_msg_form(const QString& window_key) {
    TNY_form_list* list = form_list();
    return list ? qobject_cast<TFM_recv_msg*>(list->find_form(window_key)) : nullptr;
}

TFM_recv_msg* PL_show_recv_msg_form(TNY_form* owner, TNY_msg_form_kind kind, TNYChatLineInfo* line,
                                    bool top_most, int show_mode, const QString& key,
                                    const QString& url, const QString& url_opt,
                                    const QString& dest_ids, const QString& poll_key) {
    if (g_opening) {
        add_log(QStringLiteral("[PL_show_recv_msg_form] GVAR_MSG_func_working is true."), 3);
        TRetry r;
        r.owner = owner;
        r.had_owner = owner != nullptr;
        r.kind = kind;
        if (line) {
            r.line = std::make_shared<TNYChatLineInfo>();
            r.line->AssigneLineinfo(line);
            r.line->unread_count = line->unread_count;
        }
        r.top_most = top_most;
        r.show_mode = show_mode;
        r.key = key;
        r.url = url;
        r.url_opt = url_opt;
        r.dest_ids = dest_ids;
        r.poll_key = poll_key;
        g_retries.push_back(std::move(r));
        return nullptr;
    }
    g_opening = true;
    TFM_recv_msg* w = nullptr;
    try {
        w = open_window(owner, kind, line, top_most, show_mode, key, url, url_opt, dest_ids,
                        poll_key);
    } catch (...) {
        g_opening = false;
        throw;
    }
    g_opening = false;
    // 17.
    if (show_mode == rsm_blink && w) {
        QString working = key;
        if (working.isEmpty() && line) working = line->Linekey;
        PG_push_work_message(DATA_VELMOR_TASKBAR_CHECK, nullptr, working);
    }
    if (!g_retries.empty())
        QMetaObject::invokeMethod(
            qApp, [] { run_retries(); }, Qt::QueuedConnection);
    return w;
}

TFM_recv_msg* show_recv_msg_form_kind(TNY_form* owner, const QString& key, const QString& dest_ids,
                                      const QString& url, const QString& url_opt, bool top_most,
                                      TNY_msg_form_kind kind, const QString& poll_key) {
    return PL_show_recv_msg_form(owner, kind, nullptr, top_most, rsm_normal, key, url, url_opt,
                                 dest_ids, poll_key);
}

TFM_recv_msg* show_recv_msg_form_notice(TNY_form* owner, const QString& key, const QString& caption,
                                        const QString& url, const QString& url_opt, bool top_most) {
    return PL_show_recv_msg_form(owner, umfk_web_notice, nullptr, top_most, rsm_normal, key, url,
                                 url_opt, caption, {});
}

TFM_recv_msg* show_recv_msg_form_chat_notice(TNY_form* owner, const QString& key,
                                             const QString& caption, TNYChatLineInfo* line,
                                             bool top_most) {
    return PL_show_recv_msg_form(owner, umfk_chat_notice, line, top_most, rsm_normal, key, {}, {},
                                 caption, {});
}

TFM_recv_msg* show_recv_msg_form_poll_line(TNY_form* owner, const QString& key,
                                           TNYChatLineInfo* line, bool top_most) {
    return PL_show_recv_msg_form(owner, umfk_web_poll, line, top_most, rsm_normal, key, {}, {}, {},
                                 {});
}

TFM_recv_msg* show_recv_msg_form_poll(TNY_form* owner, const QString& key, const QString& url,
                                      const QString& url_opt, const QString& dest_ids,
                                      bool top_most) {
    return PL_show_recv_msg_form(owner, umfk_web_poll, nullptr, top_most, rsm_normal, key, url,
                                 url_opt, dest_ids, {});
}
