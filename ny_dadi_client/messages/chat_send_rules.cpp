// The shared send rules of the chat windows (see chat_send_rules.h).
#include "messages/chat_send_rules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextStream>
#include <algorithm>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "ns/ns_records.h"

namespace {
constexpr int kOfflineState = 9;
constexpr int kMaxRecentEmoticons = 9;

// The stamp of the newest key left to the server that this run made. Main thread.
QString& last_server_key_stamp() {
    static QString stamp;
    return stamp;
}

// The 17-digit stamp one millisecond later; empty when it is no time.
QString stamp_after(const QString& stamp) {
    const QDate day = QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(stamp.mid(8), QStringLiteral("HHmmsszzz"));
    if (stamp.size() != 17 || !day.isValid() || !time.isValid()) return {};
    // Worked in UTC, where no hour is skipped or repeated; the millisecond carries through every
    // field, so 20241231235959999 becomes 20250101000000000.
    return QDateTime(day, time, Qt::UTC).addMSecs(1).toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

// The server time to the millisecond, raised above the last such key's: two lines within one
// millisecond, or after a login set the server time back (its answer gives whole seconds), would
// share a key, and the local file keeps one row per key, so the later line would be lost there
// while the servers keep both.
QString next_server_key_stamp() {
    QString stamp = get_utc_now_stamp(true);
    QString& last = last_server_key_stamp();
    // Fixed-width digits of equal length sort as text in time order, hence the size test. With
    // last ending in 123, a clock at 123 or 120 gives 124, and the next call in that millisecond
    // gives 125.
    if (!last.isEmpty() && stamp.size() == last.size() && stamp <= last) {
        const QString after = stamp_after(last);
        if (!after.isEmpty()) stamp = after;
    }
    last = stamp;
    return stamp;
}
}  // namespace

QStringList take_mention_targets(QString& text, const QStringList& target_ids) {
    QStringList targets;
    for (int n = 0; n < target_ids.size(); ++n) {
        // The index keeps two chips of one person apart: the ids kim, kim give the marks |kim_0/
        // and |kim_1/, so target_ids must keep the order in which the chips were numbered.
        const QString mark = QStringLiteral("|%1_%2/").arg(target_ids[n]).arg(n);
        if (!text.contains(mark)) continue;
        // One entry a mention: peers count a person's mentions from this list.
        targets << target_ids[n];
        text.replace(mark, QStringLiteral("/"));
    }
    return targets;
}

QString make_reply_text(const QString& key, const QString& type, const QString& sender,
                        const QString& quoted, const QString& text) {
    // The five-argument arg() fills all places in one pass, so a %1 typed in the text or quote
    // stays as typed; chained calls would replace it. CONTENTS stands last so that the text may
    // hold bars of its own.
    return QStringLiteral("RE_KEY=%1|RE_TYPE=%2|RE_SENDER=%3|RE_TEXT=%4|CONTENTS=%5")
        .arg(key, type, sender, quoted, text);
}

QString make_send_line_key(TNY_chat_room_item* room,
                           const std::function<QString(TNY_chat_room_item*)>& server_key) {
    // Each call in this mode uses up a stamp and never reaches server_key, so ask once for a line
    // and reuse the key.
    if (config()->Env_use_server_linekey)
        return QStringLiteral("NO_LINE_KEY_") + own_user_id() + next_server_key_stamp();
    return server_key ? server_key(room) : QString();
}

TNY_contacts_item* offline_chat_partner(const TNY_chat_room_item* room) {
    if (!room) return nullptr;
    const QString own = own_user_id();
    const QStringList ids = room->Fattend_ids.split(u'|', Qt::SkipEmptyParts);
    if (ids.size() != 2) return nullptr;
    const QString other = ids[0] == own ? ids[1] : ids[0];
    // True when the list names the own user twice.
    if (other == own) return nullptr;
    TNY_contacts_item* u = find_contacts_item_of_id(other);
    return u && u->user_state == kOfflineState && !u->connect_type_only_app() ? u : nullptr;
}

bool vacation_check_due(const QString& last_stamp, const QString& now_hour) {
    // At 2024050709 the mark is 2024050708: a last stamp of 2024050617, or an empty one, is due,
    // while 2024050708 is not. Nothing is recorded here, so the answer stays true until the caller
    // passes a newer stamp.
    const QString eight = now_hour.left(8) + QStringLiteral("08");
    return last_stamp < eight && now_hour.mid(8, 2) >= QLatin1String("08");
}

QString local_hour_stamp() {
    return to_qdatetime_local(local_now()).toString(QStringLiteral("yyyyMMddHH"));
}

bool is_ordinary_chat(const TNY_chat_room_item* room) {
    return room && (room->Fchat_gubun.isEmpty() || room->Fchat_gubun == QLatin1String("chat"));
}

bool is_room_closed_for_input(const TNY_chat_room_item* room) {
    if (!room) return false;
    if (is_ordinary_chat(room))
        return room->Froom_state == QLatin1String("O") && room->Froom_type != 1;
    if (room->Fchat_gubun == QLatin1String("agile"))
        return !room->Froom_state.isEmpty() && room->Froom_state != QLatin1String("Y");
    return false;
}

bool is_send_file_ext_allowed(const QString& allowed, const QString& ext) {
    if (allowed.trimmed().isEmpty()) return true;
    // Entries are trimmed one by one, so "pdf, jpg" accepts jpg. A list of commas alone does not
    // count as empty and lets nothing through.
    const QStringList list = allowed.toUpper().split(u',', Qt::SkipEmptyParts);
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& a) { return a.trimmed() == ext.toUpper(); });
}

