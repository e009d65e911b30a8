// Fetch rows: the one shape of every query result, REST reply and converted JSON text. A
// result (TNY_dadi_fetch_result) is a locked list of rows; a row (TNY_dadi_fetch_fields) is a
// locked list of named fields, each holding a text, an integer or a date-time value.
//
// Any thread: every operation holds its list's lock for its own duration. A caller that walks
// the fields or rows while another thread changes them holds the list's lock itself
// (with_locked).
#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/info_records.h"
#include "core/safe_thread_list.h"

struct TNY_dadi_fetch_result_item {
    QString Fieldname;  // never blank
    QString Value;      // empty for integer and date fields
    std::int32_t ValueInt = 0;
    TDateTime ValueDateTime = 0;
};

// The field list of a row: the first N pointers in the object itself, a heap array only past
// them. Pointers only (moved as bytes).
template <class T, int N>
class TNY_inline_ptr_vector {
    static_assert(std::is_pointer_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using size_type = size_t;

    TNY_inline_ptr_vector() = default;
    ~TNY_inline_ptr_vector() { release(); }
    TNY_inline_ptr_vector(const TNY_inline_ptr_vector&) = delete;
    TNY_inline_ptr_vector& operator=(const TNY_inline_ptr_vector&) = delete;

    [[nodiscard]] T* begin() { return data_; }
    [[nodiscard]] T* end() { return data_ + size_; }
    [[nodiscard]] const T* begin() const { return data_; }
    [[nodiscard]] const T* end() const { return data_ + size_; }
    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] size_t capacity() const { return capacity_; }
    [[nodiscard]] T& operator[](size_t i) { return data_[i]; }
    [[nodiscard]] const T& operator[](size_t i) const { return data_[i]; }
    [[nodiscard]] T& front() { return data_[0]; }
    [[nodiscard]] const T& front() const { return data_[0]; }
    [[nodiscard]] T& back() { return data_[size_ - 1]; }
    [[nodiscard]] const T& back() const { return data_[size_ - 1]; }

    void push_back(T item) {
        if (size_ == capacity_) reserve(2 * capacity_);
        data_[size_++] = item;
    }
    void pop_back() { --size_; }
    T* erase(const T* at) {
        T* const p = data_ + (at - data_);
        std::memmove(p, p + 1, size_t(end() - p - 1) * sizeof(T));
        --size_;
        return p;
    }
    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* grown = static_cast<T*>(::operator new(n * sizeof(T)));
        if (size_) std::memcpy(grown, data_, size_ * sizeof(T));
        release();
        data_ = grown;
        capacity_ = n;
    }

private:
    void release() {
        if (data_ != inline_) ::operator delete(data_);
    }
    T* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = N;
    T inline_[N];
};

// The fields live in the row's own store, a run of them to an allocation, and stay there until
// the row is freed or cleared: a page of rows is filled field by field, and a heap item for each
// made the row the dearest part of reading a page. The first run, and the list of the first
// fields, are in the row object itself: a row of a few fields is one allocation (a page of a
// thousand rows is made and freed at once, where every allocation takes the allocator's slow
// road). So the row never hands a field over (no Pop) and delete_item only takes a field out of
// the list.
inline constexpr int kFetchFieldsInline = 8;

