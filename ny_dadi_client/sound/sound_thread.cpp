// The sound thread over QSoundEffect.
#include "sound/sound_thread.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "core/date_time.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "platform/event_wait.h"

namespace {
// Plays one sound at a time on a worker thread that the main thread owns through g_sound.
// play_sound() ends the current thread with finish_current() before it makes and starts the next,
// and stop_sound() only does the ending. The two threads share atomic flags: run() polls stop_,
// sets started_ once it has asked for playback, and sets ended_ as it returns.
std::unique_ptr<TNY_playsound_thread> g_sound;
// A single play is given at most this long before the thread ends regardless.
constexpr int kOnceLimitMs = 120000;
constexpr int kStopWaitMs = 1000;

// Asks the loop to stop, then joins in slices of 10 ms for up to a second, handling pending
// messages in between so that the main thread keeps responding. g_sound is freed only after the
// thread has finished.
void finish_current() {
    if (!g_sound) return;
    g_sound->request_stop();
    QElapsedTimer t;
    t.start();
    while (!g_sound->isFinished() && t.elapsed() < kStopWaitMs) {
        g_sound->wait(10);
        process_pending_messages();
    }
    if (!g_sound->isFinished()) {
        // Still busy inside the audio back end: keep the object until it returns.
        g_sound->wait();
    }
    add_log(QStringLiteral("[TNY_sound_excute_event] end ") + g_sound->ThreadName, 0);
    g_sound.reset();
}
}  // namespace

TNY_playsound_thread::~TNY_playsound_thread() {
    request_stop();
    wait();
    (void)ended_.load(std::memory_order_acquire);
}

QString TNY_playsound_thread::resolved_file() const {
    if (Filename.isEmpty()) return {};
    // "ring.wav" becomes "Sound/ring.wav" under the program folder; "tones/ring.wav" has a folder
    // part and stays as given.
    if (QFileInfo(Filename).fileName() != Filename) return Filename;
    return QDir(get_program_dir(true)).filePath(QStringLiteral("Sound/") + Filename);
}

void TNY_playsound_thread::run() {
    // Declared first and so destroyed last: ended_ is set after effect and loop are gone, on the
    // early return too.
    struct TEnd {
        std::atomic<bool>& ended;
        ~TEnd() { ended.store(true, std::memory_order_release); }
    } end{ended_};
    const QString file = resolved_file();
    if (file.isEmpty() || !QFileInfo::exists(file)) return;  // nothing to play
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(file));
    effect.setLoopCount(once ? 1 : QSoundEffect::Infinite);
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    bool asked = false;
    while (!stop_.load()) {
        loop.processEvents(QEventLoop::AllEvents, 1);
        if (!asked && effect.status() == QSoundEffect::Ready) {
            effect.play();
            asked = true;
            started_.store(true);
        }
        // A looped sound keeps its thread until it is stopped, whatever the device does.
        if (once && effect.status() == QSoundEffect::Error) break;
        if (once && asked && !effect.isPlaying() && t.elapsed() > 50) break;
        if (once && t.elapsed() > kOnceLimitMs) break;
        QThread::msleep(1);
    }
    effect.stop();
}

bool has_audio_output() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

TNY_playsound_thread* sound_thread() {
    return g_sound.get();
}

bool play_sound(const QString& file_name, bool once, int sleep_time) {
    // Comes before the checks, so a refused play still silences the sound before it.
    finish_current();
    if (program_lock_state() || !has_audio_output()) return false;
    g_sound = std::make_unique<TNY_playsound_thread>();
    g_sound->ThreadName = QStringLiteral("UG_play_sound_thread") + get_now_stamp(true);
    g_sound->once = once;
    g_sound->sleep_time = sleep_time;
    g_sound->Filename = file_name;
    g_sound->start();
    return true;
}

void stop_sound() {
    finish_current();
}
