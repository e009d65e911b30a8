// Settings file costs: loading a full nyx_config.ini (every key of the catalogue) into the
// settings object and 100 single-key updates, against Qt's QSettings reading the same file.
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

void BM_LoadFromFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    for (auto _ : state) {
        TNY_dadi_config c(path);
        c.LoadFromFile(QStringLiteral("u01"));
        benchmark::DoNotOptimize(c.Env_font_size);
    }
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

void BM_QSettingsReadAll(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    for (auto _ : state) {
        QSettings s(path, QSettings::IniFormat);
        int n = 0;
        for (const QString& key : s.allKeys()) n += s.value(key).toString().size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_QSettingsReadAll)->Unit(benchmark::kMillisecond);

void BM_HundredUpdates(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    const TNY_dadi_config c(path);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            c.UpdateInteger(QStringLiteral("person"), QStringLiteral("empty"), i % 11 + 1);
    }
}
BENCHMARK(BM_HundredUpdates)->Unit(benchmark::kMillisecond);

void BM_QSettingsHundredUpdates(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_full_file(dir);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            QSettings s(path, QSettings::IniFormat);
            s.setValue(QStringLiteral("person/empty"), i % 11 + 1);
            s.sync();
        }
    }
}
BENCHMARK(BM_QSettingsHundredUpdates)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* base) {
        const double a = reporter.times[ours], b = reporter.times[base];
        if (a > 0 && b > 0) std::printf("%s / %s = %.2f\n", ours, base, a / b);
    };
    ratio("BM_LoadFromFile", "BM_QSettingsReadAll");
    ratio("BM_HundredUpdates", "BM_QSettingsHundredUpdates");
    benchmark::Shutdown();
    return 0;
}
