// Saving a capture of two 4K monitors (7,680 x 2,160) at quality 100 as the capture tool does
// (temporary file, renamed), against libjpeg-turbo's own compressor writing the same pixels to
// a file. Target: a ratio of at most 1.3.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "capture/capture_host.h"
#include "ratio_reporter.h"

namespace {

// Times two ways of writing one large picture as JPEG and prints their ratio. Both benchmarks read
// the same static picture, drawn at the first call and then kept, and write into one temporary
// folder that lasts as long as the program. The application must exist before they run, because
// drawing text needs Qt's fonts.
constexpr int kWidth = 7680, kHeight = 2160;

const QImage& capture() {
    static const QImage img = [] {
        QImage i(kWidth, kHeight, QImage::Format_RGB32);
        QPainter p(&i);
        QLinearGradient g(0, 0, kWidth, kHeight);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(i.rect(), g);
        p.setPen(Qt::black);
        for (int y = 40; y < kHeight; y += 40) p.drawText(20, y, QStringLiteral("capture text"));
        return i;
    }();
    return img;
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_ToolSave(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("tool.jpg"));
    for (auto _ : state)
        if (!save_capture_jpeg(capture(), path)) state.SkipWithError("save failed");
}
BENCHMARK(BM_ToolSave)->Unit(benchmark::kMillisecond);

void BM_LibjpegTurbo(benchmark::State& state) {
    const QByteArray path = folder().filePath(QStringLiteral("turbo.jpg")).toLocal8Bit();
    const QImage& img = capture();
    for (auto _ : state) {
        FILE* out = std::fopen(path.constData(), "wb");
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, out);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 4;
        // Format_RGB32 holds a pixel as one 32-bit word, which a little-endian machine stores as
        // blue, green, red and a filler byte, so the rows go in without conversion. This must be
        // set before jpeg_set_defaults, which derives the file's colour space from it.
        c.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 100, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = const_cast<uchar*>(img.constScanLine(int(c.next_scanline)));
            jpeg_write_scanlines(&c, &row, 1);
        }
        // Writes out what is still buffered and the end marker, so the file may be closed only
        // after it.
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(out);
    }
}
BENCHMARK(BM_LibjpegTurbo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt picks the platform plugin while the application is constructed, so the variable must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_ToolSave", "BM_LibjpegTurbo",
                         "tool save / libjpeg-turbo (target: at most 1.3)");
    benchmark::Shutdown();
    return 0;
}
