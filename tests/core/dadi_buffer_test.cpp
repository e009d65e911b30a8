/*
 * Checks a byte buffer whose size is set before use and whose write and read cursors move apart
 * from each other. Appends advance the write cursor, reads advance the read cursor, and an access
 * that would cross the size must fail without moving either. Later tests pass data between the
 * buffer and its stream, then repeat basic operations on a locking variant, from one thread and
 * from several at once.
 */
#include "core/dadi_buffer.h"

#include <gtest/gtest.h>

#include <thread>

TEST(DadiBuffer, WritesAndReadsPacketFieldsInOrder) {
    TNY_dadi_buffer b;
    b.SetSize(4 + 4 + 8);
    ASSERT_TRUE(b.AddInt32(3093));
    ASSERT_TRUE(b.AddInt32(-2));
    ASSERT_TRUE(b.AddFixed("abcdefghij", 8));  // cut to the width
    EXPECT_EQ(b.WritePos(), 16);
    // Integers are stored low byte first: 3093 is 0x0C15, so it becomes 15 0C 00 00, and -2
    // becomes FE FF FF FF.
    EXPECT_EQ(b.Bytes(), QByteArray("\x15\x0C\x00\x00\xFE\xFF\xFF\xFF" "abcdefgh", 16));

    std::int32_t cmd = 0, second = 0;
    QByteArray field;
    ASSERT_TRUE(b.ReadInt32(cmd));
    ASSERT_TRUE(b.ReadInt32(second));
    ASSERT_TRUE(b.ReadFixed(8, field));
    EXPECT_EQ(cmd, 3093);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(field, QByteArray("abcdefgh"));

    // A short field is NUL-padded.
    b.SetSize(6);
    ASSERT_TRUE(b.AddFixed("ab", 6));
    EXPECT_EQ(b.Bytes(), QByteArray("ab\0\0\0\0", 6));
}

TEST(DadiBuffer, CursorsFollowTheReadsAndUpdates) {
    TNY_dadi_buffer b;
    b.SetSize(12);
    char dst[4];
    EXPECT_EQ(b.ReadBuffer(dst, 4), 4);
    // The result is the cursor after the read, not the number of bytes read, so a second read of 4
    // gives 8.
    EXPECT_EQ(b.ReadBuffer(dst, 4), 8);
    EXPECT_EQ(b.ReadBuffer(dst, 2, 4), 6);  // read at an index moves the cursor there first
    b.ReadClear();
    EXPECT_EQ(b.ReadPos(), 0);

    ASSERT_TRUE(b.AddBuffer("12345678", 8));
    // An update moves the write cursor to its own end, here 1 + 2 = 3, even though 8 bytes were
    // already written.
    ASSERT_TRUE(b.UpdateBuffer("xy", 1, 2));
    EXPECT_EQ(b.WritePos(), 3);
    EXPECT_EQ(b.Bytes().left(8), QByteArray("1xy45678"));

    // A new size discards the data and resets both cursors.
    b.SetSize(4);
    EXPECT_EQ(b.WritePos(), 0);
    EXPECT_EQ(b.ReadPos(), 0);
    EXPECT_EQ(b.Bytes(), QByteArray(4, '\0'));
}

TEST(DadiBuffer, RefusesEveryAccessOutsideItsSize) {
    TNY_dadi_buffer b;
    char dst[8] = {'k', 'k', 'k', 'k', 'k', 'k', 'k', 'k'};
    // No size set yet: appends, updates and reads change nothing.
    EXPECT_FALSE(b.AddBuffer("ab", 2));
    EXPECT_FALSE(b.UpdateBuffer("ab", 0, 2));
    EXPECT_EQ(b.ReadBuffer(dst, 1), -1);
    EXPECT_EQ(b.Size(), 0);
    b.Clear();  // clearing an empty buffer is fine
    EXPECT_EQ(b.Size(), 0);

    b.SetSize(6);
    ASSERT_TRUE(b.AddBuffer("abcd", 4));
    EXPECT_FALSE(b.AddBuffer("xyz", 3));  // would cross Size: refused whole
    EXPECT_EQ(b.WritePos(), 4);
    EXPECT_FALSE(b.UpdateBuffer("xy", 5, 2));
    EXPECT_FALSE(b.UpdateBuffer("xy", -1, 2));
    EXPECT_FALSE(b.AddInt32(1));
    EXPECT_EQ(b.Bytes(), QByteArray("abcd\0\0", 6));

    EXPECT_EQ(b.ReadBuffer(dst, 4, 4), -1);
    EXPECT_EQ(b.ReadBuffer(dst, -2, 1), -1);
    EXPECT_EQ(b.ReadBuffer(dst, 7), -1);
    EXPECT_EQ(b.ReadPos(), 0);
    EXPECT_EQ(dst[0], 'k');  // destination untouched
    std::int64_t big = 0;
    EXPECT_FALSE(b.ReadInt64(big));
    QByteArray field("keep");
    // 7 bytes do not fit in 6. Unlike a refused ReadBuffer, which leaves its destination alone,
    // this empties the field.
    EXPECT_FALSE(b.ReadFixed(7, field));
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(b.ReadPos(), 0);
}

TEST(DadiBuffer, WriteBufferSizesAnEmptyBufferAndStreamsRoundTrip) {
    TNY_dadi_buffer b;
    ASSERT_TRUE(b.WriteBuffer("hello", 5));
    EXPECT_EQ(b.Size(), 5);
    EXPECT_EQ(b.WritePos(), 0);
    EXPECT_FALSE(b.WriteBuffer("toolong", 7));

    b.MemoryToStream();
    EXPECT_EQ(b.Stream(), QByteArray("hello"));
    b.WriteStringToStream(QString::fromUtf8("한"));
    // The syllable is three bytes in UTF-8 but two in the stream, and it replaces the earlier
    // "hello" instead of following it.
    EXPECT_EQ(b.Stream(), QByteArray("\xC7\xD1"));
    b.StreamToMemory();
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b.Bytes(), QByteArray("\xC7\xD1"));
    EXPECT_TRUE(b.Stream().isEmpty());
}

TEST(DadiBuffer, SafeBufferReleasesItsLockAfterEveryOperation) {
    TNY_dadi_safe_thread_buffer b;
    b.SetSize(8);
    char dst[4];
    EXPECT_EQ(b.ReadBuffer(dst, 2, 2), 4);
    EXPECT_EQ(b.ReadBuffer(dst, 7, 4), -1);  // a refused read releases the lock too
    EXPECT_TRUE(b.WriteBuffer("ab", 2));
    // Another thread can take every operation afterwards: a held lock would hang here.
    std::thread other([&] {
        EXPECT_TRUE(b.AddInt32(7));
        b.Clear();
    });
    other.join();
    EXPECT_EQ(b.Size(), 0);
}

TEST(DadiBuffer, SafeBufferUnderConcurrentWriters) {
    TNY_dadi_safe_thread_buffer b;
    constexpr int kThreads = 4, kEach = 500;
    // Room for exactly 4 * 500 integers of 4 bytes, 8000 in all. A lost cursor update would leave
    // WritePos short of that, and one more integer must be refused.
    b.SetSize(kThreads * kEach * 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(b.AddInt32(1));
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(b.WritePos(), kThreads * kEach * 4);
    EXPECT_FALSE(b.AddInt32(1));
}
