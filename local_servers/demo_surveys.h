// The demo's survey memos answered and counted: a memo of the file marked "survey" and any memo
// a client or the bot sent with a survey ask a recipient their questions until he answers, then
// show him the results; the sender sees them from the start. A client's memo asks the questions
// its sender made (NS 4802), the others the demo's survey. Answers come from the NS (4801). Both
// are kept in the query server's tables, so they outlast a restart of the servers on their
// store.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

#include "demo_org.h"
#include "peers/fetch_peer.h"
#include "peers/ns_peer.h"

class TDemoSurveys {
public:
    TDemoSurveys(const TDemoOrg& org, TFetchPeer& fetch) : org_(org), fetch_(fetch) {}
    // The table the answers are kept in, for the query server's setup.
    static void add_table(TFetchPeerOptions& options);
    // Keeps the answers of an NS 4801 packet for the connection's own login, each to a memo
    // that carries the demo's survey and was sent to him; the first answer of a question
    // stays. The NS answer: empty (the client only logs it).
    [[nodiscard]] QByteArray keep(const QString& login, const TPeerPacket& request);
    // Keeps the survey a memo's sender made (NS 4802): its questions, or the memo whose results
    // it shares. The NS answer: empty.
    [[nodiscard]] QByteArray define(const QString& login, const TPeerPacket& request);
    // The answer to a survey query (25100 received, 25101 and 25104 sent, 25102 the voters of
    // a choice) of a demo survey memo; empty for any other memo, left to the fixed answers.
    [[nodiscard]] QByteArray answer(const TFetchPeerRequest& request);

private:
    // True when the memo carries the demo's survey (and no fixed answer of the file).
    [[nodiscard]] bool asks(const QString& msg_key);
    // The memo's questions: those its sender made, else the demo's survey.
    [[nodiscard]] QJsonArray questions(const QString& msg_key);
    // The memo whose results this memo shares; empty for a survey of its own.
    [[nodiscard]] QString shared_from(const QString& msg_key);
    [[nodiscard]] QByteArray results(const QString& msg_key, bool received);
    const TDemoOrg& org_;
    TFetchPeer& fetch_;
};
