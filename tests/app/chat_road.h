// The chat road's fixture: the assembled client logged in as demo1 against the local servers
// (their control input on), with Cleo (demo3), a second client in a process of its own
// (chat_listener) who reads what she is shown, and the steps a person takes in a room's window.
#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "assembled_client.h"
#include "chat_typing.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/person_menus.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "model/chat_room_item.h"
#include "ns/ns_client.h"
#include "room/chat_form.h"
#include "room/thread_form.h"

namespace {

// What Cleo's client printed of one chat record.
struct TSeen {
    int chat_cmd = 0;
    QString chat_type, room_key, line_key, sender, text;
};

class ChatRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        // The drawn skin beside the program: pictures, bubbles and the emoticon set.
        ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        // A small company's chat, memo and file rules; files up to 100 MB.
        const QJsonArray rules = {rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"), rule("FUNC_FILE_1"),
                                  rule("FUNC_FILE_2", "100"),
                                  rule("FUNC_CLASS_1", "MEMBER=TRUE,FILE=TRUE")};
        control = true;
        ASSERT_TRUE(start_client(rules));
        ASSERT_TRUE(log_in());
        start_cleo();
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }
    void TearDown() override {
        // The script stays while the windows close: a question one of them asks then is
        // cancelled, where a real dialog would wait for nobody.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        script.reset();
        if (cleo.state() != QProcess::NotRunning) {
            cleo.closeWriteChannel();
            if (!cleo.waitForFinished(3000)) cleo.kill();
        }
        if (HasFailure()) {
            for (const QString& l : log->lines()) qInfo().noquote() << l;
            qInfo().noquote() << "servers:" << servers.readAllStandardError();
        }
        AssembledClient::TearDown();
    }

    void start_cleo() {
        cleo.setProgram(NY_CHAT_LISTENER);
        cleo.setArguments({dir.path() + "/cleo", "demo3", QString::number(ports.value("ns")),
                           "demo1=Ada Demo", "demo3=Cleo Demo"});
        cleo.start();
        ASSERT_TRUE(run_until([&] { return read_cleo(), cleo_ready; }, 15000))
            << qPrintable(QString::fromUtf8(cleo.readAllStandardError()));
    }
    // Takes in what Cleo's client printed.
    void read_cleo() {
        while (cleo.canReadLine()) {
            const QString l = QString::fromUtf8(cleo.readLine()).chopped(1);
            if (l == "ready") cleo_ready = true;
            if (l.startsWith("memo ")) cleo_memos.append(l.mid(5).split('\t'));
            if (l.startsWith("reaction ")) cleo_reactions.append(l.mid(9).split('\t'));
            if (l.startsWith("status ")) cleo_statuses.append(l.mid(7).split('\t'));
            if (!l.startsWith("line ")) continue;
            const QStringList f = l.mid(5).split('\t');
            if (f.size() < 6) continue;
            QString text = f.mid(5).join('\t');
            text.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\");
            seen.push_back({f[0].toInt(), f[1], f[2], f[3], f[4], text});
        }
    }
    // Waits until Cleo got a record that passes the test.
    bool cleo_got(const std::function<bool(const TSeen&)>& test, int ms = 10000) {
        return run_until(
            [&] {
                read_cleo();
                return std::any_of(seen.begin(), seen.end(), test);
            },
            ms);
    }

    TOnTreeviewWidget* buddy() { return form->main_layout().TR_user_buddy; }
    // The chat window of Cleo's room, opened by a double click on her row.
    TFM_chat* open_chat_with_cleo() { return open_chat_from_buddy_tree("My team", "Cleo Demo"); }
    static bool chat_window_open() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible()) return true;
        return false;
    }
    static void type(TOnChatRichEdit* edit, const QString& text) {
        type_into_chat_input(edit, text);
    }
    // Types the line, sends it with Enter and waits until Cleo got it; its record (no line key
    // when she got nothing).
    // A file of size bytes chosen in the file button's dialog; true once Cleo got its record.
    bool send_file_by_button(TFM_chat* chat, const QString& name, int size) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(QByteArray(size, 'q'));
        f.close();
        script->answer(umk_ok, path, udk_file_dialog);
        QTest::mouseClick(chat->BTN_file, Qt::LeftButton);
        return cleo_got(
            [&](const TSeen& s) { return s.chat_cmd == 15035 && s.text.contains(name); });
    }
    TSeen send_to_cleo(TFM_chat* chat, const QString& text) {
        type(chat->ED_chat, text);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        const auto is = [&](const TSeen& s) { return s.text == text; };
        if (!cleo_got(is)) return {};
        return *std::find_if(seen.begin(), seen.end(), is);
    }
    // Cleo's line into the room; server_key: its key is left to the server.
    void cleo_says(const QString& room_key, const QString& text, bool server_key = false) {
        cleo.write(("say " + room_key + "\tdemo1|demo3\t" + text +
                    (server_key ? "\tserver-key" : "") + "\n")
                       .toUtf8());
    }
    // The newest transcript line with the text, waited for; null when none came.
    static TNYChatLineInfo* shown_line(TFM_chat* chat, const QString& text) {
        TNYChatLineInfo* found = nullptr;
        run_until(
            [&] {
                for (int i = chat->VIEW_chat->LineCount() - 1; i >= 0 && !found; --i)
                    if (TNYChatLineInfo* l = chat->VIEW_chat->GetChatLineInfo(i);
                        l && l->Text == text)
                        found = l;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // A right click on the text of the newest line with the text; true once the line menu
    // opened.
    static bool right_click_line(TFM_chat* chat, const QString& text) {
        TNYChatLineInfo* l = shown_line(chat, text);
        if (!l || !l->DrawLineInfo) return false;
        chat->VIEW_chat->refresh_force();
        QApplication::processEvents();
        QPoint at;
        for (const auto& run : l->DrawLineInfo->ChatLines)
            if (run.kind == rvdtkNone) {
                at = QPoint(run.Left + 3, run.Top + 2 - chat->VIEW_chat->get_vert_pos());
                break;
            }
        QTest::mouseClick(chat->VIEW_chat, Qt::RightButton, {}, at);
        return chat->PM_chat_popup_menu->isVisible();
    }
    // Cleo says the line into the chat window's room and the user answers it from the line's
    // hover bar; the reply once it carries its thread's key (null when it does not come), the
    // key of Cleo's line in root_key.
    TNYChatLineInfo* reply_to_cleo(TFM_chat* chat, const QString& line, const QString& answer,
                                   QString& root_key) {
        cleo_says(chat->room_item()->room_key(), line);
        TNYChatLineInfo* root = shown_line(chat, line);
        if (!root) return nullptr;
        root_key = root->Linekey;
        TOnChatView* v = chat->VIEW_chat;
        for (int y = 2; y < v->height() && chat->FC_hover_linekey != root_key; y += 4)
            QTest::mouseMove(v, QPoint(v->width() / 2, y));
        if (!chat->PA_more->isVisible()) return nullptr;
        QTest::mouseClick(chat->BTN_line_reply, Qt::LeftButton);
        if (!chat->PA_chat_reply->isVisible()) return nullptr;
        type(chat->ED_chat, answer);
        QTest::keyClick(chat->ED_chat, Qt::Key_Return);
        TNYChatLineInfo* reply = nullptr;
        run_until(
            [&] {
                for (int i = v->LineCount() - 1; i >= 0 && !reply; --i)
                    if (TNYChatLineInfo* l = v->GetChatLineInfo(i); l && l->line_type == u"RP")
                        reply = l;
                return reply && !reply->extra().ThreadKey.isEmpty();
            },
            10000);
        return reply && !reply->extra().ThreadKey.isEmpty() ? reply : nullptr;
    }
    // The thread window that the thread item of the reply line's menu opens (null for none).
    static TFM_thread* open_thread_of(TFM_chat* chat, const QString& reply_text) {
        if (!right_click_line(chat, reply_text) || !chat->PM_popup_chat_thread->isVisible())
            return nullptr;
        QTest::mouseClick(
            chat->PM_chat_popup_menu, Qt::LeftButton, {},
            chat->PM_chat_popup_menu->actionGeometry(chat->PM_popup_chat_thread).center());
        TFM_thread* thread = nullptr;
        run_until([&] { return thread = shown_window<TFM_thread>(); }, 5000);
        return thread;
    }
    // The texts of the transcript's lines, in order.
    static QStringList texts(TOnChatView* view) {
        QStringList out;
        for (int i = 0; i < view->LineCount(); ++i)
            if (const TNYChatLineInfo* l = view->PeekChatLineInfo(i)) out << l->Text;
        return out;
    }
    // Logs out as a person does from a desktop shortcut: a second start of the program with
    // the word LOGOUT, which the running copy receives.
    bool log_out() {
        form->PL_copy_data(QStringLiteral("LOGOUT"));
        return run_until([&] { return form->visible_card() == mc_login; }, 10000);
    }
    static void grab_window(QWidget* w, const QString& name) {
        QDir().mkpath(NY_SCREENS_DIR);
        w->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }

    void seen_once_in_opened_window(bool known, const QString& text);
    void upload_cut_by_kill(const QString& name, bool gone, QString& room_key, QString& path);
    // The uploads whose end the file server holds now (-1: no answer).
    int held_uploads() {
        QStringList said;
        if (!tell_servers("held", &said)) return -1;
        const QStringList held = said.filter(QRegularExpression("^held \\d+$"));
        return held.isEmpty() ? -1 : held.back().mid(5).toInt();
    }

    // The NS drops demo1's link; true once the client renewed it (its room windows closed).
    bool renew_link() {
        if (!tell_servers("drop demo1")) return false;
        // The renewal closes the room windows first.
        if (!run_until([] { return !chat_window_open(); }, 15000)) return false;
        return run_until(
            [] {
                return ns_client()->Connected() && !ns_client()->reconnecting() &&
                       !chat_window_open();
            },
            20000);
    }

    // Once the renewal closed the room's window before and the link is up again, the room's
    // window: the one a line of Cleo's opened again, or opened from her row; null when none.
    TFM_chat* room_after_renewal(const QPointer<TFM_chat>& before) {
        if (!run_until(
                [&] {
                    return before.isNull() && ns_client()->Connected() &&
                           !ns_client()->reconnecting();
                },
                20000))
            return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top); w && w->isVisible()) return w;
        return open_chat_with_cleo();
    }

    // Each of demo1's room line files, opened.
    void for_each_line_file(const std::function<void(TNY_sqlite_db&)>& fn) {
        QDirIterator it(dir.path(), {"chat_room_demo1.db"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            TNY_sqlite_db db;
            if (db.open(it.next(), config()->Env_db_encrypt ? db_session_key() : QByteArray(),
                        false))
                fn(db);
        }
    }
    // The first column of the rows the statement reads in demo1's local files (:room bound to
    // the room's key, :text to the text when the statement names it).
    QStringList stored(const char* sql, const QString& room_key, const QString& text = {}) {
        QStringList out;
        for_each_line_file([&](TNY_sqlite_db& db) {
            TNY_sqlite_statement st = db.prepare(sql);
            st.bind(":room", room_key);
            if (QByteArray(sql).contains(":text")) st.bind(":text", text);
            while (st.next()) out << st.text(0);
        });
        return out;
    }
    // The texts of the room's lines in demo1's local files, in key order.
    QStringList stored_texts(const QString& room_key) {
        return stored(
            "SELECT chat_contents FROM tbl_chat_line_recv WHERE room_key = :room ORDER BY "
            "length(line_key), line_key",
            room_key);
    }

    static QStringList numbered_lines(const QString& head, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << head + QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
        return out;
    }
    // True when the servers keep exactly count lines holding part.
    bool servers_keep(const QString& part, int count) {
        QStringList kept;
        return tell_servers("lines", &kept) && kept.filter(part).size() == count;
    }
    // Cleo's lines one at a time, as she types them (her client reads its input a block at a
    // time); true once the servers keep them all, before demo1 comes back.
    bool cleo_says_while_away(const QString& room_key, const QStringList& lines,
                              const QString& head) {
        for (const QString& line : lines) {
            cleo_says(room_key, line);
            run_until([] { return false; }, 20);
        }
        return run_until([&] { return servers_keep(head, int(lines.size())); }, 20000);
    }
    // demo1 says "before the break" to Cleo, closes the room and logs out; Cleo says the lines
    // meanwhile; demo1 logs in again. key: the room's key.
    void away_while_cleo_talks(const QStringList& away, QString& key) {
        TFM_chat* chat = open_chat_with_cleo();
        ASSERT_NE(chat, nullptr);
        const TSeen own = send_to_cleo(chat, "before the break");
        ASSERT_FALSE(own.line_key.isEmpty());
        key = own.room_key;
        ASSERT_TRUE(
            run_until([&] { return stored_texts(key).contains("before the break"); }, 10000));
        chat->close();
        ASSERT_TRUE(run_until([&] { return !chat_window_open(); }, 5000));
        ASSERT_TRUE(log_out());
        ASSERT_TRUE(cleo_says_while_away(key, away, "away line "));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(run_until([&] { return row(buddy(), "My team"); }, 10000));
    }

    // The key demo1 left to the server for the line with the text, as the servers got it;
    // empty when no such packet came.
    QString sent_key_of(const QString& text) {
        QStringList packets;
        if (!tell_servers("packets 5003", &packets)) return {};
        static const QRegularExpression key(QStringLiteral("NO_LINE_KEY_demo1[0-9]+"));
        for (const QString& p : packets)
            if (p.contains(text))
                if (const QRegularExpressionMatch m = key.match(p); m.hasMatch())
                    return m.captured();
        return {};
    }
    // The state a kill leaves when it came between a line's sending and the server's answer
    // with its key: the line stays under the key it was sent under (the one the servers got
    // with it), in both local files.
    int forget_server_key(const QString& room_key, const QString& line_key, const QString& sent) {
        if (sent.isEmpty()) return 0;
        int changed = 0;
        QDirIterator it(dir.path(), {"*.db"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            TNY_sqlite_db db;
            if (!db.open(it.next(), config()->Env_db_encrypt ? db_session_key() : QByteArray(),
                         false))
                continue;
            for (const char* table : {"tbl_chat_line_recv", "tbl_chat_line_srh"}) {
                if (db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = '%1'")
                                  .arg(QLatin1String(table))) != u"1")
                    continue;
                TNY_sqlite_statement st =
                    db.prepare(QStringLiteral("UPDATE %1 SET line_key = :sent WHERE room_key = "
                                              ":room AND line_key = :key")
                                   .arg(QLatin1String(table)));
                st.bind(":sent", sent);
                st.bind(":room", room_key);
                st.bind(":key", line_key);
                if (st.exec()) changed += db.changes();
            }
        }
        return changed;
    }

    // demo1 says the line to Cleo in the open room, waits until its local file holds it,
    // closes the room and logs out; the line as Cleo got it (no key when a step failed).
    TSeen say_then_log_out(TFM_chat* chat, const QString& text) {
        const TSeen own = send_to_cleo(chat, text);
        if (own.line_key.isEmpty() ||
            !run_until([&] { return stored_texts(own.room_key).endsWith(text); }, 10000))
            return {};
        chat->close();
        if (!run_until([&] { return !chat_window_open(); }, 5000) || !log_out()) return {};
        return own;
    }
    // The state a kill leaves when it came after a line was stored but before the link took
    // it: the room's local file holds it under its key left to the server, the servers never
    // had it. A copy of the own line of key from with the text; the rows added.
    int store_unsent_row(const QString& room_key, const QString& from, const QString& key,
                         const QString& text) {
        const char* columns =
            "room_key, line_key, reply_line_key, svr_update, line_num_date, line_number, "
            "chat_read, unread_count, chat_send_id, chat_send_name, chat_send_date, chat_type, "
            "chat_font_name, chat_font_size, chat_font_color, chat_font_style, chat_contents, "
            "chat_etc1, chat_etc2, chat_etc3, chat_etc4, chat_etc5";
        int added = 0;
        for_each_line_file([&](TNY_sqlite_db& db) {
            TNY_sqlite_statement st = db.prepare(
                QStringLiteral("INSERT INTO tbl_chat_line_recv (%1) SELECT room_key, :key, "
                               "reply_line_key, svr_update, line_num_date, line_number, "
                               "chat_read, unread_count, chat_send_id, chat_send_name, "
                               "chat_send_date, chat_type, chat_font_name, chat_font_size, "
                               "chat_font_color, chat_font_style, :text, chat_etc1, chat_etc2, "
                               "chat_etc3, chat_etc4, chat_etc5 FROM tbl_chat_line_recv WHERE "
                               "room_key = :room AND line_key = :from")
                    .arg(QLatin1String(columns)));
            st.bind(":key", key);
            st.bind(":text", text);
            st.bind(":room", room_key);
            st.bind(":from", from);
            if (st.exec()) added += db.changes();
        });
        return added;
    }
    // The keys of the room's lines with the text in demo1's local files.
    QStringList stored_keys(const QString& room_key, const QString& text) {
        return stored(
            "SELECT line_key FROM tbl_chat_line_recv WHERE room_key = :room AND "
            "chat_contents = :text",
            room_key, text);
    }
    // The middle of the line's error button, brought into sight; null when it shows none.
    static QPoint error_button(TOnChatView* view, const QString& key) {
        if (!view->find_linekey(key, true, false)) return {};
        view->refresh_force();
        QApplication::processEvents();
        const TNYChatLineInfo* line = view->find_linekey(key, false, false);
        const auto* boxes = line ? view->GetLinkinfo(line->LineNo) : nullptr;
        if (!boxes) return {};
        for (const TNYChatLinkInfo& b : *boxes) {
            if (b.kind != rvlkError) continue;
            const QPoint p(b.Left + b.Width / 2, b.Top + b.Height / 2 - view->get_vert_pos());
            if (const TNYChatLinkInfo* at = view->link_at(p.x(), p.y());
                at && at->kind == rvlkError)
                return p;
        }
        return {};
    }
    // A memo to Cleo, opened by the memo entry of her row's menu in the buddy list; null when
    // it did not come up with its body loaded.
    QPointer<TFM_send_msg> open_memo_to_cleo() {
        if (!choose_person(buddy(), "My team", "Cleo Demo")) return {};
        TOnTreeNode* cleo_row = row(buddy(), "Cleo Demo");
        TNY_person_menus& menus = form->main_layout().person_menus();
        QTest::mousePress(buddy(), Qt::RightButton, {}, on_row(buddy(), cleo_row), apart());
        if (!run_until([&] { return menus.PM_user_buddy->isVisible(); }, 3000)) return {};
        menus.PM_user_buddy->setActiveAction(menus.PM_user_msg);
        QTest::keyClick(menus.PM_user_buddy, Qt::Key_Return);
        QPointer<TFM_send_msg> memo;
        run_until(
            [&] {
                memo = shown_window<TFM_send_msg>();
                return memo && memo->showing_end && memo->DED_content->loaded();
            },
            15000);
        return memo && memo->showing_end && memo->DED_content->loaded() ? memo : nullptr;
    }
    // What a memo window that was to send shows of its send, for a failure's message.
    QString send_state(const TFM_send_msg* memo) const {
        if (!memo) return QStringLiteral("the window is gone");
        QString s = QStringLiteral("sending %1, sent %2, file work %3;")
                        .arg(memo->FC_sending)
                        .arg(memo->FC_send_ok)
                        .arg(memo->LV_files->IsFileWork());
        for (int i = 0; i < memo->LV_files->LineCount(); ++i)
            if (const TNYChatLineInfo* l = memo->LV_files->GetChatLineInfo(i))
                s += QStringLiteral(" %1: state %2").arg(l->Text).arg(int(l->DownloadState));
        for (const TNY_dialog_question& q : script->asked())
            s += QStringLiteral("; asked \"%1\"").arg(q.text("title"));
        return s;
    }
    int cleo_count(const QString& text) {
        read_cleo();
        return int(std::count_if(seen.begin(), seen.end(),
                                 [&](const TSeen& s) { return s.text == text; }));
    }

    QProcess cleo;
    bool cleo_ready = false;
    std::vector<TSeen> seen;
    // The memos Cleo's client got: key, sender, subject and file list each.
    QList<QStringList> cleo_memos;
    QList<QStringList> cleo_reactions;  // room key, line key, who reacted, the line's reactions
    QList<QStringList> cleo_statuses;   // user id, status message
    std::unique_ptr<TNY_dialog_script> script = std::make_unique<TNY_dialog_script>();
};

}  // namespace
