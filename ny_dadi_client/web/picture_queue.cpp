// The picture requests, their queue and the picture server calls.
#include "web/picture_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <cstdio>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/cipher_hash.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/http_client.h"
#include "net/internet_transfer.h"
#include "platform/context_post.h"

namespace {

// Fetches profile and package pictures over HTTP and keeps them as files. Queued requests are
// taken by one worker, which hands them to get_image_server; other callers run that function
// directly with a counter of their own. It works out the URL and the target file, tries local
// copies, asks for the size with HEAD and loads the body with GET when the sizes differ. Results
// come back in the request's flags, the files and an event that may be held back for a batch.
// Uploads, deletions and emoticon archives bypass the queue, which accepts requests only after
// start_picture_queue.
constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
constexpr char kUserIdMark[] = "(%USER_ID%)";

std::unique_ptr<TNY_dadi_get_picture_queue> g_queue;
std::mutex g_own_lock;
QString g_own_picture;

bool http_ok(int code) {
    // Accepts 0 to 299, so negative codes and redirects such as 302 count as failures.
    return code >= 0 && code < 300;
}

// Writes bytes to "<file>.part" and renames it over file, so that a failed write keeps the
// file that was there.
bool write_file_atomic(const QString& file, const QByteArray& bytes) {
    const QString part = file + QStringLiteral(".part");
    {
        // The scope ends before the rename, so the file is closed and its buffered bytes are
        // handed over first.
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        if (f.write(bytes) != bytes.size()) {
            f.close();
            QFile::remove(part);
            return false;
        }
    }
    // std::rename replaces an existing target on POSIX systems, while QFile::rename refuses when
    // the target exists.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) !=
        0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

// The in-memory picture cache belongs to the main thread: the queue thread hands the file
// over instead of touching it. A file written anew also leaves the decoded pictures, which the
// paints would otherwise go on drawing from the old bytes.
void register_file(const QString& file, bool rewritten = false) {
    // This runs at once on the calling thread, before the main thread is asked to register the
    // file.
    if (rewritten) gfx_forget_cached_picture(file);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread()) {
        add_image_cache(profile_picture_cache, file, true);
        return;
    }
    // The name is captured by value, because this function returns before the posted call runs.
    post_to_context(app, [file] { add_image_cache(profile_picture_cache, file, true); });
}

// Fires the event once the counter passed a batch, then starts the next batch.
void fire_batch(int& counter, const TNY_picture_after_run& event, TNY_dadi_get_picture& r,
                const char* tag) {
    // The counter has to exceed the batch size, not just reach it. It then restarts at 0 even when
    // no handler is set.
    if (counter <= kPictureBatch) return;
    counter = 0;
    if (event) {
        add_log(QStringLiteral(">>> AOnAfterDoRun-") + QLatin1String(tag), 0);
        event(r.Owner, &r);
    }
}

// The URL's last path segment: after the last "/", then the last "?", then the last "=".
QString last_segment(const QString& url) {
    QString s = url.mid(url.lastIndexOf(u'/') + 1);
    s = s.mid(s.lastIndexOf(u'?') + 1);
    return s.mid(s.lastIndexOf(u'=') + 1);
}

qint64 local_size(const QString& file) {
    // The ".inf" file holds the size the server sent. A stored profile picture is reduced, so its
    // own size would not match the server's; the file size is used when no such number was saved.
    qint64 n = read_int_file(file + QStringLiteral(".inf"));
    if (n <= 0) n = get_file_size(file);
    return n;
}

QString request_url(const TNY_dadi_get_picture& r, const QString& url) {
    QString u = url;
    // The id is filled in before encoding, so that it is encoded along with the rest of the URL.
    u.replace(QLatin1String(kUserIdMark), r.user_id);
    return url_encode_uri(u);
}

bool is_reserved(const QString& id) {
    // These two system ids have fixed pictures in the skin folder (see get_user_picture_file), so
    // nothing is requested for them.
    return id == velmor_sys_chat_bot || id == velmor_sys_birthday;
}

bool fires_at_once(TNY_picture_thread_type t) {
    return t == upict_chat_item || t == upict_inout_item || t == upict_all_item;
}

// Stores a profile picture reduced to the cache size (the bytes as they came when they do not
// decode) and its ".inf"; true when the file was written.
bool store_profile_picture(TNY_dadi_get_picture& r, const QString& file, const QByteArray& body,
                           qint64 old_size, int& counter, const TNY_picture_after_run& event) {
    QByteArray reduced;
    QString error;
    gfx_resize_picture_stream(body, &reduced, kPictureMaxSide, &error, true, kPictureMaxSide);
    // Both tests are needed: a resize that reports no error but yields no bytes must not replace
    // the picture with an empty file.
    const bool pic_ok = error.isEmpty() && !reduced.isEmpty();
    const bool written = write_file_atomic(file, pic_ok ? reduced : body);
    // Records the size as received, not as reduced: for a 90000-byte picture stored in 6000 bytes
    // it says 90000, so the next HEAD with 90000 saves the GET. It is written after the picture
    // succeeded; otherwise a failed write would make the old picture look current.
    if (written) write_file_atomic(file + QStringLiteral(".inf"), QByteArray::number(body.size()));
    // After a failed write the file is still registered, but the decoded picture is kept because
    // the old bytes are still valid.
    register_file(file, written);
    add_log(QStringLiteral("The local size(%1) new file size(%2). user_id[%3] picture[%4] "
                           "FL_pic_ok[%5]")
                .arg(old_size)
                .arg(body.size())
                .arg(r.user_id, file, pic_ok ? QStringLiteral("True") : QStringLiteral("False")),
            0);
    if (!event || !written) return written;
    // These types report each stored picture right away; the others wait for the batch.
    if (fires_at_once(r.pic_type)) {
        add_log(QStringLiteral("read picture file....") + file, 0);
        event(r.Owner, &r);
    } else {
        add_log(QStringLiteral("read picture file....[%1] %2").arg(r.user_id).arg(counter), 0);
        fire_batch(counter, event, r, "3");
    }
    return written;
}

// A server image: the extension follows the bytes (or the name in lower case, ".img" read as
// ".jpg").
void store_image_package(TNY_dadi_get_picture& r, QString file, const QByteArray& body) {
    // The bytes decide first. When they are not recognised, "cat.IMG" becomes "cat.jpg" and a name
    // without a suffix stays without one.
    QString ext = gfx_detect_image_ext(body);
    const QFileInfo info(file);
    if (ext.isEmpty()) {
        ext = info.suffix().toLower();
        if (ext == QLatin1String("img")) ext = QStringLiteral("jpg");
        if (!ext.isEmpty()) ext.prepend(u'.');
    }
    // completeBaseName() cuts only the last suffix, so "a.b.png" keeps "a.b".
    file = info.path() + u'/' + info.completeBaseName() + ext;
    // The path may differ from the one set before the download, and download_image_package hands
    // this field to its caller.
    r.downfilename = file;
    add_log(QStringLiteral(">>> Rename : ") + file, 0);
    write_file_atomic(file, body);
}

QString error_line(const TNY_dadi_get_picture& r, int status) {
    return QStringLiteral("[HTTP error] user_id[%1] picture[%2] error code[%3]")
        .arg(r.user_id, r.user_pic_pos)
        .arg(status);
}

QByteArray multipart_boundary() {
    // 64 random bits make it very unlikely that the picture's bytes contain the boundary.
    return QByteArrayLiteral("----NyPicture") +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

void add_field(QByteArray& body, const QByteArray& boundary, const char* name,
               const QString& value) {
    // Writes the delimiter in front of the part; the caller has to add the closing delimiter after
    // the last part.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            value.toUtf8() + "\r\n";
}

QString post_multipart(const QByteArray& boundary, const QByteArray& body) {
    const QString type = QStringLiteral("multipart/form-data; boundary=") + boundary;
    add_log(QStringLiteral("[put_image_server] content_type = ") + type, 0);
    // The body goes to the bare server address; the CMD field tells an upload from a deletion.
    return TOnInterNetDownLoad::DoHttpRequest(false, QStringLiteral("PUT_IMAGE"), type, {},
                                              picture_server_base(*config()), nullptr, body,
                                              nullptr, {}, {});
}

}  // namespace

// ---- requests and the queue -----------------------------------------------------------------

TNY_dadi_get_picture::TNY_dadi_get_picture(TNY_picture_thread_type type) : pic_type(type) {
    // A new request starts with the queue's current cache setting, or with the member's own
    // default when no queue exists.
    if (g_queue) ReadCache = g_queue->ReadCache.load();
}

void TNY_dadi_get_picture::Assign(const TNY_dadi_get_picture& other) {
    // Copies what describes the request. The target folder and the results (downfilename,
    // http_error, failConnect) stay as they are in this object.
    pic_type = other.pic_type;
    user_id = other.user_id;
    user_name = other.user_name;
    user_pic_pos = other.user_pic_pos;
    Owner = other.Owner;
    ReadCache = other.ReadCache;
    force_refresh = other.force_refresh;
}

TNY_dadi_get_picture_queue::TNY_dadi_get_picture_queue() {
    ThreadName = QStringLiteral("NY_dadi_get_picture_queue");
}

TNY_dadi_get_picture_queue::~TNY_dadi_get_picture_queue() {
    // The worker has to end here, in the derived destructor: it runs DoRun and uses members of
    // this class, which are gone once the base destructor starts.
    StopAndJoin();
}

void TNY_dadi_get_picture_queue::SetOnAfterDoRun(TNY_picture_after_run handler) {
    // The worker copies the handler under the same lock, so it can be exchanged while requests
    // run.
    std::lock_guard g(handler_lock_);
    FOnAfterDoRun = std::move(handler);
}

void TNY_dadi_get_picture_queue::DoRun() {
    std::unique_ptr<TNY_dadi_get_picture> r = Pop();
    if (!r) return;
    add_log(QStringLiteral("Run a thread (%1) user_id[%2] picture[%3]")
                .arg(ThreadName, r->user_id, r->user_pic_pos),
            0);
    TNY_picture_after_run event;
    {
        std::lock_guard g(handler_lock_);
        // The handler is copied so that it runs without the lock; a handler that calls
        // SetOnAfterDoRun would otherwise block on itself.
        event = FOnAfterDoRun;
    }
    // The atomic is copied into a plain int for the call and stored back, which carries the batch
    // count from one request to the next.
    int counter = refresh_count_.load();
    get_image_server(*r, counter, event);
    refresh_count_ = counter;
}

void start_picture_queue() {
    if (g_queue) return;
    g_queue = std::make_unique<TNY_dadi_get_picture_queue>();
    add_log(QStringLiteral("Create a thread (NY_dadi_get_picture_queue)"), 3);
    g_queue->Start(true);
}

void free_picture_queue() {
    // Destroying the queue joins its worker, so a request under way can delay this call.
    // Afterwards picture_queue() is null and new requests are refused.
    g_queue.reset();
}

TNY_dadi_get_picture_queue* picture_queue() {
    return g_queue.get();
}

bool queue_picture_request(std::unique_ptr<TNY_dadi_get_picture> request) {
    // A request refused here is freed on return, since this parameter owns it.
    if (!g_queue || !request) return false;
    return g_queue->Add(request);
}

bool request_user_picture(const TNY_contacts_item* contact, TNY_picture_thread_type type,
                          bool check_server) {
    auto r = std::make_unique<TNY_dadi_get_picture>(type);
    if (contact) {
        // The fields are copied under the registry lock, so the worker has no need to touch the
        // contact later.
        TNY_registry_lock lock;
        r->user_id = contact->user_id;
        r->user_pic_pos = contact->user_picture_pos;
        r->user_name = contact->user_name;
    } else {
        // No contact means the end of a series: the marker makes get_image_server fire the event
        // without waiting for a full batch.
        r->user_id = QLatin1String(kPictureEndMarker);
    }
    add_log(QStringLiteral("[upict_buddy_treeview] Call user picture from a http server. "
                           "user id[%1]")
                .arg(r->user_id),
            0);
    // With the cache setting off, an existing file is compared with the server's size instead of
    // being accepted as it is.
    if (check_server) r->ReadCache = false;
    return queue_picture_request(std::move(r));
}

// ---- one request ------------------------------------------------------------------------------

bool get_image_server(TNY_dadi_get_picture& r, int& counter, const TNY_picture_after_run& event) {
    if (r.user_id == QLatin1String(kPictureEndMarker)) {
        add_log(QStringLiteral("[get_image_server] END...."), 0);
        if (event) event(r.Owner, &r);
        return true;
    }
    // An empty id counts as done; it neither raises the counter nor sends anything.
    if (r.user_id.isEmpty()) return true;
    const bool package = r.user_id == QLatin1String(kPictureImagePackage);
    const auto c = config();
    ++counter;
    // For a package the position field is itself the URL; for a person the URL is built from the
    // settings.
    const QString url = package ? r.user_pic_pos : get_picture_url(*c, r.user_pic_pos);
    add_log(QStringLiteral("[get_image_server] user_id[%1] pic url[%2] Fuser_pic_pos[%3] "
                           "ARefreshCount[%4]")
                .arg(r.user_id, mask_url_query(url), r.user_pic_pos)
                .arg(counter),
            0);
    // "NO" stands for no picture. The request ends without setting an error flag.
    if (url.trimmed().isEmpty() || url == QLatin1String("NO")) {
        add_log(QStringLiteral("[get_image_server] user_id[%1] pic url is space...").arg(r.user_id),
                0);
        return false;
    }
    if (is_reserved(r.user_id)) return false;

    QString file;
    if (!package) {
        // The id names the cache file: an id that is not one safe name is never fetched.
        if (!is_safe_path_name(r.user_id)) {
            r.http_error = true;
            return false;
        }
        const QString changed = folder_tree().picture_change_dir + u'/' + r.user_id;
        // A picture in the change folder wins over both the cache and the server, so no HTTP
        // request is made, whatever ReadCache says.
        if (QFileInfo::exists(changed)) {
            register_file(changed);
            fire_batch(counter, event, r, "1");
            // The next request counts up from -99, so a run of such hits brings no further batch
            // event.
            counter = -99;
            return true;
        }
        file = folder_tree().picture_cache_dir + u'/' + r.user_id;
    } else {
        const QString name = last_segment(url);
        // The name comes from the URL and is joined to a folder, so it has to be a single safe
        // name. A refusal is reported through http_error although nothing was sent.
        if (!is_safe_path_name(name) || r.user_path.isEmpty()) {
            r.http_error = true;
            return false;
        }
        file = r.user_path + u'/' + name;
        // Set before the cache test, so that the caller gets the path when the file is already
        // there.
        r.downfilename = file;
        add_log(QStringLiteral(">>> ") + file, 0);
    }

    qint64 local = 0;
    if (QFileInfo::exists(file)) {
        if (r.ReadCache) {
            add_log(QStringLiteral("It read the user picture from cache file(%1). filename : %2")
                        .arg(counter)
                        .arg(file),
                    0);
            // False means here that nothing was fetched; both error flags stay unset.
            if (package) return false;
            register_file(file);
            fire_batch(counter, event, r, "2");
            return true;
        }
        local = local_size(file);
        add_log(QStringLiteral("The local size is %1) filename : %2").arg(local).arg(file), 0);
    }

    const QString fetch_url = request_url(r, url);
    if (fetch_url.isEmpty()) {
        // A URL that encodes to nothing is reported as a failed connection.
        r.failConnect = true;
        return false;
    }
    QByteArray head;
    const QString head_result = TOnInterNetDownLoad::DoHttpRequest(
        true, QStringLiteral("HEAD"), QLatin1String(kFormContentType), {}, fetch_url, &head, {},
        nullptr, {}, {});
    const int head_code = get_http_result_code(head_result);
    if (!http_ok(head_code)) {
        r.http_error = true;
        // failConnect is set in addition to http_error for network errors and for the codes 404
        // and 405; a 500 sets http_error alone.
        if (is_wininet_net_error(head_code) || head_code == 404 || head_code == 405)
            r.failConnect = true;
        add_log(error_line(r, head_code), 0);
        return false;
    }
    const qint64 server = get_content_length(QString::fromLatin1(head));
    // local stays 0 when there is no file, so the second test keeps a reported length of 0 from
    // passing as a match.
    if (local == server && local > 0) {
        register_file(file);
        add_log(QStringLiteral("The local size(%1) is same to the erver size(%2). user_id[%3] "
                               "picture[%4]")
                    .arg(local)
                    .arg(server)
                    .arg(r.user_id, r.user_pic_pos),
                0);
        fire_batch(counter, event, r, "4");
        counter = -99;
        return true;
    }

    QByteArray body;
    const QString get_result = TOnInterNetDownLoad::DoHttpRequest(
        false, QStringLiteral("GET"), QLatin1String(kFormContentType), {}, fetch_url, nullptr, {},
        &body, {}, {});
    const int get_code = get_http_result_code(get_result);
    if (!http_ok(get_code)) {
        r.http_error = true;
        add_log(error_line(r, get_code), 0);
        return false;
    }
    add_log(QStringLiteral("[HTTP] user_id[%1] FL_filename[%2] size[%3]")
                .arg(r.user_id, file)
                .arg(body.size()),
            0);
    // An answer without a body leaves the file that is there untouched, and the request still
    // counts as done.
    if (!body.isEmpty()) {
        if (package)
            store_image_package(r, file, body);
        else
            store_profile_picture(r, file, body, local, counter, event);
    }
    return true;
}

void fetch_user_picture_now(const TNY_contacts_item* contact) {
    if (!contact) return;
    TNY_dadi_get_picture r(upict_none);
    {
        TNY_registry_lock lock;
        r.user_id = contact->user_id;
        r.user_name = contact->user_name;
        r.user_pic_pos = contact->user_picture_pos;
    }
    // No event is passed, so the counter serves just this call. The HTTP requests block the
    // caller.
    int counter = 0;
    get_image_server(r, counter, {});
}

void fetch_link_dadi_icon(const QString& system_name, const QString& icon_url) {
    if (QUrl(icon_url).host().isEmpty()) return;
    TNY_dadi_get_picture r(upict_none);
    // The system name serves as the id, so it names the cache file and has to pass the safe-name
    // test.
    r.user_id = r.user_name = system_name;
    r.user_pic_pos = icon_url;
    int counter = 0;
    get_image_server(r, counter, {});
}

bool download_image_package(const QString& url, const QString& folder, bool read_cache,
                            QString* out_file) {
    if (url.trimmed().isEmpty()) return false;
    TNY_dadi_get_picture r(upict_none);
    // The marker id switches get_image_server to the package branch, which takes the folder from
    // user_path and stores the bytes without reducing them.
    r.user_id = QLatin1String(kPictureImagePackage);
    r.user_name = QStringLiteral("NO");
    r.user_pic_pos = url;
    r.user_path = folder;
    r.ReadCache = read_cache;
    int counter = 0;
    get_image_server(r, counter, {});
    // The flags decide, not the return value, because a file found in the cache makes
    // get_image_server return false.
    if (r.failConnect || r.http_error) return false;
    if (out_file) *out_file = r.downfilename;
    return true;
}

// ---- URLs and local files ---------------------------------------------------------------------

QString picture_server_base(const TNY_dadi_config& c) {
    // There is no slash at the end, so the paths added to it have to begin with one.
    return (c.Env_use_ssl_handler ? QStringLiteral("https://") : QStringLiteral("http://")) +
           c.Env_http_ip + u':' + QString::number(c.Env_http_port);
}

QString get_picture_url(const TNY_dadi_config& c, const QString& pos) {
    const QString u = c.Env_user_info_url;
    // The upper-casing lets the setting be written in either case.
    const QString mode = c.Env_user_info_company.toUpper();
    const QString base = picture_server_base(c);
    if (mode == QLatin1String("VELMOR") || mode == QLatin1String("LOCAL")) {
        const QString ut = u.trimmed();
        // In these two modes a configured URL wins over the person's position; "NO" or a blank one
        // counts as not configured.
        if (!ut.isEmpty() && ut != QLatin1String("NO")) return u;
        if (pos.trimmed().isEmpty())
            return base + QStringLiteral("/picture/") + QLatin1String(kUserIdMark) +
                   QStringLiteral(".jpg");
        return base + QStringLiteral("/picture/") + pos;
    }
    // In this mode the position is a complete URL, and the configured one stands in when it is
    // blank.
    if (mode == QLatin1String("HTTP")) return pos.trimmed().isEmpty() ? u : pos;
    // In other modes the position "7/a.jpg" gives the server address followed by
    // "/picture/7/a.jpg"; an empty one gives the configured URL.
    return pos.isEmpty() ? u : base + QStringLiteral("/picture/") + pos;
}

QString get_cached_picture_file(const QString& user_id) {
    const QString file = cached_person_picture(user_id);
    if (!file.isEmpty()) return file;
    // A person without a picture gets the default the person lists draw for him, chosen by his
    // name: the same person looks the same in a list and beside it.
    QString key = user_id;
    {
        TNY_registry_lock lock;
        if (const TNY_contacts_item* user = find_contacts_item_of_id(user_id);
            user && !user->user_name.isEmpty())
            key = user->user_name;
    }
    return default_person_picture(key);
}

QString get_user_picture_file(const TNY_contacts_item* contact) {
    QString id;
    if (contact) {
        // The id is copied out, so the lock is not held during the file lookups below.
        TNY_registry_lock lock;
        id = contact->user_id;
    }
    // With pictures switched off the cache is not consulted, and the system users get a default
    // picture as well.
    if (!config()->Env_use_picture) return default_person_picture(id);
    if (id == velmor_sys_chat_bot) return skin_dir() + QStringLiteral("chat_bot_person.png");
    if (id == velmor_sys_birthday) return skin_dir() + QStringLiteral("birth_person.png");
    return get_cached_picture_file(id);
}

QString default_user_picture(const QString& name) {
    return default_person_picture(name);
}

bool is_default_user_picture(const QString& file) {
    // Both tests are needed: a file elsewhere whose name merely begins with "no_person", such as
    // one named after a user id, is no default picture.
    return file.startsWith(skin_dir()) &&
           QFileInfo(file).fileName().startsWith(QLatin1String("no_person"));
}

// ---- the own picture and emoticon packs ---------------------------------------------------------

QString own_picture_file() {
    // Returns a copy made under the lock, so the caller can use it while another thread sets a new
    // path.
    std::lock_guard g(g_own_lock);
    return g_own_picture;
}

void set_own_picture_file(const QString& file) {
    std::lock_guard g(g_own_lock);
    g_own_picture = file;
}

bool put_image_server(TNY_dadi_get_picture& r, const QString& source) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // The bytes are kept in memory because they are needed twice, for the upload and for the local
    // copy.
    const QByteArray bytes = in.readAll();
    in.close();
    const QByteArray boundary = multipart_boundary();
    QByteArray body;
    add_field(body, boundary, "CMD", QStringLiteral("PROFILE_PICTURE_UPDATE"));
    add_field(body, boundary, "USER_ID", r.user_id);
    // The file part is written by hand, since add_field writes text values without a file name or
    // content type. The last delimiter ends in "--", which closes the body.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"PIC_FILE\"; filename=\"" +
            QFileInfo(source).fileName().toUtf8() + "\"\r\nContent-Type: image/jpg\r\n\r\n" +
            bytes + "\r\n--" + boundary + "--\r\n";
    const int code = get_http_result_code(post_multipart(boundary, body));
    if (!http_ok(code)) {
        add_log(error_line(r, code), 0);
        return false;
    }
    add_log(QStringLiteral("[put_image_server] ") + source, 0);
    const QString own = own_user_id();
    // The upload has succeeded by now, so trouble with the local copy no longer changes the
    // result.
    if (!is_safe_path_name(own)) return true;
    const QString copy = folder_tree().picture_cache_dir + u'/' + own;
    if (write_file_atomic(copy, bytes)) {
        {
            std::lock_guard g(g_own_lock);
            // A path that is already set is kept; the copy is used only when there is none.
            if (g_own_picture.isEmpty()) g_own_picture = copy;
        }
        // The name is the same but the bytes are new, so the decoded picture has to be dropped.
        register_file(copy, true);
    }
    return true;
}

