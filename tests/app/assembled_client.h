// The client as run_client assembles it, logged in against the local servers of the demo
// organisation (started as their own program on free ports) and driven by input events only.
// Each test names the rules and the extra people its organisation grants.
#pragma once

#include <sys/prctl.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <functional>
#include <type_traits>
#include <vector>

#include "app/client_window.h"
#include "client_fixture.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "forms/form_list.h"
#include "forms/ny_form.h"
#include "forms/scheme_form.h"
#include "frame_clicks.h"
#include "layout/main_layout.h"
#include "layout/title_tab_buttons.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "main/main_login.h"
#include "model/chat_room_item.h"
#include "model/contacts_node.h"
#include "ns/link_alert_packet.h"
#include "ns/ns_client.h"
#include "peers/http_peer.h"
#include "room/chat_form.h"
#include "room/font_picker.h"
#include "trees/tree_interaction.h"

// Counts the paint events of the widgets it filters.
struct TPaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The visible top-level window of the type, or null.
template <class T>
T* shown_window() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
    return nullptr;
}

class AssembledClient : public ClientTest {
public:
    // A rule of the demo organisation's rule list.
    static QJsonObject rule(const char* code, const char* value1 = "") {
        return QJsonObject{
            {"code", code}, {"kind", "USER"}, {"name", code}, {"value1", value1}, {"value2", ""}};
    }
    // The rules a small company grants beside the demo's own: chat, memo, members' tabs.
    static QJsonArray company_rules() {
        return {rule("FUNC_CHAT_1"), rule("FUNC_MSG_1"), rule("FUNC_CLASS_1", "MEMBER=Y")};
    }

    // The organisation's server setting that has the login bring the own emoticon packs.
    static QJsonObject pack_sync_rule() {
        return QJsonObject{
            {"code", "FUNC_COMP_6"},
            {"kind", "COMP"},
            {"name", "Server settings"},
            {"value1", "TYPE=BOOLEAN,SECTION=program,IDENT=emoticon_use_sync,VALUE=TRUE,VERSION=1"},
            {"value2", ""}};
    }

    // Rooms the organisation holds beside the demo's own, as its "rooms" entries.
    QJsonArray extra_rooms;
    // Memos the organisation holds beside the demo's own, as its "memos" entries.
    QJsonArray extra_memos;
    // The organisation holds none of the demo's board rooms.
    bool no_boards = false;
    // The organisation keeps its link alerts on the clients, not on the query server as the
    // demo does.
    bool alerts_on_clients = false;
    // The demo's server settings stay among the rules (see start_client).
    bool server_settings = false;
    // The program starts as on a new PC, without a settings file (ini is not written): the
    // server address is then typed on the login card's settings.
    bool first_run = false;
    // The language of the texts (the dictionary's name).
    QByteArray language = "english";
    // The second value of the demo's function-button group ("LINK": the bar also carries the
    // link-alert list button); empty keeps the demo's.
    QString button_value2;
    // The main window's geometry file as a client that ran before left it (empty: none, and
    // the window is given a size of its own).
    QByteArray main_form_ini;

