// The capture tool started for a window and its reply.
#include "dialogs/capture_start.h"

#include <QDir>
#include <utility>

#include "capture_overlay/capture_reply.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "forms/ny_form.h"
#include "platform/event_wait.h"

QString capture_tool_dir() {
    QString root = get_home_db_dir(false);
    if (!root.endsWith(u'/')) root += u'/';
    return root + QStringLiteral("capture");
}

QString capture_tool_program() {
    return QDir(get_program_dir(true)).filePath(QStringLiteral("ny_dadi_capture"));
}

bool start_capture_tool(TNY_form* window, QPointer<QProcess>& tool, std::int64_t& pid,
                        const QString& program, const QString& language,
                        const std::function<void()>& step_aside,
                        std::function<void(bool success, const QString& file)> on_end, bool ask) {
    if (!window || window->form_close || tool) return false;
    const QPointer<TNY_form> guard(window);
    if (ask) {
        const TNY_modal_kind answer =
            showmodal_dialog(window, window, dictionary_text(500321), {}, dictionary_text(90978),
                             dictionary_text(90979), {}, {}, QStringLiteral(" "));
        if (!guard || answer == umk_close || window->form_close) return false;
        if (answer == umk_ok) {
            if (step_aside) step_aside();
            delay_while_active(3000, [guard] { return guard && guard->isActiveWindow(); });
        } else {
            delay(100);
        }
        if (!guard || window->form_close) return false;
    }
    const QString argument = QString::number(std::uint64_t(window->winId())) + u'|' + language;
    auto* process = new QProcess(window);
    process->setProgram(program);
    process->setArguments({argument});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The window outlives its tool's handler: the fields are the window's own.
    QPointer<QProcess>* tool_field = &tool;
    std::int64_t* pid_field = &pid;
    QObject::connect(process, &QProcess::finished, window,
                     [tool_field, pid_field, process, on_end] {
                         process->deleteLater();
                         if (*tool_field != process) return;
                         *tool_field = nullptr;
                         // A tool that ended without its reply leaves the window as it was.
                         if (std::exchange(*pid_field, 0) != 0 && on_end) on_end(false, {});
                     });
    process->start();
    if (!process->waitForStarted(5000)) {
        add_log(QStringLiteral("[start_capture_tool] the capture tool did not start: ") +
                    process->errorString(),
                1);
        process->deleteLater();
        if (on_end) on_end(false, {});
        return false;
    }
    tool = process;
    pid = process->processId();
    return true;
}

bool take_capture_reply(QPointer<QProcess>& tool, std::int64_t& pid, std::int64_t from_pid,
                        const QByteArray& data,
                        const std::function<void(bool success, const QString& file)>& on_end) {
    if (pid == 0 || from_pid != pid) {
        add_log(QStringLiteral("[take_capture_reply] a reply from a process this window did not "
                               "start is ignored"),
                1);
        return false;
    }
    pid = 0;
    tool = nullptr;  // it ends on its own; a new capture may start
    const QString file = capture_reply_path(data, capture_tool_dir());
    if (on_end) on_end(!file.isEmpty(), file);
    return true;
}

bool capture_window_back(TNY_form* window) {
    window->working = false;
    if (window->form_close) return false;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->ShowForeground();
    return true;
}
