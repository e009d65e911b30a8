// Older lines inserted above a long transcript: measured only when they come into the band,
// and placed where a layout of the whole transcript puts them.
#include <gtest/gtest.h>

#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "chat_view_fixture.h"

namespace {

class CountingMetrics final : public TOnChatMetrics {
public:
    explicit CountingMetrics(int* calls) : calls_(calls) {}
    int text_width(const TOnChatRunFont&, const QString& text) override {
        ++*calls_;
        return 7 * static_cast<int>(text.size());
    }
    int text_height(const TOnChatRunFont& font) override { return font.size + 4; }

private:
    int* calls_;
};

// Each line its own group (two senders in turn, a minute each), of one to four rows.
TNYChatLineData older_line(int i) {
    return ViewFixture::line(i % 2 ? QStringLiteral("ann") : QStringLiteral("bob"),
                             QString::number(100 + i));
}
QString older_text(int i) {
    return QStringLiteral("line %1 ").arg(i) + QString((i * 37) % 200, u'w') +
           (i % 5 == 0 ? QStringLiteral(" http://x.org/%1").arg(i) : QString());
}

void wheel(TOnChatView& view, int delta) {
    QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &e);
}

// Two views of the same senders without link previews.
void prepare_pair(ViewFixture& lazy, ViewFixture& whole) {
    for (auto* f : {&lazy, &whole}) {
        f->view->OpenGraphicUse = false;
        for (const char* id : {"ann", "bob"}) f->user(id);
    }
}

// The same lines in two views: appended one by one to whole (laid out whole), handed newest
// first to lazy as the history read does (laid out as shown); both show their bottom.
template <class Text>
void fill_whole_and_lazy(ViewFixture& lazy, ViewFixture& whole, int lines, const Text& text) {
    prepare_pair(lazy, whole);
    for (int i = 0; i < lines; ++i) whole.view->add_text(older_line(i), text(i), false);
    whole.view->GotoBottom();
    lazy.view->insert_index = 0;
    for (int i = lines - 1; i >= 0; --i) lazy.view->add_text(older_line(i), text(i), true);
    lazy.view->format_after_insert_view();
    lazy.view->GotoBottom();
}

}  // namespace

TEST(ChatInsert, OlderLinesWaitForTheBandAndLandWhereAWholeLayoutPutsThem) {
    int calls = 0;
    ViewFixture lazy(500, 300), whole(500, 300);
    lazy.view->set_metrics(std::make_unique<CountingMetrics>(&calls));
    prepare_pair(lazy, whole);
    for (int i = 0; i < 300; ++i) whole.view->add_text(older_line(i), older_text(i), false);
    whole.view->GotoBottom();
    for (int i = 100; i < 300; ++i) lazy.view->add_text(older_line(i), older_text(i), false);
    lazy.view->GotoBottom();

    // Newest first, each at the top: the view shows the same band and measures nothing.
    const int before = calls;
    lazy.view->insert_index = 0;
    for (int i = 99; i >= 0; --i) lazy.view->add_text(older_line(i), older_text(i), true);
    lazy.view->format_after_insert_view();
    EXPECT_EQ(calls, before);
    ASSERT_EQ(lazy.view->LineCount(), 300);
    for (int i = 0; i < 300; i += 37) {
        EXPECT_EQ(lazy.view->GetChatLineInfo(i)->LineNo, i);
        EXPECT_EQ(lazy.view->GetChatDrawLineInfo(i)->DrawNo, i);
    }
    // The old rows moved down by what the older lines take so far.
    const auto* first_old = lazy.view->GetChatDrawLineInfo(100);
    EXPECT_GT(first_old->CtrlTop, 100 * 14);
    EXPECT_EQ(lazy.view->GetChatDrawLineInfo(299)->CtrlTop - first_old->CtrlTop,
              whole.view->GetChatDrawLineInfo(299)->CtrlTop -
                  whole.view->GetChatDrawLineInfo(100)->CtrlTop);

    // Wheeling up from the first old line: the older rows are measured as they come in and
    // the old line moves on the screen as far as the wheel moves a measured view.
    auto screen_top = [](TOnChatView& v, int i) {
        return v.GetChatDrawLineInfo(i)->CtrlTop - v.get_vert_pos();
    };
    for (auto* f : {&lazy, &whole}) f->view->ScrollTo(f->view->GetChatDrawLineInfo(100)->CtrlTop);
    const int lazy_from = screen_top(*lazy.view, 100), whole_from = screen_top(*whole.view, 100);
    for (auto* f : {&lazy, &whole}) wheel(*f->view, 120);
    EXPECT_GT(calls, before);
    EXPECT_NEAR(screen_top(*lazy.view, 100) - lazy_from, screen_top(*whole.view, 100) - whole_from,
                lazy.view->small_step() - 1);

    // Through the whole transcript from the top: every row as the whole layout has it.
    lazy.view->GotoTop();
    for (int y = 0; y < lazy.view->LastBaseline(); y += 150) lazy.view->ScrollTo(y);
    ASSERT_EQ(lazy.view->LastBaseline(), whole.view->LastBaseline());
    for (int i = 0; i < 300; ++i) {
        const auto* a = lazy.view->GetChatDrawLineInfo(i);
        const auto* b = whole.view->GetChatDrawLineInfo(i);
        ASSERT_EQ(a->CtrlTop, b->CtrlTop) << i;
        ASSERT_EQ(a->Top, b->Top) << i;
        ASSERT_EQ(a->CtrlHeight, b->CtrlHeight) << i;
        ASSERT_EQ(a->ChatLines.size(), b->ChatLines.size()) << i;
        for (size_t r = 0; r < a->ChatLines.size(); ++r)
            ASSERT_EQ(a->ChatLines[r].Top, b->ChatLines[r].Top) << i << " " << r;
        ASSERT_EQ(lazy.view->GetLinkinfo(i)->size(), whole.view->GetLinkinfo(i)->size()) << i;
    }
}

