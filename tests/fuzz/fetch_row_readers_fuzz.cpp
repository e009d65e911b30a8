// libFuzzer target: the row readers of the fetch client (transcript pages, the cluster read,
// reactions, the chat collection in both forms, memo boxes and the memo sync) over arbitrary
// reply text, reading all pages so the paging steps run too.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fetch/chat_collect_requests.h"
#include "fetch/chat_history_requests.h"
#include "fetch/fetch_client.h"
#include "fetch/memo_list_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TNY_fetch_packet_object f;
    f.UseAllRead = (size & 1) != 0;
    const auto fresh = [&](int command, int params) {
        f.command = command;
        f.sqlParams.clear();
        for (int i = 0; i < params; ++i) f.sqlParams << QStringLiteral("9999999999999999");
        f.AllReadEof = false;
    };
    fresh(25809, 2);
    splite_chat_history(f, body, QStringLiteral("HISTORY"));
    fresh(100639, 4);
    splite_chat_history_cluster(f, body);
    fresh(33012, 0);
    splite_chat_reaction_list(f, body);
    fresh(100633, 2);
    splite_chat_collect_page(f, body);
    fresh(33013, 3);
    splite_chat_collect(f, body);
    // Memo readers without picture packs' folder: a pack is refused before any file is made.
    fresh(25805, 1);
    splite_message(f, body);
    fresh(100637, 2);
    splite_sync_message(f, body);
    return 0;
}
