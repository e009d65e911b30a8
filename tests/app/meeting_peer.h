// The organisation's video-meeting accounts and the meeting service as one local HTTP peer
// answers them: two accounts ("busy@corp" with a live meeting, "free@corp" without), their
// tokens, and a meeting made on the free one (join address "https://zoom.example/j/9").
#pragma once

#include <QTimer>
#include <functional>

#include "assembled_client.h"
#include "config/small_lists.h"
#include "msgbox/view_kinds_form.h"
#include "peers/http_peer.h"

// with_accounts false: the account list is empty.
inline THttpPeerReply meeting_service_reply(const THttpPeerRequest& r, bool with_accounts = true) {
    THttpPeerReply reply;
    const QByteArray t = r.target;
    if (t == "/zoom/account/list")
        reply.body =
            !with_accounts
                ? QByteArray("[]")
                : QByteArray(R"([{"zoom_id":"busy@corp","account_id":"a1","client_id":)"
                             R"("c1","client_secret":"s1"},{"zoom_id":"free@corp",)"
                             R"("account_id":"a2","client_id":"c2","client_secret":"s2"}])");
    else if (t == "/oauth/token")
        reply.body = R"({"access_token":"tok-)" +
                     QByteArray::fromBase64(r.header("Authorization").mid(6)).left(2) + "\"}";
    else if (t.startsWith("/v2/users/busy%40corp/meetings?type=live"))
        reply.body = R"({"meetings":[{"id":1}]})";
    else if (t.endsWith("?type=live"))
        reply.body = R"({"meetings":[]})";
    else if (t == "/v2/users/free%40corp/meetings")
        reply.body = R"({"id":9,"join_url":"https:\/\/zoom.example\/j\/9",)"
                     R"("start_url":"https://zoom.example/s/9"})";
    else
        reply.status = 404;
    return reply;
}

// While poll runs: once the account picker lists both accounts with the free one checked, the
// picker goes to shown (to be grabbed), the free account's row is double-clicked and chosen set.
inline void choose_free_meeting_account(QTimer& poll, bool& chosen,
                                        const std::function<void(QWidget* picker)>& shown) {
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&chosen, shown] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* panel = qobject_cast<TFM_view_kinds*>(top);
            if (!panel || !panel->isVisible() || chosen) continue;
            TOnTreeviewWidget* tree = panel->TR_content;
            TOnTreeNode* free_row = AssembledClient::row(tree, "free@corp");
            const auto* account = free_row ? free_row->DataAs<TNY_zoom>() : nullptr;
            if (!account || account->status != "NO_USE" || !AssembledClient::row(tree, "busy@corp"))
                return;
            chosen = true;
            if (shown) shown(panel);
            QTest::mouseDClick(tree, Qt::LeftButton, {}, AssembledClient::on_row(tree, free_row));
        }
    });
    poll.start();
}
