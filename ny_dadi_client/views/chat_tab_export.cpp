// The chat tab's transcript export: the lines of a period read through the query server (or the
// room's line cache) and turned into text or spreadsheet lines, and the "save contents" command
// that writes them into the file the user chooses.
#include "views/chat_tab_export.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <memory>

#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "localdb/db_files.h"
#include "model/chat_line_text.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "platform/event_wait.h"
#include "sheets/excel.h"
#include "views/chat_tab.h"
#include "views/chat_tab_fetch.h"
#include "web/hint_windows.h"

namespace {

constexpr int kContentsRequest = 27016;
constexpr int kMaxLineKey = 16;
constexpr int kMaxFileName = 100;

}  // namespace

QString chat_export_line_key(TDateTime local) {
    constexpr std::int64_t kUnixEpochMs = std::int64_t(25569) * 86400000;
    const std::int64_t unix_seconds = (datetime_to_msec(local_to_utc(local)) - kUnixEpochMs) / 1000;
    const std::uint64_t wrapped = std::uint64_t(datetime_to_msec(local)) % (std::uint64_t(1) << 32);
    return QString::number(unix_seconds) + QString::number(wrapped).left(6);
}

void TNY_chat_export_lines::add(TDateTime sent, const QString& sender, const QString& text) {
    const QString day = format_date_time(QStringLiteral("yyyy-mm-dd"), sent);
    const QString time = format_date_time(QStringLiteral("ampm hh:nn"), sent);
    if (xls_) {
        lines_ << QStringLiteral("C_DATE=") + day + QStringLiteral("$|$C_TIME=") + time +
                      QStringLiteral("$|$C_NAME=") + sender + QStringLiteral("$|$C_CONTENTS=") +
                      text;
        return;
    }
    if (day != day_) lines_ << QString() << day << QString();
    day_ = day;
    lines_ << u'[' + sender + QStringLiteral("] [") + time + QStringLiteral("] ") + text;
}

bool chat_export_keeps_type(const QString& t) {
    static const QStringList kLeftOut{
        QStringLiteral("VC"), QStringLiteral("TA"), QStringLiteral("I"), QStringLiteral("OC"),
        QStringLiteral("AC"), QStringLiteral("O"),  QStringLiteral("J"), QStringLiteral("HC")};
    return !kLeftOut.contains(t);
}

QString chat_export_text(const QString& t, const QString& display) {
    if (t == u"RP") {
        const QString mark = QStringLiteral("|CONTENTS=");
        const qsizetype at = display.indexOf(mark);
        return at < 0 ? display : display.mid(at + mark.size());
    }
    static const std::pair<const char16_t*, int> kFixed[] = {
        {u"LA", 8000476}, {u"D", 600238},   {u"BC", 8000309}, {u"DB", 8000310},
        {u"SS", 8000712}, {u"SR", 8000713}, {u"P", 8000551},  {u"PD", 8000553},
        {u"PE", 8000552}, {u"VM", 700082},  {u"ZM", 700082}};
    for (const auto& [type, text] : kFixed)
        if (t == QStringView(type)) return dictionary_text(text);
    return display;
}

QString chat_export_organisation(const QString& company, const QString& group) {
    if (!company.isEmpty() && !group.isEmpty()) return u'(' + company + u'|' + group + u')';
    if (!group.isEmpty()) return u'(' + group + u')';
    if (!company.isEmpty()) return u'(' + company + u')';
    return {};
}

QString chat_export_unescape(const QString& text) {
    if (!text.contains(QStringLiteral("/@"))) return text;
    QString fixed = text;
    fixed.replace(QStringLiteral("/@"), QStringLiteral("@"));
    fixed.replace(QStringLiteral("/ @"), QStringLiteral(" @"));
    fixed.replace(QStringLiteral("/ "), QStringLiteral(" "));
    return fixed;
}

QString chat_export_file_name(const QString& names) {
    return clean_file_name(names).left(kMaxFileName);
}

// ---- the read ----------------------------------------------------------------------------------

