// The chat record layout: writing it, splitting a received one and reading it into a chat
// record. A packet is written through TNY_dadi_buffer; a received head is read in place (every
// chat line passes here, and a locked buffer copy of the head cost more than its slots).
#include "ns/chat_packet.h"

#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "core/cipher_hash.h"
#include "core/dadi_buffer.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/record_defaults.h"
#include "core/token_strings.h"
#include "platform/ansi_codec.h"

namespace {

namespace h = chat_head;

QByteArray ansi_cut(const QString& text, int max) {
    return to_ansi(text).left(max);
}

// The bytes of a slot up to its first NUL (the slot lies inside the head, which was checked).
QByteArrayView slot_bytes(const QByteArray& head, int offset, int size) {
    const char* start = head.constData() + offset;
    const void* nul = std::memchr(start, 0, size_t(size));
    return {start, nul ? static_cast<const char*>(nul) - start : qsizetype(size)};
}

QString utf8_slot(const QByteArray& head, int offset, int size) {
    return trim_text(QString::fromUtf8(slot_bytes(head, offset, size)));
}

QString ansi_slot(const QByteArray& head, int offset, int size) {
    const QByteArrayView s = slot_bytes(head, offset, size);
    return trim_text(from_ansi(s.data(), s.size()));
}

// The little-endian word at offset (inside the head, which was checked).
std::int32_t int_at(const QByteArray& head, int offset) {
    return qFromLittleEndian<std::int32_t>(head.constData() + offset);
}

// The option members read from a packet, by their JSON names.
struct TOptionMember {
    QLatin1StringView name;
    QString TNY_chat_options::*text;
};
constexpr TOptionMember kOptionMembers[] = {
    {QLatin1StringView("chatGubun"), &TNY_chat_options::chat_gubun},
    {QLatin1StringView("agileCode"), &TNY_chat_options::agile_code},
    {QLatin1StringView("upperRoomKey"), &TNY_chat_options::upper_roomkey},
    {QLatin1StringView("sendDevice"), &TNY_chat_options::send_device},
    {QLatin1StringView("targetID"), &TNY_chat_options::target_id},
    {QLatin1StringView("open_title"), &TNY_chat_options::open_title},
    {QLatin1StringView("agile_title"), &TNY_chat_options::agile_title},
    {QLatin1StringView("open_owner"), &TNY_chat_options::open_owner},
    {QLatin1StringView("threadKey"), &TNY_chat_options::thread_key},
    {QLatin1StringView("fileType"), &TNY_chat_options::file_type}};

QString* option_member(TNY_chat_options& o, QStringView key) {
    if (key.isEmpty()) return nullptr;
    for (const TOptionMember& m : kOptionMembers)
        if (key.size() == m.name.size() && key.front() == m.name.front() && key == m.name)
            return &(o.*m.text);
    return nullptr;
}

QString* option_member(TNY_chat_options& o, const std::string& key) {
    for (const TOptionMember& m : kOptionMembers)
        if (std::string_view(key) == std::string_view(m.name.data(), size_t(m.name.size())))
            return &(o.*m.text);
    return nullptr;
}

// Reads the option members straight from the parser's events: the option object rides on every
// chat packet, and a whole document per packet cost more than the rest of the record. A member
// given twice keeps its last value; one whose value is no string, number or boolean reads empty.
class TChatOptionReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TChatOptionReader(TNY_chat_options& o) : options_(o) {}

