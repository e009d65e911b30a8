// send_chat_data: one outgoing chat record, its local echo and its queueing.
#include "messages/chat_out.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/prog_opt.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/personal_filter.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "messages/chat_out_private.h"
#include "messages/ns_server_cmds.h"
#include "messages/window_calls.h"
#include "model/chat_line_in.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/command_codes.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"

namespace {

TNY_line_unsent_event& unsent_handler() {
    static TNY_line_unsent_event handler;
    return handler;
}

// The last key made or seen; keys are 16-digit decimal numbers.
quint64& last_key() {
    static quint64 value = 0;
    return value;
}

bool is_translation_kind(int cmd) {
    return cmd == 15777 || cmd == 15778 || cmd == 15780;
}

// Lines sent with their key left to the server whose answer with the key has not come yet,
// oldest first: a packet written just as the server closed the link is taken by the socket and
// never read. Main thread. (A linear list: answers come in the order the lines went, so an
// answer's line is found near its front.)
struct TUnansweredLine {
    QString key;
    int command = 0;
    QByteArray packet;
    std::uint64_t link = 0;  // the link it went on
    std::uint64_t seq = 0;   // its number among the kept lines
    QString room_key, text;
};
constexpr std::uint64_t kMaxUnanswered = 500;

std::vector<TUnansweredLine>& unanswered_lines() {
    static std::vector<TUnansweredLine> lines;
    return lines;
}

std::uint64_t& kept_lines_count() {
    static std::uint64_t count = 0;
    return count;
}

// The lines that left the list without their answer, by key: their windows show them as not
// sent, and each goes again as it went (resend_unsent_line). Main thread.
QHash<QString, TUnansweredLine>& unsent_lines() {
    static QHash<QString, TUnansweredLine> lines;
    return lines;
}

// The keys send_line_again sent once without being asked (a row an earlier run left).
QSet<QString>& lines_sent_again() {
    static QSet<QString> keys;
    return keys;
}

// While set, send_chat_data queues the line without storing or showing it again.
bool& sending_again() {
    static bool on = false;
    return on;
}

// The newest kept line whose answer came, and the link it went on: a server answers a link's
// lines in the order they went.
struct TNewestAnswer {
    std::uint64_t seq = 0, link = 0;
};
TNewestAnswer& newest_answer() {
    static TNewestAnswer answer;
    return answer;
}

// Lines kept at most while no answer at all comes (a server that takes lines and answers none).
constexpr size_t kMaxKeptUnanswered = 20000;

// A line is given up when the server answered a line sent 500 lines after it on the same link
// and not this one: the server does not have it. A slow server that answers nothing yet keeps
// every line waiting (a renewal sends them again). The window shows a given-up line as not sent
// (its button sends it again) rather than as sent.
void give_up_skipped_lines() {
    auto& lines = unanswered_lines();
    const TNewestAnswer& answer = newest_answer();
    size_t lost_count = 0;
    while (lost_count < lines.size()) {
        const TUnansweredLine& front = lines[lost_count];
        const bool skipped = front.link == answer.link && answer.seq > front.seq + kMaxUnanswered;
        if (!skipped && lines.size() - lost_count <= kMaxKeptUnanswered) break;
        ++lost_count;
    }
    if (lost_count == 0) return;
    std::vector<TUnansweredLine> lost(std::make_move_iterator(lines.begin()),
                                      std::make_move_iterator(lines.begin() + lost_count));
    lines.erase(lines.begin(), lines.begin() + lost_count);
    for (TUnansweredLine& line : lost) {
        add_log("[send_chat_data] no key answer for line key[" + line.key + "]: not sent", 1);
        const QString key = line.key, room_key = line.room_key, text = line.text;
        unsent_lines().insert(key, std::move(line));
        notify_line_unsent(find_pushed_room(room_key), key, text);
    }
}

void keep_unanswered(TUnansweredLine line) {
    line.seq = ++kept_lines_count();
    unanswered_lines().push_back(std::move(line));
    give_up_skipped_lines();
}

}  // namespace

bool is_unanswered_line(const QString& key) {
    const auto& lines = unanswered_lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const TUnansweredLine& l) { return l.key == key; });
}

