// The encoding kinds of link templates: golden values per kind (worked out apart from the
// code), the value sets, name matching and the order of the first, second and AES kinds.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/builtin_keys.h"
#include "core/cipher_libraries.h"
#include "core/html_text.h"
#include "web/url_template.h"
#include "web_test_support.h"

namespace {

class LinkKinds : public ::testing::Test {
protected:
    void SetUp() override { set_link_settings(); }
    QString fill(const QString& tpl, const QString& options) const {
        return make_link_url(tpl, options, other, {}, own);
    }
    TNY_link_own_values own = test_own_values();
    TNY_url_params_item other = test_other();
};

TEST_F(LinkKinds, GoldenIdAndPasswordPerKind) {
    const struct {
        const char* kind;
        const char* id;
        const char* pw;
    } rows[] = {
        {"", "kim@corp", "pw&1"},
        {"ENCODE_URL", "kim%40corp", "pw%261"},
        {"encode_url_http", "kim%40corp", "pw%261"},  // ENCODE names are upper-cased
        {"ENCODE_URI", "kim@corp", "pw&%31"},
        {"ENCODE_URI_COMPONENT", "kim%40corp", "pw%26%31"},
        {"ENCODE_URL_PASSWORD", "kim@corp", "pw%261"},
        {"BASE64", "a2ltQGNvcnA=", "cHcmMQ=="},
        {"base64", "kim@corp", "pw&1"},  // the other families compare exactly
        {"BASE64H", "61326C7451474E76636E413D", "6348636D4D513D3D"},
        {"MD5_128", "625E22459AE71938AB7F864B308A550F", "FC8862F5F7EAC442E2ADDEA422EA3CF1"},
        {"SHA1_256", "054959E4823F8A38E9003C211AA276CC1E47B857",
         "34A0AEB13971E3C44CCDB6DB6621991427EAF958"},
        {"SHA1_128", "054959E4823F8A38E9003C211AA276CC1E47B857",
         "34A0AEB13971E3C44CCDB6DB6621991427EAF958"},
        {"SHA256", "dzvRah3qzA2nkPy5ZYBmRa+vhM60N0rjsnMq2eBDLlQ=",
         "uL7dmQ9jzY38feZm0yVrinOxk20KNUgXzBLn8vwL5iM="},
        {"SHA256_LOW", "dzvrah3qza2nkpy5zybmra+vhm60n0rjsnmq2ebdllq=",
         "ul7dmq9jzy38fezm0yvrinoxk20knugxzbln8vwl5im="},
        {"SHA256_HEXA_PASS", "kim@corp",
         "B8BEDD990F63CD8DFC7DE666D3256B8A73B1936D0A354817CC12E7F2FC0BE623"},
        {"SIMPLE_RC4_USERID", "F5667C2C48541E49", "EE78375D"},
        {"SIMPLE_RC4_NOKEY_USERID", "EF012D199E21D2E8", "F41F6668"},
        {"SIMPLE_RC4_BASE64_USERID", "RuiBotjMVJY=", "XfbK0w=="},
        {"SIMPLE_RC4", "kim@corp", "EE78375D"},
        {"AES_128", "kBm5RWn20bHSOs23sn%2BPOA%3D%3D", "isl8K4/0DAXB6IweuFeVFA%3D%3D"},
        {"AES_256", "D2JuDDaxO6Gh0dXN76vgWQ%3D%3D", "Q%2BSMNrjg6R4/QPX8PAGTtA%3D%3D"},
        {"AES_128_CBC", "i4tk/dFefH/wZN3DubleTw%3D%3D", "8lALZWye%2B1%2BwBJsIlsRhZA%3D%3D"},
        {"AES_128_HEXA", "8611db5e1db405c8746573aee80a9dd7", "6a42959353df26c74e422e3ac317b333"},
        {"OSTRA", "8611db5e1db405c8746573aee80a9dd7", "fc8862f5f7eac442e2addea422ea3cf1"},
        {"DLL", "kim@corp", "pw&1"},
        {"DLL_LOGIN", "kim@corp", "pw&1"},  // no outside library here
        {"NO_SUCH_KIND", "kim@corp", "pw&1"},
    };
    for (const auto& r : rows) {
        const QString url =
            fill("i=(%USER_ID%)&p=(%USER_PASS%)", QStringLiteral("UE=") + QLatin1String(r.kind));
        EXPECT_EQ(url, QStringLiteral("i=%1&p=%2").arg(r.id, r.pw)) << r.kind;
    }
}

TEST_F(LinkKinds, ValueSetsOfTheFamilies) {
    const QString tpl =
        "%1|(%USER_ID%)|(%USER_PASS%)|(%USER_JUMIN%)|(%USER_JUMIN2%)|(%USER_NAME%)|(%USER_FAX%)|"
        "(%DEST_USER_NAME%)|(%DEST_USER_NAME<DEST_USER_ID>%)";
    const auto run = [&](const char* ue) {
        return fill(tpl.arg(ue), QStringLiteral("UE=") + QLatin1String(ue)).split('|').mid(1);
    };
    // BASE64_USERID: id and password; BASE64 also the resident numbers.
    QStringList v = run("BASE64_USERID");
    EXPECT_EQ(v[0], "a2ltQGNvcnA=");
    EXPECT_EQ(v[2], "8001011234567");
    v = run("BASE64");
    EXPECT_EQ(v[2], "ODAwMTAxMTIzNDU2Nw==");
    EXPECT_EQ(v[4], QStringLiteral("김철수"));  // not in the quad set
    // The HTTP encoder's ALL set leaves the other user's values, the UTF-8 one does not; fax
    // is never rewritten; joined data follows the other user's values.
    v = run("ENCODE_URL_HTTP_ALL");
    EXPECT_EQ(v[4], "%EA%B9%80%EC%B2%A0%EC%88%98");
    EXPECT_EQ(v[5], "02-111");
    EXPECT_EQ(v[6], QStringLiteral("이영희"));
    v = run("ENCODE_URL_HTTP_UTF8_ALL");
    EXPECT_EQ(v[6], "%EC%9D%B4%EC%98%81%ED%9D%AC");
    EXPECT_EQ(v[7], "lee%3Clee%3E%3Bpark%3Cpark%3E");
    // The cipher-all set has no joined data.
    v = run("BASE64_ALL");
    EXPECT_EQ(v[6], "7J207JiB7Z2s");
    EXPECT_EQ(v[7], "lee<lee>;park<park>");
    // Password only.
    v = run("MD5_128_PASS_LOW");
    EXPECT_EQ(v[0], "kim@corp");
    EXPECT_EQ(v[1], "fc8862f5f7eac442e2addea422ea3cf1");
}

TEST_F(LinkKinds, SecondKindAndTheAesOrder) {
    const QString tpl = "(%USER_ID%)|(%USER_PASS%)|(%DEST_USER_ID%)|(%USER_NAME%)";
    // Encoded twice: the second pass encodes the first one's "%".
    EXPECT_EQ(fill(tpl, "UE=ENCODE_URL|ENCODE_URL"),
              "kim%2540corp|pw%25261|lee|" + QStringLiteral("김철수"));
    // AES_256 is a first-kind name only; a second kind that matched skips the AES kinds.
    EXPECT_EQ(fill(tpl, "UE=ENCODE_URI|AES_256"),
              "kim@corp|pw&%31|lee|" + QStringLiteral("김철수"));
    EXPECT_EQ(fill(tpl, "UE=AES_256|ENCODE_URL").section('|', 0, 1), "kim%40corp|pw%261");
    EXPECT_EQ(fill(tpl, "UE=AES_256|NOTHING").section('|', 0, 0), "D2JuDDaxO6Gh0dXN76vgWQ%3D%3D");
    // A template key of 20 characters fits no AES-256 key length: empty values.
    EXPECT_EQ(fill(tpl, "UE=AES_256,ENCRYPT_KEY=01234567890123456789").section('|', 0, 1), "|");
    // The second RC4 kind enciphers the other id alone.
    const QString rc4 = fill(tpl, "UE=|SIMPLE_RC4_NOKEY");
    EXPECT_EQ(rc4.section('|', 0, 1), "kim@corp|pw&1");
    EXPECT_EQ(rc4_apply(kLinkKey, QByteArray::fromHex(rc4.section('|', 2, 2).toLatin1())), "lee");
    // LOWER is "TRUE" in capitals only.
    EXPECT_EQ(fill("(%USER_PASS%)", "UE=SIMPLE_RC4_NOKEY_PASS,LOWER=TRUE"), "f41f6668");
    EXPECT_EQ(fill("(%USER_PASS%)", "UE=SIMPLE_RC4_NOKEY_PASS,LOWER=true"), "F41F6668");
}

TEST_F(LinkKinds, NamedFieldsStopOnlyTheFirstEncodeKind) {
    const QString tpl = "https://w/x?a=(%USER_ID%)&b=(%USER_NAME%)";
    EXPECT_EQ(fill(tpl, "UE=ENCODE_URL,ENCRYPT_FIELDS=zz"),
              "https://w/x?a=kim@corp&b=" + QStringLiteral("김철수"));
    EXPECT_EQ(fill(tpl, "UE=ENCODE_URI_ALL,ENCRYPT_FIELDS=zz"),
              "https://w/x?a=kim@corp&b=" + QStringLiteral("김철수"));
    // The second kind still encodes (digits too), and having matched it keeps the AES kind of
    // the first from running.
    EXPECT_EQ(fill(tpl, "UE=AES_128|ENCODE_URI_ALL,ENCRYPT_FIELDS=zz"),
              "https://w/x?a=kim@corp&b=%EA%B9%80%EC%B2%A0%EC%88%98");
    EXPECT_EQ(fill("(%USER_PASS%)", "UE=AES_128|ENCODE_URI_ALL"), "pw&%31");
}

TEST_F(LinkKinds, ComposedValuesOfTheSignOnKinds) {
    // Composite 1 under AES_128; the QUVA token; the VOSKAR id (16-character link key only).
    EXPECT_EQ(fill("(%PIRTEL_ENC%)", "UE=AES_128,MENU_ID=M1"),
              "R0enlPlUANvHZHtt1Lbfoj2klaK2rBHkELYivk2QKHY%3D");
    EXPECT_EQ(fill("(%ENC_USER_QUVA_TOKEN%)", "QUVA_CLIENT_ID=cid"),
              "955057aef7f5c424cf8255ed552760b48cd2edffe115c30bf41e36cbf1c09ea75726f4e41d310991593b"
              "f52f181c9a97");
    EXPECT_EQ(fill("(%VOSKAR_ID%)", ""), "DM9WQIUPo89qedjSg0eYAXiXSgqiW2J28oIavc6Cu4k=");
    set_link_settings("short");
    EXPECT_EQ(fill("[(%VOSKAR_ID%)][(%VOSKAR_ID_DATE%)]", ""), "[][]");
    // The time kind enciphers under the stamp, and the stamp itself under the link key.
    set_link_settings();
    const QString timed = fill("(%USER_ID%)|(%TIME_ENC%)", "UE=AES_128_CBC_TIME");
    EXPECT_EQ(url_decode(timed.section('|', 0, 0)).size(), 24);  // one block, base64
    EXPECT_EQ(url_decode(timed.section('|', 1, 1)).size(), 44);  // 16 digits: two blocks
    EXPECT_EQ(fill("(%TIME_ENC%)", "").size(), 16);
}

}  // namespace