// A day break among older lines, as the history read puts one above each day's lines: it
// waits for the insert's pass with them, and every row lands where appending the same rows in
// order puts them.
TEST(ChatInsert, DayBreaksAmongOlderLinesWaitWithThemAndLandWhereAWholeLayoutPutsThem) {
    int calls = 0;
    ViewFixture lazy(500, 300), whole(500, 300);
    lazy.view->set_metrics(std::make_unique<CountingMetrics>(&calls));
    prepare_pair(lazy, whole);
    auto day_break = [](int i) {
        TNYChatLineData d = ViewFixture::line(QString(), "00");
        d.Linekey = QStringLiteral("day%1").arg(i);
        d.Center = true;
        d.write_date = d.write_time =
            QStringLiteral("2026-12-%1").arg(1 + i / 25, 2, 10, QChar('0'));
        return d;
    };
    constexpr int kLines = 300, kOld = 100, kDay = 25;
    for (int i = 0; i < kLines; ++i) {
        if (i % kDay == 0) whole.view->add_break(day_break(i), false);
        whole.view->add_text(older_line(i), older_text(i), false);
    }
    whole.view->GotoBottom();
    for (int i = kOld; i < kLines; ++i) {
        if (i % kDay == 0) lazy.view->add_break(day_break(i), false);
        lazy.view->add_text(older_line(i), older_text(i), false);
    }
    lazy.view->GotoBottom();

    // Newest first, each at the top; a day's break goes above its first line.
    const int before = calls;
    lazy.view->insert_index = 0;
    for (int i = kOld - 1; i >= 0; --i) {
        lazy.view->add_text(older_line(i), older_text(i), true);
        if (i % kDay == 0) lazy.view->add_break(day_break(i), true);
    }
    EXPECT_EQ(calls, before) << "a break laid the inserted lines out before the insert's pass";
    lazy.view->format_after_insert_view();
    const int rows = kLines + kLines / kDay;
    ASSERT_EQ(lazy.view->LineCount(), rows);

    lazy.view->GotoTop();
    for (int y = 0; y < lazy.view->LastBaseline(); y += 150) lazy.view->ScrollTo(y);
    ASSERT_EQ(lazy.view->LastBaseline(), whole.view->LastBaseline());
    for (int i = 0; i < rows; ++i) {
        const auto* a = lazy.view->GetChatDrawLineInfo(i);
        const auto* b = whole.view->GetChatDrawLineInfo(i);
        ASSERT_EQ(lazy.view->GetChatLineInfo(i)->StyleNo, whole.view->GetChatLineInfo(i)->StyleNo)
            << i;
        ASSERT_EQ(a->DrawNo, i);
        ASSERT_EQ(a->CtrlTop, b->CtrlTop) << i;
        ASSERT_EQ(a->CtrlHeight, b->CtrlHeight) << i;
        ASSERT_EQ(a->ChatLines.size(), b->ChatLines.size()) << i;
    }
    // The line that no older conversation is left, put at the top once the page is in: the
    // view's next move to the top shows it above the first break.
    TNYChatLineData none = ViewFixture::line(QString(), "00");
    none.Linekey = QStringLiteral("PREV_NO_LINE_KEY");
    none.Center = true;
    lazy.view->insert_index = 0;
    lazy.view->add_info(none, QStringLiteral("no earlier conversation"), {}, true);
    lazy.view->GotoTop();
    lazy.view->grab();
    const auto* info = lazy.view->GetChatDrawLineInfo(0);
    const auto* next = lazy.view->GetChatDrawLineInfo(1);
    ASSERT_EQ(lazy.view->GetChatLineInfo(0)->Linekey, QStringLiteral("PREV_NO_LINE_KEY"));
    EXPECT_GT(info->CtrlHeight, 0);
    EXPECT_GE(next->CtrlTop, info->CtrlTop + info->CtrlHeight);
    EXPECT_EQ(lazy.view->LastBaseline(),
              whole.view->LastBaseline() + info->CtrlHeight + lazy.view->lineGap);
}

TEST(ChatInsert, RowLookUpsAgreeWithTheRowsFromAnyBand) {
    ViewFixture f(500, 300);
    f.view->OpenGraphicUse = false;
    for (int i = 0; i < 400; ++i) f.view->add_text(older_line(i), older_text(i), false);
    f.view->GotoBottom();
    // The last row whose top is at or above y, read row by row.
    auto expected = [&](int y) {
        int found = 0;
        for (int i = 0; i < f.view->LineCount(); ++i)
            if (f.view->GetChatDrawLineInfo(i)->CtrlTop <= y) found = i;
        return found;
    };
    const int end = f.view->LastBaseline();
    for (int band : {0, end / 3, end / 2, end - 300}) {
        f.view->ScrollTo(band);
        for (int y = 0; y < end; y += 97) {
            const auto* first = f.view->GetChatDrawLineInfo(0);
            if (first->IsCtrlBounds(y)) continue;  // the first row answers for itself
            ASSERT_EQ(f.view->GetDrawLineNo(y, 2), expected(y)) << band << " " << y;
        }
    }
}

TEST(ChatInsert, SearchAndSelectAllReachRowsNotShownYet) {
    ViewFixture f(500, 300);
    f.view->OpenGraphicUse = false;
    for (int i = 100; i < 200; ++i) f.view->add_text(older_line(i), older_text(i), false);
    f.view->GotoBottom();
    f.view->insert_index = 0;
    for (int i = 99; i >= 0; --i) f.view->add_text(older_line(i), older_text(i), true);
    f.view->format_after_insert_view();
    f.view->FindWord = QStringLiteral("line 3 ");
    EXPECT_TRUE(f.view->find_chatData());
    EXPECT_FALSE(f.view->GetChatDrawLineInfo(3)->ChatLines.empty());
    f.view->SelectAll();
    const QString all = f.view->SelectedText();
    EXPECT_TRUE(all.contains(QStringLiteral("] line 0 ")) &&
                all.contains(QStringLiteral("] line 99 ")));
}

