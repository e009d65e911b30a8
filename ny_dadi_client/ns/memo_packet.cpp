// The memo head and the small memo records: writers, readers and the send routines that queue
// them on the NS client.
#include "ns/memo_packet.h"

#include <QtEndian>
#include <algorithm>
#include <mutex>

#include "config/dadi_config.h"
#include "core/common_helpers_html.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/token_strings.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "platform/ansi_codec.h"

namespace {

namespace h = memo_head;

// Writes the low 32 bits of value at offset, whatever the byte order of the host. The record must
// already reach offset + 4, because nothing here enlarges it. The parameter is qint64 so that byte
// counts and sums can be passed without a cast.
void put_int32(QByteArray& record, int offset, qint64 value) {
    qToLittleEndian<qint32>(qint32(value), record.data() + offset);
}

// Cuts at the first NUL, so bytes left behind the terminator never reach the text. mid() stops at
// the end of the packet, and a slot without a NUL gives all count bytes. Readers pass width + 1,
// the whole slot with its terminator.
QByteArray slot_bytes(const QByteArray& packet, int offset, int count) {
    QByteArray field = packet.mid(offset, count);
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0) field.truncate(nul);
    return field;
}

// An ANSI slot: the longest start of the text whose ANSI bytes fit the width, so a cut never
// splits a double-byte character.
void put_ansi_text(QByteArray& record, int offset, const QString& text, int width) {
    // The width counts encoded bytes, not characters, so the text is encoded again after each
    // chop. With a double-byte code page, 26 Hangul characters make 52 bytes; for a width of 50
    // one chop leaves 25 characters and exactly 50 bytes.
    QByteArray bytes = to_ansi(text);
    if (bytes.size() > width) {
        QString t = text;
        while (!t.isEmpty() && bytes.size() > width) {
            t.chop(1);
            bytes = to_ansi(t);
        }
    }
    // Clears width + 1 bytes before the copy. As the text has at most width bytes, the last byte
    // of the slot stays NUL and a shorter text leaves no old bytes behind it.
    std::fill(record.begin() + offset, record.begin() + offset + width + 1, '\0');
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

// Counterpart of put_ansi_text. It also trims, so blanks around a text do not survive writing and
// reading back.
QString get_ansi_text(const QByteArray& packet, int offset, int count) {
    return trim_text(from_ansi(slot_bytes(packet, offset, count)));
}

// True means the caller has to stop: the failure is already reported under the routine name given,
// so callers just return.
bool not_connected(TNY_ns_packet_object& ns, const char* name) {
    if (ns.Connected()) return false;
    ns.report_not_connected(QLatin1String(name));
    return true;
}

// Guards the recorder below, which may be replaced on one thread while send_confirm_msg runs on
// another. read_recorder() hands out a reference, so hold this lock for as long as the reference
// is used.
std::mutex recorder_lock;
TNY_memo_read_recorder& read_recorder() {
    static TNY_memo_read_recorder r;
    return r;
}

}  // namespace

QByteArray make_memo_packet(const TNY_memo_packet_fields& f) {
    // The order is part of the format: the length words and the bytes both follow this array, and
    // split_memo_packet takes the parts in the same order. Texts are converted first because the
    // head needs byte counts, not character counts.
    const QByteArray parts[h::part_count] = {
        f.pictures,           f.content.toUtf8(),     f.file_list.toUtf8(),
        f.recvnames.toUtf8(), f.all_recvids.toUtf8(), f.recvids.toUtf8(),
        f.option.toUtf8()};
    // The size word covers the head too. With five bytes of content and no other part the total is
    // 636 + 5 = 641.
    qint64 total = h::size;
    for (const QByteArray& p : parts) total += p.size();

    QByteArray head(h::size, '\0');
    put_int32(head, 0, f.command);
    put_int32(head, 4, total);
    // The cipher header and the sender id are the two ANSI slots of this head; the other texts go
    // through put_ns_text. split_memo_packet makes the same distinction, so change both sides
    // together.
    put_ansi_text(head, h::cipher, f.encrypt_key, h::cipher_width);
    put_ns_text(head, h::msg_key, f.msg_key, h::msg_key_width);
    put_ns_text(head, h::gubun, f.msg_gubun, h::gubun_width);
    put_ns_text(head, h::subject, f.subject, h::subject_width);
    put_ansi_text(head, h::send_id, f.send_id, h::send_id_width);
    put_ns_text(head, h::send_name, f.send_name, h::send_name_width);
    put_ns_text(head, h::send_date, f.send_date, h::send_date_width);
    put_ns_text(head, h::res_date, f.res_date, h::res_date_width);
    put_int32(head, h::reg_gubun, f.msg_reg_gubun);
    // One word for each part, zero for an empty one, since there are no separators to find the
    // parts by. The content is part 1, so its length stands at 608 + 4 = 612.
    for (int i = 0; i < h::part_count; ++i)
        put_int32(head, h::part_lengths + 4 * i, parts[i].size());

    QByteArray packet;
    packet.reserve(qsizetype(total));
    packet += head;
    for (const QByteArray& p : parts) packet += p;
    return packet;
}

