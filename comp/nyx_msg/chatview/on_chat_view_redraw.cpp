// The transcript view's redraw queue: posting from any thread, the 1 ms tick that carries out
// one request on the main thread (refresh, resize, scroll to a worked row, file state,
// removal, the highlight shake), and the ticks of animated line pictures.
#include <QCoreApplication>
#include <QThread>
#include <chrono>

#include "chatview/on_chat_file_job.h"
#include "chatview/on_chat_view.h"
#include "graphics/emoticons.h"
#include "platform/event_wait.h"

namespace {
// A QCoreApplication has to exist by now, because instance() is dereferenced without a test.
bool on_main_thread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}
TNYChatDrawTimer* new_request(int no, const QString& position) {
    auto* request = new TNYChatDrawTimer;
    request->No = no;
    request->position = position;
    return request;
}
qint64 steady_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Timers must be started from the thread they live in, so a call from another thread hands the
// start over to the main thread. While the timer is already running the call changes nothing.
void TOnChatView::start_draw_timer() {
    if (FDestorying) return;
    if (on_main_thread()) {
        if (!FDrawTimer->isActive()) FDrawTimer->start();
        return;
    }
    // The lambda holds FSelf instead of this, since the view may be gone before the main thread
    // gets to it; existence, FDestorying and the timer's state are therefore tested again there.
    queue_to_main_thread([self = FSelf] {
        if (*self && !(*self)->FDestorying && !(*self)->FDrawTimer->isActive())
            (*self)->FDrawTimer->start();
    });
}

// Takes ownership of the request in every case: it is deleted here when the view is being
// destroyed, otherwise it belongs to the queue.
void TOnChatView::AddDrawData(TNYChatDrawTimer* Adrawtimer) {
    if (Adrawtimer == nullptr) return;
    if (FDestorying) {
        delete Adrawtimer;
        return;
    }
    if (!FDrawQueue->Push(Adrawtimer)) return;  // already queued: the queue keeps it
    start_draw_timer();
}

int TOnChatView::DrawQueueCount() const {
    return FDrawQueue->Count();
}

// Tells a worker's own copy from a row of the view by its address: a match is the work member of
// the running job. The returned shared pointer keeps the job alive after the lock is released.
std::shared_ptr<TOnChatFileJob> TOnChatView::job_of_copy(const TNYChatDrawLineInfo* R) const {
    std::lock_guard<std::mutex> guard(FJobLock);
    return FRunningJob && &FRunningJob->work == R ? FRunningJob : nullptr;
}

// Without Aforce a job has one request waiting at a time. Ten progress reports before the next
// tick leave one request, and the tick that serves it reads the tenth snapshot.
void TOnChatView::post_job(const std::shared_ptr<TOnChatFileJob>& job, bool Aforce, int Ano,
                           const QString& Aposition) {
    // The newest state is kept also when the post itself collapses into a waiting one.
    job->snapshot();
    if (!Aforce && job->pending) return;
    // Set before the request is queued. In the other order the tick could clear the flag first,
    // leaving it set with nothing waiting, and later unforced reports would be swallowed.
    job->pending = true;
    auto* request = new_request(Ano, Aposition);
    request->job = job;
    AddDrawData(request);
}

// A pointer to the running job's copy goes through post_job and may come from any thread, while a
// row of the view is accepted on the main thread alone. Without Aforce, a row whose working flag
// is set gets no second request.
void TOnChatView::AddDrawDataDrawinfo(bool Aforce, int Ano, TNYChatDrawLineInfo* Adrawinfo,
                                      const QString& Aposition) {
    if (Adrawinfo == nullptr || FDestorying) return;
    if (const auto job = job_of_copy(Adrawinfo)) {
        post_job(job, Aforce, Ano, Aposition);
        return;
    }
    // A worker only ever reports through the copies of the job it runs.
    if (!on_main_thread()) return;
    if (!Aforce && Adrawinfo->working) return;
    Adrawinfo->working = true;
    auto* request = new_request(Ano, Aposition);
    request->drawinfo = Adrawinfo;
    AddDrawData(request);
    if (OnDrawTimer) OnDrawTimer(this, *request);
}

