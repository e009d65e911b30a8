// TLS client sessions on OpenSSL, over our own socket BIO so that the socket stays non-blocking
// (the socket layer waits, not OpenSSL). The BIO reads from the socket but writes into the
// session's outgoing buffer, which flush hands to the socket (MSG_NOSIGNAL). So OpenSSL never
// holds a half-sent record: a read that must answer (a TLS 1.3 key update) can run between two
// writes of another thread; with a record pending, OpenSSL would refuse that answer.
#include "net/net_tls.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// What the BIO works on: the socket, and the ciphertext produced and not yet sent.
struct TNY_tls_wire {
    int fd = -1;
    QByteArray out;
};

TNY_tls_wire& wire_of(BIO* b) {
    return *static_cast<TNY_tls_wire*>(BIO_get_data(b));
}

bool would_block(int e) {
    return e == EAGAIN || e == EWOULDBLOCK || e == EINTR;
}

int bio_write(BIO* b, const char* data, int len) {
    BIO_clear_retry_flags(b);
    wire_of(b).out.append(data, len);
    return len;
}

int bio_read(BIO* b, char* dest, int len) {
    BIO_clear_retry_flags(b);
    const ssize_t r = ::recv(wire_of(b).fd, dest, size_t(len), 0);
    if (r < 0) {
        if (would_block(errno)) BIO_set_retry_read(b);
        return -1;
    }
    return int(r);
}

long bio_ctrl(BIO*, int cmd, long, void*) {
    return cmd == BIO_CTRL_FLUSH ? 1 : 0;
}

int bio_create(BIO* b) {
    BIO_set_init(b, 1);
    return 1;
}

BIO_METHOD* socket_method() {
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "ny socket");
        BIO_meth_set_write(m, bio_write);
        BIO_meth_set_read(m, bio_read);
        BIO_meth_set_ctrl(m, bio_ctrl);
        BIO_meth_set_create(m, bio_create);
        return m;
    }();
    return method;
}

bool parse_pin(const QString& text, QByteArray* pin) {
    const QByteArray raw = text.trimmed().toLatin1();
    if (raw.isEmpty()) return true;
    QByteArray bytes;
    if (raw.size() == 64) {
        bytes = QByteArray::fromHex(raw);
    } else {
        auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) bytes = *decoded;
    }
    if (bytes.size() != 32) return false;
    *pin = bytes;
    return true;
}

// The chain check with the authentication level put back: OpenSSL sets it from the context's
// security level just before calling this.
int verify_at_auth_level(X509_STORE_CTX* store, void* arg) {
    X509_VERIFY_PARAM_set_auth_level(X509_STORE_CTX_get0_param(store), *static_cast<int*>(arg));
    return X509_verify_cert(store);
}

QString openssl_error_text() {
    char buf[256];
    const unsigned long e = ERR_get_error();
    if (e == 0) return QStringLiteral("unknown TLS error");
    ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return QString::fromLatin1(buf);
}

}  // namespace

struct TNY_tls_session::Impl {
    TNY_tls_wire wire;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    QByteArray pin;  // empty when no pin is asked
    bool verified = false;
    int auth_level = 0;  // security level of the chain check when the context's is lowered

    ~Impl() {
        if (ssl) SSL_free(ssl);
        if (ctx) SSL_CTX_free(ctx);
    }

    // Maps an OpenSSL result to our result, with the text of a failure.
    TNY_tls_io map(int rc, QString* error) {
        const int code = SSL_get_error(ssl, rc);
        switch (code) {
            case SSL_ERROR_WANT_READ:
                return TNY_tls_io::want_read;
            case SSL_ERROR_WANT_WRITE:
                return TNY_tls_io::want_write;
            case SSL_ERROR_ZERO_RETURN:
                return TNY_tls_io::closed;
            case SSL_ERROR_SYSCALL:
                if (ERR_peek_error() == 0 && errno == 0) return TNY_tls_io::closed;
                if (error)
                    *error = ERR_peek_error() ? openssl_error_text()
                                              : QString::fromLocal8Bit(std::strerror(errno));
                return TNY_tls_io::error;
            default: {
                const long v = SSL_get_verify_result(ssl);
                if (error) {
                    if (v != X509_V_OK)
                        *error = QStringLiteral("TLS certificate rejected: ") +
                                 QString::fromLatin1(X509_verify_cert_error_string(v));
                    else
                        *error = QStringLiteral("TLS failure: ") + openssl_error_text();
                }
                ERR_clear_error();
                return TNY_tls_io::error;
            }
        }
    }

    bool check_pin(QString* error) {
        if (pin.isEmpty()) return true;
        X509* cert = SSL_get0_peer_certificate(ssl);
        EVP_PKEY* key = cert ? X509_get0_pubkey(cert) : nullptr;
        const int len = key ? i2d_PUBKEY(key, nullptr) : -1;
        if (len > 0) {
            QByteArray der(len, '\0');
            auto* p = reinterpret_cast<unsigned char*>(der.data());
            i2d_PUBKEY(key, &p);
            unsigned char digest[32];
            unsigned int dlen = 0;
            if (EVP_Digest(der.constData(), size_t(der.size()), digest, &dlen, EVP_sha256(),
                           nullptr) == 1 &&
                dlen == 32 && CRYPTO_memcmp(digest, pin.constData(), 32) == 0)
                return true;
        }
        if (error) *error = QStringLiteral("TLS certificate rejected: public key pin mismatch");
        return false;
    }
};

TNY_tls_session::TNY_tls_session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TNY_tls_session::~TNY_tls_session() = default;

