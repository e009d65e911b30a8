// Reading a chat record with its line type, and a room's default option part.
#include "model/chat_line_in.h"

#include "core/dadi_buffer.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "ns/chat_packet.h"

bool read_chat_line_record(const TNY_dadi_buffer& Adata, TNY_info_chat_record& record) {
    if (!recieved_splite_chat_record(Adata, record)) return false;
    // Typed by the deciphered text: a link in an enciphered line is only visible there.
    record.chat_type =
        chat_cmd_to_chat_type(record.chat_cmd, record.font_info.FontName, record.chat_data_desc);
    return true;
}

namespace {

QString room_json(const TNY_chat_room_item* r, const QString& file_type) {
    if (!r) return make_chat_option_json({}, {}, {}, {}, {}, {}, file_type);
    return make_chat_option_json(r->Fchat_gubun, r->Fagile_code, r->Fupper_room_key, r->Fopen_title,
                                 r->Fagile_title, r->Fopen_owner, file_type);
}

}  // namespace

QString PL_make_json_data(const TNY_chat_room_item* Aroom_item) {
    return room_json(Aroom_item, QString());
}

QString PL_make_file_json_data(const TNY_chat_room_item* Aroom_item, const QString& Afiletype) {
    return room_json(Aroom_item, Afiletype);
}
