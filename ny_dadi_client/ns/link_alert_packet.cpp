// The link alert packet: its writer and the reader that turns it into an alert record.
#include "ns/link_alert_packet.h"

#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "ns/ns_records.h"

namespace h = link_alert_head;

// Writes a fixed head, then the four parts back to back in the order url, contents, recvids, json.
// recieved_new_link_alert finds each part only by adding up the length words, so the order here
// and there must stay the same.
QByteArray make_link_alert_packet(const TNY_link_alert_fields& f) {
    const QByteArray parts[] = {f.url.toUtf8(), f.contents.toUtf8(), f.recvids.toUtf8(),
                                f.json.toUtf8()};
    QByteArray record = make_ns_record(f.command, h::size);
    put_ns_text(record, h::action, f.action, h::action_width);
    put_ns_text(record, h::msg_key, f.msg_key, h::msg_key_width);
    put_ns_text(record, h::send_date, f.send_date, h::send_date_width);
    put_ns_text(record, h::sysname, f.sysname, h::sysname_width);
    put_ns_text(record, h::send_id, f.send_id, h::send_id_width);
    put_ns_text(record, h::send_name, f.send_name, h::send_name_width);
    put_ns_text(record, h::subject, f.subject, h::subject_width);
    put_ns_text(record, h::link_opt, f.link_opt, h::link_opt_width);
    int total = h::size;
    for (int i = 0; i < 4; ++i) {
        put_ns_int32(record, h::part_lengths + 4 * i, int(parts[i].size()));
        total += int(parts[i].size());
    }
    // The total is known only once the loop has added every part to the head size: parts of 10,
    // 20, 0 and 5 bytes give h::size + 35.
    put_ns_int32(record, 4, total);
    for (const QByteArray& p : parts) record += p;
    return record;
}

namespace {

// Turns the MSP option into the character that splits the per-language texts. An empty option
// gives '|', three control characters are spelled out as CHR(n), and of anything else only the
// first character counts, so "##" splits at '#'.
QChar separator_of(const QString& msp) {
    if (msp.isEmpty()) return u'|';
    if (msp == QLatin1String("CHR(7)")) return QChar(7);
    if (msp == QLatin1String("CHR(13)")) return QChar(13);
    if (msp == QLatin1String("CHR(10)")) return QChar(10);
    return msp.at(0);
}

// Values come back in upper case, so "chr(7)" still matches in separator_of and language codes
// compare without regard to case.
QString option(const QString& link_opt, const char* key) {
    return find_key_value(link_opt, QLatin1String(key), QStringLiteral(","), QStringLiteral("="))
        .toUpper()
        .trimmed();
}

bool no_subject(const QString& subject) {
    return subject.isEmpty() ||
           subject.compare(QLatin1String("NO SUBJECT"), Qt::CaseInsensitive) == 0;
}

// Placeholder in the alert URL that is replaced by the chosen language code in lower case.
const QString kNation = QStringLiteral("(%NATION_NAME%)");

}  // namespace

