// Reply rows as slots, the id list and the room-kind marker.
#include "fetch/fetch_reply_rows.h"

#include <algorithm>

#include "fetch/fetch_client.h"
#include "net/xml_reader.h"
#include "platform/ansi_codec.h"

QString TNY_xml_row_slots::value(const QString& name) const {
    const TSlot* slot = find(name);
    return slot ? slot->text : QString();
}

QString TNY_xml_row_slots::value(QLatin1StringView name) const {
    const TSlot* slot = find(name);
    return slot ? slot->text : QString();
}

bool TNY_xml_row_slots::has(const QString& name) const {
    return find(name) != nullptr;
}

int TNY_xml_row_slots::position(const QString& name) const {
    const TSlot* slot = find(name);
    return slot ? slot->position : -1;
}

QString TNY_xml_row_slots::later_of(const QString& a, const QString& b) const {
    return position(b) > position(a) ? value(b) : value(a);
}

void TNY_xml_row_slots::clear() {
    slots_.clear();
    next_ = 0;
}

int TNY_xml_row_slots::set(const QString& name, const QString& text) {
    if (TSlot* slot = const_cast<TSlot*>(find(name))) {
        slot->text = text;
        slot->position = next_++;
        return int(slot - slots_.data());
    }
    slots_.push_back({name, text, next_++});
    return int(slots_.size()) - 1;
}

void TNY_xml_row_slots::set_text(int slot, const QString& text) {
    if (slot >= 0 && size_t(slot) < slots_.size()) slots_[size_t(slot)].text = text;
}

namespace {

// The element name in lower case; a name already so (as reply names are) is handed back as it
// is, without the case mapping's pass over it.
QString lower_name(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z'))
            return name.toLower();
    return name;
}

// The content as an item's GetContent gives it: "&amp;" back to "&".
QString item_content(const QString& stored) {
    // Reply texts are short: a plain walk finds an "&" sooner than the search's set-up.
    if (std::none_of(stored.cbegin(), stored.cend(), [](QChar c) { return c == u'&'; }))
        return stored;
    QString out = stored;
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// Rows straight from the scan, no item list: a row starts at a "row" element and is handed on
// at the next "row" end tag; the elements one level below it fill the slots, in the order they
// start, with the last text part each holds.
class TRowSink final : public TNY_xml_part_sink {
public:
    TRowSink(TNY_fetch_packet_object& client,
             const std::function<void(const TNY_xml_row_slots&)>& row)
        : client_(client), row_(row) {}
    int rows() const { return rows_; }

    void prolog(const QString& content, int depth) override {
        if (in_row_ && depth == row_depth_ + 1)
            cells_.set(QStringLiteral("<?xml?>"), item_content(content));
    }
    void start(const QString& tag, int depth, bool empty) override {
        static const QString kEmpty = QStringLiteral("empty");
        const QString& name = lower(tag);
        TOpen open{-1, -1};
        if (name == QLatin1String("row")) {
            cells_.clear();
            ++generation_;
            in_row_ = true;
            row_depth_ = depth;
            if (empty) close_row();
        } else if (in_row_ && depth == row_depth_ + 1) {
            open = {cells_.set(name, empty ? kEmpty : QString()), generation_};
        }
        if (!empty) open_.push_back(open);
    }
    void text(const QString& content, bool) override {
        const TOpen& open = open_.back();
        if (open.generation == generation_) cells_.set_text(open.slot, item_content(content));
    }
    void end(const QString& tag) override {
        if (!open_.empty()) open_.pop_back();
        if (in_row_ && lower(tag) == QLatin1String("row")) close_row();
    }

private:
    // An element being read: the slot it fills and the row (generation) the slot belongs to,
    // -1 when it fills none.
    struct TOpen {
        int slot;
        int generation;
    };
    // The scanner hands out one shared text per element name, so a name seen before is known
    // by its text's address (the kept copy holds that text, so the address is never reused).
    // Rows repeat their elements in one order: an end tag names the element found last, and the
    // next start tag mostly the one after it. Those two are tried first.
    // The reference holds until the next call.
    const QString& lower(const QString& tag) {
        const auto same = [&](size_t i) {
            return i < lowered_.size() && lowered_[i].first.constData() == tag.constData() &&
                   lowered_[i].first.size() == tag.size();
        };
        if (same(last_)) return lowered_[last_].second;
        if (same(last_ + 1)) return lowered_[++last_].second;
        for (last_ = 0; last_ < lowered_.size(); ++last_)
            if (same(last_)) return lowered_[last_].second;
        if (lowered_.size() >= 32) return unkept_ = lower_name(tag);
        lowered_.emplace_back(tag, lower_name(tag));
        last_ = lowered_.size() - 1;
        return lowered_.back().second;
    }
    void close_row() {
        in_row_ = false;
        row_(cells_);
        if (++rows_ % 10 == 0) client_.pump_events();
    }

    TNY_fetch_packet_object& client_;
    const std::function<void(const TNY_xml_row_slots&)>& row_;
    TNY_xml_row_slots cells_;
    std::vector<TOpen> open_;
    std::vector<std::pair<QString, QString>> lowered_;
    QString unkept_;   // a name beyond the kept ones
    size_t last_ = 0;  // the name found last
    int generation_ = 0;
    int rows_ = 0;
    bool in_row_ = false;
    int row_depth_ = 0;
};

}  // namespace

int for_each_xml_row(TNY_fetch_packet_object& client, const QString& body, bool no_amp,
                     const std::function<void(const TNY_xml_row_slots&)>& row) {
    TNY_xml_parser parser;
    TRowSink sink(client, row);
    parser.scan_xml_parts(body, no_amp, sink);
    return sink.rows();
}

void TNY_id_list::add(const QString& id) {
    const QString t = id.trimmed();
    if (t.isEmpty() || seen_.contains(t)) return;
    seen_.insert(t);
    text_ += t + QLatin1Char('|');
}

QString room_kind_marker(const QString& kind) {
    if (kind == QLatin1String("open")) return QStringLiteral("OPEN_CHAT");
    if (kind == QLatin1String("agile")) return QStringLiteral("AGILE_CHAT");
    return {};
}

namespace {

// The request of a named query; false (reported on the job) when a value is refused.
bool named_request(TNY_fetch_packet_object& client, const TNY_named_query& query,
                   TNY_fetch_request& request) {
    QString why;
    if (!build_named_params(query.params, query.bar, query.utf8, request.params, &why)) {
        client.set_occurs_error(QStringLiteral("[%1] %2").arg(query.tag, why), true, -1);
        return false;
    }
    request.tag = query.tag;
    request.key = query.key;
    request.query_name = query.utf8 ? query.name.toUtf8() : to_ansi(query.name);
    request.body = query.marker.toUtf8();
    request.follow_compress = query.follow_compress;
    request.page_rows = query.page_rows;
    request.paging = query.paging;
    request.statement_kind = query.statement_kind;
    return true;
}

}  // namespace

bool send_named_query(TNY_fetch_packet_object& client, const TNY_named_query& query,
                      const TNY_fetch_row_reader& reader) {
    TNY_fetch_request request;
    return named_request(client, query, request) && client.send_request(request, reader);
}

bool send_named_query_ahead(TNY_fetch_packet_object& client, const TNY_named_query& query) {
    TNY_fetch_request request;
    return named_request(client, query, request) && client.send_request_ahead(request);
}
