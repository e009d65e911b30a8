// The program block of the client: one copy per program path, the process-wide objects, the
// main window and the message loop. main() is one call of run_client.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TFM_main;

struct TNY_client_run_options {
    QString program_path;  // empty: the running executable
    QString instance_dir;  // where the lock and the socket lie; empty: the runtime folder
    // After the first show, before the message loop (scripted sessions, tests).
    std::function<void(TFM_main&)> on_shown;
};

// Runs the client with the command-line words of argv (argv[0] is the program). A second
// start of the same program path hands its words to the running copy and returns 0 (1 when
// that copy could not be reached). Otherwise returns when the message loop ends.
int run_client(int argc, char** argv, const TNY_client_run_options& options = {});

// The command-line words of the first start ("RESTART", a link token, ...), for the login.
[[nodiscard]] const QStringList& client_start_words();

// Sets FONTCONFIG_FILE to the fonts.conf of the default skin in program_dir, unless the
// variable is set already or the file is missing. Before the application object exists.
void use_skin_fonts(const QString& program_dir);
