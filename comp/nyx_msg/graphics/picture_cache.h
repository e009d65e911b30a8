// The one decoded-picture cache of the painters: skin and profile pictures decoded once per
// path and scale and kept (implicitly shared QImage), so no paint reads or decodes a file.
// Bytes come from the picture byte caches of the skin when they hold the path, else from the
// file. Bounded by pixel memory, least recently used dropped first; cleared at skin change.
//
// Threads: any (one lock).
#pragma once

#include <QImage>
#include <QString>

// The picture of the path at scale percent (100: its own size), premultiplied ARGB32; null
// when the file is missing or not a picture. Failures are not kept, so a picture that arrives later
// is found.
[[nodiscard]] QImage gfx_cached_picture(const QString& path, int scale = 100);
// Drops every scale of one path; callers that rewrite a picture file (a downloaded profile
// picture, a reloaded button picture) call it so the next paint decodes the new bytes.
void gfx_forget_cached_picture(const QString& path);
void gfx_clear_picture_cache();
[[nodiscard]] int gfx_picture_cache_count();
// Pictures read and decoded since the program started (every miss of the cache).
[[nodiscard]] long long gfx_picture_cache_misses();
