// TFM_backup_database: the small window that backs the user's local data up to the file
// server or restores it from there. Opened for one job ("upload" backs up, "down" restores);
// a run logs the client out, then packs the data root's "data" and "cache" folders into one
// archive and sends it enciphered frame by frame, or fetches the archive, moves the current
// folders aside into a time-stamped history folder and unpacks the backup in their place.
//
// The run stays on the main thread; its socket waits and packing loops keep the event loop
// running so the window repaints and shows progress, and the window refuses to close while a
// run is inside such a loop.
//
// Threads: main thread only.
#pragma once

#include <QFile>
#include <QPointer>
#include <QString>
#include <memory>

#include "forms/ny_form.h"

class QStackedWidget;
class TCustomProgressBar;
class TNY_tcp_client;
class TOnBitBtn;
class TOnGradientPanel;
class TOnSchemeForm;
class TOnSectionLabel;

class TFM_backup_database : public TNY_form {
    Q_OBJECT

public:
    explicit TFM_backup_database(QWidget* owner = nullptr);
    ~TFM_backup_database() override;

    TOnSchemeForm* Skin_form = nullptr;
    TOnGradientPanel* PA_form = nullptr;
    QStackedWidget* CARD_backup = nullptr;
    QWidget *CARD_download = nullptr, *PA_download_center = nullptr;
    TOnSectionLabel *LA_download_info = nullptr, *LA_download_status = nullptr;
    TOnBitBtn* BTN_download = nullptr;
    TCustomProgressBar* PGB_download = nullptr;
    QWidget *CARD_upload = nullptr, *PA_upload_center = nullptr;
    TOnSectionLabel *LA_upload_status = nullptr, *LA_upload_info = nullptr;
    TOnBitBtn* BTN_upload = nullptr;
    TCustomProgressBar* PGB_upload = nullptr;

    bool FC_download_end = false, FC_downloading = false;
    bool FC_upload_end = false, FC_uploading = false;
    QString FC_type;  // "upload" or "down"
    std::unique_ptr<TNY_tcp_client> FC_ftp_client;
    QString FC_filename, FC_svr_filename, FC_target_filename;
    bool FC_closing = false;

    void FormCreate();
    void BTN_uploadClick();
    void BTN_downloadClick();

    void PL_assign_dictionary() override;
    void PL_apply_skin_color(TColor colour) override;
    void PL_apply_skin_form() override;
    void PL_apply_scale(bool apply_to_main) override;
    void PL_apply_form() override;
    void PL_load_form() override;
    bool CloseQuery() override;

    // ---- the file-server dialogues (backup_transfer.cpp)
    // Connects the window's client to the file server (made once, reused while connected).
    bool PL_tcp_client_connect();
    // Sends FC_filename as the user's backup; the server's name lands in FC_svr_filename.
    bool PL_send_backup(const QString& user_id);
    // Fetches the user's backup into FC_target_filename.
    bool PL_fetch_backup(const QString& user_id);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PL_layout_card(TOnSectionLabel* info, TOnSectionLabel* status, TCustomProgressBar* bar,
                        TOnBitBtn* button);
    // A click on a run's button: after a finished run it closes the window, during one it does
    // nothing (both false); otherwise the run starts (the button busy, the status after the
    // click, the logged-in user's id in user_id, the client logged out) and the result is true.
    bool PL_start_run(TOnBitBtn* button, TOnSectionLabel* status, bool& running, bool finished,
                      QString& user_id);
    // A run worked: from now on the button closes the window.
    void PL_end_run(TOnBitBtn* button, TOnSectionLabel* status, bool& finished);
    // The run bodies; false on a failure (the status then says so).
    bool PL_pack_backup(const QString& user_id);
    bool PL_unpack_backup(const QString& user_id);
    // A balloon at the window with the dictionary text (caption: the balloon's head).
    void PL_hint(int number, const QString& caption = {});
    void PL_disconnect();
    bool PL_send(int command, int size, QByteArrayView data);
    bool PL_read(QByteArray& frame, int timeout_ms);
    bool shown_ = false;
};

// Creates the window once and shows it for the job ("upload" or "down"); the open window
// otherwise. Null when it could not be made (logged).
TFM_backup_database* show_backup_form(const QString& type);
[[nodiscard]] TFM_backup_database* backup_form();
