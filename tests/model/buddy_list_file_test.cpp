// The saved buddy list: the exact XML lines, the no-save and sync kinds, the JSON of the buddy
// group, escaping, and the round trip of a 1,000-buddy tree through the reader.
#include "model/buddy_list_file.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/contacts_node.h"
#include "model/model_fixture.h"

namespace {

class BuddyList : public ModelTest {
protected:
    TNY_contacts_item blank_entry;  // an entry without an id; outlives the tree
    TNY_contacts_node root;

    TNY_contacts_node* group(TNY_contacts_node* parent, const QString& code, const QString& caption,
                             TNY_no_work_type kind = buddy_save) {
        return TNY_contacts_node::add_grop_node(code, caption, kind, parent, parent->Flevel + 1, 0,
                                                nullptr, false, false, true, {}, 0, {});
    }
    TNY_contacts_node* user(TNY_contacts_node* parent, const QString& id, const QString& name,
                            TNY_no_work_type kind = buddy_save) {
        TNY_contacts_item* e = find_contacts_item_of_id(id);
        if (!e) e = add_user(id, name);
        return TNY_contacts_node::add_grop_node(id, {}, kind, parent, parent->Flevel + 1, 0, e,
                                                false, false, true, {}, 0, {});
    }
    static QJsonArray chat_array(const QString& json) {
        return QJsonDocument::fromJson(json.toUtf8()).object().value("chat").toArray();
    }
    // Registry entries by id, as a reader's lookup.
    static TNY_contacts_item* registered(const QString& id, const QString&) {
        return find_contacts_item_of_id(id);
    }
};

TEST_F(BuddyList, EmptyTreeAndTheDocumentedExample) {
    EXPECT_EQ(root.get_save_buddy_xml(), "<contacts type=\"P\" name =\"\">\r\n</contacts>");
    EXPECT_EQ(root.get_save_buddy_json(), "{\"chat\":[]}");

    TNY_contacts_node* chat = group(&root, "chat", "Buddies");
    TNY_contacts_node* team = group(chat, "G1", "Team A");
    user(team, "u01", "User 1");
    EXPECT_EQ(root.get_save_buddy_xml(),
              "<contacts type=\"P\" name =\"\">\r\n"
              "\r\n"
              "<node gubun=\"G\" id=\"chat\" pid=\"\" name=\"Buddies\" level=\"1\">\r\n"
              "\r\n"
              "<node gubun=\"G\" id=\"G1\" pid=\"chat\" name=\"Team A\" level=\"2\">\r\n"
              "<node gubun=\"U\" id=\"u01\" name=\"User 1\" pid=\"G1\" level=\"3\"/>\r\n"
              "</node>\r\n"
              "</node>\r\n"
              "</contacts>");
    EXPECT_EQ(root.get_save_buddy_json(),
              "{\"chat\":[{\"g_depth\":\"2\",\"item_seq\":\"0\",\"name\":\"Team A\",\"id\":\"G1\","
              "\"upper_g_id\":\"chat\",\"gubun\":\"3\",\"reg_u_id\":\"me\",\"subArray\":[{\"u_id\":"
              "\"u01\",\"g_depth\":\"3\",\"item_seq\":\"0\",\"id\":\"u01\",\"upper_g_id\":\"G1\","
              "\"gubun\":\"0\",\"reg_u_id\":\"me\"}]}]}");
}

TEST_F(BuddyList, SaveKindsBlankIdsTrimmingAndAddressBookContacts) {
    TNY_contacts_node* chat = group(&root, "chat", "Buddies");
    TNY_contacts_node* hidden = group(chat, "H", "Hidden", buddy_no_save);
    user(hidden, "kim", "Kim");
    TNY_contacts_node* synced = group(chat, "S", "  Spaced  ", buddy_save_sync);
    user(synced, "lee", "Lee", buddy_save_sync);
    blank_entry.user_id = " ";
    blank_entry.user_name = "Nobody";
    ASSERT_NE(TNY_contacts_node::add_grop_node(" ", {}, buddy_save, synced, 3, 0, &blank_entry,
                                               false, false, true, {}, 0, {}),
              nullptr);
    TNY_contacts_item* book = add_user("book", "Book Person");
    book->user_gubun = " 4 ";
    book->user_tel_mobile = "010";
    TNY_contacts_node::add_grop_node("book", {}, buddy_save, synced, 3, 0, book, false, false, true,
                                     {}, 0, {});
    group(chat, "E", "Empty", buddy_no_save_self);

    const QString xml = root.get_save_buddy_xml();
    EXPECT_FALSE(xml.contains("Hidden"));
    EXPECT_FALSE(xml.contains("kim"));
    EXPECT_FALSE(xml.contains("Empty"));
    EXPECT_FALSE(xml.contains("Nobody"));
    EXPECT_TRUE(
        xml.contains("<node read=\"N\" gubun=\"G\" id=\"S\" pid=\"chat\" name=\"Spaced\" "
                     "level=\"2\">"));
    EXPECT_TRUE(xml.contains(
        "<node read=\"N\" gubun=\"U\" id=\"lee\" name=\"Lee\" pid=\"S\" level=\"3\"/>"));

    const QJsonArray chat_items = chat_array(root.get_save_buddy_json());
    ASSERT_EQ(chat_items.size(), 2);  // the hidden group with its user, the synced group
    EXPECT_EQ(chat_items[0]["name"], "Hidden");
    EXPECT_EQ(chat_items[0]["subArray"][0]["u_id"], "kim");
    const QJsonObject s = chat_items[1].toObject();
    EXPECT_EQ(s["name"], "  Spaced  ");
    const QJsonArray members = s["subArray"].toArray();
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1]["u_id"], " ");
    EXPECT_EQ(members[2]["gubun"], "1");
    EXPECT_EQ(members[2]["u_cel_phone"], "010");
    EXPECT_EQ(members[2]["name"], "Book Person");
    // The pairs keep their documented order.
    const QString text = root.get_save_buddy_json();
    const qsizetype at = text.indexOf("\"u_fax_number\"");
    ASSERT_GE(at, 0);
    EXPECT_LT(at, text.indexOf("\"u_company_name\"", at));
    EXPECT_LT(text.indexOf("\"u_birth\"", at), text.indexOf("\"reg_u_id\"", at));
}

