// The row arrays' hit answers against a walk over the rows' own boxes; the two-ended array
// against a deque.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chatview/on_chat_array.h"
#include "chatview/on_chat_tops.h"

namespace {

TNYChatLinkInfo box(int left, int top, int width, int height) {
    TNYChatLinkInfo b;
    b.Left = left;
    b.Top = top;
    b.Width = width;
    b.Height = height;
    return b;
}

// Rows as the view keeps them: a top and absolute boxes.
struct TRowCase {
    int top;
    std::vector<TNYChatLinkInfo> links;
};

std::vector<TRowCase> sample_rows() {
    std::vector<TRowCase> rows;
    int y = 0;
    for (int i = 0; i < 40; ++i) {
        TRowCase r{y, {}};
        const int count = i % 5 == 4 ? 9 : i % 3;  // none, one, two, or more than a few
        for (int k = 0; k < count; ++k)
            r.links.push_back(box(10 + 37 * k % 300, y + 4 + 12 * (k / 3), 40 + k, 11));
        if (i == 7) r.links.push_back(box(10, y + 2, 300, 30));  // overlaps the first box
        rows.push_back(std::move(r));
        y += 60;
    }
    return rows;
}

// kAsk is a right answer only for rows whose boxes the arrays cannot keep.
void expect_hits(const TOnChatTops& tops, const std::vector<TRowCase>& rows, const char* step) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        ASSERT_EQ(tops.top(i), r.top) << step << " row " << i;
        for (int y = r.top - 5; y < r.top + 65; y += 3)
            for (int x = 0; x < 420; x += 7) {
                int want = TOnChatTops::kNone;
                for (size_t b = 0; b < r.links.size() && want < 0; ++b)
                    if (r.links[b].InRect(x, y, 0, 0)) want = static_cast<int>(b);
                const int got = tops.hit(i, x, y);
                if (got == TOnChatTops::kAsk) continue;
                ASSERT_EQ(got, want) << step << " row " << i << " at " << x << "," << y;
                if (want >= 0) {
                    EXPECT_FALSE(tops.misses(i, y));
                }
            }
    }
}

TEST(ChatTops, HitsMatchTheRowsBoxesThroughRemeasuresInsertsAndRemovals) {
    auto rows = sample_rows();
    TOnChatTops tops;
    tops.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) tops[i] = TOnChatTop{rows[i].top, &rows[i].links};
    expect_hits(tops, rows, "set");

    // Rows measured again with more boxes move to new pool slots; the old ones are packed away.
    for (int round = 0; round < 300; ++round)
        for (size_t i = 0; i < rows.size(); i += 2) {
            rows[i].links.push_back(box(200, rows[i].top + 40, 20, 10));
            if (rows[i].links.size() > 20) rows[i].links.resize(1);
            tops[i] = TOnChatTop{rows[i].top, &rows[i].links};
        }
    expect_hits(tops, rows, "remeasured");
    EXPECT_LT(tops.unused_boxes(), 4200u);

    // Rows inserted at the top and the old rows moved below them.
    tops.insert(0, 3);
    tops.shift(3, 180);
    std::vector<TRowCase> moved;
    for (int k = 0; k < 3; ++k) moved.push_back({60 * k, {box(5, 60 * k + 1, 30, 10)}});
    for (auto r : rows) {
        r.top += 180;
        for (auto& b : r.links) b.Top += 180;
        moved.push_back(std::move(r));
    }
    for (size_t k = 0; k < 3; ++k) tops[k] = TOnChatTop{moved[k].top, &moved[k].links};
    expect_hits(tops, moved, "inserted");

    tops.erase(5, 12);
    moved.erase(moved.begin() + 5, moved.begin() + 12);
    expect_hits(tops, moved, "erased");
}

