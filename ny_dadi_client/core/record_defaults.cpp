// Record resets and the generation flags.
#include "core/record_defaults.h"

std::atomic<bool> inout_box_window_state{false};

void init_info_message_record(TNY_info_message_record& record) {
    const QString keep = record.recv_real_date;
    record = TNY_info_message_record{};
    record.cmd = -1;
    record.msg_reg_gubun = -1;
    record.recv_real_date = keep;
}

void init_info_chat_record(TNY_info_chat_record& record) {
    record = TNY_info_chat_record{};
    record.alert_shake = -1;
    record.remote_kind = -1;
    record.room_type = 1;
    record.recv_date = server_utc_now();
    record.use_open_pass = QStringLiteral("0");
}

void init_info_ipphone_record(TNY_info_ipphone_record& record) {
    record = TNY_info_ipphone_record{};
}

bool set_windows_version_flags() {
    inout_box_window_state.store(false);
    return windows_version.taskbar_features;
}