// Checks all lengths before it reads any text and builds the result in a local, so a refused
// packet leaves out as it was. Bytes after the last part are ignored.
bool split_memo_packet(const QByteArray& packet, TNY_memo_packet_fields& out) {
    if (packet.size() < h::size) return false;
    qint64 lengths[h::part_count];
    qint64 sum = 0;
    for (int i = 0; i < h::part_count; ++i) {
        // A negative length is refused at once; otherwise it could offset a large one in the sum
        // and get past the check below. Seven int32 values cannot overflow the qint64 sum.
        lengths[i] = get_ns_int32(packet, h::part_lengths + 4 * i);
        if (lengths[i] < 0) return false;
        sum += lengths[i];
    }
    if (sum > kMemoPartsMaxBytes || h::size + sum > packet.size()) return false;

    TNY_memo_packet_fields f;
    f.command = get_ns_int32(packet, 0);
    f.encrypt_key = get_ansi_text(packet, h::cipher, h::cipher_width + 1);
    f.msg_key = get_ns_text(packet, h::msg_key, h::msg_key_width + 1);
    f.msg_gubun = get_ns_text(packet, h::gubun, h::gubun_width + 1);
    f.subject = get_ns_text(packet, h::subject, h::subject_width + 1);
    f.send_id = get_ansi_text(packet, h::send_id, h::send_id_width + 1);
    f.send_name = get_ns_text(packet, h::send_name, h::send_name_width + 1);
    f.send_date = get_ns_text(packet, h::send_date, h::send_date_width + 1);
    f.res_date = get_ns_text(packet, h::res_date, h::res_date_width + 1);
    f.msg_reg_gubun = get_ns_int32(packet, h::reg_gubun);

    qsizetype at = h::size;
    // Each call moves at past the part it returns, so the parts must be taken strictly from 0 to
    // 6; skipping or swapping a call would shift every later part.
    const auto take = [&](int i) {
        const QByteArray b = packet.mid(at, qsizetype(lengths[i]));
        at += qsizetype(lengths[i]);
        return b;
    };
    // The picture package is binary and stays as bytes. The other six parts are decoded as UTF-8,
    // with texts[i - 1] receiving part i.
    f.pictures = take(0);
    QString* texts[] = {&f.content,     &f.file_list, &f.recvnames,
                        &f.all_recvids, &f.recvids,   &f.option};
    for (int i = 1; i < h::part_count; ++i) *texts[i - 1] = QString::fromUtf8(take(i));
    out = std::move(f);
    return true;
}

TNY_memo_cipher encipher_memo_content(const QString& content) {
    const auto cfg = config();
    const QString& scheme = cfg->Env_encrypt_method;
    // A text with content takes the chat cipher as it is. When header and content both come back
    // empty, send_msg_data treats that as failure, so keep this signal distinct from the "NO|"
    // header of a plain memo.
    if (!content.isEmpty()) {
        const TNY_chat_cipher c = encipher_chat_content(content);
        return {c.header, c.content};
    }
    if (scheme.isEmpty() || scheme == QLatin1String("NO")) return {QStringLiteral("NO|"), {}};
    // The chat cipher leaves an empty text plain. A scheme's header does not depend on the
    // text, and an empty text enciphers to nothing, so the header of a one-character probe
    // with empty content is the empty text enciphered; the probe itself is dropped.
    const TNY_chat_cipher probe = encipher_chat_content(QStringLiteral(" "));
    return {probe.header, {}};
}

// ---- small records -----------------------------------------------------------------------

