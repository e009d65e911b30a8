// The read views' decisions without widgets.
#include "memo/recv_msg_header.h"

#include "chatlines/chat_line_data.h"
#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/html_text.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "core/url_info.h"
#include "memo/send_msg_texts.h"
#include "model/user_names.h"

bool is_web_form_kind(TNY_msg_form_kind kind) {
    switch (kind) {
        case umfk_web:
        case umfk_web_poll:
        case umfk_web_edge:
        case umfk_web_notice:
        case umfk_web_button:
        case umfk_period_web:
            return true;
        default:
            return false;
    }
}

bool is_plain_key_kind(TNY_msg_form_kind kind) {
    return kind == umfk_recv || kind == umfk_recv_noti || kind == umfk_send || kind == umfk_link;
}

QString recv_msg_window_key(TNY_msg_form_kind kind, const QString& key) {
    if (is_plain_key_kind(kind)) return key;
    return msg_form_kind_to_text(kind) + u'_' + key;
}

TNY_recv_msg_header_layout recv_msg_header_layout(TNY_msg_form_kind kind,
                                                  const TNYChatLineInfo& line, bool own_sender,
                                                  const QString& now_utc, bool summary_on) {
    TNY_recv_msg_header_layout h;
    h.recipients = kind != umfk_link && kind != umfk_web_notice && kind != umfk_chat_notice;
    const bool no_read = line.extra().Value2 == u"NO_READ";
    switch (kind) {
        case umfk_recv:
            h.subject = h.button_bar = true;
            h.reply = h.reply_all = line.extra().Value2 == u"TRUE";
            h.forward = h.del = h.more = true;
            h.state_line = no_read;
            h.summary = summary_on;
            break;
        case umfk_send:
            h.subject = h.button_bar = h.more = true;
            h.reserved = !line.extra().res_date.trimmed().isEmpty();
            if (h.reserved) {
                h.state_line = true;
                h.edit = true;
                h.del = line.retrieved;
                h.cancel = !line.retrieved;
                // The stamps are fixed-width digits: text order is time order.
                if (line.extra().res_date.trimmed() <= now_utc) h.edit = false;
            } else {
                h.state_line = no_read;
                h.resend = h.forward = h.del = true;
            }
            break;
        case umfk_link: {
            h.button_bar = h.subject = true;
            const QString url = line.url.trimmed();
            h.link_url = !url.isEmpty() && url != u"NO_URL";
            break;
        }
        case umfk_web_button:
            h.schedule = true;
            h.files = false;
            break;
        default:
            // Notice memos, web pages and room notices: no button bar, and no attachments but
            // those a web notice lists.
            h.files = kind == umfk_web_notice;
            h.notice_more = own_sender;
            break;
    }
    return h;
}

int recipient_count(const QString& ids) {
    int n = 0;
    for (const QString& id : ids.split(u'|'))
        if (!id.trimmed().isEmpty()) ++n;
    return n;
}

QString recipients_label(const QString& ids, const QString& fallback_names) {
    const int count = recipient_count(ids);
    if (count == 0) return {};
    QString first;
    for (const QString& id : ids.split(u'|'))
        if (!id.trimmed().isEmpty()) {
            first = id.trimmed();
            break;
        }
    QString name = get_user_names_of_ids(0, first, u',', false, fallback_names, 1);
    if (name.isEmpty()) name = fallback_names.section(u',', 0, 0).trimmed();
    if (name.isEmpty()) name = first;
    if (count > 1)
        name += u' ' + fill_memo_arguments(dictionary_text(3110), {QString::number(count - 1)});
    return name;
}

TNY_web_window_options parse_web_window_options(const QString& options) {
    TNY_web_window_options o;
    const auto number = [&](const char* key) {
        bool ok = false;
        const int v =
            find_key_value(options, QLatin1String(key), QStringLiteral(","), QStringLiteral("="))
                .toInt(&ok);
        return ok ? v : -1;
    };
    const auto text = [&](const char* key) {
        return find_key_value(options, QLatin1String(key), QStringLiteral(","),
                              QStringLiteral("="));
    };
    o.left = number("LT");
    o.top = number("TP");
    o.width = number("WD");
    o.height = number("HG");
    o.fix_size = text("FIXSIZE") == u"TRUE";
    o.tgt_id = text("TGT_ID");
    o.web = text("WEB");
    o.method = text("UM");
    return o;
}

int web_caption_text_number(const QString& web) {
    const QString w = web.toUpper();
    if (w == u"SCHEDULE") return 8000708;
    if (w == u"INVESTMENT") return 8000739;
    if (w == u"IMPORTING") return 8000782;
    if (w == u"POLL") return 600307;
    if (w == u"POLL_JOIN") return 8000849;
    if (w == u"POLL_END") return 8000851;
    if (w == u"LADDER") return 8000471;
    return 0;
}