    // Starts the servers with the repository's demo organisation and these further rules
    // (a rule of the same code replaces the demo's), writes the client's settings (ini is
    // added) and makes the assembled window; false on failure.
    bool start_client(const QJsonArray& rules, const QByteArray& ini = {}) {
        QFile in(NY_DEMO_ORG);
        if (!in.open(QIODevice::ReadOnly)) return false;
        QJsonObject org = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray all;
        QStringList codes;
        for (const QJsonValue& r : rules) codes << r.toObject().value("code").toString();
        for (const QJsonValue& r : org.value("rules").toArray()) {
            const QString code = r.toObject().value("code").toString();
            // The demo's server settings reload the settings file at login, which would undo
            // what a test set in memory before it: a test that wants them names them.
            if (!codes.contains(code) && (server_settings || code != u"FUNC_COMP_6") &&
                (!alerts_on_clients || code != u"FUNC_COMP_39"))
                all.append(r);
        }
        for (const QJsonValue& r : rules) all.append(r);
        org["rules"] = all;
        QJsonArray rooms;
        for (const QJsonValue& r : org.value("rooms").toArray())
            if (!no_boards || r.toObject().value("kind").toString() != u"agile") rooms.append(r);
        for (const QJsonValue& r : extra_rooms) rooms.append(r);
        org["rooms"] = rooms;
        QJsonArray memos = org.value("memos").toArray();
        for (const QJsonValue& m : extra_memos) memos.append(m);
        org["memos"] = memos;
        if (!button_value2.isEmpty()) {
            QJsonArray buttons = org.value("buttons").toArray();
            for (qsizetype i = 0; i < buttons.size(); ++i) {
                QJsonObject b = buttons[i].toObject();
                b["value2"] = button_value2;
                buttons[i] = b;
            }
            org["buttons"] = buttons;
        }
        const QString data = dir.path() + "/demo_org.json";
        QFile out(data);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.write(QJsonDocument(org).toJson());
        out.close();
        if (!start_servers(data)) return false;
        if (!first_run)
            settings(
                "[dictionary]\nlanguage_name=" + language +
                "\n[system]\nds_ip=127.0.0.1\nds_port=" + QByteArray::number(ports.value("ds")) +
                "\n[general]\nauto_visible_tab_idx=0\nsave_user_id=1\n" + ini);
        start();
        install_client_process_calls();
        if (!main_form_ini.isEmpty()) {
            make_folder_tree();
            const QString forms = folder_tree().window_cache_dir;
            QFile geometry(forms + "/main_form.ini");
            if (!QDir().mkpath(forms) || !geometry.open(QIODevice::WriteOnly) ||
                geometry.write(main_form_ini) != main_form_ini.size())
                return false;
        }
        form = make_client_window({}, false);
        if (main_form_ini.isEmpty()) form->resize(420, 700);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) return false;
        // The first show's work message ends with the automatic-login check, which puts the
        // saved id into the id box: typing starts after it.
        if (!run_until([] { return config()->Env_latest_version == u"48"; }, 10000)) return false;
        run_until([] { return false; }, 100);
        return true;
    }

    // Types id and password on the login card and presses Enter; true once the main card shows
    // with the notification connection up.
    bool log_in(const QString& id = "demo1", const QString& password = "demo1pw") {
        TFM_main& w = *form;
        if (w.visible_card() != mc_login) return false;
        w.ED_user_id->clear();
        w.ED_password->clear();
        QTest::keyClicks(w.ED_user_id, id);
        QTest::keyClicks(w.ED_password, password);
        QTest::mouseClick(w.BTN_login, Qt::LeftButton);
        if (!run_until([&] { return w.visible_card() == mc_main; }, 30000) ||
            !run_until([] { return ns_client() && ns_client()->Connected(); }, 15000))
            return false;
        // A renewed link comes back sooner than the program's 3 s pause (the renewal runs on
        // this thread).
        ns_client()->Timings.reconnect_pause_ms = 300;
        // The login's default group gets its row at the top of the buddy tree with the server's
        // answer, and every row moves down then: clicks on rows come after it.
        run_until(default_group_shown, 5000);
        return true;
    }
    // The buddy tree holds the default group's row, or will get none (no chat groups: the
    // chat kind's node goes only once the default group is made).
    static bool default_group_shown() {
        TNY_contacts_node* root = self_tree_user_node;
        if (!root || root->count() == 0) return false;
        if (const TNY_contacts_node* group = root->find_group_node(dictionary_text(8100014), 0))
            return group->Ftreenode != nullptr;
        return !root->find_code(QStringLiteral("chat"));
    }

    // The login's start button (the first server button) has run: until then it may still
    // switch the list card under a test's clicks.
    bool start_button_ran() {
        return run_until([&] { return form->FC_final_work; }, 10000);
    }

    // The buttons the function bar carries once the packages arrived: the five list tabs, the
    // notices, the program button and the service group's button, with the link list, the
    // search window's and the alert box's buttons as the group's second value asks (the demo's:
    // search and alert box).
    qsizetype func_button_count() const {
        const QStringList asked =
            (button_value2.isEmpty() ? QStringLiteral("SEARCH,ALRAM") : button_value2).split(',');
        qsizetype n = 8;
        for (const char* extra : {"LINK", "SEARCH", "ALRAM"})
            if (asked.contains(QLatin1String(extra))) ++n;
        return n;
    }

    // Free ports now, one per server; the program refuses a port taken meanwhile and is
    // started again on fresh ones.
    bool start_servers(const QString& data) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QStringList args{"--data", data};
            if (control) args << "--control";
            if (!bot.isEmpty()) args << "--bot" << bot << "--bot-folder" << dir.path() + "/bot";
            args << server_args;
            ports.clear();
            for (const char* name : {"ds", "cs", "ns", "ps", "fs", "fetch", "http", "etc"}) {
                QTcpServer probe;
                if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
                ports[name] = probe.serverPort();
                args << "--port" << QString::fromLatin1(name) + "=" + QString::number(ports[name]);
            }
            // The servers end with the test program, also when it dies.
            servers.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            servers.start(NY_LOCAL_SERVERS, args);
            if (servers_ready()) {
                started_server_args = args;
                return true;
            }
            servers.waitForFinished(3000);
            if (!servers.readAllStandardError().contains("Address already in use")) return false;
        }
        return false;
    }
    // The servers started again as they were last started, on the same ports; true once ready.
    bool restart_servers() {
        servers.start(NY_LOCAL_SERVERS, started_server_args);
        return servers_ready();
    }
    // A loaded machine may take a while to bring the servers up: their "ready" is awaited for
    // 30 s while they run.
    bool servers_ready() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 30000 &&
               (servers.canReadLine() || servers.state() != QProcess::NotRunning)) {
            if (!servers.canReadLine()) servers.waitForReadyRead(1000);
            while (servers.canReadLine())
                if (servers.readLine().trimmed() == "ready") return true;
        }
        return false;
    }

    // An alert of the groupware from Ben to the user, pushed by the notification server through
    // the servers' control input.
    bool push_link_alert(const QString& to, const QString& key, const QString& subject,
                         const QString& contents) {
        TNY_link_alert_fields f;
        f.action = QStringLiteral("NEW");
        f.msg_key = key;
        f.sysname = QStringLiteral("Groupware");
        f.send_id = QStringLiteral("demo2");
        f.send_name = QStringLiteral("Ben Demo");
        f.subject = subject;
        f.url = QStringLiteral("NO_URL");
        f.contents = contents;
        f.recvids = to;
        return tell_servers("pushhex " + to.toUtf8() + " 9001 " +
                            make_link_alert_packet(f).mid(8).toHex());
    }
    // A command of the servers' control input (control set before the start); true on its
    // "ok", with the lines printed before it in answer.
    bool tell_servers(const QByteArray& command, QStringList* answer = nullptr) {
        servers.write(command + '\n');
        bool refused = false;
        const bool answered = run_until(
            [&] {
                while (servers.canReadLine()) {
                    const QString l = QString::fromUtf8(servers.readLine()).chopped(1);
                    if (l.startsWith("ok")) return true;
                    if (l.startsWith("no")) {
                        ADD_FAILURE() << qPrintable(l);
                        return refused = true;
                    }
                    if (answer) *answer << l;
                }
                return false;
            },
            15000);
        return answered && !refused;
    }

    // The packets of the command that the servers have received, once there is one (control
    // set); empty when none came within ms.
    QStringList wait_packets(const char* command, int ms = 15000) {
        QStringList seen;
        run_until(
            [&] {
                seen.clear();
                return tell_servers(QByteArray("packets ") + command, &seen) && !seen.isEmpty();
            },
            ms);
        return seen;
    }
    // The skin the build drew beside the test's program (before start_client).
    bool link_built_skin() {
        return QFileInfo(root + "skin").isSymLink() ||
               QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin");
    }

    // The JSON bodies of the command that the NS has received so far (control set).
    QStringList json_seen(const char* command) {
        QStringList out;
        tell_servers(QByteArray("json ") + command, &out);
        return out;
    }

    void TearDown() override {
        if (HasFailure() && log)
            for (const QString& l : log->lines()) qInfo().noquote() << l;
        // The user entries go with a logout, as they do in the program.
        if (form && form->visible_card() != mc_login) form->login().PL_logout(ulot_normal);
        if (form) release_client_window(form);
        if (servers.state() != QProcess::NotRunning) {
            servers.terminate();
            if (!servers.waitForFinished(5000)) servers.kill();
        }
        ClientTest::TearDown();
    }

    // Shows a list tab by its button on the function bar (found by its hint text).
    bool show_tab(int text, QWidget* card) {
        TNY_main_layout& m = form->main_layout();
        // The login's start button switches the card once: a click before it would be undone.
        start_button_ran();
        // Moved there from elsewhere: the window of an earlier test stood at the same place, and
        // a move to where the pointer already is brings no event.
        QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
        QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QList<TOnGraphicButton*> tabs;
        if (!bar || !run_until(
                        [&] {
                            tabs = bar->findChildren<TOnGraphicButton*>("BTN_func_server");
                            return bar->isVisible() && tabs.size() == func_button_count();
                        },
                        10000))
            return false;
        for (TOnGraphicButton* b : tabs)
            if (b->toolTip() == dictionary_text(text))
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        return run_until([&] { return m.PA_tab_card->currentWidget() == card; }, 5000);
    }

    // The chat card with one of its room lists (tab code "chat_open", "chat_agile", ..), by the
    // function bar and the list's tab button; true once that list is the current one.
    bool show_room_list(const char* code, TOnTreeviewWidget* list) {
        TNY_main_layout& m = form->main_layout();
        if (!show_tab(800010, m.CARD_tab_chat)) return false;
        TOnGraphicButton* tab = nullptr;
        if (!run_until(
                [&] {
                    for (TOnGraphicButton* b : m.title_tabs().FC_chat_tab_btns)
                        if (b->Code == QLatin1String(code) && b->isVisible()) tab = b;
                    return tab != nullptr;
                },
                5000))
            return false;
        QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
        return run_until([&] { return m.FC_current_treeview == list; }, 5000);
    }

    // The first column of each row of a query on one of the logged-in user's files.
    static QStringList column(const QString& path, const QString& sql) {
        TNY_sqlite_db db;
        if (!db.open(path, db_session_key(), false)) return {"open failed: " + db.error()};
        QStringList out;
        TNY_sqlite_statement st = db.prepare(sql);
        while (st.next()) out << st.text(0);
        if (!st.error().isEmpty()) out << "error: " + st.error();
        return out;
    }
    // The person's profile card once it shows (null when none shows within ms).
    static QWidget* shown_profile_card(const QString& user_id, int ms = 5000) {
        QWidget* card = nullptr;
        run_until(
            [&] {
                card = form_list() ? form_list()->find_profile_form(user_id) : nullptr;
                return card && card->isVisible();
            },
            ms);
        return card && card->isVisible() ? card : nullptr;
    }
    // A button of the function bar, once the pointer came over the buddy tree and the bar
    // shows (null when it does not or the button is hidden).
    template <class T = QWidget>
    T* function_bar_button(const char* name) {
        QWidget* tree = form->main_layout().TR_user_buddy;
        // From elsewhere: a move to where the pointer already is brings no event.
        QTest::mouseMove(tree, tree->rect().center());
        QTest::mouseMove(tree, QPoint(20, 4));
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        if (!bar || !run_until([bar] { return bar->isVisible(); }, 3000)) return nullptr;
        T* button = bar->findChild<T*>(QLatin1String(name));
        return button && button->isVisible() ? button : nullptr;
    }
    // The shown top-level window of class T (null for none).
    template <class T>
    static T* shown_window() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<T*>(top); w && w->isVisible()) return w;
        return nullptr;
    }
    // Runs step with the shown window of class T once it shows, tried every 100 ms at most tries
    // times: for a window that runs its own loop, opened by the input that follows.
    template <class T>
    static void once_window_shown(QObject* context, std::function<void(T*)> step, int tries = 150) {
        once_window_ready<T>(
            context, [](T*) { return true; }, std::move(step), tries);
    }
    // The same once ready(window) holds too, from the window's own loop (a step taken inside a
    // read's wait holds the read); a window shown but never ready is ended, so that the test
    // fails instead of waiting.
    template <class T>
    static void once_window_ready(QObject* context, std::function<bool(T*)> ready,
                                  std::function<void(T*)> step, int tries = 300) {
        QTimer::singleShot(100, context, [context, ready, step, tries] {
            T* w = shown_window<T>();
            if (w && ready(w)) {
                step(w);
                return;
            }
            if (tries > 0)
                once_window_ready<T>(context, ready, step, tries - 1);
            else if constexpr (std::is_base_of_v<TNY_form, T>)
                if (w) w->DialogResult = umk_cancel;
        });
    }
    // Clicks further apart than a double click.
    static int apart() { return QApplication::doubleClickInterval() + 50; }
    // The row whose text starts with text (groups carry their count behind the name).
    // A file written with the bytes and put on the clipboard as a file manager copies it: its
    // address, and its path as text. False when it could not be written.
    static bool copy_as_a_file_manager(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
        file.close();
        auto* copied = new QMimeData;
        copied->setUrls({QUrl::fromLocalFile(path)});
        copied->setText(path);
        QApplication::clipboard()->setMimeData(copied);
        return true;
    }
    static TOnTreeNode* row(TOnTreeviewWidget* tree, const QString& text) {
        for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
            if (n->Text.startsWith(text)) return n;
        return nullptr;
    }
    // The server button of the code on the function bar, the bar brought out by the pointer
    // (null when it does not come).
    TOnGraphicButton* func_button(const char* code) {
        TNY_main_layout& m = form->main_layout();
        QTest::mouseMove(m.TR_user_buddy, m.TR_user_buddy->rect().center());
        QTest::mouseMove(m.TR_user_buddy, QPoint(20, 4));
        TOnGraphicButton* found = nullptr;
        run_until([&] { return (found = func_button_now(code, true)) != nullptr; }, 10000);
        return found;
    }
    // The function bar's button of the code as the bar holds it now (the bar is made again when
    // the server's buttons come): null without one, or when shown is asked and the bar is hidden.
    TOnGraphicButton* func_button_now(const char* code, bool shown = false) {
        auto* bar = form->findChild<QWidget*>("PA_func_btns");
        const TNY_dadi_btn_object* object = func_btn_list().find_button(code);
        if (!bar || (shown && !bar->isVisible()) || !object) return nullptr;
        TOnGraphicButton* found = nullptr;
        for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
            if (func_btn_list().get_btn_info(b->property("Tag").toInt()) == object) found = b;
        return found;
    }
    // What a peer standing in for the web server was asked, without the profile pictures that
    // the lists ask the same server for (the demo's people have pictures there).
    static std::vector<THttpPeerRequest> web_requests(const THttpPeer& peer) {
        std::vector<THttpPeerRequest> asked;
        for (const THttpPeerRequest& r : peer.requests())
            if (!r.target.startsWith("/picture/")) asked.push_back(r);
        return asked;
    }
    // Makes the desktop opener a script in folder that appends each target it is given, one a
    // line, to the file it returns (opened_pages reads it); set_shell_programs("xdg-open",
    // "pkexec") puts the desktop's back.
    static QString record_opened_pages(const QString& folder) {
        const QString opener = folder + "/opener";
        if (!write_program(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.out\"\n")) return {};
        set_shell_programs(opener, "pkexec");
        return opener + ".out";
    }
    // A shell script of the owner's that the program can start; false when it was not written.
    static bool write_program(const QString& path, const QByteArray& script) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) return false;
        f.close();
        return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The pointer as the window system moves it: the cursor first, then the move.
    static void point_at(QWidget* w, QPoint at) {
        QCursor::setPos(w->mapToGlobal(at));
        QTest::mouseMove(w, at);
    }
    // The pointer down the transcript until the line bar stands at a line; true once it does.
    static bool line_bar_up(QWidget* view, const QWidget* bar) {
        for (int y = 2; y < view->height() && !bar->isVisible(); y += 4)
            point_at(view, QPoint(view->width() / 2, y));
        return bar->isVisible();
    }
    static QStringList opened_pages(const QString& file) {
        QFile out(file);
        return out.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    // Drags from a point of one widget to a point of another: the press, then a move past the
    // drag distance starts the drag. Offscreen windows have no system drag loop, so the drag's
    // events reach the window under the end point as the system would hand them over: enter,
    // a move, and the drop when the move was accepted (else a leave).
    // probe (when given) sees the drag once it started; accepted tells whether the drop was
    // allowed where it ended.
    static void drag_between(QWidget* from, QPoint start, QWidget* to, QPoint end,
                             const std::function<void(const QMimeData&)>& probe = {},
                             bool* accepted = nullptr) {
        QTest::mousePress(from, Qt::LeftButton, {}, start, apart());
        const QPointer<QWidget> target(to);
        if (accepted) *accepted = false;
        TNY_tree_drag_runner previous = set_tree_drag_runner(
            [target, end, probe, accepted](QWidget*, QMimeData* data, const QPixmap&,
                                           Qt::DropActions actions) {
                std::unique_ptr<QMimeData> owned(data);
                if (probe) probe(*data);
                if (!target) return Qt::IgnoreAction;
                QWidget* window = target->window();
                const QPointF at = window->mapFromGlobal(target->mapToGlobal(end));
                QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &enter);
                QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &move);
                if (accepted) *accepted = move.isAccepted();
                if (!move.isAccepted()) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(window, &leave);
                    return Qt::IgnoreAction;
                }
                QDropEvent drop(at, actions, data, Qt::LeftButton, {});
                QApplication::sendEvent(window, &drop);
                return drop.dropAction();
            });
        QTest::mouseMove(from, start + QPoint(0, QApplication::startDragDistance() + 4));
        QTest::mouseRelease(from, Qt::LeftButton, {},
                            start + QPoint(0, QApplication::startDragDistance() + 4));
        set_tree_drag_runner(std::move(previous));
    }
    // A point on the row's caption, left of its buttons.
    static QPoint on_row(TOnTreeviewWidget* tree, TOnTreeNode* n) {
        const TRect r = tree->DisplayRect(n);
        return QPoint(r.Left + r.Width() / 3, (r.Top + r.Bottom) / 2);
    }

    // Clicks into a control (its input, for edits and pages) and types there.
    static void type_into(QWidget* control, const QString& text) {
        QWidget* input = control->focusProxy() ? control->focusProxy() : control;
        control->window()->activateWindow();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
        input->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(input, text);
    }
    // Closes every other open window of the program, without their questions: one that still
    // asks (a memo with unsent text, left by a failed check) finds no answer and is cancelled
    // instead of waiting for one.
    void force_close_other_windows() {
        const TNY_dialog_script none;
        // A window's close may free others (its menus, a window it owns): each is checked as
        // it comes.
        QList<QPointer<QWidget>> tops;
        for (QWidget* top : QApplication::topLevelWidgets()) tops << top;
        for (QWidget* top : tops)
            if (top && top != form.get() && top->isVisible() && top->inherits("TNY_form")) {
                static_cast<TNY_form*>(top)->force_close = true;
                top->close();
            }
    }
    // Opens the group of the tree by a click and chooses the person in it by another; false
    // when either is not there.
    bool choose_person(TOnTreeviewWidget* tree, const QString& group, const QString& person) {
        TOnTreeNode* g = row(tree, group);
        if (!g) return false;
        if (!g->Expanded()) QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, g), apart());
        if (!run_until([g] { return g->Expanded(); }, 3000)) return false;
        TOnTreeNode* p = row(tree, person);
        if (!p) return false;
        QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, p), apart());
        return tree->Selected() == p;
    }
    // The shown chat window of the room of that key (null for none).
    static TFM_chat* shown_room_window(const QString& key) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_chat*>(top);
                w && w->isVisible() && w->room_item() && w->room_item()->room_key() == key)
                return w;
        return nullptr;
    }
    // The chat window with the person of the group, opened as a person does: a click opens the
    // group of the buddy tree when it is closed, a double click on the person's row opens the
    // window, which is then activated; null when it does not come up.
    TFM_chat* open_chat_from_buddy_tree(const QString& group, const QString& person) {
        TOnTreeviewWidget* tree = form->main_layout().TR_user_buddy;
        TOnTreeNode* g = row(tree, group);
        if (!g) return nullptr;
        if (!g->Expanded()) {
            QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, g), apart());
            if (!run_until([g] { return g->Expanded(); }, 3000)) return nullptr;
        }
        TOnTreeNode* p = row(tree, person);
        if (!p) return nullptr;
        QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, p), apart());
        TFM_chat* chat = nullptr;
        run_until(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* w = qobject_cast<TFM_chat*>(top);
                        w && w->isVisible() && w->room_item())
                        chat = w;
                return chat != nullptr;
            },
            5000);
        if (chat) {
            chat->activateWindow();
            QTest::qWaitForWindowActive(chat);
        }
        return chat;
    }
    // The window and, beside it, a menu or window that is open over it.
    void grab_with(const QString& name, QWidget* beside) {
        const QPixmap main = form->grab();
        const QPixmap other = beside ? beside->grab() : QPixmap();
        QImage all(main.width() + other.width(), std::max(main.height(), other.height()),
                   QImage::Format_ARGB32);
        all.fill(Qt::white);
        QPainter p(&all);
        p.drawPixmap(0, 0, main);
        if (beside) p.drawPixmap(main.width(), 0, other);
        p.end();
        QDir().mkpath(NY_SCREENS_DIR);
        all.save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }
    // Once the font picker that a click opens runs its loop: bold pressed, then OK (the picker
    // shown is grabbed as name); picked is set then.
    void pick_bold_font_later(const QString& name, bool& picked, int tries = 100) {
        QTimer::singleShot(50, form.get(), [this, name, &picked, tries] {
            TFM_view_font* f = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* v = qobject_cast<TFM_view_font*>(top); v && v->isVisible() && v->looping)
                    f = v;
            if (!f) {
                if (tries > 0) pick_bold_font_later(name, picked, tries - 1);
                return;
            }
            QTest::mouseClick(f->BTN_fontBold, Qt::LeftButton);
            if (!name.isEmpty()) grab_with(name, f);
            QTest::mouseClick(f->BTN_ok, Qt::LeftButton);
            picked = true;
        });
    }

    // Grabs the window into build/test/screens/<name>.png.
    void grab(const QString& name) {
        QDir().mkpath(NY_SCREENS_DIR);
        form->grab().save(QStringLiteral(NY_SCREENS_DIR "/") + name + ".png");
    }

    QProcess servers;
    QMap<QString, quint16> ports;
    bool control = false;     // the servers take load-run commands (tell_servers)
    QString bot;              // the demo person the servers log in as their bot (none when empty)
    QStringList server_args;  // further options of the servers ("--hold-downloads", "500")
    QStringList started_server_args;  // every option of the servers' last start
};
