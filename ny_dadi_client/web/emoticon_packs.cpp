// The emoticon packs (see emoticon_packs.h).
#include "web/emoticon_packs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <mutex>

#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/zip_extract.h"
#include "net/http_client.h"
#include "net/net_options.h"
#include "platform/context_post.h"

namespace {

// Brings the local emoticon packs in line with the server's list: it fetches missing archives,
// unpacks them, moves their pictures into place, and drops tab pictures and favourites of packs no
// longer offered. PL_start_emoticon_download runs PL_download_emoticon in the pool, while
// PL_fetch_emoticon_group gets a single pack on its caller's thread. Both unpack into the same
// emoticon_tmp folder, so g_one_download lets one run at a time. g_running counts the queued,
// waiting and active runs of these two entry points, and wait_emoticon_download watches it.
std::mutex g_one_download;
std::atomic<int> g_running{0};

QString emo_dir() {
    return folder_tree().emoticons_dir;
}

QString tab_dir() {
    return folder_tree().emoticon_tab_dir;
}

// The pack archive of a code in the emoticon folder, downloaded through "<file>.part"; empty
// when nothing (or an empty body) came.
QString download_pack(const QString& code) {
    const auto c = config();
    const TNY_http_request r = outside_request(
        QStringLiteral("GET"),
        QLatin1String(c->Env_use_ssl_handler ? "https://" : "http://") + c->Env_http_ip +
            QLatin1Char(':') + QString::number(c->Env_http_port) +
            QStringLiteral("/emo_file_load?emo_code=") + QUrl::toPercentEncoding(code),
        30000);
    const TNY_http_result reply = http_perform(r);
    if (!reply.ok || reply.status >= 300 || reply.body.isEmpty()) {
        add_log(QStringLiteral("[HTTP error] emoticon url[%1] %2")
                    .arg(mask_url_query(r.url))
                    .arg(reply.status),
                1);
        return {};
    }
    const QString file = QDir(emo_dir()).filePath(code + QStringLiteral(".zip"));
    // The body is written under another name and renamed when complete, so a half-written download
    // never bears the ".zip" name.
    const QString part = file + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reply.body) != reply.body.size()) {
        // Closed before removal, since Windows does not delete a file that is still open.
        out.close();
        QFile::remove(part);
        return {};
    }
    out.close();
    // QFile::rename does not replace an existing file, so an older archive has to go first.
    QFile::remove(file);
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        return {};
    }
    return file;
}

}  // namespace

void PL_get_local_emoticon_list(QStringList& list) {
    const QFileInfoList entries = QDir(tab_dir()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    // Names are added to what the list already holds. Only the last extension is cut
    // ("cats.v2.png" gives "cats.v2"), and files of every type count.
    for (const QFileInfo& fi : entries) list << fi.completeBaseName();
}

bool PL_check_emoticon(QStringList& codes) {
    QStringList local;
    PL_get_local_emoticon_list(local);
    // Narrows the caller's list to the codes without a tab picture; the comparison is
    // case-sensitive. PL_download_emoticon relies on this change and ignores the result.
    codes.removeIf([&](const QString& code) { return local.contains(code); });
    return !codes.isEmpty();
}

void PL_del_emoticon(const QStringList& server) {
    QStringList local;
    PL_get_local_emoticon_list(local);
    for (const QString& name : local) {
        // The favourites tab is not a server pack, so it stays whatever the server lists. With an
        // empty server list, every other .png tab picture is removed.
        if (name.compare(QLatin1String("favor"), Qt::CaseInsensitive) == 0) continue;
        if (server.contains(name)) continue;
        const QString file = QDir(tab_dir()).filePath(name + QStringLiteral(".png"));
        if (QFileInfo(file).isFile()) QFile::remove(file);
    }
}

void PL_update_emoticon_favor(const QStringList&, const QString& favourites_file) {
    QFile f(favourites_file);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // Text ending in a line break splits into an extra empty part. It is taken off here, or the
    // loop would drop it as an unknown pack, and the break is put back on writing.
    const bool ends_with_break = !lines.isEmpty() && lines.last().isEmpty();
    if (ends_with_break) lines.removeLast();
    QStringList local;
    PL_get_local_emoticon_list(local);
    // Runs backwards so that removing a line does not shift those still to be checked.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // The pack is the part before the first backslash: "cats\01.png" belongs to "cats". Blank
        // lines give an empty name and are dropped as well.
        const QString pack = lines[i].trimmed().section(QLatin1Char('\\'), 0, 0);
        if (!local.contains(pack)) lines.removeAt(i);
    }
    // QSaveFile replaces the old file only on commit, so a failed write leaves the favourites as
    // they were.
    QSaveFile out(favourites_file);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write((lines.join(QLatin1Char('\n')) + (ends_with_break ? "\n" : "")).toUtf8());
    (void)out.commit();
}

