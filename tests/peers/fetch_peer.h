// A query-server (fetch) peer: reads one 876-byte fetch head and its body per request, records
// what it saw (the SQL text is recorded, never run), and answers named queries from a small
// SQLite database of its own, binding the parameters of the request's "NAME=value|..." text
// to the query's ":NAME" parameters. Rows come back as XML "row" elements; a query may page by
// ":limit"/":offset" (from PAGE_ROWS and PAGE parameters). Faults: a fixed result code with a
// body, an error reply without body, a stall after the head is read, a close before the reply.
// The vacation check (25030) is a short record of its own, answered with vacation_reply; so
// are the survey queries (25100, 25101, 25102, 25104), answered from survey_replies, and the
// body records (an 8-byte head and a text, such as 25038) that body_answers names.
//
// The database is a scratch file that goes with the peer, or, with a store file, a server's
// store that lasts from one run to the next (the local servers').
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "peers/peer_server.h"

struct sqlite3;
struct sqlite3_stmt;

struct TFetchPeerRequest {
    std::int32_t command = 0;
    std::int32_t size = 0;
    QByteArray user_id, key, query_name, params;
    std::int32_t db_kind = 0, page_rows = 0, paging = 0, statement_kind = 0, body_length = 0;
    QByteArray body;
};

enum class TFetchPeerFault { none, fail_code, fail_no_body, stall, close, empty_success };

struct TFetchPeerOptions {
    // Named query -> SQL on the peer's own database (run with bound parameters only;
    // ":ASKING_USER" is the request's user id, ":MARKER" its room-kind marker).
    QMap<QString, QString> queries;
    // Statements that build the peer's database at start.
    QStringList setup;
    // Answer to SQL text (no query name): this body with result code 25002.
    QByteArray sql_reply = "<rows></rows>";
    // When set, answers SQL text in place of sql_reply (runs on the peer's thread).
    std::function<QByteArray(const TFetchPeerRequest&)> sql_answer;
    // Named queries answered with a fixed body (code 25002) instead of rows, such as the
    // "KEY=value" text of a write.
    QMap<QString, QByteArray> text_replies;
    TFetchPeerFault fault = TFetchPeerFault::none;
    int fail_code = 25011;
    QByteArray fail_body = "ORA-00942: table or view does not exist";
    // The answer to the vacation check (25030, a short record): the JSON list of who is away.
    QByteArray vacation_reply = "[]";
    // The JSON answers of the survey short records by command: 25100 (received survey), 25101
    // and 25104 (sent survey), 25102 (voters of a choice). The request's key (the memo key or
    // the survey key) is recorded in key, the choice number of 25102 in params.
    QMap<int, QByteArray> survey_replies;
    // Answers of one survey query before survey_replies: by "command:key:choice" (25102), then
    // by "command:key".
    QMap<QString, QByteArray> survey_replies_of_key;
    // When set, asked first for every survey query (under the peer's lock, which it may take
    // again to read the database); an empty answer leaves the query to the two maps above.
    std::function<QByteArray(const TFetchPeerRequest&)> survey_answer;
    // The body records answered by command: the request's text (recorded in body) in, the
    // answer's text out. Run on the peer's thread outside its lock, so an answer may read the
    // peer's database through value() and rows().
    QMap<int, std::function<QByteArray(const QByteArray& text)>> body_answers;
    // Fixed records answered by command: the whole request record (its head too) in, the bytes
    // of the answer out, written as they are. Run as body_answers are.
    QMap<int, std::function<QByteArray(const QByteArray& record)>> record_answers;
    // A file that keeps the database from one run to the next: a new one is built by setup; one
    // that exists is opened as it stands, and of setup only the CREATE statements run (each
    // fails harmlessly where its table or index is there already). Every change is on disk once
    // its statement, or its transaction, ends. Empty: a scratch database that goes with the peer.
    QString store_file;
    quint16 port = 0;  // 0: an ephemeral port (last, so brace initialisers keep working)
};

class TFetchPeer {
public:
    // Throws std::runtime_error when the store file cannot be opened or is no database.
    explicit TFetchPeer(TFetchPeerOptions options);
    ~TFetchPeer();
    // True when the database was built by setup at this start (always without a store file).
    [[nodiscard]] bool built_new() const { return built_new_; }
    [[nodiscard]] quint16 port() const { return server_->port(); }
    [[nodiscard]] std::vector<TFetchPeerRequest> requests();
    void set_fault(TFetchPeerFault fault, int code = 25011, const QByteArray& body = {});
    // Each later request whose body or query name holds the text is answered ms after it was
    // read (0: at once again), as a busy server answers; other requests are not held.
    void set_body_delay(const QByteArray& text, int ms);
    // Runs one statement on the peer's database with the values bound to ?1, ?2, ...: the rows
    // it changed, -1 when it failed. Any thread (under the lock the queries run under).
    int execute(const QString& sql, const QStringList& values);
    // The first column of the first row a query gives (values bound as above); empty when none.
    QString value(const QString& sql, const QStringList& values);
    // Every row a query gives, each as its columns' texts (values bound as above).
    std::vector<QStringList> rows(const QString& sql, const QStringList& values);
    // execute with one more value, bytes bound after the texts (?N+1 for N texts).
    int execute(const QString& sql, const QStringList& values, const QByteArray& bytes);
    // The first column of the first row as bytes (a BLOB); nullopt when there is no row.
    std::optional<QByteArray> bytes(const QString& sql, const QStringList& values);
    // Runs work in one transaction, committed once work returns: what it changed reaches the
    // disk together; other threads' statements wait meanwhile. Nests (an inner call joins the
    // outer transaction). Returns what work returns. Any thread.
    template <class F>
    auto in_transaction(F&& work) {
        std::lock_guard lock(lock_);
        const TTransaction transaction(*this);
        return work();
    }
    // The engine steps of every statement the peer ran so far (what a query costs, whatever
    // the machine's speed).
    [[nodiscard]] std::int64_t engine_steps();
    void stop() { server_->stop(); }

private:
    // Begins a transaction when none is open and commits it at its end.
    struct TTransaction {
        explicit TTransaction(TFetchPeer& peer);
        ~TTransaction();
        TFetchPeer& peer;
        bool outer;
    };
    void open_database();
    // The kept statement of the text, reset, with the values bound (?1, ?2, ...); null when it
    // does not compile. Under lock_.
    sqlite3_stmt* statement(const QString& sql, const QStringList& values);
    void serve(TPeerConnection& c);
    QByteArray answer_named(const TFetchPeerRequest& r, int& code);
    TFetchPeerOptions options_;
    // Recursive: a transaction holds it while its work runs the statements.
    std::recursive_mutex lock_;
    int transaction_depth_ = 0;  // under lock_
    bool built_new_ = true;
    QHash<QString, sqlite3_stmt*> statements_;  // under lock_: prepared once, kept
    std::vector<TFetchPeerRequest> requests_;
    QMap<QByteArray, int> body_delays_;
    sqlite3* db_ = nullptr;
    std::int64_t steps_ = 0;  // under lock_
    std::unique_ptr<TPeerServer> server_;
};