QString web_notice_request_url(const QString& url, const QString& user_id, QString* root,
                               const QString& given_type) {
    const TWeb_URL_info info = get_url_info(QStringLiteral("GET"), url, false);
    if (root) *root = info.HostRest;
    if (info.Document.isEmpty() || info.HostRest.isEmpty()) return {};
    QString type = given_type;
    for (const QString& pair : info.Params.split(u'&'))
        if (type.isEmpty() && pair.section(u'=', 0, 0) == u"type") {
            type = pair.section(u'=', 1);
            break;
        }
    return info.HostRest + QStringLiteral("rest/notice/") + url_encode_query(info.Document) +
           QStringLiteral("?userId=") + url_encode_query(user_id) + QStringLiteral("&type=") +
           url_encode_query(type);
}

TNY_web_notice read_web_notice_reply(const TNY_dadi_fetch_result& rows, const QString& root) {
    TNY_web_notice n;
    // Rows that only open an array or object carry no field of the notice.
    int at = 0;
    const TNY_dadi_fetch_fields* first = nullptr;
    for (; const TNY_dadi_fetch_fields* row = rows.GetFields(at); ++at) {
        bool any = false;
        for (const char* name : {"status", "userId", "writeDate", "contents", "contentsURL"})
            any = any || !row->FieldString(QLatin1String(name)).isEmpty();
        if (any) {
            first = row;
            break;
        }
    }
    if (!first) return n;
    const QString status = first->FieldString(QStringLiteral("status")).trimmed();
    if (!status.isEmpty() && status.toInt() > 0) return n;
    n.ok = true;
    n.sender_id = first->FieldString(QStringLiteral("userId"));
    QString digits;
    for (const QChar c : first->FieldString(QStringLiteral("writeDate")))
        if (c.isDigit()) digits += c;
    n.write_date = digits;
    n.contents = first->FieldString(QStringLiteral("contents"));
    n.contents_url = first->FieldString(QStringLiteral("contentsURL"));
    QStringList files;
    // A file's fields are named "filesModel|<field>", or plainly when its model came as an
    // object of its own (which then makes a row of its own; the empty row around it is skipped).
    const auto field = [](const TNY_dadi_fetch_fields& row, const char* name) {
        const QString nested = row.FieldString(QStringLiteral("filesModel|") + QLatin1String(name));
        return nested.isEmpty() ? row.FieldString(QLatin1String(name)) : nested;
    };
    for (int i = at + 1; const TNY_dadi_fetch_fields* row = rows.GetFields(i); ++i) {
        const QString name = field(*row, "orgName");
        if (name.isEmpty()) continue;
        // "|" separates the list's fields: a name or size cannot carry one.
        files << QStringLiteral("HTTP") << QString(name).remove(u'|')
              << field(*row, "size").remove(u'|')
              << root + QStringLiteral("rest/file/download?orgName=") + url_encode_query(name) +
                     QStringLiteral("&saveName=") + url_encode_query(field(*row, "saveName"));
        ++n.file_count;
    }
    n.files = files.join(u'|');
    return n;
}

TNY_memo_link_kind memo_link_kind(const QString& url) {
    const QString prefix = url.left(6);
    if (prefix == u"uplink") return mlk_poll;
    if (prefix == u"uflink") return mlk_file;
    return mlk_other;
}

QString poll_link_address(const QString& url, const QString& user_id) {
    QString a = url;
    a.replace(QStringLiteral("uplink"), QStringLiteral("http"));
    a.replace(QStringLiteral("(%USER_ID%)"), user_id);
    return a;
}

QString file_link_name(const QString& url) {
    return url.mid(9).remove(u'/');
}

bool outside_link_allowed(const QString& url) {
    const QString scheme = url.section(u':', 0, 0).trimmed().toLower();
    return url.contains(u':') && (scheme == u"http" || scheme == u"https" || scheme == u"mailto");
}

QString link_alert_plain_html(const QString& text) {
    QString t = text;
    t.replace(u'<', QStringLiteral("&lt;"));
    t.replace(u'>', QStringLiteral("&gt;"));
    return t;
}

QString editor_import_script(const QString& html, const QString& img_target,
                             const QString& img_url) {
    QString h = html;
    if (!img_target.isEmpty()) h.replace(img_target, img_url);
    return QStringLiteral("editorAPI.importHTML(%1);").arg(json_escape_string(h));
}

QString editor_document(const QString& body_html) {
    return QStringLiteral("<html><body>") + body_html + QStringLiteral("</body></html>");
}
