// The scripted demo session: the client as main() runs it, driven the way a person would
// drive it. It types the demo user's id and password on the login card, waits for the buddy
// card with the bot online, chats with the bot and waits for its answer, waits for the bot's
// memo, logs out and quits. After each step a picture of the shown windows goes to the screen
// folder as NN-<step>.png. Every step is bounded; the exit code is 0 only when all passed.
//
//   demo_session --user <id> --bot <id> --data <demo file> --screens <folder>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/run_client.h"
#include "config/dadi_config.h"
#include "core/cipher_hash.h"
#include "core/fetch_rows.h"
#include "core/folders.h"
#include "core/process_state.h"
#include "demo_org.h"
#include "localdb/db_files.h"
#include "localdb/memo_store.h"
#include "localdb/sqlite_db.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_context/main_context.h"
#include "messages/chat_out.h"
#include "model/chat_room_item.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "ns/chat_packet.h"
#include "ns/ns_client.h"
#include "platform/event_wait.h"

namespace {

struct TSessionArgs {
    QString user, bot, data, screens;
};

// Waits with the event loop running until done() holds or ms pass.
bool wait_for(int ms, const std::function<bool()>& done) {
    delay_until(ms, {}, [&](const QString&) { return done(); });
    return done();
}

class TDemoSession {
public:
    TDemoSession(TFM_main& window, const TSessionArgs& args, const TDemoOrg& org)
        : w_(window), args_(args), org_(org) {}

    // Runs the steps in order, stopping at the first that fails; true when all passed.
    bool run() {
        const struct {
            const char* name;
            bool (TDemoSession::*step)();
        } steps[] = {
            {"login-card", &TDemoSession::login_card},
            {"logged-in", &TDemoSession::logged_in},
            {"buddy-online", &TDemoSession::buddy_online},
            {"chat", &TDemoSession::chat},
            {"memo", &TDemoSession::memo},
            {"logout", &TDemoSession::logout},
        };
        int n = 0;
        for (const auto& s : steps) {
            const QString name =
                QStringLiteral("%1-%2").arg(++n, 2, 10, QLatin1Char('0')).arg(s.name);
            why_.clear();
            const bool ok = (this->*s.step)();
            grab(name);
            std::printf("%-18s %s%s\n", qPrintable(name), ok ? "passed" : "FAILED",
                        why_.isEmpty() ? "" : qPrintable(": " + why_));
            std::fflush(stdout);
            if (!ok) return false;
        }
        return true;
    }

private:
    bool fail(const QString& why) {
        why_ = why;
        return false;
    }

    // Every shown top-level window side by side in one picture.
    void grab(const QString& name) {
        QList<QPixmap> shots;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->size().isEmpty()) shots << top->grab();
        int width = 0, height = 0;
        for (const QPixmap& p : shots) {
            width += p.width();
            height = std::max(height, p.height());
        }
        QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
        all.fill(Qt::white);
        QPainter painter(&all);
        int x = 0;
        for (const QPixmap& p : shots) {
            painter.drawPixmap(x, 0, p);
            x += p.width();
        }
        painter.end();
        all.save(QDir(args_.screens).filePath(name + ".png"));
    }

    bool login_card() {
        if (!wait_for(20000, [&] { return w_.first_show_done() && w_.visible_card() == 0; }))
            return fail(QStringLiteral("the login card was not shown"));
        const TDemoPerson* me = org_.person(args_.user);
        w_.ED_user_id->clear();
        w_.ED_password->clear();
        QTest::keyClicks(w_.ED_user_id, me->id);
        QTest::keyClicks(w_.ED_password, me->password);
        return true;
    }

    bool logged_in() {
        QTest::mouseClick(w_.BTN_login, Qt::LeftButton);
        if (!wait_for(30000, [&] { return w_.visible_card() == 2; }))
            return fail(QStringLiteral("the main card did not come"));
        if (!wait_for(15000, [&] { return ns_client() && ns_client()->Connected(); }))
            return fail(QStringLiteral("no notification connection"));
        return true;
    }

    bool buddy_online() {
        const bool on = wait_for(20000, [&] {
            TNY_contacts_item* bot = find_contacts_item_of_id(args_.bot);
            return bot && bot->user_state != kStateOffline;
        });
        return on ? true : fail(args_.bot + QStringLiteral(" is not shown online"));
    }

