// The record model of REST replies: a named field (TNY_field_item), a row of fields standing
// for one JSON object (TNY_field_items) and a table of rows built from a JSON reply
// (TNY_table_fields). The REST client base keeps one table and reads values from it by parent
// key and field key: GetValue("", "code"), GetValue("data", "message").
//
// TNY_list<T> is the locked owning list under rows and tables: it owns its items while
// UseFreeObject is set and ignores an item pushed twice. Every operation takes its lock; a
// pointer read from it stays valid until the item is deleted or the list cleared.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "core/date_time.h"

class TNY_JSONDocument;

class TNY_field_item {
public:
    QString Fieldname;
    QString Value;
    int ValueInt = 0;
    TDateTime ValueDateTime = 0;
};

template <typename T>
class TNY_list {
public:
    TNY_list() = default;
    virtual ~TNY_list() { clear_object(); }
    TNY_list(const TNY_list&) = delete;
    TNY_list& operator=(const TNY_list&) = delete;

    bool UseFreeObject = true;

    [[nodiscard]] int Count() const {
        std::lock_guard g(lock_);
        return int(items_.size());
    }
    // Appends; an item already in the list is left as it is. The list owns it (UseFreeObject).
    void Push(T* item) {
        if (!item) return;
        std::lock_guard g(lock_);
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    // Removes and returns the first (last) item, now the caller's; null when empty.
    T* Pop() {
        std::lock_guard g(lock_);
        if (items_.empty()) return nullptr;
        T* item = items_.front();
        items_.erase(items_.begin());
        return item;
    }
    T* Pop_tail() {
        std::lock_guard g(lock_);
        if (items_.empty()) return nullptr;
        T* item = items_.back();
        items_.pop_back();
        return item;
    }
    [[nodiscard]] T* find(const T* item) const {
        std::lock_guard g(lock_);
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? nullptr : *it;
    }
    void remove(T* item) {
        std::lock_guard g(lock_);
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return;
        items_.erase(it);
        if (UseFreeObject) delete item;
    }
    void delete_list(const std::vector<T*>& list) {
        for (T* item : list) remove(item);
    }
    void clear_object() {
        std::lock_guard g(lock_);
        if (UseFreeObject)
            for (T* item : items_) delete item;
        items_.clear();
    }
    // Item i, or null past either end.
    [[nodiscard]] T* at(int i) const {
        std::lock_guard g(lock_);
        return i >= 0 && size_t(i) < items_.size() ? items_[size_t(i)] : nullptr;
    }
    // A copy of the item pointers, for walking without the lock.
    [[nodiscard]] std::vector<T*> List() const {
        std::lock_guard g(lock_);
        return items_;
    }

protected:
    mutable std::recursive_mutex lock_;
    std::vector<T*> items_;
};

// One row: one JSON object of a reply.
class TNY_field_items : public TNY_list<TNY_field_item> {
public:
    QString Name;  // key of the object's start record ("ROOT" for the top level)
    int KeyIndex = -1;
    int ParentIndex = -1;
    int AbsoluteIndex = -1;
    bool IsArray = false;
    int Level = -1;
    int ParentLevel = -1;

    // Each appends a field with that one value; a blank name adds nothing.
    void AddString(const QString& name, const QString& value);
    void AddInteger(const QString& name, int value);
    void AddDate(const QString& name, TDateTime value);
    // The first field of that name, letter case ignored; null when none.
    [[nodiscard]] TNY_field_item* Fields(const QString& name) const;
    void UpdateString(const QString& name, const QString& value);
    [[nodiscard]] QString FieldString(const QString& name) const;
    [[nodiscard]] QString FieldString(const QStringList& names) const;
    // 0 when absent; a number text read as an integer (0 when it does not convert); a text that
    // is no number text gives the integer value, as does an empty text.
    [[nodiscard]] int FieldInteger(const QString& name) const;
    [[nodiscard]] int FieldInteger(const QStringList& names) const;
    // The date value; the current local time when absent.
    [[nodiscard]] TDateTime FieldDate(const QString& name) const;
};

class TNY_table_fields : public TNY_list<TNY_field_items> {
public:
    TNY_table_fields();
    ~TNY_table_fields() override;

    QString SortKey = QStringLiteral("sort_value");
    QString errorFieldName;  // non-blank: the value of a field of that name goes to errorValue
    QString errorValue;

    void Add(TNY_field_items* row) { Push(row); }
    [[nodiscard]] TNY_field_items* GetFields(int index) const { return at(index); }
    void ClearFields() { clear_object(); }
    [[nodiscard]] bool find_value(const QString& value, const QString& field) const;
    [[nodiscard]] TNY_field_items* find_keyindex(int n) const;
    [[nodiscard]] TNY_field_items* find_fields(int n) const;
    void SortAsc();
    void SortDesc();
    // Appends the rows of a JSON text (the table is not cleared first).
    void JSONToTableFields(const QString& json_text);
    [[nodiscard]] QString GetKey(const QStringList& keys) const;
    [[nodiscard]] QString GetValue(const QString& parent_key, const QString& key) const;
    [[nodiscard]] QString GetValue(const QStringList& keys, const QString& sub_key) const;
    // The array-element rows named parent_key (and, for parent_index >= 0, under that
    // parent); the rows stay the table's.
    [[nodiscard]] std::vector<TNY_field_items*> GetArray(const QString& parent_key,
                                                         int parent_index) const;

private:
    void sort(bool ascending);
    std::unique_ptr<TNY_JSONDocument> FJSONDoc;
};

// A plain owning list without a lock. Assign appends the other list's objects and takes them
// over (the other list is emptied), so that no object ends up with two owners.
template <typename T>
class TNY_result_list {
public:
    TNY_result_list() = default;
    ~TNY_result_list() { clear_object(); }
    TNY_result_list(const TNY_result_list&) = delete;
    TNY_result_list& operator=(const TNY_result_list&) = delete;

    std::vector<T*> List;
    void Push(T* item) { List.push_back(item); }
    void clear_object() {
        for (T* item : List) delete item;
        List.clear();
    }
    void Assign(TNY_result_list& other) {
        List.insert(List.end(), other.List.begin(), other.List.end());
        other.List.clear();
    }
};
