// TNY_search_text: a text field of a user entry that the tree search looks in. It reads as a
// QString; every change made through it (assignment, +=, the changing members) moves
// contacts_fields_revision() after the change, so the tree's search index knows that some
// entry's texts may differ from its keys. Members that hand out writable characters are
// left out, so no change can bypass the count. The last changes are also logged by address
// (contacts_fields_changed), so the index can find the few entries that changed without
// reading them all. Any thread (the count is atomic); the log is exact for changes made on
// the main thread or under the registry lock, which the index holds while it reads the log.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>

namespace search_text_detail {
inline std::atomic<std::uint64_t> revision{1};
inline constexpr std::uint64_t kLogSize = 1024;
inline std::atomic<const void*> changes[kLogSize];
}  // namespace search_text_detail

// Moves on every change of any entry's searched text.
[[nodiscard]] inline std::uint64_t contacts_fields_revision() {
    return search_text_detail::revision.load(std::memory_order_acquire);
}

// The text whose change moved the revision to revision, while it is among the last kLogSize
// changes; null otherwise.
[[nodiscard]] inline const void* contacts_fields_changed(std::uint64_t revision) {
    using namespace search_text_detail;
    const std::uint64_t now = contacts_fields_revision();
    if (revision > now || now - revision >= kLogSize) return nullptr;
    return changes[revision % kLogSize].load(std::memory_order_relaxed);
}

class TNY_search_text : public QString {
public:
    TNY_search_text() = default;
    // Explicit, so that "cond ? entry.user_name : QString()" reads as a QString.
    explicit TNY_search_text(const QString& text) : QString(text) {}
    explicit TNY_search_text(QString&& text) : QString(std::move(text)) {}
    // Implicit, so that "cond ? entry.user_id : \"none\"" reads as before.
    template <size_t N>
    TNY_search_text(const char (&text)[N]) : QString(QString::fromUtf8(text)) {}
    TNY_search_text(const TNY_search_text&) = default;
    TNY_search_text(TNY_search_text&&) = default;
    ~TNY_search_text() = default;

    TNY_search_text& operator=(const TNY_search_text& text) {
        QString::operator=(text);
        return changed();
    }
    TNY_search_text& operator=(TNY_search_text&& text) noexcept {
        QString::operator=(std::move(static_cast<QString&>(text)));
        return changed();
    }
    template <typename T>
    TNY_search_text& operator=(T&& text) {
        QString::operator=(std::forward<T>(text));
        return changed();
    }
    template <typename T>
    TNY_search_text& operator+=(T&& text) {
        QString::operator+=(std::forward<T>(text));
        return changed();
    }

#define NY_SEARCH_TEXT_CHANGER(name)          \
    template <typename... A>                  \
    TNY_search_text& name(A&&... a) {         \
        QString::name(std::forward<A>(a)...); \
        return changed();                     \
    }
    NY_SEARCH_TEXT_CHANGER(append)
    NY_SEARCH_TEXT_CHANGER(prepend)
    NY_SEARCH_TEXT_CHANGER(insert)
    NY_SEARCH_TEXT_CHANGER(remove)
    NY_SEARCH_TEXT_CHANGER(replace)
    NY_SEARCH_TEXT_CHANGER(fill)
    NY_SEARCH_TEXT_CHANGER(setNum)
    NY_SEARCH_TEXT_CHANGER(setUnicode)
    NY_SEARCH_TEXT_CHANGER(setUtf16)
#undef NY_SEARCH_TEXT_CHANGER
    void clear() {
        QString::clear();
        changed();
    }
    void resize(qsizetype size) {
        QString::resize(size);
        changed();
    }
    void truncate(qsizetype pos) {
        QString::truncate(pos);
        changed();
    }
    void chop(qsizetype n) {
        QString::chop(n);
        changed();
    }
    void push_back(QChar c) {
        append(c);
    }
    void push_front(QChar c) {
        prepend(c);
    }
    void swap(QString& other) noexcept {
        QString::swap(other);
        changed();
    }

    // Read-only access only.
    [[nodiscard]] const QChar* data() const {
        return QString::data();
    }
    [[nodiscard]] const QChar operator[](qsizetype i) const {
        return QString::operator[](i);
    }
    [[nodiscard]] const_iterator begin() const {
        return QString::begin();
    }
    [[nodiscard]] const_iterator end() const {
        return QString::end();
    }
    [[nodiscard]] const_reverse_iterator rbegin() const {
        return QString::rbegin();
    }
    [[nodiscard]] const_reverse_iterator rend() const {
        return QString::rend();
    }
    [[nodiscard]] QChar front() const {
        return QString::front();
    }
    [[nodiscard]] QChar back() const {
        return QString::back();
    }
    QChar* data() = delete;
    void setRawData(const QChar*, qsizetype) = delete;
    void detach() = delete;

private:
    TNY_search_text& changed() {
        using namespace search_text_detail;
        const std::uint64_t r = revision.fetch_add(1, std::memory_order_acq_rel) + 1;
        changes[r % kLogSize].store(this, std::memory_order_relaxed);
        return *this;
    }
};