    bool chat() {
        const QString ids = args_.user + "|" + args_.bot;
        const QString key = make_room_key(false, ids, u'|', true);
        TNY_chat_room_item* room = chat_room_list_main().get_chat_item_in_chattingroom(key);
        if (!room) {
            TNY_dadi_fetch_fields f;
            f.AddInteger(QStringLiteral("room_type"), 1);
            f.AddString(QStringLiteral("room_key"), key);
            f.AddString(QStringLiteral("room_entry_ids"), ids);
            f.AddString(QStringLiteral("chat_type"), QStringLiteral("U"));
            room = chat_room_list_main().create_room_item(utnck_none, f, 0, false, false, false,
                                                          false, true);
        }
        if (!room) return fail(QStringLiteral("no room with ") + args_.bot);
        const QString text = QStringLiteral("Hello from the demo");
        if (!send_chat_data(*ns_client(), SB_CHAT_DATA, 0, room, nullptr, text, true, {}, nullptr,
                            nullptr, true, nullptr, false, {}))
            return fail(QStringLiteral("the line was not sent"));
        // The answer lands in the room's line cache.
        const QString answer = QStringLiteral("received: ") + text;
        const bool got = wait_for(20000, [&] { return cached_line(key, args_.bot, answer); });
        return got ? true : fail(QStringLiteral("no answer from ") + args_.bot);
    }

    // Whether the room's line cache holds a line of sender with that content.
    static bool cached_line(const QString& room_key, const QString& sender, const QString& text) {
        TNY_room_db_files files;
        if (!db_room_files(room_key, &files) || !QFileInfo::exists(files.room_db)) return false;
        TNY_sqlite_db db;
        const QByteArray key = config()->Env_db_encrypt ? db_session_key() : QByteArray();
        if (!db.open(files.room_db, key, false)) return false;
        TNY_sqlite_statement st = db.prepare(QStringLiteral(
            "SELECT 1 FROM tbl_chat_line_recv WHERE chat_send_id = :s AND chat_contents = :t"));
        st.bind(":s", sender);
        st.bind(":t", text);
        return st.next();
    }

    bool memo() {
        // A received memo of the bot's in the local memo store.
        const auto received = [&] {
            QString ids;
            const auto rows =
                get_msg(0, QStringLiteral("RECV"), {}, QStringLiteral("20000101000000"),
                        QStringLiteral("29991231235959"), ids);
            if (rows)
                for (const TNY_local_message& m : *rows)
                    if (m.msg_send_id == args_.bot) return true;
            return false;
        };
        return wait_for(20000, received) ? true : fail(QStringLiteral("no memo from ") + args_.bot);
    }

    bool logout() {
        // What the main menu's Logout does: log out, then show the login card.
        w_.login().PL_logout(ulot_normal);
        w_.PL_change_visible_card_panel(mc_login, false, true);
        return wait_for(15000, [&] { return w_.visible_card() == 0; })
                   ? true
                   : fail(QStringLiteral("the login card did not come back"));
    }

    TFM_main& w_;
    const TSessionArgs& args_;
    const TDemoOrg& org_;
    QString why_;
};

}  // namespace

int main(int argc, char** argv) {
    TSessionArgs args;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == "--user")
            args.user = value;
        else if (name == "--bot")
            args.bot = value;
        else if (name == "--data")
            args.data = value;
        else if (name == "--screens")
            args.screens = value;
    }
    if (args.user.isEmpty() || args.bot.isEmpty() || args.data.isEmpty() ||
        args.screens.isEmpty()) {
        std::fprintf(stderr,
                     "usage: demo_session --user <id> --bot <id> --data <demo file> "
                     "--screens <folder>\n");
        return 2;
    }
    TDemoOrg org;
    QString error;
    if (!read_demo_org(args.data, org, error)) {
        std::fprintf(stderr, "demo_session: %s\n", qPrintable(error));
        return 1;
    }
    if (!org.person(args.user) || !org.person(args.bot)) {
        std::fprintf(stderr, "demo_session: the user and the bot must be people of %s\n",
                     qPrintable(args.data));
        return 1;
    }
    QDir().mkpath(args.screens);

    // The client as the program runs it, from the program folder beside this one.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    TNY_client_run_options options;
    options.program_path = QFileInfo(own).absolutePath() + QStringLiteral("/Tandrel6");
    bool passed = false;
    options.on_shown = [&](TFM_main& window) {
        QTimer::singleShot(0, &window, [&] {
            passed = TDemoSession(window, args, org).run();
            QCoreApplication::exit(passed ? 0 : 1);
        });
    };
    char* client_argv[] = {argv[0], nullptr};
    const int result = run_client(1, client_argv, options);
    return passed && result == 0 ? 0 : 1;
}
