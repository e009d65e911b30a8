// The leave-message exchange of the DS client: after the 4013 request the dispatch server
// pushes the messages that waited for the user, each as an 8-byte head {command, size} and a
// body, on the same connection. A receive thread of the client reads them and hands the
// message pushes to the main thread through the received-data queue; the server ends the
// exchange with 4016 or asks the client to ask again with 4021.
#pragma once

inline constexpr char kDsRecvThreadName[] = "RecvThread_ds_client";
inline constexpr int NS_END_LEAVE_MSG = 4016;
inline constexpr int NS_MORE_LEAVE_MSG = 4021;

// True for the pushes that go to the main thread: 4011, 4018, 4025, 9001, 9002, 9004, 9005.
[[nodiscard]] constexpr bool is_leave_msg_push(int command) {
    switch (command) {
        case 4011:
        case 4018:
        case 4025:
        case 9001:
        case 9002:
        case 9004:
        case 9005:
            return true;
        default:
            return false;
    }
}
