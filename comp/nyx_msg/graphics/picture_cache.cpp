// Decoded pictures by path and scale over QCache (cost in KB of pixels).
#include "graphics/picture_cache.h"

#include <QCache>
#include <atomic>
#include <mutex>

#include "config/skin_paths.h"
#include "graphics/picture_formats.h"

namespace {

constexpr int kCacheKilobytes = 64 * 1024;

// Held for lookups too, because QCache::object moves the entry it finds to the front of the
// recency order.
std::mutex g_lock;
std::atomic<long long> g_misses{0};
QCache<QString, QImage>& cache() {
    static QCache<QString, QImage> c(kCacheKilobytes);
    return c;
}

// The bytes of a skin picture held by one of the byte caches, else of the file.
QByteArray picture_bytes(const QString& path) {
    // The first list with a nonempty stream for the path wins; an entry whose stream is empty does
    // not end the search.
    for (const TNY_image_cache* list :
         {&tree_button_cache, &state_icon_cache, &state_small_icon_cache, &view_icon_cache,
          &chat_kind_icon_cache, &agile_icon_cache, &svc_tab_icon_cache, &open_chat_icon_cache,
          &profile_picture_cache, &ipphone_icon_cache, &day_state_icon_cache,
          &profile_state_icon_cache}) {
        if (const TNYX_btn_memory* m = list->find(path); m && !m->btn_stream.isEmpty())
            return m->btn_stream;
    }
    QByteArray bytes;
    (void)gfx_load_file_to_stream(path, &bytes);
    return bytes;
}

}  // namespace

QImage gfx_cached_picture(const QString& path, int scale) {
    if (path.isEmpty() || scale <= 0) return {};
    const QString key = QString::number(scale) + u'|' + path;
    {
        std::lock_guard lock(g_lock);
        // Copied while the lock is held: the cache owns the pointed-to image and may delete it on
        // a later insert.
        if (const QImage* hit = cache().object(key)) return *hit;
    }
    // Reading and decoding run unlocked, so a slow file holds up no other thread; two threads
    // missing one key both decode, and the later insert replaces the earlier entry.
    ++g_misses;
    QImage img = gfx_load_picture_stream(picture_bytes(path));
    if (img.isNull()) return img;
    if (scale != 100) {
        // A side does not fall to 0: 3 pixels at 20 percent give 60 / 100 = 0, raised to 1.
        const int w = std::max(1, int(qint64(img.width()) * scale / 100));
        const int h = std::max(1, int(qint64(img.height()) * scale / 100));
        if (qint64(w) * h > 64LL * 1024 * 1024) return {};
        img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Kept premultiplied: that is the form QPainter blends without converting on each paint.
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int cost = std::max<qint64>(1, img.sizeInBytes() / 1024);
    std::lock_guard lock(g_lock);
    // The cache owns the new image and deletes it at once when its cost exceeds the whole budget;
    // the caller still has img.
    cache().insert(key, new QImage(img), cost);
    return img;
}

void gfx_forget_cached_picture(const QString& path) {
    std::lock_guard lock(g_lock);
    const QString suffix = u'|' + path;
    for (const QString& key : cache().keys())
        if (key.endsWith(suffix)) cache().remove(key);
}

void gfx_clear_picture_cache() {
    std::lock_guard lock(g_lock);
    cache().clear();
}

int gfx_picture_cache_count() {
    std::lock_guard lock(g_lock);
    return int(cache().count());
}

long long gfx_picture_cache_misses() {
    return g_misses.load();
}
