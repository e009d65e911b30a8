// Painting through the graphics helpers.
//   BM_SkinPngCached / BM_SkinPngDecodeEach: a 40 x 40 skin PNG painted 10,000 times through a
//     canvas on a window-like surface (a premultiplied image under the caller's painter, as in
//     a paint event) from the decoded-picture cache, against reading and decoding the file for
//     each paint.
//   BM_GradientDown / BM_QLinearGradient: a 1,920 x 1,080 top-to-bottom gradient of 1-pixel
//     bands against QPainter filling the same rectangle with a QLinearGradient.
//   BM_PhotoThumbnail: a camera's 12-megapixel photo (4,000 x 3,000 JPEG) made into a chat
//     line's thumbnail (fitted into 300 x 300), decoded at the smallest size that still fills
//     the box, against decoding it whole and scaling that; nine runs a side, interleaved.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "bench_support.h"
#include "graphics/draw_helpers.h"
#include "graphics/picture_cache.h"
#include "graphics/picture_formats.h"
#include "ratio_reporter.h"

namespace {

// Each comparison runs two benchmarks on equal work, except the photo one, which times both its
// sides inside a single benchmark. The skin pair shares one generated PNG and the same paint
// positions, and the gradient pair shares size and end colours. main runs them all first, then
// looks up their times in the reporter and prints the two ratios; the photo benchmark reports its
// own through counters and a label.
constexpr int kPaints = 10000;

// The function's statics make the file on the first call and return the same path afterwards. The
// temporary folder is static as well, so the file stays until the program ends. The alpha of 200
// makes each paint blend with what lies under it instead of just copying pixels.
QString skin_png() {
    static QTemporaryDir dir;
    static const QString file = [] {
        QImage img(40, 40, QImage::Format_ARGB32);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) img.setPixel(x, y, qRgba(x * 6, y * 6, 128, 200));
        const QString f = dir.filePath(QStringLiteral("skin.png"));
        img.save(f);
        return f;
    }();
    return file;
}

void BM_SkinPngCached(benchmark::State& state) {
    const QString file = skin_png();
    QImage surface(400, 400, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    // Starting from an empty cache puts the one decode inside the first timed pass, where it is
    // spread over kPaints paints.
    gfx_clear_picture_cache();
    for (auto _ : state) {
        QPainter painter(&surface);
        TNY_canvas canvas(&painter);
        // Positions stay below 360, so the 40-pixel picture always fits the 400-pixel surface and
        // no paint is clipped. Paint 100, for instance, lands at (340, 220).
        for (int i = 0; i < kPaints; ++i)
            canvas.Draw((i * 7) % 360, (i * 13) % 360, gfx_cached_picture(file));
    }
    state.counters["paints"] = kPaints;
}
BENCHMARK(BM_SkinPngCached)->Unit(benchmark::kMillisecond);

void BM_SkinPngDecodeEach(benchmark::State& state) {
    const QString file = skin_png();
    QImage surface(400, 400, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&surface);
        TNY_canvas canvas(&painter);
        // The positions repeat those of the cached benchmark; only the way the picture is obtained
        // differs. The byte array is new for every paint, so nothing read earlier is reused.
        for (int i = 0; i < kPaints; ++i) {
            QByteArray bytes;
            (void)gfx_load_file_to_stream(file, &bytes);
            canvas.Draw((i * 7) % 360, (i * 13) % 360, gfx_load_png_stream(bytes));
        }
    }
    state.counters["paints"] = kPaints;
}
BENCHMARK(BM_SkinPngDecodeEach)->Unit(benchmark::kMillisecond);

void BM_GradientDown(benchmark::State& state) {
    QImage target = gfx_new_bitmap(1920, 1080, clWhite);
    TNY_canvas canvas(&target);
    for (auto _ : state) {
        gfx_gradient_fill(canvas, {0, 0, 1920, 1080}, make_rgb(10, 40, 200), false, gtDown,
                          make_rgb(250, 240, 230));
        // The canvas outlives the loop, so flushing here charges any drawing it still holds to the
        // pass that made it.
        canvas.flush();
    }
}
BENCHMARK(BM_GradientDown)->Unit(benchmark::kMillisecond);

