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
    const bool moved = top_[i] != top;
    top_[i] = top;
    if (moved) sample_line(i / kLine);
    row.link_top = 0;
    row.link_bottom = -1;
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
        row.link_top = static_cast<qint16>(lo);
        row.link_bottom = static_cast<qint16>(hi);
    } else {
        row.link_top = kWide;
    }
    if (!fits) {
        row.count = kUnknown;
        return;
    }
    if (n > row.room) {
        release(row);
        row.at = static_cast<quint32>(pool_.size());
        row.room = static_cast<quint16>(n);
        pool_.resize(pool_.size() + n);
    }
    row.count = static_cast<quint16>(n);
    TBox* out = pool_.data() + row.at;
    for (const auto& box : *links)
        *out++ = {static_cast<qint16>(box.Left), static_cast<qint16>(box.Top - top),
                  static_cast<qint16>(box.Left + box.Width),
                  static_cast<qint16>(box.Top + box.Height - top)};
    // Rows measured again leave their old slots behind: the pool is packed in row order once
    // they outnumber the used ones.
    if (garbage_ > 4096 && garbage_ > pool_.size() / 2) compact();
}

bool TOnChatTops::misses(size_t i, int y) const {
    const TRow& row = row_[i];
    const int top = top_[i];
    if (top < 0 || row.link_top == kWide) return false;
    return row.link_bottom < row.link_top || y < top + row.link_top || y > top + row.link_bottom;
}

int TOnChatTops::hit(size_t i, int px, int y) const {
    const TRow& row = row_[i];
    if (top_[i] < 0 || row.link_top == kWide) return kAsk;
    if (misses(i, y)) return kNone;
    if (row.count == kUnknown) return kAsk;
    const int py = y - top_[i];
    const TBox* box = pool_.data() + row.at;
    for (int b = 0; b < row.count; ++b, ++box)
        if (px >= box->left && px <= box->right && py >= box->top && py <= box->bottom) return b;
    return kNone;
}

void TOnChatTops::sample_line(size_t line) {
    int last = -1;
    for (size_t k = line * kLine, end = std::min(top_.size(), k + kLine); k < end; ++k)
        if (top_[k] >= 0) last = top_[k];
    sample_[line] = last;
}

void TOnChatTops::sample_from(size_t line) {
    const size_t lines = (top_.size() + kLine - 1) / kLine;
    sample_.resize(lines);
    for (size_t l = line; l < lines; ++l) sample_line(l);
}

void TOnChatTops::bracket(int y, int& lo, int& hi, int near) const {
    const int lines = static_cast<int>(sample_.size());
    // The last line whose last placed row is at or above y; lines of hidden rows only (-1)
    // count as the nearest line above them.
    int a = 0, b = lines - 1, found = -1;
    const int h = near >= 0 ? near / static_cast<int>(kLine) : -1;
    auto sample = [&](int l) { return sample_[static_cast<size_t>(l)]; };
    if (h > 0 && h < lines && sample(h) >= 0) {
        // Doubling steps from the near line keep the search in samples already read.
        if (sample(h) <= y) {
            a = h;
            for (int step = 1; h + step < lines; step *= 2) {
                if (sample(h + step) > y) {
                    b = h + step - 1;
                    break;
                }
                if (sample(h + step) >= 0) a = h + step;
            }
        } else {
            b = h - 1;
            for (int step = 1; h - step >= 0; step *= 2) {
                if (sample(h - step) >= 0 && sample(h - step) <= y) {
                    a = h - step;
                    break;
                }
                if (sample(h - step) > y) b = h - step - 1;
            }
        }
    }
    while (a <= b) {
        const int mid = a + (b - a) / 2;
        // A line of hidden rows answers for the nearest line above it that holds a row.
        int m = mid;
        while (m > 0 && sample(m) < 0) --m;
        if (sample(m) >= 0 && sample(m) <= y) {
            found = m;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    if (found < 0) return;  // above every sample: the caller's range stays
    // From that line's last placed row down to the next line holding a placed row.
    const size_t first = static_cast<size_t>(found) * kLine;
    for (size_t k = std::min(top_.size(), first + kLine); k-- > first;)
        if (top_[k] >= 0) {
            lo = std::max(lo, static_cast<int>(k));
            break;
        }
    for (int l = found + 1; l < lines; ++l)
        if (sample_[static_cast<size_t>(l)] >= 0) {
            hi = std::min(hi, static_cast<int>(std::min(top_.size(), (l + 1) * kLine)) - 1);
            break;
        }
}

void TOnChatTops::compact() {
    std::vector<TBox> packed;
    packed.reserve(pool_.size() - garbage_);
    for (auto& row : row_) {
        const size_t n = row.count == kUnknown ? 0 : row.count;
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
    pool_.clear();
    garbage_ = 0;
}

void TOnChatTops::resize(size_t n) {
    const size_t old = row_.size();
    for (size_t k = n; k < old; ++k) release(row_[k]);
    top_.resize(n, -1);
    row_.resize(n);
    sample_from(std::min(old, n) / kLine);
}

void TOnChatTops::insert(size_t at, size_t count) {
    top_.insert(top_.begin() + static_cast<std::ptrdiff_t>(at), count, -1);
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
    int* t = top_.data();
    for (size_t k = from, n = top_.size(); k < n; ++k) t[k] += t[k] >= 0 ? dy : 0;
    // Lines wholly below from move with their rows; the line holding from is sampled again.
    const size_t line = from / kLine;
    if (line >= sample_.size()) return;
    for (size_t l = line + 1; l < sample_.size(); ++l) sample_[l] += sample_[l] >= 0 ? dy : 0;
    sample_line(line);
}
