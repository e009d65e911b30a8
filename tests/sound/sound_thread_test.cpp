// The sound thread: folder rule, silence without a device or under the program lock, loop and
// stop, and a second sound replacing the first.
#include "sound/sound_thread.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "core/process_state.h"

namespace {

// A short silent 16-bit mono PCM WAV file.
void write_wav(const QString& path, int samples) {
    // Two zero bytes per 16-bit sample are silence. The 800 samples the tests ask for make 1600
    // bytes, which at 8000 samples a second last 100 ms.
    QByteArray data(samples * 2, '\0');
    QByteArray h;
    // The number's own bytes are appended as they lie in memory. WAV wants little-endian fields,
    // so this relies on a little-endian host.
    auto u32 = [&](quint32 v) { h.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { h.append(reinterpret_cast<const char*>(&v), 2); };
    h += "RIFF";
    // The RIFF size leaves out its own eight bytes: 36 bytes of header follow it, then the data.
    // For 800 samples that is 36 + 1600 = 1636.
    u32(36 + data.size());
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples of 2 bytes, one channel. It has to agree with the rate above
    // and the block size below.
    u32(16000);
    u16(2);
    u16(16);
    h += "data";
    u32(data.size());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(h + data);
}

TEST(SoundThread, FileWithoutFolderComesFromSoundFolder) {
    TNY_playsound_thread t;
    t.Filename = QStringLiteral("ring.wav");
    EXPECT_TRUE(t.resolved_file().endsWith(QStringLiteral("/Sound/ring.wav")));
    t.Filename = QStringLiteral("/tmp/x/ring.wav");
    EXPECT_EQ(t.resolved_file(), QStringLiteral("/tmp/x/ring.wav"));
}

TEST(SoundThread, MissingFileEndsAtOnceInEitherMode) {
    for (bool once : {true, false}) {
        TNY_playsound_thread t;
        t.Filename = QStringLiteral("/nonexistent/none.wav");
        t.once = once;
        t.start();
        EXPECT_TRUE(t.wait(2000));
        EXPECT_FALSE(t.started_playing());
    }
}

TEST(SoundThread, LoopRunsUntilStopped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    write_wav(wav, 800);
    TNY_playsound_thread t;
    t.Filename = wav;
    t.once = false;
    t.start();
    // One pass of the tone takes 100 ms, so a thread still alive after 150 ms has outlasted a
    // single playing.
    EXPECT_FALSE(t.wait(150));  // a looped sound keeps its thread
    t.request_stop();
    EXPECT_TRUE(t.wait(2000));
}

TEST(SoundThread, PlaySoundSilentWhenLockedOrWithoutDevice) {
    set_program_lock_state(true);
    EXPECT_FALSE(play_sound(QStringLiteral("ring.wav"), true, 0));
    EXPECT_EQ(sound_thread(), nullptr);
    // The lock state is program-wide, so it is taken back before the second half, which must
    // depend on the device alone.
    set_program_lock_state(false);

    const bool device = has_audio_output();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    write_wav(wav, 800);
    // The expected result is the device check itself, so the test holds on machines with and
    // without audio output.
    EXPECT_EQ(play_sound(wav, false, 0), device);
    if (!device) {
        EXPECT_EQ(sound_thread(), nullptr);
        return;
    }
    TNY_playsound_thread* first = sound_thread();
    ASSERT_TRUE(first);
    EXPECT_TRUE(play_sound(wav, true, 0));  // the looped one is stopped first
    EXPECT_NE(sound_thread(), nullptr);
    stop_sound();
    EXPECT_EQ(sound_thread(), nullptr);
}

}  // namespace
