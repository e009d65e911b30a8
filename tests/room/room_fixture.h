// The logged-in client of the chat tests (kim at an NS peer over loopback, files in a
// temporary folder) with the chat room windows installed, the open-window registry, scripted
// dialogs, and the main window's calls recorded: work messages, custom lines and hints
// (side->calls).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "../messages/messages_fixture.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/date_time.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/form_list.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "peers/ns_peer.h"
#include "room/chat_form.h"
#include "room/chat_form_calls.h"
#include "room/chat_form_install.h"
#include "room/chat_form_open.h"
#include "rows/chat_line_builder.h"

class RoomTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        if (HasFatalFailure()) return;
        update_config([](TNY_dadi_config& c) {
            c.Env_language_name = QStringLiteral("English");
            c.Env_chat_font_name = QStringLiteral("NanumGothic");
            c.Env_chat_font_size = 10;  // the settings file's default
            c.Env_use_save_option = 0;
            c.Env_send_file_yes = true;
            // The window colours as the settings file gives them when it names none.
            c.Env_chat_edit_color = 0x00F9F9FA;
            c.Env_chat_btns_back_color = c.Env_chat_btns_back_color_dark = clNone;
            c.Env_chat_back_color = c.Env_chat_back_color_dark = clNone;
        });
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            dir.path() + "/kim/prog/");
        set_form_skin_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR));
        side->tab_follows_lines =
            false;  // the main window shows no room: receipts come from windows
        for (const QString& id : TChatSide::known_users()) make_chat_user(id);
        set_form_list(&forms);
        install_chat_room_windows();
        TNY_chat_room_form_calls c;
        c.ns = [this] { return &side->ns(); };
        c.push_work_message = [this](int cmd, const QString& key, const QString& text,
                                     const QString& data) {
            work << QStringLiteral("%1:%2:%3:%4").arg(cmd).arg(key, text, data);
        };
        c.add_chat_custom_msg = [this](TNY_chat_room_item*, const QString& kind,
                                       const QString& id) { side->calls << kind + ":" + id; };
        c.network_alive = [](const QString&) { return true; };
        set_chat_room_form_calls(c);
    }
    void TearDown() override {
        std::vector<QPointer<TFM_chat>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chat = qobject_cast<TFM_chat*>(w)) windows.emplace_back(chat);
        for (auto& w : windows) delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        set_chat_room_form_calls({});
        set_form_list(nullptr);
        set_clock({});
        script.reset();
        ChatTest::TearDown();
    }

    // A registered user who may be chatted with.
    static TNY_contacts_item* make_chat_user(const QString& id, bool chat_enabled = true) {
        TNY_contacts_item* u = known_user(id);
        u->user_f_status = QStringLiteral("A");
        u->user_chat_enabled = chat_enabled;
        return u;
    }
    static TNY_chat_open_users users_of(const QStringList& ids) {
        TNY_chat_open_users users;
        for (const QString& id : ids) users.contacts.push_back(find_contacts_item_of_id(id));
        return users;
    }
    static TFM_chat* chat_of(TNY_form* form) { return qobject_cast<TFM_chat*>(form); }
    // The room's window, opened plainly and shown.
    TFM_chat* open_shown(const QString& key, const QString& ids, int type) {
        TNY_chat_room_item* room = side->room(key, ids, type);
        TFM_chat* chat =
            chat_of(PL_show_chat_form(room, false, ucom_plain, nullptr, {}, {}, false, {}));
        if (chat) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(chat));
        }
        return chat;
    }
    static int chat_window_count() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TFM_chat*>(w) && !qobject_cast<TFM_chat*>(w)->closing();
        return n;
    }
    // A line of another member of the room, pushed by the peer and handled.
    bool push_line(int chat_cmd, TNY_chat_room_item* room, const QString& sender,
                   const QString& content, const QString& line_key) {
        TNY_chat_packet_fields f =
            record(chat_cmd, room->room_key(), room->Fattend_ids, sender, content, line_key);
        f.room_type = room->Froom_type;
        return push(f);
    }
    static TNY_chat_params line(const QString& key, const QString& type, const QString& sender,
                                const QString& text) {
        TNY_chat_params p;
        p.line_key = key;
        p.chat_type = type;
        p.send_id = p.send_name = sender;
        p.chat_data = p.last_chat_data = text;
        p.utc_line_numdate = p.last_line_numdate = QStringLiteral("20261219090000000");
        p.unread_count = 2;
        return p;
    }
    // A point on the text of a shown line (null when the line is not laid out).
    static QPoint line_point(TOnChatView* view, const QString& key) {
        view->refresh_force();
        QApplication::processEvents();
        const TNYChatLineInfo* line = find_chat_line_of_key(view, key);
        if (!line || !line->DrawLineInfo) return {};
        const auto& runs = line->DrawLineInfo->ChatLines;
        for (const auto& run : runs)
            if (run.kind == rvdtkNone) return {run.Left + 3, run.Top + 2 - view->get_vert_pos()};
        // A line of parts (a reply's quote and text): its last part.
        if (!runs.empty())
            return {runs.back().Left + 3, runs.back().Top + 2 - view->get_vert_pos()};
        return {};
    }
    // A right click on the line's text, as the user gives it.
    static void right_click(TFM_chat* chat, const QString& key) {
        const QPoint at = line_point(chat->VIEW_chat, key);
        ASSERT_FALSE(at.isNull()) << key.toStdString();
        QTest::mouseClick(chat->VIEW_chat, Qt::RightButton, {}, at);
    }
    static void pump(int ms) { QTest::qWait(ms); }
    // A default emoticon of the name and index, a small picture registered in the table; the
    // picker's line for it goes into picked.
    void default_emoticon(const QString& name, int index, TNYChatLineInfo& picked) {
        const QString file = dir.path() + "/" + name + ".png";
        QImage face(16, 16, QImage::Format_ARGB32);
        face.fill(Qt::yellow);
        ASSERT_TRUE(face.save(file));
        eml_emoticons().add_emoticon(7, name, file, index);
        picked.extra_w().Subject = "default";
        picked.extra_w().image_key = name;
        picked.image_index = index;
    }
    static void grab(QWidget* w, const char* name) {
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QString::fromLatin1(name) + ".png");
    }

    std::unique_ptr<TNY_dialog_script> script = std::make_unique<TNY_dialog_script>();
    TNY_form_list forms;
    QStringList work;
};