// Checks the lengths, copies parts and slots, then settles date, key, language, subject and level
// in that order, as later steps use what earlier ones set. A malformed packet is reported through
// msg_result "ERROR", with only cmd and unread_count set besides; the last argument is ignored.
TNY_info_message_record recieved_new_link_alert(int command, const QByteArray& data, bool) {
    TNY_info_message_record m;
    m.cmd = command;
    m.unread_count = 1;
    // The lengths are the sender's word: all four must fit the packet before a part is read.
    QString note = QStringLiteral("head");
    if (data.size() < h::size) {
        m.msg_result = QStringLiteral("ERROR");
        add_log(QStringLiteral("[recieved_link_alert-%1] short packet").arg(note), 1);
        return m;
    }
    qint64 lengths[4];
    // 64-bit, so four int32 lengths cannot overflow the sum.
    qint64 sum = 0;
    for (int i = 0; i < 4; ++i) {
        lengths[i] = get_ns_int32(data, h::part_lengths + 4 * i);
        note = QStringLiteral("part %1 = %2").arg(i + 1).arg(lengths[i]);
        sum += lengths[i];
        // The running sum is tested at each part: with 100 bytes after the head, lengths 60 and 50
        // fail at the second part (110 > 100). Bytes left over after the fourth part are
        // tolerated.
        if (lengths[i] < 0 || sum > data.size() - h::size) {
            m.msg_result = QStringLiteral("ERROR");
            add_log(
                QStringLiteral("[recieved_link_alert-%1] part lengths exceed the packet").arg(note),
                1);
            return m;
        }
    }
    QString parts[4];
    qint64 at = h::size;
    for (int i = 0; i < 4; ++i) {
        parts[i] = QString::fromUtf8(data.mid(at, lengths[i]));
        at += lengths[i];
    }
    const auto cfg = config();
    m.url = parts[0];
    m.contents = parts[1];
    m.recvids = parts[2];
    m.json = parts[3];
    m.action = get_ns_text(data, h::action, h::action_width + 1);
    m.msg_key = get_ns_text(data, h::msg_key, h::msg_key_width + 1);
    m.sysname = get_ns_text(data, h::sysname, h::sysname_width + 1);
    m.send_id = get_ns_text(data, h::send_id, h::send_id_width + 1);
    m.send_name = get_ns_text(data, h::send_name, h::send_name_width + 1);
    m.subject = get_ns_text(data, h::subject, h::subject_width + 1);
    m.link_opt = get_ns_text(data, h::link_opt, h::link_opt_width + 1);
    m.send_date = get_ns_text(data, h::send_date, h::send_date_width + 1);
    m.read_date = QString(17, u'0');
    m.recv_date = m.recv_real_date = get_utc_now_stamp(true);

    if (m.send_date.isEmpty()) {
        m.send_date = get_utc_now_stamp(true);
        add_log(QStringLiteral("[recieved_link_alert] send_date=") + m.send_date, 0);
    }
    // Pads a stamp without milliseconds to the 17 characters used here, so 14 digits gain three
    // zeros; this has to come before the display date is made from it.
    if (m.send_date.size() < 17) m.send_date = m.send_date.leftJustified(17, u'0');
    m.send_dis_date = stamp_to_display(m.send_date, QStringLiteral("ALL"), true);
    add_log(QStringLiteral("[recieved_link_alert] action=%1, FL_key=%2").arg(m.action, m.msg_key),
            3);

    const QString stamp = get_utc_now_stamp(true);
    // The key is hashed from the subject as received, before a language is picked from it. With
    // Env_alert_key_create the sender's key is mixed with the user id and current stamp; otherwise
    // a key that was sent is kept unchanged.
    if (m.msg_key.isEmpty())
        m.msg_key = hash_text(own_user_id() + stamp + m.subject, hash_md5, true);
    else if (cfg->Env_alert_key_create)
        m.msg_key = hash_text(own_user_id() + stamp + m.subject + m.msg_key, hash_md5, true);
    if (m.sysname.isEmpty()) m.sysname = dictionary_text(2608);

    const QChar sep = separator_of(option(m.link_opt, "MSP"));
    const QString mln = option(m.link_opt, "MLN");
    const QString met = option(m.link_opt, "MET");
    if (!mln.isEmpty()) {
        const QString ui = cfg->Env_language_name.toUpper();
        const QStringList codes = mln.split(u'|');
        // 1-based position of the matching code, with 0 meaning none. For MLN "KO|EN" and a
        // language name containing "EN" it becomes 2, and the second token of system name,
        // contents and subject is taken.
        int chosen = 0;
        for (int i = 0; i < codes.size() && !chosen; ++i) {
            const QString code = codes.at(i).trimmed();
            // An empty code must be skipped, because contains() is true for an empty string and
            // would select that position.
            if (code.isEmpty() || !ui.contains(code)) continue;
            chosen = i + 1;
            m.sysname = get_token(chosen, m.sysname, sep);
            m.url.replace(kNation, code.toLower());
            add_log(QStringLiteral("[DEBUG] Alert click URL[%1] : %2").arg(code, m.url), 0);
        }
        if (!chosen) {
            // No listed code fits the user's language: MET is the fallback, but only if MLN lists
            // it too, and it affects the URL alone.
            for (const QString& c : codes)
                if (!met.isEmpty() && c.trimmed() == met) {
                    m.url.replace(kNation, met.toLower());
                    add_log(QStringLiteral("[DEBUG] Alert click URL - etc : ") + m.url, 0);
                    break;
                }
        } else {
            m.contents = get_token(chosen, m.contents, sep);
            if (!no_subject(m.subject)) m.subject = get_token(chosen, m.subject, sep);
        }
    }
    // Done after the language pick, so a subject borrowed from the contents is in the chosen
    // language.
    if (no_subject(m.subject)) m.subject = utf8_left(m.contents, 200);
    if (mln.isEmpty())
        add_log(QStringLiteral("[ALERT]-system name[%1] subject[%2]").arg(m.sysname, m.subject), 0);
    m.srh_contents = m.contents;
    // Replaces the arrival time set earlier with the send date; recv_real_date still holds the
    // arrival time.
    m.recv_date = m.send_date;

    if (m.sysname == QLatin1String("CAMP_CALL")) {
        // Read before the subject is overwritten, and split at '|' whatever MSP says. A subject
        // "a|b|5551" gives "You can dial the 5551 number." with the default text, and the url
        // becomes the bare number.
        const QString number = get_token(3, m.subject, u'|');
        m.sysname = dictionary_text_or(91460, QStringLiteral("Catch Call"));
        m.subject = dictionary_text_or(91461, QStringLiteral("You can dial the %s number."));
        m.subject.replace(QLatin1String("%s"), number);
        m.url = number;
        add_log(QStringLiteral("[DEBUG] Alert catch call : ") + m.subject, 0);
    }
    if (!m.json.isEmpty()) {
        // Exceptions are turned off, so broken JSON yields a discarded value that is no object;
        // the alert is still returned, just without a level from the packet.
        const auto doc = nlohmann::json::parse(m.json.toStdString(), nullptr, false);
        if (doc.is_object()) {
            const auto level = doc.find("level");
            if (level != doc.end()) {
                if (level->is_string())
                    m.alert_level = QString::fromStdString(level->get<std::string>());
                else if (level->is_number_integer())
                    m.alert_level = QString::number(level->get<long long>());
            }
        }
    }
    return m;
}
