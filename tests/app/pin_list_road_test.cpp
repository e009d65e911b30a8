// The room list's pin command in the assembled client against the local servers: the pins the
// server answered with, those a command made, those the server pushed and those the next
// login's room list marks are one list, which the next pin or unpin builds on.
#include <QMenu>
#include <QSystemTrayIcon>

#include "cleo_client.h"
#include "layout/list_menus.h"
#include "main/main_menus.h"
#include "model/chat_room_lists.h"

namespace {

class PinListRoad : public CleoClient {
protected:
    void SetUp() override {
        CleoClient::SetUp();
        control = true;
        for (const char* key : {"ROOM_PIN_A", "ROOM_PIN_B", "ROOM_PIN_C", "ROOM_PIN_R"})
            extra_rooms.append(QJsonObject{{"key", key},
                                           {"title", QString::fromLatin1(key).mid(5)},
                                           {"members", QJsonArray{"demo1", "demo3"}}});
        ASSERT_TRUE(start_client({rule("FUNC_CHAT_1"), rule("FUNC_MSG_1")},
                                 "\n[chat]\nchat_use_open_window=0\n"));
        ASSERT_TRUE(log_in());
        form->resize(1000, 700);
        ASSERT_TRUE(start_button_ran());
        ASSERT_TRUE(show_chat_tab());
        over(form->main_layout().TR_chat_list);
    }
    TNY_chatlist_item* row(const QString& key) {
        return painted_row(form->main_layout().TR_chat_list, key);
    }
    // The row's pin shown as the server last said.
    bool pinned_shown(const QString& key, bool pinned) {
        return run_until(
            [&] {
                TNY_chatlist_item* r = row(key);
                return r && r->Fuse_pin == pinned;
            },
            10000);
    }
    // The pin item of the row's right-click menu.
    void pin_by_menu(const QString& key) {
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        over(list);
        TNY_chatlist_item* r = row(key);
        ASSERT_TRUE(r) << qPrintable(key);
        const TRect t = r->Ftitle_rect;
        QTest::mouseClick(list, Qt::RightButton, {}, QPoint(t.Left + 5, (t.Top + t.Bottom) / 2));
        QMenu* menu = form->main_layout().menus().PM_view_chat_list;
        ASSERT_TRUE(run_until([&] { return menu->isVisible(); }, 3000));
        QAction* item = menu->findChild<QAction*>("PM_view_chat_list_pin");
        ASSERT_TRUE(item && item->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    // The rooms of the first count rows of the list, top down.
    QStringList first_rooms(int count) {
        QStringList keys;
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        for (TOnTreeNode* n = list->Items.GetFirstNode(); n && keys.size() < count;
             n = n->GetNext())
            if (TNY_chatlist_item* r = row_of(n); r && r->Flineinfo) keys << r->Flineinfo->Linekey;
        return keys;
    }
    // The newest pin list the servers got, once there are count of them.
    std::string newest_pins(int count) {
        QStringList bodies;
        run_until(
            [&] {
                bodies = json_seen("4686").filter(QRegularExpression("^json "));
                return bodies.size() >= count;
            },
            10000);
        if (bodies.size() != count) return std::to_string(bodies.size()) + " pin lists";
        const QString json = bodies.last().mid(5);
        return QJsonDocument::fromJson(json.toUtf8())
            .object()
            .value("room_keys")
            .toString()
            .toStdString();
    }
    // The server tells the client its pins.
    bool server_pins(const QString& keys) {
        const QJsonObject o{{"result", "100"}, {"chat_gubun", "chat"}, {"room_keys", keys}};
        return tell_servers("push demo1 4686 " + QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
};

TEST_F(PinListRoad, EachPinAndUnpinBuildsOnThePinsTheServerLastGave) {
    // Two rooms pinned in a row: the second list keeps the first room.
    ASSERT_NO_FATAL_FAILURE(pin_by_menu("ROOM_PIN_A"));
    EXPECT_EQ(newest_pins(1), "ROOM_PIN_A");
    ASSERT_TRUE(pinned_shown("ROOM_PIN_A", true));
    ASSERT_NO_FATAL_FAILURE(pin_by_menu("ROOM_PIN_B"));
    EXPECT_EQ(newest_pins(2), "ROOM_PIN_B|ROOM_PIN_A");
    ASSERT_TRUE(pinned_shown("ROOM_PIN_B", true));

    // Pins the server pushed: unpinning A from A|B|C leaves C|B.
    ASSERT_TRUE(server_pins("ROOM_PIN_A|ROOM_PIN_B|ROOM_PIN_C"));
    ASSERT_TRUE(pinned_shown("ROOM_PIN_C", true));
    ASSERT_NO_FATAL_FAILURE(pin_by_menu("ROOM_PIN_A"));
    EXPECT_EQ(newest_pins(3), "ROOM_PIN_C|ROOM_PIN_B");
    ASSERT_TRUE(pinned_shown("ROOM_PIN_A", false));

    // With A|B from the server, pinning R puts it first: R|B|A.
    ASSERT_TRUE(server_pins("ROOM_PIN_A|ROOM_PIN_B"));
    ASSERT_TRUE(pinned_shown("ROOM_PIN_C", false));
    ASSERT_TRUE(pinned_shown("ROOM_PIN_A", true));
    ASSERT_NO_FATAL_FAILURE(pin_by_menu("ROOM_PIN_R"));
    EXPECT_EQ(newest_pins(4), "ROOM_PIN_R|ROOM_PIN_B|ROOM_PIN_A");
    EXPECT_TRUE(pinned_shown("ROOM_PIN_R", true));
    EXPECT_EQ(pinned_chat_rooms().join('|').toStdString(), "ROOM_PIN_R|ROOM_PIN_B|ROOM_PIN_A");

    // The next login's room list brings the pins back, and the next pin builds on them.
    QMenu* tray = form->TRAY_velmor->contextMenu();
    tray->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(run_until([tray] { return tray->isVisible(); }, 3000));
    QTest::mouseClick(tray, Qt::LeftButton, {},
                      tray->actionGeometry(form->menus().PM_tray_logout).center());
    ASSERT_TRUE(run_until([&] { return form->visible_card() == mc_login; }, 10000));
    ASSERT_TRUE(log_in());
    ASSERT_TRUE(start_button_ran());
    ASSERT_TRUE(show_chat_tab());
    over(form->main_layout().TR_chat_list);
    for (const char* key : {"ROOM_PIN_R", "ROOM_PIN_B", "ROOM_PIN_A"})
        EXPECT_TRUE(pinned_shown(key, true)) << key;
    EXPECT_TRUE(pinned_shown("ROOM_PIN_C", false));
    // They stand first, in their pin order.
    EXPECT_EQ(first_rooms(3).join('|').toStdString(), "ROOM_PIN_R|ROOM_PIN_B|ROOM_PIN_A");
    QStringList pins = pinned_chat_rooms();
    pins.sort();
    EXPECT_EQ(pins.join('|').toStdString(), "ROOM_PIN_A|ROOM_PIN_B|ROOM_PIN_R");
    ASSERT_NO_FATAL_FAILURE(pin_by_menu("ROOM_PIN_C"));
    const std::string sent = newest_pins(5);
    EXPECT_EQ(sent.substr(0, 11), "ROOM_PIN_C|") << sent;
    EXPECT_EQ(sent.size(), std::string("ROOM_PIN_C|ROOM_PIN_R|ROOM_PIN_B|ROOM_PIN_A").size())
        << sent;
}

// Pins the server pushed put their rooms first, above the newer rooms.
TEST_F(PinListRoad, PinsTheServerPushedPutTheirRoomsAtTheTop) {
    ASSERT_TRUE(row("ROOM_PIN_C"));
    ASSERT_NE(first_rooms(1), QStringList{"ROOM_PIN_C"});
    ASSERT_TRUE(server_pins("ROOM_PIN_C"));
    ASSERT_TRUE(pinned_shown("ROOM_PIN_C", true));
    EXPECT_TRUE(run_until([&] { return first_rooms(1) == QStringList{"ROOM_PIN_C"}; }, 5000))
        << qPrintable(first_rooms(1).join(','));
}

}  // namespace
