// The compose window's test bed.
#include "memo_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "chatlines/chat_line_data.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/info_records.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/work_queue.h"
#include "edits/on_custom_edit.h"
#include "localdb/db_files.h"
#include "main_context/main_context.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_open.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "ns/ns_test_client.h"

namespace {
// One queue serves the whole test process. SetUp lends out its address and TearDown withdraws it,
// so it has to outlive each fixture.
TNY_recv_queue g_queue;
}

std::unique_ptr<TNYChatLineInfo> received_memo_line(const TNY_info_message_record& m) {
    auto line = std::make_unique<TNYChatLineInfo>();
    line->Linekey = m.msg_key;
    line->extra_w().Subject = m.subject;
    line->extra_w().html = m.decypt_content;
    line->sender_id = m.send_id;
    // The chained assignment gives the shown name and the sort name the same text.
    line->sender_name = line->extra_w().sender_name_sort = m.send_name;
    line->read_user_ids = m.dest_recvids;
    line->extra_w().refer_read_user_ids = m.dest_refer_recvids;
    line->extra_w().Value1 = m.file_list;
    line->extra_w().Value2 = QStringLiteral("TRUE");
    line->real_date = m.send_date;
    line->unread_count = 1;
    return line;
}

// The item is made with new and not deleted here. It stays registered until
// free_all_contacts_items, which register_people and TearDown both call.
void MemoFixture::add_person(const QString& id, const QString& name, const QString& status,
                             const QStringList& clients) {
    auto* item = new TNY_contacts_item;
    item->user_id = id;
    item->user_name = name;
    item->user_f_status = status;
    item->user_state = 2;
    item->connect_type_list = clients;
    register_contacts_item(item, false);
}

// Clearing first means a repeated call ends with the same people instead of adding them twice.
void MemoFixture::register_people() {
    free_all_contacts_items();
    add_person("kim", "Kim", "A");
    add_person("lee", "Lee", "A");
    add_person("park", "Park", "A");
    add_person("choi", "Choi", "A");
    add_person("han", "Han", "A");
    add_person("wait", "Waiting", "W");
    add_person("web", "Webby", "A", {"2"});
    // The lock is held from here to the end of the function and covers both writes to the own
    // user's item.
    TNY_registry_lock lock;
    self_contacts_item().user_id = "kim";
    self_contacts_item().user_name = "Kim";
}

// A failed ASSERT leaves only this function, and gtest still calls TearDown. The members made
// further down may then be null there, which their reset() accepts.
void MemoFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    saved = *config();
    update_config([](TNY_dadi_config& c) {
        // Starting from default settings keeps a test from depending on what an earlier one left
        // in the shared configuration.
        c = TNY_dadi_config();
        c.Env_msg_show_dialog = false;
        // Reserved memos, which the organisation's rules grant.
        c.Env_send_res_msg = true;
    });
    set_recv_dadi_queue(&g_queue);
    const QString root = dir.path() + "/prog/";
    ASSERT_TRUE(QDir().mkpath(root));
    set_program_path_override(root + "Tandrel6");
    set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
    set_folder_options({});
    make_folder_tree();
    // This id has to match the "kim" in register_people and the one the NS client logs in with
    // below.
    set_own_user_id("kim");
    set_own_user_name("Kim");
    register_people();
    db_create_components();
    ASSERT_TRUE(db_create_all_tables());

    // The peer comes first because its port must be known before the client's settings can point
    // at it.
    peer = std::make_unique<TNsPeer>();
    point_ns_settings_at(peer->port());
    ns = make_test_ns_client("kim", 2000, 50);
    bool answered = false;
    ns->FOnProcessRecieved = [&](TNY_ns_packet_object*, TNY_message_recieved_data& r) {
        // With |= the flag stays true once command 4006 has come, whatever packets follow it.
        answered |= r.cmd == 4006;
    };
    ASSERT_TRUE(ns->Execute());
    ASSERT_TRUE(pump_recv_queue_until(3000, [&] { return answered; }));
    // The handler refers to the local variable answered, so it is taken off before SetUp returns.
    ns->FOnProcessRecieved = {};
    // Only the raw pointer is passed on; the fixture's unique_ptr remains the owner.
    set_ns_client(ns.get());

    TNY_memo_window_calls calls;
    calls.display_hint = [this](QWidget*, const QString& text, const QString&, int, bool) {
        hints << text;
    };
    calls.append_sent_lists = [this](const TNY_info_message_record& m, const QString& res) {
        lists << m.msg_key + "|" + res;
    };
    calls.msgbox_add_msg_list = [this](const TNY_info_message_record& m, const QString& kind) {
        msgbox << m.msg_key + "|" + kind;
    };
    calls.send_msg_reply = [this](const QString& key, const QString& type) {
        replies << key + "|" + type;
    };
    calls.show_view_kinds_picker = [this](TNY_form*, TNY_memo_popup_kind kind, const QString& title,
                                          const QString& value, QWidget*,
                                          TNY_memo_popup_event select, TNY_memo_popup_event) {
        // The kind is recorded as its number: kind 2 with title "To" and no value gives "2|To|".
        popups << QString::number(int(kind)) + "|" + title + "|" + value;
        // Keeping the select callback lets a test make the choice later by calling it, with no
        // real popup.
        last_select = std::move(select);
    };
    calls.save_temp_msg = [this](TNY_form*, const QString& html) { drafts << html; };
    calls.send_all_files = [this](TNY_form*) {
        ++uploads;
        // The result is read at the time of the call, so a test can change upload_result after
        // SetUp.
        return upload_result;
    };
    calls.file_work_running = [this](TNY_form*) { return file_work; };
    set_memo_window_calls(calls);
    // These two flags live outside the fixture and would carry over from one test to the next.
    picker_open() = false;
    picker_escape_guard() = false;
    script = std::make_unique<TNY_dialog_script>();
}

