// The history sync runs and their page handlers.
#include "dispatch/history_sync.h"

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "localdb/memo_store.h"
#include "model/chat_line_record.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/user_names.h"
#include "model/work_records.h"

namespace {

// The first parameter of every run after the term: the starting paging key.
const QString kFirstPageKey = QStringLiteral("9999999999999999");

constexpr int kChatListCommand[] = {100633, 100634, 100635};  // CHAT, OPEN, AGILE
constexpr int kChatDataCommand = 100639;
constexpr int kMsgCommand[] = {100636, 100637, 100638};  // RECV, SEND, RES
constexpr int kLinkCommand = 100640;

int command_of(const QString& type, const QStringList& names, const int* commands) {
    const int i = int(names.indexOf(type.toUpper()));
    return i >= 0 ? commands[i] : -1;
}

QString display_names(const QString& ids) {
    return get_user_names_of_ids(0, ids, u',', false, {}, 0);
}

// The rows of a page (the list guards each read itself).
template <typename Fn>
void for_each_row(TNY_fetch_packet_object& f, bool last_first, Fn fn) {
    const TNY_dadi_fetch_result& rows = f.sqlResult;
    const int n = rows.Count();
    for (int k = 0; k < n; ++k)
        if (const TNY_dadi_fetch_fields* row = rows.GetFields(last_first ? n - 1 - k : k)) fn(*row);
}

// One history row as a line of the room.
void fill_line(TNY_chat_params& p, const TNY_dadi_fetch_fields& row, const TNY_dadi_config& c,
               const QString& display, const QString& file_name, const QString& svr_file_name,
               long double svr_file_size, const QString& image_data, const QString& ftp_kind,
               const QString& ftp_host, int ftp_port) {
    const auto s = [&row](const char* name) { return row.FieldString(QLatin1String(name)); };
    p.history = true;
    p.line_key = s("line_key");
    p.chat_type = s("chat_type");
    p.unread_count = row.FieldInteger(QStringLiteral("unread_count"));
    p.send_id = s("chat_send_id");
    p.send_name = s("chat_send_name");
    p.viewctrl_kind = chat_type_to_viewctrl_kind(p.chat_type, file_name, image_data);
    p.chat_filename = file_name;
    p.chat_svr_filename = svr_file_name;
    p.chat_svr_filesize = svr_file_size;
    p.chat_image_data = image_data;
    p.chat_data = s("chat_data");
    p.chat_date = row.FieldDate(QStringLiteral("chat_send_date"));
    p.send_date = s("chat_send_date_str");
    p.utc_line_numdate = s("line_num_rdate");
    p.line_numdate = s("line_num_date_db");
    p.last_line_numdate = datetime_to_stamp(false, p.chat_date);
    p.unread_line = false;
    p.ftp_p2p = ftp_kind == u"P2P_SERVER";
    p.ftp_host = ftp_host;
    p.ftp_port = ftp_port;
    p.target_id = s("target_id");
    p.chat_like = s("chat_like");
    p.my_like = s("my_like");
    p.send_device = s("send_device");
    p.threadKey = s("threadKey");
    const QString font = s("chat_font_name").trimmed();
    p.font_info.FontName = font.isEmpty() ? c.Env_font_name : font;
    const int size = row.FieldInteger(QStringLiteral("chat_font_size"));
    p.font_info.FontSize = size <= 8 ? c.Env_chat_font_size : size;
    p.font_info.FontStyle = tf_to_flags(s("chat_font_style"));
    p.font_info.FontColor = text_to_color(s("chat_font_color"));
    p.last_chat_data = p.viewctrl_kind == vck_emo ? p.chat_data : display;
}

}  // namespace

bool TNY_history_sync::run(int command, const QStringList& params, TNY_fetch_after_read_event page,
                           TNY_chat_room_item* room) {
    TNY_fetch_packet_object f;
    f.command = command;
    f.set_user_id(own_user_id());
    f.sqlOrder.clear();
    f.sqlDBKind = server_db_kind();
    f.UseAllRead = true;
    f.sqlParams = params;
    f.OnAfterReadEvent = std::move(page);
    f.OnError = calls.fetch_error;
    f.CallbackErrorEvent = calls.network_error;
    if (room) {
        f.room_key = room->room_key();
        f.room_item = room;  // the page handler writes into this room's caches
    }
    const bool ran = f.Execute();
    return ran && !f.OccursError;
}

bool TNY_history_sync::PL_sync_chat_list_all(const QString& type, const QString& term) {
    const int command =
        command_of(type, {QStringLiteral("CHAT"), QStringLiteral("OPEN"), QStringLiteral("AGILE")},
                   kChatListCommand);
    if (command < 0) return false;
    return run(command, {term, kFirstPageKey},
               [this](TNY_fetch_packet_object* sender, TNY_fetch_read_after_kind,
                      const QString& ids) { PL_sync_chat_list_fetch_after_read(sender, ids); });
}

bool TNY_history_sync::PL_sync_chat_data_all(const QString& chat_gubun, const QString& room_key,
                                             const QString& term) {
    TNY_chat_room_item* room = chat_room_list_sync().get_chat_item_in_chattingroom(room_key);
    if (!room) return true;  // refused rooms have no lines to fetch
    return run(
        kChatDataCommand, {term, chat_gubun, room_key, kFirstPageKey},
        [this](TNY_fetch_packet_object* sender, TNY_fetch_read_after_kind, const QString& ids) {
            PL_sync_chat_data_fetch_after_read(sender, ids);
        },
        room);
}

