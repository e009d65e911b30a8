// The HTTP downloads on any server answers, over loopback: the input holds the replies,
// separated by 0x01 bytes, each led by one byte that picks the status, the content type and
// the faults (a body cut short, a wrong announced length), answered in turn to the requests of
// the file and memory helpers of the internet transfers, the link-preview reads, a form post,
// the picture queue's cache rules (HEAD, then GET), a server image and an emoticon pack.
// A download that fails leaves no file and no ".part" behind; every file a reply names lands
// in its folder.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/folders.h"
#include "fuzz_support.h"
#include "model/contacts_item.h"
#include "net/internet_transfer.h"
#include "peers/http_peer.h"
#include "web/emoticon_packs.h"
#include "web/picture_queue.h"

namespace {

// The replies of the current input, in turn (the last one again once they run out).
class TReplies {
public:
    void set(const QList<QByteArray>& parts) {
        std::lock_guard g(lock_);
        parts_ = parts;
        next_ = 0;
    }
    THttpPeerReply next(const THttpPeerRequest& request) {
        QByteArray part;
        {
            std::lock_guard g(lock_);
            if (!parts_.isEmpty()) part = parts_[std::min<qsizetype>(next_++, parts_.size() - 1)];
        }
        static const int kStatus[] = {200, 200, 200, 206, 301, 304, 404, 500};
        const std::uint8_t pick = part.isEmpty() ? 0 : std::uint8_t(part[0]);
        THttpPeerReply reply;
        reply.body = part.mid(1);
        reply.status = kStatus[pick & 7];
        static const QByteArray kTypes[] = {"image/png", "text/html; charset=euc-kr",
                                            "application/zip", "text/plain; charset=utf-8"};
        reply.content_type = kTypes[(pick >> 3) & 3];
        if (pick & 0x20) reply.cut_after = reply.body.size() / 2;
        if (pick & 0x40) reply.announce_length = reply.body.size() + 7;
        if (request.method == "HEAD") {
            reply.announce_length = reply.body.size();
            reply.body.clear();
        }
        return reply;
    }

private:
    std::mutex lock_;
    QList<QByteArray> parts_;
    qsizetype next_ = 0;
};

struct World {
    TReplies replies;
    THttpPeer peer{[this](const THttpPeerRequest& r) { return replies.next(r); }};
    QString files;
    World() {
        fuzz_user_set_up(QStringLiteral("kim"));
        make_folder_tree();
        files = fuzz_application() + QStringLiteral("/files");
        QDir().mkpath(files);
        const int port = peer.port();
        update_config([port](TNY_dadi_config& c) {
            c.Env_http_ip = QStringLiteral("127.0.0.1");
            c.Env_http_port = port;
            c.Env_use_ssl_handler = false;
            c.Env_use_proxy = false;
            c.Env_user_info_company = QStringLiteral("LOCAL");
            c.Env_user_info_url = QStringLiteral("NO");
            c.Env_use_picture = true;
            c.Env_emoticon_use_sync = true;
        });
        TNY_internet_timeouts t;
        t.connect_ms = 1000;
        t.io_ms = 1000;
        t.preview_connect_ms = 1000;
        t.whole_ms = 3000;
        set_internet_timeouts(t);
        auto* u = new TNY_contacts_item;
        u->user_id = QStringLiteral("lee");
        u->user_name = QStringLiteral("Lee");
        register_contacts_item(u, false);
    }
};

bool inside(const QString& path, const QString& folder) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath())
        .startsWith(QDir::cleanPath(folder) + u'/');
}

// No ".part" file is left anywhere under folder.
void check_no_part_files(const QString& folder) {
    QDirIterator it(folder, {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World w;
    w.replies.set(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x01'));
    const QString base = w.peer.url();

    const QString file = w.files + QStringLiteral("/down.bin");
    QFile::remove(file);
    const QString result = TOnInterNetDownLoad::GetHttpFile(base + "/file/down.bin", file, {});
    const int code = get_http_result_code(result);
    if ((code < 0 || code > 299) && QFileInfo::exists(file)) __builtin_trap();
    QFile::remove(file);
    (void)TOnInterNetDownLoad::GetHttpData(base + "/data");
    (void)TOnInterNetDownLoad::GetUrlToHtml(base + "/page");
    (void)TOnInterNetDownLoad::GetUrlContent(base + "/page");
    QByteArray head, body;
    (void)TOnInterNetDownLoad::DoHttpRequest(false, QStringLiteral("POST"),
                                             QStringLiteral("application/json"), {}, base + "/post",
                                             &head, "{}", &body, {}, {});
    (void)get_content_length(QString::fromLatin1(head));
    (void)html_img_sources(QString::fromUtf8(body));

    TNY_dadi_get_picture request(upict_none);
    request.user_id = QStringLiteral("lee");
    int counter = 0;
    (void)get_image_server(request, counter, {});
    const QString cache = folder_tree().picture_cache_dir;
    for (const QString& name : QDir(cache).entryList(QDir::Files))
        if (!name.startsWith(QStringLiteral("lee"))) __builtin_trap();

    const QString images = w.files + QStringLiteral("/images");
    QDir().mkpath(images);
    QString image;
    if (download_image_package(base + "/img/pic.png", images, false, &image) && !image.isEmpty() &&
        !inside(image, images))
        __builtin_trap();
    QDir(images).removeRecursively();

    PL_download_emoticon(QStringLiteral("P1"), true, w.files + QStringLiteral("/kim_fav.dat"));
    check_no_part_files(fuzz_application());
    return 0;
}
