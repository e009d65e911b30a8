// Fetch rows and fields.
#include "core/fetch_rows.h"

#include <optional>

namespace {

bool blank_name(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() > 0x20) return false;
    return true;
}

}  // namespace

TNY_dadi_fetch_fields::~TNY_dadi_fetch_fields() {
    clear_object();
}

void TNY_dadi_fetch_fields::add(TNY_dadi_fetch_result_item&& item) {
    with_locked([&](const Items&) { add_locked(std::move(item)); });
}

void TNY_dadi_fetch_fields::add_locked(TNY_dadi_fetch_result_item&& item) {
    if (used_ == Block::kSize) {
        auto block = std::make_unique<Block>();
        block->next = std::move(blocks_);
        blocks_ = std::move(block);
        used_ = 0;
    }
    TNY_dadi_fetch_result_item& field = blocks_->items[used_++];
    field = std::move(item);
    push_new_locked(&field);
}

void TNY_dadi_fetch_fields::AddString(const QString& name, const QString& text) {
    if (!blank_name(name)) add({name, text, 0, 0});
}

void TNY_dadi_fetch_fields::AddInteger(const QString& name, std::int32_t value) {
    if (!blank_name(name)) add({name, QString(), value, 0});
}

void TNY_dadi_fetch_fields::AddDate(const QString& name, TDateTime value) {
    if (!blank_name(name)) add({name, QString(), 0, value});
}

void TNY_dadi_fetch_fields::AddStrings(std::initializer_list<std::pair<QString, QString>> fields) {
    // One lock for the whole batch.
    with_locked([&](const Items&) {
        for (const auto& [name, text] : fields)
            if (!blank_name(name)) add_locked({name, text, 0, 0});
    });
}

void TNY_dadi_fetch_fields::clear_object() {
    with_locked([&](const Items&) {
        TNY_dadi_safe_thread_list::clear_object();
        // Freed block by block: a long chain is no deep recursion.
        while (blocks_) blocks_ = std::move(blocks_->next);
        used_ = Block::kSize;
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
