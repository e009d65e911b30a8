// The small model routines: stamps and elapsed-time texts against a fixed clock, name texts of
// id lists, the birthday list, the file-send check, the mail links and the remote-PC starter.
#include "model/model_routines.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "config/dadi_buttons.h"
#include "treenodes/tree_nodes.h"
#include "core/date_time.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "model/chat_room_item.h"
#include "model/contacts_node.h"
#include "model/friends.h"
#include "model/list_rows.h"
#include "model_fixture.h"

namespace {

const QChar kBel(7);

struct RecordingBox : TNY_model_message_box {
    QStringList titles, texts;
    void show_message(QObject*, const QString& title, const QString& text) override {
        titles << title;
        texts << text;
    }
};

struct RecordingOpener : TNY_model_link_opener {
    QStringList urls, options, delimiters, methods;
    std::vector<std::vector<TNY_select_users>> users;
    QStringList opened;
    void run_explorer(QObject*, const QString& url, const QString& url_opt,
                      const std::vector<TNY_select_users>& u, const QString& delimiter,
                      const QString& method) override {
        urls << url;
        options << url_opt;
        users.push_back(u);
        delimiters << delimiter;
        methods << method;
    }
    bool open_url(const QString& url) override {
        opened << url;
        return true;
    }
};

struct RecordingStarter : TNY_remote_pc_starter {
    QStringList calls;
    TNY_remote_info info;
    int result = 4242;
    void store_share(bool self, const QString& room_key) override {
        calls << QStringLiteral("store %1 %2").arg(self ? 1 : 0).arg(room_key);
    }
    int start_remote_host(QObject*, const TNY_remote_info& i, QString& status) override {
        info = i;
        calls << QStringLiteral("host");
        status = QStringLiteral("started");
        return result;
    }
    bool choose_relay_server(QString& ip, int& port, int& relay_port) override {
        calls << QStringLiteral("relay");
        ip = QStringLiteral("10.0.0.9");
        port = 7100;
        relay_port = 7101;
        return true;
    }
    int start_outside_viewer(bool as_host, QObject*, const QString& ids) override {
        calls << QStringLiteral("viewer %1 %2").arg(as_host ? 1 : 0).arg(ids);
        return 1;
    }
};

class ModelRoutines : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        set_lang_library_dir(QStringLiteral(NY_LANG_LIB_DIR));
        set_language_folder(QStringLiteral(NY_SKIN_LANGUAGE_DIR));
        QString name = QStringLiteral("English");
        ASSERT_TRUE(load_language_dictionary(name));
        set_model_message_box(&box);
        set_model_link_opener(&opener);
        set_remote_pc_starter(&starter);
    }
    void TearDown() override {
        set_model_message_box(nullptr);
        set_model_link_opener(nullptr);
        set_remote_pc_starter(nullptr);
        set_clock({});
        set_birthday_list({});
        remembered_buttons().mail_btn = nullptr;
        release_dictionary();
        set_language_folder({});
        set_lang_library_dir({});
        ModelTest::TearDown();
    }
    // The clock stands at 2024-05-10 15:00:00 local time.
    static void fix_clock() {
        set_clock([] {
            return QDateTime(QDate(2024, 5, 10), QTime(15, 0), QTimeZone::systemTimeZone());
        });
    }
    RecordingBox box;
    RecordingOpener opener;
    RecordingStarter starter;
};

