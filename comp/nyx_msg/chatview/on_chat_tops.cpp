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
    const bool moved = t.top != top;
    t.top = top;
    if (moved) sample_line(i / kLine);
    t.link_top = 0;
    t.link_bottom = -1;
    const size_t n = links != nullptr ? links->size() : 0;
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
    if (t.top < 0 || t.link_top == kWide) return false;
    return t.link_bottom < t.link_top || y < t.top + t.link_top || y > t.top + t.link_bottom;
}

int TOnChatTops::hit(size_t i, int px, int y) const {
    const TTop& t = top_[i];
    if (t.top < 0 || t.link_top == kWide) return kAsk;
    if (misses(i, y)) return kNone;
    const TRow& row = row_[i];
    if (row.count == kUnknown) return kAsk;
    const int py = y - t.top;
    const TBox* box = boxes_of(row);
    for (int b = 0; b < row.count; ++b, ++box)
        if (px >= box->left && px <= box->right && py >= box->top && py <= box->bottom) return b;
    return kNone;
}

void TOnChatTops::sample_line(size_t line) {
    int last = -1;
    for (size_t k = line * kLine, end = std::min(top_.size(), k + kLine); k < end; ++k)
        if (top_[k].top >= 0) last = top_[k].top;
    sample_[line] = last;
    group_line(line / kGroup);
}

void TOnChatTops::group_line(size_t group) {
    int first = -1;
    for (size_t l = group * kGroup, end = std::min(sample_.size(), l + kGroup); l < end; ++l)
        if (sample_[l] >= 0) {
            first = sample_[l];
            break;
        }
    group_[group] = first;
}

void TOnChatTops::sample_from(size_t line) {
    const size_t lines = (top_.size() + kLine - 1) / kLine;
    sample_.resize(lines);
    group_.resize((lines + kGroup - 1) / kGroup);
    for (size_t l = line; l < lines; ++l) sample_line(l);
}

// The last line whose last placed row is at or above y, when it lies a few lines from line h
// (-1: farther, or none).
int TOnChatTops::near_line(int y, size_t h) const {
    constexpr size_t kReach = 4;
    const size_t lines = sample_.size();
    if (h >= lines || sample_[h] < 0) return -1;
    if (sample_[h] > y) {
        for (size_t l = h; l-- > 0 && h - l <= kReach;)
            if (sample_[l] >= 0 && sample_[l] <= y) return static_cast<int>(l);
        return -1;
    }
    size_t found = h;
    for (size_t l = h + 1; l < lines && l - h <= kReach; ++l) {
        if (sample_[l] > y) return static_cast<int>(found);
        if (sample_[l] >= 0) found = l;
    }
    return -1;
}

void TOnChatTops::bracket(int y, int& lo, int& hi, int near) const {
    // Most look-ups fall near the painted band: a few lines of samples from its first row.
    const int close = near >= 0 ? near_line(y, static_cast<size_t>(near) / kLine) : -1;
    if (close >= 0) return bracket_line(static_cast<size_t>(close), lo, hi);
    // The last group whose first sample is at or above y holds the last line whose last placed
    // row is (the samples grow down the rows); groups and lines of hidden rows only (-1) count
    // as the nearest one above them. The groups stay in the nearest cache, and a group's
    // samples are one cache line.
    int a = 0, b = static_cast<int>(group_.size()) - 1, group = -1;
    while (a <= b) {
        const int mid = a + (b - a) / 2;
        int m = mid;
        while (m > 0 && group_[static_cast<size_t>(m)] < 0) --m;
        const int first = group_[static_cast<size_t>(m)];
        if (first >= 0 && first <= y) {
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
        if (sample_[l] >= 0 && sample_[l] <= y) {
            found = l;
            break;
        }
    bracket_line(found, lo, hi);
}

void TOnChatTops::bracket_line(size_t found, int& lo, int& hi) const {
    // From that line's last placed row down to the next line holding a placed row.
    const size_t lines = sample_.size(), first = found * kLine;
    for (size_t k = std::min(top_.size(), first + kLine); k-- > first;)
        if (top_[k].top >= 0) {
            lo = std::max(lo, static_cast<int>(k));
            break;
        }
    for (size_t l = found + 1; l < lines; ++l)
        if (sample_[l] >= 0) {
            hi = std::min(hi, static_cast<int>(std::min(top_.size(), (l + 1) * kLine)) - 1);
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
    pool_.clear();
    garbage_ = 0;
}

void TOnChatTops::resize(size_t n) {
    const size_t old = row_.size();
    for (size_t k = n; k < old; ++k) release(row_[k]);
    top_.resize(n);
    row_.resize(n);
    sample_from(std::min(old, n) / kLine);
}

void TOnChatTops::insert(size_t at, size_t count) {
    top_.insert(top_.begin() + static_cast<std::ptrdiff_t>(at), count, TTop{});
    row_.insert(at, count, TRow{});
    sample_from(at / kLine);
}

void TOnChatTops::erase(size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) release(row_[k]);
    top_.erase(top_.begin() + static_cast<std::ptrdiff_t>(from),
               top_.begin() + static_cast<std::ptrdiff_t>(to));
    row_.erase(from, to);
    sample_from(from / kLine);
}

void TOnChatTops::shift(size_t from, int dy) {
    TTop* t = top_.data();
    for (size_t k = from, n = top_.size(); k < n; ++k) t[k].top += t[k].top >= 0 ? dy : 0;
    // Lines wholly below from move with their rows; the line holding from is sampled again.
    const size_t line = from / kLine;
    if (line >= sample_.size()) return;
    for (size_t l = line + 1; l < sample_.size(); ++l) sample_[l] += sample_[l] >= 0 ? dy : 0;
    for (size_t g = line / kGroup + 1; g < group_.size(); ++g) group_[g] += group_[g] >= 0 ? dy : 0;
    sample_line(line);  // and its group
}