// Lines of no, one, two and six links (more than a row keeps beside its top).
QString link_text(int i) {
    QString t = QStringLiteral("line %1 ").arg(i);
    for (int k = 0; k < (i % 4 == 3 ? 6 : i % 3); ++k)
        t += QStringLiteral("http://x.org/%1/%2 word ").arg(i).arg(k);
    return t;
}

// Every few pixels of every band: the hit test answers the first box of all rows holding the
// point, walked row by row.
void sweep_hits(TOnChatView& view, const char* step) {
    auto brute = [&](int X, int Y) -> const TNYChatLinkInfo* {
        for (int k = 0; k < view.LineCount(); ++k)
            for (const auto& box : *view.GetLinkinfo(k))
                if (box.InRect(X, Y, view.HScrollPos(), view.get_vert_pos())) return &box;
        return nullptr;
    };
    int hits = 0;
    for (int band = 0; band < view.LastBaseline(); band += 410) {
        view.ScrollTo(band);
        for (int Y = 0; Y < view.height(); Y += 4)
            for (int X = 0; X < view.width(); X += 13) {
                const auto* want = brute(X, Y);
                ASSERT_EQ(view.link_at(X, Y), want) << step << " " << band << " " << X << "," << Y;
                hits += want != nullptr;
            }
    }
    EXPECT_GT(hits, 50) << step;
}

TEST(ChatInsert, HitTestsFindTheFirstBoxHoldingThePoint) {
    ViewFixture f(500, 300);
    f.view->OpenGraphicUse = false;
    const auto text = link_text;
    for (int i = 100; i < 200; ++i) f.view->add_text(older_line(i), text(i), false);
    f.view->GotoBottom();
    auto sweep = [&](const char* step) { sweep_hits(*f.view, step); };
    sweep("appended");
    // Older lines above: the rows below move when next read.
    f.view->insert_index = 0;
    for (int i = 99; i >= 0; --i) f.view->add_text(older_line(i), text(i), true);
    f.view->format_after_insert_view();
    sweep("inserted");
    // Boxes taken away from rows that had one, two and six.
    for (int i : {121, 122, 123}) f.view->delete_link(i, {}, rvlkAll);
    sweep("removed");
    f.resize(420, 300);
    sweep("resized");
}

// Boxes taken from rows in place, with no layout after: the hit test, which answers from the
// rows' copies of their boxes, answers none of the boxes gone.
TEST(ChatInsert, HitTestsForgetBoxesTakenAwayWithoutALayout) {
    ViewFixture f(500, 300);
    auto& v = *f.view;
    v.OpenGraphicUse = false;
    for (int i = 0; i < 60; ++i) {
        TNYChatLineData d = older_line(i);
        d.Linekey = QStringLiteral("K%1").arg(i);
        v.add_text(d, link_text(i), false);
    }
    v.GotoBottom();
    sweep_hits(v, "appended");
    // Every row of the band with boxes loses them: by its number, or its links by its key.
    v.GotoBottom();
    int taken = 0;
    for (int i = std::max(0, v.PaintStartLine()); i <= v.PaintEndLine(); ++i) {
        if (v.GetLinkinfo(i)->empty()) continue;
        if (taken++ % 2 == 0)
            v.delete_link(i, {}, rvlkAll);
        else
            v.delete_link(-1, v.GetChatLineInfo(i)->Linekey, rvlkLink);
        ASSERT_TRUE(v.GetLinkinfo(i)->empty()) << i;
    }
    ASSERT_GE(taken, 4);
    sweep_hits(v, "taken away");
}

// The hit test reads a row's boxes through the flat arrays: rows that go, change places or
// are sorted, and a view emptied and filled again, never leave it an old row's boxes.
TEST(ChatInsert, HitTestsFollowRowsThatGoMoveOrAreSorted) {
    ViewFixture f(500, 300);
    auto& v = *f.view;
    v.OpenGraphicUse = false;
    auto fill = [&] {
        for (int i = 0; i < 120; ++i) v.add_text(older_line(i), link_text(i), false);
        v.GotoBottom();
    };
    fill();
    sweep_hits(v, "filled");
    // Rows in the band go without a pass, then with one.
    v.delete_lines(std::max(0, v.PaintStartLine()), 4, false);
    sweep_hits(v, "removed, no pass");
    v.delete_lines(10, 6, true);
    sweep_hits(v, "removed");
    // Two rows change places; then the rows are sorted the other way round.
    v.MoveTo(v.GetChatLineInfo(3), v.GetChatLineInfo(60));
    sweep_hits(v, "moved");
    for (int i = 0; i < v.LineCount(); ++i)
        v.GetChatLineInfo(i)->set_sort_value(QString::number(900 - i), {}, {}, {});
    v.SortLines(true, 0);
    ASSERT_EQ(v.GetChatLineInfo(0)->extra().sort_value,
              QString::number(900 - (v.LineCount() - 1)));
    // The rows stand in their new order, each below the one before it.
    for (int i = 1; i < v.LineCount(); ++i) {
        const auto& above = *v.GetChatDrawLineInfo(i - 1);
        ASSERT_GE(v.GetChatDrawLineInfo(i)->CtrlTop, above.CtrlTop + above.CtrlHeight) << i;
    }
    sweep_hits(v, "sorted");
    // Emptied and filled again: the arrays' rows are those of the new lines.
    v.clear_all(true);
    fill();
    sweep_hits(v, "filled again");
    // Older lines inserted above, then some of them go before they are ever shown.
    v.insert_index = 0;
    for (int i = 40; i >= 0; --i) v.add_text(older_line(i), link_text(i), true);
    v.format_after_insert_view();
    v.delete_lines(5, 10, true);
    sweep_hits(v, "inserted and removed");
}

