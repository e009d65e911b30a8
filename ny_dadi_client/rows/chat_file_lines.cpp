// File, picture and emoticon lines of a transcript, and the file lists of memo attachments
// and translated documents.
//
// Names that come from packets become paths here (file names, emoticon files, the saved-path
// file named after a line key): each must pass the shared name check as one component inside
// its folder; a name that fails gives no local path rather than a cleaned-up one.
#include "rows/chat_file_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/rect.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "graphics/picture_formats.h"
#include "model/chat_line_record.h"
#include "model/contacts_item.h"
#include "rows/chat_line_builder.h"
#include "rows/chat_line_builders.h"

namespace {

// folder (trailing "/") + the base name of a received name; empty when the name is not one
// plain component.
QString path_in_folder(const QString& folder, const QString& received_name) {
    // Keeps what follows the last backslash and then the last slash, so "C:\docs\a.txt" and
    // "x/y/a.txt" both leave "a.txt". The folder is joined as given, so it must already end in
    // "/".
    const QString base = received_name.section(u'\\', -1).section(u'/', -1);
    if (!is_safe_path_name(base)) {
        add_log(QStringLiteral("[file line] name refused: ") + received_name, 1);
        return {};
    }
    return folder + base;
}

// Prefix comparisons and plain joins rely on exactly one closing slash: "/a/b" and "/a/b/" both
// give "/a/b/".
QString with_slash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The one fetcher of the process, made empty on first use. It is returned by reference, so the
// setter writes the same object the emoticon lines call.
TNY_emoticon_group_fetcher& group_fetcher() {
    static TNY_emoticon_group_fetcher fetcher;
    return fetcher;
}

// The group of a picture the line names directly in a group folder of the emoticon groups
// (the names were checked when the line was read), else empty.
QString group_of_missing(const QString& file) {
    const QFileInfo info(file);
    const QString groups = emoticon_groups_dir();
    // A file that exists needs no fetch, so it names no group here.
    if (file.isEmpty() || groups.isEmpty() || info.exists()) return {};
    const QString folder = info.path();
    // Only a file exactly one folder below the groups folder counts. With groups at "/e/groups",
    // "/e/groups/cats/01.png" gives "cats", while "/e/groups/cats/big/01.png" leaves
    // "/e/groups/cats", which differs, and gives nothing. The comparison is by text, without
    // resolving links.
    if (folder.section(u'/', 0, -2) != groups) return {};
    const QString group = folder.section(u'/', -1);
    return is_safe_path_name(group) && is_safe_path_name(info.fileName()) ? group : QString();
}

// The file inside the emoticon groups' folder (canonical paths compared), else empty.
QString emoticon_file_inside(const QString& file) {
    // A canonical path has links and ".." resolved and is empty for a file that does not exist, so
    // a missing picture gives the same empty answer as one outside the folder.
    const QString root = QFileInfo(emoticon_groups_dir()).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    // The slash after the root matters: without it "/e/groups2/a.png" would pass as lying inside
    // "/e/groups".
    if (root.isEmpty() || path.isEmpty() || !path.startsWith(with_slash(root))) return {};
    return path;
}

// The size is invalid when the file is missing or is no readable picture; the callers turn that
// into 0 by 0.
QSize picture_size(const QString& file) {
    if (!QFileInfo::exists(file)) return {};
    return QImageReader(file).size();
}

bool is_mobile_viewer_file(const TNY_dadi_config& c, const QString& name) {
    if (!c.Env_use_mobile_viewer) return false;
    // Only the part after the last dot counts, upper-cased like the configured list: "a.tar.gz" is
    // looked up as "GZ". Entries are compared whole, so "DOC" does not cover "DOCX".
    const QString ext = QFileInfo(name).suffix().toUpper();
    return !ext.isEmpty() &&
           c.Env_mobile_viewer_ext.toUpper().split(u',').contains(ext, Qt::CaseSensitive);
}

// Reads a size field that may carry separators or a unit: "1,234 Bytes" gives 1234. At most the
// first 19 digits are used, and a text without digits gives 0.
double digits_value(const QString& text) {
    QString digits;
    for (QChar ch : text)
        if (ch.isDigit()) digits += ch;
    return digits.left(19).toDouble();
}

// The add button, queue and view position after a list is filled.
void finish_file_list(TOnChatView* view, TNY_file_list_result& r) {
    view->format_view(false, true);
    if (config()->Env_file_force_down) {
        // With forced download the button is offered even when every file is already on disk.
        r.use_add_button = !r.expired;
    } else {
        // Otherwise one missing file is enough to offer the button, and the loop stops at the
        // first. A line with an empty path counts as missing; a view without lines leaves
        // all_exist true, so no button is offered.
        bool all_exist = true;
        for (int i = 0; i < view->LineCount() && all_exist; ++i)
            if (const TNYChatLineInfo* line = view->GetChatLineInfo(i))
                all_exist = QFileInfo::exists(line->downurl);
        r.use_add_button = !all_exist && !r.expired;
    }
    r.file_queue = view->LineCount() > 0;
    view->GotoTop();
}

}  // namespace

