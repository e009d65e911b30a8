// Settings file costs: loading a full nyx_config.ini (every key of the catalogue) into the
// settings object and 100 single-key updates, against Qt's QSettings on the same file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

#include "config/config_catalogue.h"
#include "config/dadi_config.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRuns = 9;    // of each side
constexpr int kLoads = 20;  // per run: one load is under a millisecond

// A file holding every key once, with plausible values of each form.
QString write_full_file(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("nyx_config.ini"));
    QByteArray content;
    QString section;
    QStringList seen;
    int i = 0;
    for (const auto& k : config_key_catalogue()) {
        const QString id = k.section + u'/' + k.key;
        if (seen.contains(id)) continue;
        seen << id;
        if (k.section != section) {
            section = k.section;
            content += ("[" + section + "]\r\n").toUtf8();
        }
        QString value = k.form == QLatin1String("c")   ? QStringLiteral("$00436A04")
                        : k.form == QLatin1String("t") ? QStringLiteral("text value %1").arg(i)
                                                       : QString::number(i % 2);
        if (k.form == QLatin1String("e")) value.clear();
        content += (QString(k.key).replace(QLatin1String("{uid}"), QLatin1String("u01")) + "=" +
                    value + "\r\n")
                       .toUtf8();
        ++i;
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path;
}

// Each run on both sides with the same file, nine of each side in random order; "ratio" is
// the median of ours over Qt's (the aim: at most 1.0).
void BM_LoadVsQSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            kRuns,
            [&] {
                for (int r = 0; r < kLoads; ++r) {
                    TNY_dadi_config c(path);
                    c.LoadFromFile(QStringLiteral("u01"));
                    benchmark::DoNotOptimize(c.Env_font_size);
                }
            },
            [&] {
                for (int r = 0; r < kLoads; ++r) {
                    QSettings qs(path, QSettings::IniFormat);
                    int n = 0;
                    for (const QString& key : qs.allKeys()) n += qs.value(key).toString().size();
                    benchmark::DoNotOptimize(n);
                }
            });
    state.counters["ms_per_load"] = 1000.0 * median_of(sides.ours) / kLoads;
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_LoadVsQSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100 single-key updates, each saved, against QSettings opening, setting and syncing.
void BM_UpdatesVsQSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    const QString qt_path = dir.filePath(QStringLiteral("qt.ini"));
    QFile::copy(path, qt_path);
    const TNY_dadi_config c(path);
    TSideTimes sides;
    for (auto _ : state)
        sides = alternate_sides(
            kRuns,
            [&] {
                for (int i = 0; i < 100; ++i)
                    c.UpdateInteger(QStringLiteral("person"), QStringLiteral("empty"), i % 11 + 1);
            },
            [&] {
                for (int i = 0; i < 100; ++i) {
                    QSettings qs(qt_path, QSettings::IniFormat);
                    qs.setValue(QStringLiteral("person/empty"), i % 11 + 1);
                    qs.sync();
                }
            });
    state.counters["ratio"] = sides.ratio();
}
BENCHMARK(BM_UpdatesVsQSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
