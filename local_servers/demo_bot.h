// The second demo user: logs in at the NS through the client's own NS client and answers
// every chat line with "received: <text>" in the same room; the first line of each sender also
// gets one memo back. A memo to the bot is answered with "Re: <subject>", the memo's text and
// its attachments, which stay on the file server where the sender put them. Main thread,
// inside the local servers' event loop.
#pragma once

#include <QSet>
#include <QString>
#include <memory>

#include "demo_org.h"

class TChatSide;

class TDemoBot {
public:
    // folder holds the bot's own program folder, registry file and databases.
    TDemoBot(const TDemoOrg& org, const QString& user_id, const QString& folder);
    ~TDemoBot();
    TDemoBot(const TDemoBot&) = delete;
    TDemoBot& operator=(const TDemoBot&) = delete;

    // Logs in at 127.0.0.1:ns_port; false when no login answer came within ms.
    bool start(quint16 ns_port, int ms = 10000);
    [[nodiscard]] int answered() const { return answered_; }
    [[nodiscard]] int memos_sent() const { return memos_; }
    // Announces the bot's presence (the client's state number: 0 online, 1 away, ...); false
    // when it is not connected.
    bool set_state(int state);
    // n memos to the user, subjects "<tag> <i>" (1-based); how many went out.
    int send_memos(const QString& to, int n, const QString& tag);
    // The memo that carries the demo's survey (its questions come from the query server); false
    // when it did not go out.
    bool send_survey_memo(const QString& to);
    // An urgent memo; false when it did not go out.
    bool send_urgent_memo(const QString& to);

private:
    // One memo with its options; false when it did not go out.
    bool send_one_memo(const QString& to, const QString& subject, const QString& html,
                       const QString& options);
    void send_memo(const QString& to, const QString& subject, const QString& html,
                   const QString& files = {}, const QString& options = {});

    QString user_id_;
    std::unique_ptr<TChatSide> side_;
    QSet<QString> greeted_;
    int answered_ = 0, memos_ = 0;
    quint64 memo_serial_ = 0;
};