bool TNY_chat_tab::PL_get_chat_contents(TNY_chat_room_item* room, const QString& start_key,
                                        const QString& type, QStringList& result,
                                        const QString& end_key) {
    if (!room || is_logouting() || type.isEmpty()) return false;
    FC_save_type = type;
    auto client = new_tab_fetch(kContentsRequest);
    TNY_fetch_packet_object& p = *client;
    p.room_key = room->room_key();
    p.room_item = room;
    const std::unique_ptr<TNY_db_connection> cache = open_room_line_query(*room);
    p.Query_select = cache.get();
    p.sqlParams = QStringList{room->room_key(), start_key, end_key, room->Fchat_gubun};
    QStringList collected;
    p.OnAfterReadEvent = [this, &collected](TNY_fetch_packet_object* s, TNY_fetch_read_after_kind,
                                            const QString& ids) {
        PL_get_chat_contents_after_read(s, ids, collected);
    };
    p.Execute();
    // A failed read hands over what it collected (its error went to the error events).
    result = collected;
    return true;
}

void TNY_chat_tab::PL_get_chat_contents_after_read(TNY_fetch_packet_object* s, const QString& ids,
                                                   QStringList& out) {
    const QString tag = QStringLiteral("[PL_view_chat_history_fetch_after_read] ");
    if (!FMainForm || FMainForm->force_close) {
        add_log(tag + QStringLiteral("The current work is closing."), 1);
        return;
    }
    if (!s) {
        add_log(tag + QStringLiteral("Did not assigned Sender."), 1);
        return;
    }
    const int count = s->sqlResult.Count();
    if (count == 0) {
        add_log(tag + QStringLiteral("sqlResult is zero."), 0);
        return;
    }
    if (calls.search_ps_wait) calls.search_ps_wait(ids);
    const bool xls = FC_save_type == u"XLS";
    if (!xls && FC_save_type != u"TXT") return;
    const auto cfg = config();
    TNY_chat_export_lines lines(xls);
    for (int i = 0; i < count; ++i) {
        const TNY_dadi_fetch_fields* r = s->sqlResult.GetFields(i);
        if (!r) continue;
        const QString type = r->FieldString(QStringLiteral("chat_type"));
        if (r->FieldString(QStringLiteral("line_key")).size() > kMaxLineKey ||
            !chat_export_keeps_type(type))
            continue;
        const QString id = r->FieldString(QStringLiteral("chat_send_id"));
        QString sender = r->FieldString(QStringLiteral("chat_send_name"));
        if (const TNY_contacts_item* user = id.isEmpty() ? nullptr : find_contacts_item_of_id(id)) {
            sender = get_user_display_name(*cfg, nullptr, user, 2, false, false);
            const QString org = chat_export_organisation(get_user_comp_name(nullptr, user),
                                                         get_user_group_name(nullptr, user));
            if (!org.isEmpty()) sender += u' ' + org;
        }
        QString file, server_file, image, ftp_kind, ftp_ip, display;
        long double size = 0;
        int port = 0;
        // Decoded in full: a file line names its file ("[File] a.txt"), a picture its picture.
        split_chat_file_info(type, r->FieldString(QStringLiteral("chat_data")),
                             r->FieldString(QStringLiteral("chat_font_name")), file, server_file,
                             size, image, ftp_kind, ftp_ip, port, false, display);
        lines.add(r->FieldDate(QStringLiteral("line_num_date")), sender,
                  chat_export_text(type, display));
    }
    out << lines.take();
}

// ---- the command -------------------------------------------------------------------------------

void TNY_chat_tab::PM_chat_save_textClick(bool xls) {
    TNY_chat_room_item* room = chat_tab_room;
    if (!room || !FMainForm) return;
    // The room may have gone while the period was asked and read.
    if (const int text = PL_save_chat_contents(room, FMainForm, xls,
                                               [this, room] { return chat_tab_room == room; }))
        notice(text, 3000, text != 8000707);
}

