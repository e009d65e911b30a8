// The transcript's rows in flat arrays for the position searches and hit tests: the rows' tops
// (4 bytes a row, sixteen to a cache line), one sample top per line of them for the searches
// (small enough to stay in the nearest cache), each row's link span and where its boxes stand,
// and the boxes relative to their row's top in one shared pool. A search reads the samples and
// a line of tops; a hit test decides from these alone and reads a row only for the box it
// returns.
//
// Threads: main thread only.
#pragma once

#include <QtGlobal>
#include <cstddef>
#include <new>
#include <vector>

#include "chatlines/chat_line_rows.h"
#include "chatview/on_chat_array.h"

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

    [[nodiscard]] int top(size_t i) const { return top_[i]; }
    // Narrows a search for the last row placed at or above y to rows [lo, hi] from the
    // samples, searched outwards from the row near (when it is one).
    void bracket(int y, int& lo, int& hi, int near = -1) const;
    // The first of row i's boxes holding the content point (px, y), kNone or kAsk.
    [[nodiscard]] int hit(size_t i, int px, int y) const;
    // Whether row i's boxes all lie above or below y (they cannot hold a point on it).
    [[nodiscard]] bool misses(size_t i, int y) const;
    // How many boxes row i had when it was set (hit's answers index them).
    [[nodiscard]] size_t boxes(size_t i) const { return row_[i].count; }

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
    // The span of the row's boxes relative to its top; link_bottom < link_top: no boxes;
    // link_top == kWide: an edge beyond 16 bits, the row's boxes decide. Boxes at pool_[at],
    // count kUnknown: not kept, walk the row; room: the slots the row owns there.
    static constexpr qint16 kWide = -32768;
    static constexpr quint16 kUnknown = 0xFFFF;
    struct TRow {
        qint16 link_top = 0, link_bottom = -1;
        quint32 at = 0;
        quint16 count = 0, room = 0;
    };
    static constexpr size_t kLine = 64 / sizeof(int);  // tops a cache line holds
    // Tops start on a cache line, so the tops of one sample share a line.
    template <class T>
    struct TLineAllocator {
        using value_type = T;
        TLineAllocator() = default;
        template <class U>
        TLineAllocator(const TLineAllocator<U>&) {}
        T* allocate(size_t n) {
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64)));
        }
        void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(64)); }
        bool operator==(const TLineAllocator&) const { return true; }
    };
    void release(const TRow& r) { garbage_ += r.room; }
    void compact();
    // The top of the last placed row of a line of tops (-1: none); from a line down.
    void sample_line(size_t line);
    void sample_from(size_t line);

    std::vector<int, TLineAllocator<int>> top_;
    TOnChatArray<TRow> row_;
    std::vector<int> sample_;
    std::vector<TBox> pool_;
    size_t garbage_ = 0;
};
