// The transcript's rows in flat arrays for the position searches and hit tests: each row's top
// with the span of its link boxes (8 bytes a row, eight to a cache line), one sample top per
// line of them and one per line of samples (small enough to stay in the nearest cache), and
// each row's boxes relative to its top (a cache line a row; rows with many boxes keep them in
// one shared pool). A search reads the groups, a line of samples and a line or two of tops; a
// hit test reads that line, then the row's boxes only when the point lies within their span,
// and answers with the box's address in the row's list without reading the list or the box: the
// view tells the arrays when it changes a list's boxes other than by laying the row out again
// (which sets the row).
//
// Tops and samples are kept relative to one base, and the rows have room before the first: rows
// inserted at the top, and the move of the rows below them, cost what the inserted rows do
// (the rows above a move shift the other way while the base takes the move), not a pass over
// every row. The lines of samples start a phase before row 0, so rows inserted at the top leave
// every old row in its line.
//
// Threads: main thread only.
#pragma once

#include <QtGlobal>
#include <climits>
#include <cstddef>
#include <vector>

#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_array.h"
#include "chatview/on_chat_pages.h"

// What the arrays keep of one row: its top (-1 when not placed) and its link boxes.
struct TOnChatTop {
    int top = -1;
    const std::vector<TNYChatLinkInfo>* links = nullptr;
};

class TOnChatTops {
public:
    // hit() answers: no box of the row holds the point, or the row's boxes must be walked.
    static constexpr int kNone = -1, kAsk = -2;

    struct TRef {
        TOnChatTops& tops;
        size_t i;
        TRef& operator=(const TOnChatTop& t) {
            tops.set(i, t.top, t.links);
            return *this;
        }
    };
    TRef operator[](size_t i) { return {*this, i}; }
    void set(size_t i, int top, const std::vector<TNYChatLinkInfo>* links);

    [[nodiscard]] int top(size_t i) const { return top_at(top_[i].top); }
    // Narrows a search for the last row placed at or above y to rows [lo, hi] from the
    // samples, looking first a few lines around the row near (when it is one).
    void bracket(int y, int& lo, int& hi, int near = -1) const;
    // The first of row i's boxes holding the content point (px, y), kNone or kAsk.
    [[nodiscard]] int hit(size_t i, int px, int y) const;
    // Whether row i's boxes all lie above or below y (they cannot hold a point on it).
    [[nodiscard]] bool misses(size_t i, int y) const;
    // How many boxes row i had when it was set (hit's answers index them).
    [[nodiscard]] size_t boxes(size_t i) const { return row_[i].count; }
    // Box b of row i (an answer of hit) in the list the row was set from, unless boxes_changed
    // was called since the row was set (null: the row's own list must be walked). Reads neither
    // the list nor the box: a list that changes while its row stays set must be announced. The
    // list must outlive the row or its next set.
    [[nodiscard]] const TNYChatLinkInfo* box(size_t i, int b) const;
    // Some row's list of boxes changed in place (boxes dropped, moved or the list emptied)
    // without the row being set again: box() answers none for every row until it is set.
    void boxes_changed() { ++epoch_; }
    // Asks for the boxes of rows [from, to] ahead of their hit tests (the pointer's test after
    // a scroll), so the test after a jump does not wait for them. Reads nothing.
    void prefetch(size_t from, size_t to) const;

    [[nodiscard]] size_t size() const { return top_.size(); }
    void clear();
    void resize(size_t n);
    void push_back() { resize(top_.size() + 1); }
    // Unplaced rows at a position.
    void insert(size_t at, size_t count);
    void erase(size_t from, size_t to);
    // Every placed row from an index down moves by dy.
    void shift(size_t from, int dy);
    // Pool slots no row uses (for the tests).
    [[nodiscard]] size_t unused_boxes() const { return garbage_; }

private:
    // Box edges relative to the row's top, edges included.
    struct TBox {
        qint16 left, top, right, bottom;
    };
    // A row's top less the base (kUnplaced when not placed) and the span of its boxes relative
    // to it; link_bottom < link_top: no boxes; link_top == kWide: an edge beyond 16 bits, the
    // row's boxes decide. Samples and groups hold tops less the base too (kUnplaced: none).
    static constexpr qint16 kWide = -32768;
    static constexpr int kUnplaced = INT_MIN;
    struct TTop {
        int top = kUnplaced;
        qint16 link_top = 0, link_bottom = -1;
    };
    [[nodiscard]] int top_at(int stored) const { return stored == kUnplaced ? -1 : stored + base_; }
    [[nodiscard]] size_t line_of(size_t i) const { return (i + phase_) / kLine; }
    // The first row of a line (its first slots may lie before row 0).
    [[nodiscard]] size_t line_start(size_t line) const {
        return line * kLine > phase_ ? line * kLine - phase_ : 0;
    }
    [[nodiscard]] size_t line_count() const { return (top_.size() + phase_ + kLine - 1) / kLine; }
    // Rows inserted before row 0: every old row stays in its line.
    void insert_at_top(size_t count);
    // The boxes: up to kOwn in the row itself, more at pool_[at]; count kUnknown: not kept,
    // walk the row; room: the pool slots the row owns. block: the block of the list the row was
    // set from (null: none), epoch: epoch_ then (box() answers only while it is unchanged).
    static constexpr quint16 kUnknown = 0xFFFF;
    static constexpr size_t kOwn = 5;
    struct alignas(64) TRow {  // a cache line each
        quint16 count = 0, room = 0;
        quint32 at = 0;
        const TNYChatLinkInfo* block = nullptr;
        quint32 epoch = 0;
        TBox own[kOwn]{};
    };
    static_assert(sizeof(TRow) == 64);
    [[nodiscard]] const TBox* boxes_of(const TRow& r) const {
        return r.count <= kOwn ? r.own : pool_.data() + r.at;
    }
    static constexpr size_t kLine = 64 / sizeof(TTop);  // tops a cache line holds
    void release(const TRow& r) { garbage_ += r.room; }
    void compact();
    // The top of the last placed row of a line of tops (-1: none); from a line down.
    void sample_line(size_t line);
    void sample_from(size_t line);
    // The last line whose last placed row is at or above y when it lies within a few lines of
    // line h, else -1.
    [[nodiscard]] int near_line(int y, size_t h) const;
    // Narrows [lo, hi] to the rows from line found's last placed one to the next placed line.
    void bracket_line(size_t found, int& lo, int& hi) const;
    // The first sample of a group of lines that is not -1 (-1: none).
    void group_line(size_t group);
    static constexpr size_t kGroup = 64 / sizeof(int);  // samples a cache line holds

    TOnChatArray<TTop> top_;
    TOnChatArray<TRow> row_;
    TOnChatArray<int> sample_;
    std::vector<int> group_;
    // Whether every group holds a placed row (1) or not (0); -1: to be looked at again.
    mutable int groups_placed_ = -1;
    std::vector<TBox, TOnChatPages<TBox>> pool_;
    size_t garbage_ = 0;
    quint32 epoch_ = 1;  // a row set before the last boxes_changed() has an older one
    int base_ = 0;       // added to every stored top
    size_t phase_ = 0;  // row 0 stands this many slots into line 0 (below kLine)
};
