// Two small animation pieces: TOnWorkAnimater, a square control that plays a busy animation of
// numbered PNG frames over a parent control, and TOnWorkAniThread, a worker that calls an event
// at a fixed interval until it is told to stop.
//
// Threads: the animater is main-thread only and driven by a timer; the worker's OnExecute runs
// on the worker thread and may only post work to the main thread.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QTimer;

class TOnWorkAniThread {
public:
    TOnWorkAniThread() = default;
    // Stops and joins the worker.
    ~TOnWorkAniThread();
    TOnWorkAniThread(const TOnWorkAniThread&) = delete;
    TOnWorkAniThread& operator=(const TOnWorkAniThread&) = delete;

    // Set before Start.
    int Interval = 150;
    std::function<void(TOnWorkAniThread* sender)> OnExecute;
    // Runs at the end of the worker's loop, on the worker thread.
    std::function<void(TOnWorkAniThread* sender)> OnTerminate;

    // Clears the stop flag and starts the loop: OnExecute, then a sleep of Interval ms, until
    // Stop_execute is set or OnExecute throws. A second call while running does nothing.
    void Start();
    // Any thread: ends the loop at its next round (the sleep is cut short).
    void Stop_execute();
    [[nodiscard]] bool Running() const { return running_.load(); }
    // Stops and joins; not from the worker itself.
    void WaitFor();

private:
    void Execute();
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::mutex m_;
    std::condition_variable cv_;
};

class TOnWorkAnimater : public QWidget {
    Q_OBJECT

public:
    explicit TOnWorkAnimater(QWidget* parent = nullptr);
    ~TOnWorkAnimater() override;

    bool UseFiles = true;
    [[nodiscard]] bool Animate() const { return animate_; }
    void SetAnimate(bool on);
    [[nodiscard]] int FrameDelay() const { return frame_delay_; }
    void SetFrameDelay(int ms);
    [[nodiscard]] const QStringList& ImageFiles() const { return files_; }
    void SetImageFiles(const QStringList& files);
    // The next frame to draw (-1 before the first start).
    [[nodiscard]] int FrameIndex() const { return frame_index_; }
    [[nodiscard]] int FrameSize() const { return frame_size_; }

    // base + "01" ... + ".png" for 1 to count (two digits below 10).
    void LoadImagefile(const QString& base, int count);
    void StartAnimation();
    // Moves into the parent, centres (a top of 0 or less centres vertically), rebuilds the file
    // list when asked or when it is empty, starts and shows.
    void StartAnimation(QWidget* parent, const QString& base, bool rebuild, int top, int count);
    void StopAnimation();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load_frames();
    void tick();
    bool draw_frame();

    bool animate_ = false;
    int frame_delay_ = 50;
    int frame_index_ = -1;
    QTimer* timer_;
    int frame_count_ = 0;
    int frame_size_ = 32;
    bool loaded_ = false;
    QStringList files_;
    QImage frame_;
};