class TNY_dadi_fetch_fields
    : public TNY_dadi_safe_thread_list<
          TNY_dadi_fetch_result_item,
          TNY_inline_ptr_vector<TNY_dadi_fetch_result_item*, kFetchFieldsInline>> {
public:
    TNY_dadi_fetch_fields() { UseFreeObject = false; }
    ~TNY_dadi_fetch_fields();
    // Rows come from a small store of freed rows (any thread): a page of a thousand rows freed
    // at once gave its memory back to the system, and the next page took it again page fault by
    // page fault.
    static void* operator new(size_t size);
    static void operator delete(void* row, size_t size) noexcept;

    // The row's number within a converted JSON text; -1 otherwise.
    std::int32_t KeyIndex = -1;

    // Append a field of that kind; a blank name (empty after trimming) adds nothing.
    void AddString(const QString& name, const QString& text);
    void AddInteger(const QString& name, std::int32_t value);
    void AddDate(const QString& name, TDateTime value);
    // Text fields in that order, under one lock (a row built in one go), with room for more
    // fields after them.
    void AddStrings(std::initializer_list<std::pair<QString, QString>> fields, int more = 0);
    // The same, taking the texts out of fields (a row built from texts made for it).
    void AddStrings(std::span<std::pair<QString, QString>> fields, int more = 0);
    // Room for that many more fields, in runs of the store sized for them (a row whose size is
    // known).
    void Reserve(int fields);

    // The first field of exactly that name (case counts), or null. The pointer stays valid
    // while the field is in the row.
    [[nodiscard]] TNY_dadi_fetch_result_item* Fields(const QString& name) const;
    // Text value; empty when absent.
    [[nodiscard]] QString FieldString(const QString& name) const;
    // Integer value; 0 when absent.
    [[nodiscard]] std::int32_t FieldInteger(const QString& name) const;
    // Date-time value; the current local time when absent.
    [[nodiscard]] TDateTime FieldDate(const QString& name) const;
    // Sets the text of the first field of that name, or adds a text field.
    void UpdateString(const QString& name, const QString& text);
    // Appends the room-list fields of a chat line or room event ("room_type", "room_key", ...,
    // "upper_room_key"), the shape the room lists read back.
    void AssignFrom(const TNY_info_chat_record& record);

    // Empties the row and frees its fields.
    void clear_object();
    // The store owns the fields: none leaves the row by itself.
    std::unique_ptr<TNY_dadi_fetch_result_item> Pop() = delete;
    std::unique_ptr<TNY_dadi_fetch_result_item> Pop_tail() = delete;
    std::vector<std::unique_ptr<TNY_dadi_fetch_result_item>> PopMany(size_t) = delete;
    bool Push(TNY_dadi_fetch_result_item*) = delete;

private:
    // The caller holds the lock for these two.
    template <class Name, class Text>
    void add_locked(Name&& name, Text&& text, std::int32_t value, TDateTime date);
    void reserve_fields_locked(int fields);
    void make_run_locked(int fields);
    void free_blocks();  // the caller holds the lock, or nobody else can reach the row
    // The store: runs of fields that never move, the newest first, each field made when it is
    // added. A run holds 15 fields, or fewer when a known size needs fewer; the oldest run is
    // the row's own, of kFetchFieldsInline fields.
    struct Block {
        static constexpr int kSize = 15;
        Block* next;
        int capacity;
        int used = 0;
        TNY_dadi_fetch_result_item* items() {
            return reinterpret_cast<TNY_dadi_fetch_result_item*>(this + 1);
        }
    };
    static_assert(sizeof(Block) % alignof(TNY_dadi_fetch_result_item) == 0);
    // The row's own run: its head and the room for its fields.
    struct OwnRun {
        Block head{nullptr, kFetchFieldsInline};
        alignas(TNY_dadi_fetch_result_item) unsigned char room[kFetchFieldsInline *
                                                               sizeof(TNY_dadi_fetch_result_item)];
    };
    Block* blocks_ = nullptr;  // guarded by the list's lock, as are the next two
    int promised_ = 0;         // fields reserved beyond the newest run
    OwnRun own_;
};

class TNY_dadi_fetch_result : public TNY_dadi_safe_thread_list<TNY_dadi_fetch_fields> {
public:
    // Row index (0-based), or null past the last row.
    [[nodiscard]] TNY_dadi_fetch_fields* GetFields(int index) const;
};

// A row of a received memo into the memo record: the "msg_*" fields, the receiver ids and
// names split at CR into their to, copy and hidden parts. The background picture is cleared;
// record fields the row does not carry keep their values.
void fetch_to_message_record(TNY_info_message_record& record, const TNY_dadi_fetch_fields& row);
// A row of a link alert into the record; record fields the row does not carry keep their
// values.
void fetch_to_alert_record(TNY_info_message_record& record, const TNY_dadi_fetch_fields& row);
