// One contiguous array with free room at both ends: an index reads one slot of one block (a
// deque reads its block map, then a block of its own somewhere in the heap), and an insert
// moves only the shorter side, so lines added at the top cost what lines added at the end do.
// With Gaps (the view's line list), inserts in the middle may run (older lines handed over in
// order below the ones just put in): the first opens a gap that the next ones fill, and any walk
// closes it again. Without, an index is one add (the row arrays the scroll and hit tests read).
//
// The slots outside the used range hold default values; the elements are moved, never copied.
// Long arrays lie on huge pages (TOnChatPages).
//
// Threads: one owner thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "chatview/on_chat_pages.h"

template <class T, bool Gaps = false>
class TOnChatArray {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return buf_[slot(i)]; }
    const T& operator[](size_t i) const { return buf_[slot(i)]; }
    T& back() { return (*this)[size_ - 1]; }
    // A walk reads one run of slots: an open gap is closed first.
    iterator begin() {
        close_gap();
        return buf_.data() + head_;
    }
    iterator end() { return begin() + size_; }
    const_iterator begin() const {
        close_gap();
        return buf_.data() + head_;
    }
    const_iterator end() const { return begin() + size_; }

    void push_back(T value) { insert(size_, std::move(value)); }
    // An insert in the middle leaves a gap behind the new element: the next insert just below
    // it (older lines handed over in order) fills the gap instead of moving a side again, so
    // a run of n inserts moves the shorter side about once per growing gap, not n times.
    void insert(size_t at, T value) {
        if constexpr (!Gaps) {
            open(at, 1);
            buf_[head_ + at] = std::move(value);
            return;
        }
        if (gap_ != 0 && at == gap_at_) {
            buf_[head_ + at] = std::move(value);
            ++gap_at_;
            ++size_;
            if (--gap_ == 0) gap_at_ = kNoGap;
            return;
        }
        close_gap();
        const size_t shorter = std::min(at, size_ - at);
        if (shorter <= kGapFrom) {
            open(at, 1);
            buf_[head_ + at] = std::move(value);
            return;
        }
        // Opens a gap of room slots at the position; the element takes its first slot.
        const size_t room = std::max(kGapFrom, size_ / 8);
        open(at, room);
        buf_[head_ + at] = std::move(value);
        gap_at_ = at + 1;
        gap_ = room - 1;
        size_ -= gap_;
        if (gap_ == 0) gap_at_ = kNoGap;
    }
    // count slots at a position, each a copy of value.
    void insert(size_t at, size_t count, const T& value) {
        if (count == 0) return;
        close_gap();
        open(at, count);
        std::fill_n(buf_.data() + head_ + at, count, value);
    }
    void erase(size_t from, size_t to) {
        if (from >= to) return;
        close_gap();
        const size_t n = to - from;
        if (from < size_ - to) {  // fewer before the gap: they move down
            std::move_backward(begin(), begin() + from, begin() + to);
            reset(begin(), begin() + n);
            head_ += n;
        } else {
            std::move(begin() + to, end(), begin() + from);
            reset(end() - n, end());
        }
        size_ -= n;
    }
    void resize(size_t n) {
        if (n < size_)
            erase(n, size_);
        else if (n > size_)
            insert(size_, n - size_, T{});
    }
    void clear() {
        buf_.clear();
        head_ = size_ = gap_ = 0;
        gap_at_ = kNoGap;
    }
    void swap(TOnChatArray& other) noexcept {
        buf_.swap(other.buf_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
        std::swap(gap_at_, other.gap_at_);
        std::swap(gap_, other.gap_);
    }

private:
    static constexpr size_t kNoGap = ~size_t{0};
    // Inserts this near an end move that end; farther in, they open a gap.
    static constexpr size_t kGapFrom = 64;

    // The buffer slot of element i: past an open gap, the gap's length further on.
    [[nodiscard]] size_t slot(size_t i) const {
        if constexpr (Gaps)
            return head_ + i + (i >= gap_at_ ? gap_ : 0);
        else
            return head_ + i;
    }

    static void reset(T* from, T* to) {
        for (; from != to; ++from) *from = T{};
    }
    // The elements in one run again, the gap's slots left with defaults: the shorter side moves.
    void close_gap() const {
        if (!Gaps || gap_ == 0) return;
        T* base = buf_.data() + head_;
        if (gap_at_ < size_ - gap_at_) {
            std::move_backward(base, base + gap_at_, base + gap_at_ + gap_);
            reset(base, base + gap_);
            head_ += gap_;
        } else {
            std::move(base + gap_at_ + gap_, base + gap_ + size_, base + gap_at_);
            reset(base + size_, base + size_ + gap_);
        }
        gap_ = 0;
        gap_at_ = kNoGap;
    }
    // Makes count default slots at a position, moving the shorter side.
    void open(size_t at, size_t count) {
        const size_t tail_room = buf_.size() - head_ - size_;
        if (at < size_ - at ? head_ < count : tail_room < count) grow(count);
        if (at < size_ - at) {
            head_ -= count;
            std::move(begin() + count, begin() + count + at, begin());
        } else {
            std::move_backward(begin() + at, end(), end() + count);
        }
        size_ += count;
        // The opened slots hold what was moved out of them (or defaults): callers assign them.
    }
    // A new buffer with the elements in its middle: room for count more at either end, and for
    // as many again as there are elements.
    void grow(size_t count) {
        const size_t room = std::max<size_t>(std::max(size_, count), 16);
        std::vector<T, TOnChatPages<T>> next(size_ + 2 * room);
        std::move(begin(), end(), next.begin() + static_cast<std::ptrdiff_t>(room));
        buf_.swap(next);
        head_ = room;
    }

    // Mutable: a const walk closes an open gap (the elements and their order stay the same).
    mutable std::vector<T, TOnChatPages<T>> buf_;
    mutable size_t head_ = 0;
    size_t size_ = 0;
    // An open gap: gap_ free slots before element gap_at_ (kNoGap and 0 when none).
    mutable size_t gap_at_ = kNoGap, gap_ = 0;
};