void TOnChatView::AddDrawDataLineinfo(int Ano, TNYChatLineInfo* Alineinfo,
                                      const QString& Aposition) {
    auto* request = new_request(Ano, Aposition);
    request->lineinfo = Alineinfo;
    AddDrawData(request);
}

// Requests of jobs go back into the queue, the others are deleted without being carried out. Twist
// relies on this to end a running shake.
void TOnChatView::clear_drawqueue() {
    if (FDrawTimer) FDrawTimer->stop();
    Ftwist_left = Ftwist_sleft = Ftwist_eleft = 0;
    // The states a transfer reported are kept: dropping them would lose its end.
    std::vector<TNYChatDrawTimer*> all;
    FDrawQueue->ForEachLocked([&](TNYChatDrawTimer* r) { all.push_back(r); }, true);
    bool kept = false;
    for (auto* r : all) {
        if (r->job) {
            FDrawQueue->Push(r);
            kept = true;
            continue;
        }
        // Otherwise the row would stay marked as busy, and AddDrawDataDrawinfo would turn away
        // later unforced requests for it.
        if (r->drawinfo != nullptr) r->drawinfo->working = false;
        delete r;
    }
    if (kept) start_draw_timer();
}

// Copies the newest snapshot of a job back to the view's row and line; false when the row
// has gone.
bool TOnChatView::apply_job_state(TOnChatFileJob& job) {
    // Cleared before the snapshot is read. A worker that reports from here on queues a new
    // request, and one that still found the flag set had stored its snapshot earlier, so the copy
    // below picks it up.
    job.pending = false;
    if (job.row == nullptr) return false;
    auto* L = GetChatLineInfo(job.row->LineNo);
    // After removals or sorting the number alone may lead to another line, so the line found must
    // still point back at this row.
    if (L == nullptr || L->DrawLineInfo != job.row) return false;
    TOnChatFileState s;
    {
        std::lock_guard<std::mutex> guard(job.lock);
        if (!job.has_posted) return true;
        s = job.posted;
    }
    auto& R = *job.row;
    // The click state stays the view's own. A transfer cancelled here stays cancelled
    // whatever its handler reported meanwhile.
    if (job.cancelled && (s.DownloadState == rdsSending || s.DownloadState == rdsDownloading))
        s.DownloadState = rdsCancel;
    // After a cancel, draw_file_state can turn the line's rdsCancel into rdsNoSend or rdsNoDown. A
    // late report of rdsDownloading becomes rdsCancel above and must not overwrite the settled
    // rdsNoDown.
    if (!(job.cancelled && L->DownloadState == rdsNoDown) &&
        !(job.cancelled && L->DownloadState == rdsNoSend))
        L->DownloadState = s.DownloadState;
    L->ftp_kind = s.ftp_kind;
    L->downurl = s.downurl;
    L->extra_w().pathurl = s.pathurl;
    L->file_name = s.file_name;
    L->extra_w().file_svr_name = s.file_svr_name;
    R.ProgressPos = job.cancelled ? 0 : s.ProgressPos;
    R.ProgressMax = s.ProgressMax;
    if (s.delete_) R.delete_ = true;
    return true;
}

