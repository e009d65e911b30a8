// The notification client's object, connection, login, workers, send path, main-thread queue
// and error reporting; the receive loop is ns_receive.cpp, the keep-alive pass ns_keep_alive.cpp.
#include "ns/ns_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QScopedValueRollback>
#include <QThread>

#include "config/dadi_config.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/window_hooks.h"
#include "net/command_codes.h"
#include "net/net_settings.h"
#include "net/net_socket.h"
#include "ns/ns_records.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"

namespace {

QString tf(bool on) {
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool on_main_thread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

bool is_owned_work_object(int command) {
    return command == 99944 || command == 99947 || command == 99948 || command == 99995 ||
           command == 99996;
}

}  // namespace

std::map<int, TNY_thread*>& ns_thread_dictionary() {
    static std::map<int, TNY_thread*> dictionary;
    return dictionary;
}

TNY_ns_packet_object::TNY_ns_packet_object(const TNY_net_options& options)
    : TNY_network_component(options),
      FTCP_client(std::make_unique<TNY_tcp_client>(this)),
      FTCP_etc_client(std::make_unique<TNY_tcp_client>(this)),
      context_(std::make_unique<QObject>()) {
    FUseThread = true;
}

TNY_ns_packet_object::~TNY_ns_packet_object() {
    end_link();
    context_.reset();  // drops calls still posted by the workers
}

void TNY_ns_packet_object::end_link() {
    // Going away: announce offline, never "online" (the link closes right after).
    set_user_state(8);
    if (FConnected.load()) {
        const QByteArray record =
            make_ns_state_packet(NS_CHANGE_STATE, user_id(), {}, false, Fuser_state.load());
        send_data(NS_CHANGE_STATE, record.constData(), int(record.size()));
    }
    FOnTCPDisconnect = nullptr;
    FOnTCPEtcDisconnect = nullptr;
    DisConnectNormal();
    DoBeforeDisconnect();
    join_workers();
    DisConnectEtc();
}

// ---- properties -------------------------------------------------------------------------------

QString TNY_ns_packet_object::user_id() const {
    std::lock_guard g(text_lock_);
    return Fuser_id_;
}

void TNY_ns_packet_object::set_user_id(const QString& id) {
    std::lock_guard g(text_lock_);
    Fuser_id_ = id;
    Fansi_user_id_ = id.toUtf8();
}

void TNY_ns_packet_object::set_user_state(int state) {
    Fuser_state.store(state);
    if (on_main_thread() && config()->Env_user_state != state)
        update_config([state](TNY_dadi_config& c) { c.Env_user_state = state; });
}

void TNY_ns_packet_object::set_reconnecting(bool on) {
    Freconnecting.store(on);
    Frenewal_pending.store(on);
    if (on) FCanSendKeepAlive.store(false);
}

QString TNY_ns_packet_object::FError() const {
    std::lock_guard g(text_lock_);
    return FError_;
}

int TNY_ns_packet_object::worker_count() const {
    return int(bool(FRecvThread)) + int(bool(FKeepAliveThread)) + int(bool(FSendDataQueueThread));
}

// ---- error reporting ----------------------------------------------------------------------

void TNY_ns_packet_object::DoNetworkError(const QString& text, bool Ahint, int Alang_code) {
    FOccursError.store(true);
    if (Ahint) add_log(text, 1);
    if (!CallbackErrorEvent) return;
    QString shown = text;
    const QString generic = dictionary_text(99383);
    if (!is_unassigned_text(generic) && Alang_code != 99341) shown = generic;
    {
        std::lock_guard g(text_lock_);
        FError_ = shown;
    }
    CallbackErrorEvent(this, FTCP_client.get(), shown, Ahint, Alang_code);
}

void TNY_ns_packet_object::DoError(const QString& text, TNY_error_position position) {
    if (position == uep_error) FOccursError.store(true);
    if (FOnError) FOnError(this, text, position);
}

void TNY_ns_packet_object::DoLogOut(const QString& text) {
    if (FOnLogOut) FOnLogOut(this, text);
}

void TNY_ns_packet_object::DoTCPConnect() {
    if (Freconnecting.load()) {
        set_user_state(0);
        send_state_packet(NS_CHANGE_STATE, {}, true, 0);
    }
    if (FOnTCPConnect) FOnTCPConnect(this);
}

void TNY_ns_packet_object::post_to_main(std::function<void()> fn) {
    if (on_main_thread()) {
        fn();
        return;
    }
    post_to_context(context_.get(), std::move(fn));
}

// ---- connection -----------------------------------------------------------------------------

bool TNY_ns_packet_object::Connect() {
    const auto c = config();
    Options.host = c->Env_ns_ip;
    Options.port = c->Env_ns_port;
    net_options_from_config(*c, Options);
    apply_options(*FTCP_client);
    FTCP_client->OnDisconnected = nullptr;  // the teardown is explicit, see tcp_disconnected
    const QString where = QStringLiteral("IP[%1=%2]").arg(Options.host).arg(Options.port);
    add_log(QStringLiteral("[DEBUG] Connect to the notification server[start] ") + where, 3);
    set_proxy_coninfo(&FTCP_client->IOHandler);
    const bool ok = connect_client(FTCP_client.get(), 2, CallbackErrorEvent);
    add_log(QStringLiteral("[DEBUG] Connect to the notification server[end] ") + where, 3);
    FConnected.store(ok);
    TNY_dadi_config::set_ns_client_connected(ok);
    return ok;
}

void TNY_ns_packet_object::DisConnect() {
    FConnected.store(false);
    if (!on_main_thread()) {
        // A worker (the duplicate-login push): the main thread closes the socket.
        Fuser_state.store(8);
        TNY_dadi_config::set_ns_client_connected(false);
        tcp_disconnected();
        return;
    }
    // The link bookkeeping belongs to the main thread: read only here.
    const bool was_open = FTCP_client->Connected() || link_up_;
    set_user_state(8);
    TNY_dadi_config::set_ns_client_connected(false);
    if (was_open) {
        tcp_disconnected();  // joins the workers before the socket closes
    } else {
        disconnect_client(FTCP_client.get());
    }
}

void TNY_ns_packet_object::DisConnectNormal() {
    FNormalDisconnect.store(true);
    DisConnect();
}

bool TNY_ns_packet_object::ConnectEtc() {
    const auto c = config();
    // Its own trust values from the settings, not what the last Connect left behind.
    TNY_net_options etc = Options;
    net_options_from_config(*c, etc);
    etc.host = c->Env_etc_ip;
    etc.port = c->Env_etc_port;
    FTCP_etc_client->Host = etc.host;
    FTCP_etc_client->Port = etc.port;
    FTCP_etc_client->Tls = etc.tls;
    FTCP_etc_client->ConnectStepMs = etc.connect_step_ms;
    FTCP_etc_client->RetryPauseMs = etc.retry_pause_ms;
    FTCP_etc_client->OnDisconnected = [this] {
        FConnectedEtc.store(false);
        if (FOnTCPEtcDisconnect) FOnTCPEtcDisconnect(this);
    };
    const QString where = QStringLiteral("IP[%1=%2]").arg(etc.host).arg(etc.port);
    add_log(QStringLiteral("[DEBUG] Connect to the etc server[start] ") + where, 3);
    set_proxy_coninfo(&FTCP_etc_client->IOHandler);
    const bool ok = connect_client(FTCP_etc_client.get(), 2, CallbackErrorEvent);
    add_log(QStringLiteral("[DEBUG] Connect to the etc server[end] ") + where, 3);
    FConnectedEtc.store(ok);
    return ok;
}

void TNY_ns_packet_object::DisConnectEtc() {
    disconnect_client(FTCP_etc_client.get());
    FConnectedEtc.store(false);
}

void TNY_ns_packet_object::tcp_disconnected() {
    add_log(QStringLiteral("[tcp_disconnected]...FNormalDisconnect[%1]")
                .arg(tf(FNormalDisconnect.load())),
            1);
    if (!FNormalDisconnect.load()) FNeedReConnect.store(true);
    FConnected.store(false);
    TNY_dadi_config::set_ns_client_connected(false);
    const std::uint64_t generation = link_generation_.load();
    post_to_main([this, generation] { DoTCPDisconnect(generation); });
}

void TNY_ns_packet_object::DoTCPDisconnect(std::uint64_t generation) {
    // A teardown posted by a worker of an older link finds a newer one: not its business.
    if (generation != link_generation_.load()) return;
    const bool was_open = FTCP_client->Connected() || link_up_ || worker_count() > 0;
    link_up_ = false;
    // Later posts about this link (a worker that noticed the end too) are stale from now on,
    // even once a reconnect has opened the socket again.
    link_generation_.fetch_add(1);
    QElapsedTimer timer;
    timer.start();
    // The link is gone: a worker still writing into it (a server that stopped reading) would
    // hold this thread until its write time-out.
    FTCP_client->cut();
    DoBeforeDisconnect();
    join_workers();
    disconnect_client(FTCP_client.get());
    add_log(QStringLiteral("[NS CLIENT-DoTCPDisconnect] kill threads elapse time[%1 ms]")
                .arg(timer.elapsed()),
            3);
    FCheckIdleState.store(false);
    if (was_open && FOnTCPDisconnect) FOnTCPDisconnect(this);
}

bool TNY_ns_packet_object::reconnect_loop() {
    if (!FNeedReConnect.load()) return false;
    set_reconnecting(true);
    const std::uint64_t epoch = Flogin_epoch;
    const QScopedValueRollback<bool> running(Freconnect_tries_running, true);
    const auto taken_over = [&] { return Flogin_epoch != epoch; };
    for (int attempt = 1; attempt <= Timings.reconnect_tries; ++attempt) {
        delay(Timings.reconnect_pause_ms);
        if (taken_over()) return false;
        if (FNormalDisconnect.load() || app_terminating()) {
            set_reconnecting(false);
            return false;
        }
        add_log(QStringLiteral("[PL_ns_tcp_disconnect] reconnect try(%1)").arg(attempt), 3);
        const bool address = !FOnReconnectServerInfo || FOnReconnectServerInfo();
        if (taken_over()) return false;
        if (!address) continue;
        const bool connected = Connect();
        if (taken_over()) return false;
        if (connected) {
            // The renewal goes ahead of what the old link left queued: sends are refused
            // until it has run.
            add_msg_data_work(DATA_VELMOR_NS_WORK, nullptr, {}, {}, {}, true);
            return true;
        }
    }
    set_reconnecting(false);
    add_msg_data_work(DATA_VELMOR_FAIL_LOGOUT, nullptr, {}, {}, {});
    return false;
}

bool TNY_ns_packet_object::Execute() {
    // A login while the reconnect tries still wait is a login of its own, not their renewal.
    if (Freconnect_tries_running) {
        add_log(QStringLiteral("[NS CLIENT] a login takes the link over from the reconnect tries"),
                3);
        ++Flogin_epoch;
        set_reconnecting(false);
    }
    FNormalDisconnect.store(false);
    FNeedReConnect.store(false);
    const TNY_busy_cursor_scope busy;
    QElapsedTimer timer;
    timer.start();
    try {
        if (!FConnected.load()) Connect();
        if (!FConnected.load()) {
            const QString text =
                dictionary_text(99341) + QLatin1Char('\r') +
                QStringLiteral("IP[%1] Port[%2]").arg(Options.host).arg(Options.port);
            DoNetworkError(text, true, 99341);
            return false;
        }
        add_log(QStringLiteral("[DEBUG-NS CLIENT] connect elapse time[%1 ms]").arg(timer.elapsed()),
                3);
        kill_thread_used_in_ns_client();
        // The old receive worker is gone: nothing it read ahead belongs to the new link.
        in_pos_ = in_len_ = 0;
        link_generation_.fetch_add(1);
        link_up_ = true;
        start_workers();

        const auto c = config();
        const TNY_ns_login_texts& t = LoginTexts;
        TNY_ns_connect_fields fields;
        fields.login_state = Fhide_login.load() ? 8 : 0;
        set_user_state(fields.login_state);
        fields.user_id = user_id();
        fields.group_code = t.group_code;
        fields.org1 = t.org1;
        fields.org2 = t.org2;
        fields.org3 = t.org3;
        const QString ip = local_ip().isEmpty() ? get_local_ip(false) : local_ip();
        const QString mac = local_mac().isEmpty() ? get_mac_address(ip) : local_mac();
        fields.ip_mac = (ip + QLatin1Char('|') + mac).left(50);
        add_log(fields.ip_mac, 3);
        const QString machine = (get_computer_name() + QLatin1Char('_') + windows_user()).trimmed();
        fields.client_text = make_ns_client_text(
            t.rule_codes, t.button_codes, machine == QStringLiteral("_") ? QString() : machine,
            c->Env_ns_os_triple);
        add_log(QStringLiteral("[SEND-NS CLIENT-NS_CONNECT] ip : %1 port : %2")
                    .arg(Options.host)
                    .arg(Options.port),
                3);
        add_send_data(NS_CONNECT, make_ns_connect_packet(fields));
        DoTCPConnect();
        return true;
    } catch (const std::exception& e) {
        DoNetworkError(QStringLiteral("[%1] %2").arg(get_ns_command_name(Fcommand.load()),
                                                     QString::fromUtf8(e.what())),
                       true, -1);
        FConnected.store(false);
        FNormalDisconnect.store(false);
        DisConnect();
        return false;
    }
}

// ---- workers --------------------------------------------------------------------------------

void TNY_ns_packet_object::start_workers() {
    auto& dictionary = ns_thread_dictionary();
    const auto c = config();
    add_log(QStringLiteral("[Notification server(recv_thread)] A thread is created for recieving "
                           "messages."),
            3);
    add_log(QStringLiteral("A thread is created for keep alive.[%1]").arg(c->Env_user_keep_alive),
            3);
    add_log(QStringLiteral("A thread is created for sending messages."), 3);

    auto on_error = [this](TNY_thread*, const QString& text, int flag) {
        DoError(text, flag ? uep_error : uep_normal);
    };
    FRecvThread = std::make_unique<TNY_thread>(false);
    FRecvThread->sleep_time = 0;
    FRecvThread->OnExecute = [this](TNY_thread* t) { recv_thread_execute(t); };
    FRecvThread->OnError = on_error;
    auto send_queue = std::make_shared<TNY_ns_send_queue_thread>(true);
    send_queue->OnExecute = [this](TNY_thread* t) { send_queue_thread_execute(t); };
    send_queue->OnError = on_error;
    send_queue->OnQueueExeed = [this](TNY_thread*, const QString& text, int) {
        DoError(QStringLiteral("[Notification server(send_data_queue)] ") + text,
                uep_error_display);
    };
    auto keep_alive = std::make_shared<TNY_thread>(false);
    keep_alive->sleep_time = 0;  // paced by keep_alive_wait, which a stop interrupts
    keep_alive->OnExecute = [this](TNY_thread* t) {
        keep_alive_wait(t);
        if (!t->GetStopped()) keep_alive_thread_execute(t);
    };
    keep_alive->OnError = on_error;

    const std::pair<TNY_thread*, const char*> order[] = {
        {FRecvThread.get(), "FRecvThread_%1"},
        {send_queue.get(), "SendDataQueueThread_%1"},
        {keep_alive.get(), "FKeepAliveThread_%1"}};
    const char* starts[] = {"[CHECK THREAD-NS CLIENT] Start the recieved thread...",
                            "[CHECK THREAD-NS CLIENT] Start the send queue thread...",
                            "[CHECK THREAD-NS CLIENT] Start the keep alive..."};
    for (int i = 0; i < 3; ++i) {
        add_log(QString::fromLatin1(starts[i]), 3);
        TNY_thread* t = order[i].first;
        dictionary[t->handle()] = t;
        t->ThreadName = QString::fromLatin1(order[i].second).arg(dictionary.size());
        t->Start(true);
    }
    // Published once named and started: a sender's Add never starts or races a half-made one.
    std::lock_guard g(workers_lock_);
    FSendDataQueueThread = std::move(send_queue);
    FKeepAliveThread = std::move(keep_alive);
}

void TNY_ns_packet_object::DoBeforeDisconnect() {
    if (FRecvThread) {
        add_log(QStringLiteral("[NS CLIENT-DoTCPDisconnect] It has the FRecvThread thread kill."),
                3);
        FRecvThread->Terminate();
    }
    if (FKeepAliveThread) {
        add_log(QStringLiteral("[NS CLIENT-DoTCPDisconnect] It has the FKeepAliveThread thread "
                               "kill."),
                3);
        FKeepAliveThread->Terminate();
    }
    if (FSendDataQueueThread) {
        add_log(QStringLiteral("[NS CLIENT-DoTCPDisconnect] It has the FSendDataQueueThread "
                               "thread kill."),
                3);
        FSendDataQueueThread->Terminate();
    }
    wake_cv_.notify_all();
}

void TNY_ns_packet_object::join_workers() {
    auto& dictionary = ns_thread_dictionary();
    auto finish = [&](TNY_thread* t, const char* where) {
        if (!t) return;
        t->WaitFor();
        dictionary.erase(t->handle());
        DoError(QStringLiteral("[Notification server(%1)] %2 thread is terminated.[%3]")
                    .arg(QString::fromLatin1(where), t->ThreadName)
                    .arg(dictionary.size()),
                uep_error);
    };
    finish(FRecvThread.get(), "recv_thread");
    finish(FKeepAliveThread.get(), "keep_alive");
    finish(FSendDataQueueThread.get(), "send_data_queue");
    // What the stopped send worker never wrote: chat lines among it go again on a new link.
    if (FSendDataQueueThread)
        while (std::unique_ptr<TNY_message_send_data> r = FSendDataQueueThread->Pop())
            if (r->cmd == SB_CHAT_DATA)
                unwritten_chat_packets_.emplace_back(r->data.Memory(), r->data.Size());
    FRecvThread.reset();
    // A sender still holding a copy frees its worker when it lets go, after its refused Add.
    std::shared_ptr<TNY_thread> keep_alive;
    std::shared_ptr<TNY_ns_send_queue_thread> send_queue;
    {
        std::lock_guard g(workers_lock_);
        keep_alive = std::move(FKeepAliveThread);
        send_queue = std::move(FSendDataQueueThread);
    }
}

void TNY_ns_packet_object::kill_thread_used_in_ns_client() {
    for (const auto& [handle, t] : ns_thread_dictionary()) {
        add_log(QStringLiteral("[kill_thread_used_in_ns_client] %1 is killed by system...")
                    .arg(t->ThreadName),
                0);
        t->Terminate();
    }
    wake_cv_.notify_all();
    join_workers();
}

// ---- send path ------------------------------------------------------------------------------

std::vector<QByteArray> TNY_ns_packet_object::take_unwritten_chat_packets() {
    return std::exchange(unwritten_chat_packets_, {});
}

bool TNY_ns_packet_object::add_send_data(int command, const QByteArray& packet) {
    const auto worker = shared_worker(FSendDataQueueThread);
    if (!FConnected.load() || !worker) return false;
    auto record = std::make_unique<TNY_message_send_data>();
    record->cmd = command;
    record->size = int(packet.size());
    record->data.WriteBuffer(packet.constData(), int(packet.size()));
    return worker->Add(record);
}

void TNY_ns_packet_object::report_not_connected(const QString& writer) {
    DoError(QStringLiteral("[%1] [Did not NS_client.Connected]...").arg(writer), uep_error);
}

void TNY_ns_packet_object::send_queue_thread_execute(TNY_thread* worker) {
    // Runs on the send-queue worker: worker is that queue, alive while it runs.
    auto* queue = static_cast<TNY_ns_send_queue_thread*>(worker);
    if (!FConnected.load() || worker->GetStopped()) return;
    std::unique_ptr<TNY_message_send_data> record = queue->Pop();
    if (!record) return;
    if (record->cmd != TCP_KEEPALIVE && record->cmd != TCP_KEEPALIVE_JAVA)
        add_log(QStringLiteral("==========[SEND NS]===== command[%1] size[%2]")
                    .arg(get_ns_command_name(record->cmd))
                    .arg(record->size),
                0);
    send_data(record->cmd, record->data.Memory(), record->data.Size());
}

bool TNY_ns_packet_object::send_data(int command, const char* data, int count) {
    const auto keep_alive = shared_worker(FKeepAliveThread);
    if (keep_alive) keep_alive->Dotick_count();
    Fcommand.store(command);
    const QString name = get_ns_command_name(command);
    if (command != TCP_KEEPALIVE && command != TCP_KEEPALIVE_JAVA)
        add_log(QStringLiteral("==========[SEND NS CLIENT]===== command[%1] size[%2]")
                    .arg(name)
                    .arg(count),
                3);
    bool ok;
    {
        std::lock_guard g(write_lock_);
        ok = write_buffer(FTCP_client.get(), data, count, CallbackErrorEvent);
    }
    if (!ok)
        DoError(QStringLiteral("[Notification server-%1] packet size is %2").arg(name).arg(count),
                uep_error_display);
    if (keep_alive) keep_alive->Do_end_send();
    return ok;
}

bool TNY_ns_packet_object::send_data_etc(int command, const char* data, int count) {
    const QString name = get_ns_command_name(command);
    add_log(QStringLiteral("==========[SEND ETC CLIENT]===== command[%1] size[%2]")
                .arg(name)
                .arg(count),
            3);
    const bool ok = write_buffer(FTCP_etc_client.get(), data, count, CallbackErrorEvent);
    if (!ok)
        DoError(QStringLiteral("[Etc server-%1] packet size is %2").arg(name).arg(count),
                uep_error_display);
    return ok;
}

// ---- the main-thread queue ------------------------------------------------------------------

void TNY_ns_packet_object::DoProcess(std::unique_ptr<TNY_message_recieved_data> record) {
    if (record && FOnProcessRecieved) FOnProcessRecieved(this, *record);
}

void TNY_ns_packet_object::add_msg_data(int command, int size, const QByteArray& packet) {
    try {
        if (command == SB_CHAT_DATA && (is_pc_resume() || Freconnecting.load())) {
            add_log(QStringLiteral("[add_msg_data- is_pc_resume=%1, Freconnecting=%2")
                        .arg(tf(is_pc_resume()), tf(Freconnecting.load())),
                    1);
            // After a resume the history is fetched again; during a reconnect a line on the
            // new link ends the reconnect.
            if (!Freconnecting.load() || !FConnected.load()) return;
            Freconnecting.store(false);
        }
        auto record = std::make_unique<TNY_message_recieved_data>();
        record->client = this;
        record->cmd = command;
        record->command_name = get_command_name(command);
        record->size = size;
        record->data.SetBytes(packet);
        TNY_message_recieved_data::QueueTimer(record);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TNY_ns_packet_object.add_msg_data]") + QString::fromUtf8(e.what()),
                1);
    }
}