QString format_byte_size(double bytes) {
    // "#,##0": thousands grouped with commas whatever the desktop's locale.
    auto grouped = [](double v) {
        // Adding 0.5 before the cut rounds halves up: 1536 bytes are 1.5 Kb and show as "2 Kb".
        QString digits = QString::number(static_cast<qint64>(v + 0.5));
        // Commas go in from the right, so the positions still to come do not shift: "1234567"
        // becomes "1234,567" and then "1,234,567". Three digits or fewer start at 0 or below and
        // get none.
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
        return digits;
    };
    // The unit is chosen before rounding, so 1048575 bytes, one short of a megabyte, show as
    // "1,024 Kb".
    if (bytes >= 1024.0 * 1024.0) return grouped(bytes / (1024.0 * 1024.0)) + QStringLiteral(" MB");
    if (bytes >= 1024.0) return grouped(bytes / 1024.0) + QStringLiteral(" Kb");
    return grouped(bytes) + QStringLiteral(" Bytes");
}

// ---- transcript file line -------------------------------------------------------------------

TNYChatLineInfo* add_chat_file(TOnChatView* view, TNY_chat_params& p, bool Ainsert, bool check) {
    // Builds the line in stages: common fields, server address, local path and state, preview
    // picture, text. add_chat must have set p.ftp_kind and p.room_cache_db_dir before, as both
    // steer the branches below. Returns null when the line is a duplicate.
    if (!view) return nullptr;
    // History records are checked in both directions, other lines only when appended with check
    // set. The look-up covers just the few lines nearest the insertion end, so an equal key
    // further away is not noticed.
    if ((p.history || (check && !Ainsert)) && has_chat_line_key(view, p.line_key, Ainsert)) {
        if (!Ainsert)
            add_log(QStringLiteral("[add_chat_file-Exists the near key=%1] %2")
                        .arg(p.line_key, p.last_chat_data),
                    0);
        return nullptr;
    }
    const auto c = config();
    TNYChatLineData d;
    init_chat_line_data(d);
    // Must come before the fields below: it resets d.ftp_p2p to false and sets d.real_date, from
    // which the days left are counted.
    set_common_line_fields(view, d, p, Ainsert);
    // Sets the Use_dadi flag inside the record, so it has to run before the record is copied into
    // the line.
    derive_use_dadi(p.link_dadi);
    d.link_dadi = p.link_dadi;
    d.ftp_p2p = p.ftp_p2p;
    d.file_name = p.chat_filename;
    const double local_size = get_file_size_unit(p.chat_filename, 0);
    d.file_size = local_size;
    d.image_index = kFileKindIcon;
    d.ftp_kind = p.ftp_kind;
    d.file_day = file_days_left(d.real_date);
    d.maxLineCount = 1;

    // add_chat marks as upload only the user's own newly sent line whose file exists on this
    // machine. A download uses the address that came with the line; an upload takes its server
    // from the settings.
    const bool upload = d.ftp_kind == rdkUp;
    if (!upload) {
        d.ftp_host = d.ftp_all_host = p.ftp_host;
        d.ftp_port = p.ftp_port;
    } else if (!p.ftp_p2p || p.history) {
        d.ftp_all_host = c->get_fs_ip(QStringLiteral("ALL"));
        d.ftp_host = c->get_fs_ip({});
        d.ftp_port = c->get_fs_port();
    } else {
        // Only a fresh peer-to-peer upload goes to the peer server; a history record takes the
        // ordinary file server even when it is marked peer-to-peer.
        d.ftp_host = d.ftp_all_host = c->get_p2p_svr_ip();
        d.ftp_port = c->get_p2p_svr_port();
    }

    bool thumbnail = true;
    // With previews switched off, a received picture still shows its own when sender and user have
    // the same organisation code. Uploads are not affected.
    if (!upload && c->Env_no_use_image_thumnail) {
        // The registry entries are used only while the lock is held; the two codes are copied out
        // within this block.
        TNY_registry_lock lock;
        const TNY_contacts_item* sender = find_contacts_item_of_id(p.send_id);
        const TNY_contacts_item* self = find_contacts_item_of_id(own_user_id());
        const QString sender_org = sender ? sender->user_org_code : QString();
        const QString own_org = self ? self->user_org_code : QString();
        thumbnail = sender_org == own_org;
    }

    const QString download_dir = with_slash(c->get_download_dir());
    bool downloaded = false;
    if (!upload) {
        QString saved_path_file;
        // A small text file named after the line key records where the user's copy was saved,
        // which may be outside the download folder. The key becomes a file name here, hence the
        // name check.
        if (!p.room_cache_db_dir.isEmpty() && is_safe_path_name(p.line_key + ".txt"))
            saved_path_file = with_slash(p.room_cache_db_dir) + p.line_key + ".txt";
        if (!saved_path_file.isEmpty() && QFileInfo::exists(saved_path_file)) {
            QFile f(saved_path_file);
            if (f.open(QIODevice::ReadOnly)) d.downurl = QString::fromUtf8(f.readAll()).trimmed();
            downloaded = !d.downurl.isEmpty() && QFileInfo::exists(d.downurl);
            // The recorded copy was moved or deleted, or the record is blank: the record is
            // dropped and the line can be downloaded again.
            if (!downloaded) {
                QFile::remove(saved_path_file);
                d.downurl.clear();
            }
        }
        // Without a valid record the line points to where the file would be saved. A file of that
        // name already lying there does not make the line downloaded; only the record does.
        if (!downloaded) d.downurl = path_in_folder(download_dir, p.chat_filename);
        d.url = p.chat_filename;
        d.file_name = d.downurl;
        d.file_svr_name = p.chat_svr_filename;
        // The size announced by the server replaces the local one taken above, as the file is
        // usually not on this machine yet.
        d.file_size = static_cast<double>(p.chat_svr_filesize);
        d.DownloadState = rdsNoDown;
    } else {
        // For an upload d.file_name keeps the path of the file being sent; only the url fields
        // point into the download folder.
        d.downurl = path_in_folder(download_dir, p.chat_filename);
        d.url = d.downurl;
        d.file_svr_name = p.chat_svr_filename;
        d.file_size = local_size;
        d.DownloadState = rdsSending;
    }
    // Runs after both branches because it overrides the state they set: a download with a copy on
    // disk, or an upload of the automatic kind, is complete from the start.
    if ((downloaded && d.ftp_kind == rdkDown) || (upload && p.send_ctrl_kind == ukscc_auto)) {
        d.savefile = true;
        d.DownloadState = rdsComplete;
    }

    d.width = d.height = 0;
    QByteArray stream;
    if (!p.chat_image_data.trimmed().isEmpty()) {
        if (thumbnail) {
            TRect size;
            gfx_hex_image_to_bitmap_stream(&stream, p.chat_image_data.trimmed(), &size);
            // A width or height of 0 means the data gave no picture; the stream is dropped and the
            // line goes without a preview.
            if (size.Width() * size.Height() < 1) {
                stream.clear();
            } else {
                d.width = size.Width();
                d.height = size.Height();
            }
        } else {
            // The placeholder stands in only where the line carried preview data, at a fixed 140
            // by 140 instead of the real picture's size.
            QFile f(skin_image(QStringLiteral("no_thumnail.png")));
            if (f.open(QIODevice::ReadOnly)) stream = f.readAll();
            d.width = d.height = 140;
        }
    }
    // Must precede add_file, so that the separator of a new day stands above the day's first line.
    // It does nothing when lines are inserted at the top.
    track_line_day(view, p, Ainsert);
    QString text = p.chat_data.isEmpty() ? p.last_chat_data : get_token(1, p.chat_data, u'|');
    // A line that just arrived carries the room list's text of it ("[File] name"): the card
    // shows the file's own name, as the line read back from the store and the own line do.
    if (!p.chat_filename.isEmpty()) {
        const QString name = QFileInfo(p.chat_filename).fileName();
        // Only a text equal to the whole filled phrase is replaced; any other text is left as it
        // came.
        for (int listed : {8000138, 8000133})
            if (text == fill_text_argument(dictionary_text(listed), name)) text = name;
    }
    TNYChatLineInfo* line = view->add_file(d, text, Ainsert, stream);
    if (!Ainsert)
        add_log(QStringLiteral("[add_chat_file=%1] %2").arg(p.line_key, p.last_chat_data), 0);
    return line;
}

