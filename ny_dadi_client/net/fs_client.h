// The file-server client: one object per transfer, made by the window whose transcript
// reaches a file line and freed after the one operation. It opens its own connection, talks
// in fixed frames of 4,108 bytes {command, size, mode, 4,096 data bytes}, enciphers the file
// block by block and shows progress and state in the transcript line (fs_client_line.h).
//
// Also the frame helpers and TFileEncryptor, the RC4 stream that runs over the whole data
// area of every frame (the file server advances its own stream the same way).
//
// Threads: a TNY_ftp runs on its caller's thread (the view's file-transfer thread) and is used
// by that thread only. Keys and file contents are never logged.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "net/fs_client_line.h"
#include "net/network_component.h"

class QFile;

// ---- frame ----------------------------------------------------------------------------------

inline constexpr int kFsFrameSize = 4108;
inline constexpr int kFsDataSize = 4096;
inline constexpr int kFsKeyRecordSize = 140;
// File bytes per AES block frame (4,096 after padding).
inline constexpr int kFsAesPlainSize = 4080;

inline constexpr int FS_LOGINREADY = 7001;
inline constexpr int FS_UPLOADFILE = 7002;
inline constexpr int FS_UPLOADREADY = 7003;
inline constexpr int FS_UPLOADSEND = 7004;
inline constexpr int FS_UPLOADEND = 7005;
inline constexpr int FS_ERROR = 7021;
inline constexpr int FS_UPLOADFILE_HEAVY = 7102;
inline constexpr int FS_UPLOADEND_REQUEST = 7205;
inline constexpr int FS_DOWNLOADFILE = 7006;
inline constexpr int FS_DOWNLOADREADY = 7007;
inline constexpr int FS_DOWNLOADSEND = 7009;
inline constexpr int FS_DOWNLOADEND = 7011;
inline constexpr int FS_DOWNLOADFILE_HEAVY = 7106;
inline constexpr int FS_DOWNLOADFILE_V2 = 7206;
inline constexpr int FS_DOWN_VIRUS = 7052;
inline constexpr int FS_DOWN_MIME_CHECK = 7053;
inline constexpr int FS_DOWN_MIME_FAIL = 7054;
inline constexpr int FS_DOWN_NO_FILE = 7055;
inline constexpr int FS_TRANSLATE_FILE = 7450;
inline constexpr int FS_TRANSLATE_LIST = 7451;
inline constexpr int FS_TRANSLATE_TEXT = 7452;
inline constexpr int FS_TRANSLATE_HTML = 7453;
inline constexpr int kFsTranslateFileSize = 608;
inline constexpr int kFsTranslateListSize = 328;
inline constexpr int kFsTranslateHeadSize = 100;

// Frame modes.
inline constexpr int fs_mode_store = 1;
inline constexpr int fs_mode_plugin = 2;
inline constexpr int fs_mode_no_server = 3;
inline constexpr int fs_mode_aes = 4;

// One frame: zero-filled, then command, size and mode set and data copied (cut to 4,096).
[[nodiscard]] QByteArray make_fs_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                                       QByteArrayView data = {});
struct TNY_fs_frame_head {
    std::int32_t command = 0;
    std::int32_t size = 0;
    std::int32_t mode = 0;
};
// The head of a whole frame (frame must hold kFsFrameSize bytes).
[[nodiscard]] TNY_fs_frame_head read_fs_frame_head(const QByteArray& frame);

// The RC4 file cipher: keyed once with the UTF-8 bytes of the key, one stream for the whole
// file. EncryptBytes and DecryptBytes run it over every byte of data in place and return its
// length. An empty or over-long key (above 256 bytes) makes the encryptor invalid: it then
// changes nothing and returns -1.
class TFileEncryptor {
public:
    explicit TFileEncryptor(const QString& Akey);
    [[nodiscard]] bool valid() const { return valid_; }
    int EncryptBytes(QByteArray& Adata) { return crypt(Adata); }
    int DecryptBytes(QByteArray& Adata) { return crypt(Adata); }
    // The same over a raw area.
    void crypt(char* data, qsizetype n);

private:
    int crypt(QByteArray& data);
    std::array<std::uint8_t, 256> s_{};
    std::uint8_t i_ = 0;
    std::uint8_t j_ = 0;
    bool valid_ = false;
};

// ---- the client -----------------------------------------------------------------------------

enum TNY_ftp_type { uftp_svr_down, uftp_svr_up, uftp_svr_down_plugin };
enum TNY_error_position { uep_normal, uep_error, uep_error_buddy, uep_error_display };
// Logs a window's error text by its position: a normal one plainly (type 0), the others with
// "[Error-uep_error] ", "[Error-uep_error_buddy] " or "[Error-uep_error_display] " (type 3).
// True for the position whose text is also shown to the user.
bool log_error_by_position(const QString& text, int position);

class TNY_ftp;
using TNY_error_event =
    std::function<void(TNY_ftp* Sender, const QString& text, TNY_error_position position)>;
