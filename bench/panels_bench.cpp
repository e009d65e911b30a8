// A window of 200 graphic buttons (picture, caption, rounded box, hover strip, every tenth with
// a count badge) and 20 title panels cut from a guide-framed skin picture, repainted 100 times,
// against the same window built of QPushButtons and QFrames. Prints the time ratio and the
// pictures read or decoded during the repaints (0 expected: the cutting and decoding happen when
// the files are assigned).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_support.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "graphics/picture_cache.h"

namespace {

constexpr int kRepaints = 100;
constexpr int kButtons = 200, kPanels = 20;
long long g_misses_during_repaints = -1;

QTemporaryDir& dir() {
    static QTemporaryDir d;
    return d;
}

QString save(const QString& name, const QImage& img) {
    const QString file = dir().filePath(name);
    img.save(file);
    return file;
}

struct Pictures {
    QString icon, strip, badge, title;
    Pictures() {
        QImage i(24, 24, QImage::Format_ARGB32);
        i.fill(QColor(70, 140, 230));
        icon = save("icon.png", i);
        QImage s(100, 20, QImage::Format_ARGB32);
        s.fill(QColor(255, 140, 0, 120));
        strip = save("strip.png", s);
        QImage b(18, 18, QImage::Format_ARGB32);
        b.fill(Qt::red);
        badge = save("badge.png", b);
        QImage t(100, 42, QImage::Format_ARGB32);
        t.fill(QColor(30, 70, 140));
        for (int x = 0; x < 100; ++x) t.setPixelColor(x, 0, Qt::white);
        for (int y = 0; y < 42; ++y) t.setPixelColor(0, y, Qt::white);
        for (int x = 40; x <= 44; ++x) t.setPixelColor(x, 0, Qt::black);
        for (int y = 10; y <= 12; ++y) t.setPixelColor(0, y, Qt::black);
        title = save("title.png", t);
    }
};

const Pictures& pictures() {
    static Pictures p;
    return p;
}

// Twenty columns of ten buttons under twenty title panels.
void build_skinned(QWidget& window) {
    const Pictures& pic = pictures();
    for (int i = 0; i < kPanels; ++i) {
        auto* panel = new TOnGradientPanel(&window);
        panel->setGeometry((i % 5) * 200, (i / 5) * 40, 200, 40);
        panel->SetBackgroundStyle(bsSplite);
        panel->SetBackImageFile(pic.title);
    }
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new TOnGraphicButton(&window);
        b->setGeometry((i % 10) * 100, 160 + (i / 10) * 30, 100, 30);
        b->SetBitmapFile(pic.icon);
        b->SetHotImageFile(i % 10 == 0 ? pic.badge : pic.strip);
        b->SetCaption(QString("Item %1").arg(i));
        b->BoxStyle = obs_roundrect;
        b->OnlyUsePng = true;
        if (i % 10 == 0) {
            b->hot_count = b->hot_count_int_use = b->hot_count_use = true;
            b->hot_count_int = i + 1;
        }
    }
}

void build_plain(QWidget& window) {
    for (int i = 0; i < kPanels; ++i) {
        auto* frame = new QFrame(&window);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry((i % 5) * 200, (i / 5) * 40, 200, 40);
    }
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QPushButton(QString("Item %1").arg(i), &window);
        b->setGeometry((i % 10) * 100, 160 + (i / 10) * 30, 100, 30);
    }
}

void repaint_window(benchmark::State& state, void (*build)(QWidget&), bool count) {
    QWidget window;
    window.resize(1000, 760);
    build(window);
    window.show();
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    window.render(&target);  // first paint: every picture decoded once
    for (auto _ : state) {
        const long long before = gfx_picture_cache_misses();
        for (int i = 0; i < kRepaints; ++i) window.render(&target);
        if (count) g_misses_during_repaints = gfx_picture_cache_misses() - before;
    }
    state.counters["repaints"] = kRepaints;
}

void BM_SkinnedWindowRepaint(benchmark::State& state) {
    repaint_window(state, build_skinned, true);
}
BENCHMARK(BM_SkinnedWindowRepaint)->Unit(benchmark::kMillisecond);

void BM_QtWidgetsWindowRepaint(benchmark::State& state) {
    repaint_window(state, build_plain, false);
}
BENCHMARK(BM_QtWidgetsWindowRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double skinned = reporter.find("BM_SkinnedWindowRepaint");
    const double plain = reporter.find("BM_QtWidgetsWindowRepaint");
    if (plain > 0)
        std::printf("skinned / QtWidgets repaint time: %.2f (target: at most 3)\n",
                    skinned / plain);
    std::printf("pictures read or decoded during the repaints: %lld\n", g_misses_during_repaints);
    benchmark::Shutdown();
    return 0;
}
