// The encoding kinds of link templates: the working values of one template fill and the
// transforms the option "UE" names (percent-encodings, base64, RC4, digests, AES and the
// outside login cipher), each over its fixed set of values. Used by url_template.cpp only.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// One slot per value source of the engine.
enum TNY_link_value : int {
    lv_own_id,
    lv_password,
    lv_jumin,
    lv_jumin2,
    lv_name,
    lv_paycl,
    lv_payra,
    lv_class_name,
    lv_mobile,
    lv_email,
    lv_fax,
    lv_org_code,
    lv_field1,
    lv_field2,
    lv_field3,
    lv_field4,
    lv_field5,
    lv_caption1,
    lv_caption2,
    lv_caption3,
    lv_caption4,
    lv_caption5,
    lv_empno,
    lv_tevra,
    lv_alert_tel,
    lv_ip_addr,
    lv_mac,
    lv_multi,
    lv_query,
    lv_dest_id,
    lv_dest_name,
    lv_dest_empno,
    lv_dest_mobile,
    lv_dest_home,
    lv_dest_office,
    lv_dest_company,
    lv_dest_fax,
    lv_dest_ipphone,
    lv_dest_email,
    lv_poll_ids,
    lv_poll_key,
    lv_band_token,
    lv_time_stamp,
    lv_composite1,
    lv_composite2,
    lv_quva,
    lv_voskar,
    lv_voskar_date,
    lv_count
};

// The working values. The own id is held in the ANSI code page, every other value in UTF-8;
// a kind that works on bytes takes them in that form.
struct TNY_link_values {
    std::array<QString, lv_count> v;
    [[nodiscard]] QByteArray bytes(int slot) const;
};

struct TNY_link_kind_keys {
    QString first, second;  // the two kind names of "UE"
    QString template_key;   // "ENCRYPT_KEY", defaulting to the link key
    QString link_key, link_iv, login_key;
    bool lower_hex = false;     // "LOWER" is "TRUE"
    bool fields_named = false;  // "ENCRYPT_FIELDS" names at least one field
};

// Applies the first kind, the second kind and, when the second matched nothing, the AES kinds
// of the first, in this order.
void apply_link_kinds(TNY_link_values& values, const TNY_link_kind_keys& keys);
