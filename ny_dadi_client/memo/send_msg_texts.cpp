// The compose window's texts without widgets.
#include "memo/send_msg_texts.h"

#include <nlohmann/json.hpp>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/common_helpers_text.h"
#include "core/text_lookup.h"
#include "model/user_names.h"

// Builds the strings of a memo, from recipient fields, memo key and attachment descriptor to
// option JSON, reply header and body HTML, out of the arguments alone, apart from dictionary and
// user name lookups. The functions keep no state, so they can be called in any order. The list and
// header texts share fill_memo_arguments for dictionary texts with placeholders. The HTML helpers
// return fragments that the toolbar code inserts into the body.
QString fill_memo_arguments(const QString& text, const QStringList& args) {
    QString out;
    out.reserve(text.size() + 32);
    int next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size()) {
            const QChar k = text[i + 1];
            // Ordered placeholders use up the arguments one by one: "%s of %d" with {"a", "3"}
            // gives "a of 3". Once they run out the placeholder stays in the text as it is. An
            // inserted argument is not scanned again, so a "%1" inside it survives.
            if ((k == u's' || k == u'd') && next < args.size()) {
                out += args[next++];
                ++i;
                continue;
            }
            // Only one digit is read, so "%10" is argument 1 followed by "0". A numbered
            // placeholder does not advance next: "%1 %s" with {"a", "b"} gives "a a".
            if (k >= u'1' && k <= u'9' && k.digitValue() <= args.size()) {
                out += args[k.digitValue() - 1];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// With separator "," the list " a,b;c| " becomes "a|b|c|" and gives four fields, the last one
// empty. An empty list gives one empty field, not an empty result, so callers have to skip empty
// fields themselves.
QStringList split_recipient_list(const QString& list, const QString& separator) {
    QString text = list.trimmed();
    if (!separator.isEmpty()) text.replace(separator[0], u'|');
    text.replace(u'\t', u'|').replace(u';', u'|');
    return text.split(u'|');
}

QString make_memo_key(const QString& own_id, const QString& utc_stamp_ms) {
    // The key depends on nothing but these two strings: the same id with the same stamp gives the
    // same key again.
    return hash_text(own_id + utc_stamp_ms, hash_md5, true).toUpper();
}

QString format_file_size_grouped(qint64 bytes) {
    const bool negative = bytes < 0;
    // The sign is taken off first, or a comma could land right behind it: -123456 would become
    // "-,123,456".
    QString digits = QString::number(negative ? -bytes : bytes);
    // Works from the right, so the positions still to come are not moved by an insertion: 1234567
    // gets commas at 4 and then at 1, giving "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
    return negative ? u'-' + digits : digits;
}

QString make_file_list_text(const std::vector<const TNYChatLineInfo*>& lines, const QString& fs_ip,
                            bool completed_only) {
    QString out;
    for (const TNYChatLineInfo* line : lines) {
        if (!line) continue;
        // A forwarded file has no finished transfer of its own to wait for here, so it passes
        // whatever its state.
        if (completed_only && line->DownloadState != rdsComplete && !line->forward_file) continue;
        if (line->heavy_file) out += QStringLiteral("HEAVY_SERVER;");
        QString name = line->file_name;
        // Either kind of slash ends the folder part. With neither, both searches give -1 and the
        // name is kept from position 0.
        name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
        out += fs_ip + u';' + QString::number(line->ftp_port) + u'|' + name + u'|' +
               format_file_size_grouped(qint64(line->file_size)) + u'|' +
               line->extra().file_svr_name + u'|';
    }
    return out;
}

// Applies the same test as make_file_list_text with completed_only set, so both texts cover the
// same files in the same order.
QString make_sent_file_names(const std::vector<const TNYChatLineInfo*>& lines) {
    QString out;
    for (const TNYChatLineInfo* line : lines)
        if (line && (line->DownloadState == rdsComplete || line->forward_file))
            out += line->file_name.mid(
                       qMax(line->file_name.lastIndexOf(u'/'), line->file_name.lastIndexOf(u'\\')) +
                       1) +
                   u',';
    return out;
}

QString make_memo_option_json(const TNY_memo_options& o) {
    // The ordered variant keeps the members as inserted; the plain json type would sort them by
    // name.
    nlohmann::ordered_json j;
    j["sender_ip"] =
        (o.sender_ip.isEmpty() ? QStringLiteral("127.0.0.1") : o.sender_ip).toStdString();
    // The urgent member is present only when set, while the survey member is written either way as
    // "1" or "0".
    if (o.urgent) j["useUrgentOpt"] = "1";
    j["useSurveyOpt"] = o.survey ? "1" : "0";
    // The key decides for both members: a reply type without a key is not sent.
    if (!o.reply_key.isEmpty()) {
        j["re_msg_key"] = o.reply_key.toStdString();
        j["reply_type"] = o.reply_type.toStdString();
    }
    j["sendDevice"] = "P";
    return QString::fromStdString(j.dump());
}

QString reply_name_list(const QString& ids, int max_names) {
    QString list = ids;
    if (list.endsWith(u'|')) list.chop(1);
    if (list.isEmpty()) return {};
    const QStringList fields = list.split(u'|', Qt::SkipEmptyParts);
    // Five ids with max_names 3 give the first three names and the count "2". Empty fields are not
    // counted, and a max_names of 0 or less means no limit.
    if (max_names > 0 && fields.size() > max_names) {
        const QString first =
            get_user_names_of_ids(0, fields.mid(0, max_names).join(u'|'), u',', false, {}, 0);
        return fill_memo_arguments(dictionary_text(8000306),
                                   {first, QString::number(fields.size() - max_names)});
    }
    return get_user_names_of_ids(0, list, u',', false, {}, 0);
}

QString refused_names_text(const QStringList& names) {
    if (names.isEmpty()) return {};
    // The count covers all names, the first included: five names give the first one and the text
    // with 5.
    if (names.size() >= 5)
        return names.first() + u' ' +
               fill_memo_arguments(dictionary_text(3110), {QString::number(names.size())});
    return names.join(u',');
}

namespace {

// An "&" is left alone, so entities already in the text stay as they are.
QString angle_entities(QString text) {
    return text.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

}  // namespace

QString make_reply_header(const TNY_reply_header& h) {
    QString subject = angle_entities(h.subject);
    subject.replace(u'(', QStringLiteral("&#40;")).replace(u')', QStringLiteral("&#41;"));
    QStringList lines;
    const auto line = [&](const QString& label, const QString& value) {
        lines << label + QStringLiteral(" : ") + value + QStringLiteral("<br>");
    };
    line(dictionary_text(2426), angle_entities(h.sender_names));
    line(dictionary_text(2425), angle_entities(h.to_names));
    if (!h.cc_names.isEmpty()) line(dictionary_text(99900), angle_entities(h.cc_names));
    line(dictionary_text(2428), h.date);
    line(dictionary_text(2429), subject);
    // The opening ends in "> " and the join puts "> " between the lines, so each header line
    // carries one quote mark.
    return QStringLiteral("----------> Original Message <----------<br>> ") +
           lines.join(QStringLiteral("> ")) + QStringLiteral("<br>");
}

QString cut_subject(const QString& subject) {
    return utf8_left(subject, kMemoSubjectUnits);
}

// ---- the body editor's HTML --------------------------------------------------------------

QString memo_font_size_key(int index) {
    // Box entries count from 0 and HTML sizes from 1: index 0 gives "1", index 6 gives "7".
    if (index < 0 || index >= msg_font_size_captions().size()) return QStringLiteral("2");
    return QString::number(index + 1);
}

QString memo_font_wrapper(const QString& face, const QString& colour, const QString& size,
                          const QString& html) {
    // Escaping covers the double quote too, so a value cannot end its own attribute. The html
    // argument goes in unescaped and must already be markup.
    const auto q = [](const QString& v) { return u'"' + v.toHtmlEscaped() + u'"'; };
    return QStringLiteral("<DIV><FONT face=") + q(face) + QStringLiteral(" color=") + q(colour) +
           QStringLiteral(" size=") + q(size) + u'>' + html + QStringLiteral("</FONT></DIV>");
}

QString memo_plain_text_html(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    // The CR carries the line break, so a CR LF pair gives one break, not two.
    for (const QChar c : text) {
        if (c == u' ')
            out += QStringLiteral(" &nbsp");
        else if (c == u'\r')
            out += QStringLiteral("\r <br> ");
        else if (c != u'\n')
            out += c;
    }
    return out;
}

QStringList memo_favorite_emoticons(QStringList list, const QString& entry) {
    constexpr int kMax = 9;
    // Room is made only for a new entry: with nine stored, one is dropped and the new one makes
    // nine again. A known entry was just taken out and needs no room.
    if (list.removeAll(entry) == 0)
        while (list.size() >= kMax) list.removeFirst();
    list << entry;
    return list;
}

QString memo_link_html(const QString& address, const QString& text) {
    const QString a = address.trimmed();
    // Without a colon, section returns the whole text, so a bare "http" would pass as a scheme;
    // the separate test for the colon below stops that.
    const QString scheme = a.section(u':', 0, 0).toLower();
    if (!a.contains(u':') || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return {};
    return QStringLiteral("<a href=\"") + a.toHtmlEscaped() + QStringLiteral("\">") +
           (text.isEmpty() ? a : text).toHtmlEscaped() + QStringLiteral("</a>");
}

QString memo_file_link_html(const QString& file_name, const QString& label) {
    // The name is used as handed over, in the address and in the visible text, so the caller has
    // to cut off any folder first.
    const QString name = file_name.toHtmlEscaped();
    return QStringLiteral("<a href=\"uflink://") + name +
           QStringLiteral(
               "\" target=\"_blank\"><font color=\"#8080ff\" "
               "style=\"background-color:#ffffff\"><b>\"[") +
           label.toHtmlEscaped() + QStringLiteral("] ") + name +
           QStringLiteral("\"</b></font></a><BR>");
}
