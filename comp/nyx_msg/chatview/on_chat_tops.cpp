// The transcript's flat row arrays: tops, link spans, the samples and the shared box pool.
#include "chatview/on_chat_tops.h"

#include <algorithm>

namespace {

bool fits16(qint64 v) {
    return v > -32768 && v <= 32767;
}

}  // namespace

void TOnChatTops::set(size_t i, int top, const std::vector<TNYChatLinkInfo>* links) {
    TRow& row = row_[i];
    TTop& t = top_[i];
    const int stored = top < 0 ? kUnplaced : top - base_;
    const bool moved = t.top != stored;
    t.top = stored;
    if (moved) sample_line(line_of(i));
    t.link_top = 0;
    t.link_bottom = -1;
    const size_t n = links != nullptr ? links->size() : 0;
    row.block = links != nullptr ? links->data() : nullptr;
    row.epoch = epoch_;
    if (n == 0) {
        row.count = 0;
        return;
    }
    qint64 lo = qint64(links->front().Top) - top, hi = lo + links->front().Height;
    bool fits = n < kUnknown;
    for (const auto& box : *links) {
        const qint64 a = qint64(box.Top) - top, b = a + box.Height;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        fits = fits && fits16(box.Left) && fits16(qint64(box.Left) + box.Width) && fits16(a) &&
               fits16(b);
    }
    if (fits16(lo) && fits16(hi)) {
        t.link_top = static_cast<qint16>(lo);
        t.link_bottom = static_cast<qint16>(hi);
    } else {
        t.link_top = kWide;
    }
    if (!fits) {
        row.count = kUnknown;
        return;
    }
    if (n <= kOwn && row.room > 0) {  // its pool slots go back
        release(row);
        row.room = 0;
    } else if (n > kOwn && n > row.room) {
        release(row);
        row.at = static_cast<quint32>(pool_.size());
        row.room = static_cast<quint16>(n);
        pool_.resize(pool_.size() + n);
    }
    row.count = static_cast<quint16>(n);
    TBox* out = n <= kOwn ? row.own : pool_.data() + row.at;
    for (const auto& box : *links)
        *out++ = {static_cast<qint16>(box.Left), static_cast<qint16>(box.Top - top),
                  static_cast<qint16>(box.Left + box.Width),
                  static_cast<qint16>(box.Top + box.Height - top)};
    // Rows measured again leave their old slots behind: the pool is packed in row order once
    // they outnumber the used ones.
    if (garbage_ > 4096 && garbage_ > pool_.size() / 2) compact();
}

bool TOnChatTops::misses(size_t i, int y) const {
    const TTop& t = top_[i];
    if (t.top == kUnplaced || t.link_top == kWide) return false;
    const int top = t.top + base_;
    return t.link_bottom < t.link_top || y < top + t.link_top || y > top + t.link_bottom;
}

int TOnChatTops::hit(size_t i, int px, int y) const {
    const TTop& t = top_[i];
    if (t.top == kUnplaced || t.link_top == kWide) return kAsk;
    if (misses(i, y)) return kNone;
    const TRow& row = row_[i];
    if (row.count == kUnknown) return kAsk;
    const int py = y - (t.top + base_);
    const TBox* box = boxes_of(row);
    for (int b = 0; b < row.count; ++b, ++box)
        if (px >= box->left && px <= box->right && py >= box->top && py <= box->bottom) return b;
    return kNone;
}

const TNYChatLinkInfo* TOnChatTops::box(size_t i, int b) const {
    if (i >= row_.size()) return nullptr;
    const TRow& row = row_[i];
    if (row.block == nullptr || row.epoch != epoch_ || b < 0 || row.count == kUnknown ||
        b >= row.count)
        return nullptr;
    return row.block + b;
}

void TOnChatTops::prefetch(size_t from, size_t to) const {
    // A band is a few dozen rows: one cache line of boxes each, side by side.
    constexpr size_t kMost = 64;
    if (row_.empty()) return;
    to = std::min({to, row_.size() - 1, from + kMost - 1});
    for (size_t k = from; k <= to; ++k) __builtin_prefetch(&row_[k]);
}

void TOnChatTops::sample_line(size_t line) {
    int last = kUnplaced;
    for (size_t k = line_start(line), end = std::min(top_.size(), (line + 1) * kLine - phase_);
         k < end; ++k)
        if (top_[k].top != kUnplaced) last = top_[k].top;
    sample_[line] = last;
    group_line(line / kGroup);
}