// ---- emoticon line --------------------------------------------------------------------------

TNYChatLineInfo* add_chat_emoticon_line(TOnChatView* view, TNY_chat_params& p, bool Ainsert,
                                        bool check) {
    if (!view) return nullptr;
    // Unlike file lines, every insertion at the top is checked for a duplicate, whether or not the
    // record is history.
    if ((Ainsert || check) && has_chat_line_key(view, p.line_key, Ainsert)) return nullptr;
    const auto c = config();
    QString file = emoticon_file_inside(p.chat_filename);
    // Has to be worked out before file is replaced by the failure picture below, because an empty
    // file is the sign that the picture is missing.
    const QString missing_group = file.isEmpty() ? group_of_missing(p.chat_filename) : QString();
    if (file.isEmpty()) {
        add_log(QStringLiteral("[%1] Filename[%2] do not exsists.")
                    .arg(view->objectName(), p.chat_filename),
                0);
        file = skin_image(QStringLiteral("view_emo_load_fail.png"));
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            // Without even a failure picture the line shows text, so an empty text is filled from
            // the dictionary. This changes the caller's record.
            file.clear();
            if (p.last_chat_data.isEmpty()) p.last_chat_data = dictionary_text(91734);
        }
    }
    TNYChatLineData d;
    init_chat_line_data(d);
    // The test is for a "big" folder beside the picture: "/e/groups/cats/01.png" counts when
    // "/e/groups/cats/big" exists.
    d.bigemoticon = !file.isEmpty() &&
                    QFileInfo::exists(QFileInfo(file).absolutePath() + QStringLiteral("/big"));
    set_common_line_fields(view, d, p, Ainsert);
    d.url = d.downurl = file;
    d.file_name = QFileInfo(file).fileName();
    d.room_state = rvrsNone;
    // Name and size come from the settings and are written into the caller's record; colour and
    // style stay as the record had them.
    p.font_info.FontName = c->Env_chat_font_name;
    p.font_info.FontSize = c->Env_chat_font_size;
    d.AssignFont(p.font_info, 4);
    if (QFileInfo(file).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
        d.graphic_type = QStringLiteral("GIF");
    track_line_day(view, p, Ainsert);
    TNYChatLineInfo* line = view->add_emoticon(d, p.last_chat_data, Ainsert);
    // A fetch starts only for a line that was really added, whose group is known, and while a
    // fetcher is set.
    if (line && !missing_group.isEmpty() && group_fetcher()) {
        // The view may be closed before the fetch ends; the guarded pointer then reads as null.
        // The callback holds the line's key rather than its address, since the line may be gone by
        // then too.
        const QPointer<TOnChatView> shown(view);
        group_fetcher()(missing_group, [shown, key = p.line_key, wanted = p.chat_filename] {
            // The path is resolved anew because the callback also runs after a failed fetch; if
            // the picture is still absent, the failure picture stays.
            const QString here = emoticon_file_inside(wanted);
            if (!shown || here.isEmpty()) return;
            shown->update_emoticon_file(
                key, here,
                QFileInfo::exists(QFileInfo(here).absolutePath() + QStringLiteral("/big")));
        });
    }
    return line;
}

