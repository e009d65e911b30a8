// The chat line records, the line types of chat commands and their control kinds.
#include "model/chat_line_record.h"

#include "core/text_lookup.h"
#include "core/token_strings.h"

namespace {

const QString kZeroStamp17 = QString(17, QLatin1Char('0'));

}  // namespace

QString chat_cmd_to_chat_type(int cmd, const QString& head_text, const QString& text) {
    static const QHash<int, QString> types = {
        {15001, "I"},  {15002, "O"},  {15013, "RA"}, {15014, "RC"}, {15015, "RI"}, {15035, "R"},
        {15041, "FO"}, {15101, "SA"}, {15102, "SC"}, {15103, "SN"}, {15104, "VA"}, {15105, "VC"},
        {15106, "VN"}, {15108, "P"},  {15109, "PD"}, {15110, "PE"}, {15120, "RE"}, {15777, "TM"},
        {15778, "TO"}, {15779, "ZM"}, {15780, "TA"}, {15782, "NT"}, {15783, "LA"}, {15784, "RP"},
        {15786, "BC"}, {15787, "DB"}, {15790, "HC"}, {15791, "SS"}, {15792, "SR"}, {15793, "VM"}};
    const auto it = types.constFind(cmd);
    if (it != types.cend()) return *it;
    if (head_text == QLatin1String("VAZUVIRI")) return QStringLiteral("T");
    if (head_text.section(QLatin1Char('\r'), 0, 0) == QLatin1String("EMOTICON"))
        return QStringLiteral("E");
    return has_url(text) > 0 ? QStringLiteral("L") : QStringLiteral("U");
}

TNYChatViewCtrlKind chat_type_to_viewctrl_kind(const QString& t, const QString& file_name,
                                               const QString& image_data) {
    static const QHash<QString, TNYChatViewCtrlKind> kinds = {
        {"E", vck_emo},        {"VM", vck_conference}, {"ZM", vck_conference},
        {"P", vck_poll},       {"PE", vck_poll_end},   {"PD", vck_poll_del},
        {"LA", vck_ladder},    {"RI", vck_remote_pc},  {"RC", vck_remote_pc},
        {"RA", vck_remote_pc}, {"RE", vck_remote_pc},  {"SA", vck_sip},
        {"SC", vck_sip},       {"SN", vck_sip},        {"VA", vck_sip},
        {"VC", vck_sip},       {"VN", vck_sip}};
    const auto it = kinds.constFind(t);
    if (it != kinds.cend()) return *it;
    if (!file_name.isEmpty() && t != QLatin1String("RP"))
        return image_data.isEmpty() ? vck_file : vck_picture;
    return vck_None;
}

QString chat_line_short_text(TNYChatViewCtrlKind kind, const QString& text) {
    switch (kind) {
        case vck_poll:
            return dictionary_text(8000551);
        case vck_poll_end:
            return dictionary_text(8000552);
        case vck_poll_del:
            return dictionary_text(8000553);
        case vck_conference:
            return dictionary_text(700082);
        case vck_picture:
            return dictionary_text(9700309);
        case vck_emo:
            return dictionary_text(9700310);
        default:
            return text;
    }
}

bool is_text_chat_type(const QString& t) {
    static const QStringList types = {"U", "E", "L", "T", "R", "S"};
    return types.contains(t);
}

TNY_chat_params::TNY_chat_params(bool with_link_group)
    : chat_date(server_now()),
      utc_line_numdate(kZeroStamp17),
      send_date(kZeroStamp17),
      line_numdate(kZeroStamp17),
      last_line_numdate(kZeroStamp17),
      history_last_date(kZeroStamp17) {
    if (with_link_group) link_group = std::make_unique<QStringList>();
}

void TNY_chat_params::AssignParam(const TNY_info_chat_record& r) {
    line_key = r.line_key;
    real_line_key = r.real_line_key;
    send_id = r.send_id;
    send_name = r.send_name;
    target_id = r.target_id;
    send_device = r.send_device;
    threadKey = r.thread_key;
    chat_type = chat_cmd_to_chat_type(r.chat_cmd, r.font_info.FontName, r.chat_data_desc);
    viewctrl_kind = chat_type_to_viewctrl_kind(chat_type, {}, {});
    unread_line = false;
    utc_line_numdate = get_utc_now_stamp(true);
    last_line_numdate = get_now_stamp(false);
    font_info = r.font_info;
}

void TNY_chat_db_data::splite_chat_data(const QString& room_key, const QString& attend_ids,
                                        const QString& attend_names, const QString& chat_gubun,
                                        const TNY_chat_params& p, TNY_db_dml_kind kind) {
    TNY_info_chat_record r;
    r.room_key = room_key;
    r.attend_ids = attend_ids;
    r.attend_names = attend_names;
    r.chat_gubun = chat_gubun;
    r.room_type = p.room_type;
    r.chat_type = p.chat_type;
    r.line_key = p.line_key;
    r.send_date = p.send_date;
    r.unread_count = p.unread_count;
    r.unread_line = p.unread_line;
    r.font_info = p.font_info;
    r.send_id = p.send_id;
    r.target_id = p.target_id;
    r.send_device = p.send_device;
    r.chat_data = p.chat_data;
    r.chat_data_desc = p.chat_data;
    r.last_date = p.utc_line_numdate;
    r.send_name = p.send_name;
    {
        TNY_registry_lock lock;  // the sender's entry is read where it was found
        bool found = false;
        if (const TNY_contacts_item* sender = find_contacts_item(found, p.send_id, usc_id);
            sender && !is_blank(sender->user_name))
            r.send_name = sender->user_name;
    }
    dml = kind;
    svr_update = QStringLiteral("P");
    line_num_date = p.line_numdate;
    chat_read = p.unread_line ? 1 : 0;
    chat_info = std::move(r);
}
