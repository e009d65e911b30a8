// A host window with a transcript view bound to a room through the line handlers, the main
// window's services recorded (hints, opened addresses, work messages, web windows, reactions,
// questions) and the files in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "chat_view_clicks.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/ny_form.h"
#include "model/chat_room_item.h"
#include "views/line_handlers.h"

// Runs the real line handlers on a real view and replaces the services around them with lambdas
// that write each call into a list. A test adds a line, sends a click through the view's link
// event and then reads those lists to see what the handlers asked for. The answers the handlers
// get back, such as the token check or the line lookup, come from plain members that a test may
// change between clicks. Configuration, own user id, program path and login tokens are
// process-wide, so SetUp sets what it needs before the handlers exist.
struct TRecordedWork {
    int command = 0;
    // Shared ownership keeps the object alive for inspection after the handler has returned.
    std::shared_ptr<TNY_line_work_object> object;
    QString ids, data, temp;
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(dir.isValid());
        saved = *config();
        QDir().mkpath(dir.path() + "/prog");
        QDir().mkpath(dir.path() + "/down");
        set_program_path_override(dir.path() + "/prog/Tandrel6");
        set_folder_options({});
        set_own_user_id("kim");
        // Starts from default settings, so what the machine has configured cannot affect a test.
        // File transfers are pointed at the local host.
        update_config([this](TNY_dadi_config& c) {
            c = TNY_dadi_config();
            c.Env_download_file_yes = true;
            c.Env_downloadDir = dir.path() + "/down";
            c.Env_fs_ip = "127.0.0.1";
            c.Env_use_proxy = false;
            c.Env_language_name = "English";
        });
        host = std::make_unique<TNY_form>();
        host->resize(520, 420);
        view = new TOnChatView(host.get());
        // The view gets the address of a fixture member, which outlives it because TearDown
        // destroys the view together with its host.
        view->SetStyle(&style);
        view->resize(500, 400);
        host->show();
        room = std::make_unique<TNY_chat_room_item>(nullptr);
        ASSERT_TRUE(room->set_room_key("R_VIEW"));
        // These ids come back as the last field of a recorded reaction, as in
        // "R_VIEW,U1,good,DEL,kim|lee".
        room->set_attend_ids("kim|lee");
        TNY_line_handler_calls c;
        // Text and duration go into two lists that share an index. A test that clears only hints
        // puts them out of step.
        c.hint = [this](TNY_form*, const QString& text, const QString&, int ms, TNY_hint_icon) {
            hints << text;
            hint_ms << ms;
        };
        // Reports success, so the handler goes on as if the address had opened.
        c.shell_open = [this](const QString& target) {
            opened << target;
            return true;
        };
        c.push_work = [this](int command, std::shared_ptr<TNY_line_work_object> object,
                             const QString& ids, const QString& data, const QString& temp) {
            work.push_back({command, std::move(object), ids, data, temp});
        };
        c.run_explorer = [this](TNY_form*, const QString& url, const QString& options,
                                const QString& method) {
            explored << url + " [" + options + "] " + method;
        };
        c.show_web_window = [this](const QString& url, const QString& options, const QString& key,
                                   TNY_form*) { web << url + " [" + options + "] " + key; };
        c.send_reaction = [this](const QString& room_key, const QString& line_key,
                                 const QString& reaction, const QString&, const QString& action,
                                 const QString& ids, const QString&) {
            reactions << QStringList{room_key, line_key, reaction, action, ids}.join(',');
        };
        // The answer is has_line: with 1 a reply jump to a line that is not loaded queues a
        // reload, with 0 or -1 it only shows a hint.
        c.move_linekey = [this](const QString&, const QString&) { return has_line; };
        // Recorded as query and line key, for example "25023:U1".
        c.view_unread_count_list = [this](int query, TNY_form*, int, int, const QString& key,
                                          TNY_chat_room_item*, TOnChatView*) {
            unread << QString::number(query) + ":" + key;
        };
        c.confirm = [this](TNY_form*, const QString&) {
            ++asked;
            return confirm_answer;
        };
        c.get_ny_token = [this] { return token; };
        c.set_input_text = [this](const QString& text) { inputs << text; };
        // The room is handed over as a function, so the handlers ask for it when they need it
        // instead of keeping a pointer. Tests can still swap single services later through
        // handlers->calls.
        handlers = new TNY_line_handlers(
            host.get(), view, [this] { return room.get(); }, c);
        handlers->bind();
    }
    // The order matters: the handlers refer to the view and the room, so they go first, then the
    // host with its child view, then the room. The process-wide settings are put back last, when
    // nothing uses them any more.
    void TearDown() override {
        delete handlers;
        host.reset();
        room.reset();
        update_config([this](TNY_dadi_config& c) { c = saved; });
        set_rest_tokens({});
        set_program_path_override({});
    }

    // A file line of lee's as the transcript shows it.
    TNYChatLineInfo* file_line(const QString& name, const QString& key,
                               TNYChatDownloadState state = rdsNoDown, int days = 7) {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = key;
        d.sender_id = d.sender_name = "lee";
        d.real_date = "20261219100000";
        d.write_time = "10:00";
        d.display_left = true;
        // With 0 days a save click shows the expiry notice and the line's state becomes rdsExpire.
        d.file_day = days;
        d.file_svr_name = "svr_" + key + ".dat";
        d.ftp_kind = rdkDown;
        d.DownloadState = state;
        d.line_type = "F";
        TNYChatLineInfo* L = view->add_file(d, name, false);
        view->refresh_all(rf_None);
        return L;
    }
    TNYChatLineInfo* card(TNYChatAcceptKind kind, const QString& type, const QString& url,
                          const QString& sender = "lee") {
        TNYChatLineData d;
        init_chat_line_data(d);
        // Numbers the cards C1, C2 and so on within a test, so that no two share a line key.
        d.Linekey = "C" + QString::number(++cards_);
        d.sender_id = sender;
        d.AcceptKind = kind;
        d.line_type = type;
        d.url = url;
        return view->add_accept(d, "card", false);
    }
    // The default type stands for an ordinary message; tests pass "D" for a deleted line.
    TNYChatLineInfo* text_line(const QString& key, const QString& text, const QString& type = "U") {
        TNYChatLineData d;
        init_chat_line_data(d);
        d.Linekey = key;
        d.sender_id = "lee";
        d.line_type = type;
        return view->add_text(d, text, false);
    }
    // A click of the kind on the line, as the view reports it.
    void click(TNYChatLineInfo* L, TNYChatLinkKind kind, const QString& url = {},
               const QString& caption = {}) {
        TNYChatLinkInfo link;
        link.kind = kind;
        link.url = url;
        link.Caption = caption;
        link.LineNo = L->LineNo;
        link.LineKey = L->Linekey;
        // An assertion in a helper leaves only the helper, so the test itself carries on after
        // this failure.
        ASSERT_TRUE(view->OnLink);
        view->OnLink(view, L, L->DrawLineInfo, &link, caption, url);
    }
    // A left click of the mouse on the line's first box of the kind.
    bool press_box(TNYChatLineInfo* L, TNYChatLinkKind kind) {
        // Unlike click, this goes through the mouse and the drawn boxes, so it also covers how the
        // view itself fills in the link.
        return click_link_box(view, L, kind);
    }
    // Creates missing folders and replaces an existing file. The file is closed on return, so the
    // handlers find the complete contents.
    QString write_file(const QString& path, const QByteArray& bytes = "old") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Expected texts come from the same dictionary the program uses, so tests name a number and do
    // not depend on the wording.
    static QString text(int n) { return dictionary_text(n); }

    // Deleted with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    QStringList inputs;  // texts the host's input was given
    TNY_dadi_config saved;
    TOnChatStyle style;
    std::unique_ptr<TNY_form> host;
    TOnChatView* view = nullptr;
    std::unique_ptr<TNY_chat_room_item> room;
    TNY_line_handlers* handlers = nullptr;
    QStringList hints, opened, explored, web, reactions, unread;
    QList<int> hint_ms;
    std::vector<TRecordedWork> work;
    int has_line = 1, asked = 0, cards_ = 0;
    bool confirm_answer = false, token = true;
};
