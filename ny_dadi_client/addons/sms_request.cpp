// The SMS gateway's request text.
#include "addons/sms_request.h"

#include <QStringList>

#include "config/dadi_config.h"
#include "core/common_helpers_text.h"
#include "core/token_strings.h"

namespace {

constexpr int kShortMessageUnits = 80;

QString xml_text(const QString& v) {
    QString out = v;
    out.replace(u'&', QLatin1String("&amp;"));
    out.replace(u'<', QLatin1String("&lt;"));
    out.replace(u'>', QLatin1String("&gt;"));
    return out;
}

// A "]]>" inside would end the section: it is split over two sections.
QString cdata_text(const QString& v) {
    QString out = v;
    return out.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

struct TElementValues {
    QString key, user_id, send_name, send_phone, content, booking, send_datetime, send_date,
        send_hh, send_mm, send_part, date_format, nms, sms_kind, sms_res;
};

QString element(const TElementValues& v, const QString& phones, const QString& names) {
    return QStringLiteral("<sms> <key>") + v.key + QStringLiteral("</key> <user_id>") +
           xml_text(v.user_id) + QStringLiteral("</user_id> <send_name>") + xml_text(v.send_name) +
           QStringLiteral("</send_name> <send_phone>") + xml_text(v.send_phone) +
           QStringLiteral("</send_phone> <recv_phone>") + xml_text(phones) +
           QStringLiteral("</recv_phone> <recv_names>") + xml_text(names) +
           QStringLiteral("</recv_names> <content><![CDATA[") + cdata_text(v.content) +
           QStringLiteral("]]></content> <utf>TRUE</utf> <booking>") + v.booking +
           QStringLiteral("</booking> <send_datetime>") + xml_text(v.send_datetime) +
           QStringLiteral("</send_datetime> <send_date>") + v.send_date +
           QStringLiteral("</send_date> <send_hh>") + v.send_hh +
           QStringLiteral("</send_hh> <send_mm>") + v.send_mm +
           QStringLiteral("</send_mm> <send_part>") + xml_text(v.send_part) +
           QStringLiteral("</send_part> <date_format>") + xml_text(v.date_format) +
           QStringLiteral("</date_format> <nms>") + xml_text(v.nms) +
           QStringLiteral("</nms> <sms_kind>") + v.sms_kind +
           QStringLiteral("</sms_kind> <sms_res>") + v.sms_res +
           QStringLiteral("</sms_res> </sms>");
}

}  // namespace

bool sms_gateway_known(const TNY_dadi_config& c) {
    const QString company = c.Env_send_sms_company.toUpper();
    return company == u"VELMOR_DB_UTF8" || company == u"VELMOR_DB";
}

TNY_sms_request make_sms_request(const TNY_dadi_config& c, const TNY_sms_message& m,
                                 const TNY_sms_sender& sender) {
    TNY_sms_request r;
    const QString format = c.Env_send_sms_format.trimmed();
    const QString sms_key = find_key_value(c.Env_sms_key, QStringLiteral("SMS_KEY"),
                                           QStringLiteral(","), QStringLiteral("="));
    const QString lms_key = find_key_value(c.Env_sms_key, QStringLiteral("LMS_KEY"),
                                           QStringLiteral(","), QStringLiteral("="));
    TElementValues v;
    v.key = sender.stamp;
    v.user_id = sender.user_id;
    v.send_name = sender.user_name;
    v.send_phone = m.send_phone;
    v.content = QString(m.text).replace(u'\'', u'"');
    v.booking = m.booking ? QStringLiteral("True") : QStringLiteral("False");
    if (format.isEmpty())
        v.send_datetime.clear();
    else if (format == u"SYSTEM")
        v.send_datetime = date_time_to_text(m.moment);
    else
        v.send_datetime = format_date_time(format, m.moment);
    v.send_date = format_date_time(QStringLiteral("yyyymmddhhnnss"), m.moment);
    v.send_hh = v.send_date.mid(8, 2);
    v.send_mm = v.send_date.mid(10, 2);
    v.send_part = sender.group_name;
    v.date_format = format;
    if (c.Env_send_sms_nms) {
        r.long_message = utf8_display_len(m.text) > kShortMessageUnits;
        v.nms = r.long_message ? c.Env_send_sms_nms_true : c.Env_send_sms_nms_false;
    }
    v.sms_kind = r.long_message ? QStringLiteral("M") : QStringLiteral("S");
    v.sms_res = m.booking ? QStringLiteral("R") : QStringLiteral("0");
    if (c.Env_send_sms_individual) {
        r.dml = 6;
        const bool utf8 = c.Env_send_sms_company.toUpper().contains(u"VELMOR_DB_UTF8");
        QStringList numbers = m.recv_numbers.split(u'|');
        // The trailing "|" ends the list.
        if (!numbers.isEmpty() && numbers.last().isEmpty()) numbers.removeLast();
        const QStringList names = m.recv_names.split(u'|');
        for (qsizetype k = 0; k < numbers.size(); ++k) {
            if (utf8) r.text += u'\r';
            r.text += element(v, numbers[k], names.value(k)) + u'\r';
        }
    } else {
        r.dml = c.Env_send_sms_svr_individual ? 7 : 2;
        r.text = element(v, m.recv_numbers, m.recv_names);
    }
    r.key = r.long_message ? lms_key : sms_key;
    return r;
}