QByteArray make_memo_confirm_record(int command, const QString& key, const QString& reader_id,
                                    const QString& sender_id, const QString& stamp) {
    // The zero fill supplies the terminators and the empty slots: for 4099 the kind slot at 79 is
    // never written and reads back as an empty text.
    QByteArray r(kMemoConfirmRecordSize, '\0');
    put_int32(r, 0, command);
    put_int32(r, 4, kMemoConfirmRecordSize);
    put_ns_text(r, 8, key, 70);
    if (command == NS_CONFIRM_MSG) put_ns_text(r, 79, QStringLiteral("CONFIRM"), 10);
    put_ns_text(r, 90, reader_id, 50);
    put_ns_text(r, 141, sender_id, 50);
    put_ns_text(r, 192, stamp, 15);
    return r;
}

bool read_memo_confirm_record(const QByteArray& packet, TNY_memo_confirm_fields& f) {
    // Only a short packet is refused; a longer one is read by its first 208 bytes. The counts
    // below are the writer's widths plus one for the NUL, so 70 becomes 71.
    if (packet.size() < kMemoConfirmRecordSize) return false;
    f.msg_key = get_ns_text(packet, 8, 71);
    f.kind = get_ns_text(packet, 79, 11);
    f.reader_id = get_ns_text(packet, 90, 51);
    f.sender_id = get_ns_text(packet, 141, 51);
    f.stamp = get_ns_text(packet, 192, 16);
    return true;
}

QByteArray make_delete_message_record(const QString& own_id, const QString& box, int period,
                                      const QString& keys) {
    // Encoded first because both the size word and the count at 76 are in bytes. For the keys "A1"
    // they are 82 and 2.
    const QByteArray k = keys.toUtf8();
    QByteArray r(80, '\0');
    put_int32(r, 0, NS_DELETE_MSG_KEY);
    put_int32(r, 4, 80 + k.size());
    put_ns_text(r, 8, own_id, 50);
    put_ns_text(r, 59, box.toUpper(), 10);
    put_int32(r, 72, period);
    put_int32(r, 76, k.size());
    return r + k;
}

bool read_delete_message_record(const QByteArray& packet, TNY_memo_delete_fields& f) {
    if (packet.size() < 80) return false;
    const qint64 n = get_ns_int32(packet, 76);
    // n is a qint64, so 80 + n cannot overflow. A 90-byte packet may announce at most 10 bytes of
    // keys; 11 would need 91 and is refused before f is touched.
    if (n < 0 || 80 + n > packet.size()) return false;
    f.box = get_ns_text(packet, 59, 11);
    f.period = get_ns_int32(packet, 72);
    f.keys = QString::fromUtf8(packet.mid(80, qsizetype(n)));
    return true;
}

QByteArray make_file_history_record(const QString& own_id, const QString& file_name,
                                    const QString& type, const QString& dest_ids) {
    // The id list follows the fixed 376 bytes uncut, while the file name is limited to its slot of
    // 299 bytes.
    const QByteArray ids = dest_ids.toUtf8();
    QByteArray r(376, '\0');
    put_int32(r, 0, NS_FILE_HISTORY);
    put_int32(r, 4, 376 + ids.size());
    put_ns_text(r, 8, own_id, 59);
    put_ns_text(r, 68, file_name, 299);
    put_ns_text(r, 368, type, 3);
    put_int32(r, 372, ids.size());
    return r + ids;
}

QByteArray make_vote_data_record(const QString& vote_data) {
    const QByteArray text = vote_data.toUtf8();
    // No length word of its own: the text length is the size word at 4 less these eight bytes.
    QByteArray r(8, '\0');
    put_int32(r, 0, NS_VOTE_DATA);
    put_int32(r, 4, 8 + text.size());
    return r + text;
}

QByteArray make_retrieve_packet(const QString& own_id, const QString& line_key,
                                const QString& stamp, const QString& id_list) {
    // Reuses the memo head, so pictures, content, file list, names and option stay empty parts of
    // length zero. The id list travels twice: a list of 4 bytes gives 636 + 4 + 4 = 644.
    TNY_memo_packet_fields f;
    f.command = NS_SEND_RETRIEVE;
    f.msg_key = line_key;
    f.subject = QStringLiteral("RETRIVE_MESSAGE");
    f.send_id = own_id;
    f.send_date = stamp;
    f.msg_reg_gubun = 1;
    f.all_recvids = id_list;
    f.recvids = id_list;
    return make_memo_packet(f);
}

// ---- senders -------------------------------------------------------------------------------

