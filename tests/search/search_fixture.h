// The search window's test bed: the own user kim with a few known people, a memo store on
// real files in a temporary folder, a PS peer over loopback that answers the text searches
// with a configurable number of people, the shipped dictionaries and skin, and the window's
// calls recording what they were asked (the person search runs the real PS client).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/shell_registry.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/input_form.h"
#include "forms/form_list.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "main_context/main_context.h"
#include "model/contacts_item.h"
#include "msgbox/view_kinds.h"
#include "peers/ps_peer.h"
#include "platform/event_wait.h"
#include "search/search_form.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

// Builds a complete small program state around the search window before a test and takes it apart
// afterwards. SetUp fills process-wide state (configuration, paths, dictionary, contacts, store,
// calls), so its steps run from the folders up to the calls that the window uses. A test then puts
// memos in with store(), gets the window from open() and compares the recorder lists at the end of
// the class with what it expects. TearDown removes the window first and the state it reads
// afterwards, since little of that state belongs to the fixture object itself.
class SearchWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Copied before the defaults overwrite it, because TearDown writes this copy back.
        saved = *config();
        // Starts from a default-constructed configuration, so a setting changed by an earlier test
        // has no effect here. The peer is a member and already exists at this point, which is why
        // its port can be read.
        update_config([this](TNY_dadi_config& c) {
            c = TNY_dadi_config();
            c.Env_language_name = QStringLiteral("English");
            c.Env_ps_ip = QStringLiteral("127.0.0.1");
            c.Env_ps_port = ps.port();
            c.Env_use_search_all = true;
            // Lower than the 45 people the peer finds by default, so an unchanged peer answers
            // with more people than this count.
            c.Env_listview_max_count = 30;
            c.Env_max_search_length = 2;
            c.Env_permit_member = true;
        });
        const QString root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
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
        // Empties the list first, so that people left by an earlier user of the process do not mix
        // with the four registered below.
        free_all_contacts_items();
        for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{
                 {"kim", "Kim"}, {"lee", "Lee"}, {"park", "Park"}, {"choi", "Choi"}}) {
            // Not deleted here: the item stays in the contact list until free_all_contacts_items()
            // in TearDown.
            auto* item = new TNY_contacts_item;
            item->user_id = id;
            item->user_name = name;
            item->user_f_status = "A";
            register_contacts_item(item, false);
        }
        db_create_components();
        ASSERT_TRUE(db_create_all_tables());
        set_form_list(&forms);

        TNY_srh_user_calls calls;
        // Passes the request on to the real search object and hands back its result, while the
        // recorders below only note their arguments.
        calls.search_user = [this](int command, const QString& json, const QString& kind) {
            return search.PL_search_user(command, json, {}, false, false, {}, kind);
        };
        calls.search_ps = [this](const QString& ids) { ps_asks << ids; };
        calls.display_hint = [this](QWidget*, const QString& text, int, bool) { hints << text; };
        calls.display_wait = [](QWidget*, const QString&) {};
        calls.hide_hint = [] {};
        // Three records separated by a carriage return, each with two fields separated by a bar.
        // The last has an empty first field, which covers a group without a name.
        calls.buddy_groups = [] { return QStringLiteral("Team|G1\rNight|G2\r|nokey"); };
        calls.PL_add_contacts = [this](TFM_srh_user*, const QString& key,
                                       const std::vector<TNY_contacts_item*>& people) {
            QStringList ids;
            for (auto* p : people) ids << p->user_id;
            // Gives one entry per call, for example "G1:lee,park" for two people added under the
            // key G1.
            added << key + ":" + ids.join(',');
        };
        calls.show_profile = [this](TNY_contacts_item* p) { profiles << p->user_id; };
        calls.show_profile_of_id = [this](const QString& id, const QRect&) { profiles << id; };
        calls.compose = [this](const TNY_local_message& m, int mode, const QString& ids, bool, bool,
                               const QString&) {
            // The key and the ids go in through one arg() call, so a percent sign inside the key
            // is not taken for the place of the ids.
            composed << QStringLiteral("%1|%2|%3").arg(mode).arg(m.msg_key, ids);
            return true;
        };
        calls.work_message = [this](int code, const QString& key) {
            work << QString::number(code) + ":" + key;
        };
        calls.open_chat_ids = [this](const QString& ids, bool) { chats << ids; };
        calls.show_people = [this](TFM_srh_user*, int kind, const QString&, const QString& ids,
                                   QWidget*) { people_lists << QString::number(kind) + ":" + ids; };
        // Matches the single id a test puts in other_org; while that is empty, no sender with an
        // id counts as different.
        calls.sender_org_differs = [this](const QString& id) { return id == other_org; };
        calls.download_all = [this](TFM_srh_user*, const TNY_local_message& m, const QString&) {
            downloads << m.msg_key;
        };
        set_srh_user_calls(calls);
        picker_escape_pending() = false;
    }

    // Runs roughly backwards through SetUp: the window goes while its calls, store and contacts
    // still exist, and those follow only when pending deletions and pool work are finished.
    void TearDown() override {
        if (TFM_srh_user* w = srh_user_form()) {
            w->FC_force_close = true;
            delete w;
        }
        // Objects given to deleteLater() would otherwise wait for an event loop that may not run
        // again before the store is closed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pool reads of a closed window end before the store goes.
        QThreadPool::globalInstance()->waitForDone(10000);
        delay(20);
        // The installed functions capture this fixture, so they must be gone before it is
        // destroyed.
        set_srh_user_calls({});
        set_form_list(nullptr);
        db_free_components();
        free_all_contacts_items();
        release_skin_paths();
        set_own_user_id({});
        set_own_user_name({});
        set_program_path_override({});
        set_registry_file(TRegRoot::current_user, {});
        update_config([this](TNY_dadi_config& c) { c = saved; });
    }

    // Opens the window through its opener and waits for its first show.
    TFM_srh_user* open(bool people = true) {
        TFM_srh_user* w = show_srh_user(people);
        // Running out of the three seconds is not reported here; callers check the pointer for
        // null and let their own expectations catch a window that is not ready.
        if (w) wait_until(3000, [&] { return w->showing_end && !w->FC_loading; });
        return w;
    }
    // Asks the condition once more after the wait, so the result tells the final state whether the
    // wait ended early or ran out. The condition is called repeatedly and should have no side
    // effects.
    static bool wait_until(int ms, const std::function<bool()>& done) {
        delay_until(ms, {}, [&](const QString&) { return done(); });
        return done();
    }

    // A memo of kim sent at the stamp.
    static void store(const QString& key, const QString& kind, const QString& stamp,
                      const QString& subject, const QString& recv_ids = "kim|",
                      const QString& retracted = {}, const QString& sender = {},
                      const QString& files = {}) {
        TNY_info_message_record m;
        m.msg_key = key;
        m.msg_kind = kind;
        m.msg_gubun = "COMMON";
        m.subject = subject;
        // An explicit sender wins; otherwise "send" gives kim and any other kind gives lee. The
        // name below knows only these two, so a memo from park is still named "Lee".
        m.send_id = !sender.isEmpty() ? sender : kind == "send" ? "kim" : "lee";
        m.send_name = m.send_id == "kim" ? "Kim" : "Lee";
        m.send_date = stamp;
        m.dest_recvids = recv_ids;
        m.dest_recvnames = "Lee,Park";
        // Derived from the key, so memo R1 contains "body of R1" and a word used only in a subject
        // cannot match through the body.
        m.srh_contents = "body of " + key;
        m.decypt_content = "<p>body of " + key + "</p>";
        m.read_date = stamp;
        // "Y" marks the memo as retracted; the default leaves it empty.
        m.etc1 = retracted;
        m.file_list = files;
        QString error;
        ASSERT_TRUE(insert_tbl_message(m, false, error)) << error.toStdString();
    }
    // A send stamp n minutes after 08:00 of the day ("yyyymmddhhnnsszzz").
    static QString stamp_on(const QDate& day, int minutes, const char* ms = "000") {
        // Minute 3 gives 08:03:00, so the stamp ends in "080300" and then the three millisecond
        // digits, 17 characters in all. Stamps of this fixed width sort as text in time order.
        return QDateTime(day, QTime(8, 0)).addSecs(60LL * minutes).toString("yyyyMMddHHmmss") +
               QLatin1String(ms);
    }
    static void grab(QWidget* w, const char* name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
    }
    // The PS requests of a command.
    std::vector<TPsPeerRequest> sent(int command) {
        // Copies the matching requests in the order the peer holds them, so a test can check both
        // their number and their sequence.
        std::vector<TPsPeerRequest> out;
        for (TPsPeerRequest& r : ps.requests())
            if (r.command == command) out.push_back(r);
        return out;
    }

    // Declared first and therefore destroyed last, after the members below; TearDown has closed
    // the store's files by then.
    QTemporaryDir dir;
    TNY_dadi_config saved;
    TNY_form_list forms;
    // People the PS peer finds for any text search.
    int found_people = 45;
    // Reads found_people when a request arrives, so a test can change it between two searches.
    // Person 0 is the known contact lee and the rest are k1, k2 and so on; zero people gives an
    // empty array.
    TPsPeer ps{{[this](const TPsPeerRequest& r) {
        QList<QByteArray> found;
        for (int i = 0; i < found_people; ++i)
            found << ps_json_object({{"user_id", i == 0 ? QString("lee") : QString("k%1").arg(i)},
                                     {"user_name", QString("Kim %1").arg(i)},
                                     {"user_state", "1"},
                                     {"user_group_name", "Sales"}});
        // The field form's answer wraps its people in "result".
        const QByteArray people = ps_json_array(found);
        return std::vector<TPsPeerReply>{
            {r.command, r.command == 6053 ? "{\"result\":" + people + "}" : people}};
    }}};
    TNY_trees_context context;
    // Constructed from the context above, so the two must stay in this order.
    TNY_person_search search{context};
    QString other_org;
    QStringList ps_asks, hints, added, profiles, composed, work, chats, people_lists, downloads;
};
