// The SMS gateway's request text from the settings, the sender and the accepted message.
#include "addons/sms_request.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "config/dadi_config.h"

namespace {

// Checks the request built from settings, message and sender: its XML text, the key chosen, the
// dml number and the long-message flag. Two builders supply a message for two recipients and
// settings that hold both keys. The tests change only the fields they are about, call
// make_sms_request and compare the whole text, fragments of it or its split parts.
TNY_sms_message message(const QString& text) {
    TNY_sms_message m;
    m.text = text;
    m.send_phone = "0255501";
    // Names and numbers are parallel lists with a bar after each entry, the last one included. The
    // angle brackets must come out escaped.
    m.recv_names = "Kim <Co>|Lee|";
    m.recv_numbers = "01011112222|01033334444|";
    m.moment = to_tdatetime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0)));
    return m;
}

// Both keys share one string of name=value pairs, so a case can drop the second pair. The two nms
// texts differ to show which one was chosen.
TNY_dadi_config settings() {
    TNY_dadi_config c;
    c.Env_sms_key = "SMS_KEY=s-key,LMS_KEY=l-key";
    c.Env_send_sms_nms = true;
    c.Env_send_sms_nms_true = "LONG";
    c.Env_send_sms_nms_false = "SHORT";
    c.Env_send_sms_company = "VELMOR_DB";
    return c;
}

// The last value becomes the key element of the request, not the gateway key in r.key.
const TNY_sms_sender kSender{"demo1", "Ada & Co", "Sales", "20240305050700123"};

TEST(SmsRequest, OneElementCarriesEveryFieldInOrder) {
    TNY_dadi_config c = settings();
    // The outer blanks must go: date_format is expected without them. The nn stands for minutes,
    // so the moment prints as 14:07.
    c.Env_send_sms_format = " yyyy-mm-dd hh:nn ";
    // The apostrophe comes out as a double quote. The ]]> would end the CDATA section early, so it
    // is split over two sections.
    TNY_sms_message m = message("it's ]]> done");
    m.booking = true;
    const TNY_sms_request r = make_sms_request(c, m, kSender);
    EXPECT_EQ(r.dml, 2);
    EXPECT_EQ(r.key, "s-key");
    EXPECT_FALSE(r.long_message);
    EXPECT_EQ(r.text,
              "<sms> <key>20240305050700123</key> <user_id>demo1</user_id> <send_name>Ada &amp; "
              "Co</send_name> <send_phone>0255501</send_phone> <recv_phone>01011112222|"
              "01033334444|</recv_phone> <recv_names>Kim &lt;Co&gt;|Lee|</recv_names> "
              "<content><![CDATA[it\"s ]]]]><![CDATA[> done]]></content> <utf>TRUE</utf> "
              "<booking>True</booking> <send_datetime>2024-03-05 14:07</send_datetime> "
              "<send_date>20240305140700</send_date> <send_hh>14</send_hh> <send_mm>07</send_mm> "
              "<send_part>Sales</send_part> <date_format>yyyy-mm-dd hh:nn</date_format> "
              "<nms>SHORT</nms> <sms_kind>S</sms_kind> <sms_res>R</sms_res> </sms>");
}

TEST(SmsRequest, LengthSettingsAndRecipientsChooseKindKeyAndDml) {
    const QString eighty(80, u'a');
    // Eighty units still count as short, so this is the first length past the limit.
    const QString hangul41 = QString(40, QChar(0xC548)) + u'a';  // 81 units
    const struct {
        QString text;
        bool nms, individual, svr_individual;
        QString company, sms_key;
        int dml;
        QString key, kind, nms_value;
        int elements;
    } cases[] = {
        {eighty, true, false, false, "VELMOR_DB", "SMS_KEY=s-key,LMS_KEY=l-key", 2, "s-key", "S",
         "SHORT", 1},
        {hangul41, true, false, false, "VELMOR_DB", "SMS_KEY=s-key,LMS_KEY=l-key", 2, "l-key", "M",
         "LONG", 1},
        {hangul41, false, false, false, "VELMOR_DB", "SMS_KEY=s-key,LMS_KEY=l-key", 2, "s-key", "S",
         "", 1},
        {hangul41, true, false, false, "VELMOR_DB", "SMS_KEY=s-key", 2, "", "M", "LONG", 1},
        {eighty, true, false, true, "VELMOR_DB", "SMS_KEY=s-key", 7, "s-key", "S", "SHORT", 1},
        {eighty, true, true, true, "velmor_db", "SMS_KEY=s-key", 6, "s-key", "S", "SHORT", 2},
    };
    // With nms on, 81 units give kind M, the long key and LONG; with nms off the same text stays
    // S. Without an LMS_KEY pair the key is empty but the kind is still M. The server flag alone
    // gives dml 7 and one element; the individual flag gives 6 and one element per recipient, even
    // with both set.
    for (const auto& t : cases) {
        TNY_dadi_config c = settings();
        c.Env_send_sms_nms = t.nms;
        c.Env_send_sms_individual = t.individual;
        c.Env_send_sms_svr_individual = t.svr_individual;
        c.Env_send_sms_company = t.company;
        c.Env_sms_key = t.sms_key;
        const TNY_sms_request r = make_sms_request(c, message(t.text), kSender);
        const QString what = t.text.left(3) + " " + QString::number(t.dml);
        EXPECT_EQ(r.dml, t.dml) << what.toStdString();
        EXPECT_EQ(r.key, t.key) << what.toStdString();
        EXPECT_TRUE(r.text.contains("<sms_kind>" + t.kind + "</sms_kind>")) << what.toStdString();
        EXPECT_TRUE(r.text.contains("<nms>" + t.nms_value + "</nms>")) << what.toStdString();
        // The closing bracket is part of the pattern, so sms_kind and sms_res are not counted.
        EXPECT_EQ(r.text.count("<sms>"), t.elements) << what.toStdString();
        // No row books a time, so the element is present but empty.
        EXPECT_TRUE(r.text.contains("<send_datetime></send_datetime>")) << what.toStdString();
    }
}

TEST(SmsRequest, PerRecipientElementsEndWithACarriageReturn) {
    TNY_dadi_config c = settings();
    c.Env_send_sms_individual = true;
    const TNY_sms_request plain = make_sms_request(c, message("hi"), kSender);
    const QStringList parts = plain.text.split(u'\r');
    // Two elements, each ended by a carriage return, split into three parts with the last one
    // empty.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(
        parts[0].contains("<recv_phone>01011112222</recv_phone> <recv_names>Kim "
                          "&lt;Co&gt;</recv_names>"));
    EXPECT_TRUE(
        parts[1].contains("<recv_phone>01033334444</recv_phone> <recv_names>Lee"
                          "</recv_names>"));
    EXPECT_TRUE(parts[2].isEmpty());
    // The UTF-8 gateway wants a carriage return before each element too.
    c.Env_send_sms_company = "Velmor_DB_UTF8";
    const TNY_sms_request utf8 = make_sms_request(c, message("hi"), kSender);
    // Two carriage returns meet in the middle: one ends the first element, the other starts the
    // second.
    EXPECT_EQ(utf8.text, u'\r' + parts[0] + u'\r' + u'\r' + parts[1] + u'\r');
    EXPECT_TRUE(sms_gateway_known(c));
    c.Env_send_sms_company = "OTHER";
    EXPECT_FALSE(sms_gateway_known(c));
}

}  // namespace