void TNY_ns_packet_object::add_msg_data_work(int command, TNY_work_object* object,
                                             const QString& user_ids, const QString& data,
                                             const QString& tmp_data, bool first) {
    try {
        auto record = std::make_unique<TNY_message_recieved_data>();
        record->client = this;
        record->cmd = command;
        record->command_name = get_command_name(command);
        record->user_obj = object;
        record->user_ids = user_ids;
        record->user_data = data;
        record->user_tmp_data = tmp_data;
        record->FreeUserObj = object && is_owned_work_object(command);
        TNY_message_recieved_data::QueueTimer(record, first);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[TNY_ns_packet_object-add_msg_data_work- %1]%2")
                    .arg(get_data_command_name(command), QString::fromUtf8(e.what())),
                1);
    }
}

// ---- the login answer -----------------------------------------------------------------------

void TNY_ns_packet_object::recieved_ns_connect(const QByteArray& packet,
                                               const std::function<void()>& enable_panel,
                                               const std::function<void()>& after_login) {
    try {
        // A renewal's answer, also when a line that came on the new link before it was handled
        // ended the reconnecting state already.
        const bool renewal = Freconnecting.load() || Frenewal_pending.load();
        add_log(QStringLiteral("[START] Recieved the data of NS_CONNECT.=>reconnecting[%1]")
                    .arg(tf(renewal)),
                3);
        const QString stamp = ns_connect_answer_time(packet);
        if (!stamp.isEmpty()) {
            set_server_time_from_utc_stamp(stamp);
            const QString form = QStringLiteral("yyyy-mm-dd hh:nn:ss:zzz");
            add_log(QStringLiteral("[TIME CHANGE] SERVERTIMEDELTA = %1 , FL_server_time = %2, "
                                   "newNow=%3, newUTCNow=%4")
                        .arg(server_time_offset.load())
                        .arg(datetime_to_stamp(false, utc_to_local(stamp_to_datetime_plain(stamp))))
                        .arg(format_date_time(form, server_now()),
                             format_date_time(form, server_utc_now())),
                    3);
        }
        FCanSendKeepAlive.store(true);
        if (renewal) {
            Frenewing = true;
            if (FOnRegisterFriends) FOnRegisterFriends();
            clear_logining();
            if (after_login) after_login();
            clear_pc_resume();
            Frenewing = false;
            Freconnecting.store(false);
            Frenewal_pending.store(false);
        } else {
            if (is_pc_resume() && after_login) after_login();
            add_msg_data_work(DATA_VELMOR_INIT_SHOW_MESSENGER, nullptr, {}, {}, {});
        }
        if (enable_panel) enable_panel();
        add_log(QStringLiteral("[END] recieved_ns_connect the data of NS_CONNECT."), 3);
    } catch (const std::exception& e) {
        add_log(QStringLiteral("Error(recieved_ns_connect) : ") + QString::fromUtf8(e.what()), 1);
        Frenewing = false;
        if (enable_panel) enable_panel();
        clear_logining();
    }
}
