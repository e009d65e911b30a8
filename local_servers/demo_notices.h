// The demo organisation's notice board service on the HTTP peer: the notice lists of the
// whole company and of the user's department page by page, a notice's detail with its files,
// its page, and the delete of a notice. The board lives under "/notice/". Beside it, the link
// alerts of the organisation's outside systems on the query server.
#pragma once

#include <QByteArray>

#include "peers/fetch_peer.h"
#include "peers/http_peer.h"

// The address of the board page (the notice button's address) on the given port.
[[nodiscard]] QByteArray demo_notice_board_url(quint16 port);
// Answers a request of the board; false for a path that is not the board's.
bool demo_notice_answer(const THttpPeerRequest& request, quint16 port, THttpPeerReply& reply);