void BM_QLinearGradient(benchmark::State& state) {
    QImage target = gfx_new_bitmap(1920, 1080, clWhite);
    for (auto _ : state) {
        // The painter ends with each pass, which completes its drawing within the measured time.
        QPainter p(&target);
        QLinearGradient g(0, 0, 0, 1080);
        g.setColorAt(0, QColor(10, 40, 200));
        g.setColorAt(1, QColor(250, 240, 230));
        p.fillRect(QRect(0, 0, 1920, 1080), g);
    }
}
BENCHMARK(BM_QLinearGradient)->Unit(benchmark::kMillisecond);

// The seed is fixed, so every run encodes the same picture. The grain gives the JPEG fine detail
// that a smooth gradient would lack.
QByteArray camera_photo() {
    QImage img(4000, 3000, QImage::Format_RGB32);
    std::uint32_t seed = 7;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Unsigned arithmetic wraps, which the generator relies on. The top four bits give 0
            // to 15, so the grain runs from -8 to 7; the first pixel draws 3, a grain of -5, and
            // its channels are clamped to 0. At the other end a channel's base reaches 249, and
            // 249 + 7 would overflow a byte without the clamp.
            seed = seed * 1664525u + 1013904223u;  // a sensor's grain over a smooth scene
            const int grain = int(seed >> 28) - 8;
            row[x] = qRgb(std::clamp(x / 16 + grain, 0, 255), std::clamp(y / 12 + grain, 0, 255),
                          std::clamp((x + y) / 28 + grain, 0, 255));
        }
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 92);
    return out;
}

void BM_PhotoThumbnail(benchmark::State& state) {
    // The photo is encoded before the loop, so only decoding and scaling are compared.
    const QByteArray photo = camera_photo();
    const QSize box(300, 300);
    TSideTimes sides;
    QSize made, made_whole;
    for (auto _ : state)
        sides = alternate_sides(
            9,
            [&] {
                // The target size comes from the photo's natural size, not from the reduced
                // decode: 4,000 x 3,000 fits the box as 300 x 225. Both sides therefore aim at the
                // same thumbnail.
                QSize natural;
                const QImage part = gfx_load_picture_stream_for_box(photo, box, &natural);
                made = part.scaled(gfx_fitted_size(natural, box), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation)
                           .size();
            },
            [&] {
                const QImage whole = gfx_load_picture_stream(photo);
                made_whole = whole
                                 .scaled(gfx_fitted_size(whole.size(), box), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation)
                                 .size();
            });
    // The benchmark's own time covers all the runs of both sides together, so the figures to read
    // are these counters.
    state.counters["ms"] = 1e3 * median_of(sides.ours);
    state.counters["ratio"] = sides.ratio();
    // The label flags thumbnails of different sizes, since the ratio would then compare unequal
    // work.
    state.SetLabel(side_spread_label(sides, "none") + (made == made_whole ? "" : " SIZES DIFFER") +
                   " photo " + std::to_string(photo.size() / 1024) + " KB");
}
// One iteration is enough because alternate_sides already repeats each side nine times.
BENCHMARK(BM_PhotoThumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QGuiApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double cached = reporter.find("BM_SkinPngCached"),
                 decode = reporter.find("BM_SkinPngDecodeEach");
    const double ours = reporter.find("BM_GradientDown"), qt = reporter.find("BM_QLinearGradient");
    // A benchmark left out by a filter has no time to divide, so a ratio is printed only when both
    // of its sides are above zero. The two ratios read in opposite directions: a higher skin
    // figure favours the cache, while a gradient figure below 1 means the bands are quicker than
    // Qt's gradient.
    if (cached > 0 && decode > 0)
        std::printf("skin PNG: decode each / cached = %.1f (target at least 20)\n",
                    decode / cached);
    if (ours > 0 && qt > 0) std::printf("gradient: bands / QLinearGradient = %.2f\n", ours / qt);
    benchmark::Shutdown();
    return 0;
}