namespace {

// The archive of the code downloaded and unpacked into the unpacking folder tmp (emptied
// first); false when nothing came.
bool fetch_and_unpack(const QString& code, const QString& tmp) {
    const QString zip = download_pack(code);
    if (zip.isEmpty() || !QFile::exists(zip)) return false;
    // Leftovers of an earlier archive would otherwise be moved along with this one's pictures.
    QDir(tmp).removeRecursively();
    const TNY_zip_result unpacked = zip_extract(zip, tmp);
    QFile::remove(zip);
    // Refused entries are only logged and the result is still true, so callers must check for
    // themselves what was unpacked.
    if (!unpacked.refused.isEmpty())
        add_log(QStringLiteral("[PL_download_emoticon] %1 entries refused")
                    .arg(unpacked.refused.size()),
                1);
    return true;
}

}  // namespace

void PL_download_emoticon(const QString& codes, bool group, const QString& favourites_file) {
    if (!group) return;
    // Held for the whole run, downloads included; a second caller waits here until the first is
    // done.
    std::lock_guard one(g_one_download);
    const QStringList server = codes.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // A copy is narrowed to the missing packs, because the cleanup at the end needs the full
    // server list.
    QStringList work = server;
    PL_check_emoticon(work);
    const QString tmp = QDir(emo_dir()).filePath(QStringLiteral("emoticon_tmp"));
    for (const QString& code : work) {
        // A code names a file of ours: one safe name only.
        if (!is_safe_path_name(code)) {
            add_log(QStringLiteral("[PL_download_emoticon] refused code"), 1);
            continue;
        }
        if (!fetch_and_unpack(code, tmp)) continue;
        QString pack;
        QDir().mkpath(tab_dir());
        move_all_files(QDir(tmp).filePath(QStringLiteral("title")), tab_dir(), false, &pack);
        // This name comes from the move, not from the code checked above, so it gets its own test
        // before it becomes a folder path.
        if (pack.isEmpty() || !is_safe_path_name(pack)) continue;
        const QString folder = QDir(emo_dir()).filePath(pack);
        QDir().mkpath(folder);
        move_all_files(QDir(tmp).filePath(QStringLiteral("emoticon")), folder, false);
        // The next archive starts from an empty unpacking folder.
        QDir(tmp).removeRecursively();
    }
    // The order matters: the favourites are compared with the tab pictures still present, so those
    // of a pack deleted here go too.
    PL_del_emoticon(server);
    PL_update_emoticon_favor(server, favourites_file);
    // Clears what a pack skipped after unpacking left behind.
    if (QFileInfo::exists(tmp)) QDir(tmp).removeRecursively();
}

bool PL_fetch_emoticon_group(const QString& code) {
    if (!is_safe_path_name(code)) return false;
    // Counted as a running download: the program's end waits for it.
    ++g_running;
    // Counts down on every way out, exceptions included. Being declared before the lock, it is
    // destroyed after it, so the count falls only once the mutex is free.
    struct TDone {
        ~TDone() { --g_running; }
    } done;
    std::lock_guard one(g_one_download);
    const QString folder = QDir(emo_dir()).filePath(code);
    const QString tmp = QDir(emo_dir()).filePath(QStringLiteral("emoticon_tmp"));
    bool any = false;
    if (fetch_and_unpack(code, tmp)) {
        // Only the pictures: the tab picture would offer the pack in the picker as an own one.
        QDir().mkpath(folder);
        move_all_files(QDir(tmp).filePath(QStringLiteral("emoticon")), folder, false);
        // True when the folder holds anything, even from an earlier fetch; a failed download
        // leaves the result false whatever is there.
        any = !QDir(folder).isEmpty();
    }
    if (QFileInfo::exists(tmp)) QDir(tmp).removeRecursively();
    add_log(QStringLiteral("[PL_fetch_emoticon_group] %1 %2").arg(code, any ? "OK" : "FAIL"), 3);
    return any;
}

void PL_start_emoticon_download(const QString& codes, const QString& favourites_file) {
    if (!config()->Env_emoticon_use_sync) return;
    // Raised before the task is queued, so a wait begun right after this call already sees it.
    ++g_running;
    start_in_pool(nullptr, [codes, favourites_file] {
        // An exception that skipped the countdown would leave g_running above zero, and each later
        // wait would last its full time.
        try {
            PL_download_emoticon(codes, true, favourites_file);
        } catch (...) {
        }
        --g_running;
    });
}

bool wait_emoticon_download(int ms) {
    // Only the download is waited for, not the pool's other tasks.
    QElapsedTimer waited;
    waited.start();
    while (g_running > 0 && waited.elapsed() < ms) QThread::msleep(10);
    // Read afresh, so a download that ends just at the time limit still counts as finished. With
    // ms 0 this only reports the present state.
    return g_running == 0;
}
