// The reply slots of the notification client: one per kind of request that a caller on the main
// thread waits for. The receive worker (or a main-thread handler) puts a whole answer into its
// slot; the waiting caller polls it. A slot is exchanged whole under its own lock, so a reader
// never sees half an answer. A late answer stays until the next request of its kind clears it.
#pragma once

#include <QString>
#include <array>
#include <mutex>

template <typename T>
class TNY_reply_slot {
public:
    void clear() { put(T{}); }
    void put(T value) {
        std::lock_guard g(lock_);
        value_ = std::move(value);
    }
    [[nodiscard]] T get() const {
        std::lock_guard g(lock_);
        return value_;
    }

private:
    mutable std::mutex lock_;
    T value_{};
};

// 4800: the id ends the wait; counts stay -1 until an answer sets them.
struct TNY_hot_check_reply {
    QString id;
    int current = -1, avail = -1;
};
// 4654-4656: the result and, on "100", the answer's fields.
struct TNY_recommend_reply {
    QString result, key, keyword, contents;
};
// 4670 through the main thread's common-JSON handler.
struct TNY_open_chat_reply {
    QString result, room_key;
};
// 4256: the receive and block lists.
struct TNY_recv_block_lists {
    QString recv_list, block_list;
};

// The kinds of waiting request; one of each may wait at a time.
enum class TNY_ns_wait_kind : int {
    line_key,
    vacation_line_key,
    trans_lang,
    hot_message,
    wall_check,
    recommend,
    usermemo,
    read_delete_all,
    open_chat,
    count_
};

struct TNY_ns_replies {
    TNY_reply_slot<QString> Frecv_line_key, Fvacation_line_key, Frecv_trans_lang, Fcheck_msg_result,
        Fmemo_result, Fsalert_result;
    // A room without a vacation line is answered with an empty key: the wait ends at the
    // answer, not after its full second. Set after the key.
    TNY_reply_slot<bool> Fvacation_answered;
    TNY_reply_slot<TNY_hot_check_reply> Fhot;
    TNY_reply_slot<TNY_recommend_reply> Frec;
    TNY_reply_slot<TNY_open_chat_reply> Fopenchat;
    TNY_reply_slot<TNY_recv_block_lists> Flists;
    // Which kinds have a caller waiting. Main thread only.
    std::array<bool, size_t(TNY_ns_wait_kind::count_)> waiting{};
};