    bool null() override { return value({}); }
    bool boolean(bool v) override { return value(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return value(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return value(std::to_string(v)); }
    bool number_float(number_float_t v, const string_t&) override {
        return value(nlohmann::json(v).dump());
    }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t&) override { return value({}); }
    bool start_object(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) top_is_object_ = false;
        return open();
    }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        target_ = nullptr;
        if (depth_ == 1) target_ = option_member(options_, k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    [[nodiscard]] bool top_is_object() const { return top_is_object_; }

private:
    bool value(const std::string& text) {
        if (depth_ == 0) top_is_object_ = false;
        if (depth_ == 1 && target_) *target_ = QString::fromStdString(text);
        target_ = depth_ == 1 ? nullptr : target_;
        return true;
    }
    bool open() {
        if (depth_ == 1 && target_) target_->clear();  // an object or array reads empty
        if (depth_ == 1) target_ = nullptr;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    TNY_chat_options& options_;
    QString* target_ = nullptr;
    int depth_ = 0;
    bool top_is_object_ = true;
};

// The usual option object: flat, every value a string of printable ASCII without escapes. It is
// read here without a parser; anything else (escapes, other characters, numbers, nesting,
// broken text) is left to the parser, which gives the same reading. False when the text is not
// of that form; o may then hold members read before that showed.
bool read_plain_options(const QString& json, TNY_chat_options& o) {
    const QChar* p = json.constData();
    const QChar* const end = p + json.size();
    const auto blanks = [&] {
        while (p < end && (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r')) ++p;
    };
    const auto text = [&](QStringView& out) {
        if (p >= end || *p != u'"') return false;
        const QChar* start = ++p;
        for (; p < end && *p != u'"'; ++p)
            if (p->unicode() < 0x20 || p->unicode() >= 0x7F || *p == u'\\') return false;
        if (p >= end) return false;
        out = QStringView(start, p++);
        return true;
    };
    const auto take = [&](char16_t c) {
        if (p >= end || *p != c) return false;
        ++p;
        blanks();
        return true;
    };
    blanks();
    if (!take(u'{')) return false;
    if (!take(u'}')) {
        for (;;) {
            QStringView key, value;
            if (!text(key)) return false;
            blanks();
            if (!take(u':') || !text(value)) return false;
            if (QString* member = option_member(o, key)) *member = value.toString();
            blanks();
            if (take(u',')) continue;
            if (take(u'}')) break;
            return false;
        }
    }
    return p == end;
}

}  // namespace

QByteArray make_chat_packet(const TNY_chat_packet_fields& f) {
    const QByteArray parts[4] = {f.chat_key.toUtf8(), f.content.toUtf8(), f.destination.toUtf8(),
                                 f.option.toUtf8()};
    qsizetype total = h::size;
    for (const QByteArray& p : parts) total += p.size();

    TNY_dadi_buffer b;
    b.SetSize(int(total));
    b.AddInt32(f.command);
    b.AddInt32(std::int32_t(total));
    b.AddFixed(utf8_cut(f.room_key, h::room_key_max), h::room_key_size);
    b.AddInt32(f.room_type);
    b.AddFixed(utf8_cut(f.line_key, h::line_key_max), h::line_key_size);
    b.AddInt32(0);  // reserved
    b.AddInt32(f.unread_count);
    b.AddFixed(utf8_cut(f.send_date, h::send_date_max), h::send_date_size);
    b.AddFixed(ansi_cut(f.sender_ip, h::sender_ip_max), h::sender_ip_size);
    b.AddInt32(f.font.FontSize);
    b.AddFixed(QByteArray(1, char(f.font.FontStyle & 0xFF)), 4);  // style byte and padding
    b.AddInt32(std::int32_t(f.font.FontColor));
    b.AddFixed(utf8_cut(f.font.FontName, h::font_name_max), h::font_name_size);
    b.AddFixed(ansi_cut(f.send_id, h::send_id_max), h::send_id_size);
    b.AddFixed(utf8_cut(f.send_name, h::send_name_max), h::send_name_size);
    b.AddFixed(ansi_cut(f.encrypt_key, h::cipher_max), h::cipher_size);
    b.AddInt32(f.chat_cmd);
    for (const QByteArray& p : parts) b.AddInt32(std::int32_t(p.size()));
    for (const QByteArray& p : parts)
        if (!p.isEmpty()) b.AddBuffer(p);
    return b.Bytes();
}

namespace {

// split_chat_packet; without whole, what a chat record does not take from the head is left
// empty: the room-key and sender-address slots, and the font name unless it names an emoticon
// font (other lines show in the local chat font).
bool split_packet(const QByteArray& packet, TNY_chat_packet_fields& out, bool whole) {
    if (packet.size() < h::size) return false;
    const QByteArray& head = packet;  // words and slots are read inside its first h::size bytes

    std::int64_t lengths[4];
    std::int64_t end = h::size;
    for (int i = 0; i < 4; ++i) {
        lengths[i] = int_at(head, h::part_lengths + 4 * i);
        if (lengths[i] < 0) return false;
        end += lengths[i];
    }
    // The parts must lie inside the bytes held (the size word is the receive loop's framing).
    if (end > packet.size()) return false;

    TNY_chat_packet_fields f;
    f.command = int_at(head, 0);
    if (whole) f.room_key = utf8_slot(head, h::room_key, h::room_key_size);
    f.room_type = int_at(head, h::room_type);
    f.line_key = utf8_slot(head, h::line_key, h::line_key_size);
    f.unread_count = int_at(head, h::unread_count);
    f.send_date = utf8_slot(head, h::send_date, h::send_date_size);
    if (whole) f.sender_ip = ansi_slot(head, h::sender_ip, h::sender_ip_size);
    f.font.FontSize = int_at(head, h::font_size);
    f.font.FontStyle = static_cast<unsigned char>(head[h::font_style]);
    f.font.FontColor = std::uint32_t(int_at(head, h::font_color));
    if (whole || slot_bytes(head, h::font_name, h::font_name_size).contains("EMOTICON"))
        f.font.FontName = utf8_slot(head, h::font_name, h::font_name_size);
    f.send_id = ansi_slot(head, h::send_id, h::send_id_size);
    f.send_name = utf8_slot(head, h::send_name, h::send_name_size);
    f.encrypt_key = ansi_slot(head, h::cipher, h::cipher_size);
    f.chat_cmd = int_at(head, h::chat_cmd);

    QString* parts[4] = {&f.chat_key, &f.content, &f.destination, &f.option};
    qsizetype at = h::size;
    for (int i = 0; i < 4; ++i) {
        *parts[i] = QString::fromUtf8(packet.constData() + at, qsizetype(lengths[i]));
        at += qsizetype(lengths[i]);
    }
    out = std::move(f);
    return true;
}

}  // namespace

bool split_chat_packet(const QByteArray& packet, TNY_chat_packet_fields& out) {
    return split_packet(packet, out, true);
}

TNY_chat_options read_chat_options(const QString& json) {
    TNY_chat_options o;
    if (is_blank(json) || read_plain_options(json, o)) return o;
    o = {};  // a plain reading given up half-way may have set members
    TChatOptionReader reader(o);
    const std::string text = json.toStdString();
    if (!nlohmann::json::sax_parse(text, &reader) || !reader.top_is_object()) o = {};
    return o;
}

QString make_chat_option_json(const QString& chat_gubun, const QString& agile_code,
                              const QString& upper_room_key, const QString& open_title,
                              const QString& agile_title, const QString& open_owner,
                              const QString& file_type) {
    nlohmann::ordered_json o;
    o["chatGubun"] = chat_gubun.toStdString();
    o["agileCode"] = agile_code.toStdString();
    o["upperRoomKey"] = upper_room_key.toStdString();
    o["sendDevice"] = "P";
    o["targetID"] = "";
    o["open_title"] = open_title.toStdString();
    o["agile_title"] = agile_title.toStdString();
    o["open_owner"] = open_owner.toStdString();
    if (!file_type.isEmpty()) o["fileType"] = file_type.toStdString();
    // Invalid UTF-16 is replaced rather than thrown on.
    return QString::fromStdString(o.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool recieved_splite_chat_record(const TNY_dadi_buffer& Adata, TNY_info_chat_record& record) {
    return recieved_splite_chat_record(Adata.Bytes(), record);
}

bool recieved_splite_chat_record(const QByteArray& packet, TNY_info_chat_record& r) {
    init_info_chat_record(r);
    TNY_chat_packet_fields f;
    if (!split_packet(packet, f, false)) {
        add_log(QStringLiteral("[recieved_splite_chat_record] malformed chat packet dropped, %1 "
                               "bytes")
                    .arg(packet.size()),
                1);
        return false;
    }
    const auto cfg = config();

    r.chat_cmd = f.chat_cmd;
    r.room_type = f.room_type;
    if (f.chat_cmd == CHAT_LINE_KEY_PAIR_CMD) {
        r.real_line_key = get_token(1, f.line_key, u'|');
        r.line_key = get_token(2, f.line_key, u'|');
    } else {
        r.line_key = std::move(f.line_key);
    }
    r.send_date = std::move(f.send_date);
    r.unread_count = f.unread_count;

    // The sender's font only for emoticon lines; ordinary lines show in the local chat font.
    r.font_info = std::move(f.font);
    if (!r.font_info.FontName.contains(QLatin1String("EMOTICON"))) {
        r.font_info.FontName = cfg->Env_chat_font_name;
        if (!cfg->Env_change_font_size) r.font_info.FontSize = cfg->Env_chat_font_size;
    }
    if (is_blank(r.font_info.FontName)) r.font_info.FontName = cfg->Env_font_name;

    r.chat_key = std::move(f.chat_key);
    r.chat_data = std::move(f.content);
    r.destid = trim_text(get_token(1, f.destination, u'\r'));
    r.attend_names = trim_text(get_token(2, f.destination, u'\r'));
    TNY_chat_options o = read_chat_options(f.option);
    r.chat_gubun = std::move(o.chat_gubun);
    r.agile_code = std::move(o.agile_code);
    r.upper_roomkey = std::move(o.upper_roomkey);
    r.open_title = std::move(o.open_title);
    r.agile_title = std::move(o.agile_title);
    r.open_owner = std::move(o.open_owner);
    r.target_id = std::move(o.target_id);
    r.send_device = std::move(o.send_device);
    r.thread_key = std::move(o.thread_key);

    r.encrypt_key = std::move(f.encrypt_key);
    r.send_id = std::move(f.send_id);
    r.send_name = get_gbl_name(*cfg, f.send_name, QString());

    const qsizetype bar = r.chat_key.indexOf(u'|');
    r.room_key = bar < 0 ? r.chat_key : r.chat_key.left(bar);  // its first token
    r.attend_ids = bar < 0 ? QString() : r.chat_key.mid(bar + 1);
    r.attend_ids_noself = remove_token(r.attend_ids, own_user_id(), u'|');

    r.recv_date = server_now();
    r.recv_date_disp = datetime_to_stamp(false, r.recv_date);
    r.last_date = r.send_date;

    r.chat_data_desc = r.chat_data.isEmpty()
                           ? QString()
                           : decrypt_by_scheme(r.encrypt_key, cfg->Env_session_key, r.chat_data);
    r.unread_line = false;
    return true;
}
