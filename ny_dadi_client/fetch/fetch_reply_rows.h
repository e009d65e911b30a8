// Walking the "row" elements of a query reply one row at a time, for the row readers that
// build their own fields: each row's child elements land in slots named by their lower-case
// tag. Every slot is cleared when a new row starts, so a row never inherits a key, a cipher
// header or a date from the row before it.
//
// Also the small pieces the readers share: the user-id list without repeats and the marker
// body that names a room kind.
//
// One thread at a time (the job's).
#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "fetch/fetch_client.h"

// The elements of one row. An element given twice keeps its last text; its position tells
// which of two elements came later in the row.
class TNY_xml_row_slots {
public:
    [[nodiscard]] QString value(const QString& name) const;
    // The same for a name written in the code, without making a string of it.
    [[nodiscard]] QString value(QLatin1StringView name) const;
    [[nodiscard]] bool has(const QString& name) const;
    // Position of the element in the row (0-based); -1 when absent.
    [[nodiscard]] int position(const QString& name) const;
    // The text of whichever of the two elements came later; empty when neither is present.
    [[nodiscard]] QString later_of(const QString& a, const QString& b) const;

    void clear();
    // Sets the element's text; returns its slot for set_text.
    int set(const QString& name, const QString& text);
    // Replaces the text of the slot set returned, keeping its position.
    void set_text(int slot, const QString& text);

private:
    struct TSlot {
        QString name, text;
        int position;
    };
    template <typename Name>
    [[nodiscard]] const TSlot* find(const Name& name) const {
        // The length first: most names asked for are absent, and most differ in length.
        for (const TSlot& slot : slots_)
            if (slot.name.size() == name.size() && slot.name == name) return &slot;
        return nullptr;
    }
    // A row has a handful of elements: a short list searched in order beats a hash that is
    // built anew for every row.
    std::vector<TSlot> slots_;
    int next_ = 0;
};

// Calls row at the end of each "row" element of body and returns the number of rows. With
// no_amp the scanner decodes character references; without it they reach the slots as
// written (the reader turns "&amp;" back into "&"). Window messages are pumped after every 10
// rows unless the job runs on a worker.
int for_each_xml_row(TNY_fetch_packet_object& client, const QString& body, bool no_amp,
                     const std::function<void(const TNY_xml_row_slots&)>& row);

// A "|" list of user ids without repeats (each id followed by "|"), checked in constant time.
class TNY_id_list {
public:
    // Appends the trimmed id unless it is blank or already there.
    void add(const QString& id);
    [[nodiscard]] bool contains(const QString& id) const { return seen_.contains(id.trimmed()); }
    [[nodiscard]] const QString& text() const { return text_; }

private:
    QString text_;
    QSet<QString> seen_;
};

// The pairs of a named query as its parameter field, UTF-8 or in the system code page, and the
// query name likewise. A refused value (a key holding "|", a text over the field) is reported
// on the job with the request's tag and answers false; nothing is sent then.
struct TNY_named_query {
    QString tag, name, marker;
    QByteArray key;  // the request key (UTF-8)
    std::vector<std::pair<QString, QString>> params;
    TNY_param_bar bar = TNY_param_bar::refuse;
    bool utf8 = false;             // query name and parameters as UTF-8
    bool follow_compress = false;  // 25814 when Env_compress_type is 1
    int page_rows = 0;             // with paging
    bool paging = false;
    int statement_kind = 1;  // 1 select, 3 update
};
bool send_named_query(TNY_fetch_packet_object& client, const TNY_named_query& query,
                      const TNY_fetch_row_reader& reader);
// The same query sent before its turn (TNY_fetch_packet_object::send_request_ahead): the
// send_named_query of the same query then reads its reply. False when nothing was sent.
bool send_named_query_ahead(TNY_fetch_packet_object& client, const TNY_named_query& query);

// "OPEN_CHAT" for "open", "AGILE_CHAT" for "agile", else empty (case as given).
[[nodiscard]] QString room_kind_marker(const QString& kind);
