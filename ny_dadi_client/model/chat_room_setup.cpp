// The per-room text files: display settings, read markers, download entries, link entries and
// downloaded-file paths.
#include "model/chat_room_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/token_strings.h"
#include "model/chat_room_item.h"
#include "platform/ansi_codec.h"
#include "platform/context_post.h"

namespace {

// The starting value of the file, picture and link markers. read_pc_dates puts it both in the
// room's fields and in the remembered file lines, so the two match and save_pc_dates sees nothing
// to write for a room whose markers and flags never moved.
const QString kZero17 = QStringLiteral("00000000000000000");

// The lines of a text file: UTF-8 after a byte-order mark, else the ANSI code page. A final
// line break does not make an extra empty line.
QStringList read_lines(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty list as an empty file, so callers must
    // check the size before they index.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = from_ansi(bytes);
    // The pair goes first: turning each lone carriage return into a break first would make
    // "a\r\nb" three lines, "a", "" and "b", and shift the files that are read by position.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // Just one empty line goes, the one after the final break. A last field that is empty
    // survives: {"x", ""} is written as "x\r\n\r\n", splits into "x", "", "" and comes back as two
    // lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Replaces the file in one step, so a failed write leaves the old one.
bool write_lines(const QString& path, const QStringList& lines) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(to_ansi(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
    // The old file is replaced only here. QSaveFile remembers a failed write and makes commit
    // return false, which is why the result of write is not checked above.
    return f.commit();
}

QString bool_text(bool v) {
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// The whole text has to be a number in int range: "12" gives 12, while "", "12px" or an
// overflowing value gives the fallback.
int int_or(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : fallback;
}

bool is_picture_name(const QString& name) {
    static const QStringList kExt{".bmp", ".png", ".gif", ".img", ".jpeg", ".jpg"};
    const QString lower = name.toLower();
    for (const QString& e : kExt)
        if (lower.endsWith(e)) return true;
    return false;
}

// The file lines' entries are written one after the other on a thread of their own: each write
// replaces its file whole and waits for the disk, which a line's arrival on the window thread
// must not. The readers of the entries wait for the writes under way first.
struct TEntryWriter : QThreadPool {
    // With a single thread two writes never overlap, even when they go to the same entry file.
    TEntryWriter() { setMaxThreadCount(1); }
};
QThreadPool& entry_writer() {
    // Made at first use. At normal process exit its destructor blocks until the queued writes are
    // done.
    static TEntryWriter pool;
    return pool;
}

// An empty result means the kind has no entry folder, and callers must stop there. A room without
// a cache folder still gives a non-empty "/line/pic/", so save_cache_pc_down_info checks the
// room's folder separately.
QString line_folder(const TNY_chat_room_item& room, const QString& gubun) {
    if (gubun == u"PICTURE") return room.Froom_cache_db_dir + "/line/pic/";
    if (gubun == u"FILE") return room.Froom_cache_db_dir + "/line/file/";
    return {};
}

}  // namespace

// ---- display settings -------------------------------------------------------------------------

QString TNY_chat_room_item::setup_file_path() const {
    // With the common setting on, rooms share one file: what one room saves, the others get at
    // their next load. Otherwise the path is the room's own, and empty when it has no cache
    // folder, which makes a save fail and a load fall back to the defaults.
    if (config()->Env_use_chat_common_config) {
        QString base = get_home_db_dir(false);
        if (!base.endsWith(u'/')) base += u'/';
        return base + "cache/form/setup_chat.inf";
    }
    return Froom_cache_dir.isEmpty() ? QString() : Froom_cache_dir + "/setup_chat.inf";
}

// Builds a fresh TNY_chat_setup and assigns it whole, so nothing of the former settings remains.
// Fields not set here keep the class defaults, such as "clWhite" and language -1. Nothing is
// written to disk.
void TNY_chat_room_item::init_setup_info() {
    const auto cfg = config();
    TNY_chat_setup s;
    s.select_title = Fattend_names;
    s.select_edit = true;
    s.select_pic_kind = 1;
    s.select_left_color = QLatin1String(kSetupColorLight);
    s.select_right_color = QLatin1String(kSetupColorBlue);
    s.select_fontname = cfg->Env_chat_font_name;
    s.select_fontsize = cfg->Env_chat_font_size;
    s.select_fontcolor = color_to_text(text_to_color(cfg->Env_chat_font_color));
    *Fchat_setup_info = s;
}

bool TNY_chat_room_item::save_setup_info() {
    const QString path = setup_file_path();
    if (path.isEmpty()) return false;
    // QSaveFile does not create missing folders, so the folder must exist before write_lines.
    force_dirs(QFileInfo(path).absolutePath());
    const TNY_chat_setup& s = *Fchat_setup_info;
    // The names must stay the same as those load_setup_info asks for. Their order is free, since
    // values are looked up by key and not by position.
    const QStringList lines{
        "select_kind=" + QString::number(s.select_kind),
        "select_title=" + s.select_title,
        "select_color=" + s.select_color,
        "select_color_idx=" + QString::number(s.select_color_idx),
        "select_pattern=" + s.select_pattern,
        "select_spattern=" + s.select_spattern,
        "select_picture=" + s.select_picture,
        "select_picture_type=" + QString::number(s.select_picture_type),
        "select_edit=" + bool_text(s.select_edit),
        "select_splite=" + bool_text(s.select_splite),
        "select_pic_kind=" + QString::number(s.select_pic_kind),
        "select_left_color=" + s.select_left_color,
        "select_right_color=" + s.select_right_color,
        "select_fontname=" + s.select_fontname,
        "select_fontsize=" + QString::number(s.select_fontsize),
        "select_fontstyle=" + QString::number(s.select_fontstyle),
        "select_fontcolor=" + s.select_fontcolor,
        "select_src_lang=" + QString::number(s.select_src_lang),
        "select_tgt_lang=" + QString::number(s.select_tgt_lang),
        "close_notice=" + QString::number(s.close_notice),
        "notice_linekey=" + s.notice_linekey,
    };
    return write_lines(path, lines);
}

// False has two meanings: no file, where the defaults are set, or a stored select_kind of 4 or
// more, where the file's settings are loaded all the same.
bool TNY_chat_room_item::load_setup_info() {
    const QString path = setup_file_path();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        init_setup_info();
        return false;
    }
    const auto cfg = config();
    // read_lines has removed every carriage return, so it can serve as the separator here without
    // occurring inside a value.
    const QString text = read_lines(path).join(u'\r');
    auto value = [&](const char* key) {
        return find_key_value(text, QLatin1String(key), QStringLiteral("\r"), QStringLiteral("="));
    };
    auto is_true = [&](const char* key) { return value(key).toUpper() == u"TRUE"; };
    auto colour = [&](const char* key, const char* fallback) {
        const QString v = value(key);
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    TNY_chat_setup& s = *Fchat_setup_info;
    s.select_kind = int_or(value("select_kind"), 0);
    s.select_title = value("select_title");
    s.select_color = colour("select_color", "clWhite");
    s.select_color_idx = int_or(value("select_color_idx"), 1);
    s.select_pattern = value("select_pattern");
    s.select_spattern = value("select_spattern");
    s.select_picture = value("select_picture");
    s.select_picture_type = int_or(value("select_picture_type"), 0);
    s.select_edit = is_true("select_edit");
    s.select_splite = is_true("select_splite");
    s.select_pic_kind = int_or(value("select_pic_kind"), 0);
    // Without stored colours the pair comes out the other way round from init_setup_info.
    s.select_left_color = colour("select_left_color", kSetupColorBlue);
    s.select_right_color = colour("select_right_color", kSetupColorLight);
    s.select_fontname = value("select_fontname");
    // The stored size counts only while the configuration lets rooms change it, with 10 for an
    // unusable value. Otherwise the configured size wins over whatever the file says.
    s.select_fontsize =
        cfg->Env_change_font_size ? int_or(value("select_fontsize"), 10) : cfg->Env_chat_font_size;
    s.select_fontstyle = int_to_font_style(int_or(value("select_fontstyle"), 0));
    s.select_fontcolor = color_to_text(text_to_color(value("select_fontcolor")));
    // The fallback is -1, as in the class, so an absent language stays distinct from a stored 0.
    s.select_src_lang = int_or(value("select_src_lang"), -1);
    s.select_tgt_lang = int_or(value("select_tgt_lang"), -1);
    s.close_notice = int_or(value("close_notice"), 0);
    s.notice_linekey = value("notice_linekey");
    return s.select_kind < 4;
}

void TNY_chat_room_item::assigne_setup_info(TNY_chat_setup& target) const {
    target = *Fchat_setup_info;
}

// ---- read markers -----------------------------------------------------------------------------

namespace {

// The order is the file format, which read_pc_dates reads by position. Both the lines to save and
// the remembered defaults are built here, so that a plain list comparison tells whether anything
// changed.
QStringList pc_dates_lines(const QString& line, const QString& file, const QString& pic,
                           const QString& link, const QString& so_far, bool no_alert, bool synced) {
    return {line, file, pic, link, so_far, no_alert ? "TRUE" : "FALSE", synced ? "TRUE" : "FALSE"};
}

}  // namespace

// True also when the markers were unchanged and no file was touched; false without a cache folder
// or when the write fails.
bool TNY_chat_room_item::save_pc_dates() {
    if (Froom_cache_db_dir.isEmpty()) return false;
    const QStringList lines =
        pc_dates_lines(Fread_line_numdate, Fread_file_line_numdate, Fread_pic_line_numdate,
                       Fread_link_line_numdate, Fso_far_line_key, FNoUseAlertPopup, FSyncDataOk);
    // Unchanged markers are not written again: reading the file gives the same room, and a
    // logout releasing every room of the login would otherwise sync one file per room.
    if (lines == Fpc_dates_on_disk) return true;
    force_dirs(Froom_cache_db_dir);
    if (!write_lines(Froom_cache_db_dir + "/" + Froom_key + ".txt", lines)) return false;
    // Remembered only after a successful write, so a failed save is tried again at the next call.
    Fpc_dates_on_disk = lines;
    return true;
}

void TNY_chat_room_item::read_pc_dates() {
    const QString path = Froom_cache_db_dir + "/" + Froom_key + ".txt";
    if (Froom_cache_db_dir.isEmpty() || !QFileInfo::exists(path)) {
        Fread_line_numdate = zero_line_stamp();
        Fread_file_line_numdate = Fread_pic_line_numdate = Fread_link_line_numdate = kZero17;
        // Without a file a room reads as a new room with these markers and both flags off:
        // markers equal to those need no file.
        Fpc_dates_on_disk =
            pc_dates_lines(Fread_line_numdate, kZero17, kZero17, kZero17, {}, false, false);
        return;
    }
    const QStringList lines = read_lines(path);
    // Kept as read, before any trimming. A file with fewer than seven lines therefore differs from
    // what save_pc_dates builds, and the next save writes it out in full.
    Fpc_dates_on_disk = lines;
    // Each field has its own size check, so a short file is accepted: with four lines the four
    // markers are set and both flags keep their present values.
    const int n = int(lines.size());
    if (n > 0) Fread_line_numdate = lines.at(0).trimmed();
    if (n > 1) Fread_file_line_numdate = lines.at(1);
    if (n > 2) Fread_pic_line_numdate = lines.at(2);
    if (n > 3) Fread_link_line_numdate = lines.at(3);
    if (n > 5) FNoUseAlertPopup = lines.at(5).toUpper() == u"TRUE";
    if (n > 6) FSyncDataOk = lines.at(6).toUpper() == u"TRUE";
}

QString TNY_chat_room_item::get_cache_pc_down_url(const QString& line_key) const {
    // The key becomes part of a path, so it is checked before the path is built. A refused key, a
    // missing file and an empty file all give an empty string.
    if (!is_safe_room_key(line_key) || Froom_cache_db_dir.isEmpty()) return {};
    QFile f(Froom_cache_db_dir + "/" + line_key + ".txt");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = read_lines(f.fileName());
    return lines.join(QLatin1String("\r\n")).trimmed();
}

// ---- download and link entries ------------------------------------------------------------------

bool save_cache_pc_down_info(const TNY_chat_room_item& room, const QString& gubun,
                             const QString& line_key, const QString& date,
                             const TNY_down_line_fields& line) {
    const QString folder = line_folder(room, gubun);
    if (folder.isEmpty() || room.Froom_cache_db_dir.isEmpty()) return false;
    if (!is_safe_room_key(line_key)) {
        add_log(QStringLiteral("[save_cache_pc_down_info] line key refused"), 1);
        return false;
    }
    // Done on the caller's thread, so that a folder that cannot be made is still reported through
    // the return value.
    if (!force_dirs(folder)) return false;
    // read_cache_pc_down_info takes these ten lines by index, so their order must not change. The
    // size is printed with 15 digits because the default of 6 would turn 1234567 into
    // "1.23457e+06".
    const QStringList lines{line.Linekey,
                            date,
                            line.sender_id,
                            bool_text(line.ftp_p2p),
                            line.ftp_host,
                            line.ftp_all_host,
                            QString::number(line.ftp_port),
                            QString::number(line.file_size, 'g', 15),
                            line.file_svr_name,
                            line.file_name};
    const QString path = folder + line_key + ".txt";
    // The job holds copies of the path and lines and touches neither the room nor the line, so
    // both may be gone when it runs.
    start_in_pool(&entry_writer(), [path, lines] {
        if (!write_lines(path, lines)) add_log("[save_cache_pc_down_info] cannot write " + path, 1);
    });
    // True means the write was queued, not that the file exists.
    return true;
}

void read_cache_pc_down_info(const TNY_chat_room_item& room, const QString& gubun,
                             TNY_dadi_fetch_result& result) {
    // Blocks until the queued writes are finished, so an entry saved just before this call is
    // found.
    wait_for_pool(entry_writer());
    const bool link = gubun == u"LINK";
    const QString folder = link ? room.Froom_cache_dir + "/url/" : line_folder(room, gubun);
    if (folder.isEmpty() || room.Froom_cache_dir.isEmpty() || !QFileInfo(folder).isDir()) return;
    // Sorted by name, so among files holding the same line key the first name wins.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entries) {
        // Only real files: a link placed in the cache folder is not followed.
        if (fi.fileName().startsWith(u'.') || fi.isSymLink() || !fi.isFile()) continue;
        const QString suffix = fi.suffix().toUpper();
        const QStringList lines = read_lines(fi.absoluteFilePath());
        auto row = std::make_unique<TNY_dadi_fetch_fields>();
        row->AddString("read_media", "PC");
        if (!link && suffix == u"TXT") {
            // Index 9 is read below, so a shorter entry is skipped as incomplete.
            if (lines.size() < 10) continue;
            // Drops folder parts from the stored name before it is looked up among the thumbnails
            // and put in the row.
            const QString file_name = QFileInfo(lines.at(9)).fileName();
            // A picture is listed only while its thumbnail exists; a "FILE" entry is listed
            // without looking for the downloaded file.
            if (gubun == u"PICTURE") {
                const QString thumbs = get_chat_thumbnail_dir(room.Froom_key);
                if (!is_picture_name(file_name) || thumbs.isEmpty() ||
                    !QFileInfo::exists(QDir(thumbs).filePath(file_name))) {
                    add_log("[read_cache_pc_down_info] do not exists. " + thumbs + file_name, 0);
                    continue;
                }
            }
            const QString key = lines.at(0);
            bool seen = false;
            // GetFields ends the loop with null. The search covers rows the caller already had in
            // result, so those win over a file with the same key. Link entries are not compared.
            for (int i = 0; const TNY_dadi_fetch_fields* r = result.GetFields(i); ++i)
                if (r->FieldString("line_key") == key) seen = true;
            if (seen) continue;
            row->AddString("line_key", key);
            // The entry holds one date, which fills all three columns.
            for (const char* name : {"sort_value", "line_num_date", "last_num_date"})
                row->AddString(name, lines.at(1));
            row->AddString("sender_id", lines.at(2));
            row->AddString("ftp_p2p", lines.at(3));
            row->AddString("ftp_host", lines.at(4));
            // An empty host for all falls back to ftp_host, so the column is empty only when both
            // are.
            row->AddString("ftp_all_host", lines.at(5).isEmpty() ? lines.at(4) : lines.at(5));
            row->AddString("ftp_port", lines.at(6));
            row->AddString("file_size", lines.at(7));
            row->AddString("file_svr_name", lines.at(8));
            row->AddString("file_name", file_name);
        } else if (link && suffix == u"URL") {
            // value() gives an empty string for a file without lines, where at() would be out of
            // range.
            const QString first = lines.value(0);
            add_log("[read_cache_pc_down_info-URL] " + folder + fi.fileName() + "=" + first, 0);
            if (first.trimmed().isEmpty()) continue;
            // The key ends at the first dot: "a.b.url" gives "a".
            const QString key = fi.fileName().section(u'.', 0, 0);
            row->AddString("line_key", key);
            row->AddString("bmp", folder + key + ".bmp");
            // A file with one to three lines still gives a row, but with just the medium, the key
            // and the picture path.
            if (lines.size() > 3) {
                row->AddString("url", lines.at(0));
                row->AddString("home", lines.at(1));
                row->AddString("title", lines.at(2));
                row->AddString("descript", lines.at(3));
                // The fifth line is the sort stamp; an entry without one is placed by its file
                // time.
                const QString sort =
                    lines.size() > 4 ? lines.at(4)
                                     : datetime_to_stamp(true, file_time(fi.absoluteFilePath()));
                row->AddString("sort_value", sort);
                row->AddString("line_num_date", sort);
            }
        } else {
            continue;
        }
        // Ownership leaves the unique_ptr only here, so every continue above frees its unfinished
        // row.
        result.Push(row.release());
    }
}
