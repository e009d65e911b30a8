// Fetch rows and fields.
#include "core/fetch_rows.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

bool blank_name(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() > 0x20) return false;
    return true;
}

}  // namespace

using TItem = TNY_dadi_fetch_result_item;

namespace {

// Freed rows kept for the next rows, up to about two capped pages; never given back. In the
// sanitizer builds a kept row is poisoned, so that a use of a freed row is still caught.
constexpr int kKeptRows = 2048;

#if defined(__SANITIZE_ADDRESS__)
void poison(void* at, size_t size) {
    ASAN_POISON_MEMORY_REGION(at, size);
}
void unpoison(void* at, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(at, size);
}
#else
void poison(void*, size_t) {}
void unpoison(void*, size_t) {}
#endif

struct TKeptRow {
    TKeptRow* next;
};

struct TKeptRows {
    std::mutex lock;
    TKeptRow* head = nullptr;
    int count = 0;
};

TKeptRows& kept_rows() {
    // Never destroyed: rows may be freed at the program's end.
    static TKeptRows* const kept = new TKeptRows;
    return *kept;
}

}  // namespace

void* TNY_dadi_fetch_fields::operator new(size_t size) {
    if (size == sizeof(TNY_dadi_fetch_fields)) {
        TKeptRows& kept = kept_rows();
        std::lock_guard hold(kept.lock);
        if (TKeptRow* row = kept.head) {
            kept.head = row->next;
            unpoison(row, size);
            --kept.count;
            return row;
        }
    }
    return ::operator new(size);
}

void TNY_dadi_fetch_fields::operator delete(void* row, size_t size) noexcept {
    if (!row) return;
    if (size == sizeof(TNY_dadi_fetch_fields)) {
        TKeptRows& kept = kept_rows();
        std::lock_guard hold(kept.lock);
        if (kept.count < kKeptRows) {
            kept.head = new (row) TKeptRow{kept.head};
            ++kept.count;
            // The link stays readable: the leak check follows it to the kept rows.
            poison(static_cast<char*>(row) + sizeof(TKeptRow), size - sizeof(TKeptRow));
            return;
        }
    }
    ::operator delete(row);
}

TNY_dadi_fetch_fields::~TNY_dadi_fetch_fields() {
    // No other thread may reach a row being destroyed: its fields are freed without the lock, and
    // the list's own destructor drops their pointers (it frees nothing of a row).
    free_blocks();
}

void TNY_dadi_fetch_fields::free_blocks() {
    while (blocks_) {
        Block* const block = blocks_;
        blocks_ = block->next;
        TItem* const items =
            block == &own_.head ? reinterpret_cast<TItem*>(own_.room) : block->items();
        for (int i = 0; i < block->used; ++i) items[i].~TItem();
        block->used = 0;
        if (block != &own_.head) {
            block->~Block();
            ::operator delete(block);
        }
    }
    promised_ = 0;
}

void TNY_dadi_fetch_fields::make_run_locked(int fields) {
    const int wanted = std::max(fields, promised_);
    if (!blocks_) {
        // The first run is the row's own.
        own_.head.next = nullptr;
        own_.head.used = 0;
        blocks_ = &own_.head;
        promised_ = std::max(wanted - kFetchFieldsInline, 0);
        reserve_locked(size_t(std::max(wanted, kFetchFieldsInline)));
        return;
    }
    // A run stays within the allocator's small sizes (a large block costs the allocator a sweep
    // of its free lists); a larger row takes the rest in the next run.
    const int capacity = std::min(wanted, int(Block::kSize));
    promised_ = wanted - capacity;
    void* memory = ::operator new(sizeof(Block) + size_t(capacity) * sizeof(TItem));
    blocks_ = new (memory) Block{blocks_, capacity};
    reserve_locked(size_t(capacity));
}

void TNY_dadi_fetch_fields::reserve_fields_locked(int fields) {
    const int room = blocks_ ? blocks_->capacity - blocks_->used : 0;
    if (room >= fields) return;
    reserve_locked(size_t(fields));
    if (room > 0)
        promised_ = std::max(promised_, fields - room);  // the next run takes the rest
    else
        make_run_locked(fields);
}

