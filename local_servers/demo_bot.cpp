// The demo bot.
#include "demo_bot.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/info_records.h"
#include "core/process_state.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "ns/chat_packet.h"
#include "ns/memo_packet.h"
#include "ns/ns_client.h"
#include "ns/ns_records.h"
#include "peers/chat_side.h"

// Runs a chat user that replies by itself. The constructor builds the TChatSide and sets its two
// handlers before start can log in, so nothing arrives without a handler: on_line answers chat
// lines and greets new senders, on_record answers memos. Every memo, whether a reply or one of the
// public send methods, goes through send_memo, which raises memos_ only on success; the methods
// that report a result compare memos_ before and after. The handlers hold this, so the bot must
// stay at its address while side_ lives.
TDemoBot::TDemoBot(const TDemoOrg& org, const QString& user_id, const QString& folder)
    : user_id_(user_id) {
    QList<QPair<QString, QString>> people;
    for (const TDemoPerson& p : org.people) people.append({p.id, p.name});
    side_ = std::make_unique<TChatSide>(folder, user_id, people);
    if (const TDemoPerson* me = org.person(user_id)) set_own_user_name(me->name);
    side_->on_line = [this](const TChatSide::Line& line) {
        const TNY_info_chat_record& r = line.record;
        // 15030 is the first line of a room that shows no line yet, 0 any later one.
        if ((r.chat_cmd != 0 && r.chat_cmd != 15030) || r.send_id == user_id_ ||
            r.chat_data_desc.isEmpty())
            return;
        TNY_chat_room_item* room =
            chat_room_list_main().get_chat_item_in_chattingroom(line.room_key);
        if (!room) return;
        if (send_chat_data(side_->ns(), SB_CHAT_DATA, 0, room, nullptr,
                           "received: " + r.chat_data_desc, true, {}, nullptr, nullptr, true,
                           nullptr, false, {}))
            ++answered_;
        // The sender is marked before the memo goes out and whether or not the chat answer did, so
        // a failed greeting is not tried again. The text is escaped here because a memo body is
        // HTML.
        if (!greeted_.contains(r.send_id)) {
            greeted_.insert(r.send_id);
            send_memo(r.send_id, QStringLiteral("Your first line"),
                      "You wrote: " + r.chat_data_desc.toHtmlEscaped());
        }
    };
    side_->on_record = [this](TNY_message_recieved_data& record) {
        // Other commands get false. A memo record gets true even when it cannot be split or is the
        // bot's own; answering its own memos could go on without end.
        if (record.cmd != NS_SEND_MSG) return false;
        TNY_memo_packet_fields f;
        if (!split_memo_packet(record.bytes(), f) || f.send_id == user_id_) return true;
        // The body as the client reads it, under the memo's own cipher scheme.
        const QString body = decrypt_by_scheme(f.encrypt_key, config()->Env_session_key, f.content);
        send_memo(f.send_id, "Re: " + f.subject,
                  "<p>Thank you, I got your memo.</p><blockquote>" + body + "</blockquote>",
                  f.file_list);
        return true;
    };
}

// Defined here because the header only declares TChatSide, and unique_ptr needs the complete type
// to delete it.
TDemoBot::~TDemoBot() = default;

bool TDemoBot::start(quint16 ns_port, int ms) {
    return side_->login(ns_port, ms);
}

bool TDemoBot::set_state(int state) {
    return side_->ns().send_state_packet(NS_CHANGE_STATE, user_id_, false, state);
}

// With n = 3 and one failed send the result is 2. An n of 0 or less sends nothing and returns 0.
// The first arg call fills both places marked %1.
int TDemoBot::send_memos(const QString& to, int n, const QString& tag) {
    const int before = memos_;
    for (int i = 1; i <= n; ++i)
        send_memo(to, tag + u' ' + QString::number(i),
                  QStringLiteral("<p>Memo %1 of %2, 메모 %1.</p>").arg(i).arg(n));
    return memos_ - before;
}

bool TDemoBot::send_survey_memo(const QString& to) {
    return send_one_memo(to, QStringLiteral("Team lunch"),
                         QStringLiteral("<p>Where shall we eat on Friday?</p>"),
                         QStringLiteral(R"({"useSurveyOpt":"1"})"));
}

bool TDemoBot::send_urgent_memo(const QString& to) {
    return send_one_memo(to, QStringLiteral("Server room closed today"),
                         QStringLiteral("<p>The server room is closed for repairs until five.</p>"),
                         QStringLiteral(R"({"useUrgentOpt":"1"})"));
}

bool TDemoBot::send_one_memo(const QString& to, const QString& subject, const QString& html,
                             const QString& options) {
    const int before = memos_;
    send_memo(to, subject, html, {}, options);
    return memos_ > before;
}

void TDemoBot::send_memo(const QString& to, const QString& subject, const QString& html,
                         const QString& files, const QString& options) {
    // The key is the MD5 of the user id, the UTC time to the millisecond and the serial, written
    // as 32 upper-case hex digits.
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmsszzz");
    // The serial keeps two memos of one millisecond apart: one key would store only one.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash((user_id_ + stamp + QString::number(++memo_serial_)).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex()
            .toUpper());
    // The two CRs added to the receiver below leave Cc and Bcc empty: only the To part is filled.
    TNY_info_message_record memo;
    memo.msg_gubun = QStringLiteral("COMMON");
    // To, Cc and Bcc separated by CR.
    if (send_msg_data(side_->ns(), key, true, false, false, to + "\r\r", to + "\r\r", subject, html,
                      files, {}, {}, false, memo, options))
        ++memos_;
}