bool is_picture_file_ext(const QString& ext) {
    static const QStringList pictures{"BMP", "PNG", "GIF", "IMG", "JPEG", "JPG"};
    return pictures.contains(ext.toUpper());
}

bool is_chat_text_too_long(const TNY_dadi_config& c, const QString& text) {
    return c.Env_send_chat_data_size > 0 && utf8_display_len(text) > c.Env_send_chat_data_size;
}

bool is_send_file_too_large(const TNY_dadi_config& c, qint64 size) {
    // Widened before the shift, since an int would overflow from 2048 MB on. A limit of 10 gives
    // 10485760 bytes; 0 is no exemption here, so any non-empty file is above it.
    return size > (qint64(c.Env_max_filesize) << 20);
}

void fill_file_send_params(TNY_chat_params& p, const TNY_chat_room_item* room,
                           const QFileInfo& file, const QString& line_key) {
    p.history = false;
    p.viewctrl_kind = vck_file;
    p.ftp_kind = rdkUp;
    p.ftp_p2p = false;
    p.line_key = line_key;
    p.last_line_numdate =
        to_qdatetime_local(server_now()).toString(QStringLiteral("yyyyMMddHHmmss"));
    p.send_id = own_user_id();
    // The members "a|b|c" give 2; max keeps an empty member list from giving -1.
    p.unread_count =
        room ? std::max(0, int(room->Fattend_ids.split(u'|', Qt::SkipEmptyParts).size()) - 1) : 0;
    p.chat_filename = file.absoluteFilePath();
    p.chat_filesize = file.size();
    p.chat_svr_filename.clear();
    p.chat_svr_filesize = 0;
    if (room) p.room_cache_db_dir = room->Froom_cache_db_dir;
    p.last_chat_data = file.fileName();
    p.send_device = QStringLiteral("P");
}

bool save_recent_emoticon(const QString& entry) {
    const QString folder = get_home_db_dir(true) + QStringLiteral("data/chat/");
    QDir().mkpath(folder);
    const QString path = folder + own_user_id() + QStringLiteral("_fav.dat");
    QStringList list;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream s(&in);
        while (!s.atEnd())
            if (const QString l = s.readLine().trimmed(); !l.isEmpty()) list << l;
    }
    in.close();
    // The list runs from oldest to newest. A known entry frees its own place; for a new one the
    // front is dropped until 8 are left, so the append below makes at most 9.
    if (list.contains(entry))
        list.removeAll(entry);
    else
        while (list.size() >= kMaxRecentEmoticons) list.removeFirst();
    list << entry;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    // Declared after out and so destroyed before it, which flushes the buffered text while the
    // file is still open.
    QTextStream s(&out);
    for (const QString& l : list) s << l << '\n';
    return true;
}

