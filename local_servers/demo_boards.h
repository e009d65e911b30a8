// The board service of the demo: the work cards and documents of its task boards, as the
// chat window's share buttons ask for them ("/nyweb/agile/cards", "/nyweb/agile/docs", a JSON
// body naming the board), for the board's members only, and a page for each item shared.
#pragma once

#include <QString>

class TFetchPeer;
struct THttpPeerRequest;
struct THttpPeerReply;

// Answers the request when it is one of the board service's; false for any other.
bool answer_board_page(TFetchPeer& fetch, quint16 port, const THttpPeerRequest& request,
                       THttpPeerReply& reply);
// Whether the person is a member of the board whose top room is board (an empty id: whether
// the board has any member, that is whether there is such a board). Any thread.
[[nodiscard]] bool demo_board_member(TFetchPeer& fetch, const QString& board, const QString& id);
