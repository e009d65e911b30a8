// The encoding kinds of link templates and the value sets they rewrite.
#include "web/url_template_kinds.h"

#include <functional>
#include <vector>

#include "core/cipher_hash.h"
#include "core/cipher_libraries.h"
#include "core/token_strings.h"
#include "platform/ansi_codec.h"

namespace {

using Set = std::vector<int>;
using Transform = std::function<QString(const TNY_link_values&, int slot)>;

Set join(std::initializer_list<const Set*> parts) {
    Set out;
    for (const Set* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

const Set kPair = {lv_own_id, lv_password};
const Set kQuad = {lv_own_id, lv_password, lv_jumin, lv_jumin2};
const Set kPassword = {lv_password};
const Set kRc4Plain = {lv_password, lv_jumin, lv_jumin2};
const Set kFieldsCaptions = {lv_field1,   lv_field2,   lv_field3,   lv_field4,   lv_field5,
                             lv_caption1, lv_caption2, lv_caption3, lv_caption4, lv_caption5};
const Set kOther = {lv_dest_id,     lv_dest_name,    lv_dest_empno, lv_dest_mobile,  lv_dest_home,
                    lv_dest_office, lv_dest_company, lv_dest_fax,   lv_dest_ipphone, lv_dest_email,
                    lv_poll_ids,    lv_poll_key,     lv_band_token};
const Set kOwnEncode = {lv_own_id, lv_name,    lv_password, lv_jumin, lv_jumin2,
                        lv_empno,  lv_ip_addr, lv_mac,      lv_multi};
const Set kEncodeAllOwn = join({&kOwnEncode, &kFieldsCaptions});
const Set kEncodeAll = join({&kEncodeAllOwn, &kOther});
// The second kind's set has the same members as the encode-all set.
const Set& kSecondKind = kEncodeAll;
const Set kCipherOwn = {lv_own_id, lv_password, lv_jumin,      lv_jumin2, lv_name,
                        lv_paycl,  lv_payra,    lv_class_name, lv_mobile, lv_email,
                        lv_empno,  lv_ip_addr,  lv_mac};
const Set kCipherAll = join({&kCipherOwn, &kFieldsCaptions, &kOther});
const Set kComposites = {lv_composite1, lv_composite2};
const Set kPairComposites = join({&kPair, &kComposites});
const Set kCipherAllComposites = join({&kCipherAll, &kComposites});
const Set kEmpno = {lv_empno};
const Set kTimeKind = join({&kPair, &kFieldsCaptions, &kEmpno});

// An empty value stays empty under every kind.
void rewrite(TNY_link_values& values, const Set& set, const Transform& transform) {
    for (int slot : set) {
        if (values.v[slot].isEmpty()) continue;
        values.v[slot] = transform(values, slot);
    }
}

Transform text_encoder(QString (*encoder)(const QString&)) {
    return [encoder](const TNY_link_values& values, int slot) { return encoder(values.v[slot]); };
}

// ---- ENCODE family (upper-cased names)

struct EncodeRow {
    const char* base;
    QString (*encoder)(const QString&);
    bool all_without_other;
};
const EncodeRow kEncodeRows[] = {
    {"ENCODE_URL", url_encode_path, false},
    {"ENCODE_URL_HTTP", url_encode_query, true},
    {"ENCODE_URL_HTTP2", url_encode_uri, true},
    {"ENCODE_URL_HTTP_UTF8", url_encode_query_utf8, false},
    {"ENCODE_URI_COMPONENT", uri_component_encode, false},
    {"ENCODE_URI", uri_encode, false},
};

// Finds kind among base, base_PASSWORD and base_ALL of rows; the set chosen by the suffix.
const EncodeRow* match_encode(const QString& upper, const Set** set, bool second_kind) {
    for (const EncodeRow& row : kEncodeRows) {
        const QString base = QLatin1String(row.base);
        if (second_kind && (base == QLatin1String("ENCODE_URL_HTTP2") ||
                            base == QLatin1String("ENCODE_URL_HTTP_UTF8")))
            continue;
        if (upper == base) {
            *set = &kPair;
        } else if (upper == base + QLatin1String("_PASSWORD")) {
            *set = &kPassword;
        } else if (upper == base + QLatin1String("_ALL")) {
            *set = second_kind             ? &kSecondKind
                   : row.all_without_other ? &kEncodeAllOwn
                                           : &kEncodeAll;
        } else {
            continue;
        }
        return &row;
    }
    return nullptr;
}

bool apply_encode(TNY_link_values& values, const QString& kind, bool second_kind) {
    const Set* set = nullptr;
    const EncodeRow* row = match_encode(kind.toUpper(), &set, second_kind);
    if (!row) return false;
    rewrite(values, *set, text_encoder(row->encoder));
    return true;
}

// ---- DLL family (upper-cased names)

bool apply_dll(TNY_link_values& values, const QString& kind, const TNY_link_kind_keys& keys) {
    const QString upper = kind.toUpper();
    const bool login = upper == QLatin1String("DLL_LOGIN");
    const bool login_password = upper == QLatin1String("DLL_LOGIN_PASSWORD");
    static const char* const inert[] = {"DLL", "DLL_PASSWORD", "DLL_ALL", "DLL_DEC",
                                        "DLL_DEC_PASSWORD"};
    if (!login && !login_password) {
        for (const char* name : inert)
            if (upper == QLatin1String(name)) return true;
        return false;
    }
    if (nyx_c_login_version() != QLatin1String("1.0")) return true;
    if (login) values.v[lv_own_id] = nyx_c_login_enc_id(keys.login_key, values.v[lv_own_id]);
    values.v[lv_password] = nyx_c_login_enc_pw(keys.login_key, values.v[lv_password]);
    return true;
}

// ---- BASE64 family (exact names)

QString base64_of_bytes(const TNY_link_values& values, int slot) {
    return QString::fromLatin1(values.bytes(slot).toBase64());
}

bool apply_base64(TNY_link_values& values, const QString& kind) {
    const struct {
        const char* name;
        const Set* set;
        int form;  // 0 base64, 1 base64 then path-encoded, 2 base64 of ANSI as hex
    } rows[] = {
        {"BASE64", &kQuad, 0},
        {"BASE64_USERID", &kPair, 0},
        {"BASE64_PASS", &kPassword, 0},
        {"BASE64_ALL", &kCipherAll, 0},
        {"BASE64_URL_ENCODE_ALL", &kCipherAll, 1},
        {"BASE64H", &kQuad, 2},
        {"BASE64H_USERID", &kPair, 2},
        {"BASE64H_PASS", &kPassword, 2},
        {"BASE64H_ALL", &kCipherAll, 2},
    };
    if (kind == QLatin1String("BASE64_4NB")) return true;
    for (const auto& row : rows) {
        if (kind != QLatin1String(row.name)) continue;
        const int form = row.form;
        rewrite(values, *row.set, [form](const TNY_link_values& vs, int slot) {
            if (form == 2) return base64_hex_text(vs.v[slot]);
            const QString b64 = base64_of_bytes(vs, slot);
            return form == 1 ? url_encode_path(b64) : b64;
        });
        return true;
    }
    return false;
}

// ---- SIMPLE_RC4 family (exact names)

struct Rc4Form {
    bool base64 = false;
    bool nokey = false;
};

// The four variants of a group name: plain, _NOKEY, _BASE64, _BASE64_NOKEY after SIMPLE_RC4.
bool match_rc4(const QString& kind, const QString& group, Rc4Form* form) {
    static const char* const variants[] = {"", "_NOKEY", "_BASE64", "_BASE64_NOKEY"};
    for (int i = 0; i < 4; ++i) {
        if (kind == QLatin1String("SIMPLE_RC4") + QLatin1String(variants[i]) + group) {
            form->base64 = i >= 2;
            form->nokey = i == 1 || i == 3;
            return true;
        }
    }
    return false;
}

QString rc4_key_text(const Rc4Form& form, const TNY_link_kind_keys& keys) {
    if (form.nokey) return keys.link_key;
    return rc4_encrypt_text(keys.link_key, keys.link_key, form.base64, true);
}

void rc4_rewrite(TNY_link_values& values, const Set& set, const Rc4Form& form,
                 const TNY_link_kind_keys& keys) {
    const QString key = rc4_key_text(form, keys);
    const bool lower = keys.lower_hex;
    rewrite(values, set, [&](const TNY_link_values& vs, int slot) {
        return rc4_encrypt_text(vs.v[slot], key, form.base64, lower);
    });
}

bool apply_rc4(TNY_link_values& values, const QString& kind, const TNY_link_kind_keys& keys) {
    const struct {
        const char* group;
        const Set* set;
    } groups[] = {
        {"", &kRc4Plain}, {"_USERID", &kQuad}, {"_PASS", &kPassword}, {"_ALL", &kCipherAll}};
    for (const auto& g : groups) {
        Rc4Form form;
        if (!match_rc4(kind, QLatin1String(g.group), &form)) continue;
        rc4_rewrite(values, *g.set, form, keys);
        return true;
    }
    return false;
}

// ---- hash family (exact names; the digest chosen from the whole name)

bool apply_hash(TNY_link_values& values, const QString& kind) {
    static const char* const bases[] = {"MD5_128", "SHA1_128", "SHA1_256", "SHA256", "SHA256_HEXA"};
    const struct {
        const char* suffix;
        const Set* set;
    } suffixes[] = {{"", &kPair},          {"_LOW", &kPair},
                    {"_USERID", &kQuad},   {"_USERID_LOW", &kQuad},
                    {"_PASS", &kPassword}, {"_PASS_LOW", &kPassword},
                    {"_ALL", &kCipherAll}, {"_ALL_LOW", &kCipherAll}};
    const Set* set = nullptr;
    for (const char* base : bases)
        for (const auto& s : suffixes)
            if (kind == QLatin1String(base) + QLatin1String(s.suffix)) set = s.set;
    if (!set) return false;
    const bool low = kind.endsWith(QLatin1String("_LOW"));
    const bool hexa = kind.contains(QLatin1String("HEXA"));
    int algorithm = 0;
    if (kind.contains(QLatin1String("MD5")))
        algorithm = hash_md5;
    else if (kind.contains(QLatin1String("SHA1")))
        algorithm = hash_sha1;
    else
        algorithm = hash_sha256;
    rewrite(values, *set, [=](const TNY_link_values& vs, int slot) {
        const QString& text = vs.v[slot];
        QString out;
        if (algorithm != hash_sha256)
            out = hash_text(text, algorithm, true);
        else
            out = sha256_text(text, !hexa, false);
        return low ? out.toLower() : out;
    });
    return true;
}

// ---- AES family of the first kind (exact names)

// ECB with the key as text when it has 16 characters, NUL-padded to 16 when shorter, as hex
// digits when longer.
QString aes_hexa(const QString& text, const QString& key) {
    const QString k = key.size() < 16 ? key + QString(16 - key.size(), QChar(0)) : key;
    return aes_encrypt_hex(true, true, text, QString(), k);
}

bool apply_aes(TNY_link_values& values, const TNY_link_kind_keys& keys) {
    const QString& kind = keys.first;
    const QString& key = keys.template_key;
    if (kind == QLatin1String("AES_128_HEXA")) {
        if (!is_blank(key))
            rewrite(values, kPair,
                    [&](const TNY_link_values& vs, int slot) { return aes_hexa(vs.v[slot], key); });
        return true;
    }
    if (kind == QLatin1String("AES_256") || kind == QLatin1String("AES_256_PASS")) {
        const QByteArray ansi_key = to_ansi(key);
        rewrite(values, kind == QLatin1String("AES_256") ? kPair : kPassword,
                [&](const TNY_link_values& vs, int slot) {
                    return url_encode_path(aes_cbc_encrypt_text(ansi_key, vs.v[slot]));
                });
        return true;
    }
    if (kind == QLatin1String("OSTRA")) {
        rewrite(values, {lv_own_id},
                [&](const TNY_link_values& vs, int slot) { return aes_hexa(vs.v[slot], key); });
        rewrite(values, kPassword, [](const TNY_link_values& vs, int slot) {
            return hash_text(vs.v[slot], hash_md5, true).toLower();
        });
        return true;
    }
    if (kind == QLatin1String("AES_128") || kind == QLatin1String("AES_128_ALL")) {
        const bool all = kind == QLatin1String("AES_128_ALL");
        rewrite(values, all ? kCipherAllComposites : kPairComposites,
                [&](const TNY_link_values& vs, int slot) {
                    const QString cipher = aes_ecb_encrypt_text(vs.v[slot], key);
                    return slot == lv_band_token ? uri_encode(cipher) : url_encode_path(cipher);
                });
        return true;
    }
    if (kind == QLatin1String("AES_128_CBC") || kind == QLatin1String("AES_128_CBC_ALL")) {
        rewrite(values, kind == QLatin1String("AES_128_CBC") ? kPair : kCipherAll,
                [&](const TNY_link_values& vs, int slot) {
                    return url_encode_path(aes_cbc_encrypt_text2(vs.v[slot], key, keys.link_iv));
                });
        return true;
    }
    if (kind == QLatin1String("AES_128_CBC_TIME")) {
        const QString stamp = values.v[lv_time_stamp];
        rewrite(values, kTimeKind, [&](const TNY_link_values& vs, int slot) {
            return url_encode_path(aes_cbc_encrypt_text2(vs.v[slot], stamp, QString()));
        });
        values.v[lv_time_stamp] =
            url_encode_path(aes_cbc_encrypt_text2(stamp, keys.link_key, QString()));
        return true;
    }
    return false;
}

void apply_first(TNY_link_values& values, const TNY_link_kind_keys& keys) {
    const QString& kind = keys.first;
    if (kind.isEmpty()) return;
    // The ENCODE names are looked at first; with named fields they are left to the per-field
    // step, and no later family knows them.
    const Set* unused = nullptr;
    if (match_encode(kind.toUpper(), &unused, false)) {
        if (!keys.fields_named) apply_encode(values, kind, false);
        return;
    }
    if (apply_dll(values, kind, keys)) return;
    if (apply_base64(values, kind)) return;
    if (apply_rc4(values, kind, keys)) return;
    apply_hash(values, kind);
}

// True when the second kind matched.
bool apply_second(TNY_link_values& values, const TNY_link_kind_keys& keys) {
    const QString& kind = keys.second;
    if (kind.isEmpty()) return false;
    Rc4Form form;
    if (match_rc4(kind, QString(), &form)) {
        rc4_rewrite(values, {lv_dest_id}, form, keys);
        return true;
    }
    return apply_encode(values, kind, true);
}

}  // namespace

QByteArray TNY_link_values::bytes(int slot) const {
    return slot == lv_own_id ? to_ansi(v[slot]) : v[slot].toUtf8();
}

void apply_link_kinds(TNY_link_values& values, const TNY_link_kind_keys& keys) {
    apply_first(values, keys);
    if (!apply_second(values, keys)) apply_aes(values, keys);
}