TEST_F(BuddyList, MarkUpInNamesIsEscapedAndReadBack) {
    TNY_contacts_node* chat = group(&root, "chat", "A&B <\"team\">");
    user(chat, "u&1", "Kim \"K\" <&>\r\n\tSecond\x01line");
    const QString xml = root.get_save_buddy_xml();
    EXPECT_TRUE(xml.contains("name=\"A&amp;B &lt;&quot;team&quot;&gt;\""));
    EXPECT_FALSE(xml.contains("<&>"));

    TNY_contacts_node back;
    QString name_seen;
    ASSERT_TRUE(read_save_buddy_xml(xml, &back, [&](const QString& id, const QString& name) {
        name_seen = name;
        return find_contacts_item_of_id(id);
    }));
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.subitems()[0]->Fcaption, "A&B <\"team\">");
    ASSERT_EQ(back.subitems()[0]->count(), 1);
    EXPECT_EQ(back.subitems()[0]->subitems()[0]->Fdata, find_contacts_item_of_id("u&1"));
    EXPECT_EQ(name_seen, "Kim \"K\" <&>\r\n\tSecond\x01line");
}

TEST_F(BuddyList, ThousandBuddiesRoundTrip) {
    TNY_contacts_node* chat = group(&root, "chat", "Buddies");
    for (int g = 0; g < 40; ++g) {
        TNY_contacts_node* team =
            group(chat, QStringLiteral("G%1").arg(g), QStringLiteral("팀 %1").arg(g),
                  g % 5 == 0 ? buddy_save_sync : buddy_save);
        TNY_contacts_node* sub =
            g % 4 == 0 ? group(team, QStringLiteral("S%1").arg(g), "Sub") : team;
        for (int u = 0; u < 25; ++u) {
            const int n = g * 25 + u;
            user(u % 2 ? sub : team, QStringLiteral("user%1").arg(n),
                 QStringLiteral("이름 %1").arg(n));
        }
    }
    const QString xml = root.get_save_buddy_xml();
    TNY_contacts_node back;
    ASSERT_TRUE(read_save_buddy_xml(xml, &back, registered));

    const auto a = root.snapshot();
    const auto b = back.snapshot();
    ASSERT_EQ(a.size(), b.size());
    int users = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].code.toStdString());
        EXPECT_EQ(a[i].code, b[i].code);
        EXPECT_EQ(a[i].group, b[i].group);
        EXPECT_EQ(a[i].level, b[i].level);
        EXPECT_EQ(a[i].depth, b[i].depth);
        EXPECT_EQ(a[i].no_work, b[i].no_work);
        EXPECT_EQ(a[i].data, b[i].data);
        if (a[i].group) EXPECT_EQ(a[i].caption, b[i].caption);
        users += a[i].group ? 0 : 1;
    }
    EXPECT_EQ(users, 1000);
    EXPECT_EQ(back.get_save_buddy_xml(), xml);
    EXPECT_EQ(back.get_save_buddy_json(), root.get_save_buddy_json());
}

TEST_F(BuddyList, ReaderRefusesOtherDocumentsAndSurvivesBrokenOnes) {
    TNY_contacts_node back;
    EXPECT_FALSE(read_save_buddy_xml("<other/>", &back, registered));
    EXPECT_FALSE(read_save_buddy_xml("", &back, registered));
    EXPECT_EQ(back.count(), 0);
    add_user("kim");
    // Unknown users are left out; a truncated document keeps what was read.
    EXPECT_TRUE(read_save_buddy_xml(
        "<contacts><node gubun=\"G\" id=\"g\" level=\"x\"><node gubun=\"U\" id=\"ghost\"/>"
        "<node gubun=\"U\" id=\"kim\" level=\"2\"/><node gubun=\"G\" id=\"h\"",
        &back, registered));
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.subitems()[0]->Flevel, 1);
    ASSERT_GE(back.subitems()[0]->count(), 1);  // the cut-off group may or may not be read
    EXPECT_EQ(back.subitems()[0]->subitems()[0]->Fu_id, "kim");
    // Nesting deeper than the cap is cut off instead of building an unbounded chain.
    QString deep = "<contacts>";
    for (int i = 0; i < 500; ++i) deep += QStringLiteral("<node gubun=\"G\" id=\"d%1\">").arg(i);
    TNY_contacts_node deep_root;
    EXPECT_TRUE(read_save_buddy_xml(deep, &deep_root, registered));
    int depth = 0;
    for (const TNY_contacts_node* n = &deep_root; n->count() > 0; n = n->subitems()[0]) ++depth;
    EXPECT_LE(depth, kMaxBuddyListDepth);
    EXPECT_GT(depth, 10);
}

}  // namespace
