// The program log. add_log(text, type) is the one logging call of the whole client: callable
// from any thread, it only queues the line; one writer thread writes the lines of types 1
// (error) and 3 (information) to a daily file
// "<folder><yyyymm>/<code>_<seq>_<yyyymmdd>_<hhnnss>.log" in UTF-8, one CR LF line
// each, and mirrors every line to the attached debug view. Type 0 is trace, for the view only.
#pragma once

#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Queues one line to the current writer; does nothing when there is none. Never throws.
void add_log(const QString& text, int type);
// Whether a line of the type would be read anywhere: trace lines (type 0) only show in an
// attached debug view. Lets hot loops skip building lines nobody reads.
[[nodiscard]] bool log_wanted(int type);

class TNY_dadi_log_thread {
public:
    TNY_dadi_log_thread();
    // Stops the writer (writing what is still queued, bounded) and joins it.
    ~TNY_dadi_log_thread();
    TNY_dadi_log_thread(const TNY_dadi_log_thread&) = delete;
    TNY_dadi_log_thread& operator=(const TNY_dadi_log_thread&) = delete;

    // Set these before Start; the writer thread owns them afterwards.
    QString Code;          // file-name stem; "etc" when empty
    int Sequence = 0;      // number in the file name; 0 becomes 1, -9 leaves it out
    QString LogDirectory;  // the log folder
    bool UseWrite = false;
    bool LogDateTime = true;
    int MaxLine = 5000;
    bool Visible = false;
    // The debug view: called on the writer thread with "[<stamp>] <line>" for every line; a
    // window implementation posts it to the main thread. Set before Start.
    std::function<void(const QString& line)> Memo;
    // Runs on the writer thread when the writer ends.
    std::function<void()> OnEnd;
    // The clock and the pause between file-name attempts; replaceable for tests.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    std::function<void(int ms)> Pause = [](int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };

    // Queues a line; refused once the writer is terminated. Any thread.
    void add_log(int type, const QString& text);
    // Trace lines are only read in the debug view.
    [[nodiscard]] bool wants(int type) const { return type != 0 || (Visible && Memo); }
    // Opens a new file as the file-name rule says (writer thread, or before Start).
    void create_file();
    void close_file(bool close);
    // Starts the writer thread (once).
    void Start();
    // Asks the writer to end; lines queued before are still written (bounded), later ones
    // are refused.
    void Terminate();
    [[nodiscard]] bool Terminated() const { return terminated_.load(); }
    [[nodiscard]] bool Finished() const { return finished_.load(); }
    // Waits until every queued line is written, at most ms. For tests and shutdown.
    bool wait_idle(int ms);
    // Joins the writer thread after Terminate. Not from the writer thread.
    void join();

    // Writer-thread state, readable once the writer is idle or ended.
    [[nodiscard]] QString CurDate() const;
    [[nodiscard]] QString LogFileName() const;
    [[nodiscard]] QString LogDirectory_month() const;

    // Lines written at most when the writer stops with lines still queued.
    static constexpr int kDrainOnStop = 100000;

private:
    struct Line {
        int type;
        QString text;
    };
    void run();
    bool write_bytes(const QByteArray& bytes);

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Line> queue_;
    bool busy_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;

    mutable std::mutex file_lock_;
    int fd_ = -1;
    QString cur_date_;
    QDate file_date_;
    QString file_name_;
    QString month_dir_;
};

// Starts the program log once at start-up: a writer with code "ny_dadi_msg" under folder, its
// first file already open. An existing writer is terminated first (waiting up to 2000 ms).
// on_end runs when the writer ends. Main thread.
void PL_create_log(const QString& folder, std::function<void()> on_end = {},
                   std::function<void(TNY_dadi_log_thread&)> configure = {});
// The current writer, or null (an ended writer stays current and refuses lines).
[[nodiscard]] std::shared_ptr<TNY_dadi_log_thread> current_log();
// Ends the current writer, writing what it still holds, and clears it.
void stop_log();