// A hit's box read through the arrays is the row's own box, its address in the list the row
// was set from; a row never set answers none, and once a change of boxes outside a set is
// announced every row answers none (the caller walks the row) until it is set again.
TEST(ChatTops, BoxesAreReadThroughTheArraysUntilAChangeIsAnnounced) {
    auto rows = sample_rows();
    TOnChatTops tops;
    tops.resize(rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) tops[i] = TOnChatTop{rows[i].top, &rows[i].links};
    const auto expect_own = [&](size_t i, const char* step) {
        for (int b = -1; b <= static_cast<int>(rows[i].links.size()); ++b) {
            const bool own = b >= 0 && b < static_cast<int>(rows[i].links.size());
            EXPECT_EQ(tops.box(i, b), own ? &rows[i].links[static_cast<size_t>(b)] : nullptr)
                << step << " " << i << " " << b;
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) expect_own(i, "set");
    EXPECT_EQ(tops.box(rows.size(), 0), nullptr);  // never set
    rows[2].links.pop_back();                      // two boxes, one goes
    rows[4].links.clear();
    tops.boxes_changed();
    for (size_t i = 0; i < rows.size(); ++i)
        for (int b = 0; b < static_cast<int>(tops.boxes(i)); ++b)
            EXPECT_EQ(tops.box(i, b), nullptr) << "changed " << i << " " << b;
    // Set again from the lists as they are now: those rows' boxes answer again, the others
    // still do not.
    for (size_t i : {1, 2, 4}) tops[i] = TOnChatTop{rows[i].top, &rows[i].links};
    for (size_t i : {1, 2, 4}) expect_own(i, "set again");
    EXPECT_EQ(tops.box(2, 1), nullptr);
    EXPECT_EQ(tops.box(5, 0), nullptr);  // two boxes, not set since
    expect_hits(tops, rows, "set again");
}

TEST(ChatTops, RowsBeyondSixteenBitsAndHiddenRowsAreLeftToTheWalk) {
    std::vector<TRowCase> rows{{0, {box(40000, 5, 30, 10)}},
                               {100, {box(10, 100 + 40000, 30, 10)}},
                               {-1, {box(10, 0, 30, 10)}},
                               {200, {}}};
    TOnChatTops tops;
    tops.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) tops[i] = TOnChatTop{rows[i].top, &rows[i].links};
    EXPECT_EQ(tops.hit(0, 40010, 10), TOnChatTops::kAsk);
    EXPECT_EQ(tops.hit(1, 20, 100 + 40005), TOnChatTops::kAsk);
    EXPECT_FALSE(tops.misses(1, 100 + 40005));
    EXPECT_EQ(tops.hit(2, 20, 5), TOnChatTops::kAsk);
    EXPECT_EQ(tops.hit(3, 20, 205), TOnChatTops::kNone);
    EXPECT_TRUE(tops.misses(3, 205));
}

// The bracket of every point from 0 to the end (step px apart), from each band start in nears,
// against the plain array of tops: it holds the last placed row at or above the point, starts
// on a placed row and nothing after that row within it is placed at or above the point.
void expect_brackets(const TOnChatTops& rows, const std::vector<int>& tops,
                     const std::vector<int>& nears, int step, const char* what) {
    int end = 0;
    for (int t : tops) end = std::max(end, t + 40);
    int want = -1;  // the last placed row at or above p
    size_t next = 0;
    for (int p = 0; p < end; p += step) {
        for (; next < tops.size() && tops[next] <= p; ++next)
            if (tops[next] >= 0) want = static_cast<int>(next);
        if (want < 0) continue;
        for (int near : nears) {
            int lo = 0, hi = static_cast<int>(tops.size()) - 1;
            rows.bracket(p, lo, hi, near);
            ASSERT_LE(lo, want) << what << " at " << p << " from " << near;
            ASSERT_GE(hi, want) << what << " at " << p << " from " << near;
            if (lo > 0) {
                ASSERT_GE(tops[static_cast<size_t>(lo)], 0) << what << " at " << p;
            }
            for (int k = want + 1; k <= hi; ++k)  // nothing after it in range is placed above
                if (tops[static_cast<size_t>(k)] >= 0) {
                    ASSERT_GT(tops[static_cast<size_t>(k)], p);
                }
        }
    }
}