bool is_unsent_line(const QString& key) {
    return unsent_lines().contains(key);
}

void forget_unanswered_line(const QString& key) {
    auto& lines = unanswered_lines();
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const TUnansweredLine& l) { return l.key == key; });
    // A late answer: the line went after all.
    unsent_lines().remove(key);
    if (it == lines.end()) return;
    TNewestAnswer& answer = newest_answer();
    if (it->seq > answer.seq) answer = {it->seq, it->link};
    std::erase_if(lines, [&](const TUnansweredLine& l) { return l.key == key; });
    give_up_skipped_lines();
}

int resend_unanswered_lines(TNY_ns_packet_object& ns) {
    int sent = 0;
    const std::uint64_t link = ns.link_generation();
    auto& lines = unanswered_lines();
    for (TUnansweredLine& line : lines) {
        // A line of this link may still get its answer.
        if (line.link == link) continue;
        if (!ns.Connected() || !ns.add_send_data(line.command, line.packet)) break;
        line.link = link;
        // Sent again: its 500 newer lines count from now.
        line.seq = ++kept_lines_count();
        add_log("[resend_unanswered_lines] line key[" + line.key + "]", 3);
        ++sent;
    }
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const TUnansweredLine& a, const TUnansweredLine& b) { return a.seq < b.seq; });
    return sent;
}

void forget_all_unanswered_lines() {
    unanswered_lines().clear();
    newest_answer() = {};
    unsent_lines().clear();
    lines_sent_again().clear();
}

bool resend_unsent_line(TNY_ns_packet_object& ns, const QString& key) {
    auto it = unsent_lines().find(key);
    if (it == unsent_lines().end() || !ns.Connected() || !ns.add_send_data(it->command, it->packet))
        return false;
    TUnansweredLine line = std::move(*it);
    unsent_lines().erase(it);
    add_log("[resend_unsent_line] line key[" + key + "]", 3);
    line.link = ns.link_generation();
    keep_unanswered(std::move(line));
    return true;
}

bool send_line_again(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& key,
                     const QString& text, bool once) {
    if (!room || !key.startsWith(QLatin1String("NO_LINE_KEY_"))) return false;
    // On its way already: its answer may still come.
    if (is_unanswered_line(key)) return true;
    if (is_unsent_line(key)) return resend_unsent_line(ns, key);
    if (once && lines_sent_again().contains(key)) return false;
    lines_sent_again().insert(key);
    add_log("[send_line_again] line key[" + key + "]", 3);
    sending_again() = true;
    const bool queued = send_chat_data(ns, SB_CHAT_DATA, 0, room, nullptr, text, true, key, nullptr,
                                       nullptr, true, nullptr, false, QString());
    sending_again() = false;
    return queued;
}

bool send_file_record_again(TNY_ns_packet_object& ns, TNY_chat_room_item* room, const QString& key,
                            const QString& description) {
    if (!room || !key.startsWith(QLatin1String("NO_LINE_KEY_"))) return false;
    if (is_unanswered_line(key)) return true;
    if (is_unsent_line(key)) return resend_unsent_line(ns, key);
    if (lines_sent_again().contains(key)) return false;
    lines_sent_again().insert(key);
    add_log("[send_file_record_again] line key[" + key + "]", 3);
    // The record as it first went (send_file_info): the file is on the file server already.
    const QString name = description.section(QLatin1Char('|'), 0, 0);
    sending_again() = true;
    const bool queued = send_chat_data(ns, SB_CHAT_DATA, 15035, room, nullptr, description, false,
                                       key, nullptr, nullptr, true, nullptr, false,
                                       PL_make_file_json_data(room, file_kind_code(name)));
    sending_again() = false;
    return queued;
}

