// History rows as transcript records.
#include "rows/chat_history_params.h"

#include "chatview/on_chat_view.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "model/chat_line_record.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/chat_room_setup.h"

// Fills the record from the row's named fields. Fields of p that are not assigned here keep what
// the caller left in them, so a reused record carries them over.
void chat_params_of_history_row(const TNY_dadi_fetch_fields& r, TNY_chat_params& p,
                                QString& display) {
    const auto cfg = config();
    const auto text = [&](const char* name) { return r.FieldString(QLatin1String(name)); };
    const QString type = text("chat_type");
    const QString data = text("chat_data");
    const QString font_name = text("chat_font_name");
    QString ftp_kind, ftp_ip;
    // Cleared first so that a string reused from row to row starts empty.
    display.clear();
    // Splits the file names, size, preview data and server out of the row's text. It must run
    // before the view kind is chosen, which depends on the file name and preview data found here.
    split_chat_file_info(type, data, font_name, p.chat_filename, p.chat_svr_filename,
                         p.chat_svr_filesize, p.chat_image_data, ftp_kind, ftp_ip, p.ftp_port,
                         false, display);
    // Makes add_chat_file look for a duplicate key even when its caller did not ask for the check.
    p.history = true;
    p.line_key = text("line_key");
    p.chat_type = type;
    p.unread_count = r.FieldInteger(QStringLiteral("unread_count"));
    p.send_id = text("chat_send_id");
    p.send_name = text("chat_send_name");
    p.viewctrl_kind = chat_type_to_viewctrl_kind(type, p.chat_filename, p.chat_image_data);
    p.chat_data = data;
    p.chat_date = r.FieldDate(QStringLiteral("chat_send_date"));
    p.send_date = text("chat_send_date_str");
    p.utc_line_numdate = text("line_num_rdate");
    p.line_numdate = text("line_num_date_db");
    // The stamp behind the shown time and the day separators, cut to 14 digits (day and time to
    // the second). It comes from chat_send_date, while history_row_day reads line_num_date, so the
    // two need not name the same day.
    p.last_line_numdate = datetime_to_stamp(false, p.chat_date).left(14);
    p.ftp_p2p = ftp_kind == u"P2P_SERVER";
    p.ftp_host = ftp_ip;
    p.target_id = text("target_id");
    p.chat_like = text("chat_like");
    p.my_like = text("my_like");
    p.send_device = text("send_device");
    p.threadKey = text("threadKey");
    p.font_info.FontName = font_name.trimmed().isEmpty() ? cfg->Env_font_name : font_name.trimmed();
    p.font_info.FontSize = r.FieldInteger(QStringLiteral("chat_font_size"));
    if (p.font_info.FontSize <= 8) p.font_info.FontSize = cfg->Env_chat_font_size;
    p.font_info.FontStyle = tf_to_flags(text("chat_font_style"));
    // The search copy keeps no colour: such a line shows in the user's chat font colour, as the
    // room sync stores it (no colour at all painted it white).
    const QString colour = text("chat_font_color");
    p.font_info.FontColor =
        colour.trimmed().isEmpty() ? cfg->Env_chat_FontColor : text_to_color(colour);
    // An emoticon line keeps the raw stored data as its text; all other kinds take the display
    // text from the split.
    p.last_chat_data = p.viewctrl_kind == vck_emo ? data : display;
    p.unread_line = r.FieldInteger(QStringLiteral("read_count")) > 0;
}

QString history_row_day(const TNY_dadi_fetch_fields& r) {
    return datetime_to_stamp(false, r.FieldDate(QStringLiteral("line_num_date"))).left(8);
}

void apply_room_bubble_colors(TOnChatView* view, TNY_chat_room_item* room) {
    if (!view) return;
    const auto c = config();
    // The configured colours are the starting point; without a room, or when its settings cannot
    // be loaded, both stay.
    TColor left = c->Env_chat_default_color_left, right = c->Env_chat_default_color_right;
    if (room && room->load_setup_info()) {
        const TNY_chat_setup& setup = room->chat_setup_info();
        // Each side is replaced on its own, so a room that sets only the left colour keeps the
        // configured right one.
        if (!setup.select_left_color.isEmpty()) left = text_to_color(setup.select_left_color);
        if (!setup.select_right_color.isEmpty()) right = text_to_color(setup.select_right_color);
    }
    view->set_bubble_color(false, c->Env_skin_color, right);
    view->set_bubble_color(true, c->Env_skin_color, left);
}