bool send_msg_data(TNY_ns_packet_object& ns, const QString& key, bool /*use_confirm*/,
                   bool /*use_pd*/, bool use_res, const QString& dest_id, const QString& dest_name,
                   const QString& subject, const QString& contents, const QString& files,
                   const QByteArray& img_data, TDateTime res_date_time, bool all_user,
                   TNY_info_message_record& memo, const QString& json) {
    if (not_connected(ns, "send_msg_data")) return false;

    TNY_memo_packet_fields f;
    f.command = NS_SEND_MSG;
    QString names = dest_name;
    // Removes one trailing comma at the very end of the names; commas before a CR inside the list
    // stay.
    if (names.endsWith(u',')) names.chop(1);
    f.msg_gubun = memo.msg_gubun;

    const TNY_memo_cipher cipher = encipher_memo_content(contents);
    // The test needs a non-empty text, because an empty memo rightly has empty cipher content. A
    // plain memo passes because its header is "NO|".
    if (!contents.isEmpty() && cipher.header.isEmpty() && cipher.content.isEmpty()) {
        // The cipher failed: nothing goes out rather than a memo without its text.
        ns.DoError(QStringLiteral("[send_msg_data] The memo content could not be enciphered."),
                   uep_error);
        return false;
    }
    f.encrypt_key = cipher.header;
    f.content = cipher.content;

    f.msg_key = key;
    f.send_id = ns.user_id();
    f.send_name = utf8_left(own_user_name(), 90);
    f.subject = subject;
    f.send_date = get_utc_now_stamp();
    // Kind 1 is a memo to listed recipients. With all_user set, kind 2 stands for the single
    // destination "ALL" and kind 3 for any other destination text.
    if (all_user)
        f.msg_reg_gubun = dest_id.trimmed() == QLatin1String("ALL") ? 2 : 3;
    else
        f.msg_reg_gubun = 1;
    // The reserved time goes out in UTC to the minute: twelve digits are kept and the seconds set
    // to 00, so a stamp ending in 093027 ends in 093000. Without use_res the slot stays empty.
    if (use_res)
        f.res_date =
            datetime_to_stamp(false, local_to_utc(res_date_time)).left(12) + QStringLiteral("00");
    f.pictures = img_data;
    f.file_list = files;
    f.recvnames = names;
    f.all_recvids = dest_id;
    f.recvids = dest_id;
    f.option = json;

    const QByteArray packet = make_memo_packet(f);
    // memo has not been changed up to here, so when queueing fails the caller still has its record
    // as it was.
    if (!ns.add_send_data(NS_SEND_MSG, packet)) return false;

    // The record as the head holds it (slots cut to their widths).
    TNY_memo_packet_fields sent;
    if (!split_memo_packet(packet, sent)) return false;
    memo.encrypt_key = sent.encrypt_key;
    memo.msg_kind = QStringLiteral("send");
    memo.msg_key = sent.msg_key;
    memo.msg_gubun = sent.msg_gubun;
    memo.subject = sent.subject;
    memo.send_id = sent.send_id;
    memo.send_name = sent.send_name;
    // Parts are not cut like slots, so these lists come straight from the arguments and equal what
    // was sent.
    memo.file_list = files;
    memo.recvnames = names;
    memo.all_recvids = dest_id;
    memo.recvids = dest_id;
    memo.send_date = sent.send_date;
    memo.send_dis_date = stamp_to_display(sent.send_date, QStringLiteral("ALL"), true);
    memo.recv_date.clear();
    // The record keeps the readable text, not the enciphered content of the packet; the search
    // text is the same without its tags.
    memo.srh_contents = strip_tags(contents);
    memo.contents = contents;
    memo.decypt_content = contents;
    // Without use_res both fields keep the values the caller put into memo.
    if (use_res) {
        memo.res_gubun = QStringLiteral("1");
        memo.res_date = sent.res_date;
    }
    const char16_t cr = u'\r';
    // Tokens 1, 2 and 3 are To, Cc and Bcc. Ids and names are split the same way, so both
    // arguments must have their CRs in matching places.
    memo.dest_recvids = get_token(1, dest_id, cr);
    memo.dest_refer_recvids = get_token(2, dest_id, cr);
    memo.dest_hidden_recvids = get_token(3, dest_id, cr);
    memo.dest_recvnames = get_token(1, names, cr);
    memo.dest_refer_recvnames = get_token(2, names, cr);
    memo.dest_hidden_recvnames = get_token(3, names, cr);
    return true;
}

bool send_confirm_ok(TNY_ns_packet_object& ns, const QString& key, const QString& sender_id) {
    if (not_connected(ns, "send_confirm_ok")) return false;
    // The own id goes into the reader slot and the memo's author into the sender slot; swapping
    // the two would compile, as both are plain strings.
    return ns.add_send_data(NS_SEND_CONFIRM_OK,
                            make_memo_confirm_record(NS_SEND_CONFIRM_OK, key, ns.user_id(),
                                                     sender_id, get_utc_now_stamp()));
}

