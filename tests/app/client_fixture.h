// The process-wide objects made by the client's start steps over a program folder in a
// temporary directory, the shipped dictionary, the log collected, and a recorded dispatcher.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "app/client_start.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "core/work_queue.h"
#include "log_capture.h"
#include "main/main_form.h"
#include "main_context/main_context.h"
#include "platform/registry.h"

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/prog/";
        ASSERT_TRUE(QDir().mkpath(root));
        set_program_path_override(root + "Tandrel6");
        set_registry_file(TRegRoot::current_user, dir.path() + "/registry.ini");
        set_folder_options({});
        set_lang_library_dir(NY_LANG_LIB_DIR);
        set_language_folder(NY_SKIN_LANGUAGE_DIR);
        reset_main_context();
        clear_application_terminate();
        main_context().start.show_message = [this](const QString& text) { messages << text; };
        main_context().dispatch = [this](TNY_message_recieved_data& r) {
            records << QStringLiteral("%1:%2").arg(r.cmd).arg(r.user_ids);
            if (on_record) on_record(r);
        };
        log = std::make_unique<TLogCapture>();
    }

    // Writes the settings file the start steps will read (before start()).
    void settings(const QByteArray& ini) {
        QFile file(root + "nyx_config.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    void start() {
        steps = std::make_unique<TNY_start_steps>(client_start_steps());
        ASSERT_TRUE(steps->start());
    }

    TFM_main& window() {
        if (!form) form = std::make_unique<TFM_main>();
        return *form;
    }

public:
    // Lets the pumps run until done() or ms passed.
    static bool run_until(const std::function<bool()>& done, int ms = 5000);

protected:
    void TearDown() override {
        form.reset();
        if (steps) steps->end();
        steps.reset();
        reset_main_context();
        clear_application_terminate();
        set_language_folder({});
        set_lang_library_dir({});
        set_registry_file(TRegRoot::current_user, {});
        set_program_path_override({});
        log.reset();
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<TLogCapture> log;
    std::unique_ptr<TNY_start_steps> steps;
    std::unique_ptr<TFM_main> form;
    QStringList messages, records;
    std::function<void(TNY_message_recieved_data&)> on_record;
};

inline bool ClientTest::run_until(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The real client program hard-linked into a program folder of its own (the dictionary library
// and the skin beside it), started with a private runtime, home and config folder under home.
struct TClientProgram {
    QString program, run, home;

    // False when the folder cannot take the link (another file system) or the folders fail.
    [[nodiscard]] bool make(const QString& client_path, const QString& folder,
                            const QString& home_dir) {
        program = folder + "/Tandrel6";
        home = home_dir;
        run = home + "/run";
        const QString bin = QFileInfo(client_path).absolutePath();
        if (::link(QFile::encodeName(client_path).constData(),
                   QFile::encodeName(program).constData()) != 0)
            return false;
        if (!QFile::link(bin + "/libTandrel_lang.so", folder + "/libTandrel_lang.so") ||
            !QFile::link(bin + "/skin", folder + "/skin") || !QDir().mkpath(run))
            return false;
        return QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // adjust changes the environment last (a test that needs no runtime folder removes it).
    void launch(QProcess& process, const QStringList& words,
                const std::function<void(QProcessEnvironment&)>& adjust = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", run);
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (adjust) adjust(env);
        process.setProcessEnvironment(env);
        process.start(program, words);
    }
};

// A stand-in for the capture tool: it writes down its argument into the folder's
// "capture_arg.txt" and waits to be ended.
inline QString capture_stub(const QString& folder) {
    const QString path = folder + "/capture_stub.sh";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    // Its wait lets go of the test's output: CTest waits until nothing holds it.
    f.write(QStringLiteral(
                "#!/bin/sh\necho \"$1\" > '%1/capture_arg.txt'\nexec sleep 20 >/dev/null 2>&1\n")
                .arg(folder)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}