int TNY_chat_tab::PL_save_chat_contents(TNY_chat_room_item* room, TNY_form* owner, bool xls,
                                        const std::function<bool()>& still_shown) {
    if (!room || !owner) return 0;
    FC_save_type = xls ? QStringLiteral("XLS") : QStringLiteral("TXT");
    TNY_chat_period_save save;
    save.owner = owner;
    save.room = room;
    save.xls = xls;
    save.dialog_open = &FC_dialog_file_open;
    save.read = [this, room](const QString& start, const QString& end, QStringList& lines) {
        (void)PL_get_chat_contents(room, start, FC_save_type, lines, end);
    };
    int shown = 0;
    save.notice = [&shown](int text, int, bool) { shown = text; };
    save.still = still_shown;
    save_chat_period(save);
    return shown;
}

void save_chat_period(const TNY_chat_period_save& save) {
    TNY_form* const owner = save.owner;
    TNY_chat_room_item* const room = save.room;
    const bool xls = save.xls;
    if (!owner || !room || !save.read) return;
    QString period;
    if (showmodal_input(owner, uik_search, period, dictionary_text(8000693)) != umk_ok) return;
    // Each dialog lets other events in: the window, or its room, may have gone meanwhile.
    const auto gone = [&save] { return save.still && !save.still(); };
    if (gone()) return;
    const QString start = period.section(u'|', 0, 0), end = period.section(u'|', 1, 1);
    const QString start_key = chat_export_line_key(stamp_to_datetime(true, start, false));
    const QString end_key = chat_export_line_key(stamp_to_datetime(true, end, false));
    add_log(start_key + QStringLiteral(" / ") + end_key, 0);
    QStringList lines;
    save.read(start_key, end_key, lines);
    if (gone()) return;
    if (lines.join(QString()).isEmpty()) {
        if (save.notice) save.notice(8000707, 3000, false);
        return;
    }
    for (QString& line : lines) line = chat_export_unescape(line);
    const QString name = chat_export_file_name(get_room_attend_names_text(room, true, true));
    const QString folder = config()->get_download_dir();
    if (xls) {
        bool unused = false;
        bool& flag = save.dialog_open ? *save.dialog_open : unused;
        flag = true;
        struct Finally {
            bool& flag;
            ~Finally() {
                flag = false;
                clear_xls_event();
            }
        } finally{flag};
        // The book is written as ".xlsx": the name says so, and the imports read it back.
        QString path = ask_save_file_path(owner, folder, name + QStringLiteral(".xlsx"),
                                          QStringLiteral(".xlsx"));
        if (path.isEmpty() || gone()) return;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".xlsx");
        delay(10);
        display_hint_animate(owner, dictionary_text(30093), {}, 0, kBusyFrameCount,
                             QLatin1String(kBusyFramePrefix));
        TNY_xls_event& e = xls_event();
        e.FOnGetNextRecord = [&lines](int rec_no) { return rec_no < lines.size(); };
        // The columns in order: the day, the time, the sender, the text.
        e.FOnGetColumnValue = [&lines](int rec_no, const QString& column) -> QString {
            add_log(QStringLiteral("[PL_get_msg_column_value] RecNo=%1").arg(rec_no + 1), 0);
            delay(0);
            if (rec_no < 0 || rec_no >= lines.size() || lines[rec_no].isEmpty()) return {};
            static const std::pair<const char*, const char*> kColumns[] = {
                {"send_date", "C_DATE"},
                {"subject", "C_TIME"},
                {"send_name", "C_NAME"},
                {"contents", "C_CONTENTS"}};
            for (const auto& [name, key] : kColumns)
                if (column == QLatin1String(name))
                    return find_key_value(lines[rec_no], QLatin1String(key), QStringLiteral("$|$"),
                                          QStringLiteral("="));
            return {};
        };
        (void)save_excel_chat(owner, path);
        hide_hint(false);
        return;
    }
    const QString path = ask_save_file_path(owner, folder, name, QStringLiteral(".txt"), {}, 91824);
    if (path.isEmpty() || gone()) return;
    // UTF-8: the names and texts of any language survive.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join(u'\n') + u'\n').toUtf8()) < 0 ||
        !out.commit()) {
        add_log(QStringLiteral("[PM_chat_save_textClick] the file cannot be written: ") + path, 1);
        if (save.notice) save.notice(8000862, 3000, true);
    }
}
