// What a file-server transfer reads and writes of the transcript: the file line, its draw
// record and the view that shows them. The transcript view implements this for each file line
// it hands to a transfer; tests implement it with a plain recorder.
//
// Threads: a transfer calls these from its own thread (the view's file-transfer thread) while
// the main thread may set the cancel, delete and closing flags; implementations guard the
// fields both sides touch. Painting stays with the view: AddDrawDataDrawinfo only queues.
#pragma once

#include <QString>

#include "chatlines/chat_line_data.h"  // TNYChatDownloadState

class TNY_ftp_line {
public:
    virtual ~TNY_ftp_line() = default;

    // ---- the line
    [[nodiscard]] virtual QString file_name() const = 0;  // local path
    [[nodiscard]] virtual QString file_svr_name() const = 0;
    virtual void set_file_svr_name(const QString& name) = 0;
    [[nodiscard]] virtual QString ftp_host() const = 0;
    [[nodiscard]] virtual int ftp_port() const = 0;
    [[nodiscard]] virtual bool ftp_p2p() const = 0;
    [[nodiscard]] virtual double file_size() const = 0;
    [[nodiscard]] virtual TNYChatDownloadState DownloadState() const = 0;
    virtual void set_DownloadState(TNYChatDownloadState state) = 0;
    [[nodiscard]] virtual TNYChatDownloadState ClickDownloadState() const = 0;
    virtual void set_ClickDownloadState(TNYChatDownloadState state) = 0;
    // The line's state text (the last error or break text).
    virtual void set_Subject(const QString& text) = 0;
    // Downloads: the local path the file goes to, the server path of an external file and
    // the line's key (translations). Lines that only upload keep the empty defaults.
    [[nodiscard]] virtual QString downurl() const { return {}; }
    [[nodiscard]] virtual QString ext_filepath() const { return {}; }
    [[nodiscard]] virtual QString Linekey() const { return {}; }

    // ---- its draw record
    // The line was deleted from the view.
    [[nodiscard]] virtual bool deleted() const = 0;
    // A redraw of the line is queued and not yet drawn.
    [[nodiscard]] virtual bool working() const = 0;
    virtual void set_ProgressPos(double pos) = 0;
    virtual void set_ProgressMax(double max) = 0;

    // ---- the view
    // The view's form is closing.
    [[nodiscard]] virtual bool FormClose() const = 0;
    virtual void set_RunFileWork(bool running) = 0;
    // When forced or no redraw is queued (not working): marks the record working and queues a
    // redraw (number, label) for the view's draw timer; otherwise nothing.
    virtual void AddDrawDataDrawinfo(bool force, int number, const QString& label) = 0;
};
