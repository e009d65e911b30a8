// Message HTML to text: html_to_plain_text over 1,000 office-style memos of about 50 KB
// against QTextDocumentFragment::fromHtml(...).toPlainText() on the same memos, and one memo of
// 50 KB against one of 500 KB (the time should grow by about ten, not a hundred).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocumentFragment>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "core/html_text.h"

namespace {

// An office-style memo: a long style sheet, a script, then paragraphs of spans with styles,
// entities, breaks and a table, until the body reaches about size bytes.
QString office_memo(int seed, int size) {
    QString html = QStringLiteral(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta charset=utf-8>"
        "<style>");
    // arg replaces both %1 marks of a rule with the same number, giving sixty different selectors
    // that are markup and not message text.
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral(
                    "p.MsoNormal%1, li.MsoNormal%1 {margin:0cm; font-size:10.0pt; "
                    "font-family:\"Malgun Gothic\",sans-serif;}\n")
                    .arg(i);
    // The script holds a bare < and &&, which are script text and neither a tag nor an entity.
    html += QStringLiteral(
        "</style><script>var x = 1 < 2 && 3 > 2;</script></head>"
        "<body lang=KO style='word-wrap:break-word'><div class=WordSection1>");
    int n = 0;
    // The size counts UTF-16 units, and the head written above is part of it. It is tested before
    // each block, so a memo ends past the limit by less than one block, plus the closing tags.
    while (html.size() < size) {
        html +=
            QStringLiteral(
                "<p class=MsoNormal style='margin-left:%1pt'><span lang=EN-US "
                "style='font-size:10.0pt;color:#1F497D'>Quarterly report %2 &amp; plan "
                "&lt;draft&gt;&nbsp;안녕하세요 회의 자료를 보내드립니다.</span><o:p></o:p></p>"
                "<br><table border=1><tr><td>cell %3</td><td>&#39;value&#39;</td></tr></table>\r\n")
                .arg(n % 40)
                .arg(seed)
                .arg(n);
        // The number makes each block's cell text different, while the margin repeats after 40
        // blocks: block 40 is back at 0pt.
        ++n;
    }
    return html + QStringLiteral("</div></body></html>");
}

const std::vector<QString>& memos() {
    // The memos are made on the first call and kept. Each benchmark calls memos() ahead of its
    // timed loop, so making them is not timed.
    static const std::vector<QString> all = [] {
        std::vector<QString> v;
        v.reserve(1000);
        for (int i = 0; i < 1000; ++i) v.push_back(office_memo(i, 50 * 1024));
        return v;
    }();
    return all;
}

void BM_HtmlToPlainText1000(benchmark::State& state) {
    const auto& all = memos();
    qsizetype chars = 0;
    for (auto _ : state) {
        // The lengths are summed and handed to DoNotOptimize below, so the conversions count as
        // used and cannot be dropped.
        for (const QString& memo : all) chars += html_to_plain_text(memo).size();
    }
    benchmark::DoNotOptimize(chars);
    // A QChar takes two bytes, hence the factor 2. The first memo's length is used for all 1,000;
    // the others differ slightly, as their seeds have one to three digits.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(all.size()) * all[0].size() * 2);
}
BENCHMARK(BM_HtmlToPlainText1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QTextFragment1000(benchmark::State& state) {
    const auto& all = memos();
    qsizetype chars = 0;
    for (auto _ : state) {
        for (const QString& memo : all)
            chars += QTextDocumentFragment::fromHtml(memo).toPlainText().size();
    }
    benchmark::DoNotOptimize(chars);
}
// One iteration already covers 1,000 conversions.
BENCHMARK(BM_QTextFragment1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HtmlToPlainTextSize(benchmark::State& state) {
    // The argument is in units of 1,024 characters, so 500 asks for 512,000. The memo is made
    // outside the timed loop.
    const QString memo = office_memo(1, int(state.range(0)) * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(html_to_plain_text(memo));
}
// The arguments become part of the benchmark names, and main looks the results up as /50 and /500.
BENCHMARK(BM_HtmlToPlainTextSize)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QGuiApplication> app(argc, argv);
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double ours = reporter.find("BM_HtmlToPlainText1000");
    const double qt = reporter.find("BM_QTextFragment1000");
    if (ours > 0 && qt > 0)
        std::printf("QTextDocumentFragment / html_to_plain_text = %.1f times\n", qt / ours);
    const double small = reporter.find("BM_HtmlToPlainTextSize/50");
    const double large = reporter.find("BM_HtmlToPlainTextSize/500");
    if (small > 0 && large > 0)
        std::printf("500 KB / 50 KB memo = %.1f (10 is linear)\n", large / small);
    benchmark::Shutdown();
    return 0;
}
