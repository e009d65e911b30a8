// Another program's window on a real X display (run under xvfb-run): found by program and
// title, and brought back when it was hidden.
#include "core/process_windows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

class HelperProgram {
public:
    explicit HelperProgram(const QStringList& args) {
        process.setProgram(QStringLiteral(NY_X_WINDOW_HELPER));
        process.setArguments(args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(env);
        process.start();
        ready = process.waitForStarted(5000) && process.waitForReadyRead(10000) &&
                process.readAll().contains("ready");
    }
    ~HelperProgram() {
        process.kill();
        process.waitForFinished(3000);
    }
    QProcess process;
    bool ready = false;
};

TEST(ProcessWindows, FindsAnotherProgramsWindowByTitleAndRestoresIt) {
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "run under xvfb-run";
    const QString exe = QStringLiteral("x_window_helper");
    EXPECT_EQ(find_window_of_process(exe, "Memo"), 0u);  // not running

    HelperProgram shown({"  Memo  "});
    ASSERT_TRUE(shown.ready);
    const TNY_x_window w = find_window_of_process(exe, "Memo");  // the title is trimmed
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(is_x_window_shown(w));
    EXPECT_EQ(find_window_of_process(exe, "Mem"), 0u);                         // the whole title
    EXPECT_EQ(find_window_of_process(exe, "memo"), 0u);                        // case counts
    EXPECT_EQ(find_window_of_process("/opt/app/x_window_helper", "Memo"), w);  // a full path
    shown.process.kill();
    shown.process.waitForFinished(3000);
    EXPECT_FALSE(restore_and_focus_x_window(w));  // gone

    HelperProgram hidden({"Chat", "hidden"});
    ASSERT_TRUE(hidden.ready);
    const TNY_x_window h = find_process_window(exe, "Chat", false);
    ASSERT_NE(h, 0u);
    EXPECT_FALSE(is_x_window_shown(h));
    EXPECT_EQ(find_process_window(exe, "Chat", true), h);
    EXPECT_TRUE(is_x_window_shown(h));
}

}  // namespace