TEST(ChatTops, BracketHoldsTheLastRowAtOrAboveEveryPoint) {
    // Rows 30 px apart with hidden runs (-1) of one, four and nine rows, at the start too, and
    // one of 300 rows (more than a line of samples covers).
    std::vector<int> tops;
    int y = 10;
    for (int i = 0; i < 700; ++i) {
        const bool hidden =
            i < 2 || i == 13 || (i >= 20 && i < 24) || (i >= 40 && i < 49) || (i >= 250 && i < 550);
        tops.push_back(hidden ? -1 : y);
        if (!hidden) y += 30;
    }
    TOnChatTops rows;
    rows.resize(tops.size());
    for (size_t i = 0; i < tops.size(); ++i) rows[i] = TOnChatTop{tops[i], nullptr};
    // From no band, and from bands above, below and among hidden rows.
    const std::vector<int> nears{-1, 0, 9, 21, 45, 84, 300, 560, 640};
    expect_brackets(rows, tops, nears, 1, "set");
    rows.shift(30, 7);
    for (size_t i = 30; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? 7 : 0;
    expect_brackets(rows, tops, nears, 1, "shifted");
    rows[50] = TOnChatTop{-1, nullptr};
    tops[50] = -1;
    rows.erase(3, 6);
    tops.erase(tops.begin() + 3, tops.begin() + 6);
    expect_brackets(rows, tops, nears, 1, "hidden and erased");
}

// A long transcript whose every group of lines holds a placed row is searched another way than
// one with a group of hidden rows only: the brackets stay right as a day of rows is hidden and
// shown again, and as rows are inserted at the top and the rows below moved.
TEST(ChatTops, BracketOfALongTranscriptAsAGroupOfRowsIsHiddenAndShown) {
    std::vector<int> tops;
    int y = 10;
    for (int i = 0; i < 6000; ++i) {
        const bool hidden = i % 97 < 5;  // short hidden runs: every group keeps placed rows
        tops.push_back(hidden ? -1 : y);
        if (!hidden) y += 30;
    }
    TOnChatTops rows;
    rows.resize(tops.size());
    for (size_t i = 0; i < tops.size(); ++i) rows[i] = TOnChatTop{tops[i], nullptr};
    const std::vector<int> nears{-1, 0, 3000, 5999};
    expect_brackets(rows, tops, nears, 7, "every group placed");
    // Rows 2000 .. 2599 hidden (a fold): the groups they fill hold no placed row.
    std::vector<int> shown = tops;
    for (size_t i = 2000; i < 2600; ++i) {
        rows[i] = TOnChatTop{-1, nullptr};
        tops[i] = -1;
    }
    expect_brackets(rows, tops, nears, 7, "a group hidden");
    for (size_t i = 2000; i < 2600; ++i) {
        rows[i] = TOnChatTop{shown[i], nullptr};
        tops[i] = shown[i];
    }
    expect_brackets(rows, tops, nears, 7, "shown again");
    rows.insert(0, 300);
    tops.insert(tops.begin(), 300, -1);
    for (size_t i = 0; i < 300; ++i) {
        tops[i] = 10 + 20 * static_cast<int>(i);
        rows[i] = TOnChatTop{tops[i], nullptr};
    }
    rows.shift(300, 6000);
    for (size_t i = 300; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? 6000 : 0;
    expect_brackets(rows, tops, nears, 7, "inserted at the top");
}

// Older rows put at the top in runs of any length (a line of tops holds eight), the rows below
// moved by what they took, with moves from near the top and from near the bottom, and rows
// shown again in between: tops, boxes and brackets against plain arrays after every step.
TEST(ChatTops, InsertsAtTheTopKeepTopsBoxesAndBracketsOfEveryRow) {
    std::vector<int> tops;
    std::vector<std::vector<TNYChatLinkInfo>> links;
    TOnChatTops rows;
    const auto put = [&](size_t i) {
        rows[i] = TOnChatTop{tops[i], tops[i] < 0 ? nullptr : &links[i]};
    };
    int y = 0;
    for (int i = 0; i < 50; ++i) {
        tops.push_back(y);
        links.push_back({box(20, y + 3, 40, 10)});
        y += 25;
    }
    rows.resize(tops.size());
    for (size_t i = 0; i < tops.size(); ++i) put(i);
    const auto check = [&](const std::string& step) {
        ASSERT_EQ(rows.size(), tops.size()) << step;
        int want = -1;
        size_t next = 0;
        const int end = tops.empty() ? 0 : *std::max_element(tops.begin(), tops.end()) + 40;
        for (int p = 0; p < end; p += 2) {
            for (; next < tops.size() && tops[next] <= p; ++next)
                if (tops[next] >= 0) want = static_cast<int>(next);
            if (want < 0) continue;
            for (int near :
                 {-1, 0, 7, static_cast<int>(tops.size()) / 2, static_cast<int>(tops.size()) - 1}) {
                int lo = 0, hi = static_cast<int>(tops.size()) - 1;
                rows.bracket(p, lo, hi, near);
                ASSERT_LE(lo, want) << step << " at " << p << " from " << near;
                ASSERT_GE(hi, want) << step << " at " << p << " from " << near;
            }
        }
        for (size_t i = 0; i < tops.size(); ++i) {
            ASSERT_EQ(rows.top(i), tops[i]) << step << " row " << i;
            if (tops[i] < 0) continue;
            ASSERT_EQ(rows.hit(i, 25, tops[i] + 5), 0) << step << " row " << i;
            ASSERT_EQ(rows.hit(i, 25, tops[i] + 20), TOnChatTops::kNone) << step << " row " << i;
        }
    };
    check("set");
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const size_t count = round < 8 ? size_t(round + 1) : 1 + rng() % 21;
        // The new rows at the top, 20 px each; everything below moves down by what they take.
        rows.insert(0, count);
        const int dy = 20 * static_cast<int>(count);
        tops.insert(tops.begin(), count, -1);
        links.insert(links.begin(), count, {});
        if (round % 5 == 4) {
            // Moved from the bottom up instead: the longer side is the rows above.
            for (size_t i = 0; i < count; ++i) {
                tops[i] = 20 * static_cast<int>(i);
                links[i] = {box(20, tops[i] + 3, 40, 10)};
                put(i);
            }
            rows.shift(count, dy);
            for (size_t i = count; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? dy : 0;
        } else {
            rows.shift(count, dy);
            for (size_t i = count; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? dy : 0;
            for (size_t i = 0; i < count; ++i) {
                tops[i] = 20 * static_cast<int>(i);
                links[i] = {box(20, tops[i] + 3, 40, 10)};
                put(i);
            }
        }
        for (size_t i = count; i < tops.size(); ++i)
            if (tops[i] >= 0) links[i] = {box(20, tops[i] + 3, 40, 10)};
        // A row hidden and one shown again, and a move from near the bottom.
        const size_t hide = rng() % tops.size();
        tops[hide] = -1;
        put(hide);
        if (round % 3 == 0 && tops.size() > 10) {
            const size_t from = tops.size() - 1 - rng() % 5;
            rows.shift(from, 7);
            for (size_t i = from; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? 7 : 0;
            for (size_t i = from; i < tops.size(); ++i)
                if (tops[i] >= 0) links[i] = {box(20, tops[i] + 3, 40, 10)};
        }
        check("round " + std::to_string(round));
        if (round == 20) {
            rows.erase(0, 9);
            tops.erase(tops.begin(), tops.begin() + 9);
            links.erase(links.begin(), links.begin() + 9);
            check("erased at the top");
        }
    }
    // A move far down (the base past its bound is folded into the rows): tops and boxes hold.
    const int far = 600000000;
    rows.shift(1, far);
    for (size_t i = 1; i < tops.size(); ++i) tops[i] += tops[i] >= 0 ? far : 0;
    for (size_t i = 0; i < tops.size(); ++i) {
        ASSERT_EQ(rows.top(i), tops[i]) << "far row " << i;
        if (tops[i] >= 0 && i > 0) {
            ASSERT_FALSE(rows.misses(i, tops[i] + 5)) << "far row " << i;
            int lo = 0, hi = static_cast<int>(tops.size()) - 1;
            rows.bracket(tops[i], lo, hi);
            ASSERT_LE(lo, static_cast<int>(i));
            ASSERT_GE(hi, static_cast<int>(i));
        }
    }
}

}  // namespace

// The two-ended array against a deque through random inserts, erases and resizes at the front,
// the back and in between, with move-only elements (as the view's lines are).
// Both kinds: with gaps (the line list) and without (the row arrays).
template <bool Gaps>
void keeps_the_order_of_a_deque() {
    TOnChatArray<std::unique_ptr<int>, Gaps> array;
    std::deque<int> want;
    std::mt19937 rng(5);
    int next = 0;
    auto same = [&](int step) {
        ASSERT_EQ(array.size(), want.size()) << "step " << step;
        size_t i = 0;
        for (const auto& p : array) {
            ASSERT_TRUE(p) << "step " << step << " slot " << i;
            ASSERT_EQ(*p, want[i]) << "step " << step << " slot " << i;
            ++i;
        }
    };
    for (int step = 0; step < 3000; ++step) {
        const size_t n = want.size();
        const int op = int(rng() % 10);
        if (op < 6 || n == 0) {  // one element: front, back or anywhere
            const size_t at = op == 0 ? 0 : op == 1 ? n : rng() % (n + 1);
            array.insert(at, std::make_unique<int>(next));
            want.insert(want.begin() + std::ptrdiff_t(at), next++);
        } else if (op < 9) {
            const size_t from = rng() % n, to = std::min(n, from + 1 + rng() % 7);
            array.erase(from, to);
            want.erase(want.begin() + std::ptrdiff_t(from), want.begin() + std::ptrdiff_t(to));
        } else {
            array.erase(n / 2, n);
            want.resize(n / 2);
        }
        same(step);
    }
    array.clear();
    EXPECT_TRUE(array.empty());
}

TEST(ChatArray, KeepsTheOrderOfADequeThroughInsertsAndErasesAtEitherSide) {
    keeps_the_order_of_a_deque<false>();
    keeps_the_order_of_a_deque<true>();
}

// A run of inserts, each just below the one before, far from both ends (older lines handed
// over in order above the shown ones): the elements read right by index between the inserts
// and in a walk after them, and the run moves about as many elements as it inserts, not the
// shorter side again at each insert.
TEST(ChatArray, ARunOfInsertsInTheMiddleMovesTheArrayAboutOnce) {
    struct TCounted {
        int value = -1;
        int* moves = nullptr;
        TCounted() = default;
        TCounted(int v, int* m) : value(v), moves(m) {}
        TCounted(TCounted&& o) noexcept : value(o.value), moves(o.moves) {
            if (moves) ++*moves;
            o.value = -1;
        }
        TCounted& operator=(TCounted&& o) noexcept {
            if (o.moves) ++*o.moves;
            value = o.value;
            moves = o.moves;
            o.value = -1;
            return *this;
        }
    };
    int moves = 0;
    TOnChatArray<TCounted, true> array;
    std::deque<int> want;
    constexpr int kShown = 10000, kRun = 8000;
    for (int i = 0; i < kShown; ++i) {
        array.push_back(TCounted(i, &moves));
        want.push_back(i);
    }
    moves = 0;
    for (int k = 0; k < kRun; ++k) {
        const size_t at = 3000 + size_t(k);
        array.insert(at, TCounted(kShown + k, &moves));
        want.insert(want.begin() + std::ptrdiff_t(at), kShown + k);
        // The element just put in and its neighbours, by index, with the gap still open.
        ASSERT_EQ(array[at].value, kShown + k);
        ASSERT_EQ(array[at + 1].value, want[at + 1]);
        ASSERT_EQ(array[at - 1].value, want[at - 1]);
        ASSERT_EQ(array.back().value, want.back());
    }
    EXPECT_LT(moves, 10 * (kShown + kRun)) << "the shorter side moved at each insert";
    ASSERT_EQ(array.size(), want.size());
    size_t i = 0;
    for (const auto& e : array) ASSERT_EQ(e.value, want[i++]) << "slot " << i - 1;
    // An insert elsewhere and an erase after the run.
    array.insert(5000, TCounted(-7, &moves));
    want.insert(want.begin() + 5000, -7);
    array.erase(100, 200);
    want.erase(want.begin() + 100, want.begin() + 200);
    i = 0;
    for (const auto& e : array) ASSERT_EQ(e.value, want[i++]) << "slot " << i - 1;
}

TEST(ChatArray, InsertsRunsOfCopiesAndResizes) {
    TOnChatArray<int> array;
    array.resize(3);
    array.insert(0, 2, 7);
    array.insert(5, 1, 9);
    array.insert(2, 3, 4);
    const std::vector<int> want{7, 7, 4, 4, 4, 0, 0, 0, 9};
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), want);
    array.resize(2);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{7, 7}));
}