std::unique_ptr<TNY_tls_session> TNY_tls_session::create(int fd, const QString& host,
                                                         const TNY_tls_options& options,
                                                         QString* error) {
    ERR_clear_error();
    auto impl = std::make_unique<Impl>();
    if (!parse_pin(options.pin_sha256, &impl->pin)) {
        if (error) *error = QStringLiteral("TLS: the certificate pin is not a SHA-256 value");
        return nullptr;
    }
    impl->ctx = SSL_CTX_new(TLS_client_method());
    if (!impl->ctx) {
        if (error) *error = QStringLiteral("TLS: ") + openssl_error_text();
        return nullptr;
    }
    const int min_version = options.min_version > 0 ? options.min_version : kTlsVersion12;
    SSL_CTX_set_min_proto_version(impl->ctx, min_version);
    // OpenSSL 3 refuses TLS 1.0 and 1.1 above security level 0, so an old server needs it
    // lowered; the certificate chain is still checked at the level the context came with
    // (key sizes, signature digests), so an old protocol never lets a weak certificate in.
    if (min_version < kTlsVersion12) {
        impl->auth_level = SSL_CTX_get_security_level(impl->ctx);
        SSL_CTX_set_security_level(impl->ctx, 0);
        SSL_CTX_set_cert_verify_callback(impl->ctx, verify_at_auth_level, &impl->auth_level);
    }
    // The protocol frames its own records, so a close without close_notify is an ordinary end.
    SSL_CTX_set_options(impl->ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // A reader and a writer thread take turns on one session; a TLS 1.2 renegotiation would let
    // a write take in handshake bytes behind the reader's back, so the client refuses it (TLS
    // 1.3 has none; a key update arrives through a read and is answered by that same call).
    SSL_CTX_set_options(impl->ctx, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_verify(impl->ctx, SSL_VERIFY_PEER, nullptr);
    const bool loaded =
        options.ca_file.isEmpty()
            ? SSL_CTX_set_default_verify_paths(impl->ctx) == 1
            : SSL_CTX_load_verify_locations(impl->ctx, options.ca_file.toLocal8Bit().constData(),
                                            nullptr) == 1;
    if (!loaded) {
        if (error) *error = QStringLiteral("TLS: cannot read the CA file ") + options.ca_file;
        ERR_clear_error();
        return nullptr;
    }
    impl->ssl = SSL_new(impl->ctx);
    if (!impl->ssl) {
        if (error) *error = QStringLiteral("TLS: ") + openssl_error_text();
        return nullptr;
    }
    const QByteArray name = host.toUtf8();
    unsigned char addr[16];
    const bool is_ip = inet_pton(AF_INET, name.constData(), addr) == 1 ||
                       inet_pton(AF_INET6, name.constData(), addr) == 1;
    if (is_ip) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(impl->ssl), name.constData());
    } else {
        SSL_set_hostflags(impl->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(impl->ssl, name.constData());
        SSL_set_tlsext_host_name(impl->ssl, name.constData());
    }
    BIO* bio = BIO_new(socket_method());
    impl->wire.fd = fd;
    BIO_set_data(bio, &impl->wire);
    SSL_set_bio(impl->ssl, bio, bio);
    SSL_set_connect_state(impl->ssl);
    return std::unique_ptr<TNY_tls_session>(new TNY_tls_session(std::move(impl)));
}

TNY_tls_io TNY_tls_session::handshake(QString* error) {
    if (impl_->verified) return TNY_tls_io::ok;
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_do_handshake(impl_->ssl);
    if (rc != 1) {
        const TNY_tls_io r = impl_->map(rc, error);
        if (r == TNY_tls_io::closed && error)
            *error = QStringLiteral("TLS handshake failed: the server closed the connection");
        return r == TNY_tls_io::closed ? TNY_tls_io::error : r;
    }
    if (!impl_->check_pin(error)) return TNY_tls_io::error;
    impl_->verified = true;
    return TNY_tls_io::ok;
}

TNY_tls_io TNY_tls_session::read(char* dest, int n, int* got, QString* error) {
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_read(impl_->ssl, dest, n);
    if (rc > 0) {
        *got = rc;
        return TNY_tls_io::ok;
    }
    *got = 0;
    return impl_->map(rc, error);
}

TNY_tls_io TNY_tls_session::write(const char* data, int n, int* put, QString* error) {
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_write(impl_->ssl, data, n);
    if (rc > 0) {
        *put = rc;
        return TNY_tls_io::ok;
    }
    *put = 0;
    return impl_->map(rc, error);
}

int TNY_tls_session::pending() const {
    return SSL_pending(impl_->ssl);
}

int TNY_tls_session::outgoing() const {
    return int(impl_->wire.out.size());
}

TNY_tls_io TNY_tls_session::flush(QString* error) {
    QByteArray& out = impl_->wire.out;
    qint64 sent = 0;
    TNY_tls_io result = TNY_tls_io::ok;
    while (sent < out.size()) {
        const ssize_t r =
            ::send(impl_->wire.fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
        if (r > 0) {
            sent += r;
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            result = TNY_tls_io::want_write;
        } else {
            if (error) *error = QString::fromLocal8Bit(std::strerror(r < 0 ? errno : EPIPE));
            result = TNY_tls_io::error;
        }
        break;
    }
    out.remove(0, sent);
    return result;
}

void TNY_tls_session::shutdown() {
    if (impl_->verified) SSL_shutdown(impl_->ssl);
    ERR_clear_error();
}