// A room opening hands its lines at once (newest first, each at the top): the first screen
// measures only the rows it shows; scrolling through measures the rest into the places a
// whole layout gives them.
TEST(ChatInsert, ALongTranscriptGivenAtOnceMeasuresOnlyItsFirstScreen) {
    constexpr int kLines = 1500;
    int calls = 0, whole_calls = 0;
    ViewFixture lazy(500, 300), whole(500, 300);
    lazy.view->set_metrics(std::make_unique<CountingMetrics>(&calls));
    whole.view->set_metrics(std::make_unique<CountingMetrics>(&whole_calls));
    fill_whole_and_lazy(lazy, whole, kLines, older_text);
    // The rows of two bands (the top one of the pass, the bottom one shown), not all of them.
    EXPECT_LT(calls * 20, whole_calls);
    EXPECT_EQ(lazy.view->LastLineVisible(), kLines - 1);
    const auto* last = lazy.view->GetChatDrawLineInfo(kLines - 1);
    EXPECT_EQ(last->ChatLines.size(),
              whole.view->GetChatDrawLineInfo(kLines - 1)->ChatLines.size());
    EXPECT_LE(last->CtrlTop + last->CtrlHeight, lazy.view->LastBaseline());

    lazy.view->GotoTop();
    for (int y = 0; y < lazy.view->LastBaseline(); y += 150) lazy.view->ScrollTo(y);
    ASSERT_EQ(lazy.view->LastBaseline(), whole.view->LastBaseline());
    for (int i = 0; i < kLines; ++i) {
        const auto* a = lazy.view->GetChatDrawLineInfo(i);
        const auto* b = whole.view->GetChatDrawLineInfo(i);
        ASSERT_EQ(a->CtrlTop, b->CtrlTop) << i;
        ASSERT_EQ(a->ChatLines.size(), b->ChatLines.size()) << i;
    }
}

// A find in a long transcript given at once measures the rows whose texts hold the word and no
// other, and lists the same runs as a find over the whole layout.
TEST(ChatInsert, AFindInALongTranscriptMeasuresOnlyTheRowsHoldingTheWord) {
    constexpr int kLines = 1500;
    ViewFixture lazy(500, 300), whole(500, 300);
    // Line 700 holds the word on two of its rows, line 900 only below the rows it shows,
    // line 1499 is in the band.
    auto text = [](int i) {
        QString t = older_text(i);
        if (i == 30 || i == 1200 || i == 1499) t += QStringLiteral(" needle");
        if (i == 700) t = QStringLiteral("needle one\nand needle two");
        if (i == 900) t = QStringLiteral("a\n").repeated(14) + QStringLiteral("needd");
        return t;
    };
    fill_whole_and_lazy(lazy, whole, kLines, text);
    auto measured = [&] {
        int n = 0;
        for (int i = 0; i < kLines; ++i) n += !lazy.view->GetChatDrawLineInfo(i)->ChatLines.empty();
        return n;
    };
    const int shown = measured();
    ASSERT_LT(shown, 100);

    struct Case {
        const char* word;
        std::vector<int> rows;  // the line of each listed run
    };
    for (const Case& c :
         {Case{"needle", {30, 700, 700, 1200, 1499}}, Case{"needd", {}}, Case{"absent", {}}}) {
        for (auto* f : {&lazy, &whole}) {
            f->view->FindWord = QString::fromLatin1(c.word);
            EXPECT_EQ(f->view->find_chatData(), !c.rows.empty()) << c.word;
            ASSERT_EQ(f->view->FindChatCount(), static_cast<int>(c.rows.size())) << c.word;
            for (size_t k = 0; k < c.rows.size(); ++k)
                EXPECT_EQ(f->view->GetFindChatLineInfo(static_cast<int>(k))->LineNo, c.rows[k]);
        }
        for (const int i : c.rows) {
            // The whole layout marks a row's hits when it is laid out in the band again.
            const auto* b = whole.view->GetChatDrawLineInfo(i);
            whole.view->ScrollTo(b->CtrlTop);
            whole.view->refresh_all();
            const auto* a = lazy.view->GetChatDrawLineInfo(i);
            ASSERT_EQ(a->FindList.size(), b->FindList.size()) << c.word << " " << i;
            EXPECT_FALSE(a->FindList.empty()) << i;
            EXPECT_EQ(a->CtrlHeight, b->CtrlHeight) << i;
        }
        // Line 900 holds a word that no run shows: measured, nothing marked.
        EXPECT_TRUE(lazy.view->GetChatDrawLineInfo(900)->FindList.empty());
        EXPECT_TRUE(lazy.view->GetChatLineInfo(900)->extra().FindPosList.empty());
    }
    // The word's three rows outside the band and line 900, and nothing else.
    EXPECT_EQ(measured(), shown + 4);
    EXPECT_TRUE(lazy.view->GetChatDrawLineInfo(1000)->ChatLines.empty());
    EXPECT_EQ(lazy.view->LastLineVisible(), kLines - 1) << "the band stays";

    // A word of more rows than are measured one by one (lines 14, 140-149 and 1400-1499):
    // one pass measures them, and only them.
    for (auto* f : {&lazy, &whole}) {
        f->view->FindWord = QStringLiteral("line 14");
        EXPECT_TRUE(f->view->find_chatData());
        ASSERT_EQ(f->view->FindChatCount(), 111);
    }
    for (int k = 0; k < 111; ++k)
        ASSERT_EQ(lazy.view->GetFindChatLineInfo(k)->LineNo,
                  whole.view->GetFindChatLineInfo(k)->LineNo);
    EXPECT_FALSE(lazy.view->GetChatDrawLineInfo(145)->FindList.empty());
    EXPECT_TRUE(lazy.view->GetChatDrawLineInfo(1000)->ChatLines.empty());
    EXPECT_EQ(lazy.view->LastLineVisible(), kLines - 1);

    // The rows measured out of turn stand where the whole layout puts them once the rows
    // around them are measured.
    lazy.view->GotoTop();
    for (int y = 0; y < lazy.view->LastBaseline(); y += 150) lazy.view->ScrollTo(y);
    ASSERT_EQ(lazy.view->LastBaseline(), whole.view->LastBaseline());
    for (int i = 0; i < kLines; i += 7)
        ASSERT_EQ(lazy.view->GetChatDrawLineInfo(i)->CtrlTop,
                  whole.view->GetChatDrawLineInfo(i)->CtrlTop)
            << i;
}