// Progress of a download without a draw record: (client, state, bytes done, file size).
using TNY_ftp_progress_event =
    std::function<void(TNY_ftp* Sender, TNYChatDownloadState state, double done, double size)>;

class TNY_ftp : public TNY_network_component {
public:
    explicit TNY_ftp(const TNY_net_options& options = {});
    ~TNY_ftp() override;

    // The transcript line of the file; not owned. Without one, nothing is shown.
    TNY_ftp_line* Lineinfo = nullptr;
    TNY_ftp_type filetype = uftp_svr_up;
    // RC4 key of the per-file key in an "OTS" key record (callers set the OTS key); secret.
    QString session_key;
    // "OTS", "OTP", "AES-256", "NO" or "NO_SERVER" (empty counts as "OTS").
    QString enrypt_method = QStringLiteral("OTS");
    // Server address used without a line and for the migrated-file download.
    QString ftp_host;
    int ftp_port = 0;
    bool migV2 = false;
    TNY_error_event OnError;
    // Bound of every reply read (ms).
    int reply_timeout_ms = 10000;
    // Bound of the reply to a download request and of a file-translation reply (ms).
    int file_reply_timeout_ms = 3000;
    int translate_file_timeout_ms = 30000;

    // ---- downloads and translations
    bool useHTTP = false;        // download_file fetches server_name over HTTP
    bool external_file = false;  // the line's ext_filepath names the file
    QString server_file;         // server name without a line
    QString local_file;          // local path without a line
    // Set by the view when the user cancels; read by the transfer's thread.
    std::atomic<bool> Cancel_click{false};
    QString src_lang, tgt_lang;
    TNY_ftp_progress_event OnProgress;

    void set_user_id(const QString& id);
    [[nodiscard]] QString user_id() const { return Fuser_id; }
    [[nodiscard]] bool BreakStop() const { return FBreakStop; }
    [[nodiscard]] bool Connected() const { return FConnected; }
    [[nodiscard]] double step_size() const { return Fstep_size; }
    [[nodiscard]] TNY_tcp_client* TCP_client() const { return FTCP_client.get(); }

    // The SOCKS proxy of the settings onto handler; an HTTP CONNECT proxy is never used here.
    void apply_socks_proxy(TNY_io_handler* handler);
    // Connects to the file server (get_fs_ip, the line's port); failures are reported.
    bool connect_server();
    void disconnect_server();
    // Sends {command, 4,108, mode} and disconnects; write errors go to CallbackErrorEvent.
    void send_abort(int command);
    // Shows text as the line's state (an error, or any text once the transfer broke off) and
    // passes it to OnError.
    void report_state(const QString& text, bool is_error);
    // Uploads the line's file_name; the outcome is left in the line: rdsComplete with the
    // server's name for the file only after the server confirmed the stored file, rdsError
    // with the text in Subject on any failure, rdsCancel kept on a cancel.
    void upload_file(bool Aheavy_file);

    // Downloads the line's file (or server_file to local_file) into "<local path>.part",
    // renamed to the local path only after the server's end frame; the outcome is in the line
    // (rdsComplete, rdsError, a refusal state, or rdsCancel kept) or in OnProgress.
    void download_file(bool Aheavy_file);
    void download_file_tcp(bool Aheavy_file);
    // The migrated-file download from ftp_host:ftp_port (migV2 set by the caller).
    void download_file_mig_v2();
    // HTTP GET of the line's server name (a URL) into its local path.
    void download_file_http();
    void PL_http_progress(void* Sender, qint64 total, qint64 done, bool& Awork);

    // Translations; each opens and closes its own connection, reports nothing and gives ''
    // on any failure. Main thread (the waits keep the event loop running).
    QString translate_text(const QString& Atext, bool Ahtml);
    QString translate_file_list(const QString& Akey);
    QString translate_file_request(const QString& Asrc_lang, const QString& Atgt_lang,
                                   const QString& Agubun, const QString& Akey);

private:
    bool send_frame(std::int32_t command, std::int32_t size, std::int32_t mode,
                    QByteArrayView data);
    bool read_frame(QByteArray& frame);
    bool read_frame_within(QByteArray& frame, int timeout_ms);
    // Reports text as an error, closes and removes the part file, aborts the transfer.
    void fail_download(const QString& text, QFile* part, bool abort = true);
    void download_conversation(bool Aheavy_file, bool mig);
    // Reports text as an error, closes the file and aborts the transfer.
    void fail_upload(const QString& text, QFile* file);
    void redraw(bool force, const QString& label);
    [[nodiscard]] QString break_reason() const;

    std::unique_ptr<TNY_tcp_client> FTCP_client;
    TNY_proxy_info FTCP_socks_info;
    QString Fuser_id;
    QByteArray Fansi_user_id;
    double Freal_size = 0;
    double Fstep_size = 0;
    bool FBreakStop = false;
    bool FConnected = false;
};
