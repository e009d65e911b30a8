// The history sync runs: the user's recent rooms, their lines, memos and link alerts copied
// from the query server into the local stores. The history-sync box logs the user out and then
// runs these on the history-sync worker, in its fixed order; each run is one fetch job that
// reads every page of its query, and its page handler stores each page.
//
// Threads: the runs and page handlers on the history-sync worker thread, one request at a time.
// What they ask of the person server goes through the calls, which must answer on any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/call_slot.h"
#include "fetch/fetch_client.h"

struct TNY_history_sync_calls {
    // Looks up the people of the "|" id list on the person server and waits for the answer.
    TNY_call<void(const QString& ids)> search_people_wait{"history_sync", "search_people_wait"};
    // The same look-up without waiting; the ids are also watched for presence.
    TNY_call<void(const QString& ids)> search_people{"history_sync", "search_people"};
    // The main window's error handlers, handed to every run's fetch job.
    TNY_fetch_error_event fetch_error;
    TNY_callback_network_error network_error;
};

class TNY_history_sync {
public:
    TNY_history_sync_calls calls;

    // "CHAT", "OPEN" or "AGILE": the rooms of the last term days into the sync room list.
    bool PL_sync_chat_list_all(const QString& type, const QString& term);
    // One room of the sync room list: its lines into its caches and the search index. A room
    // the list does not hold sends nothing.
    bool PL_sync_chat_data_all(const QString& chat_gubun, const QString& room_key,
                               const QString& term);
    // "RECV", "SEND" or "RES": the memos into the memo store.
    bool PL_sync_msg_data_all(const QString& type, const QString& term);
    // The link alerts since the stored sync date; the date given becomes the stored one once
    // the run succeeded.
    bool PL_sync_link_data_all(const QString& sync_date);

    // The page handlers (fetch after-read events); a null sender does nothing.
    void PL_sync_chat_list_fetch_after_read(TNY_fetch_packet_object* sender, const QString& ids);
    void PL_sync_chat_data_fetch_after_read(TNY_fetch_packet_object* sender, const QString& ids);
    void PL_sync_msg_data_fetch_after_read(TNY_fetch_packet_object* sender, const QString& ids);
    void PL_sync_link_data_fetch_after_read(TNY_fetch_packet_object* sender);

    // "GUBUN|room key" per room found by the room-list runs, in order.
    [[nodiscard]] const QStringList& sync_room_key_list() const { return room_keys_; }
    // Ends a sync request: the room key list and the sync room list are emptied.
    void clear_sync_lists();

private:
    // One fetch job with the common set-up; true when it ran without an error.
    bool run(int command, const QStringList& params, TNY_fetch_after_read_event page,
             TNY_chat_room_item* room = nullptr);

    QStringList room_keys_;
};
