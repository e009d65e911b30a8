// The records that carry one chat line through the client: the decoded chat record
// (TNY_info_chat_record, core/info_records.h), TNY_chat_params (one line as the transcript
// shows it) and TNY_chat_db_data (one request to a room's line caches), with the two-letter
// line types and the line-kind enumerations they use.
//
// Threads: the records are values or single-owner objects, filled and read on one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "chatlines/chat_line_data.h"  // line kinds, file kinds, link-talk record
#include "core/date_time.h"
#include "core/info_records.h"
#include "model/contacts_item.h"

// The two-letter type of a chat command; any other command (and 0) by its font text and
// content: "T" link talk, "E" emoticon, "L" text with a link, "U" plain text.
[[nodiscard]] QString chat_cmd_to_chat_type(int chat_cmd, const QString& head_text,
                                            const QString& text);
[[nodiscard]] TNYChatViewCtrlKind chat_type_to_viewctrl_kind(const QString& chat_type,
                                                             const QString& file_name,
                                                             const QString& image_data);
// The short text of a chat line for lists and alerts: the fixed caption of a poll, a
// conference, a picture or an emoticon, the text itself otherwise.
[[nodiscard]] QString chat_line_short_text(TNYChatViewCtrlKind kind, const QString& text);
// The line counts as a message: U, E, L, T, R or S.
[[nodiscard]] bool is_text_chat_type(const QString& chat_type);

enum TNY_kind_send_chat_ctrl { ukscc_none = 0, ukscc_auto };

class TNY_chat_params {
public:
    // with_link_group makes the owned list of link-talk groups.
    explicit TNY_chat_params(bool with_link_group = false);

    int room_type = 0;
    TNY_kind_send_chat_ctrl send_ctrl_kind = ukscc_none;
    bool history = false;
    // The caller reads no line back: an older text line may go to the view as its record,
    // its line made when first shown, and the builder then answers no line.
    bool hand_over = false;
    QString line_key, real_line_key, chat_type, send_id, send_name;
    TNYChatViewCtrlKind viewctrl_kind = vck_None;
    QString chat_data, last_chat_data;
    bool send_to_me = false;
    int unread_count = 0;
    bool unread_line = false;
    QString chat_filename;
    long double chat_filesize = 0;
    QString chat_svr_filename;
    long double chat_svr_filesize = 0;
    QString chat_image_data;
    TDateTime chat_date = 0;
    QString utc_line_numdate, send_date, line_numdate, last_line_numdate;
    QString file_info;
    TNYVazuViri link_dadi;
    std::unique_ptr<QStringList> link_group;  // only when asked for at creation
    QString history_last_date;
    TNYChatViewFontInfo font_info;
    QString room_cache_db_dir;
    bool ftp_p2p = false;
    TNYChatFileKind ftp_kind = rdkDown;
    QString ftp_host;
    int ftp_port = 0;
    QString target_id, chat_like, my_like, send_device;
    bool replyLine = false;
    QString replyLineKey, replySender, replyText, threadKey;
    bool ready = false;

    // Fills the line's keys, sender, type, control kind, stamps and font from a chat record;
    // unread_line becomes false; other fields keep their values.
    void AssignParam(const TNY_info_chat_record& chat_info);
};

enum TNY_db_dml_kind {
    uddk_none = 0,
    uddk_select = 1,
    uddk_insert = 2,
    uddk_delete = 3,
    uddk_update_delete = 4,  // mark the line deleted
    uddk_update = 5          // update the read state
};

class TNY_chat_db_data {
public:
    TNY_db_dml_kind dml = uddk_none;
    QString param_key;
    QString line_num_date;
    QString svr_update = QStringLiteral("P");  // "P": stored by this PC
    int chat_read = 0;                         // 1: store as unread
    TNY_info_chat_record chat_info;

    // Builds the cache request of a line a room sends or shows; nothing unless both are given.
    // Room is any room type with Froom_key, Fattend_ids, Fattend_names and Fchat_gubun.
    template <class Room>
    void splite_chat_data(const Room* room, const TNY_chat_params* param, TNY_db_dml_kind kind) {
        if (!room || !param) return;
        splite_chat_data(room->Froom_key, room->Fattend_ids, room->Fattend_names, room->Fchat_gubun,
                         *param, kind);
    }
    void splite_chat_data(const QString& room_key, const QString& attend_ids,
                          const QString& attend_names, const QString& chat_gubun,
                          const TNY_chat_params& param, TNY_db_dml_kind kind);
};