void set_emoticon_group_fetcher(TNY_emoticon_group_fetcher fetcher) {
    // Takes effect for lines built afterwards; lines already shown do not start a fetch because of
    // it.
    group_fetcher() = std::move(fetcher);
}

// ---- memo attachments -----------------------------------------------------------------------

TNY_file_list_result make_download_files(TOnChatView* view, const QString& files_text,
                                         const QString& root_folder, const QString& date_stamp,
                                         QStringList* downloaded, const QString& folder_name,
                                         bool forward, const QString& send_device) {
    TNY_file_list_result r;
    if (!view) return r;
    // Cleared before the empty test, so a memo without attachments leaves an empty view and a
    // default result.
    view->clear_all(true);
    if (files_text.trimmed().isEmpty()) return r;
    const auto c = config();
    const QString today = get_today_stamp(false);
    const int age = date_stamp.isEmpty() ? 0 : days_between_stamps(date_stamp, today);
    // With 30 days configured, a memo 30 days old is still available and one of 31 days is
    // expired. A memo without a date never expires, nor does any when the setting is 0.
    r.expired = !date_stamp.isEmpty() && c->Env_save_file_day > 0 && c->Env_save_file_day < age;

    QString root = root_folder;
    if (root.endsWith(u'/') || root.endsWith(u'\\')) root.chop(1);
    if (!c->Env_auto_make_folder)
        r.folder = with_slash(root);
    else
        r.folder = with_slash(make_download_folder(
            *c, folder_name.isEmpty(), folder_name.isEmpty() ? date_stamp : folder_name, root));
    add_log(QStringLiteral("[make_download_files] ") + files_text, 0);

    const QStringList f = files_text.split(u'|');
    double total = 0;
    // Groups of four fields; a trailing "|" leaves a last field that starts no group.
    for (qsizetype at = 0; at + 1 < f.size(); at += 4) {
        // value() gives an empty string past the end, so a last group with only two or three
        // fields still makes a line.
        const QString server = f.value(at), name = f.value(at + 1), size = f.value(at + 2),
                      svr_name = f.value(at + 3);
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Center = false;
        d.display_left = true;
        d.no_info = false;
        const QStringList s = server.split(u';');
        // The server field is either "P2P_SERVER;host;port" or "HEAVY_SERVER;host;port", taken
        // literally, or "address;port", whose address goes through the settings first.
        if (s.size() >= 3 && (s[0] == u"P2P_SERVER" || s[0] == u"HEAVY_SERVER")) {
            d.ftp_p2p = s[0] == u"P2P_SERVER";
            d.heavy_file = s[0] == u"HEAVY_SERVER";
            d.ftp_host = d.ftp_all_host = s[1];
            d.ftp_port = s[2].trimmed().toInt();
        } else {
            d.ftp_host = c->get_fs_ip(s.value(0));
            // When the settings answer "HTTP" there is no address and port to take over, and both
            // keep their initial values.
            if (d.ftp_host != u"HTTP") {
                d.ftp_all_host = s.value(0);
                d.ftp_port = s.value(1).trimmed().toInt();
            }
        }
        add_log(
            QStringLiteral("[make_download_files] viewer check  - use viewer(%1), filename - %2")
                .arg(c->Env_use_mobile_viewer ? QStringLiteral("True") : QStringLiteral("False"),
                     name),
            0);
        // A file for the mobile viewer is marked "V" in place of the sending device, the same mark
        // add_chat gives transcript files.
        d.send_device = is_mobile_viewer_file(*c, name) ? QStringLiteral("V") : send_device;
        d.url = name;
        // Empty when the name was refused; the tests for an empty path below depend on that.
        d.downurl = d.pathurl = path_in_folder(r.folder, name);
        const QSize pic = picture_size(d.downurl);
        d.width = pic.isValid() ? pic.width() : 0;
        d.height = pic.isValid() ? pic.height() : 0;
        d.image_index = kFileKindIcon;
        d.file_name = d.downurl;
        d.file_svr_name = svr_name;
        d.file_size = digits_value(size);
        d.ftp_kind = rdkDown;
        d.forward_file = forward;
        d.file_day = c->Env_save_file_day - age;
        d.DownloadState =
            !d.downurl.isEmpty() && QFileInfo::exists(d.downurl) ? rdsComplete : rdsNoDown;
        // Comes last so that expiry wins even over a file already on disk.
        if (r.expired) d.DownloadState = rdsExpire;
        // Receives the target path of every accepted name, whether or not the file is there yet or
        // the view takes the line.
        if (downloaded && !d.downurl.isEmpty()) downloaded->append(d.downurl);
        const QString tail = d.file_name + u'|' + svr_name + u'|' + size + u'|' + d.ftp_host;
        if (view->add_filelist(d)) {
            ++r.added;
            // Only files the view accepted count towards the total shown.
            total += d.file_size;
            add_log(QStringLiteral("[FILE] ") + d.downurl + u'|' + tail, 0);
        } else {
            add_log(QStringLiteral("[FILE] ") + tail, 0);
        }
    }
    r.total_size_text = format_byte_size(total);
    finish_file_list(view, r);
    return r;
}

