// The transcript view's file work: the worker switch, queuing rows (one by one or a whole file
// list), the worker's handler, the tests of the transfer states, the waits and the cancels.
//
// The worker runs the window's transfer handler on a copy of the line and row (see
// on_chat_file_job.h); the main thread copies results back when it carries out the job's
// redraw requests.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <thread>

#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_view.h"
#include "platform/event_wait.h"

TOnChatView* make_file_list_view(QWidget* parent, TOnChatStyle*& style) {
    auto* view = new TOnChatView(parent);
    view->setObjectName(QStringLiteral("LV_msg_files"));
    view->UseFileList = true;
    style = new TOnChatStyle;
    view->SetStyle(style);
    return view;
}

namespace {
// The partial file of a download; a cancel removes only this one, never a finished file.
QString part_file(const QString& path) {
    return path + QStringLiteral(".part");
}
void remove_part_file(const QString& path) {
    if (!path.isEmpty() && QFileInfo::exists(part_file(path))) QFile::remove(part_file(path));
}
}  // namespace

bool TOnChatView::IsImageFile(const QString& Afilename) {
    static const QStringList exts = {QStringLiteral(".GIF"),  QStringLiteral(".JPG"),
                                     QStringLiteral(".JPEG"), QStringLiteral(".PNG"),
                                     QStringLiteral(".APNG"), QStringLiteral(".BMP"),
                                     QStringLiteral(".WMF")};
    const QString suffix = QFileInfo(Afilename).suffix();
    return !suffix.isEmpty() && exts.contains(QLatin1Char('.') + suffix.toUpper());
}

void TOnChatView::set_IsFileQueue(bool value) {
    FIsFileQueue = value;
    if (value && !FileQueue) {
        FileQueue = std::make_unique<TOnChatFileThread>();
        FileQueue->Name = QStringLiteral("FileQueue_") + QDateTime::currentDateTime().toString(
                                                             QStringLiteral("yyyyMMddhhmmsszzz"));
        FileQueue->OnExecute = [this](TOnChatFileThread* t) { ExecuteFileQueue(t); };
        FileQueue->OnError = [](TOnChatFileThread*, const QString&, bool) {};
        FileQueue->OnTerminate = [self = FSelf] {
            queue_to_main_thread([self] {
                if (*self) (*self)->file_thread_ended();
            });
        };
    } else if (!value && FileQueue) {
        auto gone = std::move(FileQueue);
        gone.reset();  // ends the worker after the running handler returns
        FIsFileWorking = RunFileWork = false;
    }
}

void TOnChatView::file_thread_ended() {
    if (FileQueue && FileQueue->Quited()) FileQueue.reset();
}

bool TOnChatView::IsFileWork() const {
    return FileQueue != nullptr && (RunFileWork || FileQueue->Count() > 0);
}

std::shared_ptr<TOnChatFileJob> TOnChatView::running_job() const {
    std::lock_guard<std::mutex> guard(FJobLock);
    return FRunningJob;
}

void TOnChatView::AddFileQueue(TNYChatDrawLineInfo* R) {
    if (R == nullptr) return;
    auto* L = GetChatLineInfo(R->LineNo);
    if (L == nullptr || L->DrawLineInfo != R) return;
    CancelFileWork = false;
    if (L->StyleNo == lk_file && L->ftp_kind == rdkUp) R->sending = true;
    if (!FileQueue || FileQueue->Quited()) {
        R->sending = false;
        return;
    }
    FIsFileWorking = true;
    auto fill = [&](TOnChatFileJob& job) {
        auto& copy = *job.line;
        copy.AssigneLineinfo(L);
        copy.ani_gif_timer.reset();
        copy.ani_gif.reset();
        copy.LineNo = L->LineNo;
        copy.Text = L->Text;
        copy.caption = L->caption;
        copy.DrawLineInfo = &job.work;
        auto& w = job.work;
        w.LineNo = w.DrawNo = R->LineNo;
        w.LineKey = R->LineKey;
        w.StyleNo = R->StyleNo;
        w.display_left = R->display_left;
        w.url = R->url;
        w.downurl = R->downurl;
        w.pathurl = R->pathurl;
        w.ProgressPos = R->ProgressPos;
        w.ProgressMax = R->ProgressMax;
        w.sending = R->sending;
        w.delete_ = R->delete_;
    };
    auto& slot = FJobs[R];
    // A row queued again before the worker took it keeps its one place, with the new state;
    // under the queue's lock the worker cannot take it meanwhile.
    bool queued = false;
    if (slot)
        FileQueue->DataList.ForEachLocked(
            [&](const std::shared_ptr<TOnChatFileJob>& job) {
                if (job != slot) return;
                fill(*job);
                queued = true;
            },
            false);
    if (queued) return;
    auto job = std::make_shared<TOnChatFileJob>();
    job->row = R;
    job->line = std::make_unique<TNYChatLineInfo>(this);
    fill(*job);
    slot = job;
    FileQueue->Add(job);
}

