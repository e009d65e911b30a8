// The driven client of a load run.
#include "soak_client.h"

#include <malloc.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTime>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "chat_typing.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "dialogs/dialog_answerer.h"
#include "edits/on_chat_rich_edit.h"
#include "layout/main_layout.h"
#include "localdb/db_files.h"
#include "localdb/sqlite_db.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "model/chat_room_item.h"
#include "model/list_lines.h"
#include "platform/context_post.h"
#include "room/chat_form.h"
#include "soak_lines.h"
#include "soak_proc.h"

namespace {

// Resident size, descriptors, threads, heap in use and free (kB), the room window's lines,
// then what each descriptor is, each after a tab.
QString proc_text(TFM_chat* chat) {
    const TSoakProc p = soak_proc(0, true);
    const struct mallinfo2 heap = mallinfo2();
    QString text = QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(p.rss_kb)
                       .arg(p.fds)
                       .arg(p.threads)
                       .arg(qint64(heap.uordblks / 1024))
                       .arg(qint64(heap.fordblks / 1024))
                       .arg(chat ? chat->VIEW_chat->LineCount() : 0);
    for (const QString& t : p.fd_targets) text += u'\t' + QString(t).replace(u'\n', u' ');
    return text;
}

TOnTreeNode* row_of(TOnTreeviewWidget* tree, const QString& text) {
    for (TOnTreeNode* n = tree->Items.GetFirstNode(); n; n = n->GetNext())
        if (n->Text.startsWith(text)) return n;
    return nullptr;
}

QPoint middle_of(TOnTreeviewWidget* tree, TOnTreeNode* n) {
    tree->MakeVisible(n);
    const TRect r = tree->DisplayRect(n);
    return QPoint(r.Left + 40, (r.Top + r.Bottom) / 2);
}

// The key of the local files (none when they are not enciphered).
QByteArray local_key() {
    return config()->Env_db_encrypt ? db_session_key() : QByteArray();
}

// The local file opened as the client opens it (its cipher key while encryption is on).
bool open_local(TNY_sqlite_db& db, const QString& path) {
    return db.open(path, local_key(), false);
}

constexpr int kLinePauseMs = 20;

// The time this thread has spent ready to run but not running, from the scheduler's counters.
qint64 run_queue_wait_ms() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toLongLong() / 1000000;
}

}  // namespace

QString soak_line_text(const QString& marker, int i) {
    const QString head = marker + QStringLiteral("%1: ").arg(i, 6, 10, QLatin1Char('0'));
    switch (i % 4) {
        case 0:
            return head + QStringLiteral("status of order %1 is fine").arg(i);
        case 1:
            return head + QStringLiteral("회의 자료 %1 확인").arg(i);
        case 2:
            return head + QStringLiteral("see https://www.example.com/p/%1").arg(i);
        default:
            return head + QStringLiteral("thanks :)");
    }
}

bool soak_line_is_file(int i) {
    return i % 500 == 0;
}

TSoakClient::TSoakClient(TFM_main& window, TSoakClientArgs args)
    : w_(&window), args_(std::move(args)) {
    QObject::connect(&steps_, &QTimer::timeout, this, [this] { step(); });
    // The pacing timers hand each key press or wheel turn on as a posted event: a person's
    // input does not come from a timer, and waits inside a timer's handler would hold the
    // watchdog timer too, which then counts the window's waits as a blocked main thread.
    QObject::connect(&typing_, &QTimer::timeout, this, [this] { act(kTypeEvent); });
    QObject::connect(&scrolling_, &QTimer::timeout, this, [this] { act(kScrollEvent); });
    QObject::connect(&tidy_, &QTimer::timeout, this, [this] { read_memos(); });
    QObject::connect(&memo_box_, &QTimer::timeout, this, [this] { watch_memo_box(); });
    watchdog_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watchdog_, &QTimer::timeout, this, [this] {
        const qint64 gap = since_tick_.restart();
        const qint64 queued = run_queue_wait_ms();
        const qint64 waited = queued - queued_at_tick_;
        queued_at_tick_ = queued;
        if (!ready_) return;
        longest_gap_ = std::max(longest_gap_, gap);
        // The longest gaps with the time they ended, to find in the client's log what held the
        // main thread, and how much of each the thread spent ready to run but given no
        // processor (a loaded machine).
        if (gap >= 50) {
            worst_gaps_.push_back({gap, QTime::currentTime(), waited});
            std::sort(worst_gaps_.begin(), worst_gaps_.end(),
                      [](const auto& a, const auto& b) { return a.ms > b.ms; });
            if (worst_gaps_.size() > 8) worst_gaps_.pop_back();
        }
    });
}

