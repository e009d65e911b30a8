// Plain HTTP(S) and FTP transfers over the HTTP layer (http_client.h): the class-level request
// helpers that the whole client uses (picture and file downloads, form posts, link previews),
// the transfer thread that moves one file, and the small routines around them: the result
// text and its code, the URL test and the picture sources of an HTML text.
//
// Result text of DoHttpRequest: one text whose first "|"-separated field is a number, the HTTP
// status ("200|[HttpQueryInfo-1]", "404|Not Found[HttpQueryInfo-2]") or a system error number
// in the WinINet numbering ("12029|Can not connect.[HTTPOpenRequest]"). get_http_result_code
// reads it; 0 to 299 is success.
//
// Downloads into a file go to "<file>.part" and are renamed when complete: a failed, cut or
// cancelled transfer, and a reply with a status from 300 up (an error page), removes only its
// own ".part" file and never a file that was there before. Logged URLs have their query values
// masked.
//
// The helpers run on the caller's thread and block it (on the main thread they keep the event
// loop running); they keep no state. Proxies and TLS trust come from the settings.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;
class TOnInterNetDownLoad;

// (Sender, total, done, continue): total is the announced length (0 when unknown); setting
// Awork false stops the transfer.
using TOnProcessNotify =
    std::function<void(void* Sender, qint64 aTotal, qint64 aRead, bool& Awork)>;
using TOnMessageNotify = std::function<void(TOnInterNetDownLoad* Sender, const QString& Text)>;

// System error numbers of the result texts.
inline constexpr int kInetErrTimeout = 12002;
inline constexpr int kInetErrInvalidUrl = 12005;
inline constexpr int kInetErrNameNotResolved = 12007;
inline constexpr int kInetErrCancelled = 12017;
inline constexpr int kInetErrCannotConnect = 12029;
inline constexpr int kInetErrAborted = 12030;
inline constexpr int kInetErrReset = 12031;
inline constexpr int kInetErrCertDate = 12037;
inline constexpr int kInetErrCertName = 12038;
inline constexpr int kInetErrCertAuthority = 12045;
inline constexpr int kInetErrCannotMake = 82;  // the local file cannot be created
inline constexpr int kInetErrWriteFault = 29;  // the local file cannot be written

// Time-outs of the helpers (ms). The values are the protocol's; tests may shorten them.
struct TNY_internet_timeouts {
    int connect_ms = 2000;
    int io_ms = 5000;               // send and receive: no byte moving for this long
    int preview_connect_ms = 1000;  // link previews (GetUrlToHtml, GetUrlContent)
    int whole_ms = 0;               // > 0: bound of the whole transfer; 0 none
};
[[nodiscard]] TNY_internet_timeouts internet_timeouts();
void set_internet_timeouts(const TNY_internet_timeouts& timeouts);

inline constexpr const char* kInternetAgent = "VELMOR Messenger client";

class TOnInterNetDownLoad {
public:
    // ---- class-level helpers (any thread, synchronous) ----

    // One request; the result text above. Method "PUT_IMAGE" is sent as POST without reading
    // the body, as is any request with Ahead. Aheaders holds "name=value" lines. The body
    // goes to AResponse when given, else to AFileName when given (a name without extension
    // gets the one of the reply's Content-Type), else it is dropped. ArepHeader receives the
    // raw reply head (at most 16 KB).
    static QString DoHttpRequest(bool Ahead, const QString& AMethod, const QString& Acontent_type,
                                 const QStringList& Aheaders, const QString& AUrl,
                                 QByteArray* ArepHeader, const QByteArray& AContent,
                                 QByteArray* AResponse, const QString& AFileName,
                                 const TOnProcessNotify& AOnProgress);
    // GET of Aurl into Afilename; the result text.
    static QString GetHttpFile(const QString& Aurl, const QString& Afilename,
                               const TOnProcessNotify& AOnProgress);
    // GET into memory: for a success code the body up to its first zero byte as UTF-8, else ''.
    static QString GetHttpData(const QString& Aurl);
    // GET for a link preview, decoded in the reply's character set; "ERR" when blank or failed.
    static QString GetUrlToHtml(const QString& Aurl);
    // The body for a link preview as UTF-8 up to a zero character; "ERR" on any failure.
    static QString GetUrlContent(const QString& Aurl);
    // Turns the query of Aurl into a form body in Astream and cuts Aurl before its "?".
    static void DoPostReqStream(QString& Aurl, QByteArray& Astream);
    static void NetHttpRequestError() {}