void TOnChatView::ExecuteFileQueue(TOnChatFileThread* Sender) {
    // A run that works nothing still ends the working mark once nothing is left.
    auto idle = [&] {
        if (!RunFileWork && Sender->Count() == 0) FIsFileWorking = false;
    };
    if (FormClose || CancelFileWork || Sender->stop()) return idle();
    std::shared_ptr<TOnChatFileJob> job = Sender->Pop();
    if (!job) return idle();
    job->started = true;
    if (job->removed || job->work.delete_) return idle();
    {
        std::lock_guard<std::mutex> guard(FJobLock);
        FRunningJob = job;
    }
    RunFileWork = true;
    FIsFileWorking = true;
    auto& L = *job->line;
    if (L.StyleNo == lk_filelist || (L.StyleNo == lk_thumnail && is_transfer_line(L)))
        post_job(job, true, rvdrtFileScroll, QStringLiteral("ExecuteFileQueue"));
    if (OnNYChatFileExecute && is_transfer_line(L) && L.DownloadState != rdsRetry &&
        L.DownloadState != rdsCancel) {
        try {
            OnNYChatFileExecute(this, &L, &job->work);
        } catch (...) {
            // A failing transfer ends its own row only.
        }
    }
    RunFileWork = false;
    if (!(RunFileWork || Sender->Count() > 0)) {
        FIsFileWorking = false;
        RunAllFileWork = false;
    }
    if (OnNYChatFileExecuteFinal) {
        try {
            OnNYChatFileExecuteFinal(this, &L, &job->work);
        } catch (...) {
        }
    }
    // The end state reaches the view's row even when the handler posted nothing last.
    post_job(job, true, rvdrtDrawinfo, QStringLiteral("ExecuteFileQueue-end"));
    std::lock_guard<std::mutex> guard(FJobLock);
    FRunningJob.reset();
}

bool TOnChatView::is_file_cancelled(const TNYChatLineInfo* Alineinfo) const {
    if (CancelFileWork || FormClose || FDestorying) return true;
    const auto job = running_job();
    return job && job->line.get() == Alineinfo && job->cancelled;
}

int TOnChatView::send_file_all(TNYChatDownloadState AdownloadState, bool Aforce_all,
                               const QString& Apath) {
    CancelFileCount = 0;
    CancelFileWork = false;
    if (UseFileList) {
        RunAllFileWork = true;
        UseAddButton = false;
        refresh_validate(0);
    }
    int count = 0;
    for (int i = 0; i < LineCount(); ++i) {
        auto* e = entry(i);
        auto& L = *e->line;
        if (L.forward_file) continue;
        const bool wanted = Aforce_all || !QFileInfo::exists(L.downurl);
        if (!Apath.isEmpty()) {
            // A name that came with a message never leads out of the folder.
            QString folder = Apath;
            if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
            L.downurl = L.extra_w().pathurl = folder + QFileInfo(L.url).fileName();
            L.file_name = L.downurl;
        }
        if (L.DownloadState == rdsComplete && L.ftp_kind == rdkUp) continue;
        if (L.StyleNo != lk_filelist) continue;
        const auto s = L.DownloadState;
        const bool open = s == rdsNoSend || s == rdsNoDown || s == rdsSending ||
                          s == rdsDownloading || s == rdsCancel || s == rdsError;
        const bool redo = s == rdsComplete && is_download_kind(L.ftp_kind) && wanted;
        if (!open && !redo) continue;
        L.ftp_kind = rdkAllDown;
        L.DownloadState = AdownloadState;
        e->row->url = L.file_name;
        e->row->ProgressPos = 0;
        AddFileQueue(e->row.get());
        ++count;
    }
    if (UseFileList && count == 0) RunAllFileWork = false;
    refresh_all(rf_None);
    return count;
}

