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
#include <initializer_list>
#include <memory>
#include <span>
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

// The fields live in the row's own store, a run of them to an allocation, and stay there until
// the row is freed or cleared: a page of rows is filled field by field, and a heap item for each
// made the row the dearest part of reading a page. So the row never hands a field over (no Pop)
// and delete_item only takes a field out of the list. The field list is a vector, since nothing
// is taken from its head.
class TNY_dadi_fetch_fields
    : public TNY_dadi_safe_thread_list<TNY_dadi_fetch_result_item,
                                       std::vector<TNY_dadi_fetch_result_item*>> {
public:
    TNY_dadi_fetch_fields() { UseFreeObject = false; }
    ~TNY_dadi_fetch_fields();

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
    // added. A run holds 15 fields, or fewer when a known size needs fewer.
    struct Block;
    Block* blocks_ = nullptr;  // guarded by the list's lock, as is the next
    int promised_ = 0;         // fields reserved beyond the newest run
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
