// The small text files of a chat room's cache folder: the display settings (setup_chat.inf,
// 21 "key=value" lines), the read markers ("db_file/<room key>.txt", 7 lines), the download
// entries of picture and file lines ("db_file/line/pic|file/<line key>.txt", 10 lines), the
// link entries written by the transcript's link cache ("url/<key>.url") and the local paths of
// downloaded files ("db_file/<line key>.txt").
//
// Files are written and read in the ANSI code page unless they start with a UTF-8 byte-order
// mark. A line key that would name a file is checked with is_safe_room_key first; a refused key
// writes nothing and reads as absent. Main thread.
#pragma once

#include <QString>

class TNY_chat_room_item;
class TNY_dadi_fetch_result;

class TNY_chat_setup {
public:
    int select_kind = 0;
    QString select_title;
    QString select_color = QStringLiteral("clWhite");
    int select_color_idx = 1;
    QString select_pattern, select_spattern;
    bool select_splite = false;
    QString select_picture;
    int select_picture_type = 0;
    bool select_edit = false;
    int select_pic_kind = 0;
    QString select_left_color, select_right_color;
    QString select_fontname;
    int select_fontsize = 0;
    int select_fontstyle = 0;  // bold 1, italic 2, underline 4, strike-out 8
    QString select_fontcolor;  // colour text
    int select_src_lang = -1;
    int select_tgt_lang = -1;
    int close_notice = 0;
    QString notice_linekey;
};

// Bubble colours as colour text (16316148 and 16508123).
inline constexpr char kSetupColorLight[] = "$00F8F6F4";
inline constexpr char kSetupColorBlue[] = "$00FBE4DB";

// The fields of a transcript line that a download entry keeps.
struct TNY_down_line_fields {
    QString Linekey, sender_id;
    bool ftp_p2p = false;
    QString ftp_host, ftp_all_host;
    int ftp_port = 0;
    double file_size = 0;
    QString file_svr_name, file_name;
};

// Writes the entry of a "PICTURE" or "FILE" line (any other kind writes nothing), on the
// entries' own writer thread (a failed write is logged there). False when the key is refused
// or the folder cannot be made.
bool save_cache_pc_down_info(const TNY_chat_room_item& room, const QString& gubun,
                             const QString& line_key, const QString& date,
                             const TNY_down_line_fields& line);
// Appends one row per valid "PICTURE", "FILE" or "LINK" entry of the room to result.
void read_cache_pc_down_info(const TNY_chat_room_item& room, const QString& gubun,
                             TNY_dadi_fetch_result& result);
