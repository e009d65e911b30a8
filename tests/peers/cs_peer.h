// A certification-server peer: reads one 13001 request per connection, decodes the password by
// the request's method with its own cipher code and checks it against a user table, then
// answers success (13002 with BEL-separated items), wrong password (13005 with the count of
// failures so far), a fixed code for locked users, or closes without an answer.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/peer_server.h"

struct TCsPeerOptions {
    QMap<QString, QString> users;  // id -> password
    QStringList locked_users;      // answered with locked_code
    int locked_code = 13007;
    QString login_key;  // RC4 key of "RC4" and "RC4-64"
    QString ots_key;    // key of the "OTS" otp
    QString aes_key;    // key of "AES-256"
    int wrong_code = 13005;
    int fixed_wrong_count = -1;           // the count sent with wrong_code; -1: failures so far
    QByteArray success_body;              // items after the 13002 record
    bool close_early = false;             // read the request, then close
    bool answer_with_short_size = false;  // a 13002 whose size is below the record
    quint16 port = 0;  // 0: an ephemeral port (last, so brace initialisers keep working)
};

// What the peer saw of one request.
struct TCsPeerRequest {
    std::int32_t command = 0;
    std::int32_t size = 0;
    QByteArray user_id;
    QByteArray check;
    QByteArray client_info;
    std::int32_t body_length = 0;
    QString cert;  // the certification text
    QString method, otp, pwd, auth_kind, domain;
    bool has_domain = false;
    QString decoded;  // the password as the peer decoded it
    bool accepted = false;
};

class TCsPeer {
public:
    explicit TCsPeer(TCsPeerOptions options);
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] std::vector<TCsPeerRequest> requests();
    void stop() { server_->stop(); }

private:
    void serve(TPeerConnection& c);
    TCsPeerOptions options_;
    std::mutex lock_;
    std::vector<TCsPeerRequest> requests_;
    QMap<QString, int> failures_;
    std::unique_ptr<TPeerServer> server_;
};

// An RC4 stream on OpenSSL (legacy provider in a library context of the peers' own).
class TPeerRc4 {
public:
    explicit TPeerRc4(const QByteArray& key);
    ~TPeerRc4();
    TPeerRc4(const TPeerRc4&) = delete;
    TPeerRc4& operator=(const TPeerRc4&) = delete;
    [[nodiscard]] bool valid() const { return ctx_ != nullptr; }
    // Runs the stream over data in place.
    void run(QByteArray& data);

private:
    struct evp_cipher_ctx_st* ctx_ = nullptr;
};

// Peer-side cipher pieces, written on OpenSSL directly (not on the client's helpers).
[[nodiscard]] QByteArray peer_rc4(const QByteArray& data, const QByteArray& key);
// AES-256-CBC deciphering, IV = first 16 key bytes, PKCS#7; empty on failure.
[[nodiscard]] QByteArray peer_aes_decrypt(const QByteArray& data, const QByteArray& key);