TEST_F(ModelRoutines, StampsAreReadOnlyWhenComplete) {
    struct Case {
        const char* stamp;
        bool ok;
        int hour, msec;
    };
    const Case cases[] = {
        {"20240229", true, 0, 0},
        {"20230229", false, 0, 0},
        {"2024010", false, 0, 0},
        {"00000101", false, 0, 0},
        {"20240001", false, 0, 0},
        {"2024010112345", true, 0, 0},
        {"20240101123456", true, 12, 0},
        {"2024010112345678", true, 12, 0},
        {"20240101123456789", true, 12, 789},
        {"20240101256000", false, 0, 0},
        {"2024xx01", false, 0, 0},
    };
    for (const Case& c : cases) {
        TDateTime v = -1;
        EXPECT_EQ(try_stamp_to_datetime(QString::fromLatin1(c.stamp), v), c.ok) << c.stamp;
        if (!c.ok) continue;
        const TNY_date_fields f = decode_date_time(v);
        EXPECT_EQ(f.hour, c.hour) << c.stamp;
        EXPECT_EQ(f.msec, c.msec) << c.stamp;
    }
}

TEST_F(ModelRoutines, ElapsedTimeTextsAgainstAFixedClock) {
    fix_clock();
    struct Case {
        const char* stamp;
        QString text;
    };
    const Case cases[] = {
        {"20240510145930", QStringLiteral("Just now")},
        {"20240510150500", QStringLiteral("Just now")},  // a clock running behind
        {"20240510145500", QStringLiteral("5 min ago")},
        {"20240510140100", QStringLiteral("59 min ago")},
        {"20240510133000", QStringLiteral("1 h ago")},  // 90 minutes
        {"20240510000000", QStringLiteral("15 h ago")},
        {"20240509235959", QStringLiteral("Yesterday")},
        {"20240508120000", QStringLiteral("05-08")},
        {"20240301", QStringLiteral("03-01")},
        {"20231231235959", QStringLiteral("2023-12-31")},
        {"2024", QString()},
        {"20241340", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_elapsed_time_text(QString::fromLatin1(c.stamp), false), c.text) << c.stamp;

    // A UTC stamp is taken to local time first, whatever the machine's zone.
    const TDateTime five_ago = local_to_utc(local_now() - 5.0 / 1440);
    EXPECT_EQ(get_elapsed_time_text(datetime_to_stamp(false, five_ago), true),
              QStringLiteral("5 min ago"));
}

TEST_F(ModelRoutines, NameTextsOfIdLists) {
    add_user(QStringLiteral("a"), QStringLiteral("Kim"));
    add_user(QStringLiteral("c"), QStringLiteral("Lee"));
    EXPECT_EQ(get_user_names_text_of_ids(QStringLiteral("a|x||c")), QStringLiteral("Kim, Lee"));
    EXPECT_EQ(get_user_names_text_of_ids(QStringLiteral("x|y")), QStringLiteral("No user"));

    struct Case {
        const char* ids;
        QString text;
    };
    const Case cases[] = {
        {"a|b|a", QStringLiteral("Kim and 1 more")},  // repeats count once
        {"b|c|a| |", QStringLiteral("Lee and 2 more")},
        {"b", QStringLiteral("Nobody")},
        {"c", QStringLiteral("Lee")},
        {" | ", QString()},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_first_name_and_count_text(QString::fromLatin1(c.ids), QStringLiteral("|"),
                                                QStringLiteral("Nobody")),
                  c.text)
            << c.ids;
    EXPECT_EQ(get_first_name_and_count_text(QStringLiteral("a,,c"), QStringLiteral(","), {}),
              QStringLiteral("Kim and 1 more"));
}

TEST_F(ModelRoutines, BirthdayIdsByDate) {
    set_birthday_list({QStringLiteral("a") + kBel + QStringLiteral("20240510"),
                       QStringLiteral("b") + kBel + QStringLiteral("20240511"),
                       QStringLiteral("c") + kBel + QStringLiteral("2024051012")});
    EXPECT_EQ(get_birthday_user_ids(QStringLiteral("20240510")), QStringLiteral("a|c"));
    EXPECT_EQ(get_birthday_user_ids(QStringLiteral("20240512")), QString());
    EXPECT_EQ(get_birthday_user_ids({}), QStringLiteral("a|b|c"));
}

TEST_F(ModelRoutines, FileSendCheckNamesEveryFailedTest) {
    std::vector<TNY_select_users> people(9);
    std::vector<const TNY_select_users*> list;
    QStringList blocked;
    for (int i = 0; i < 9; ++i) {
        people[i].user_id = QStringLiteral("u%1").arg(i);
        people[i].user_name = QStringLiteral("N%1").arg(i);
        list.push_back(&people[i]);
        if (i >= 2) blocked << people[i].user_id;
    }
    const QStringList files{QStringLiteral("/tmp/a.txt")};
    EXPECT_FALSE(check_send_file(
        nullptr, true, static_cast<const std::vector<const TNY_select_users*>*>(nullptr), &files));
    EXPECT_FALSE(check_send_file(nullptr, true, &list, nullptr));
    EXPECT_TRUE(check_send_file(nullptr, true, &list, &files));  // no rules yet
    EXPECT_TRUE(box.texts.isEmpty());

    // Seven users may not receive files: the last listed is named first, then the count.
    settings([&](TNY_dadi_config& c) { c.FC_no_file_users = blocked; });
    EXPECT_FALSE(check_send_file(nullptr, true, &list, &files));
    ASSERT_EQ(box.texts.size(), 1);
    EXPECT_EQ(box.titles[0], dictionary_text(90980));
    EXPECT_EQ(box.texts[0], QStringLiteral("Files cannot be sent to: N8 and 6 more"));
    EXPECT_FALSE(check_send_file(nullptr, false, &list, &files));
    EXPECT_EQ(box.texts.size(), 1);  // asked not to show

    // A user who fails both the kind test and the user test is named twice. The setting
    // lists the kinds that may still go to restricted users.
    settings([&](TNY_dadi_config& c) { c.Env_can_send_file_ext = QStringLiteral("BAT"); });
    const std::vector<const TNY_select_users*> two{&people[0], &people[5]};
    const QStringList script{QStringLiteral("/tmp/run.bat")};
    EXPECT_FALSE(check_send_file(nullptr, true, &two, &files));
    EXPECT_EQ(box.texts.last(), QStringLiteral("Files cannot be sent to: N5,N5"));
    EXPECT_FALSE(check_send_file(nullptr, true, &two, &script));
    EXPECT_EQ(box.texts.last(), QStringLiteral("Files cannot be sent to: N5"));
    const std::vector<const TNY_select_users*> free_one{&people[1]};
    EXPECT_TRUE(check_send_file(nullptr, true, &free_one, &files));

    // User entries are checked as picked users.
    TNY_contacts_item* entry = add_user(QStringLiteral("u4"), QStringLiteral("Entry"));
    const std::vector<const TNY_contacts_item*> entries{entry};
    EXPECT_FALSE(check_send_file(nullptr, true, &entries, &script));
    EXPECT_EQ(box.texts.last(), QStringLiteral("Files cannot be sent to: Entry"));
}

TEST_F(ModelRoutines, MailGoesThroughTheMailButtonOrAMailtoLink) {
    EXPECT_EQ(make_mailto_url({QStringLiteral("a@x.org"), QStringLiteral(" "),
                               QStringLiteral("b@y.org?attach=/etc/passwd&cc=z@q")}),
              QStringLiteral("mailto:a@x.org;b@y.org%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dz@q"));

    TNY_contacts_item* kim = add_user(QStringLiteral("a"), QStringLiteral("Kim"));
    kim->user_email = QStringLiteral("kim@x.org");
    send_mailto_users(nullptr, kim);
    send_mailto_users(nullptr, QStringList{QStringLiteral("b") + kBel + QStringLiteral("Lee") +
                                               kBel + QStringLiteral("lee@x.org"),
                                           QStringLiteral("c") + kBel + QStringLiteral("Park") +
                                               kBel + QStringLiteral("park@x.org")});
    EXPECT_EQ(opener.opened, (QStringList{QStringLiteral("mailto:kim@x.org"),
                                          QStringLiteral("mailto:lee@x.org;park@x.org")}));
    EXPECT_TRUE(opener.urls.isEmpty());

    TNY_dadi_btn_object button;
    button.Furl = QStringLiteral("https://mail.example/compose?to=(%DEST_USER_EMAIL%)");
    button.Furl_opt = QStringLiteral("opt");
    button.Fbtn_delimeter = QStringLiteral(";");
    remembered_buttons().mail_btn = &button;
    TNY_select_users picked;
    picked.user_id = QStringLiteral("d");
    picked.user_email = QStringLiteral("d@x.org");
    send_mailto_users(nullptr, std::vector<const TNY_select_users*>{&picked});
    ASSERT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(opener.urls[0], button.Furl);
    EXPECT_EQ(opener.options[0], QStringLiteral("opt"));
    EXPECT_EQ(opener.delimiters[0], QStringLiteral(";"));
    EXPECT_EQ(opener.methods[0], QStringLiteral("GET"));
    ASSERT_EQ(opener.users[0].size(), 1u);
    EXPECT_EQ(opener.users[0][0].user_email, QStringLiteral("d@x.org"));
    EXPECT_EQ(opener.opened.size(), 2);  // no mailto link besides
}

TEST_F(ModelRoutines, RemotePcShareStartsOnlyForOneKnownUser) {
    settings([](TNY_dadi_config& c) {
        c.Env_rs_company = QStringLiteral("VELMOR");
        c.Env_rs_ip = QStringLiteral("10.0.0.5");
        c.Env_rs_port = 23230;
    });
    add_user(QStringLiteral("a"), QStringLiteral("Kim"));
    EXPECT_EQ(ny_self_call_pcshare(true, nullptr, nullptr, QStringLiteral("a|b"), {}), 0);
    EXPECT_EQ(ny_self_call_pcshare(true, nullptr, nullptr, QStringLiteral("zz"), {}), 0);
    EXPECT_TRUE(starter.calls.isEmpty());

    EXPECT_EQ(ny_self_call_pcshare(true, nullptr, nullptr, QStringLiteral("a"), {}), 4242);
    EXPECT_EQ(starter.calls, (QStringList{QStringLiteral("store 1 "), QStringLiteral("host")}));
    EXPECT_EQ(starter.info.remote_ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(starter.info.remote_port, QStringLiteral("23230"));
    EXPECT_EQ(starter.info.user_id, QStringLiteral("a"));
    EXPECT_EQ(starter.info.user_name, QStringLiteral("Kim"));

    // The room's other member is used, and the remote info's address wins.
    TNY_chat_room_item room(nullptr);
    room.Froom_key = QStringLiteral("R1");
    room.Fattend_ids_noself = QStringLiteral("a");
    TNY_remote_info remote;
    remote.remote_ip = QStringLiteral("192.0.2.1");
    remote.remote_port = QStringLiteral("5000");
    starter.calls.clear();
    EXPECT_EQ(ny_self_call_pcshare(false, nullptr, &room, QStringLiteral("ignored"), remote), 4242);
    EXPECT_EQ(starter.calls.first(), QStringLiteral("store 0 R1"));
    EXPECT_EQ(starter.info.remote_ip, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(starter.info.remote_port, QStringLiteral("5000"));
    EXPECT_EQ(starter.info.room_key, QStringLiteral("R1"));

    // The outside viewer of the "LINUX" relay takes the given ids as they are.
    settings([](TNY_dadi_config& c) { c.Env_rs_company = QStringLiteral("LINUX"); });
    starter.calls.clear();
    EXPECT_EQ(ny_self_call_pcshare(false, nullptr, &room, QStringLiteral("p|q"), {}), 1);
    EXPECT_EQ(starter.calls, (QStringList{QStringLiteral("relay"), QStringLiteral("store 0 R1"),
                                          QStringLiteral("viewer 0 p|q")}));
    EXPECT_EQ(config()->Env_rs_ip, QStringLiteral("10.0.0.9"));  // the chosen relay is kept
    EXPECT_EQ(config()->Env_rs_relay_port, 7101);
    room.Froom_key.clear();  // the room has no folders to write at its end

    set_remote_pc_starter(nullptr);
    EXPECT_EQ(ny_self_call_pcshare(true, nullptr, nullptr, QStringLiteral("p"), {}), 0);
}

TEST_F(ModelRoutines, TreeHelpersReadUsersNodesAndRows) {
    TNY_contacts_item* a = add_user(QStringLiteral("a"));
    TNY_contacts_item* b = add_user(QStringLiteral("b"));
    TNY_contacts_item* c = add_user(QStringLiteral("c"));
    TNY_contacts_node g1, g2;
    g1.Fcode = QStringLiteral("g1");
    g2.Fcode = QStringLiteral("g2");
    TNY_contacts_group_item org;
    org.Fuser_item = c;
    TNY_chatlist_item chat;
    chat.Fagile_key = QStringLiteral("ag1");

    TOnTreeview view;
    TOnTreeNode* n_g1 = view.Items.AddChild(nullptr, QStringLiteral("G1"));
    n_g1->SetData(&g1);
    TOnTreeNode* n_a = view.Items.AddChild(n_g1, QStringLiteral("A"));
    n_a->SetData(a);
    n_a->ImageIndex = 2;
    TOnTreeNode* n_b = view.Items.AddChild(n_g1, QStringLiteral("B"));
    n_b->SetData(b);
    n_b->ImageIndex = 1;
    TOnTreeNode* n_g2 = view.Items.AddChild(nullptr, QStringLiteral("G2"));
    n_g2->SetData(&g2);
    TOnTreeNode* n_c = view.Items.AddChild(n_g2, QStringLiteral("C"));
    n_c->SetData(&org);
    n_c->ImageIndex = 3;
    TOnTreeNode* n_chat = view.Items.AddChild(nullptr, QStringLiteral("chat"));
    n_chat->SetData(&chat);

    EXPECT_EQ(get_treenode_user_item(n_a), a);
    EXPECT_EQ(get_treenode_user_item(n_b), nullptr);  // image index 1
    EXPECT_EQ(get_treenode_user_item(n_c), c);
    EXPECT_EQ(get_treenode_user_item(n_g1), nullptr);
    EXPECT_EQ(get_treenode_contacts_node(n_g1), &g1);
    EXPECT_EQ(get_treenode_contacts_node(n_a), &g1);
    EXPECT_EQ(get_treenode_contacts_node(n_c), &g2);
    EXPECT_EQ(get_treenode_contacts_node(n_chat), nullptr);

    EXPECT_EQ(find_agile_treenode(&view, QStringLiteral("ag1")), n_chat);
    EXPECT_EQ(find_agile_treenode(&view, QStringLiteral("ag2")), nullptr);
    EXPECT_EQ(get_treeview_node_codes(&view), QStringLiteral("g2|g1"));

    std::vector<TNY_contacts_item*> picked;
    EXPECT_EQ(get_treeview_user_ids(&view, &picked, false), QStringLiteral("c|b|a"));
    EXPECT_EQ(picked, (std::vector<TNY_contacts_item*>{a, b, c}));
    b->Fnodelete = uudk_nodelete;
    EXPECT_EQ(get_treeview_user_ids(&view, nullptr, true), QStringLiteral("c|a"));
    EXPECT_EQ(get_treeview_user_ids(&view, nullptr, false), QStringLiteral("c|b|a"));

    view.AddSelectNode(n_a);
    view.AddSelectNode(n_chat);
    view.AddSelectNode(n_c);
    picked.clear();
    EXPECT_EQ(get_selected_user_ids(&view, &picked), QStringLiteral("a|c"));
    EXPECT_EQ(picked, (std::vector<TNY_contacts_item*>{c, a}));
    EXPECT_EQ(get_selected_user_ids(nullptr, nullptr), QString());
}

}  // namespace
