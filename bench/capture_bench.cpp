// Selecting on the capture overlay over a 7,680 x 2,160 picture (two 4K monitors): the time of
// one pointer move while dragging a 300 x 200 area, against one full copy of the picture. A
// move copies back only the previous area and copies in only the new one, so the ratio stays
// far under 1 (target: at most 0.05). Also the capture tool's save of that picture at quality
// 100 (temporary file, renamed) against libjpeg-turbo's own compressor writing the same pixels
// to a file (target: at most 1.3).
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "capture/capture_host.h"
#include "capture_overlay/capture_rect_form.h"

namespace {

constexpr int kWidth = 7680, kHeight = 2160;

const QImage& screen() {
    static const QImage img = [] {
        QImage i(kWidth, kHeight, QImage::Format_RGB32);
        QPainter p(&i);
        QLinearGradient g(0, 0, kWidth, kHeight);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(i.rect(), g);
        return i;
    }();
    return img;
}

void BM_CaptureSelectionMove(benchmark::State& state) {
    TFM_capture_rect form;
    form.SetScreenPicture(screen(), QPoint(0, 0));
    form.show();
    const QPoint start(3000, 900);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.IMG_capture, &press);
    int i = 0;
    for (auto _ : state) {
        // Alternates between 300 x 200 and 301 x 200, as a slowly moving pointer does.
        form.draw_selection(start.x() + 300 + (i++ & 1), start.y() + 200);
        benchmark::DoNotOptimize(form.IMG_capture->Picture.constBits());
    }
    if (form.capture_rect().Left != start.x()) state.SkipWithError("the press was not taken");
}
BENCHMARK(BM_CaptureSelectionMove)->Unit(benchmark::kMicrosecond);

void BM_FullPictureCopy(benchmark::State& state) {
    const QImage& source = screen();
    for (auto _ : state) {
        QImage copy = source.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_FullPictureCopy)->Unit(benchmark::kMicrosecond);

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void BM_ToolSave(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("tool.jpg"));
    for (auto _ : state)
        if (!save_capture_jpeg(screen(), path)) state.SkipWithError("save failed");
}
BENCHMARK(BM_ToolSave)->Unit(benchmark::kMillisecond);

void BM_LibjpegTurbo(benchmark::State& state) {
    const QByteArray path = folder().filePath(QStringLiteral("turbo.jpg")).toLocal8Bit();
    const QImage& img = screen();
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
        c.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 100, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = const_cast<uchar*>(img.constScanLine(int(c.next_scanline)));
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(out);
    }
}
BENCHMARK(BM_LibjpegTurbo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double move = reporter.find("BM_CaptureSelectionMove");
    const double full = reporter.find("BM_FullPictureCopy");
    if (full > 0)
        std::printf("selection move / full picture copy: %.4f (target: at most 0.05)\n",
                    move / full);
    reporter.print_ratio("BM_ToolSave", "BM_LibjpegTurbo",
                         "capture tool's JPEG save / libjpeg-turbo (target: at most 1.3)");
    benchmark::Shutdown();
    return 0;
}