namespace {

// The line of each run holding the word in a view laid out whole, read from its runs.
std::vector<int> runs_holding(TOnChatView& view, const QString& word) {
    std::vector<int> out;
    for (int i = 0; i < view.LineCount(); ++i)
        for (const auto& run : view.GetChatDrawLineInfo(i)->ChatLines)
            if (TOnChatView::IsChatDataText(run.kind) && run.Value.contains(word)) out.push_back(i);
    return out;
}

std::vector<int> find_lines(TOnChatView& view) {
    std::vector<int> out;
    for (int k = 0; k < view.FindChatCount(); ++k) {
        const auto* line = view.GetFindChatLineInfo(k);
        out.push_back(line != nullptr ? line->LineNo : -1);
    }
    return out;
}

bool wait_for_find(TOnChatView& view) {
    for (int round = 0; round < 100000 && !view.FindComplete(); ++round)
        QCoreApplication::processEvents();
    return view.FindComplete();
}

}  // namespace

namespace {

// Each hit as its line and its run among that line's hits.
using THit = std::pair<int, int>;
std::vector<THit> hits_of(const std::vector<int>& lines) {
    std::vector<THit> out;
    for (size_t k = 0; k < lines.size(); ++k)
        out.push_back({lines[k], k > 0 && lines[k - 1] == lines[k] ? out.back().second + 1 : 0});
    return out;
}
THit hit_at(TOnChatView& view, int no) {
    if (view.GetFindChatLineInfo(no) == nullptr) return {-1, -1};
    const int line = view.GetFindChatLineInfo(no)->LineNo;
    int run = 0;
    while (no - run - 1 >= 0 && view.GetFindChatLineInfo(no - run - 1)->LineNo == line) ++run;
    return {line, run};
}

}  // namespace

// Stepping through a common word's hits while the rows counted from their texts are put right
// (older rows, so the hits' numbers move under the current one): each step lands on the next
// hit of a find over the whole layout; a number kept by the caller would not.
TEST(ChatInsert, StepsWhileTheFindListFillsLandOnTheNextHit) {
    constexpr int kLines = 1500;
    auto text = [](int i) {
        if (i % 7 == 0) return QStringLiteral("needle ").repeated(20 + i % 5);
        if (i % 17 == 0) return older_text(i);  // none
        return older_text(i) + QStringLiteral(" needle");
    };
    ViewFixture lazy(500, 300), whole(500, 300);
    fill_whole_and_lazy(lazy, whole, kLines, text);
    const QString word = QStringLiteral("needle");
    const std::vector<THit> expected = hits_of(runs_holding(*whole.view, word));

    lazy.view->FindWord = word;
    ASSERT_TRUE(lazy.view->find_chatData());
    ASSERT_FALSE(lazy.view->FindComplete());
    const int first_count = lazy.view->FindChatCount();
    // From the newest hit, older hits one step at a time, the corrections running between.
    size_t want = expected.size() - 1;
    ASSERT_EQ(lazy.view->StepFind(true), first_count - 1) << "no current hit: the newest";
    ASSERT_EQ(hit_at(*lazy.view, lazy.view->FindCurrent()), expected[want]);
    int kept = lazy.view->FindCurrent();  // what a caller keeping the number would step from
    int steps_while_filling = 0, kept_off = 0;
    for (int step = 0; step < 60; ++step) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        steps_while_filling += !lazy.view->FindComplete();
        const bool older = step < 45;
        want = older ? want - 1 : want + 1;
        kept += older ? -1 : 1;
        const int no = lazy.view->StepFind(!older);
        ASSERT_GE(no, 0);
        ASSERT_EQ(hit_at(*lazy.view, no), expected[want]) << "step " << step;
        ASSERT_EQ(lazy.view->FindCurrent(), no);
        kept_off += hit_at(*lazy.view, kept) != expected[want];
    }
    EXPECT_GT(steps_while_filling, 20) << "the steps ran while the list filled";
    EXPECT_GT(kept_off, 0) << "the corrections moved the hits' numbers";
    ASSERT_TRUE(wait_for_find(*lazy.view));
    EXPECT_NE(lazy.view->FindChatCount(), first_count);
    EXPECT_EQ(hit_at(*lazy.view, lazy.view->FindCurrent()), expected[want]);

    // Round at the ends, and a find again keeps the current hit.
    lazy.view->SetFindCurrent(0);
    EXPECT_EQ(lazy.view->StepFind(false), lazy.view->FindChatCount() - 1);
    EXPECT_EQ(lazy.view->StepFind(true), 0);
    lazy.view->SetFindCurrent(100);
    const THit at = hit_at(*lazy.view, 100);
    ASSERT_TRUE(lazy.view->find_chatData());
    EXPECT_EQ(hit_at(*lazy.view, lazy.view->FindCurrent()), at);
    // Its line removed, or the find cleared: no current hit.
    lazy.view->delete_lines(at.first, 1, true);
    EXPECT_EQ(lazy.view->FindCurrent(), -1);
    lazy.view->clear_find_chatdata();
    EXPECT_EQ(lazy.view->StepFind(true), -1);
}

