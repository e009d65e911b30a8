// A throw-away certificate authority and server certificate, made at test time with OpenSSL's
// API (nothing is stored in the tree): EC P-256 keys, SHA-256 signatures, valid from an hour ago
// for a day. The server context serves the certificate; the CA goes to a PEM file for the client.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

class TTestPki {
public:
    // A CA and a server certificate for the given DNS names and IP addresses (its SAN). With
    // weak_signature the CA signs the server certificate with SHA-1, which certificate checks
    // at security level 1 and above refuse.
    TTestPki(const QStringList& dns_names, const QStringList& ip_addresses,
             bool weak_signature = false);
    ~TTestPki();
    TTestPki(const TTestPki&) = delete;
    TTestPki& operator=(const TTestPki&) = delete;

    // Writes the CA certificate as PEM to path; true on success.
    bool write_ca(const QString& path) const;
    // A server context with the certificate and key; versions bound the protocol (0: any).
    [[nodiscard]] SSL_CTX* server_ctx(int min_version = 0, int max_version = 0);
    // SHA-256 of the server key's SubjectPublicKeyInfo, hex.
    [[nodiscard]] QByteArray server_pin_hex() const;

private:
    EVP_PKEY* ca_key_ = nullptr;
    X509* ca_cert_ = nullptr;
    EVP_PKEY* server_key_ = nullptr;
    X509* server_cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
    bool weak_signature_ = false;
};