void TOnChatView::DrawTimer() {
    if (FDestorying) {
        FDrawTimer->stop();
        return;
    }
    // The timer runs until a tick finds the queue empty. If a worker adds a request just after
    // this count, its start is queued to the main thread and takes effect after this tick.
    if (FDrawQueue->Count() == 0) FDrawTimer->stop();
    std::unique_ptr<TNYChatDrawTimer> request(FDrawQueue->Pop());
    if (!request) return;
    TNYChatDrawLineInfo* R = request->drawinfo;
    if (request->job) {
        R = apply_job_state(*request->job) ? request->job->row : nullptr;
        if (R == nullptr) return;
        if (OnDrawTimer) {
            TNYChatDrawTimer shown = *request;
            shown.drawinfo = R;
            OnDrawTimer(this, shown);
        }
    }
    switch (request->No) {
        case rvdrtRefresh:
            refresh_all(rf_None);
            break;
        case rvdrtAddButton:
            UseAddButton = true;
            refresh_all(rf_None);
            break;
        case rvdrtResize:
            // A request for a size the widget no longer has is dropped. After posts for widths
            // 400, 410 and 420 at one height, a widget now 420 wide is laid out for the last
            // alone.
            if (request->width != width() || request->height != height()) break;
            if (FResizeWidth == width() && FResizeHeight == height()) break;
            if (!Fskipformatting) format_resize(rf_None);
            if (!FPainting) update();
            FResizeWidth = width();
            FResizeHeight = height();
            if (OnResized) OnResized(this);
            break;
        case rvdrtDrawinfo:
            if (R != nullptr) {
                if (auto* L = GetChatLineInfo(R->LineNo); L != nullptr && L->DrawLineInfo == R)
                    draw_file_state(*R, *L);
                R->working = false;
            }
            break;
        case rvdrtDelete:
            if (R != nullptr) {
                R->working = true;
                if (R->delete_) {
                    if (UseFileList && LineCount() == 0) show_notify(false);
                    delete_lines(R->LineNo, 1, false);
                } else {
                    R->working = false;
                }
            }
            break;
        case rvdrtFileScroll:
            if (R != nullptr) {
                if (R->DrawNo < FPaintStartLine || R->DrawNo > FPaintEndLine) {
                    ScrollTo(R->baseline);
                    visible_range();
                    update();
                }
                R->working = false;
            }
            break;
        case rvdrtTwist:
            if (R != nullptr) draw_twist(*R);
            break;
        default:
            break;
    }
}

// Ending states reset the progress and have the row laid out again, running ones just repaint it.
// Because s is a reference, assigning it changes the line itself.
void TOnChatView::draw_file_state(TNYChatDrawLineInfo& R, TNYChatLineInfo& L) {
    if (!is_transfer_line(L)) return;
    auto& s = L.DownloadState;
    if (L.StyleNo == lk_filelist && (s == rdsCancel || s == rdsComplete || s == rdsError) &&
        FileQueue && FileQueue->Count() == 0)
        UseAddButton = true;
    auto redraw = [&] {
        if (FStyle != nullptr && FStyle->FullRedraw)
            refresh_all(rf_None);
        else
            InvalidateDrawInfoRect(&R);
    };
    // Reaching the maximum ends the transfer even if the state still reads as running: 100 of 100
    // with rdsDownloading becomes rdsComplete with position 0.
    if (R.ProgressPos >= R.ProgressMax || s == rdsComplete) {
        s = rdsComplete;
        R.ProgressPos = 0;
        if (L.ClickDownloadState == rdsSending || L.ClickDownloadState == rdsDownloading) {
            L.ClickDownloadState = rdsComplete;
        }
        // The row shows its buttons for the new state.
        if (auto* e = entry(R.LineNo)) e->dirty = true;
        dirty_from_ = std::min(dirty_from_, R.LineNo);
        refresh_all(rf_None);
    } else if (s == rdsError || s == rdsCancel) {
        R.ProgressPos = 0;
        const auto c = L.ClickDownloadState;
        if (c == rdsSending || c == rdsDownloading || c == rdsRetry) {
            L.ClickDownloadState = s;
            // With ftp_kind rdkUp and a click state of rdsSending, a cancel leaves the click state
            // at rdsCancel and the line at rdsNoSend. An error leaves rdsError in both.
            if (s == rdsCancel) s = L.ftp_kind == rdkUp ? rdsNoSend : rdsNoDown;
        }
        if (auto* e = entry(R.LineNo)) e->dirty = true;
        dirty_from_ = std::min(dirty_from_, R.LineNo);
        refresh_all(rf_None);
    }
    if (s == rdsSending || s == rdsDownloading) {
        if (FStyle != nullptr && FStyle->FullRedraw) {
            if (L.StyleNo == lk_filelist) UseAddButton = false;
            update();
        } else {
            redraw();
        }
    }
}

