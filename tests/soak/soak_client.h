// One client of a load run: the assembled client of this process, driven by input events only
// (the buddy tree's double click opens the room with the other person, lines are typed into
// the input box and sent with Enter, a file goes with the file button, the file dialog answered
// through the answering seam), on commands of the conductor on standard input. Each command is
// answered on standard output:
//
//   type <from> <count>  types lines <from>.. into the room      -> "typed <last>"
//   count                the room's lines in the local file       -> "count <own> <other>"
//   scroll [<lines>]     scrolls the transcript up with the wheel until it shows that many
//                        lines, reaches the room's first line or no earlier line comes in
//                        5 s                                    -> "scrolled <lines shown>"
//   history              the transcript's line count            -> "history <n>"
//   mark                 memory, descriptors and threads now   -> "mark <rss kB> <fds> <threads>"
//   memobox              opens the memo box with the function bar's memo button and waits
//                        until its list of received memos stops growing  -> "memobox <rows>"
//   report               every line of the room in the local file ("row <sender>\t<read>\t
//                        <unread count>\t<key>\t<text>"), the memos whose subject starts with
//                        the run's tag in the local files ("memo <subject>\t<read date>") and
//                        in the memo box's list ("listed <subject>\t<key>"), the transcript's
//                        line count ("history <n>"), the longest main-thread gap ("gap <ms>"),
//                        the eight longest of 50 ms or more with the time each ended and how
//                        long the thread waited for a processor in it ("long gap <ms> ms
//                        ending <hh:mm:ss.zzz>, <ms> ms of it waiting for a processor") and
//                        /proc ("proc ...")                    -> "end"
//   quit                 closes the program
//
// A memo's read window that opens is read and closed, and the room's window made active again.
// "ready <rss kB> <fds> <threads>" comes once the room's window is open. Main thread.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QTime>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

class TFM_main;
class TFM_chat;

struct TSoakClientArgs {
    QString user, peer_name, marker, files, memo_tag;
};

class TSoakClient : public QObject {
public:
    TSoakClient(TFM_main& window, TSoakClientArgs args);
    void start();

protected:
    bool event(QEvent* e) override;

private:
    static constexpr QEvent::Type kTypeEvent = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type kScrollEvent = QEvent::Type(QEvent::User + 2);
    void act(QEvent::Type kind);
    void step();
    bool open_room();
    void read_input();
    void run(const QString& command);
    void type_next();
    void scroll_up();
    void read_memos();
    void open_memo_box();
    void watch_memo_box();
    void report();
    [[nodiscard]] QStringList room_files() const;
    // Runs a read of the local files on a thread of its own (its own connections) and says
    // its answer on the window thread, so that the probe's reads are no wait of the window's.
    void answer_off_thread(std::function<QString()> read);

    QPointer<TFM_main> w_;
    TSoakClientArgs args_;
    QPointer<TFM_chat> chat_;
    QTimer steps_, typing_, watchdog_, scrolling_, tidy_, memo_box_;
    int memo_rows_ = -1;
    QElapsedTimer memo_still_, memo_waiting_;
    int memos_read_ = 0;
    QElapsedTimer scroll_still_;
    int scroll_seen_ = -1, scroll_enough_ = 0;
    QElapsedTimer since_tick_, waiting_, reopen_, unsent_;
    int held_ = 0;  // Enter pressed again on a line the window kept
    QString room_key_;
    qint64 longest_gap_ = 0;
    struct TSoakGap {
        qint64 ms;
        QTime at;
        qint64 queued_ms;
    };
    std::vector<TSoakGap> worst_gaps_;  // longest first
    qint64 queued_at_tick_ = 0;
    bool ready_ = false;
    bool acting_ = false;
    int next_ = 0, last_ = 0;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> input_;
    std::jthread reader_;  // the last read of answer_off_thread (joined when it goes)
    QStringList file_answers_;
};

// The text of line i of the client whose marker is m: "<m><i, six digits>: " and a text that
// changes with i (English, Korean, a link, an emoticon's text form).
[[nodiscard]] QString soak_line_text(const QString& marker, int i);
// Line i goes as a file, "soak-<m><i>.txt", every 500 lines.
[[nodiscard]] bool soak_line_is_file(int i);