bool send_confirm_msg(TNY_ns_packet_object& ns, const QString& key, const QString& sender_id) {
    if (not_connected(ns, "send_confirm_msg")) return false;
    const bool queued =
        ns.add_send_data(NS_CONFIRM_MSG, make_memo_confirm_record(NS_CONFIRM_MSG, key, ns.user_id(),
                                                                  sender_id, get_utc_now_stamp()));
    // The recorder is copied under the lock and called after its release. The mutex is not
    // recursive, so a recorder that called set_memo_read_recorder with the lock held would
    // deadlock.
    TNY_memo_read_recorder recorder;
    {
        std::lock_guard g(recorder_lock);
        recorder = read_recorder();
    }
    // The read date is recorded only for a confirmation that was queued. The test of recorder
    // matters as well: calling an empty std::function throws.
    if (queued && recorder) {
        recorder(key, false);
        recorder(key, true);
    }
    return queued;
}

// Replaces the recorder for later calls; a send_confirm_msg that already took its copy still uses
// the old one. An empty function turns recording off.
void set_memo_read_recorder(TNY_memo_read_recorder recorder) {
    std::lock_guard g(recorder_lock);
    read_recorder() = std::move(recorder);
}

bool send_retrieve_message(TNY_ns_packet_object& ns, const QString& line_key,
                           const QString& read_ids, const QString& refer_read_ids,
                           const QString& hidden_read_ids) {
    if (not_connected(ns, "send_retrieve_message")) return false;
    // Both bars are written even when lists are empty, so the position tells the three groups
    // apart: "a" with two empty lists gives "a||".
    const QString ids = read_ids + u'|' + refer_read_ids + u'|' + hidden_read_ids;
    return ns.add_send_data(NS_SEND_RETRIEVE,
                            make_retrieve_packet(ns.user_id(), line_key, get_utc_now_stamp(), ids));
}

void send_delete_message_linekey(TNY_ns_packet_object& ns, const QString& box, const QString& key,
                                 int period) {
    // There is no return value, so a caller learns of a missing connection only through the report
    // made here.
    if (not_connected(ns, "send_delete_message_linekey")) return;
    add_log(QStringLiteral("[send_delete_message_linekey] ") + key, 0);
    ns.add_send_data(NS_DELETE_MSG_KEY, make_delete_message_record(ns.user_id(), box, period, key));
}

void send_file_history(TNY_ns_packet_object& ns, const QString& file_name, const QString& type,
                       const QString& dest_id) {
    if (not_connected(ns, "send_file_history")) return;
    ns.add_send_data(NS_FILE_HISTORY,
                     make_file_history_record(ns.user_id(), file_name, type, dest_id));
}

void send_vote_data(TNY_ns_packet_object& ns, const QString& vote_data) {
    // Tested first so that a record of just the eight-byte head is never queued.
    if (vote_data.isEmpty()) return;
    ns.add_send_data(NS_VOTE_DATA, make_vote_data_record(vote_data));
}

// ---- readers -------------------------------------------------------------------------------

void recieved_ns_delete_message(TNY_ns_packet_object& ns, const QByteArray& data) {
    TNY_memo_delete_fields f;
    if (!read_delete_message_record(data, f)) {
        // Logs the size alone, since none of the fields were filled when the reader refused the
        // record.
        add_log(QStringLiteral("[recieved_ns_delete_message] malformed record dropped, %1 bytes")
                    .arg(data.size()),
                1);
        return;
    }
    add_log(QStringLiteral("[recieved_ns_delete_message] key=") + f.keys, 0);
    add_log(QStringLiteral("[PG_push_work_message] command = DATA_VELMOR_DELETE_MSG_KEY_LIST"), 0);
    // The period read from the record is not passed on; the work message carries the keys and the
    // box kind.
    ns.add_msg_data_work(DATA_VELMOR_DELETE_MSG_KEY_LIST, nullptr, f.keys, f.box, QString());
}

// The count at 60 is checked against the real size before the text at 64 is cut out. A count of
// zero also gives an empty text, so the caller cannot tell an empty list from a malformed reply.
QString recieved_deputy_list(const QByteArray& data) {
    if (data.size() < 64) return {};
    const qint64 n = get_ns_int32(data, 60);
    if (n < 0 || 64 + n > data.size()) return {};
    return QString::fromUtf8(data.mid(64, qsizetype(n)));
}
