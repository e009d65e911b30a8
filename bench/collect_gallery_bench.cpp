// The room collection's picture gallery of 2,000 tiles, offscreen, against its floor.
//   BM_gallery_first_screen: the collection window opened on a room whose line cache holds
//     2,000 picture lines (thumbnails as hex, none cached yet) until the gallery has painted a
//     full first screen of tiles: the cache read, the decoder thread's first batch and the paint.
//   BM_decode_loop: the same 2,000 hex thumbnails decoded into QImage in a plain loop
//     (target: ratio <= 1.5).
//   BM_gallery_all_tiles (reported only): until the last tile is in the gallery.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "localdb/chat_room_db.h"
#include "localdb/db_files.h"
#include "model/chat_line_record.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "room/collect_view.h"

namespace {

constexpr int kTiles = 2000, kPictures = 16;

// Photo-like thumbnails (JPEG, 160 x 120) as the file lines carry them.
const std::vector<QString>& thumbnails() {
    static const std::vector<QString> all = [] {
        std::vector<QString> out;
        for (int i = 0; i < kPictures; ++i) {
            QImage image(160, 120, QImage::Format_RGB32);
            QPainter p(&image);
            QLinearGradient g(0, 0, 160, 120);
            g.setColorAt(0, QColor::fromHsv(i * 22 % 360, 160, 220));
            g.setColorAt(1, QColor::fromHsv((i * 22 + 120) % 360, 200, 90));
            p.fillRect(image.rect(), g);
            for (int k = 0; k < 40; ++k)
                p.fillRect((k * 37 + i * 11) % 150, (k * 53 + i * 7) % 110, 10, 10,
                           QColor::fromHsv((k * 29) % 360, 120, 200));
            p.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 85);
            out.push_back(QString::fromLatin1(bytes.toHex()));
        }
        return out;
    }();
    return all;
}

const QString& hex_of(int i) {
    return thumbnails()[size_t(i % kPictures)];
}

TNY_chat_room_item* gallery_room() {
    static TNY_chat_room_item* room = [] {
        TNY_chat_room_item* r = make_bench_room(chat_room_list_main(), "bench_gallery",
                                                "me|lee|park", [](TNY_dadi_fetch_fields& row) {
                                                    row.AddInteger("room_type", 2);
                                                    row.AddString("chat_type", "U");
                                                });
        r->prepare_caches();
        // Ten days of pictures, newest first in the gallery.
        for (int i = 0; i < kTiles; ++i) {
            TNY_chat_db_data d;
            d.dml = uddk_insert;
            d.line_num_date = QStringLiteral("202612%1%2000")
                                  .arg(1 + i / 200, 2, 10, QLatin1Char('0'))
                                  .arg(100000 + i, 9, 10, QLatin1Char('0'));
            d.chat_info.room_key = r->room_key();
            d.chat_info.line_key = QStringLiteral("G%1").arg(i);
            d.chat_info.chat_type = QStringLiteral("R");
            d.chat_info.send_id = QStringLiteral("lee");
            d.chat_info.chat_data_desc =
                QStringLiteral("photo%1.jpg|48211|SAVE_SERVER|127.0.0.1;1|svr%1\r").arg(i) +
                hex_of(i);
            r->dml_chat_line_recv(d, false);
        }
        r->disconnect_database();
        return r;
    }();
    return room;
}

int shown_tiles(TOnChatView* view) {
    int n = 0;
    for (int i = 0; i < view->LineCount(); ++i) {
        const TNYChatLineInfo* l = view->PeekChatLineInfo(i);
        n += l->StyleNo == lk_thumnail && !l->ThumnailEndOfLine;
    }
    return n;
}

// Notes the gallery's first paint that holds a full screen of tiles.
class TFirstScreen : public QObject {
public:
    TFirstScreen(TFM_collect_view* w) : w_(w) { w->VIEW_collect->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted && w_->VIEW_collect->isVisible() &&
            shown_tiles(w_->VIEW_collect) >= std::min(kTiles, w_->first_screen_tiles()))
            painted = true;
        return QObject::eventFilter(o, e);
    }

private:
    TFM_collect_view* w_;
};

// Opens the gallery with no thumbnail cached and runs until done says so.
template <typename Done>
void run_gallery(benchmark::State& state, Done done) {
    TNY_chat_room_item* room = gallery_room();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(room->Froom_cache_dir + QStringLiteral("/collect")).removeRecursively();
        state.ResumeTiming();
        TFM_collect_view* w = PL_show_collect_form(room, false);
        TFirstScreen first(w);
        while (!done(*w, first)) QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        benchmark::DoNotOptimize(shown_tiles(w->VIEW_collect));
        delete w;
        state.ResumeTiming();
    }
}

void BM_gallery_first_screen(benchmark::State& state) {
    run_gallery(state, [](TFM_collect_view&, const TFirstScreen& first) { return first.painted; });
}
BENCHMARK(BM_gallery_first_screen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_decode_loop(benchmark::State& state) {
    std::vector<QString> hexes;
    hexes.reserve(kTiles);
    for (int i = 0; i < kTiles; ++i) hexes.push_back(hex_of(i));
    for (auto _ : state) {
        for (const QString& hex : hexes) {
            const QImage image = QImage::fromData(QByteArray::fromHex(hex.toLatin1()));
            benchmark::DoNotOptimize(image.width());
        }
    }
}
BENCHMARK(BM_decode_loop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_gallery_all_tiles(benchmark::State& state) {
    run_gallery(state, [](TFM_collect_view& w, const TFirstScreen&) {
        return !w.kind().isEmpty() && !w.tiles_pending();
    });
}
BENCHMARK(BM_gallery_all_tiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    const TBenchHome home;
    set_own_user_id(QStringLiteral("me"));
    register_bench_users({"me", "lee", "park"});
    update_config([&](TNY_dadi_config& c) {
        c.Env_download_file_yes = true;
        c.Env_save_file_day = 30;
        c.Env_downloadDir = home.path() + "/down";
    });
    open_bench_store();
    (void)gallery_room();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    reporter.print_ratio("BM_gallery_first_screen", "BM_decode_loop",
                         "gallery first screen / plain decode loop");
    chat_room_list_main().clear_all_chat_rooms();
    return 0;
}