    // ---- the transfer thread: one file up or down over FTP or HTTP ----

    TOnInterNetDownLoad();
    ~TOnInterNetDownLoad();  // joins the thread
    TOnInterNetDownLoad(const TOnInterNetDownLoad&) = delete;
    TOnInterNetDownLoad& operator=(const TOnInterNetDownLoad&) = delete;

    bool DownUpYn = true;      // true: download
    bool HttpDownLoad = true;  // false: FTP
    QString HostName, LoginName, Password, RemoteDir, LocalFilename, DestFilename;
    QString Param1, Param2, Param3, Param4, Param5;
    void* DataObject = nullptr;
    int Port = 0;  // 0: 80 for HTTP, 21 for FTP
    // Run on the main thread (queued) after every message, in this order.
    TOnMessageNotify OnMessage;
    std::function<void(TOnInterNetDownLoad* Sender, qint64 total, qint64 done)> OnProcess;

    // Starts the thread; once per object.
    void Start();
    // Joins the thread (not from the thread itself).
    void WaitFor();
    // Runs the transfer on the calling thread (the thread's body).
    void Execute();
    [[nodiscard]] bool FTPResult() const { return FFTPResult.load(); }
    [[nodiscard]] QString RetError() const;
    [[nodiscard]] QString LogMessage() const;
    [[nodiscard]] QString GetLogMessage() const { return LogMessage(); }
    [[nodiscard]] quint32 dwReaded() const { return FReaded.load(); }
    [[nodiscard]] quint32 dwTotal() const { return FTotal.load(); }

private:
    void report(const QString& text);
    [[nodiscard]] QString target_url() const;
    bool download();
    bool upload();

    std::thread thread_;
    std::unique_ptr<QObject> context_;  // queued calls to the main thread die with it
    mutable std::mutex lock_;
    QString FLogMsg, FRetError;
    std::atomic<bool> FFTPResult{false};
    std::atomic<quint32> FReaded{0}, FTotal{0};
};

// The integer before the first "|"; -1 when the text is empty or that is no number.
[[nodiscard]] int get_http_result_code(const QString& text);
// True for 12002, 12029, 12030, 12031 and 12038.
[[nodiscard]] bool is_wininet_net_error(int code);
// The integer after ":" on the first line holding "Content-Length"; 0 when none or bad.
[[nodiscard]] qint64 get_content_length(const QString& header_lines);
// CR CR and "Error(<code>): <text>" (the server's last answer or the failure text).
[[nodiscard]] QString wininet_error_text(int code, const QString& text);
// The URL test of chat texts; accept_schemes also admits http://, https:// and ftp:// texts.
[[nodiscard]] bool is_url_text(const QString& text, bool accept_schemes);
// Not blank, no digit, nothing at or below the blank and nothing at or above 127.
[[nodiscard]] bool is_plain_word(const QString& text);
// The src texts of the IMG elements of an HTML text that occur literally in it, in order.
[[nodiscard]] QStringList html_img_sources(const QString& html);
// The extension that a Content-Type gives a file name: the part after "/", cut at its first
// ".", then letters and digits only ("image/png" -> "png", "application/vnd.x-y" -> "vnd").
[[nodiscard]] QString content_type_extension(const QByteArray& content_type);
