// The memo of an outside program's request, fetched by key and opened.
#include "main_window/show_server_msg.h"

#include <memory>

#include "chatlines/chat_line_data.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/work_queue.h"
#include "dispatch/dispatch_table.h"
#include "main_context/main_context.h"
#include "main_window/line_services.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "messages/ns_server_cmds.h"
#include "model/list_lines.h"
#include "rows/persons_image.h"

namespace {

// The query takes the memo key as its only argument.
constexpr int kMemoByKey = 33020;

QString field(const TNY_dadi_fetch_fields& row, const char* name) {
    return row.FieldString(QString::fromLatin1(name));
}

// Only these four kinds count as a confirm memo. The test is exact and case-sensitive, so any
// other value, an empty one included, gives FALSE in the line.
bool is_confirm_memo(const QString& gubun) {
    return gubun == u"CONFIRM" || gubun == u"CONFIRM_IN" || gubun == u"CONFIRM_PD" ||
           gubun == u"CONFIRM_NI";
}

// Builds the list line the read window works on from one fetched row. The sent flag decides whose
// side is shown: the picture, the people and the names come from the recipients of a sent memo and
// from the sender of a received one. The caller owns the result, which is null when add_view makes
// no line.
std::unique_ptr<TNYChatLineInfo> memo_line(const TNY_dadi_fetch_fields& r, bool sent) {
    const QString read_date = field(r, "msg_read_date");
    const QString recv_ids = field(r, "msg_recv_ids");
    const QString people = sent ? get_msg_recv_ids(recv_ids, 0) : field(r, "msg_send_id");
    const QString names = sent ? field(r, "msg_recv_name") : field(r, "msg_send_name");
    QStringList files, rects;
    TNY_add_view_args a;
    a.kind = sent ? utvk_send_msg : utvk_recv_msg;
    a.picture = display_persons_image(people, files, rects, 40, clWhite, 0, true, names);
    a.picture_files = files;
    a.picture_rects = rects;
    a.key = field(r, "msg_key");
    a.sender_id = field(r, "msg_send_id");
    a.sender_text = people;
    a.send_name = names;
    a.date = field(r, "msg_send_date");
    a.recv_date = read_date;
    a.res_date = field(r, "msg_res_date");
    a.utc_date = field(r, "msg_line_num_date");
    a.subject = field(r, "msg_subject");
    a.file = field(r, "msg_file_list");
    a.image = field(r, "msg_system");
    a.favour = field(r, "msg_favor");
    a.confirm =
        is_confirm_memo(field(r, "msg_gubun")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // A received memo counts 1 while its read date is empty or holds a run of eight zeros, so
    // "00000000000000" is unread and "20240105093000" gives 0. A sent memo counts through its
    // recipient list instead.
    a.count = sent ? get_msg_recv_count(recv_ids)
                   : (read_date.isEmpty() || read_date.contains(u"00000000") ? 1 : 0);
    std::unique_ptr<TNYChatLineInfo> line(add_view(a));
    if (!line) return nullptr;
    // A sent memo is unread by each of its recipients.
    if (sent) line->unread_count = a.count;
    TNYChatLineExtra& x = line->extra_w();
    x.Favor = a.favour;
    // The same recipient field feeds all three lists. The second argument picks the part: 1 for
    // the readers, 2 for the refer readers, 3 for the hidden refer readers; the 0 used above gives
    // the people shown for a sent memo.
    line->read_user_ids = get_msg_recv_ids(recv_ids, 1);
    x.refer_read_user_ids = get_msg_recv_ids(recv_ids, 2);
    x.hidden_refer_read_user_ids = get_msg_recv_ids(recv_ids, 3);
    x.html = field(r, "msg_content_src");
    x.Value5 = field(r, "msg_etc1");
    line->urgency = field(r, "use_urgent_opt") == u"1";
    line->survey = field(r, "use_survey_opt") == u"1";
    return line;
}

}  // namespace

void PL_data_velmor_show_server_msg(const QString& msg_key, const QString& box_kind) {
    if (msg_key.isEmpty()) return;
    // Every value other than SEND, an empty one included, is treated as a received memo.
    const bool sent = box_kind.toUpper() == u"SEND";
    std::unique_ptr<TNYChatLineInfo> line;
    {
        TNY_line_query q(kMemoByKey, {msg_key});
        q.client.UseAllRead = false;
        if (!q.run()) return;
        const TNY_dadi_fetch_result& rows = q.client.sqlResult;
        // Each row that yields a line replaces the one before it, so the last usable row wins. A
        // missing row or a null result leaves the earlier line in place.
        for (int i = 0; i < rows.Count(); ++i)
            if (const TNY_dadi_fetch_fields* row = rows.GetFields(i))
                if (auto built = memo_line(*row, sent)) line = std::move(built);
    }
    if (!line) {
        add_log(QStringLiteral("[PL_data_velmor_show_server_msg] no memo for the key"), 0);
        return;
    }
    // The window gets a plain pointer, so the line must outlive this call if the window shows that
    // very object.
    TFM_recv_msg* w =
        PL_show_recv_msg_form(get_main_form(), sent ? umfk_send : umfk_recv, line.get(),
                              get_main_topmost(), rsm_normal, {}, {}, {}, {}, {});
    // The window points at the line it shows: it keeps this one.
    if (w && w->FC_msg_lineinfo == line.get()) {
        // Moving the unique_ptr hands over ownership without moving the object, so the pointer the
        // window holds stays valid. When the window is null or points at another line, this one is
        // freed on return.
        w->FC_retried_line = std::move(line);
        w->FC_msg_lineinfo = w->FC_retried_line.get();
    }
}

void install_show_server_msg() {
    // The work record carries the memo key in user_ids and the box kind in user_data.
    set_dispatch_row(DATA_VELMOR_SHOW_SERVER_MSG, [](TNY_message_recieved_data& record) {
        PL_data_velmor_show_server_msg(record.user_ids, record.user_data);
    });
}

void release_show_server_msg() {
    // An empty handler takes the place of the registered one.
    set_dispatch_row(DATA_VELMOR_SHOW_SERVER_MSG, {});
}