// A word in nearly every line of a long transcript: the find returns after measuring the rows
// near the band, the others are counted from their texts and put right between events; once
// complete the list is the one the runs of a whole layout give, in line order, also after a
// scroll and a removal while it was filling.
TEST(ChatInsert, ACommonWordIsListedNearTheBandAtOnceAndExactlyOnceComplete) {
    constexpr int kLines = 1500;
    // Most lines hold the word once; some many times over several rows (fewer runs than
    // occurrences), some in a run the wrap cuts, some below the rows a line shows.
    auto text = [](int i) {
        if (i % 7 == 0) return QStringLiteral("needle ").repeated(20 + i % 5);
        if (i % 11 == 0) return QString(40 + i % 30, u'x') + QStringLiteral("needle");
        if (i % 13 == 0) return QStringLiteral("a\n").repeated(14) + QStringLiteral("needle");
        if (i % 17 == 0) return older_text(i);  // none
        return older_text(i) + QStringLiteral(" needle");
    };
    int calls = 0;
    ViewFixture lazy(500, 300), whole(500, 300);
    lazy.view->set_metrics(std::make_unique<CountingMetrics>(&calls));
    fill_whole_and_lazy(lazy, whole, kLines, text);
    const QString word = QStringLiteral("needle");
    const std::vector<int> expected = runs_holding(*whole.view, word);
    ASSERT_GT(expected.size(), 1500u);
    // The guesses differ from the runs: some lines list fewer runs than they hold the word.
    int fewer = 0;
    for (int i = 0; i < kLines; i += 7)
        fewer += std::count(expected.begin(), expected.end(), i) < 20;
    ASSERT_GT(fewer, 100);

    auto measured = [&] {
        int n = 0;
        for (int i = 0; i < kLines; ++i) n += !lazy.view->GetChatDrawLineInfo(i)->ChatLines.empty();
        return n;
    };
    const int shown = measured();
    lazy.view->FindWord = word;
    EXPECT_TRUE(lazy.view->find_chatData());
    EXPECT_FALSE(lazy.view->FindComplete());
    EXPECT_LT(measured(), shown + 200) << "only the rows near the band are measured at once";
    // The newest hits, nearest the band, are listed as the whole layout lists them.
    auto got = find_lines(*lazy.view);
    ASSERT_GT(got.size(), 100u);
    for (size_t k = 1; k <= 100; ++k)
        ASSERT_EQ(got[got.size() - k], expected[expected.size() - k]) << k;
    EXPECT_EQ(lazy.view->LastLineVisible(), kLines - 1) << "the band stays";
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));

    // Scrolling while the rest is counted, then the whole layout's list.
    wheel(*lazy.view, 120);
    lazy.view->ScrollTo(lazy.view->LastBaseline() / 2);
    ASSERT_TRUE(wait_for_find(*lazy.view));
    EXPECT_EQ(find_lines(*lazy.view), expected);
    for (int i : {7, 700, 1400})
        EXPECT_EQ(lazy.view->GetChatLineInfo(i)->extra().FindPosList.empty(),
                  std::count(expected.begin(), expected.end(), i) == 0)
            << i;
    // A line that no run shows the word in keeps no hit.
    EXPECT_TRUE(lazy.view->GetChatLineInfo(13 * 20)->extra().FindPosList.empty());

    // The same find over the whole layout lists the same runs; the hits are marked when their
    // rows are shown, as the whole layout marks them.
    whole.view->FindWord = word;
    ASSERT_TRUE(whole.view->find_chatData());
    ASSERT_TRUE(wait_for_find(*whole.view));
    EXPECT_EQ(find_lines(*whole.view), expected);
    for (int i : {14, 700, 1386}) {
        for (auto* f : {&lazy, &whole}) {
            f->view->ScrollTo(f->view->GetChatDrawLineInfo(i)->CtrlTop);
            f->view->refresh_all();
        }
        EXPECT_EQ(lazy.view->GetChatDrawLineInfo(i)->FindList.size(),
                  whole.view->GetChatDrawLineInfo(i)->FindList.size())
            << i;
        EXPECT_FALSE(lazy.view->GetChatDrawLineInfo(i)->FindList.empty()) << i;
    }
    save_screen(grab(*lazy.view), QStringLiteral("chat_find_common_word.png"));

    // A line removed while the count is filling leaves the list as the whole layout's without
    // it; a find cleared meanwhile stops.
    lazy.view->GotoBottom();
    ASSERT_TRUE(lazy.view->find_chatData());
    ASSERT_FALSE(lazy.view->FindComplete());
    lazy.view->delete_lines(350, 1, true);
    whole.view->delete_lines(350, 1, true);
    ASSERT_TRUE(wait_for_find(*lazy.view));
    EXPECT_EQ(find_lines(*lazy.view), runs_holding(*whole.view, word));

    ASSERT_TRUE(lazy.view->find_chatData());
    lazy.view->clear_find_chatdata();
    EXPECT_TRUE(lazy.view->FindComplete());
    EXPECT_EQ(lazy.view->FindChatCount(), 0);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(lazy.view->FindChatCount(), 0);
}