void TOnChatTops::group_line(size_t group) {
    int first = kUnplaced;
    for (size_t l = group * kGroup, end = std::min(sample_.size(), l + kGroup); l < end; ++l)
        if (sample_[l] != kUnplaced) {
            first = sample_[l];
            break;
        }
    group_[group] = first;
    groups_placed_ = -1;
}

void TOnChatTops::sample_from(size_t line) {
    const size_t lines = line_count();
    sample_.resize(lines);
    group_.resize((lines + kGroup - 1) / kGroup);
    for (size_t l = line; l < lines; ++l) sample_line(l);
}

// The last line whose last placed row is at or above y, when it lies a few lines from line h
// (-1: farther, or none).
int TOnChatTops::near_line(int y, size_t h) const {
    constexpr size_t kReach = 4;
    const size_t lines = sample_.size();
    if (h >= lines || sample_[h] == kUnplaced) return -1;
    if (sample_[h] > y) {
        for (size_t l = h; l-- > 0 && h - l <= kReach;)
            if (sample_[l] != kUnplaced && sample_[l] <= y) return static_cast<int>(l);
        return -1;
    }
    size_t found = h;
    for (size_t l = h + 1; l < lines && l - h <= kReach; ++l) {
        if (sample_[l] > y) return static_cast<int>(found);
        if (sample_[l] != kUnplaced) found = l;
    }
    return -1;
}