template <class Name, class Text>
void TNY_dadi_fetch_fields::add_locked(Name&& name, Text&& text, std::int32_t value,
                                       TDateTime date) {
    if (!blocks_ || blocks_->used == blocks_->capacity)
        make_run_locked(promised_ > 0 ? promised_ : int(Block::kSize));
    // Made in its place in the store: no temporary field to move and free.
    TItem* const items =
        blocks_ == &own_.head ? reinterpret_cast<TItem*>(own_.room) : blocks_->items();
    TItem* field = new (items + blocks_->used)
        TItem{std::forward<Name>(name), std::forward<Text>(text), value, date};
    ++blocks_->used;
    push_new_locked(field);
}

void TNY_dadi_fetch_fields::Reserve(int fields) {
    if (fields > 0) with_locked([&](const Items&) { reserve_fields_locked(fields); });
}

void TNY_dadi_fetch_fields::AddString(const QString& name, const QString& text) {
    if (!blank_name(name)) with_locked([&](const Items&) { add_locked(name, text, 0, 0); });
}

void TNY_dadi_fetch_fields::AddInteger(const QString& name, std::int32_t value) {
    if (!blank_name(name))
        with_locked([&](const Items&) { add_locked(name, QString(), value, 0); });
}

void TNY_dadi_fetch_fields::AddDate(const QString& name, TDateTime value) {
    if (!blank_name(name))
        with_locked([&](const Items&) { add_locked(name, QString(), 0, value); });
}

void TNY_dadi_fetch_fields::AddStrings(std::initializer_list<std::pair<QString, QString>> fields,
                                       int more) {
    // One lock for the whole batch.
    with_locked([&](const Items&) {
        reserve_fields_locked(int(fields.size()) + std::max(more, 0));
        for (const auto& [name, text] : fields)
            if (!blank_name(name)) add_locked(name, text, 0, 0);
    });
}

void TNY_dadi_fetch_fields::AddStrings(std::span<std::pair<QString, QString>> fields, int more) {
    // Moved in: a copied text costs a count up now and one down when the caller drops it.
    with_locked([&](const Items&) {
        reserve_fields_locked(int(fields.size()) + std::max(more, 0));
        for (auto& [name, text] : fields)
            if (!blank_name(name)) add_locked(std::move(name), std::move(text), 0, 0);
    });
}

void TNY_dadi_fetch_fields::clear_object() {
    with_locked([&](const Items&) {
        TNY_dadi_safe_thread_list::clear_object();
        free_blocks();
    });
}

TNY_dadi_fetch_result_item* TNY_dadi_fetch_fields::Fields(const QString& name) const {
    return with_locked([&](const Items& items) -> TNY_dadi_fetch_result_item* {
        for (TNY_dadi_fetch_result_item* item : items)
            if (item->Fieldname == name) return item;
        return nullptr;
    });
}

QString TNY_dadi_fetch_fields::FieldString(const QString& name) const {
    return with_locked([&](const Items& items) {
        for (const TNY_dadi_fetch_result_item* item : items)
            if (item->Fieldname == name) return item->Value;
        return QString();
    });
}

std::int32_t TNY_dadi_fetch_fields::FieldInteger(const QString& name) const {
    return with_locked([&](const Items& items) {
        for (const TNY_dadi_fetch_result_item* item : items)
            if (item->Fieldname == name) return item->ValueInt;
        return std::int32_t(0);
    });
}

TDateTime TNY_dadi_fetch_fields::FieldDate(const QString& name) const {
    const auto found = with_locked([&](const Items& items) -> std::optional<TDateTime> {
        for (const TNY_dadi_fetch_result_item* item : items)
            if (item->Fieldname == name) return item->ValueDateTime;
        return std::nullopt;
    });
    return found ? *found : local_now();
}

void TNY_dadi_fetch_fields::UpdateString(const QString& name, const QString& text) {
    // One lock over the look-up and the add (the lock is re-entrant).
    with_locked([&](const Items& items) {
        for (TNY_dadi_fetch_result_item* item : items)
            if (item->Fieldname == name) {
                item->Value = text;
                return;
            }
        AddString(name, text);
    });
}

TNY_dadi_fetch_fields* TNY_dadi_fetch_result::GetFields(int index) const {
    return with_locked([&](const Items& items) -> TNY_dadi_fetch_fields* {
        if (index < 0 || size_t(index) >= items.size()) return nullptr;
        return items[size_t(index)];
    });
}