void TSoakClient::act(QEvent::Type kind) {
    if (acting_) return;  // the last one is still running
    acting_ = true;
    QCoreApplication::postEvent(this, new QEvent(kind));
}

bool TSoakClient::event(QEvent* e) {
    if (e->type() != kTypeEvent && e->type() != kScrollEvent) return QObject::event(e);
    if (e->type() == kTypeEvent && typing_.isActive()) type_next();
    if (e->type() == kScrollEvent && scrolling_.isActive()) scroll_up();
    acting_ = false;
    return true;
}

void TSoakClient::start() {
    set_dialog_answerer([this](const TNY_dialog_question& q) -> std::optional<TNY_dialog_answer> {
        if (q.kind == udk_file_dialog)
            return file_answers_.isEmpty() ? TNY_dialog_answer{umk_cancel, {}}
                                           : TNY_dialog_answer{umk_ok, file_answers_.takeFirst()};
        return TNY_dialog_answer{umk_ok, {}};
    });
    waiting_.start();
    since_tick_.start();
    watchdog_.start(10);
    steps_.start(100);
}

void TSoakClient::step() {
    if (!w_) return;
    if (waiting_.elapsed() > 120000) {
        soak_say(QStringLiteral("failed the room with %1 did not open").arg(args_.peer_name));
        QCoreApplication::exit(1);
        return;
    }
    if (!open_room()) return;
    steps_.stop();
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(input_.get(), &QSocketNotifier::activated, this, [this] { read_input(); });
    ready_ = true;
    tidy_.start(500);
    soak_say("ready " + proc_text(chat_));
}

// One action per call, as a person's clicks come one after the other: the group opened, then
// the person's row double-clicked; true once the room's window is open and active.
bool TSoakClient::open_room() {
    if (chat_) return chat_->isVisible();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<TFM_chat*>(top); c && c->isVisible() && c->room_item()) {
            chat_ = c;
            room_key_ = c->room_item()->room_key();
            c->activateWindow();
            return false;
        }
    if (w_->visible_card() != mc_main) return false;
    TOnTreeviewWidget* tree = w_->main_layout().TR_user_buddy;
    TOnTreeNode* person = tree ? row_of(tree, args_.peer_name) : nullptr;
    if (!person || !tree->isVisible()) return false;
    const int apart = QApplication::doubleClickInterval() + 50;
    for (TOnTreeNode* up = person->Parent(); up; up = up->Parent())
        if (!up->Expanded()) {
            QTest::mouseClick(tree, Qt::LeftButton, {}, middle_of(tree, up), apart);
            return false;
        }
    QTest::mouseDClick(tree, Qt::LeftButton, {}, middle_of(tree, person), apart);
    return false;
}

void TSoakClient::read_input() {
    if (soak_read_commands(pending_, [this](const QString& c) { run(c); })) return;
    // The conductor is gone: the run ends with it.
    input_->setEnabled(false);
    if (w_) w_->close();
}

