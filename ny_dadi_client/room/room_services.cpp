// Room services of the main window: open-room texts, the conference request, translated files.
#include "room/room_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/http_client.h"

namespace {

using TJson = nlohmann::ordered_json;

// The JSON library takes its strings as UTF-8 std::string, so each QString passes through here
// before it is stored in an object.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// The compact text with every character below 32 or above 127 written as a "\u" escape.
QString ascii_text(const TJson& j) {
    const QString text = QString::fromStdString(j.dump());
    const auto escaped = [](char16_t c) {
        return QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' && i + 1 < text.size()) {
            // The writer's short escapes of control characters become "\u" escapes too.
            const char16_t next = text[i + 1].unicode();
            const QString shorts = QStringLiteral("bfnrt");
            const char16_t codes[] = {8, 12, 10, 13, 9};
            const qsizetype k = shorts.indexOf(QChar(next));
            // Other escapes, such as \" or \\, are copied as a pair and both characters are
            // consumed. If only the backslash were taken, an escaped backslash followed by the
            // letter n would have its second half misread as a newline escape.
            out += k >= 0 ? escaped(codes[k]) : text.mid(i, 2);
            ++i;
        } else if (c < 32 || c > 127) {
            out += escaped(c);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// Unlike ascii_text, this keeps non-ASCII characters as they are; the open-room texts and the log
// line use it.
QString text_of(const TJson& j) {
    return QString::fromStdString(j.dump());
}

// The value of a JSON member as text: strings without quotes, anything else as written.
QString member_text(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isString()) return v.toString();
    // An object needs its own branch because a QVariant holding a map converts to an empty string.
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

// Shared by the real request and its masked log copy, so both have the same members. ordered_json
// writes the members in the order they are assigned here.
TJson conference_object(const QString& data, const TNY_chat_room_item& room, const QString& jwt) {
    const QStringList f = data.split(u'|');
    // Fields are counted from 1, and value() gives an empty string past the end. With
    // "kim|Weekly|s|e|pw", field(2) is "Weekly" and field(5) is "pw"; with just "kim|Weekly", the
    // times and password are empty. The title must not contain '|', since every later field would
    // shift by one.
    const auto field = [&f](int i) { return utf8(f.value(i - 1)); };
    const QString sender = f.value(0);
    TJson j;
    j["roomKey"] = utf8(room.room_key());
    j["sendID"] = field(1);
    j["destIDs"] = utf8(room.Fattend_ids);
    j["chatGubun"] = utf8(room.Fchat_gubun);
    j["title"] = field(2);
    j["startDate"] = field(3);
    j["endDate"] = field(4);
    j["timezone"] = "Asia/Seoul";
    j["displayLanguage"] = "ko";
    j["requestType"] = "VIDEO";
    j["password"] = field(5);
    j["isCamOn"] = true;
    j["isMicOn"] = true;
    j["sendAlrimDadi"] = false;
    j["jwt"] = utf8(jwt);
    TJson attendee;
    attendee["name"] = utf8(get_user_names_of_ids(0, sender, u'|', false, {}, 0));
    attendee["bid"] = utf8(sender);
    // The sender is the sole entry here; the room's members travel in destIDs.
    j["innerAttendees"] = TJson::array({attendee});
    return j;
}

}  // namespace

QString PL_change_open_room(const QString& room_key, const QString& title,
                            const QString& description) {
    TJson j;
    j["room_key"] = utf8(room_key);
    j["room_title"] = utf8(title);
    j["description"] = utf8(description);
    j["tag"] = TJson::array();
    j["user_id"] = utf8(own_user_id());
    return text_of(j);
}

QString PL_change_open_room_type(const QString& room_key, const QString& kind, bool new_pass,
                                 const QString& password) {
    TJson j;
    j["room_key"] = utf8(room_key);
    j["secret_gubun"] = utf8(kind);
    // The trim comes before the digest, so " abc " and "abc" give the same value.
    j["secret_pass"] = utf8(new_pass ? sha256_text(password.trimmed(), false, true) : password);
    j["user_id"] = utf8(own_user_id());
    return text_of(j);
}

QString PL_change_open_alert(const QString& room_key, const QString& alert) {
    TJson j;
    j["room_key"] = utf8(room_key);
    j["in_out_alert"] = utf8(alert);
    j["user_id"] = utf8(own_user_id());
    return text_of(j);
}

QString conference_request_text(const QString& data, const TNY_chat_room_item& room,
                                const QString& jwt) {
    return ascii_text(conference_object(data, room, jwt));
}

bool PL_create_conference(const QString& data, const TNY_chat_room_item* room) {
    if (data.isEmpty() || !room) return false;
    const QString jwt = rest_tokens().user_jwt;
    // This object exists just for the log: password and token are overwritten before it is written
    // out. The request body is built afresh below, so the masks never reach the server.
    TJson masked = conference_object(data, *room, jwt);
    masked["password"] = "****";
    masked["jwt"] = "****";
    add_log(QStringLiteral("[PL_create_conference] ") + text_of(masked), 0);

    TNY_http_request request = rest_json_post(QStringLiteral("/vmeeting_create"), 3000);
    request.body = conference_request_text(data, *room, jwt).toUtf8();
    const TNY_http_result reply = http_perform_here(request);
    // ok tells that an answer arrived, not that its HTTP status was good. An error status
    // therefore still reaches the parsing below, and the body decides the result.
    if (!reply.ok) {
        add_log(QStringLiteral("[PL_create_conference] Exception Error : ") + reply.error_text, 0);
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (!doc.isObject()) {
        add_log(QStringLiteral("[PL_create_conference]Error : no json"), 0);
        return false;
    }
    const QJsonObject o = doc.object();
    // The member's presence decides, not its value, and it is tested before "error", so a reply
    // carrying both counts as a success.
    if (o.contains(QLatin1String("success"))) {
        add_log(QStringLiteral("[PL_create_conference]Success : ") +
                    member_text(o, QStringLiteral("success")),
                0);
        return true;
    }
    if (o.contains(QLatin1String("error"))) {
        add_log(QStringLiteral("[PL_create_conference]Error : ") +
                    member_text(o, QStringLiteral("error")),
                0);
        return false;
    }
    add_log(QStringLiteral("[PL_create_conference]Error : no data"), 0);
    return false;
}

QString translated_file_text(const QString& url, const QString& save_name) {
    return url + QChar(7) + save_name;
}

// Examples: "Report.PDF" gives ".docx", "a.tar.gz" gives ".gz", "A.TXT" keeps its case as ".TXT",
// and a name without a suffix gives an empty text.
QString translated_file_extension(const QString& file_name) {
    const QString suffix = QFileInfo(file_name).suffix();
    if (suffix.isEmpty()) return {};
    if (suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(".docx");
    return u'.' + suffix;
}

// With ".docx", "out.docx" stays as it is, "out.DOCX" becomes "out.DOCX.docx" and "v1.2" becomes
// "v1.2.docx". An empty extension leaves any path unchanged.
QString translated_file_target(const QString& chosen, const QString& extension) {
    const QString suffix = QFileInfo(chosen).suffix();
    const QString own = suffix.isEmpty() ? QString() : u'.' + suffix;
    return own == extension ? chosen : chosen + extension;
}

bool download_translated_file(const QString& url, const QString& target, QString& error) {
    const TNY_http_request request = outside_request(QStringLiteral("GET"), url, 120000);
    const TNY_http_result reply = http_perform_here(request);
    if (!reply.success()) {
        error = reply.ok ? QStringLiteral("HTTP %1").arg(reply.status) : reply.error_text;
        return false;
    }
    // The target is written whole or not at all: a cut transfer leaves only the part file.
    const QString part = target + QStringLiteral(".part");
    QFile file(part);
    // Writes are buffered, so a full disk may not show until the flush; that is why flush() is
    // part of the condition.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reply.body) != reply.body.size() || !file.flush()) {
        // Read the error text before close(), which resets it.
        error = file.errorString();
        file.close();
        QFile::remove(part);
        return false;
    }
    file.close();
    // QFile::rename refuses an existing destination, so an earlier file has to go first. The
    // result is ignored because usually there is nothing to remove; a target that cannot be
    // removed makes the rename fail instead.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        error = QStringLiteral("cannot rename ") + QDir::toNativeSeparators(part);
        QFile::remove(part);
        return false;
    }
    return true;
}

// The caller runs the query between this call and read_room_notice, using the same client.
void prepare_room_notice(TNY_fetch_packet_object& client, const QString& room_key,
                         const QString& room_kind) {
    client.command = 33010;
    client.set_user_id(own_user_id());
    client.sqlParams = QStringList{room_key, room_kind};
    client.UseAllRead = false;
}

bool read_room_notice(const TNY_fetch_packet_object& client, TNYChatLineInfo& line) {
    const TNY_dadi_fetch_result& rows = client.sqlResult;
    if (rows.Count() == 0) return false;
    // Returns the first non-empty value among alternative column names, so the order of the names
    // is their priority.
    const auto field = [](const TNY_dadi_fetch_fields& row,
                          std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (QString v = row.FieldString(QString::fromLatin1(name)); !v.isEmpty()) return v;
        return QString();
    };
    // One person search for every sender, not one per row.
    QString ids;
    // Each id is followed by '|', the last one included: "a|b|".
    for (int i = 0; i < rows.Count(); ++i)
        ids += field(*rows.GetFields(i), {"chat_send_id"}) + u'|';
    // The search must come before the contact lookup below, which can then find the sender; the
    // hook may be unset.
    if (const auto& search = chat_window_calls().main.search_ps) search(ids, nullptr);
    const TNY_dadi_fetch_fields& last = *rows.GetFields(rows.Count() - 1);
    line.Linekey = field(last, {"line_key"});
    // On this exit just Linekey has been changed in the caller's line.
    if (line.Linekey.isEmpty()) return false;
    line.sender_id = field(last, {"chat_send_id", "send_id"});
    const TNY_contacts_item* sender = find_contacts_item_of_id(line.sender_id);
    // The name falls back in steps: the contact's display name, the name in the row, then the bare
    // sender id.
    line.sender_name = sender ? get_user_display_name(nullptr, sender, 0, false, false)
                              : field(last, {"chat_send_name", "send_name"});
    if (line.sender_name.isEmpty()) line.sender_name = line.sender_id;
    line.real_date = utc_stamp_to_local_stamp(field(last, {"save_date"}).left(14), false);
    line.line_type = field(last, {"chat_type"});
    line.extra_w().html = field(last, {"chat_data", "chat_contents"});
    line.Text = line.extra().html;
    // Cutting at \r and then at \n handles either line ending: "Hi\r\nall" and "Hi\nall" both give
    // "Hi".
    line.caption = line.Text.section(u'\r', 0, 0).section(u'\n', 0, 0);
    return true;
}

// url is taken by value, so the caller's template stays intact. Every occurrence of a mark is
// replaced and an absent mark changes nothing. The members' ids are the one value encoded here;
// the others go in as they are.
QString fill_room_url(QString url, const TNY_chat_room_item& room) {
    url.replace(QStringLiteral("(%USER_ID%)"), own_user_id());
    url.replace(QStringLiteral("(%ROOM_KEY%)"), room.room_key());
    url.replace(QStringLiteral("(%ATTEND_ID%)"), url_encode_path(room.Fattend_ids));
    url.replace(QStringLiteral("(%LANG%)"), config()->Env_language_name.toLower());
    url.replace(QStringLiteral("(%ROOM_GUBUN%)"), room.Fchat_gubun);
    return url;
}
