// One row handed to a transcript view's file worker. The worker and the window's transfer
// handlers read and write only the job's copies of the line and of the row's transfer fields;
// every post from the worker leaves a snapshot of those fields under the job's lock, and the
// view copies the newest snapshot to its own line and row on the main thread. So the worker
// never reads the view's lists, and a row removed while it is worked simply loses its job.
//
// Threads: row, line_of_row: main thread only. line, work: the worker while the job runs (the
// main thread before it is queued). Everything else as said.
#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

#include "chatlines/chat_line_data.h"
#include "chatlines/chat_line_rows.h"

struct TOnChatFileState {
    TNYChatDownloadState DownloadState = rdsNoDown;
    TNYChatFileKind ftp_kind = rdkUp;
    double ProgressPos = 0, ProgressMax = 100;
    bool delete_ = false;
    QString downurl, pathurl, file_name;
    QString file_svr_name;  // the name an upload got on the server
};

struct TOnChatFileJob {
    TNYChatDrawLineInfo* row = nullptr;     // the view's row; null once it was removed
    std::unique_ptr<TNYChatLineInfo> line;  // the handlers' copy of the line
    TNYChatDrawLineInfo work;               // the handlers' copy of the row
    std::atomic<bool> removed{false};       // the row left the view
    std::atomic<bool> cancelled{false};     // the view cancelled this transfer
    std::atomic<bool> started{false};       // the worker took it
    std::atomic<bool> pending{false};       // an unforced request waits
    std::mutex lock;                        // guards posted
    TOnChatFileState posted;
    bool has_posted = false;

    // Worker thread (or main before queuing): the copies' fields into posted.
    void snapshot() {
        std::lock_guard<std::mutex> guard(lock);
        posted.DownloadState = line->DownloadState;
        posted.ftp_kind = line->ftp_kind;
        posted.ProgressPos = work.ProgressPos;
        posted.ProgressMax = work.ProgressMax;
        posted.delete_ = work.delete_;
        posted.downurl = line->downurl;
        posted.pathurl = line->extra().pathurl;
        posted.file_name = line->file_name;
        posted.file_svr_name = line->extra().file_svr_name;
        has_posted = true;
    }
};

// A line of the kinds the worker transfers: file lines, file-list entries and file or
// picture tiles.
[[nodiscard]] inline bool is_transfer_line(const TNYChatLineInfo& L) {
    return L.StyleNo == lk_file || L.StyleNo == lk_filelist ||
           (L.StyleNo == lk_thumnail &&
            (L.ViewCtrlKind == vck_file || L.ViewCtrlKind == vck_picture));
}
[[nodiscard]] inline bool is_download_kind(TNYChatFileKind k) {
    return k == rdkTempDown || k == rdkDown || k == rdkAllDown;
}
