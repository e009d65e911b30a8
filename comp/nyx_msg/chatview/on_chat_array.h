// One contiguous array with free room at both ends: an index reads one slot of one block (a
// deque reads its block map, then a block of its own somewhere in the heap), and an insert
// moves only the shorter side, so lines added at the top cost what lines added at the end do.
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

template <class T>
class TOnChatArray {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return buf_[head_ + i]; }
    const T& operator[](size_t i) const { return buf_[head_ + i]; }
    T& back() { return buf_[head_ + size_ - 1]; }
    iterator begin() { return buf_.data() + head_; }
    iterator end() { return begin() + size_; }
    const_iterator begin() const { return buf_.data() + head_; }
    const_iterator end() const { return begin() + size_; }

    void push_back(T value) { insert(size_, std::move(value)); }
    void insert(size_t at, T value) {
        open(at, 1);
        buf_[head_ + at] = std::move(value);
    }
    // count slots at a position, each a copy of value.
    void insert(size_t at, size_t count, const T& value) {
        if (count == 0) return;
        open(at, count);
        std::fill_n(begin() + at, count, value);
    }
    void erase(size_t from, size_t to) {
        if (from >= to) return;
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
        head_ = size_ = 0;
    }
    void swap(TOnChatArray& other) noexcept {
        buf_.swap(other.buf_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
    }

private:
    static void reset(T* from, T* to) {
        for (; from != to; ++from) *from = T{};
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

    std::vector<T, TOnChatPages<T>> buf_;
    size_t head_ = 0, size_ = 0;
};
