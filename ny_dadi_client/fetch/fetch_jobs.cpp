// ExecuteFetch and DataEof: per command the connection step, the single requests, the paging
// loop and the requests after it, and the page sizes.
#include "fetch/fetch_jobs.h"

#include <QElapsedTimer>
#include <array>
#include <mutex>

#include "config/dadi_config.h"
#include "config/dadi_rules_globals.h"
#include "config/prog_opt.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "localdb/db_files.h"
#include "model/chat_room_item.h"
#include "platform/event_wait.h"

std::atomic<int> fetch_notice_page_count{20};

namespace {

std::mutex g_methods_lock;
std::array<TNY_fetch_request_method, size_t(TNY_fetch_step::count_)>& methods() {
    static std::array<TNY_fetch_request_method, size_t(TNY_fetch_step::count_)> table;
    return table;
}

bool is_message_box_list(int c) {
    return code_in(c, 25803, 25805) || code_any_of(c, {25835, 25852, 33002, 33003, 33020});
}

bool is_chat_history(int c) {
    return code_any_of(c, {25809, 25815, 25825, 27049, 27059}) || code_in(c, 27013, 27016);
}

}  // namespace

void set_fetch_request_method(TNY_fetch_step step, TNY_fetch_request_method method) {
    std::lock_guard lock(g_methods_lock);
    methods()[size_t(step)] = std::move(method);
}

bool has_fetch_request_method(TNY_fetch_step step) {
    std::lock_guard lock(g_methods_lock);
    return bool(methods()[size_t(step)]);
}

bool run_fetch_step(TNY_fetch_packet_object& c, TNY_fetch_step step, const QString& arg) {
    TNY_fetch_request_method method;
    {
        std::lock_guard lock(g_methods_lock);
        method = methods()[size_t(step)];
    }
    if (!method) {
        c.set_occurs_error(QStringLiteral("[%1] The request method(%2) is not available.")
                               .arg(c.command_name())
                               .arg(int(step)),
                           true, -1);
        return false;
    }
    return method(c, arg);
}

TNY_fetch_connect_step fetch_connect_step(int c) {
    if (code_in(c, 25860, 25864) || c == 25866 || c == 25867 || code_in(c, 27001, 27010) ||
        c == 33018 || c == 33019)
        return TNY_fetch_connect_step::none;
    if (c == 25806 || code_in(c, 25817, 25819) || c == 25827 || c == 25830 ||
        code_in(c, 25871, 25873) || c == 26000 || c == 26011 || c == 33001)
        return TNY_fetch_connect_step::all;
    // The link-alert writes touch only the link file: they work while the server is away.
    if (code_any_of(c, {25812, 25813, 33021, 33022, 25809, 25811, 25815, 25821,
                        25822, 25823, 25825, 25826, 25828, 25829, 25831, 25835,
                        25852, 27049, 27059, 33000, 33020, 33025, 33026, 33041}) ||
        code_in(c, 25803, 25805) || code_in(c, 27013, 27018) || code_in(c, 33002, 33005) ||
        code_in(c, 33030, 33032) || code_in(c, 33043, 33057))
        return TNY_fetch_connect_step::pc_db;
    return TNY_fetch_connect_step::fetch;
}

TNY_fetch_paging_row fetch_paging_row(int c) {
    using S = TNY_fetch_step;
    if (c == 100640) return {S::get_alert_server};
    if (c == 100639) return {S::get_chat_history_cluster};
    if (code_in(c, 100636, 100638)) return {S::sync_msg_data};
    if (code_in(c, 100633, 100635)) return {S::get_chat_collect_page};
    if (code_any_of(c, {25801, 25820, 25855, 33060, 33061}) || code_in(c, 33014, 33017) ||
        code_in(c, 33037, 33039))
        return {S::get_chat_collect};
    if (c == 33013) return {S::get_open_chat_collect};
    if (c == 25802) return {S::get_new_chat_collect};
    if (c == 25811) return {S::get_local_chat_find_list, true};
    if (code_any_of(c, {25812, 25813, 33021, 33022})) return {S::get_local_chat_collect, true};
    if (c == 25810) return {S::get_chat_unread_list};
    if (c == 25824) return {S::get_chat_unread_user_list, true};
    if (c == 25826 || c == 25828) return {S::get_local_msg_history};
    if (c == 33052 || c == 33053) return {S::get_local_chatlist_inout};
    if (c == 33055) return {S::get_local_chatdata_inout};
    if (c == 33054) return {S::get_local_chat_history_goto};
    if (code_in(c, 33047, 33051)) return {S::get_local_message};
    if (code_in(c, 33043, 33046)) return {S::get_local_message_find};
    if (c == 27012) return {S::get_linekey_exist, true};
    if (is_message_box_list(c)) return {S::get_message};
    if (c == 25865) return {S::get_adjust_unread_count};
    if (c == 25856) return {S::get_chat_history};
    if (c == 33028 || c == 33029) return {S::get_chat_thread};
    if (c == 33000 || is_chat_history(c)) return {S::get_local_chat_history};
    if (c == 33001) return {S::get_recv_link_group_server};
    if (c == 25806) return {S::get_recv_link};
    return {};
}

int fetch_page_size(const TNY_fetch_packet_object& f) {
    const int c = f.command;
    if (c == 26011 || c == 25866) return 50;
    if (c == 25815 || c == 33000) return chat_page_data_first_count;
    if (c == 25809) return f.PC_read_chat_history ? 50 : chat_page_data_count.load();
    if (c == 25825) return f.PC_read_chat_history ? 500 : 100;
    if (code_in(c, 25803, 25805) || code_any_of(c, {25826, 25828, 25835, 25852, 33020}) ||
        code_in(c, 33002, 33005))
        return f.PC_read_msg_history ? 20 : fetch_page_count.load();
    if (c == 25856) return chat_page_data_count;
    if (c == 25801) return f.UseAllRead ? 100 : 30;
    if (c == 25855) return 30;
    if (code_in(c, 33037, 33039) || c == 33060 || c == 33061) return f.UseAllRead ? 0 : 30;
    if (code_any_of(c, {25860, 25861, 25863, 25864, 33018}) || code_in(c, 27001, 27004))
        return fetch_notice_page_count;
    if (c == 27013 || c == 27016) return -1;
    return fetch_page_count;
}

bool TNY_fetch_packet_object::DataEof() {
    bool result = false;
    if (!NoEofCheck && !OccursError) {
        const int size = fetch_page_size(*this);
        if (size == 0)
            result = true;
        else if (size > 0)
            result = DataRowCount >= 0 && DataRowCount < size;
        if (!result && UseAllRead) result = AllReadEof;
    }
    const auto tf = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    add_log(QStringLiteral("[DataEof] %1 RowCount=%2 UseAllRead=%3 Result=%4 FAllReadEof=%5")
                .arg(command_name())
                .arg(DataRowCount)
                .arg(tf(UseAllRead), tf(result), tf(AllReadEof)),
            3);
    return result;
}

bool TNY_fetch_packet_object::Execute() {
    return ExecuteFetch();
}