bool TNY_history_sync::PL_sync_msg_data_all(const QString& type, const QString& term) {
    const int command = command_of(
        type, {QStringLiteral("RECV"), QStringLiteral("SEND"), QStringLiteral("RES")}, kMsgCommand);
    if (command < 0) return false;
    return run(command, {term, kFirstPageKey},
               [this](TNY_fetch_packet_object* sender, TNY_fetch_read_after_kind,
                      const QString& ids) { PL_sync_msg_data_fetch_after_read(sender, ids); });
}

bool TNY_history_sync::PL_sync_link_data_all(const QString& sync_date) {
    const auto c = config();
    const QString stored =
        c->ReadString(QStringLiteral("sync"), QStringLiteral("sync_link_date"), {});
    const bool ok = run(kLinkCommand, {stored},
                        [this](TNY_fetch_packet_object* sender, TNY_fetch_read_after_kind,
                               const QString&) { PL_sync_link_data_fetch_after_read(sender); });
    // A failed run keeps the old date, so its alerts are asked for again by the next run.
    if (ok) c->UpdateString(QStringLiteral("sync"), QStringLiteral("sync_link_date"), sync_date);
    return ok;
}

void TNY_history_sync::PL_sync_msg_data_fetch_after_read(TNY_fetch_packet_object* sender,
                                                         const QString& ids) {
    if (!sender) return;
    // The senders' entries exist before their memos are stored.
    if (calls.search_people_wait && !ids.isEmpty()) calls.search_people_wait(ids);
    for_each_row(*sender, false, [](const TNY_dadi_fetch_fields& row) {
        TNY_info_message_record memo;
        fetch_to_message_record(memo, row);
        QString error;
        if (!insert_tbl_message(memo, false, error))
            add_log(QStringLiteral("[PL_sync_msg_data_fetch_after_read] ") + error, 1);
    });
}

void TNY_history_sync::PL_sync_chat_list_fetch_after_read(TNY_fetch_packet_object* sender,
                                                          const QString& ids) {
    if (!sender) return;
    const bool open = sender->command == kChatListCommand[1];
    const bool agile = sender->command == kChatListCommand[2];
    if (calls.search_people_wait && !ids.isEmpty()) calls.search_people_wait(ids);
    const QString own = own_user_id();
    const QString self_room = make_room_key(false, own + u'|' + own, u'|', true);
    for_each_row(*sender, false, [&](const TNY_dadi_fetch_fields& row) {
        TNY_chat_room_item* room = chat_room_list_sync().create_room_item(
            utnck_none, row, /*pc save*/ 0, false, open, agile, false, true);
        if (!room) return;
        if (room->Fattend_ids != own || room->room_key() == self_room)
            room->Froom_members = display_names(room->Fattend_ids_noself);
        push_db_send_data(TNY_db_send_data::of_room(kChatListSaveRow, *room));
        room_keys_ << room->Fchat_gubun.toUpper() + u'|' + room->room_key();
    });
}

void TNY_history_sync::PL_sync_chat_data_fetch_after_read(TNY_fetch_packet_object* sender,
                                                          const QString& ids) {
    if (!sender || !sender->room_item) return;
    TNY_chat_room_item& room = *sender->room_item;
    if (sender->sqlResult.Count() == 0) {
        add_log(QStringLiteral("[PL_sync_chat_data_fetch_after_read] the result is empty"), 3);
        return;
    }
    if (calls.search_people && !ids.isEmpty()) calls.search_people(ids);
    const auto c = config();
    for_each_row(*sender, true, [&](const TNY_dadi_fetch_fields& row) {
        const QString type = row.FieldString(QStringLiteral("chat_type"));
        const QString data = row.FieldString(QStringLiteral("chat_data"));
        QString file_name, svr_file_name, image_data, ftp_kind, ftp_host, display;
        long double svr_file_size = 0;
        int ftp_port = 0;
        split_chat_file_info(type, data, row.FieldString(QStringLiteral("chat_font_name")),
                             file_name, svr_file_name, svr_file_size, image_data, ftp_kind,
                             ftp_host, ftp_port, false, display);
        // Joins and leaves are kept even without text; other blank lines are not.
        if (type != u"I" && type != u"O" && display.trimmed().isEmpty()) return;
        TNY_chat_params p;
        fill_line(p, row, *c, display, file_name, svr_file_name, svr_file_size, image_data,
                  ftp_kind, ftp_host, ftp_port);
        TNY_chat_db_data line;
        line.splite_chat_data(&room, &p, uddk_insert);
        line.chat_info.room_members = display_names(line.chat_info.attend_ids_noself);
        room.dml_chat_line_recv(line, false);
        room.dml_chat_line_search(line, true);
    });
}

void TNY_history_sync::PL_sync_link_data_fetch_after_read(TNY_fetch_packet_object* sender) {
    if (!sender) return;
    for_each_row(*sender, false, [](const TNY_dadi_fetch_fields& row) {
        auto job = std::make_unique<TNY_link_db_data>();
        job->cmd = 1;
        init_info_message_record(job->data);
        fetch_to_alert_record(job->data, row);
        push_link_db_data(std::move(job));
    });
}

void TNY_history_sync::clear_sync_lists() {
    room_keys_.clear();
    chat_room_list_sync().clear_all_chat_rooms();
}
