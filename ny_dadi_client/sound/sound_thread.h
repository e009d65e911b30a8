// The sound thread: plays one sound file at a time (incoming chat, dial-pad tones) through Qt
// Multimedia, once or looped until stopped, on a thread of its own with its own event loop.
// play_sound stops a sound that still plays before it starts the next one; nothing plays while
// the program is locked or when the system has no audio output.
//
// play_sound, stop_sound and sound_thread are main thread only. The thread object belongs to
// this module and is joined before it is freed.
#pragma once

#include <QString>
#include <QThread>
#include <atomic>

class TNY_playsound_thread : public QThread {
public:
    TNY_playsound_thread() = default;
    ~TNY_playsound_thread() override;

    // Set before start.
    QString ThreadName;
    QString Filename;    // a name without a folder is taken from the program's "Sound" folder
    bool once = true;    // false: loop until stopped
    int sleep_time = 0;  // kept for callers; the playing loop does not use it

    // Ends the playing loop (any thread).
    void request_stop() { stop_.store(true); }
    // The file that run() plays (after the folder rule).
    [[nodiscard]] QString resolved_file() const;
    // True once run() has found the file and asked the device to play it.
    [[nodiscard]] bool started_playing() const { return started_.load(); }

protected:
    void run() override;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> started_{false};
    // Set as run() returns and read after wait(): QThread's own join is not one a race
    // detector sees, so what run() read is ordered before the object goes through this.
    std::atomic<bool> ended_{false};
};

// True when the system offers at least one audio output.
[[nodiscard]] bool has_audio_output();

// Plays the file (see TNY_playsound_thread). Returns whether a sound thread was started.
bool play_sound(const QString& file_name, bool once, int sleep_time);
// Stops the playing sound and ends the thread (bounded wait).
void stop_sound();
// The current sound thread, or null.
[[nodiscard]] TNY_playsound_thread* sound_thread();
