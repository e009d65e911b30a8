// The process-wide objects made by the client's start steps over a program folder in a
// temporary directory, the shipped dictionary, the log collected, and a recorded dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