void TSoakClient::run(const QString& command) {
    const QStringList w = command.split(u' ', Qt::SkipEmptyParts);
    if (w.value(0) == u"type" && w.size() == 3) {
        next_ = w[1].toInt();
        last_ = next_ + w[2].toInt() - 1;
        // A pause after each line lets the client's queue pumps run as they would between a
        // person's lines: typing on without one starves them (one item per turn).
        typing_.start(kLinePauseMs);
    } else if (w.value(0) == u"count") {
        // The conductor asks this every 250 ms until the files are complete. Read on the window
        // thread, the count over a long room's file held it for the whole scan (hundreds of ms
        // at 100,000 lines), and the run counted the probe's own wait as the client's.
        answer_off_thread([files = room_files(), key = local_key(), room = room_key_,
                           me = args_.user] {
            int own = 0, other = 0;
            for (const QString& path : files) {
                TNY_sqlite_db db;
                if (!db.open(path, key, false)) continue;
                TNY_sqlite_statement st = db.prepare(QStringLiteral(
                    "SELECT chat_send_id = :me, COUNT(*) FROM tbl_chat_line_recv WHERE room_key = "
                    ":room GROUP BY 1"));
                st.bind(":me", me);
                st.bind(":room", room);
                while (st.next()) (st.int64(0) ? own : other) += int(st.int64(1));
            }
            return QStringLiteral("count %1 %2").arg(own).arg(other);
        });
    } else if (w.value(0) == u"memos") {
        // The memos of the run the local files keep.
        answer_off_thread([home = QDir::homePath(), key = local_key(), tag = args_.memo_tag] {
            int n = 0;
            QDirIterator it(home, {"*.db"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                TNY_sqlite_db db;
                if (!db.open(it.next(), key, false) ||
                    db.scalar(QStringLiteral(
                        "SELECT 1 FROM sqlite_master WHERE name = 'tbl_message'")) != u"1")
                    continue;
                TNY_sqlite_statement st = db.prepare(
                    QStringLiteral("SELECT COUNT(*) FROM tbl_message WHERE msg_subject LIKE :tag"));
                st.bind(":tag", tag + u'%');
                if (st.next()) n += int(st.int64(0));
            }
            return QStringLiteral("memos %1").arg(n);
        });
    } else if (w.value(0) == u"scroll") {
        scroll_seen_ = -1;
        scroll_enough_ = w.value(1).toInt();
        scroll_still_.start();
        scrolling_.start(100);
    } else if (w.value(0) == u"history") {
        soak_say(QStringLiteral("history %1").arg(chat_ ? chat_->VIEW_chat->LineCount() : 0));
        // Own file lines the window shows as not sent (with the button that sends them again).
        for (int i = 0; chat_ && i < chat_->VIEW_chat->LineCount(); ++i)
            if (const TNYChatLineInfo* l = chat_->VIEW_chat->PeekChatLineInfo(i);
                l && l->StyleNo == lk_file && l->ftp_kind == rdkUp && l->DrawLineInfo &&
                (l->DownloadState == rdsError || l->DownloadState == rdsNoSend))
                soak_say("unsent " + soak_escaped(l->Text));
    } else if (w.value(0) == u"memobox") {
        open_memo_box();
    } else if (w.value(0) == u"mark") {
        soak_say("mark " + proc_text(chat_));
    } else if (w.value(0) == u"report") {
        report();
    } else if (w.value(0) == u"quit") {
        // As a person ends the program: the main menu's close entry (closing the main window
        // only hides it to the tray).
        QAction* exit = w_ ? w_->findChild<QAction*>(QStringLiteral("PM_main_close")) : nullptr;
        if (exit)
            exit->trigger();
        else if (w_)
            w_->close();
        // A close that asks or waits on something still ends the run.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(0); });
    } else {
        soak_say("no: unknown command \"" + command + "\"");
    }
}

// A memo that came opened its read window: the person reads it, closes it and goes back to the
// room, whose window reads the lines it shows only while it is the active one.
void TSoakClient::read_memos() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"FM_recv_msg" && top->isVisible() &&
            top->property("soak_seen").toBool()) {
            top->close();
            ++memos_read_;
        } else if (top->objectName() == u"FM_recv_msg" && top->isVisible()) {
            top->setProperty("soak_seen", true);  // closed on the next round, once shown
        }
    if (chat_ && chat_->isVisible() && !chat_->isActiveWindow()) chat_->activateWindow();
}

