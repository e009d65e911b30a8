// The start steps: order, reverse ends, a failing step, and what the client's steps make.
#include <gtest/gtest.h>

#include <thread>

#include "app/fetch_wiring.h"
#include "app/run_client.h"
#include "client_fixture.h"
#include "config/dadi_config.h"
#include "core/callbacks.h"
#include "core/process_state.h"
#include "fetch/fetch_client.h"
#include "fetch/fetch_list_state.h"
#include "forms/form_list.h"
#include "forms/on_help_window.h"
#include "messages/window_calls.h"
#include "model/chat_room_lists.h"
#include "model/contacts_item.h"
#include "model/work_records.h"
#include "net/rest_auth.h"
#include "ns/ns_client.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"

TEST(StartSteps, EndsRunInReverseOnceEach) {
    QStringList trace;
    auto step = [&](const QString& name, bool fail = false) {
        return TNY_start_step{name,
                              [&trace, name, fail] {
                                  trace << "+" + name;
                                  if (fail) throw std::runtime_error("no");
                              },
                              [&trace, name] { trace << "-" + name; }};
    };
    {
        TNY_start_steps steps({step("a"), step("b"), step("c")});
        EXPECT_TRUE(steps.start());
        EXPECT_TRUE(steps.start());  // nothing runs twice
        steps.end();
        steps.end();
    }
    EXPECT_EQ(trace, QStringList({"+a", "+b", "+c", "-c", "-b", "-a"}));

    trace.clear();
    {
        TNY_start_steps steps({step("a"), step("b", true), step("c")});
        EXPECT_FALSE(steps.start());
        EXPECT_EQ(steps.started(), 1);
    }  // the destructor ends what started
    EXPECT_EQ(trace, QStringList({"+a", "+b", "-a"}));
}

class ClientStartTest : public ClientTest {};

TEST_F(ClientStartTest, GlobalsExistEmptyBeforeTheWindowAndGoAtTheEnd) {
    settings("[system]\nuserid=kim\n");
    start();
    ASSERT_NE(ns_client(), nullptr);
    EXPECT_FALSE(ns_client()->Connected());
    EXPECT_NE(recv_dadi_queue(), nullptr);
    EXPECT_NE(dadi_callback_queue(), nullptr);
    EXPECT_NE(form_list(), nullptr);
    EXPECT_NE(chat_list_load_queue(), nullptr);
    EXPECT_NE(collection_queue(), nullptr);
    EXPECT_EQ(user_registry().Count(), 0);
    EXPECT_EQ(chat_room_list_main().Count(), 0);
    EXPECT_TRUE(own_user_id().isEmpty());
    EXPECT_EQ(main_context().chat_calls, &chat_window_calls());
    EXPECT_NE(main_context().trees, nullptr);
    EXPECT_NE(message_hint_window(), nullptr);
    EXPECT_NE(picture_queue(), nullptr);
    EXPECT_NE(dummy_form(), nullptr);
    // The settings file of the data root that the options chose.
    EXPECT_EQ(config()->FFilename, root + "nyx_config.ini");
    steps->end();
    EXPECT_EQ(ns_client(), nullptr);
    EXPECT_EQ(recv_dadi_queue(), nullptr);
    EXPECT_EQ(dadi_callback_queue(), nullptr);
    EXPECT_EQ(form_list(), nullptr);
    EXPECT_EQ(chat_list_load_queue(), nullptr);
    EXPECT_EQ(main_context().trees, nullptr);
    EXPECT_EQ(message_hint_window(), nullptr);
    EXPECT_EQ(picture_queue(), nullptr);
    EXPECT_EQ(dummy_form(), nullptr);
}

// The query client's dialect follows the program options; the re-login notice of a job for
// another user reaches the main window as a balloon.
TEST_F(ClientStartTest, TheQueryClientTakesItsDialectAndNoticeFromTheProgram) {
    const struct {
        QByteArray options;
        TNY_fetch_DB_kind kind;
    } cases[] = {
        {"", fdk_postsql},
        {"[option]\r\nuse_mssql=1\r\n", fdk_mssql},
        {"[option]\r\nuse_mssql=1\r\nuse_oracle=1\r\n", fdk_oracle},
    };
    for (const auto& c : cases) {
        QFile opt(root + "nyx_prog.opt");
        ASSERT_TRUE(opt.open(QIODevice::WriteOnly));
        opt.write(c.options);
        opt.close();
        set_server_db_kind(fdk_local);
        start();
        EXPECT_EQ(server_db_kind(), c.kind) << c.options.constData();
        steps->end();
        steps.reset();
    }

    start();
    install_fetch_account_notice(&window());
    set_login_digest(get_sha256_text(QStringLiteral("kim"), 1, true));
    TNY_fetch_packet_object job(nullptr);
    job.set_user_id(QStringLiteral("lee"));
    // Raised on a job's thread, shown on the main thread.
    std::thread([&] { EXPECT_FALSE(fetch_account_guard(job)); }).join();
    EXPECT_TRUE(run_until([] {
        const TOnCustomDisplayWindow* balloon =
            message_hint_window() ? message_hint_window()->DisplayWindow() : nullptr;
        return balloon && balloon->isVisible() &&
               balloon->DisplayCaption == dictionary_text(90211) && balloon->HintControl;
    }));
    release_fetch_account_notice();
    set_login_digest({});
}

TEST(StartSteps, FontsComeFromTheSkinUnlessSetAlready) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("FONTCONFIG_FILE");
    const bool was_set = qEnvironmentVariableIsSet("FONTCONFIG_FILE");
    qunsetenv("FONTCONFIG_FILE");
    use_skin_fonts(dir.path());  // no skin there: left unset
    EXPECT_FALSE(qEnvironmentVariableIsSet("FONTCONFIG_FILE"));
    QDir().mkpath(dir.path() + "/skin/default");
    QFile(dir.path() + "/skin/default/fonts.conf").open(QIODevice::WriteOnly);
    use_skin_fonts(dir.path());
    EXPECT_EQ(qgetenv("FONTCONFIG_FILE"),
              QFile::encodeName(dir.path() + "/skin/default/fonts.conf"));
    qputenv("FONTCONFIG_FILE", "/etc/mine.conf");
    use_skin_fonts(dir.path());
    EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), "/etc/mine.conf");
    if (was_set)
        qputenv("FONTCONFIG_FILE", saved);
    else
        qunsetenv("FONTCONFIG_FILE");
}