// ---- the highlight shake ----------------------------------------------------------------------

void TOnChatView::Twist(TNYChatDrawLineInfo* Adrawinfo, bool Atwist) {
    if (Adrawinfo == nullptr) return;
    // This also zeroes the shake offset, which has to happen before the old row is formatted
    // again.
    clear_drawqueue();
    if (FTwistRow != nullptr && FTwistRow != Adrawinfo) {
        auto* old = FTwistRow;
        FTwistRow = nullptr;
        ReformatDrawInfo(old);  // back in its own place
    }
    FTwistRow = Atwist ? Adrawinfo : nullptr;
    if (!Atwist) return;
    // The first of eleven steps that draw_twist counts down to 0. The zero time below lets it run
    // without waiting.
    Adrawinfo->twist = 10;
    FTwistLastTime = 0;
    AddDrawDataDrawinfo(true, rvdrtTwist, Adrawinfo, QStringLiteral("Twist"));
}

// Carries out one step of the shake. From twist 10 downwards the offset goes 40, 0, 6, 0, 4, 0, 2
// and then stays 0, with its sign taken from display_left. Each step queues the next until the
// count is negative.
void TOnChatView::draw_twist(TNYChatDrawLineInfo& R) {
    const int t = R.twist;
    if (t < 0) {
        R.working = false;
        return;
    }
    const int side = R.display_left ? 1 : -1;
    bool decay = false;
    if (t == 10) {
        Ftwist_sleft = 40;
        Ftwist_left = 40 * side;
    } else if (t == 8) {
        Ftwist_sleft = 6;
        Ftwist_left = 6 * side;
    } else if (t % 2 != 0) {
        Ftwist_left = 0;
    } else {
        // The shrinking waits until after the time check: a step that comes early is queued again
        // and would otherwise lose 2 on each attempt.
        decay = true;
    }
    const qint64 now = steady_ms();
    // Ticks come far more often than steps are wanted, so a step keeps going back into the queue
    // until 70 ms have passed since the last one.
    if (FTwistLastTime != 0 && now - FTwistLastTime < 70) {
        AddDrawDataDrawinfo(true, rvdrtTwist, &R, QStringLiteral("rvdrtTwist"));
        return;
    }
    FTwistLastTime = now;
    if (decay) {
        Ftwist_sleft -= 2;
        Ftwist_left = Ftwist_sleft * side;
        if (t <= 0) Ftwist_left = 0;
    }
    FTwistRow = &R;
    ReformatDrawInfo(&R);
    if (t >= 0) AddDrawDataDrawinfo(true, rvdrtTwist, &R, QStringLiteral("rvdrtTwist-2"));
    R.twist = t - 1;
    // The forced request above has set working again, so the last step clears it here. The request
    // still waiting then returns at once on the negative count.
    if (R.twist < 0) R.working = false;
}

// Moves a laid-out row sideways without formatting it. Every horizontal coordinate of the row and
// its boxes has to shift by the same dx, so a newly added one must be moved here too.
void TOnChatView::shift_entry_x(TOnChatEntry& e, int dx) {
    auto& r = *e.row;
    for (auto& run : r.ChatLines) run.Left += dx;
    for (auto& c : r.FindList) c.left += dx;
    for (auto& c : r.UrlList) c.left += dx;
    for (auto& c : r.EmoList) c.left += dx;
    r.Left += dx;
    r.CtrlLeft += dx;
    r.PersonLeft += dx;
    r.PersonTextLeft += dx;
    for (auto& box : e.links) box.Left += dx;
    for (auto& box : e.persons) {
        box.Left += dx;
        box.Left_text += dx;
    }
}

// ---- animated pictures ----------------------------------------------------------------------