void TOnChatTops::bracket(int y_shown, int& lo, int& hi, int near) const {
    // The stored values are less the base; an unplaced value (INT_MIN) compares below any y
    // and is tested first wherever it can stand.
    const qint64 rel = qint64(y_shown) - base_;
    const int y = rel < INT_MIN + 1 ? INT_MIN + 1 : rel > INT_MAX ? INT_MAX : int(rel);
    // Most look-ups fall near the painted band: a few lines of samples from its first row.
    const int close =
        near >= 0 && size_t(near) < top_.size() ? near_line(y, line_of(size_t(near))) : -1;
    if (close >= 0) return bracket_line(static_cast<size_t>(close), lo, hi);
    // The last group whose first sample is at or above y holds the last line whose last placed
    // row is (the samples grow down the rows); groups and lines of hidden rows only (-1) count
    // as the nearest one above them. The groups stay in the nearest cache, and a group's
    // samples are one cache line.
    int group = -1;
    if (groups_placed_ < 0)
        groups_placed_ = std::find(group_.begin(), group_.end(), kUnplaced) == group_.end();
    if (groups_placed_ == 1 && !group_.empty()) {
        // Every group placed: their firsts grow down the rows. The steps of the search cannot
        // be foretold (a jump lands anywhere), so it takes them without branches.
        const int* g = group_.data();
        size_t at = 0, len = group_.size();
        while (len > 1) {
            const size_t half = len / 2;
            at += g[at + half] <= y ? half : 0;
            len -= half;
        }
        group = g[at] <= y ? static_cast<int>(at) : -1;
    }
    int a = 0, b = groups_placed_ == 1 ? -1 : static_cast<int>(group_.size()) - 1;
    while (a <= b) {
        const int mid = a + (b - a) / 2;
        int m = mid;
        while (m > 0 && group_[static_cast<size_t>(m)] == kUnplaced) --m;
        const int first = group_[static_cast<size_t>(m)];
        if (first != kUnplaced && first <= y) {
            group = m;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    if (group < 0) return;  // above every sample: the caller's range stays
    const size_t lines = sample_.size(), from = static_cast<size_t>(group) * kGroup;
    size_t found = from;
    for (size_t l = std::min(lines, from + kGroup); l-- > from;)
        if (sample_[l] != kUnplaced && sample_[l] <= y) {
            found = l;
            break;
        }
    bracket_line(found, lo, hi);
}

void TOnChatTops::bracket_line(size_t found, int& lo, int& hi) const {
    // From that line's last placed row down to the next line holding a placed row.
    const size_t lines = sample_.size(), first = line_start(found);
    const size_t end = std::min(top_.size(), (found + 1) * kLine - phase_);
    // The search goes on in the next line of tops: asked for while this one is read.
    if (end < top_.size()) __builtin_prefetch(&top_[end]);
    for (size_t k = end; k-- > first;)
        if (top_[k].top != kUnplaced) {
            lo = std::max(lo, static_cast<int>(k));
            break;
        }
    for (size_t l = found + 1; l < lines; ++l)
        if (sample_[l] != kUnplaced) {
            hi =
                std::min(hi, static_cast<int>(std::min(top_.size(), (l + 1) * kLine - phase_)) - 1);
            break;
        }
}

void TOnChatTops::compact() {
    std::vector<TBox, TOnChatPages<TBox>> packed;
    packed.reserve(pool_.size() - garbage_);
    for (auto& row : row_) {
        const size_t n = row.count == kUnknown || row.count <= kOwn ? 0 : row.count;
        const auto from = pool_.begin() + row.at;
        const auto at = static_cast<quint32>(packed.size());
        packed.insert(packed.end(), from, from + static_cast<std::ptrdiff_t>(n));
        row.at = at;
        row.room = static_cast<quint16>(n);
    }
    pool_.swap(packed);
    garbage_ = 0;
}

void TOnChatTops::clear() {
    top_.clear();
    row_.clear();
    sample_.clear();
    group_.clear();
    groups_placed_ = -1;
    pool_.clear();
    garbage_ = 0;
    base_ = 0;
    phase_ = 0;
}

void TOnChatTops::resize(size_t n) {
    const size_t old = row_.size();
    for (size_t k = n; k < old; ++k) release(row_[k]);
    top_.resize(n);
    row_.resize(n);
    sample_from(line_of(std::min(old, n)));
}

void TOnChatTops::insert(size_t at, size_t count) {
    if (count == 0) return;
    if (at == 0 && !top_.empty()) return insert_at_top(count);
    top_.insert(at, count, TTop{});
    row_.insert(at, count, TRow{});
    sample_from(line_of(at));
}

void TOnChatTops::insert_at_top(size_t count) {
    // The old rows keep their lines: the phase takes what the count leaves of a line, and
    // whole new lines of samples go before the old ones.
    const size_t phase = (phase_ + kLine - count % kLine) % kLine;
    const size_t lines = (count + phase - phase_) / kLine;
    top_.insert(0, count, TTop{});
    row_.insert(0, count, TRow{});
    phase_ = phase;
    // The new rows are not placed: the new lines sample none, and the old first line keeps its
    // last placed row. The groups (one per 128 rows) are taken again.
    sample_.insert(0, lines, kUnplaced);
    group_.resize((sample_.size() + kGroup - 1) / kGroup);
    for (size_t g = 0; g < group_.size(); ++g) group_line(g);
}

void TOnChatTops::erase(size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) release(row_[k]);
    top_.erase(from, to);
    row_.erase(from, to);
    sample_from(line_of(from));
}

void TOnChatTops::shift(size_t from, int dy) {
    const size_t n = top_.size();
    if (from >= n || dy == 0) return;
    const size_t line = line_of(from);
    TTop* t = top_.begin();
    const auto move = [](int& v, int by) { v += v != kUnplaced ? by : 0; };
    if (from < n - from) {
        // The base takes the move; the fewer rows above it, their lines and groups move back.
        base_ += dy;
        for (size_t k = 0; k < from; ++k) move(t[k].top, -dy);
        for (size_t l = 0; l < line; ++l) move(sample_[l], -dy);
        for (size_t g = 0; g < line / kGroup; ++g) move(group_[g], -dy);
    } else {
        for (size_t k = from; k < n; ++k) move(t[k].top, dy);
        // Lines wholly below from move with their rows.
        for (size_t l = line + 1; l < sample_.size(); ++l) move(sample_[l], dy);
        for (size_t g = line / kGroup + 1; g < group_.size(); ++g) move(group_[g], dy);
    }
    sample_line(line);  // the line holding from, and its group
    // A base that only grows (rows inserted at the top for days) is folded into the rows
    // before a stored value could leave the int range.
    if (base_ > (1 << 29) || base_ < -(1 << 29)) {
        const int base = base_;
        for (size_t k = 0; k < n; ++k) move(t[k].top, base);
        for (auto& v : sample_) move(v, base);
        for (auto& v : group_) move(v, base);
        base_ = 0;
    }
}