void MemoFixture::TearDown() {
    // The windows are collected before the first delete, as deleting changes the list of top-level
    // widgets. A QPointer turns null if its window goes along with another, and deleting null does
    // nothing.
    QList<QPointer<TFM_send_msg>> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TFM_send_msg*>(w)) forms << form;
    for (const auto& form : forms) delete form.data();
    script.reset();
    set_memo_window_calls({});
    // The shared pointer is cleared before the client it points to is destroyed.
    set_ns_client(nullptr);
    ns.reset();
    peer.reset();
    db_free_components();
    free_all_contacts_items();
    set_own_user_id({});
    set_own_user_name({});
    set_program_path_override({});
    set_registry_file(TRegRoot::current_user, {});
    set_recv_dadi_queue(nullptr);
    update_config([this](TNY_dadi_config& c) { c = saved; });
}

// Counting starts at 1 and k rises only for memos. With n = 2 and the packets other, memo, other,
// memo, k becomes 1 at the second and 2 at the fourth, which is read. The result is false on a
// timeout and also when the packet cannot be split.
bool MemoFixture::sent_memo(int n, TNY_memo_packet_fields& fields, int ms) {
    if (!peer->wait_count(NS_SEND_MSG, n, ms)) return false;
    int k = 0;
    for (const TPeerPacket& p : peer->received())
        if (p.command == NS_SEND_MSG && ++k == n)
            return split_memo_packet(ns_peer_packet(p.command, p.body), fields);
    return false;
}

// Null is passed back when no window opened, so callers check the result before using it.
TFM_send_msg* MemoFixture::open(const QString& ids, const QString& files) {
    TFM_send_msg* w = show_send_msg_to_users(ids, files, nullptr, false, false);
    if (w) EXPECT_TRUE(w->DED_content->loaded());
    return w;
}

void MemoFixture::fill(TFM_send_msg* w, const QString& subject, const QString& body) {
    w->ED_subject->SetText(subject);
    w->DED_content->replace_html(body);
}

void MemoFixture::click_send(TFM_send_msg* w) {
    QTest::mouseClick(w->BTN_msg_send, Qt::LeftButton);
}

void MemoFixture::type_into(QWidget* control, const QString& text) {
    // A compound control hands its focus to an inner widget, and that one must get the click and
    // the keys.
    QWidget* input = control->focusProxy() ? control->focusProxy() : control;
    control->window()->activateWindow();
    // The click lands near the left edge at mid-height: an input 24 high is hit at (8, 12).
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
    input->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(input, text);
}

QString MemoFixture::capture_stub() const {
    const QString path = dir.path() + "/capture_stub.sh";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // Its wait lets go of the test's output: CTest waits until nothing holds it.
    f.write(QStringLiteral(
                "#!/bin/sh\necho \"$1\" > '%1/capture_arg.txt'\nexec sleep 20 >/dev/null 2>&1\n")
                .arg(dir.path())
                .toUtf8());
    f.close();
    // The file is closed first, so the script is fully written before it becomes executable.
    // Because the script uses exec, the sleep replaces the shell, and ending the started process
    // leaves no child behind.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void MemoFixture::grab(QWidget* w, const char* name) {
    w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
}

bool MemoFixture::wait_until(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(5);
    // The condition is asked once more, so one that comes true right at the deadline still counts.
    // It can therefore run again after returning true and should have no side effects.
    return done();
}
