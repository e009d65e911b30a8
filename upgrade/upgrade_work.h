// One run of the upgrade program, without its window: stop the installation's programs,
// download the release package, check its MD5 and its signature, unpack and install it, write
// the log, and on confirmation start the client (or the setup program) again.
//
// The run reaches the window only through the view (upgrade_view.h); the window's button
// calls confirm(). Main thread; every wait keeps the event loop running, so confirm() can come
// while the run works: during the stops and the download it cancels, and from the end of the
// download until the run ends the button is disabled.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "upgrade/upgrade_setup.h"
#include "upgrade/upgrade_view.h"

class TNY_fs_packet_object;

inline constexpr char kUpgradePackageName[] = "velmor_upgrade.zip";
inline constexpr char kUpgradeLogName[] = "nyx_update.log";
inline constexpr char kSetupProgramName[] = "tandrel_setup";
inline constexpr char kPostitProgramName[] = "Tandrel6_postit";

enum class TNY_upgrade_state { idle, working, done, stopped };

class TNY_upgrade_work {
public:
    // Reads the program options, the folders and the client's settings for args.
    TNY_upgrade_work(TNY_upgrade_args args, TNY_upgrade_view view);
    ~TNY_upgrade_work();

    // The start of the work (the window's first timer tick): an invalid command line shows
    // its hint and nothing else happens; otherwise run() follows.
    void start();
    // The work itself, in order; returns when it is done or stopped.
    void run();
    // What the button does: while it shows the cancel caption (from the start of the work until
    // the end, or after a failed download), cancel (true: the window closes). Otherwise write
    // "upgrading" = "FALSE" and start the setup program, the configured program or the client
    // with ["UPGRADE"]; true: the window closes.
    bool confirm();
    // Stops the stops and the download (the frame's close button); writes and starts nothing.
    void cancel();

    void PL_add_log(const QString& text);
    [[nodiscard]] const QStringList& log_list() const { return log_; }
    [[nodiscard]] TNY_upgrade_state state() const { return state_; }
    [[nodiscard]] bool setup_run() const { return setup_run_; }
    [[nodiscard]] const TNY_upgrade_args& args() const { return args_; }
    [[nodiscard]] const TNY_upgrade_settings& settings() const { return settings_; }
    [[nodiscard]] const QString& data_dir() const { return data_dir_; }
    [[nodiscard]] const QString& program_dir() const { return program_dir_; }
    [[nodiscard]] QString download_dir() const;
    [[nodiscard]] QString package_file() const;
    // The skin pictures.
    [[nodiscard]] QString form_skin_file(const QString& name) const;
    [[nodiscard]] QString skin_file(const QString& name) const;

    // How long each program may take to end (5000 ms).
    int stop_wait_ms = 5000;
    // The release these programs are (the client's release number); a package signed for an
    // older one is refused.
    quint32 installed_release = 0;
    // The program and arguments confirm() started last (empty when none).
    QString started_program;
    QStringList started_arguments;

private:
    // The button's caption is its meaning: cancel while set, confirm otherwise.
    void set_button_cancel(bool on);
    void stop_programs();
    bool download();
    // The bar follows the download (its first report gives the total).
    void PL_download_progress(qint64 cur_write, qint64 total_write);
    bool check_package();
    void refuse_package(int text_number, const QString& why);
    void save_log();
    bool start_program(const QString& program, const QStringList& arguments);

    TNY_upgrade_args args_;
    TNY_upgrade_view view_;
    TNY_upgrade_settings settings_;
    QString program_dir_, data_dir_;
    QStringList log_;
    TNY_upgrade_state state_ = TNY_upgrade_state::idle;
    bool setup_run_ = false;
    bool cancelled_ = false;
    bool cancel_caption_ = false;
    std::unique_ptr<TNY_fs_packet_object> client_;
};