// A line put above laid-out rows (the notice that no earlier lines exist, a history page)
// moves every part of each row below it, bubbles, pictures and file cards with their text.
TEST(ChatInsert, ALineInsertedAboveMovesEveryPartOfTheRowsBelow) {
    ViewFixture f(500, 400);
    auto& v = *f.view;
    v.OpenGraphicUse = false;
    v.UseBubbleStyle = true;
    v.AllDrawPerson = true;
    for (const char* id : {"ann", "me"}) f.user(id);
    v.SelfUserId = QStringLiteral("me");
    v.add_text(ViewFixture::line("me", "01", false), QStringLiteral("hello there, a plan"), false);
    v.add_text(ViewFixture::line("ann", "02"), QStringLiteral("received: the plan"), false);
    auto file = ViewFixture::line("ann", "03");
    file.file_name = QStringLiteral("notes.txt");
    v.add_file(file, file.file_name, false);
    struct Parts {
        int ctrl, top, bubble, person, person_text;
    };
    const auto parts = [&](int i) {
        const auto* r = v.GetChatDrawLineInfo(i);
        return Parts{r->CtrlTop, r->Top, r->BubbleTop, r->PersonTop, r->PersonTextTop};
    };
    std::vector<Parts> before;
    for (int i = 0; i < v.LineCount(); ++i) before.push_back(parts(i));

    auto info = ViewFixture::line("sys", "00");
    v.insert_index = 0;
    ASSERT_NE(v.add_info(info, QStringLiteral("There is no earlier conversation."), {}, true),
              nullptr);
    v.format_after_insert_view();
    ASSERT_EQ(v.LineCount(), 4);
    const int dy = parts(1).ctrl - before[0].ctrl;
    EXPECT_GT(dy, 0);
    for (int i = 0; i < 3; ++i) {
        const Parts a = before[size_t(i)], b = parts(i + 1);
        EXPECT_EQ(b.ctrl - a.ctrl, dy) << i;
        EXPECT_EQ(b.top - a.top, dy) << i;
        if (a.bubble >= 0) EXPECT_EQ(b.bubble - a.bubble, dy) << i;
        if (a.person >= 0) EXPECT_EQ(b.person - a.person, dy) << i;
        EXPECT_EQ(b.person_text - a.person_text, dy) << i;
    }
}

// Lines inserted at the top list their links when their rows are first laid out; what the add
// reads of them at once (the preview address, the grouping) and what every later reader sees
// (a find, a copy, a hit test, an edit before the row was shown) is what appended lines give.
TEST(ChatInsert, LinksOfLinesInsertedAtTheTopAreThoseOfTheLinesAppended) {
    // No, one and three links; a link on a second source row; a link past the cut of a long
    // text (rows beyond MaxMultiTextLine are not scanned).
    auto text = [](int i) {
        QString t = QStringLiteral("line %1 ").arg(i);
        switch (i % 5) {
            case 1: t += QStringLiteral("see http://x.org/%1 now").arg(i); break;
            case 2:
                for (int k = 0; k < 3; ++k)
                    t += QStringLiteral("www.y%1.org/%2 and ").arg(i).arg(k);
                break;
            case 3: t += QStringLiteral("first row\r\nsecond https://z.org/%1").arg(i); break;
            case 4:
                for (int k = 0; k < 14; ++k) t += QStringLiteral("row %1\r\n").arg(k);
                t += QStringLiteral("late http://late.org/%1").arg(i);
                break;
            default: break;
        }
        return t;
    };
    auto keyed = [](int i) {
        auto d = older_line(i);
        d.Linekey = QStringLiteral("k%1").arg(i);
        return d;
    };
    ViewFixture lazy(500, 300), whole(500, 300);
    auto& L = *lazy.view;
    auto& W = *whole.view;
    prepare_pair(lazy, whole);
    for (int i = 0; i < 120; ++i) W.add_text(keyed(i), text(i), false);
    W.GotoBottom();
    // The newer half appended and shown, the older half inserted above it, newest first.
    auto fill_inserted = [&](TOnChatView& v) {
        for (int i = 60; i < 120; ++i) v.add_text(keyed(i), text(i), false);
        v.GotoBottom();
        v.insert_index = 0;
        for (int i = 59; i >= 0; --i) v.add_text(keyed(i), text(i), true);
        v.format_after_insert_view();
    };
    fill_inserted(L);
    ASSERT_TRUE(L.GetChatDrawLineInfo(7)->ChatLines.empty());  // not laid out yet
    // Read at once: the preview address and the grouping of every line, shown or not.
    for (int i = 0; i < 120; ++i) {
        const auto* a = L.PeekChatLineInfo(i);
        const auto* b = W.PeekChatLineInfo(i);
        ASSERT_EQ(a->open_graphic.og_url, b->open_graphic.og_url) << i;
        ASSERT_EQ(a->SameUser, b->SameUser) << i;
    }
    // A find of a link's text and a copy of everything reach rows not shown yet.
    for (auto* v : {&L, &W}) v->FindWord = QStringLiteral("y12.org");
    EXPECT_TRUE(L.find_chatData());
    EXPECT_TRUE(W.find_chatData());
    EXPECT_EQ(L.FindChatCount(), W.FindChatCount());
    for (auto* v : {&L, &W}) v->SelectAll();
    EXPECT_EQ(L.SelectedText().toStdString(), W.SelectedText().toStdString());
    EXPECT_TRUE(L.SelectedText().contains(QStringLiteral("https://z.org/3")));
    // Every row laid out: the same links, the same boxes, and a hit test finds them.
    L.GotoTop();
    for (int y = 0; y < L.LastBaseline(); y += 150) L.ScrollTo(y);
    ASSERT_EQ(L.LastBaseline(), W.LastBaseline());
    int boxes = 0;
    for (int i = 0; i < 120; ++i) {
        const auto& a = L.GetChatLineInfo(i)->UrlPosList;
        const auto& b = W.GetChatLineInfo(i)->UrlPosList;
        ASSERT_EQ(a.size(), b.size()) << i;
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].row, b[k].row) << i;
            EXPECT_EQ(a[k].col, b[k].col) << i;
            EXPECT_EQ(a[k].data, b[k].data) << i;
        }
        ASSERT_EQ(L.GetLinkinfo(i)->size(), W.GetLinkinfo(i)->size()) << i;
        boxes += static_cast<int>(L.GetLinkinfo(i)->size());
    }
    EXPECT_GT(boxes, 100);
    EXPECT_EQ(L.GetChatLineInfo(7)->UrlPosList.size(), 3U);  // from "www.y7.org/0 and ..."
    // An edit of a line never shown: its links stay those of the text it came with, as an
    // appended line's do (an edit lists no links afresh).
    ViewFixture edited(500, 300);
    auto& E = *edited.view;
    E.OpenGraphicUse = false;
    fill_inserted(E);
    ASSERT_NE(E.update_line_text(QStringLiteral("k7"), QStringLiteral("edited"), false), nullptr);
    E.GotoTop();
    ASSERT_EQ(E.GetChatLineInfo(7)->Text, QStringLiteral("edited"));
    const auto& edited_urls = E.GetChatLineInfo(7)->UrlPosList;
    ASSERT_EQ(edited_urls.size(), 3U);
    EXPECT_EQ(edited_urls[2].data, W.GetChatLineInfo(7)->UrlPosList[2].data);
    for (auto* v : {&L, &W}) v->ScrollTo(v->GetChatDrawLineInfo(60)->CtrlTop);
    for (int Y = 0; Y < L.height(); Y += 3)
        for (int X = 0; X < L.width(); X += 11) {
            const auto* a = L.link_at(X, Y);
            const auto* b = W.link_at(X, Y);
            ASSERT_EQ(a == nullptr, b == nullptr) << X << "," << Y;
            if (a != nullptr) {
                ASSERT_EQ(a->LineNo, b->LineNo) << X << "," << Y;
            }
        }
}

