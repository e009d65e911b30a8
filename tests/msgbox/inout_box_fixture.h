// The message box's test bed: the own user kim with a few known people, a memo store on real
// files in a temporary folder filled with a few hundred memos, an NS client logged in at the
// NS peer over loopback (read receipts), the shipped dictionaries and skin, and the box's calls
// recording what they were asked. The box is opened through the main window's opener.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <memory>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "dispatch/memo_helpers.h"
#include "fetch/local_memo_requests.h"
#include "forms/form_list.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "model/contacts_item.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "msgbox/view_kinds.h"
#include "ns/memo_packet.h"
#include "ns/ns_test_client.h"
#include "peers/ns_peer.h"
#include "platform/event_wait.h"

// Runs each test against process-wide state that SetUp replaces and TearDown puts back:
// configuration, folders, dictionary, contacts, database components, NS client and the box's
// callbacks. A test stores its memos first, then calls open, which returns once the list has
// settled, and then finds rows by memo key and clicks them. Callbacks append to the string lists
// at the end of the class, which tests compare with what they expect. A fatal assertion in SetUp
// leaves only that function, so a derived SetUp has to check HasFatalFailure before building on
// it.
class InoutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Taken before the first change, because the next step resets the whole configuration to
        // defaults; TearDown writes this copy back as its last step.
        saved = *config();
        update_config([](TNY_dadi_config& c) {
            c = TNY_dadi_config();
            c.Env_language_name = QStringLiteral("English");
        });
        set_recv_dadi_queue(&queue);
        const QString root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        // The program path, registry file and folder options are redirected before
        // make_folder_tree runs, so the tree is made under these settings and not those of the
        // machine.
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        set_lang_library_dir(NY_LANG_LIB_DIR);
        set_language_folder(NY_SKIN_LANGUAGE_DIR);
        QString language = "English";
        ASSERT_TRUE(load_language_dictionary(language));
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR), root);
        set_own_user_id("kim");
        set_own_user_name("Kim");
        // The contact registry outlives a single test, so it is emptied before the four people are
        // registered. The items are handed over as raw pointers and released by the same call in
        // TearDown.
        free_all_contacts_items();
        for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
                 {"kim", "Kim"}, {"lee", "Lee"}, {"park", "Park"}, {"choi", "Choi"}}) {
            auto* item = new TNY_contacts_item;
            item->user_id = id;
            item->user_name = name;
            item->user_f_status = "A";
            register_contacts_item(item, false);
        }
        db_create_components();
        ASSERT_TRUE(db_create_all_tables());
        install_local_memo_requests();

        // The order matters: the peer must exist before its port can be put in the settings, and
        // the client logs in with those settings. Only a logged-in client is published through
        // set_ns_client.
        peer = std::make_unique<TNsPeer>();
        point_ns_settings_at(peer->port());
        ns = make_test_ns_client("kim", 2000, 50);
        ASSERT_TRUE(login_test_ns_client(*ns));
        set_ns_client(ns.get());

        set_form_list(&forms);
        TNY_inout_box_calls calls;
        calls.search_ps_wait = [this](const QString& ids) {
            ps_asks << ids;
            return true;
        };
        // The read of a shown memo as the main window's memo services do it.
        calls.PL_read_msg = [](TFM_inout_box*, TNYChatLineInfo* line) {
            // A line with nothing unread returns early, so it causes neither a database update nor
            // a receipt. That lets tests count receipts exactly.
            if (line->unread_count <= 0) return;
            db_update_message_confirm(line->Linekey, false);
            PL_send_msg_confirm(*line);
        };
        calls.show_profile = [this](const QString& id, const QRect&) { profiles << id; };
        calls.show_recv_msg_form = [this](TNYChatLineInfo* line, bool sent, bool) {
            // The suffix tells which side was opened: a received memo R003 is recorded as
            // "R003|recv".
            opened << line->Linekey + (sent ? "|send" : "|recv");
        };
        calls.display_hint = [this](QWidget*, const QString& text, const QString&, int, bool) {
            hints << text;
        };
        // Only the address is recorded; returning true reports the page as loaded without any
        // browser work.
        calls.load_web_box = [this](TFM_inout_box*, const QString& url, const QString&) {
            pages << url;
            return true;
        };
        calls.reply_msg = [this](TFM_inout_box*, TNYChatLineInfo* line) {
            replies << line->Linekey;
        };
        set_inout_box_calls(calls);
        install_inout_box_opener();
        picker_escape_pending() = false;
    }

    void TearDown() override {
        // The box goes first, while its callbacks, client and database are still in place for
        // whatever its destruction touches.
        if (TFM_inout_box* box = inout_box()) {
            box->FC_force_close = true;
            delete box;
        }
        // Objects released with deleteLater wait for an event loop; this flushes them now, before
        // the things they may refer to are taken down.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The callbacks capture this fixture, so they must be gone before it is destroyed.
        set_inout_box_calls({});
        main_context().open_inout_box = {};
        set_form_list(nullptr);
        // The global pointer is cleared before the client it points to is freed, and the client
        // goes before the peer it is connected to.
        set_ns_client(nullptr);
        ns.reset();
        peer.reset();
        db_free_components();
        free_all_contacts_items();
        box_recv_msg_list().clear_all_msg_list();
        box_send_msg_list().clear_all_msg_list();
        box_res_msg_list().clear_all_msg_list();
        release_skin_paths();
        set_own_user_id({});
        set_own_user_name({});
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
        set_recv_dadi_queue(nullptr);
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }

    // A memo of kim: the n-th stamp of the fixture (one minute apart, newest last).
    static QString stamp(int n) {
        // Gives 17 digits, milliseconds fixed at 000, so comparing stamps as text also orders them
        // by time. For example, stamp(0) is 20240301080000000 and stamp(400), 6 h 40 min later, is
        // 20240301144000000. UTC keeps the local time zone out of it.
        return QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC)
                   .addSecs(60LL * n)
                   .toString("yyyyMMddHHmmss") +
               "000";
    }
    static void store(const QString& key, const QString& kind, int n, const QString& subject,
                      bool unread = false, const QString& gubun = "COMMON",
                      const QString& retracted = {}, const QString& files = {}) {
        TNY_info_message_record m;
        m.msg_key = key;
        m.msg_kind = kind;
        m.msg_gubun = gubun;
        m.subject = subject;
        // Parity of n picks the sender of a received memo: 245 comes from Lee, 400 from Park.
        m.send_id = kind == "send" ? "kim" : (n % 2 ? "lee" : "park");
        m.send_name = kind == "send" ? "Kim" : (n % 2 ? "Lee" : "Park");
        m.send_date = stamp(n);
        m.dest_recvids = kind == "send" ? "lee|park|" : "kim|";
        m.dest_recvnames = kind == "send" ? "Lee,Park" : "Kim";
        m.srh_contents = "body of " + key;
        m.decypt_content = "<p>body of " + key + "</p>";
        // Seventeen zeros, as wide as a stamp, stand for unread; a read memo counts as read one
        // minute after it was sent.
        m.read_date = unread ? "00000000000000000" : stamp(n + 1);
        m.etc1 = retracted;
        m.file_list = files;
        QString error;
        ASSERT_TRUE(insert_tbl_message(m, false, error)) << error.toStdString();
    }
    // The fixture: 250 received memos (every tenth unread, "apple" in every 7th, "pear" in
    // every 11th subject) and 60 sent ones.
    static void fill_store() {
        for (int n = 0; n < 250; ++n) {
            // Number 0 matches both words, as does every multiple of 77: R077 has the subject
            // "note 77 apple pear".
            QString subject = QStringLiteral("note %1").arg(n);
            if (n % 7 == 0) subject += " apple";
            if (n % 11 == 0) subject += " pear";
            store(QStringLiteral("R%1").arg(n, 3, 10, QChar('0')), "recv", n, subject, n % 10 == 0);
        }
        for (int n = 0; n < 60; ++n)
            store(QStringLiteral("S%1").arg(n, 3, 10, QChar('0')), "send", 300 + n,
                  QStringLiteral("sent %1").arg(n), false, n % 2 ? "CONFIRM_NI" : "COMMON");
    }

    // Opens the box through the main window's opener and waits for its first page.
    TFM_inout_box* open(int kind = uibk_recv_msg, const QString& target = {}) {
        main_context().open_inout_box(kind, target);
        TFM_inout_box* box = inout_box();
        if (!box) return box;
        const auto shown = [&] {
            return box->FC_curr_inout_top_btn && !box->FC_reading_list && box->showing_end;
        };
        // The result is not checked here: on a timeout the box is returned in whatever state it
        // has reached.
        wait_until(3000, shown);
        // The open goes on in queued steps (the top button, then the first page): the window
        // is ready once steps queued after them have run too.
        for (int round = 0; round < 3; ++round) {
            // The flag is shared with the queued step, because that step may still run after the
            // wait has timed out and this round's variables are gone.
            auto ran = std::make_shared<bool>(false);
            queue_to_main_thread([ran] { *ran = true; });
            wait_until(3000, [&] { return *ran && shown(); });
        }
        return box;
    }
    static bool wait_until(int ms, const std::function<bool()>& done) {
        // The condition is evaluated repeatedly and once more for the result, so it must tolerate
        // being called many times.
        delay_until(ms, {}, [&](const QString&) { return done(); });
        return done();
    }
    // The memo keys of the rows in order.
    static QStringList keys(TFM_inout_box* box) {
        QStringList out;
        // Nodes without memo data are skipped, so a position in the result need not equal the
        // node's position in the tree.
        for (TOnTreeNode* node : box->TR_msg_list->Items.Nodes())
            if (const auto* row = node->DataAs<TNY_msglist_item>())
                if (row->Flineinfo) out << row->Flineinfo->Linekey;
        return out;
    }
    // The line still belongs to its row: do not keep the pointer across a reload of the list. Null
    // when no row has the key.
    static TNYChatLineInfo* line_of(TFM_inout_box* box, const QString& key) {
        for (TOnTreeNode* node : box->TR_msg_list->Items.Nodes())
            if (const auto* row = node->DataAs<TNY_msglist_item>())
                if (row->Flineinfo && row->Flineinfo->Linekey == key) return row->Flineinfo;
        return nullptr;
    }
    static TOnTreeNode* node_of(TFM_inout_box* box, const QString& key) {
        for (TOnTreeNode* node : box->TR_msg_list->Items.Nodes())
            if (const auto* row = node->DataAs<TNY_msglist_item>())
                if (row->Flineinfo && row->Flineinfo->Linekey == key) return node;
        return nullptr;
    }
    // Clicks a row in the middle of its text.
    static void click_row(TFM_inout_box* box, const QString& key) {
        TOnTreeNode* node = node_of(box, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // Scrolling comes first, since the rectangle read next has to be the row's position on
        // screen after it.
        box->TR_msg_list->MakeVisible(node);
        const TRect r = box->TR_msg_list->DisplayRect(node);
        QTest::mouseClick(box->TR_msg_list, Qt::LeftButton, {},
                          QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
    }
    static void grab(QWidget* w, const char* name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
    }

    // Declared first and so destroyed last, after the other members that may still use files in
    // it.
    QTemporaryDir dir;
    TNY_dadi_config saved;
    TNY_recv_queue queue;
    TNY_form_list forms;
    std::unique_ptr<TNsPeer> peer;
    std::unique_ptr<TNY_ns_packet_object> ns;
    QStringList ps_asks, profiles, opened, hints, pages, replies;
};