// ---- translated documents -------------------------------------------------------------------

TNY_file_list_result add_translated_file_list(TOnChatView* view, const QString& json_text,
                                              const QString& size_text) {
    TNY_file_list_result r;
    // Blank text returns before the view is cleared, so its present lines stay, unlike in
    // make_download_files.
    if (!view || json_text.trimmed().isEmpty()) return r;
    view->clear_all(true);
    const QJsonDocument doc = QJsonDocument::fromJson(json_text.toUtf8());
    bool ok = false;
    const double size = size_text.trimmed().toDouble(&ok);
    // Text that is not valid JSON, or not an array, gives an empty array here and so an empty
    // list.
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString target = o.value(u"target_lang").toVariant().toString();
        const QString name = o.value(u"file_name").toVariant().toString();
        // Going through a variant accepts the state as the string "1" or the number 1.
        const bool ready = o.value(u"state").toVariant().toString() == u"1";
        // The parser has already turned "\/" into "/", so this only changes an address that was
        // escaped twice.
        const QString url =
            ready ? o.value(u"url").toString().replace(QStringLiteral("\\/"), QStringLiteral("/"))
                  : QString();
        TNYChatLineData d;
        init_chat_line_data(d);
        // downurl is a remote address here, not a local path. finish_file_list finds no such file
        // on disk and therefore offers the add button.
        d.downurl = d.pathurl = url;
        const QSize pic = picture_size(name);
        d.width = pic.isValid() ? pic.width() : 0;
        d.height = pic.isValid() ? pic.height() : 0;
        d.image_index = kFileKindIcon;
        d.file_name = d.file_svr_name = name;
        // One size text serves all entries; if it is not a number each shows 0.
        d.file_size = ok ? size : 0;
        d.ftp_kind = rdkDown;
        d.forward_file = false;
        d.line_type = target;
        d.file_day = 0;
        if (ready) {
            d.url = fill_text_argument(dictionary_text(700067), target) + name;
            d.DownloadState = rdsNoDown;
        } else {
            // An entry that is not ready gets the expired state, a different caption and no
            // address, although r.expired itself stays false for the whole list.
            d.url = fill_text_argument(dictionary_text(700066), target) + name;
            d.DownloadState = rdsExpire;
        }
        if (view->add_filelist(d)) ++r.added;
    }
    finish_file_list(view, r);
    return r;
}
