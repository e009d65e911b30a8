// Packet byte buffers: a block of a size set beforehand with a write cursor for appending
// fields and a read cursor for taking them out, plus a byte stream slot for stream-based code.
// Every access is bounded by Size: a read or write that would cross it is refused whole and
// touches nothing (the callers size the buffer to the packet first).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>

class TNY_dadi_buffer {
public:
    TNY_dadi_buffer() = default;
    virtual ~TNY_dadi_buffer() = default;
    TNY_dadi_buffer(const TNY_dadi_buffer&) = delete;
    TNY_dadi_buffer& operator=(const TNY_dadi_buffer&) = delete;

    QString key;          // free for the owner (a request key)
    QString string_data;  // free text slot for the owner

    virtual void Lock() {}
    virtual void Unlock() {}

    // Replaces the memory by size zeroed bytes and resets both cursors. A negative size
    // is taken as 0.
    void SetSize(int size);
    [[nodiscard]] int Size() const { return size_; }
    [[nodiscard]] bool HasMemory() const { return has_memory_; }
    // Frees the memory; Size becomes 0 and both cursors 0.
    void Clear();

    // Copies count bytes to the start of the memory (sizing it to count first when there is
    // none yet); the cursors do not move. False when refused.
    bool WriteBuffer(const void* src, int count);
    // Takes bytes as the whole memory (Size their count, both cursors 0): what WriteBuffer
    // into an empty buffer gives, without the copy.
    void SetBytes(const QByteArray& bytes);
    // Copies count bytes at the write cursor and advances it. False when refused (no memory,
    // or the bytes would cross Size).
    bool AddBuffer(const void* src, int count);
    bool AddBuffer(const QByteArray& bytes) {
        return AddBuffer(bytes.constData(), int(bytes.size()));
    }
    // Moves the write cursor to index, copies count bytes there and advances it.
    bool UpdateBuffer(const void* src, int index, int count);
    // Copies count bytes from the read cursor and advances it; returns the new read cursor,
    // or -1 when refused (the destination and cursor are left untouched).
    int ReadBuffer(void* dst, int count);
    // Moves the read cursor to index first, then as above.
    int ReadBuffer(void* dst, int index, int count);
    void ReadClear();

    // Fixed-width little-endian integers and NUL-padded fixed-width fields.
    bool AddInt32(std::int32_t value);
    bool AddInt64(std::int64_t value);
    // Writes width bytes: the first min(width, size) bytes of the field, then NULs.
    bool AddFixed(const QByteArray& bytes, int width);
    bool ReadInt32(std::int32_t& value);
    bool ReadInt64(std::int64_t& value);
    // Reads width bytes and returns them, or an empty array and false when refused.
    bool ReadFixed(int width, QByteArray& bytes);

    [[nodiscard]] int WritePos() const { return write_pos_; }
    [[nodiscard]] int ReadPos() const { return read_pos_; }
    // The bytes, Size of them; empty when no size was set. Owner-thread only.
    [[nodiscard]] const char* Memory() const { return memory_.constData(); }
    [[nodiscard]] QByteArray Bytes() const;

    // The conversion stream (no lock, like the original stream operations).
    void MemoryToStream();
    void StreamToMemory();
    void WriteStringToStream(const QString& text);
    [[nodiscard]] const QByteArray& Stream() const { return stream_; }
    QByteArray& Stream() { return stream_; }

protected:
    bool lock_use_ = false;

private:
    struct Guard {
        TNY_dadi_buffer& b;
        explicit Guard(TNY_dadi_buffer& buffer) : b(buffer) {
            if (b.lock_use_) b.Lock();
        }
        ~Guard() {
            if (b.lock_use_) b.Unlock();
        }
    };
    [[nodiscard]] bool fits(int index, int count) const;
    void set_size_unlocked(int size);

    QByteArray memory_;
    QByteArray stream_;
    bool has_memory_ = false;
    int size_ = 0;
    int write_pos_ = 0;
    int read_pos_ = 0;
};

// The same buffer with every operation under its own lock, for a buffer that a receive
// thread fills while another thread reads it. Any thread.
class TNY_dadi_safe_thread_buffer : public TNY_dadi_buffer {
public:
    TNY_dadi_safe_thread_buffer() { lock_use_ = true; }
    void Lock() override { lock_.lock(); }
    void Unlock() override { lock_.unlock(); }

private:
    std::recursive_mutex lock_;
};