bool TOnChatView::is_check_exists_file_all(bool Agubun) {
    for (const auto& e : entries_) {
        const auto& L = *e->line;
        const bool counts = !L.forward_file && QFileInfo::exists(L.downurl);
        if (!Agubun && counts) return true;
        if (Agubun && !counts) return false;
    }
    return Agubun;
}

bool TOnChatView::is_file_updown_end(TNYChatFileKind Akind) {
    for (const auto& e : entries_) {
        const auto& L = *e->line;
        if (!is_transfer_line(L)) continue;
        if (Akind == rdkUp) {
            if (L.ftp_kind == rdkUp &&
                (L.DownloadState == rdsNoSend || L.DownloadState == rdsSending))
                return false;
        } else if (is_download_kind(L.ftp_kind) &&
                   (L.DownloadState == rdsNoDown || L.DownloadState == rdsDownloading)) {
            return false;
        }
    }
    return true;
}

bool TOnChatView::is_file_updown_error() {
    for (const auto& e : entries_)
        if (is_transfer_line(*e->line) && e->line->DownloadState == rdsError) return true;
    return false;
}

bool TOnChatView::wait_file_work() {
    // The worker marks the work done before its final handler and last state: the running job
    // stays set until that state is queued.
    while ((IsFileWork() || running_job()) && !CancelFileWork && !app_terminating()) {
        if (!pump_one_message(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Requests still queued carry the last states; they are carried out before the answer.
    for (int n = DrawQueueCount(); n > 0 && !FDestorying; --n) DrawTimer();
    return !CancelFileWork && !is_file_updown_error();
}

void TOnChatView::clear_filequeue() {
    if (FDestorying || !FileQueue) return;
    FileQueue->DataList.ForEachLocked(
        [&](const std::shared_ptr<TOnChatFileJob>& job) {
            job->cancelled = true;
            job->line->DownloadState = rdsCancel;
            auto* L = job->row ? GetChatLineInfo(job->row->LineNo) : nullptr;
            if (L != nullptr && is_transfer_line(*L) &&
                (L->DownloadState == rdsSending || L->DownloadState == rdsDownloading))
                L->DownloadState = rdsCancel;
        },
        true);
    FileQueue->SetCount(0);
    if (const auto job = running_job()) {
        job->cancelled = true;
        if (job->row != nullptr) {
            job->row->ProgressPos = 0;
            if (auto* L = GetChatLineInfo(job->row->LineNo)) {
                L->DownloadState = rdsCancel;
                if (is_download_kind(L->ftp_kind)) remove_part_file(L->file_name);
            }
        }
    }
    while (IsFileWork() && !app_terminating()) {
        if (!pump_one_message(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TOnChatView::cancel_filework(TNYChatLineInfo* L, TNYChatDrawLineInfo* R) {
    if (L == nullptr || R == nullptr) return;
    if (L->DownloadState != rdsDownloading && L->DownloadState != rdsSending) return;
    const auto it = FJobs.find(R);
    if (it != FJobs.end()) {
        it->second->cancelled = true;
        if (!it->second->started && FileQueue)
            FileQueue->DataList.ForEachLocked(
                [&](const std::shared_ptr<TOnChatFileJob>& job) {
                    if (job == it->second) job->line->DownloadState = rdsCancel;
                },
                false);
    }
    if (L->DownloadState == rdsSending) {
        L->DownloadState = rdsCancel;
        return;
    }
    remove_part_file(L->downurl);
    R->ProgressPos = 0;
    L->DownloadState = rdsCancel;
    if (UseThumnail && FStyle != nullptr && !FStyle->FullRedraw)
        apply_format(rf_None, rvfkThumnail);
    else
        refresh_all(rf_None);
}

void TOnChatView::cancel_filequeue(bool Arefresh) {
    clear_filequeue();
    if (Arefresh) {
        if (UseThumnail)
            apply_format(rf_None, rvfkThumnail);
        else
            refresh_all(rf_None);
    }
    CancelFileWork = true;
    RunAllFileWork = false;
}

int TOnChatView::file_queue_count() const {
    return FileQueue ? FileQueue->Count() : 0;
}
