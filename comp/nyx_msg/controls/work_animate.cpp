// The busy animation control and the interval worker.
#include "controls/work_animate.h"

#include <QPainter>
#include <QTimer>
#include <chrono>

#include "graphics/picture_cache.h"

// ---- TOnWorkAniThread -----------------------------------------------------------------------

TOnWorkAniThread::~TOnWorkAniThread() {
    WaitFor();
}

void TOnWorkAniThread::Start() {
    if (running_.load()) return;
    if (thread_.joinable()) thread_.join();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { Execute(); });
}

void TOnWorkAniThread::Stop_execute() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
}

void TOnWorkAniThread::WaitFor() {
    Stop_execute();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TOnWorkAniThread::Execute() {
    try {
        while (!stop_.load()) {
            if (OnExecute) OnExecute(this);
            std::unique_lock lock(m_);
            cv_.wait_for(lock, std::chrono::milliseconds(Interval),
                         [this] { return stop_.load(); });
        }
    } catch (...) {
        // A failing handler ends the loop quietly.
    }
    if (OnTerminate) OnTerminate(this);
    running_ = false;
}

// ---- TOnWorkAnimater ------------------------------------------------------------------------

TOnWorkAnimater::TOnWorkAnimater(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    resize(32, 32);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

TOnWorkAnimater::~TOnWorkAnimater() {
    timer_->stop();
}

void TOnWorkAnimater::LoadImagefile(const QString& base, int count) {
    QStringList files;
    for (int i = 1; i <= count; ++i)
        files << base + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) +
                     QStringLiteral(".png");
    files_ = files;
}

void TOnWorkAnimater::SetImageFiles(const QStringList& files) {
    files_ = files;
    if (files_.isEmpty()) return;
    const bool was = animate_;
    SetAnimate(false);
    loaded_ = false;
    load_frames();
    SetAnimate(was);
}

void TOnWorkAnimater::SetFrameDelay(int ms) {
    if (ms == frame_delay_) return;
    frame_delay_ = ms;
    timer_->setInterval(ms);
}

void TOnWorkAnimater::SetAnimate(bool on) {
    if (on && UseFiles && files_.isEmpty()) return;
    animate_ = on;
    if (on) {
        frame_index_ = 0;
        if (!loaded_) load_frames();
    } else {
        (void)draw_frame();
    }
    timer_->setInterval(frame_delay_);
    if (animate_)
        timer_->start();
    else
        timer_->stop();
}

void TOnWorkAnimater::load_frames() {
    for (const QString& f : files_) {
        const QImage img = gfx_cached_picture(f);
        if (!img.isNull()) {
            frame_size_ = img.height();
            break;
        }
    }
    frame_count_ = int(files_.size());
    loaded_ = frame_count_ > 0;
    if (loaded_) frame_index_ = 0;
    resize(frame_size_, frame_size_);
}

void TOnWorkAnimater::tick() {
    timer_->stop();
    if (frame_index_ >= frame_count_ || frame_index_ < 0) frame_index_ = 0;
    if (!draw_frame()) {
        animate_ = false;
        return;
    }
    frame_index_ = frame_index_ + 1 >= frame_count_ ? 0 : frame_index_ + 1;
    if (animate_) timer_->start();
}

bool TOnWorkAnimater::draw_frame() {
    if (!parentWidget() || frame_size_ < 0 || !loaded_) return true;
    if (frame_index_ < 0 || frame_index_ >= frame_count_) return true;
    const QImage img = gfx_cached_picture(files_[frame_index_]);
    if (img.isNull()) return false;
    frame_ = img;
    update();
    return true;
}

void TOnWorkAnimater::StartAnimation() {
    SetAnimate(true);
}

void TOnWorkAnimater::StartAnimation(QWidget* parent, const QString& base, bool rebuild, int top,
                                     int count) {
    hide();
    if (parent && parentWidget() != parent) setParent(parent);
    if (parent) {
        const int left = (parent->width() - width()) / 2 - 2;
        const int y = top > 0 ? top : (parent->height() - height()) / 2 - 2;
        move(left, y);
    }
    if (files_.isEmpty() || rebuild) {
        LoadImagefile(base, count);
        loaded_ = false;
    }
    StartAnimation();
    show();
    raise();
}

void TOnWorkAnimater::StopAnimation() {
    SetAnimate(false);
    hide();
}

void TOnWorkAnimater::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, frame_);
}

void TOnWorkAnimater::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != frame_size_ || height() != frame_size_) resize(frame_size_, frame_size_);
}
