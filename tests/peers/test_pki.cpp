// Test certificates through OpenSSL's X509 API.
#include "peers/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace {

// Makes a throwaway certificate authority and a server certificate signed by it, for TLS tests.
// The constructor creates both key pairs and certificates, and the object owns them until it is
// destroyed. Clients get the authority through a PEM file or the server key through its hash,
// while a peer server takes the TLS context built from the same key and certificate.
EVP_PKEY* new_key() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("test pki: key generation failed");
    return key;
}

void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Some values are worked out from these certificates: "hash" for the subject key identifier
    // needs the public key, so the key must be set before this is called.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("test pki: bad extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one still has to be freed.
    X509_EXTENSION_free(ext);
}

// The result has no issuer or signature yet; the caller adds the issuer and extensions and then
// signs. The caller also owns it.
X509* new_cert(EVP_PKEY* key, const char* cn, long serial) {
    X509* cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starting an hour in the past tolerates clocks that differ slightly; the end is one day
    // ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn),
                               -1, -1, 0);
    return cert;
}

}  // namespace

TTestPki::TTestPki(const QStringList& dns_names, const QStringList& ip_addresses,
                   bool weak_signature)
    : weak_signature_(weak_signature) {
    // Each authority gets its own name, so one never passes for another's issuer.
    static std::atomic<int> serial{0};
    const QByteArray ca_name = "Tandrel test CA " + QByteArray::number(++serial);
    ca_key_ = new_key();
    ca_cert_ = new_cert(ca_key_, ca_name.constData(), 1);
    // Issuer and subject are the same, which makes this a self-signed root.
    X509_set_issuer_name(ca_cert_, X509_get_subject_name(ca_cert_));
    add_ext(ca_cert_, ca_cert_, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(ca_cert_, ca_cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_ext(ca_cert_, ca_cert_, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers the names and extensions; a later change
    // would make it invalid.
    X509_sign(ca_cert_, ca_key_, EVP_sha256());

    server_key_ = new_key();
    server_cert_ = new_cert(server_key_, "Tandrel test server", 2);
    // Must equal the authority's subject exactly, as clients find the issuer by this name.
    X509_set_issuer_name(server_cert_, X509_get_subject_name(ca_cert_));
    QStringList san;
    // Builds a list such as DNS:localhost,IP:127.0.0.1. With no names at all the extension is left
    // out.
    for (const QString& d : dns_names) san << "DNS:" + d;
    for (const QString& ip : ip_addresses) san << "IP:" + ip;
    add_ext(server_cert_, ca_cert_, NID_basic_constraints, "CA:FALSE");
    add_ext(server_cert_, ca_cert_, NID_ext_key_usage, "serverAuth");
    if (!san.isEmpty())
        add_ext(server_cert_, ca_cert_, NID_subject_alt_name, san.join(',').toLatin1().constData());
    // The weak option affects the server certificate alone; the authority is signed with SHA-256
    // either way.
    X509_sign(server_cert_, ca_key_, weak_signature ? EVP_sha1() : EVP_sha256());
}

// The context holds its own references to the certificate and key, so freeing it first is not
// essential.
TTestPki::~TTestPki() {
    if (ctx_) SSL_CTX_free(ctx_);
    X509_free(server_cert_);
    EVP_PKEY_free(server_key_);
    X509_free(ca_cert_);
    EVP_PKEY_free(ca_key_);
}

// Writes the certificate without its key, and returns false if the file cannot be opened or
// written as PEM.
bool TTestPki::write_ca(const QString& path) const {
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f) return false;
    const bool ok = PEM_write_X509(f, ca_cert_) == 1;
    std::fclose(f);
    return ok;
}

// The object keeps ownership, so callers must not free the result. Each call frees the previous
// context, so no server may still be using that one.
SSL_CTX* TTestPki::server_ctx(int min_version, int max_version) {
    if (ctx_) SSL_CTX_free(ctx_);
    ctx_ = SSL_CTX_new(TLS_server_method());
    // A weak certificate is only served at the lowest level.
    if (weak_signature_) SSL_CTX_set_security_level(ctx_, 0);
    // The level is lowered before this call because OpenSSL checks a certificate against the
    // security level as it is loaded, and a SHA-1 signature fails at higher levels.
    SSL_CTX_use_certificate(ctx_, server_cert_);
    SSL_CTX_use_PrivateKey(ctx_, server_key_);
    if (min_version || max_version) {
        // Old protocol versions need the lowest security level on OpenSSL 3.
        SSL_CTX_set_security_level(ctx_, 0);
        // Zero leaves that end of the version range at the library's default.
        if (min_version) SSL_CTX_set_min_proto_version(ctx_, min_version);
        if (max_version) SSL_CTX_set_max_proto_version(ctx_, max_version);
    }
    return ctx_;
}

QByteArray TTestPki::server_pin_hex() const {
    unsigned char* der = nullptr;
    // With a null pointer passed in, OpenSSL allocates the buffer itself, so it is released with
    // OPENSSL_free below. The bytes are the whole public key structure, algorithm included.
    const int len = i2d_PUBKEY(server_key_, &der);
    unsigned char digest[32];
    unsigned int dlen = 0;
    EVP_Digest(der, size_t(len), digest, &dlen, EVP_sha256(), nullptr);
    OPENSSL_free(der);
    // The 32-byte SHA-256 digest becomes 64 lower-case hex digits.
    return QByteArray(reinterpret_cast<const char*>(digest), 32).toHex();
}
