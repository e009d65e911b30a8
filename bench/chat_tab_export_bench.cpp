// The chat tab's transcript export against its floor, offscreen.
//   BM_export_lines: 100,000 rows of a read through the export's after-read into text lines:
//     types left out, senders from the registry with their organisation, the display text
//     decoded, day headings and times.
//   BM_floor_format: the same rows read field by field and formatted into the same line shape
//     by a plain loop (target: ratio <= 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "bench_support.h"
#include "core/date_time.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "fetch/fetch_client.h"
#include "forms/ny_form.h"
#include "model/contacts_item.h"
#include "views/chat_tab.h"

namespace {

// Compares a transcript export with a hand-written loop over equal rows. fill_rows gives both
// benchmarks the same records in memory: one hands them to the tab's after-read in a packet, the
// other walks them itself. The rows are filled once before the measured loop, and each iteration
// builds a new string list from them. main sets the home, the own id and the users before either
// benchmark runs.
constexpr int kRows = 100'000;

void fill_rows(TNY_dadi_fetch_result& rows) {
    for (int n = 0; n < kRows; ++n) {
        auto* r = new TNY_dadi_fetch_fields;
        r->AddString("line_key", QStringLiteral("1796%1").arg(n, 12, 10, QLatin1Char('0')));
        r->AddString("chat_type", n % 50 == 0 ? "I" : "U");
        r->AddString("chat_send_id", n % 3 ? "lee" : "park");
        r->AddString("chat_send_name", n % 3 ? "Lee" : "Park");
        // Qt reads up to two digits after a percent sign, so the third marker is %30 and five
        // zeros remain for the seconds and milliseconds. Row 4,201 falls on day 2, hour 1, minute
        // 1, which gives 20261102010100000. At 4,000 rows a day, the rows fill days 1 to 25.
        r->AddDate("line_num_date",
                   stamp_to_datetime_plain(QStringLiteral("202611%1%2%3000000")
                                               .arg(1 + n / 4000, 2, 10, QLatin1Char('0'))
                                               .arg(n / 200 % 20, 2, 10, QLatin1Char('0'))
                                               .arg(n % 60, 2, 10, QLatin1Char('0'))));
        r->AddString("chat_font_name", "Gulim");
        r->AddString("chat_data",
                     QStringLiteral("exported line %1: shall we meet at three?").arg(n));
        rows.Push(r);
    }
}

struct TTab {
    TNY_form host;
    // Declared after host, so it is destroyed first, while the form it was given still exists.
    std::unique_ptr<TNY_chat_tab> tab;
    TTab() {
        host.resize(1000, 640);
        tab = std::make_unique<TNY_chat_tab>(&host, &host);
        tab->FC_save_type = QStringLiteral("TXT");
    }
};

void BM_export_lines(benchmark::State& state) {
    TTab t;
    TNY_fetch_packet_object p;
    fill_rows(p.sqlResult);
    for (auto _ : state) {
        QStringList out;
        t.tab->PL_get_chat_contents_after_read(&p, {}, out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_export_lines)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_floor_format(benchmark::State& state) {
    TNY_dadi_fetch_result rows;
    fill_rows(rows);
    for (auto _ : state) {
        QStringList out;
        QString day;
        for (int i = 0; i < rows.Count(); ++i) {
            const TNY_dadi_fetch_fields* r = rows.GetFields(i);
            // The keys have 16 characters ("1796" and 12 digits), so the length test drops none of
            // these rows. The type test drops one row in fifty, which leaves 98,000 lines.
            if (r->FieldString("line_key").size() > 16 || r->FieldString("chat_type") == u"I")
                continue;
            const TDateTime sent = r->FieldDate("line_num_date");
            const QString d = format_date_time(QStringLiteral("yyyy-mm-dd"), sent);
            // day starts empty, so the first kept row opens a heading too; 25 days add 75 strings
            // to the list.
            if (d != day) out << QString() << d << QString();
            day = d;
            out << u'[' + r->FieldString("chat_send_name") + r->FieldString("chat_send_id") +
                       QStringLiteral("] [") +
                       format_date_time(QStringLiteral("ampm hh:nn"), sent) + QStringLiteral("] ") +
                       r->FieldString("chat_font_name") + r->FieldString("chat_data");
        }
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_floor_format)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    const TBenchHome home;
    set_own_user_id(QStringLiteral("me"));
    // lee and park are the senders that fill_rows writes; me is the own user and sends none of the
    // rows.
    register_bench_users({"me", "lee", "park"}, [](TNY_contacts_item& u) {
        u.user_comp_name = QStringLiteral("Acme");
        u.user_group_name = QStringLiteral("Sales");
    });
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_export_lines", "BM_floor_format",
                         "export lines / plain formatting loop");
    return 0;
}