// The person opens the memo box from the function bar, brought out by the pointer over the
// buddy tree, and looks at the received memos until no more come in.
void TSoakClient::open_memo_box() {
    memo_rows_ = -1;
    memo_still_.start();
    memo_waiting_.start();
    TOnGraphicButton* button = nullptr;
    if (w_) {
        TOnTreeviewWidget* tree = w_->main_layout().TR_user_buddy;
        QTest::mouseMove(tree, tree->rect().center());
        QTest::mouseMove(tree, QPoint(20, 4));
        const TNY_dadi_btn_object* memos = func_btn_list().find_button(QStringLiteral("DEMO_MSG"));
        if (QWidget* bar = w_->findChild<QWidget*>(QStringLiteral("PA_func_btns")); bar && memos)
            for (TOnGraphicButton* b : bar->findChildren<TOnGraphicButton*>("BTN_func_server"))
                if (func_btn_list().get_btn_info(b->property("Tag").toInt()) == memos) button = b;
    }
    if (!button || !button->isVisible()) {
        soak_say(QStringLiteral("failed the memo button is not on the function bar"));
        soak_say(QStringLiteral("memobox 0"));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    memo_box_.start(200);
}

void TSoakClient::watch_memo_box() {
    const int rows = msg_list_recv().check_count();
    if (rows != memo_rows_) {
        memo_rows_ = rows;
        memo_still_.start();
    }
    if (memo_still_.elapsed() < 3000 && memo_waiting_.elapsed() < 60000) return;
    memo_box_.stop();
    soak_say(QStringLiteral("memobox %1").arg(rows));
}

// The person scrolls the room's transcript up with the wheel through what came since they were
// away, or to the room's first line.
void TSoakClient::scroll_up() {
    if (!chat_ || !chat_->isVisible()) {
        chat_ = nullptr;
        open_room();
        return;
    }
    TOnChatView* view = chat_->VIEW_chat;
    const int lines = view->LineCount();
    // Done once enough lines are shown (each turn of the wheel brings a page), or at the top:
    // the room says no earlier line exists, or none came for a while.
    const bool enough = scroll_enough_ > 0 && lines >= scroll_enough_;
    if (lines != scroll_seen_ && !enough) {
        scroll_seen_ = lines;
        scroll_still_.start();
    } else if (enough || scroll_still_.elapsed() > (view->FirstReadData ? 300 : 5000)) {
        scrolling_.stop();
        soak_say(QStringLiteral("scrolled %1").arg(lines));
        return;
    }
    const QPoint at(view->width() / 2, view->height() / 2);
    // A page of lines is several turns of the wheel.
    for (int turn = 0; turn < 20; ++turn) {
        QWheelEvent wheel(at, view->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
}

void TSoakClient::type_next() {
    if (next_ > last_) {
        typing_.stop();
        soak_say(QStringLiteral("typed %1").arg(last_));
        return;
    }
    // The client closes its rooms' windows when its link is renewed: the person opens the
    // room again and goes on.
    if (!chat_ || !chat_->isVisible()) {
        chat_ = nullptr;
        if (reopen_.isValid() && reopen_.elapsed() < 300) return;
        reopen_.start();
        open_room();
        return;
    }
    // A line the window did not send stays in the input box (the window says why): the person
    // presses Enter again a little later, and types the next line only once it went.
    if (unsent_.isValid()) {
        if (chat_->ED_chat->toPlainText().trimmed().isEmpty()) {
            unsent_.invalidate();
        } else {
            if (unsent_.elapsed() >= 500) {
                ++held_;
                unsent_.start();
                QTest::keyClick(chat_->ED_chat, Qt::Key_Return);
            }
            return;
        }
    }
    const int i = next_++;
    if (soak_line_is_file(i)) {
        const QString path = QStringLiteral("%1/soak-%2%3.txt")
                                 .arg(args_.files, args_.marker)
                                 .arg(i, 6, 10, QLatin1Char('0'));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(soak_line_text(args_.marker, i).toUtf8().repeated(100));
        f.close();
        file_answers_ << path;
        QTest::mouseClick(chat_->BTN_file, Qt::LeftButton);
        return;
    }
    type_into_chat_input(chat_->ED_chat, soak_line_text(args_.marker, i));
    QTest::keyClick(chat_->ED_chat, Qt::Key_Return);
    if (!chat_->ED_chat->toPlainText().trimmed().isEmpty()) unsent_.start();
}

void TSoakClient::answer_off_thread(std::function<QString()> read) {
    // One read at a time: the conductor waits for each answer before it asks again, so the
    // join of the last one finds it done. The answer is said on the window thread, where every
    // other line of the client is said.
    if (reader_.joinable()) reader_.join();
    reader_ = std::jthread([read = std::move(read)] {
        const QString answer = read();
        // Through the relay, whose hand-over a race detector sees (Qt's event queue hides it).
        post_to_context(qApp, [answer] { soak_say(answer); });
    });
}

QStringList TSoakClient::room_files() const {
    QStringList files;
    QDirIterator it(QDir::homePath(), {"chat_room_" + args_.user + ".db"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

void TSoakClient::report() {
    // The client's figures as the session left it: the reads below (every row and memo of the
    // local files, on connections of their own, and the window's picture) are this report's.
    const QString proc = proc_text(chat_);
    const QString& key = room_key_;
    for (const QString& path : room_files()) {
        TNY_sqlite_db db;
        if (!open_local(db, path)) {
            soak_say("failed cannot open " + path);
            continue;
        }
        TNY_sqlite_statement st = db.prepare(QStringLiteral(
            "SELECT chat_send_id, chat_read, unread_count, line_key, chat_contents, chat_etc1 FROM "
            "tbl_chat_line_recv WHERE room_key = :room ORDER BY length(line_key), line_key"));
        st.bind(":room", key);
        while (st.next())
            soak_say("row " + st.text(0) + u'\t' + st.text(1) + u'\t' + st.text(2) + u'\t' +
                     st.text(3) + u'\t' + soak_escaped(st.text(4) + u' ' + st.text(5)));
    }
    // The memos of the run in every local file that keeps memos.
    QDirIterator it(QDir::homePath(), {"*.db"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        TNY_sqlite_db db;
        if (!open_local(db, it.next()) ||
            db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'tbl_message'")) !=
                u"1")
            continue;
        TNY_sqlite_statement st = db.prepare(QStringLiteral(
            "SELECT msg_subject, msg_read_date FROM tbl_message WHERE msg_subject LIKE :tag "
            "ORDER BY rowid"));
        st.bind(":tag", args_.memo_tag + u'%');
        while (st.next()) soak_say("memo " + st.text(0) + u'\t' + st.text(1));
    }
    // The memos of the run the memo box lists.
    for (const TNYChatLineInfo* line : msg_list_recv().msg_list())
        if (line && line->extra().Subject.startsWith(args_.memo_tag))
            soak_say("listed " + line->extra().Subject + u'\t' + line->Linekey);
    // With lines kept on the server only the local rows are a cache whose read marks the
    // client does not keep: the conductor checks those on the servers.
    soak_say(QStringLiteral("media %1").arg(config()->get_use_save_media()));
    soak_say(QStringLiteral("history %1").arg(chat_ ? chat_->VIEW_chat->LineCount() : 0));
    // Own file lines the window shows as not sent (with the button that sends them again).
    for (int i = 0; chat_ && i < chat_->VIEW_chat->LineCount(); ++i)
        if (const TNYChatLineInfo* l = chat_->VIEW_chat->PeekChatLineInfo(i);
            l && l->StyleNo == lk_file && l->ftp_kind == rdkUp && l->DrawLineInfo &&
            (l->DownloadState == rdsError || l->DownloadState == rdsNoSend))
            soak_say("unsent " + soak_escaped(l->Text));
    // The room as the person sees it at the end, to look at.
    if (chat_) chat_->grab().save(QDir::homePath() + "/room.png");
    soak_say(QStringLiteral("gap %1").arg(longest_gap_));
    for (const TSoakGap& g : worst_gaps_)
        soak_say(QStringLiteral("long gap %1 ms ending %2, %3 ms of it waiting for a processor")
                     .arg(g.ms)
                     .arg(g.at.toString("HH:mm:ss.zzz"))
                     .arg(g.queued_ms));
    soak_say(QStringLiteral("held %1").arg(held_));
    soak_say(QStringLiteral("read %1").arg(memos_read_));
    soak_say("proc " + proc);
    soak_say(QStringLiteral("end"));
}
