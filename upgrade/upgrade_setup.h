// What the upgrade program starts from: its command line, its folders and the reduced set of
// the client's settings it uses.
//
// The client starts it with one parameter text, " /<client program>/<user id>/<version>",
// split at "/" with every field trimmed. The client's data folder is the client's own data
// root (the program options decide it, as in the client), taken for the client's program name.
//
// Main thread, at start.
#pragma once

#include <QString>
#include <QStringList>

#include "config/color_math.h"
#include "net/net_options.h"

struct TNY_upgrade_args {
    QString run_program;  // the client's program file name; "Tandrel6" when missing
    QString user_id;
    QString version;
    QString first_argument;  // for the invalid-parameter text
    bool valid = false;      // a client name was given and is a plain file name
    [[nodiscard]] bool version_is_number() const;
};

inline constexpr char kDefaultClientName[] = "Tandrel6";

// The parameters after the program path (as main() gets them), joined with blanks and split.
[[nodiscard]] TNY_upgrade_args parse_upgrade_args(const QStringList& arguments);

// The upgrade program's folder, with a trailing "/".
[[nodiscard]] QString get_exe_dir();
// The data folder of the client named program (with a trailing "/"): the application-data
// folder + its base name with use_prog_home_db, else the client's data root beside the programs
// or in Documents, as the program options say.
[[nodiscard]] QString get_data_dir(const QString& program);

struct TNY_upgrade_settings {
    QString language_name = QStringLiteral("english");
    QString font_name = QStringLiteral("SYSTEM_FONT");
    int font_size = 10;
    TColor btn_default_color = TColor(0x00E76E3B);
    TColor btn_default_line_color = clBtnShadow;
    bool upgrade_old_ver = false;
    QString upgrade_after_run_program;
    int tit_skin_menu_width = 14;
    int tit_skin_menu_framesize = 4;
    TNY_net_options net;  // file-server address, proxy and TLS
};

// Reads nyx_prog.opt of the program folder; it decides the data folder, so it comes first.
void load_program_options();
// Reads the client's settings file ini_file; a missing or unreadable file leaves the defaults.
[[nodiscard]] TNY_upgrade_settings load_upgrade_settings(const QString& ini_file);
