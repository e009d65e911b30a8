// The list popup's tests: a data folder in a temporary directory with the shipped skin and
// dictionaries, the PS peer answering user requests from a table of persons, the popup's calls
// wired to the real person search and reader list, and an owner window that closes on Esc
// unless the Esc belongs to a popup.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "fetch/fetch_client.h"
#include "fetch/read_status_requests.h"
#include "forms/ny_form.h"
#include "model/contacts_item.h"
#include "model/ps_tree.h"
#include "msgbox/view_kinds.h"
#include "msgbox/view_kinds_form.h"
#include "peers/ps_peer.h"
#include "platform/registry.h"
#include "trees/person_search.h"
#include "trees/tree_calls.h"

// The window that opened the popup: Esc closes it, except the one Esc of a popup.
class EscOwner : public TNY_form {
public:
    EscOwner() {
        setObjectName(QStringLiteral("FM_owner"));
        NoReadForm = NoSaveForm = true;
        resize(400, 300);
    }
    int swallowed = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Escape) return TNY_form::keyPressEvent(e);
        if (take_picker_escape()) {
            ++swallowed;
            return;
        }
        hide();
    }
};

class ViewKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        make_folder_tree();
        set_lang_library_dir(NY_LANG_LIB_DIR);
        set_language_folder(NY_SKIN_LANGUAGE_DIR);
        QString language = "English";
        ASSERT_TRUE(load_language_dictionary(language));
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR), data_root());
        free_all_contacts_items();
        update_config([&](TNY_dadi_config& c) {
            c = TNY_dadi_config();
            c.Env_ps_ip = "127.0.0.1";
            c.Env_ps_port = ps.port();
            c.Env_use_proxy = false;
            c.Env_use_ssl_handler = false;
        });
        set_own_user_id("me");
        install_read_status_requests();
        TNY_view_kinds_calls calls;
        calls.search_ps = [this](int command, const QString& ids) {
            return search.PL_search_ps(command, false, 0, false, {}, upict_none, {}, ids);
        };
        calls.read_user_list = [](const QString& key, QStringList* list) {
            // Who read the memo (25816), as the main window asks the query server.
            TNY_fetch_packet_object client;
            client.command = 25816;
            client.set_user_id(config()->Env_userid);
            client.sqlParams << key;
            client.sqlDBKind = server_db_kind();
            client.UseAllRead = true;
            if (!client.Execute() || client.OccursError) return false;
            for (int i = 0; i < client.sqlResult.Count(); ++i) {
                const TNY_dadi_fetch_fields* row = client.sqlResult.GetFields(i);
                *list << row->FieldString("msg_recv_id") + QChar(7) +
                             row->FieldString("msg_read_date") + QChar(7) +
                             row->FieldString("msg_read_stamp");
            }
            return true;
        };
        calls.search_groups = [this](const QString& text) {
            const QString kind = QStringLiteral("GROUP");
            TNY_ps_tree found(QStringLiteral("VIEW_content"));
            if (!search.PL_search_user(6054, PL_make_ps_json_field_data(*config(), text, kind, {}),
                                       {}, false, false, {&found, nullptr}, kind))
                return QStringList();
            return ps_group_lines(found);
        };
        calls.display_hint = [this](QWidget*, int text, int) { hints << text; };
        set_view_kinds_calls(calls);
        owner.show();
    }
    void TearDown() override {
        close_view_kinds_pickers();
        set_view_kinds_calls({});
        free_all_contacts_items();
        update_config([](TNY_dadi_config& c) { c = TNY_dadi_config(); });
        release_skin_paths();
    }
    [[nodiscard]] QString data_root() const {
        QString d = get_home_db_dir(false);
        return d.endsWith(u'/') ? d : d + u'/';
    }

    // Runs act once the popup's loop runs; a popup nobody ends is ended after 5 s.
    // act runs once a popup other than `before` (the one a second popup replaces) is looping.
    static void when_open(std::function<void(TFM_view_kinds*)> act, int ms = 60, int tries = 100,
                          QPointer<TFM_view_kinds> before = {}) {
        QTimer::singleShot(ms, qApp, [act, tries, before] {
            TFM_view_kinds* f = current_view_kinds_form();
            // Still filling (the fill pumps events while it waits for a peer), or the popup
            // being replaced is still the current one: later.
            const bool replaced = before && f == before.data();
            if ((!f || !f->looping || replaced) && tries > 0)
                return when_open(act, 30, tries - 1, before);
            EXPECT_NE(f, nullptr);
            if (!f) return;
            QTimer::singleShot(5000, qApp, [g = QPointer<TFM_view_kinds>(f)] {
                if (g) g->form_close = true;
            });
            act(f);
        });
    }
    static void grab_png(QWidget* w, const char* name) {
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QLatin1String(name) + ".png");
    }
    // The person lines of the list as "id" or "id:mark".
    static QStringList rows(TFM_view_kinds* f) {
        QStringList out;
        for (int i = 0; i < f->VIEW_content->LineCount(); ++i) {
            const TNYChatLineInfo* l = f->VIEW_content->PeekChatLineInfo(i);
            if (l && l->StyleNo == lk_person) out << l->Linekey;
        }
        return out;
    }

    // Persons the PS peer knows.
    QMap<QString, QString> people{{"kim", "Kim Minji"}, {"lee", "Lee Jun"},   {"park", "Park Sora"},
                                  {"han", "Han Bit"},   {"choi", "Choi Dan"}, {"me", "My Self"}};
    std::mutex lock;
    TPsPeer ps{{[this](const TPsPeerRequest& r) {
        std::lock_guard g(lock);
        if (r.command == 6054) {
            searches << r.text;
            QList<QByteArray> found;
            for (const TPsFields& g : groups) found << ps_json_object(g);
            return std::vector<TPsPeerReply>{
                {r.command, "{\"result\":" + ps_json_array(found) + "}"}};
        }
        QList<QByteArray> records;
        for (const QString& id : r.ids())
            if (people.contains(id)) {
                TPsFields fields{{"gubun", "P"},
                                 {"user_id", id},
                                 {"user_name", people[id]},
                                 {"user_state", "1"}};
                if (departments.contains(id))
                    fields.push_back({"user_group_name", departments[id]});
                records << ps_xml_record(fields);
            }
        return std::vector<TPsPeerReply>{{r.command, ps_xml_reply(records)}};
    }}};
    // The departments of those who have one.
    QMap<QString, QString> departments;
    // Groups the PS peer finds for any group search, and the searches it got.
    QList<TPsFields> groups;
    QStringList searches;
    QTemporaryDir dir;
    QString root;
    TNY_trees_context ctx;
    TNY_person_search search{ctx};
    EscOwner owner;
    QList<int> hints;
};