namespace {

// The outside login cipher in its version "1.0" (the stand-in writes "<key>:<input reversed>").
TEST_F(LinkKinds, OutsideLoginCipherOnlyInVersionOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    set_cipher_library_folder(dir.path());
    const auto install = [&](const char* built) {
        QFile::remove(dir.filePath("libnyx_c_login.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NY_FAKE_LIB_DIR "/") + built,
                                dir.filePath("libnyx_c_login.so")));
        load_nyx_c_login();
    };
    update_config([](TNY_dadi_config& c) { c.Env_login_encrypt_key = "LK"; });
    install("libfake_login_v1.so");
    const QString tpl = "(%USER_ID%)|(%USER_PASS%)";
    EXPECT_EQ(fill(tpl, "UE=dll_login"), "id:LK:proc@mik|pw:LK:1&wp");
    EXPECT_EQ(fill(tpl, "UE=DLL_LOGIN_PASSWORD"), "kim@corp|pw:LK:1&wp");
    EXPECT_EQ(fill(tpl, "UE=DLL_ALL"), "kim@corp|pw&1");
    free_nyx_c_login();
    install("libfake_login_v2.so");
    EXPECT_EQ(fill(tpl, "UE=DLL_LOGIN"), "kim@corp|pw&1");
    free_nyx_c_login();
    set_cipher_library_folder(QString());
    update_config(
        [](TNY_dadi_config& c) { c.Env_login_encrypt_key = TNY_builtin_keys{}.login_encrypt_key; });
}

}  // namespace
