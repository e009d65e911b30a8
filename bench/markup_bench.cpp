// The markup painter on plain chat texts.
//   BM_MarkupMeasurePaint: 10,000 texts measured with eml_get_markup_text_width and painted with
//     eml_draw_markup_text (no table, one line) into a window-sized bitmap.
//   BM_QPainterDrawText: the same texts measured with QFontMetrics and drawn with
//     QPainter::drawText, the baseline (target: within 3x).
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "graphics/markup_text.h"

namespace {

constexpr int kTexts = 10000;

const std::vector<QString>& texts() {
    static const std::vector<QString> all = [] {
        std::vector<QString> v;
        for (int i = 0; i < kTexts; ++i)
            v.push_back(QStringLiteral("Meeting room %1 is free at %2:30, see you there")
                            .arg(i % 97)
                            .arg(i % 24));
        return v;
    }();
    return all;
}

void BM_MarkupMeasurePaint(benchmark::State& state) {
    QImage surface(800, 600, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    TNY_canvas canvas(&surface);
    canvas.Font.Size = 10;
    TNY_markup_options o;
    long long width = 0;
    for (auto _ : state) {
        int y = 0;
        for (const QString& t : texts()) {
            width += eml_get_markup_text_width(canvas, t, nullptr, 100, u'/', u'/', nullptr);
            const TRect r{0, y, 800, y + 20};
            eml_draw_markup_text(canvas, r, r, t, u'/', u'/', nullptr, nullptr, nullptr, o);
            y = (y + 20) % 580;
        }
    }
    benchmark::DoNotOptimize(width);
    state.counters["texts"] = kTexts;
}
BENCHMARK(BM_MarkupMeasurePaint)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawText(benchmark::State& state) {
    QImage surface(800, 600, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    TNY_font f;
    f.Size = 10;
    const QFont font = f.to_qfont();
    long long width = 0;
    for (auto _ : state) {
        QPainter p(&surface);
        p.setFont(font);
        const QFontMetrics fm(font, &surface);
        int y = 0;
        for (const QString& t : texts()) {
            width += fm.horizontalAdvance(t);
            p.drawText(QRect(0, y, 800, 20), Qt::AlignVCenter | Qt::TextSingleLine, t);
            y = (y + 20) % 580;
        }
    }
    benchmark::DoNotOptimize(width);
    state.counters["texts"] = kTexts;
}
BENCHMARK(BM_QPainterDrawText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QGuiApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double ours = reporter.find("BM_MarkupMeasurePaint"),
                 qt = reporter.find("BM_QPainterDrawText");
    if (ours > 0 && qt > 0)
        std::printf("markup measure + paint / QPainter::drawText = %.2f (target at most 3)\n",
                    ours / qt);
    benchmark::Shutdown();
    return 0;
}
