// The assembled client logged in as Ada (demo1) against the local servers, with Cleo (demo3), a
// second client in a process of its own, talking to her: Cleo's lines are said through her
// standard input, the chat records she gets are read from her output.
#pragma once

#include <QProcess>
#include <QStackedWidget>

#include "app/chat_tab_wiring.h"
#include "assembled_client.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/text_lookup.h"
#include "layout/main_layout.h"
#include "model/chat_room_item.h"
#include "model/list_rows.h"
#include "views/chat_tab.h"

class CleoClient : public AssembledClient {
protected:
    // Starts the servers with the rules and the settings, logs Ada in and starts Cleo.
    bool start_with_cleo(const QJsonArray& rules, const QByteArray& ini) {
        if (!QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin")) return false;
        if (!start_client(rules, ini) || !log_in()) return false;
        cleo.setProgram(NY_CHAT_LISTENER);
        cleo.setArguments({dir.path() + "/cleo", "demo3", QString::number(ports.value("ns")),
                           "demo1=Ada Demo", "demo3=Cleo Demo"});
        cleo.start();
        bool ready = false;
        return run_until(
            [&] {
                while (cleo.canReadLine())
                    if (QString::fromUtf8(cleo.readLine()).trimmed() == "ready") ready = true;
                return ready;
            },
            15000);
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) top->close();
        if (cleo.state() != QProcess::NotRunning) {
            cleo.closeWriteChannel();
            if (!cleo.waitForFinished(3000)) cleo.kill();
        }
        AssembledClient::TearDown();
    }
    bool show_chat_tab() { return show_tab(800010, form->main_layout().CARD_tab_chat); }
    // Moves the pointer over the list so that the function bar hides.
    void over(QWidget* list) {
        QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
        QTest::mouseMove(list, QPoint(list->width() / 2, list->height() / 2));
        run_until([bar] { return !bar->isVisible(); }, 5000);
    }
    static TNY_chatlist_item* row_of(TOnTreeNode* n) {
        return n ? n->DataAs<TNY_chatlist_item>() : nullptr;
    }
    // The row of the room, once it is in the list and was painted (its title box written).
    TNY_chatlist_item* painted_row(TOnTreeviewWidget* tree, const QString& key) {
        TNY_chatlist_item* found = nullptr;
        run_until(
            [&] {
                tree->update();
                for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
                    if (TNY_chatlist_item* r = row_of(n); r && r->Flineinfo &&
                                                          r->Flineinfo->Linekey == key &&
                                                          !r->Ftitle_rect.is_empty())
                        found = r;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // A click on the title of the room's row in the list; true once the chat tab shows that
    // room.
    bool click_room_row(TOnTreeviewWidget* list, const QString& key) {
        TNY_chatlist_item* r = painted_row(list, key);
        if (!r) return false;
        const TRect t = r->Ftitle_rect;
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(t.Left + 5, (t.Top + t.Bottom) / 2));
        TNY_chat_tab* tab = main_chat_tab();
        return run_until(
            [&] { return tab && tab->chat_tab_room && tab->chat_tab_room->room_key() == key; },
            10000);
    }
    // The chat tab by its function-bar button, Cleo's line said into the room of the key, then
    // the room by a click on its row; null unless the tab shows the room with that line.
    TNY_chat_tab* open_room_with_line(const QString& key, const QString& first_line) {
        if (!show_chat_tab()) return nullptr;
        TNY_chat_tab* tab = main_chat_tab();
        say(key, first_line);
        TOnTreeviewWidget* list = form->main_layout().TR_chat_list;
        over(list);
        if (!click_room_row(list, key) ||
            !run_until([&] { return line_of(tab->VIEW_chat, first_line); }, 10000))
            return nullptr;
        run_until([] { return false; }, 300);
        return tab;
    }
    // Cleo says the text in the room of the key.
    void say(const QString& key, const QString& text) {
        cleo.write(("say " + key + "\tdemo1|demo3\t" + text + "\tserver-key\n").toUtf8());
    }
    // Cleo sends a file line into the room of the key: the file the file server keeps under
    // the server name, shown as name.
    void send_file(const QString& key, const QString& name, const QString& server_name,
                   qint64 size) {
        cleo.write(("file " + key + "\tdemo1|demo3\t" + name + "\t" + server_name + "\t" +
                    QString::number(size) + "\n")
                       .toUtf8());
    }
    // Cleo's chat records, as her client prints them: command, type, room, line, sender, text.
    QList<QStringList> cleo_records() {
        while (cleo.canReadLine()) {
            const QString l = QString::fromUtf8(cleo.readLine()).chopped(1);
            if (l.startsWith("line ")) records.append(l.mid(5).split('\t'));
        }
        return records;
    }
    // Cleo's newest record of the chat command, waited for at most 10 s (empty when none came).
    QStringList cleo_newest(const QString& command) {
        QStringList found;
        run_until(
            [&] {
                for (const QStringList& f : cleo_records())
                    if (f.value(0) == command) found = f;
                return !found.isEmpty();
            },
            10000);
        return found;
    }
    // The newest line of the view with the text.
    static TNYChatLineInfo* line_of(TOnChatView* view, const QString& text) {
        for (int i = view->LineCount() - 1; i >= 0; --i)
            if (TNYChatLineInfo* l = view->GetChatLineInfo(i); l && l->Text == text) return l;
        return nullptr;
    }

    QProcess cleo;
    QList<QStringList> records;
};