QStringList files_of_dropped_paths(const QStringList& paths) {
    QStringList files;
    for (const QString& entry : paths) {
        const QFileInfo info(entry);
        if (info.isFile()) {
            files << entry;
            continue;
        }
        if (!info.isDir()) continue;
        // Hidden is asked for so that files with the hidden attribute on Windows are listed; it
        // also brings in dot files, which the name test drops. A dot file dropped by itself was
        // already taken above.
        for (const QFileInfo& f : QDir(entry).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            if (!f.fileName().startsWith(u'.')) files << f.absoluteFilePath();
    }
    return files;
}

QStringList clipboard_local_files(const QMimeData* data) {
    QStringList out;
    if (!data) return out;
    QList<QUrl> urls = data->urls();
    // The fallback runs only when there is no URL at all; a list of nothing but web links skips it
    // and ends empty.
    if (urls.isEmpty()) {
        // "copy" or "cut", then one URL a line.
        const QString gnome = QString::fromUtf8(
            data->data(QStringLiteral("x-special/gnome-copied-files")));
        const QStringList lines = gnome.split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) urls << QUrl(lines.at(i).trimmed());
    }
    for (const QUrl& url : urls)
        if (url.isLocalFile()) out << url.toLocalFile();
    return out;
}

namespace {

bool is_question_type(const QString& type) {
    return type == QLatin1String("U") || type == QLatin1String("RP") || type == QLatin1String("E");
}

}  // namespace

TNY_recommend_step recommend_answers(const TNY_recommend_list* list, const TNY_chat_params* param,
                                     const TNYChatLineInfo* last, QString& line_key,
                                     std::vector<const TNY_recommend_info*>& answers) {
    // Cleared before any return, so answers is empty on keep too: the caller then leaves its bar
    // alone instead of refilling it. The pointers added below are borrowed from list and must not
    // outlive its items.
    answers.clear();
    // Comes before line_key is touched, so a transcript line seen while no answers are loaded is
    // still examined once they are.
    if (!list || list->Count() == 0) return TNY_recommend_step::close;
    QString question;
    if (param) {
        if (!is_question_type(param->chat_type) || param->last_chat_data.isEmpty() ||
            param->send_id == own_user_id())
            return TNY_recommend_step::close;
        line_key = param->line_key;
        const QString& text = param->last_chat_data;
        // The marker is ten characters long. Only a reply's own text is searched:
        // "RE_TEXT=price?|CONTENTS=thanks" leaves "thanks", so a keyword "price" does not match.
        const int at = text.indexOf(QLatin1String("|CONTENTS="));
        question = at >= 0 ? text.mid(at + 10) : text;
    } else {
        if (!last) return TNY_recommend_step::close;
        // Only the transcript route can answer keep; a chat record is weighed anew on each call.
        if (last->Linekey == line_key) return TNY_recommend_step::keep;
        if ((last->StyleNo != lk_text && last->StyleNo != lk_emoticon) || last->Text.isEmpty() ||
            last->sender_id == own_user_id())
            return TNY_recommend_step::close;
        // Set before the keywords are tried, so a line that matches nothing closes the bar once
        // and later calls for it answer keep.
        line_key = last->Linekey;
        question = last->Text;
    }
    // Empty keywords are skipped because contains() finds an empty string in every question.
    for (int i = 0; i < list->Count(); ++i)
        if (const TNY_recommend_info* item = list->Items(i);
            item && !item->keyword.isEmpty() && question.contains(item->keyword))
            answers.push_back(item);
    return answers.empty() ? TNY_recommend_step::close : TNY_recommend_step::offer;
}