bool del_image_server(TNY_dadi_get_picture& r) {
    const QByteArray boundary = multipart_boundary();
    QByteArray body;
    add_field(body, boundary, "CMD", QStringLiteral("PROFILE_PICTURE_DELETE"));
    add_field(body, boundary, "USER_ID", r.user_id);
    body += "--" + boundary + "--\r\n";
    const int code = get_http_result_code(post_multipart(boundary, body));
    if (!http_ok(code)) {
        add_log(error_line(r, code), 0);
        return false;
    }
    // Local state changes only after the server has confirmed; a failed deletion keeps the picture
    // in use.
    set_own_picture_file({});
    if (is_safe_path_name(r.user_id)) {
        const QString file = folder_tree().picture_cache_dir + u'/' + r.user_id;
        QFile::remove(file);
        // The size file has to go with the picture, because local_size prefers its number to the
        // real file size.
        QFile::remove(file + QStringLiteral(".inf"));
        gfx_forget_cached_picture(file);
    }
    return true;
}

void get_emoticon_server(TNY_dadi_get_picture& r, QString* out_file) {
    // Cleared first, so the early returns below leave it empty.
    if (out_file) out_file->clear();
    const QString url = r.user_pic_pos;
    // The code is what follows the last "=": "/emo_file_load?emo_code=cat" gives "cat", stored as
    // "cat.zip".
    const QString code = url.mid(url.lastIndexOf(u'=') + 1);
    add_log(QStringLiteral("[get_emoticon_server] emoticon url[%1]").arg(mask_url_query(url)), 0);
    if (url.trimmed().isEmpty() || url == QLatin1String("NO")) {
        add_log(QStringLiteral("[get_emoticon_server] emoticon url[%1] emoticon url is null...")
                    .arg(mask_url_query(url)),
                0);
        return;
    }
    // The pack code names the file: an unsafe one is not fetched.
    if (!is_safe_path_name(code + QStringLiteral(".zip"))) {
        r.http_error = true;
        return;
    }
    const QString file = folder_tree().emoticons_dir + u'/' + code + QStringLiteral(".zip");
    QByteArray body;
    const QString result = TOnInterNetDownLoad::DoHttpRequest(
        false, QStringLiteral("GET"), QLatin1String(kFormContentType), {}, url_encode_uri(url),
        nullptr, {}, &body, {}, {});
    if (!http_ok(get_http_result_code(result))) {
        r.http_error = true;
        add_log(QStringLiteral("[HTTP error] emoticon url[%1]").arg(mask_url_query(url)), 0);
        return;
    }
    add_log(QStringLiteral("[HTTP] emoticon url[%1] FL_filename[%2] size[%3]")
                .arg(mask_url_query(url), file)
                .arg(body.size()),
            0);
    // An empty body writes nothing, so an archive from an earlier download stays as it was.
    if (!body.isEmpty()) write_file_atomic(file, body);
    // The path is handed out when the file exists, which includes such an earlier archive.
    if (out_file && QFileInfo::exists(file)) *out_file = file;
}