int resend_unwritten_lines(TNY_ns_packet_object& ns) {
    int sent = 0;
    for (const QByteArray& packet : ns.take_unwritten_chat_packets()) {
        TNY_chat_packet_fields f;
        if (!split_chat_packet(packet, f) || !is_chat_line_kind(f.chat_cmd) ||
            is_unanswered_line(f.line_key))
            continue;
        if (!ns.Connected() || !ns.add_send_data(SB_CHAT_DATA, packet)) {
            add_log("[resend_unwritten_lines] not queued: line key[" + f.line_key + "]", 1);
            TNY_info_chat_record r;
            notify_line_unsent(
                find_pushed_room(f.room_key), f.line_key,
                recieved_splite_chat_record(packet, r) ? r.chat_data_desc : QString());
            continue;
        }
        add_log("[resend_unwritten_lines] line key[" + f.line_key + "]", 3);
        ++sent;
    }
    return sent;
}

void set_line_unsent_handler(TNY_line_unsent_event handler) {
    unsent_handler() = std::move(handler);
}

void notify_line_unsent(TNY_chat_room_item* room, const QString& line_key, const QString& text) {
    if (unsent_handler()) unsent_handler()(room, line_key, text);
}

void note_line_key(const QString& key) {
    bool ok = false;
    const quint64 value = key.trimmed().toULongLong(&ok);
    if (ok && key.trimmed().size() == 16 && value > last_key()) last_key() = value;
}

QString get_unique_key() {
    bool ok = false;
    quint64 value = unique_key_text(false).toULongLong(&ok);
    if (!ok || value <= last_key()) value = last_key() + 1;
    last_key() = value;
    return QString::number(value);
}

QString own_display_name() {
    return get_user_display_name(nullptr, static_cast<const TNY_contacts_item*>(nullptr), 9, false,
                                 false);
}

TNY_contacts_item* own_entry() {
    TNY_contacts_item* item = find_contacts_item_of_id(own_user_id());
    return item ? item : &self_contacts_item();
}

QString make_room_json(const TNY_chat_room_item* r) {
    // chatGubun, agileCode, upperRoomKey, open_title, agile_title, open_owner, sendDevice.
    auto q = [](const QString& s) {
        QString e = s;
        e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), "\\\"");
        e.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), "\\r");
        return QLatin1Char('"') + e + QLatin1Char('"');
    };
    const QString g = r ? r->Fchat_gubun : QString(), a = r ? r->Fagile_code : QString(),
                  u = r ? r->Fupper_room_key : QString(), ot = r ? r->Fopen_title : QString(),
                  at = r ? r->Fagile_title : QString(), oo = r ? r->Fopen_owner : QString();
    return QStringLiteral(
               "{\"chatGubun\":%1,\"agileCode\":%2,\"upperRoomKey\":%3,"
               "\"open_title\":%4,\"agile_title\":%5,\"open_owner\":%6,"
               "\"sendDevice\":\"P\"}")
        .arg(q(g), q(a), q(u), q(ot), q(at), q(oo));
}

