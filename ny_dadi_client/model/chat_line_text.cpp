// The chat line text builders: file and emoticon decoding, call-line texts, control-kind log
// names and the member text of a room row.
#include "model/chat_line_text.h"

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "model/chat_room_item.h"

namespace {

bool is_picture_name(const QString& name) {
    for (const char* ext : {".BMP", ".GIF", ".JPG", ".JPEG", ".PNG"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return true;
    return false;
}

// The emoticon file of a head text "EMOTICON" CR group CR file. The group and file come from
// the peer and become a path: a part that is no plain name gives no file.
QString emoticon_file(const QString& head_text) {
    const QString group = head_text.section(QLatin1Char('\r'), 1, 1);
    const QString file = head_text.section(QLatin1Char('\r'), 2, 2);
    if ((!group.isEmpty() && !is_safe_path_name(group)) ||
        (!file.isEmpty() && !is_safe_path_name(file))) {
        add_log(QStringLiteral("[split_chat_file_info] emoticon name refused"), 1);
        return {};
    }
    // The group is a folder of the emoticon groups: "default" or a pack's code.
    return emoticon_groups_dir() + "/" + group + "/" + file;
}

}  // namespace

QChar chat_file_picture_separator(const QString& text) {
    return text.contains(QChar(7)) ? QChar(7) : QChar(13);
}

void split_chat_file_info(const QString& t, const QString& text, const QString& head,
                          QString& file_name, QString& svr_file_name, long double& svr_file_size,
                          QString& image_data, QString& ftp_kind, QString& ftp_ip, int& ftp_port,
                          bool nopic, QString& display) {
    display = text;
    if (t == u"R" || t == u"S") {
        if (nopic) {
            // The picture text without a name: its argument place stays empty.
            display = fill_text_argument(dictionary_text(8000133), {}).trimmed();
            return;
        }
        const QChar sep = chat_file_picture_separator(text);
        const QString description = text.section(sep, 0, 0);
        image_data = text.section(sep, 1, 1);
        file_name = get_token(1, description, u'|');
        svr_file_size = (long double)digits_only19(get_token(2, description, u'|')).toLongLong();
        ftp_kind = get_token(3, description, u'|');
        const QString server = get_token(4, description, u'|');
        ftp_ip = config()->get_fs_ip(get_token(1, server, u';'));
        bool ok = false;
        ftp_port = get_token(2, server, u';').trimmed().toInt(&ok);
        if (!ok) ftp_port = 0;
        svr_file_name = get_token(5, description, u'|');
        if (is_picture_name(file_name)) {
            display = fill_text_argument(dictionary_text(8000133), file_name);
        } else {
            display = fill_text_argument(dictionary_text(8000138), file_name);
            image_data.clear();
        }
        add_log(QStringLiteral("[CHAT file infomation] %1=>AImageSize=%2")
                    .arg(description)
                    .arg(image_data.size()),
                0);
        return;
    }
    if (t == u"T") return;
    if (t == u"RP" || t == u"TA") {
        if (!head.section(QLatin1Char('\r'), 1, 1).isEmpty() &&
            !head.section(QLatin1Char('\r'), 2, 2).isEmpty())
            file_name = emoticon_file(head);
        return;
    }
    if (t == u"E") {
        file_name = emoticon_file(head);
        if (text.isEmpty()) display = dictionary_text(91619);
        return;
    }
    if (t == u"I") {
        display = text.section(QLatin1Char('\r'), 1, 1);
        return;
    }
    if (t == u"SA")
        display = dictionary_text(91774);
    else if (t == u"SN" || t == u"VN")
        display = dictionary_text(91775);
    else if (t == u"VA")
        display = dictionary_text(91780);
    else if (t == u"LA")
        display = dictionary_text(8000476);
    else if (t == u"NT")
        display = fill_text_argument(dictionary_text(8000307), text);
    else if (t == u"D")
        display = dictionary_text(600238);
    else if (t == u"BC")
        display = fill_text_argument(dictionary_text(8000314), get_token(1, text, u'|'));
    else if (t == u"DB")
        display = fill_text_argument(dictionary_text(8000315), get_token(1, text, u'|'));
}

QString get_call_line_text(int cmd) {
    switch (cmd) {
        case 15101:
            return dictionary_text(91774);
        case 15103:
        case 15106:
            return dictionary_text(91775);
        case 15104:
            return dictionary_text(91780);
        default:
            return {};
    }
}

QString viewctrl_kind_to_text(TNYChatViewCtrlKind kind) {
    switch (kind) {
        case vck_file:
            return QStringLiteral("vck_file");
        case vck_emo:
            return QStringLiteral("vck_emo");
        case vck_picture:
            return QStringLiteral("vck_picture");
        default:
            return QStringLiteral("vck_none");
    }
}

QString get_room_attend_names_text(const TNY_chat_room_item* room, bool raw, bool first_only) {
    if (!room) return {};
    const int count = room->Fattended_count;
    const QString prefix =
        QStringLiteral("/S_FONT_COLOR=clBtnShadow/%1/E_FONT_COLOR/  ").arg(count);
    QString text;
    if (room->Froom_title) {
        const QString title = room->Fattend_names.section(QChar(20), -1);
        text = raw || count < 3 ? title : prefix + title;
    } else if (raw) {
        text = room->Fattend_names + "|" + QString::number(count);
    } else if (count > 10) {
        text = prefix + room->Fattend_names.section(u',', 0, 9) + " more";
    } else if (count < 3) {
        text = room->Fattend_names;
    } else {
        text = prefix + room->Fattend_names;
    }
    if (first_only) text = text.section(u'|', 0, 0);
    return text;
}