// A line handed over at the top keeps the caller's record and is made when it is first read:
// whichever reader comes first (the band's measure, paint and hit tests, a find, a copy, a
// look-up by key) sees what a line inserted from a copy of the record gives. Groups of three
// lines a sender, unread counts and lines not sent yet; every fifth line has a link (with the
// grouping that reads the line below, such a line is made at the add).
TEST(ChatInsert, LinesHandedOverReadAsLinesCopied) {
    auto data = [](int i) {
        auto d = older_line(i / 3);
        d.Linekey = QStringLiteral("k%1").arg(i);
        d.unread_count = i % 7 == 0 ? i % 4 + 1 : 0;
        d.ready = i % 11 == 0;
        return d;
    };
    enum Reader { kPaint, kFind, kCopy, kKey };
    for (const bool all_draw_person : {false, true})
        for (const Reader reader : {kPaint, kFind, kCopy, kKey}) {
            SCOPED_TRACE(testing::Message() << "all_draw_person " << all_draw_person << " reader "
                                            << int(reader));
            ViewFixture handed(500, 300), copied(500, 300);
            auto& H = *handed.view;
            auto& C = *copied.view;
            for (auto* f : {&handed, &copied}) {
                f->view->OpenGraphicUse = false;
                f->view->AllDrawPerson = all_draw_person;
                for (const char* id : {"ann", "bob"}) f->user(id);
                for (int i = 200; i < 240; ++i) f->view->add_text(data(i), older_text(i), false);
                f->view->GotoBottom();
                f->view->insert_index = 0;
            }
            for (int i = 199; i >= 0; --i) {
                H.add_text(std::make_unique<TNYChatLineData>(data(i)), older_text(i), true);
                C.add_text(data(i), older_text(i), true);
            }
            for (auto* v : {&H, &C}) v->format_after_insert_view();
            ASSERT_EQ(H.LineCount(), 240);
            ASSERT_EQ(H.LastBaseline(), C.LastBaseline());
            switch (reader) {
                case kPaint:
                    // From the top down, each band measured as it comes in: the same pixels
                    // (sender headers, unread badges, the not-sent look) and the same link boxes.
                    for (int y = 0; y < C.LastBaseline(); y += 230) {
                        for (auto* v : {&H, &C}) v->ScrollTo(y);
                        ASSERT_EQ(H.get_vert_pos(), C.get_vert_pos()) << y;
                        ASSERT_EQ(grab(H), grab(C)) << y;
                        for (int Y = 0; Y < H.height(); Y += 6)
                            for (int X = 0; X < H.width(); X += 11) {
                                const auto* a = H.link_at(X, Y);
                                const auto* b = C.link_at(X, Y);
                                ASSERT_EQ(a == nullptr, b == nullptr) << y << " " << X << "," << Y;
                                if (a != nullptr) {
                                    ASSERT_EQ(a->url, b->url);
                                }
                            }
                    }
                    break;
                case kFind: {
                    for (auto* v : {&H, &C}) v->FindWord = QStringLiteral("line 1");
                    EXPECT_TRUE(H.find_chatData());
                    EXPECT_TRUE(C.find_chatData());
                    ASSERT_EQ(H.FindChatCount(), C.FindChatCount());
                    ASSERT_GT(H.FindChatCount(), 50);
                    for (int k = 0; k < H.FindChatCount(); ++k)
                        ASSERT_EQ(H.GetFindChatLineInfo(k)->Linekey,
                                  C.GetFindChatLineInfo(k)->Linekey)
                            << k;
                    break;
                }
                case kCopy:
                    for (auto* v : {&H, &C}) v->SelectAll();
                    ASSERT_EQ(H.SelectedText().toStdString(), C.SelectedText().toStdString());
                    EXPECT_TRUE(H.SelectedText().contains(QStringLiteral("] line 0 ")));
                    break;
                case kKey:
                    // Looked up by key before anything read them, then shown.
                    for (const int i : {0, 7, 121, 199, 230}) {
                        const QString key = QStringLiteral("k%1").arg(i);
                        auto* a = H.find_linekey(key, false, false);
                        auto* b = C.find_linekey(key, false, false);
                        ASSERT_NE(a, nullptr) << i;
                        ASSERT_NE(b, nullptr) << i;
                        EXPECT_EQ(a->LineNo, b->LineNo) << i;
                        EXPECT_EQ(a->Text, b->Text) << i;
                        EXPECT_EQ(a->unread_count, b->unread_count) << i;
                        EXPECT_EQ(a->ready, b->ready) << i;
                        EXPECT_EQ(a->SameUser, b->SameUser) << i;
                        EXPECT_EQ(a->person_info != nullptr, b->person_info != nullptr) << i;
                    }
                    EXPECT_EQ(H.find_linekey(QStringLiteral("k999"), false, false), nullptr);
                    for (auto* v : {&H, &C}) v->GotoTop();
                    ASSERT_EQ(grab(H), grab(C));
                    break;
            }
        }
}