void TOnChatView::wire_line_animation(TNYChatLineInfo* L) {
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L->ani_gif.get());
    if (gif == nullptr) return;
    gif->LineNo = L->LineNo;
    gif->LineKey = L->Linekey;
    if (gif->framecount > 1 &&
        std::find(Fgifimages.begin(), Fgifimages.end(), gif) == Fgifimages.end())
        Fgifimages.push_back(gif);
    if (auto* t = L->ani_gif_timer.get()) L->set_ani_gif_ontimer([this, t] { AniGifTimer(t); });
}

void TOnChatView::restart_animation(TNYChatLineInfo& L) {
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L.ani_gif.get());
    if (gif == nullptr) return;
    FOldGIFEndLine = -1;
    gif->activeframe = 1;
    gif->SetActiveFrame(1);
    // Has to be false before the timer fires, because AniGifTimer starts the next tick only then.
    gif->stop = false;
    gif->loading = true;
    if (L.ani_gif_timer) L.ani_gif_timer->start();
    InvalidateLinkRect(LastLinkMovedDrawLineNo);
}

void TOnChatView::stop_animation(TNYChatLineInfo& L) {
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L.ani_gif.get());
    if (gif == nullptr) return;
    gif->activeframe = 1;
    gif->SetActiveFrame(1);
    gif->stop = true;
    if (L.ani_gif_timer) L.ani_gif_timer->stop();
}

void TOnChatView::AniGifTimer(TNYTimer* Atimer) {
    if (Atimer == nullptr) return;
    Atimer->stop();
    // The line is found by the timer's key: its position may have changed since.
    TNYChatLineInfo* L = nullptr;
    if (const auto it = FKeyIndex.constFind(Atimer->LineKey); it != FKeyIndex.cend())
        for (auto* e : it.value())
            if (e->line->ani_gif_timer.get() == Atimer) L = e->line.get();
    if (L == nullptr) return;
    auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(L->ani_gif.get());
    if (gif == nullptr) return;
    if (!gif->stop) {
        // With a zero interval the timer would fire again at once, so it is raised to 10 ms.
        if (Atimer->interval() == 0) Atimer->setInterval(10);
        Atimer->start();
    }
    gif->view = true;
    gif->DrawDelay(FStyle != nullptr ? FStyle->Color : clWindow, TNYX_GDI_GIFImage::tick_count());
    if (UseThumnail)
        InvalidateLinkRect(LastLinkMovedDrawLineNo);
    else
        RefreshDrawInfo(L->DrawLineInfo);
}

// The timers are not touched: one that is running fires once more, and AniGifTimer then sees stop
// and does not start it again.
void TOnChatView::all_gif_ani(bool Abool) {
    for (auto* gif : Fgifimages) {
        gif->stop = true;
        gif->view = Abool;
        gif->iterate = false;
    }
}

void TOnChatView::current_gif_stop() {
    if (FPaintStartLine < 0) return;
    for (int i = FPaintStartLine; i <= FPaintEndLine && i < LineCount(); ++i) {
        auto* gif = dynamic_cast<TNYX_GDI_GIFImage*>(entry(i)->line->ani_gif.get());
        if (gif == nullptr) continue;
        gif->activeframe = 1;
        gif->stop = true;
        gif->view = false;
        gif->iterate = false;
    }
}

bool TOnChatView::delete_gif_ani(const QString& ALineKey) {
    for (auto it = Fgifimages.begin(); it != Fgifimages.end(); ++it) {
        if ((*it)->LineKey != ALineKey) continue;
        // The animation belongs to its line; the line lets it go here.
        for (auto& e : entries_)
            if (e->line->ani_gif.get() == *it) {
                if (e->line->ani_gif_timer) e->line->ani_gif_timer->stop();
                e->line->ani_gif_timer.reset();
                // Fgifimages still holds this pointer until the erase below, so it must not be
                // followed in between.
                e->line->ani_gif.reset();
                break;
            }
        Fgifimages.erase(it);
        return true;
    }
    return false;
}
