// Chat-room rows scrolled down.
//   BM_chat_list_rows: 300 rooms in a room list painted by the chat-room row painter (member
//     pictures, title, member count, last line, time, unread badge, pin and left marks), the
//     view scrolled down by one row per frame.
//   BM_text_rows (baseline): the same rows drawn as text only (title, last line, time) by a
//     plain QPainter pass over the rows the view shows.
//   Printed: the ratio (target at most 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_treeview_widget.h"
#include "core/process_state.h"
#include "graphics/canvas.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "rows/chat_list_rows.h"
#include "rows/persons_image.h"
#include "rows/row_frame.h"

namespace {

// One row is 64 pixels, so the 640-pixel view shows exactly ten. The room-list side reaches the
// same height as two units of kRowHeight / 2.
constexpr int kRooms = 300;
constexpr int kRowHeight = 64;
constexpr int kViewHeight = 640;

// Owns what the rows point at. Each item holds a raw pointer to its line, so the items are
// declared last and destroyed first. The unique_ptrs keep addresses fixed while the vectors grow.
struct Rooms {
    std::vector<std::unique_ptr<TNYChatLineInfo>> lines;
    std::vector<std::unique_ptr<TNY_chatlist_item>> items;
};

QString title_of(int i) {
    return QStringLiteral("Project room %1").arg(i, 3, 10, QChar(u'0'));
}
QString last_of(int i) {
    return QStringLiteral("The minutes of meeting %1 are in the shared folder, please read them")
        .arg(i);
}

// Filled by setup_rooms and read by both benchmarks, so they draw the same titles and last lines.
// As a function static it outlives main's clean-up.
Rooms& rooms() {
    static Rooms r;
    return r;
}

// Call it once, before the benchmarks run: a second call would append another 300 rows.
void setup_rooms() {
    set_own_user_id(QStringLiteral("me"));
    for (int i = 0; i < 40; ++i)
        register_bench_user(QStringLiteral("user%1").arg(i), QStringLiteral("Person %1").arg(i));
    for (int i = 0; i < kRooms; ++i) {
        auto* room = new TNY_chat_room_item(&chat_room_list_main());
        room->Froom_key = QStringLiteral("ROOM%1").arg(i);
        // Both indexes wrap at the 40 users registered above, and the offset of 7 keeps the two
        // different: room 35 gets user35 and user2.
        room->Fattend_ids = QStringLiteral("me|user%1|user%2|").arg(i % 40).arg((i + 7) % 40);
        room->Fattend_ids_noself = QStringLiteral("user%1|user%2|").arg(i % 40).arg((i + 7) % 40);
        room->Froom_title = true;
        room->Fattend_names = title_of(i);
        room->Froom_state = i % 5 == 0 ? QStringLiteral("O") : QStringLiteral("E");
        chat_room_list_main().Push(room);
        auto line = std::make_unique<TNYChatLineInfo>();
        line->Linekey = room->Froom_key;
        line->caption = last_of(i);
        // Counts of different widths: room 3 has 21, room 297 has 2079. Room 0 passes the test but
        // still gets 0.
        line->unread_count = i % 3 == 0 ? i * 7 : 0;
        line->utc_date = QStringLiteral("00000000000000000");
        line->real_date = QStringLiteral("20261219%1000000").arg(8 + i % 10, 2, 10, QChar(u'0'));
        auto item = std::make_unique<TNY_chatlist_item>();
        // Raw pointers into the two unique_ptrs. They stay valid after the moves below, which hand
        // over ownership without moving the objects.
        item->Flineinfo = line.get();
        item->Fuserids = room->Fattend_ids;
        item->Fuse_pin = i % 17 == 0;
        room->Fchat_list_item = item.get();
        rooms().lines.push_back(std::move(line));
        rooms().items.push_back(std::move(item));
    }
}

void BM_chat_list_rows(benchmark::State& state) {
    TOnTreeviewWidget tree;
    tree.resize(360, kViewHeight);
    tree.ItemHeight = kRowHeight / 2;
    for (auto& item : rooms().items) {
        TOnTreeNode* n = tree.Items.Add(nullptr, {});
        n->SetData(item.get());
        // Two units of ItemHeight 32 make the 64-pixel row.
        n->SetHeight(2);
    }
    // Adapts the row painter to the hook. The two flags are passed on by reference, so what the
    // painter sets reaches the hook's caller.
    hook_row_painter(&tree, [](TOnTreeviewWidget* t, TOnTreeNode* n, TNY_canvas& c, const TRect& r,
                               unsigned s, int stage, bool& pi, bool& dd) {
        custom_drawitem_treeview_chatlist(nullptr, {}, t, n, c, r, s, stage, pi, dd);
    });
    // Made once outside the timed loop, so no frame pays for the allocation.
    QImage page(tree.size(), QImage::Format_ARGB32_Premultiplied);
    int top = 0;
    for (auto _ : state) {
        // One row (two units) further down per frame; from the top again at the end.
        tree.SetTopUnits(top);
        // The position is advanced after being set, so the first frame shows the top and the last
        // position is painted before wrapping to 0.
        top = top >= tree.MaxTopUnits() ? 0 : top + 2;
        tree.render(&page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_chat_list_rows)->Unit(benchmark::kMillisecond);

void BM_text_rows(benchmark::State& state) {
    QImage page(360, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    QFont bold;
    bold.setBold(true);
    QFont plain;
    // 640 / 64 + 1 = 11 rows a frame. With the last top at 300 - 10 = 290, the eleventh would be
    // index 300, which the loop's second test stops.
    const int shown = kViewHeight / kRowHeight + 1;
    const int last_top = kRooms - kViewHeight / kRowHeight;
    int first = 0;
    for (auto _ : state) {
        QPainter p(&page);
        p.fillRect(page.rect(), Qt::white);
        for (int k = 0; k < shown && first + k < kRooms; ++k) {
            const int i = first + k, y = k * kRowHeight;
            const TNYChatLineInfo& line = *rooms().lines[size_t(i)];
            p.setFont(bold);
            p.drawText(QRect(65, y + 8, 200, 19), Qt::AlignVCenter, title_of(i));
            p.setFont(plain);
            p.drawText(QRect(65, y + 31, 260, 20), Qt::AlignVCenter, line.caption);
            // Characters 4 to 7 are the month and day, "1219" here.
            p.drawText(QRect(290, y + 11, 54, 13), Qt::AlignRight, line.real_date.mid(4, 4));
        }
        // Painting must be finished before the image's pixels are read below.
        p.end();
        first = first >= last_top ? 0 : first + 1;
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_text_rows)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object comes first because fonts and widgets need it; the skin and the rooms
// must be ready before any row is painted.
int main(int argc, char** argv) {
    TBenchApp<QApplication> app(argc, argv);
    use_source_skin(NY_SOURCE_DIR);
    setup_rooms();
    TRatioReporter reporter;
    run_benchmarks(argc, argv, &reporter);
    const double rows = reporter.find("BM_chat_list_rows"), text = reporter.find("BM_text_rows");
    // Both times must be positive, which also keeps the division from a zero divisor.
    if (rows > 0 && text > 0)
        std::printf("chat-room rows / text-only rows = %.2f (target at most 3); frame %.2f ms\n",
                    rows / text, rows);
    benchmark::Shutdown();
    // Empties the room list while the items its rooms point at still exist, since rooms() is
    // destroyed only after main returns.
    while (chat_room_list_main().Pop()) {
    }
    free_all_contacts_items();
    return 0;
}
