// A stand-in chat tab for the input and sending tests: kim logged in at an NS peer, a room
// shown, the input, send button, transcript and reply bar of the tab in one window, the
// sender and the input line bound to them, scripted dialogs, and what the tab was asked to do
// recorded (memo windows, web windows, custom lines, hints).
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "../messages/messages_fixture.h"
#include "chat_typing.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/ny_form.h"
#include "messages/window_calls.h"
#include "model/chat_room_item.h"
#include "model/contacts_item.h"
#include "model/select_users.h"
#include "ns/chat_packet.h"
#include "room/chat_form_calls.h"
#include "rows/chat_line_builder.h"
#include "views/chat_input.h"
#include "views/chat_send.h"

// The sender and the input reach the room, the server link and the tab through callbacks that
// SetUp points at this fixture. A test can therefore change room, network or a single callback
// while it runs, and the next call sees the change.
class ChatTabTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be tested
        // here before its members are used.
        if (HasFatalFailure()) return;
        // The settings are in place before any widget is built, so the widgets start from this
        // language and these fonts.
        update_config([](TNY_dadi_config& c) {
            c.Env_language_name = QStringLiteral("English");
            c.Env_chat_font_name = QStringLiteral("NanumGothic");
            c.Env_font_name = QStringLiteral("NanumGothic");
            c.Env_send_file_yes = true;
        });
        set_image_directory(QStringLiteral("default"), QStringLiteral(NY_PROGRAM_DIR),
                            dir.path() + "/kim/prog/");
        // Marks each known user as present and able to chat before the room is made from three of
        // them.
        for (const QString& id : TChatSide::known_users()) user(id);
        room = side->room("R_TAB", "kim|lee|park", 2);

        window = std::make_unique<TNY_form>();
        window->setObjectName("FM_main");
        window->resize(520, 420);
        // The layout and the widgets below are children of the window. Resetting the window frees
        // them all, and the raw pointers in this class are then no longer valid.
        auto* box = new QVBoxLayout(window.get());
        VIEW_chat = new TOnChatView(window.get());
        reply_bar = new QWidget(window.get());
        reply_bar->setFixedHeight(24);
        // The reply bar starts hidden, so the layout gives it no height until something shows it.
        reply_bar->hide();
        ED_chat = new TOnChatRichEdit(window.get());
        ED_chat->setFixedHeight(80);
        BTN_send = new QPushButton("Send", window.get());
        BTN_capture = new QPushButton("Capture", window.get());
        box->addWidget(VIEW_chat, 1);
        box->addWidget(reply_bar);
        box->addWidget(ED_chat);
        box->addWidget(BTN_send);
        box->addWidget(BTN_capture);
        // The view gets the address of a member. style is declared before window and so is
        // destroyed after it.
        VIEW_chat->SetStyle(&style);
        VIEW_chat->SelfUserId = "kim";
        // A file to be sent is noted by its line key here, which lets a test see that it was
        // queued without an upload.
        VIEW_chat->OnAddFileQueue = [this](TNYChatLineInfo* L, TNYChatDrawLineInfo*) {
            queued << L->Linekey;
        };

        sender.controls = {window.get(), ED_chat, VIEW_chat, reply_bar, BTN_capture};
        // The room is looked up at each call instead of being stored, so the code under test
        // notices when it changes.
        sender.calls.room = [this] { return room; };
        sender.calls.ns = [this] { return &side->ns(); };
        sender.calls.network_alive = [this](const QString&) { return network; };
        sender.calls.add_chat_custom_msg = [this](TNY_chat_room_item*, const QString& kind,
                                                  const QString& id) {
            asked_of_tab << kind + ":" + id;
        };
        // Lines are really added to the visible transcript, so tests can count them there.
        sender.calls.add_chat_at_chat_tab = [this](TNY_chat_params& p) {
            return add_chat(VIEW_chat, room, p, nullptr, false);
        };
        sender.calls.show_send_msg_form = [this](const QString& ids, const QString& body) {
            asked_of_tab << "memo:" + ids + ":" + body;
        };
        sender.calls.show_web_form = [this](const QString& key, const QString& options,
                                            const QString& url) {
            asked_of_tab << "web:" + key + ":" + options + ":" + url;
        };
        // Does nothing, so a sending test is not held up by a hint.
        sender.calls.wait_hint = [] {};
        // The input keeps using sender and record, so it has to be gone before they are. TearDown
        // sees to that by resetting the window first.
        input = new TNY_chat_tab_input(ED_chat, BTN_send, &sender, &record, window.get());
        input->calls.room = [this] { return room; };
        input->calls.ns = [this] { return &side->ns(); };
        input->calls.show_send_msg_to_room = [this](TNY_chat_room_item*, const QString& mode) {
            asked_of_tab << "to_room:" + mode;
        };
        window->show();
        // Positions on the screen and the keyboard focus mean something only once the window is
        // exposed, so this wait comes before both.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ED_chat->setFocus();
        ED_chat->setReadOnly(false);
    }
    // The order matters. The window goes first, while the room, the peer and the dialog script
    // that its callbacks use still exist. Objects marked with deleteLater() are then flushed,
    // since no event loop would run for them later. The base is taken down last.
    void TearDown() override {
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        script.reset();
        ChatTest::TearDown();
    }

    // Changes the shared record of the user and hands it back, so the result can also be passed
    // on, for example as the user to mention.
    static TNY_contacts_item* user(const QString& id) {
        TNY_contacts_item* u = known_user(id);
        u->user_f_status = QStringLiteral("A");
        u->user_chat_enabled = true;
        return u;
    }
    void type(const QString& text) { type_into_chat_input(ED_chat, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(ED_chat, k, m);
    }
    // The text of a received record as the other members read it.
    static QString content(const TNY_chat_packet_fields& f) {
        // Builds the packet again from its fields and splits it as a receiver does. A packet that
        // cannot be split gives "unreadable", which fails the comparison instead of passing as an
        // empty line.
        TNY_info_chat_record back;
        return recieved_splite_chat_record(make_chat_packet(f), back) ? back.chat_data_desc
                                                                      : QString("unreadable");
    }
    // The options of a line of the room (its kind empty, no upper room).
    static QString json(const QString& targets, const QString& thread,
                        const QString& key = "R_TAB") {
        // The text is compared as a whole, so the order of the keys counts. json("park", "") gives
        // agileCode "R_TAB", targetID "park" and an empty threadKey. The three values are filled
        // in by one arg() call, so a percent sign in one of them is not taken for a place marker.
        return QStringLiteral(
                   "{\"chatGubun\":\"\",\"agileCode\":\"%1\",\"upperRoomKey\":\"\","
                   "\"sendDevice\":\"P\",\"targetID\":\"%2\",\"open_title\":\"\","
                   "\"agile_title\":\"\",\"open_owner\":\"\",\"threadKey\":\"%3\"}")
            .arg(key, targets, thread);
    }
    // Runs the event loop for a fixed time. It suits checks that something does not happen; for
    // something expected, waiting on the condition is quicker and steadier.
    static void pump(int ms) { QTest::qWait(ms); }
    void grab(const char* name) {
        window->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + QString::fromLatin1(name) +
                            ".png");
    }

    // Created with the fixture, so it is ready before SetUp and can answer any dialog a test
    // brings up.
    std::unique_ptr<TNY_dialog_script> script = std::make_unique<TNY_dialog_script>();
    TNY_chat_room_item* room = nullptr;
    TOnChatStyle style;
    std::unique_ptr<TNY_form> window;
    TOnChatView* VIEW_chat = nullptr;
    QWidget* reply_bar = nullptr;
    TOnChatRichEdit* ED_chat = nullptr;
    QPushButton *BTN_send = nullptr, *BTN_capture = nullptr;
    TNY_chat_tab_sender sender;
    TNY_chat_tab_view_record record;
    TNY_chat_tab_input* input = nullptr;  // owned by the input box
    bool network = true;
    // Requests are stored as one text each, with a prefix for the kind: "memo:ids:body",
    // "web:key:options:url" or "to_room:mode".
    QStringList asked_of_tab, queued;
};
