// Local protocol peers for the tests: a loopback TCP server on 127.0.0.1 with an ephemeral
// port and one thread per connection, optionally speaking TLS, with helpers to read and write
// packets (32-bit LE command, 32-bit LE total size including the 8-byte head, then the body)
// and faults on request. stop() (also run by the destructor) wakes every blocked thread and
// joins them all, so a test ends with no peer thread left.
//
// Peer threads block SIGPIPE for themselves only: a client that goes away mid-reply cannot kill
// the test program, while a client that raised the signal itself still would.
#pragma once

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class TPeerServer;

struct TPeerPacket {
    std::int32_t command = 0;
    std::int32_t size = 0;  // as announced
    QByteArray body;
};

// One accepted connection, used by the handler on its own thread.
class TPeerConnection {
public:
    TPeerConnection(TPeerServer& server, int fd, SSL* ssl);
    ~TPeerConnection();

    // Blocking reads and writes; false once the connection is closed, fails or the server stops.
    bool read_exact(char* dest, qint64 n);
    bool read_head(std::int32_t& command, std::int32_t& size);
    // A whole packet; false also when the announced size is below 8 or above cap.
    bool read_packet(TPeerPacket& packet, qint64 cap = 64 * 1024 * 1024);
    bool write(const QByteArray& bytes);
    bool write_packet(std::int32_t command, const QByteArray& body);
    // Closes the socket now (the handler may return afterwards).
    void close();
    // Waits until the server stops, or ms pass (ms < 0: only the stop).
    void pause(int ms);
    [[nodiscard]] bool stopping() const;
    [[nodiscard]] int fd() const { return fd_; }

private:
    TPeerServer& server_;
    int fd_;
    SSL* ssl_;
};

class TPeerServer {
public:
    using Handler = std::function<void(TPeerConnection&)>;
    // Starts listening at once. With tls set, every connection starts with a TLS handshake
    // (the context stays the caller's and must outlive the server). Port 0 takes an ephemeral
    // port; a fixed port that cannot be had throws, naming the port.
    explicit TPeerServer(Handler handler, SSL_CTX* tls = nullptr, quint16 port = 0);
    ~TPeerServer();
    TPeerServer(const TPeerServer&) = delete;
    TPeerServer& operator=(const TPeerServer&) = delete;

    [[nodiscard]] quint16 port() const { return port_; }
    [[nodiscard]] int accepted() const { return accepted_.load(); }
    void stop();
    [[nodiscard]] bool stopping() const { return stopping_.load(); }

private:
    friend class TPeerConnection;
    void accept_loop();
    void serve(int fd);
    void close_fd(int fd);
    void pause(int ms);

    Handler handler_;
    SSL_CTX* tls_;
    int listen_fd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::thread acceptor_;
    std::mutex lock_;
    std::condition_variable stop_cv_;
    std::vector<int> open_fds_;
    // One thread per connection, with the flag it raises as it ends: the next accept joins the
    // ended ones, so a long-running peer (the local servers, a fuzz target) keeps no thread
    // of a closed connection.
    struct TWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<TWorker> workers_;
};

// Faults an echo peer can put into its replies.
enum class TPeerFault {
    none,              // the request packet back as it came
    stall,             // four bytes of the reply, then silence until the server stops
    drip,              // the reply one byte at a time, drip_ms apart
    close_mid_packet,  // the head and half the body, then the connection is closed
    garbage,           // bytes that are no packet (an absurd size field)
    oversize_length,   // a head announcing almost 2 GB, then silence
};

struct TEchoPeerOptions {
    TPeerFault fault = TPeerFault::none;
    int drip_ms = 2;
};

// A handler that answers every request packet with the same command and body.
[[nodiscard]] TPeerServer::Handler echo_handler(TEchoPeerOptions options = {});