bool send_chat_data(TNY_ns_packet_object& ns, int Acommand, int Achat_data_cmd,
                    TNY_chat_room_item* Aroom_item, const TNYChatViewFontInfo* AFont,
                    const QString& Adata, bool Aencrypt, const QString& Alinekey,
                    TNYChatLineInfo* Alineinfo, TNY_form* AForm, bool Asend,
                    TNY_contacts_item* Auser, bool Adefault_img, const QString& Ajson) {
    const auto cfg = config();
    const QString own = own_user_id();
    const bool line_kind = is_chat_line_kind(Achat_data_cmd);
    if (!ns.Connected()) {
        ns.report_not_connected(QStringLiteral("send_chat_data"));
        if (Asend && Acommand == SB_CHAT_DATA && line_kind)
            notify_line_unsent(Aroom_item, Alinekey, Adata);
        return false;
    }
    const bool remote = is_pc_share_chat_kind(Achat_data_cmd) && prog_opt().opt_use_remote;
    // Without a room only a line to one user goes (a first line, or a remote-PC request).
    if (!Aroom_item && !Auser) return false;
    if ((Achat_data_cmd == 15004 || Achat_data_cmd == 15005) && cfg->Env_chat_no_use_input_info)
        return false;
    auto& shell = chat_window_calls().shell;
    if (cfg->Env_dlp_jumin && contains_resident_number(Adata)) {
        if (shell.display_hint)
            shell.display_hint(AForm, dictionary_text(99910), dictionary_text(91739), 5000);
        return false;
    }
    if (cfg->Env_dlp_card && contains_card_number(Adata)) {
        if (shell.display_hint)
            shell.display_hint(AForm, dictionary_text(99911), dictionary_text(91739), 5000);
        return false;
    }

    TNY_chat_packet_fields f;
    f.command = Acommand;
    f.chat_cmd = Achat_data_cmd;
    f.send_date = get_utc_now_stamp();
    add_log(QStringLiteral("[send_chat_data] command  : %1, chat cmd : %2")
                .arg(get_ns_command_name(Acommand), get_chat_command_name(Achat_data_cmd)),
            0);

    // Room and members.
    QString attend_ids, attend_names;
    if (Aroom_item) {
        f.room_type = Aroom_item->Froom_type;
        const QString with_self = add_own_id_to_list(Aroom_item->Fattend_ids, own);
        if (with_self != Aroom_item->Fattend_ids) Aroom_item->set_attend_ids(with_self);
        f.room_key = Aroom_item->room_key();
        attend_ids = Aroom_item->Fattend_ids;
        attend_names = Aroom_item->Fattend_names;
        f.chat_key = f.room_key + QLatin1Char('|') + attend_ids;
    } else {
        f.room_type = 1;
        const QString list = sort_unique_tokens(own + QLatin1Char('|') + Auser->user_id, u'|');
        f.room_key = make_room_key(false, list, u'|', true);
        attend_ids = attend_names = list;
        f.chat_key = f.room_key + QLatin1Char('|') + list;
    }

    // Destination.
    if (!Aroom_item) {
        f.destination = attend_ids + QLatin1Char('\r') + attend_ids;
    } else if (Acommand == SB_CHAT_USER_CHANGE) {
        f.destination =
            Achat_data_cmd == 15002 ? attend_ids : attend_ids + QLatin1Char('\r') + attend_names;
    } else if (line_kind) {
        f.destination = attend_ids + QLatin1Char('\r') + attend_names;
    } else if (Achat_data_cmd == 15039) {
        f.destination = own;
    } else if (Achat_data_cmd == 15002) {
        f.destination = Adata;
    } else {
        f.destination = attend_ids;
    }
    if (Achat_data_cmd == 15002 && f.destination.isEmpty() &&
        cut_last_delimiter(get_token(2, Adata, u'\r'), u'|') == own)
        f.destination = own;

    f.send_name = own_display_name();
    f.content = Adata;
    if (Aencrypt && !Adata.isEmpty()) {
        const TNY_chat_cipher c = encipher_chat_content(Adata);
        if (c.header.isEmpty()) {
            // Nothing goes out rather than the text in the clear.
            ns.DoError(QStringLiteral("[send_chat_data] The line could not be enciphered (%1).")
                           .arg(cfg->Env_encrypt_method),
                       uep_error);
            if (Asend && Acommand == SB_CHAT_DATA && line_kind)
                notify_line_unsent(Aroom_item, Alinekey, Adata);
            return false;
        }
        f.encrypt_key = c.header;
        f.content = c.content;
    }

    // Line key.
    QString key;
    if (Acommand == SB_CHAT_DATA && Achat_data_cmd == 15039) {
        key = Alineinfo ? Alineinfo->Linekey : Alinekey;
        f.send_name = Adata;
    } else if (Alineinfo) {
        if (Alineinfo->Linekey.trimmed().isEmpty())
            key = !Alinekey.isEmpty() ? Alinekey : get_unique_key();
        else
            key = !Alinekey.isEmpty() ? Alinekey : Alineinfo->Linekey;
    } else if (Achat_data_cmd == 15031) {
        key = Alinekey;
    } else {
        key = !Alinekey.isEmpty() ? Alinekey : get_unique_key();
    }
    if (Alineinfo && ((Acommand == SB_CHAT_DATA && line_kind) || Acommand == SB_CHAT_USER_CHANGE))
        Alineinfo->Linekey = key;
    f.line_key = key;

    // Unread count.
    if (Acommand == SB_CHAT_DATA && is_unread_chat_kind(Achat_data_cmd) && !remote && Aroom_item)
        f.unread_count =
            own == Aroom_item->Fattend_ids_noself ? 0 : Aroom_item->Fattended_count - 1;
    else if (Acommand == SB_CHAT_DATA && is_unread_chat_kind(Achat_data_cmd) && !remote)
        f.unread_count = 1;  // a first 1:1 line: the other member

    // Font.
    if (AFont) {
        f.font = *AFont;
    } else {
        f.font.FontSize = cfg->Env_font_size;
        f.font.FontStyle = 0;
        f.font.FontColor = 0xFF000008;  // the window-text colour
        f.font.FontName = cfg->Env_font_name;
    }
    if (Alineinfo && (Alineinfo->StyleNo == -4 || Alineinfo->StyleNo == -10) && !Adefault_img)
        f.font.FontName = QStringLiteral("EMOTICON\r") + Alineinfo->extra().Subject +
                          QLatin1Char('\r') + Alineinfo->file_name + QLatin1Char('\r') +
                          f.font.FontName;

    f.send_id = own;
    if (Acommand == SB_CHAT_USER_CHANGE && Achat_data_cmd == 15002 && Aroom_item) {
        f.send_id = Aroom_item->Fsend_id;
        TNY_contacts_item* leaving = find_contacts_item_of_id(Aroom_item->Fsend_id);
        f.send_name = leaving ? get_user_display_name(nullptr, leaving, 0, false, false)
                      : Aroom_item->Fsend_id == own ? own_display_name()
                                                    : Aroom_item->Fsend_id;
    }
    f.sender_ip = local_ip();
    f.option = !Ajson.isEmpty() ? Ajson : PL_make_json_data(Aroom_item);

    // Queue first, so that a refused packet is never stored or shown as sent.
    bool queued = false;
    if (Asend) {
        const QByteArray packet = make_chat_packet(f);
        queued = ns.add_send_data(Acommand, packet);
        if (queued && Acommand == SB_CHAT_DATA && line_kind &&
            key.startsWith(QLatin1String("NO_LINE_KEY_")))
            keep_unanswered({key, Acommand, packet, ns.link_generation(), 0, f.room_key, Adata});
        if (!queued) {
            add_log(QStringLiteral("[send_chat_data] not queued: room key[%1] line key[%2]")
                        .arg(f.room_key, key),
                    1);
            if (Acommand == SB_CHAT_DATA && line_kind) notify_line_unsent(Aroom_item, key, Adata);
        }
    }

    const bool echo =
        ((Acommand == SB_CHAT_DATA && line_kind) || Acommand == SB_CHAT_USER_CHANGE) &&
        (line_kind || !Asend);
    if (echo && (queued || !Asend) && !sending_again()) {
        TNY_info_chat_record r;
        init_info_chat_record(r);
        r.chat_cmd = Achat_data_cmd;
        r.room_key = f.room_key;
        r.room_type = f.room_type;
        r.chat_type = chat_cmd_to_chat_type(Achat_data_cmd, f.font.FontName, Adata);
        r.line_key = key;
        r.send_id = own;
        r.send_name = own_display_name();
        r.send_date = f.send_date;
        r.unread_count = f.unread_count;
        r.font_info = f.font;
        r.chat_data = r.chat_data_desc = Adata;
        r.last_date = f.send_date;
        r.unread_line = false;
        r.chat_key = f.chat_key;
        r.attend_ids = attend_ids;
        r.attend_ids_noself = remove_token(attend_ids, own, u'|');
        r.destid = get_token(1, f.destination, u'\r').trimmed();
        show_sent_line(
            Aroom_item, r, Ajson, Alineinfo, Adata, f.font,
            is_translation_kind(Achat_data_cmd) || is_pc_share_chat_kind(Achat_data_cmd));
    }
    note_line_key(key);
    add_log(QStringLiteral(">> [TNY_ns_packet_object] send_chat_data"
                           "----------------------------------------"),
            0);
    add_log(QStringLiteral("room_type[%1] room_key[%2] line_key[%3] chat_cmd[%4]")
                .arg(f.room_type)
                .arg(f.room_key, key, get_chat_command_name(Achat_data_cmd)),
            3);
    return queued;
}
