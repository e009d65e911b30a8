// Byte buffers of the packet builders and readers.
#include "core/dadi_buffer.h"

#include <QtEndian>
#include <cstring>

#include "platform/ansi_codec.h"

bool TNY_dadi_buffer::fits(int index, int count) const {
    return has_memory_ && index >= 0 && count >= 0 && qint64(index) + count <= size_;
}

void TNY_dadi_buffer::set_size_unlocked(int size) {
    if (size < 0) size = 0;
    memory_ = QByteArray(size, '\0');
    has_memory_ = true;
    size_ = size;
    write_pos_ = 0;
    read_pos_ = 0;
}

void TNY_dadi_buffer::SetSize(int size) {
    Guard g(*this);
    set_size_unlocked(size);
}

void TNY_dadi_buffer::Clear() {
    Guard g(*this);
    memory_.clear();
    has_memory_ = false;
    size_ = 0;
    write_pos_ = 0;
    read_pos_ = 0;
}

bool TNY_dadi_buffer::WriteBuffer(const void* src, int count) {
    Guard g(*this);
    if (count < 0 || (count > 0 && !src)) return false;
    if (!has_memory_) set_size_unlocked(count);
    if (!fits(0, count)) return false;
    if (count > 0) std::memcpy(memory_.data(), src, size_t(count));
    return true;
}

void TNY_dadi_buffer::SetBytes(const QByteArray& bytes) {
    Guard g(*this);
    memory_ = bytes;
    has_memory_ = true;
    size_ = int(bytes.size());
    write_pos_ = 0;
    read_pos_ = 0;
}

bool TNY_dadi_buffer::AddBuffer(const void* src, int count) {
    Guard g(*this);
    if (!fits(write_pos_, count) || (count > 0 && !src)) return false;
    if (count > 0) std::memcpy(memory_.data() + write_pos_, src, size_t(count));
    write_pos_ += count;
    return true;
}

bool TNY_dadi_buffer::UpdateBuffer(const void* src, int index, int count) {
    Guard g(*this);
    if (!fits(index, count) || (count > 0 && !src)) return false;
    if (count > 0) std::memcpy(memory_.data() + index, src, size_t(count));
    write_pos_ = index + count;
    return true;
}

int TNY_dadi_buffer::ReadBuffer(void* dst, int count) {
    Guard g(*this);
    if (!fits(read_pos_, count) || (count > 0 && !dst)) return -1;
    if (count > 0) std::memcpy(dst, memory_.constData() + read_pos_, size_t(count));
    read_pos_ += count;
    return read_pos_;
}

int TNY_dadi_buffer::ReadBuffer(void* dst, int index, int count) {
    Guard g(*this);
    if (!fits(index, count) || (count > 0 && !dst)) return -1;
    read_pos_ = index;
    return ReadBuffer(dst, count);
}

void TNY_dadi_buffer::ReadClear() {
    Guard g(*this);
    read_pos_ = 0;
}

bool TNY_dadi_buffer::AddInt32(std::int32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    return AddBuffer(bytes, 4);
}

bool TNY_dadi_buffer::AddInt64(std::int64_t value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    return AddBuffer(bytes, 8);
}

bool TNY_dadi_buffer::AddFixed(const QByteArray& bytes, int width) {
    Guard g(*this);
    if (!fits(write_pos_, width)) return false;
    const int n = std::min<int>(width, int(bytes.size()));
    char* at = memory_.data() + write_pos_;
    if (n > 0) std::memcpy(at, bytes.constData(), size_t(n));
    if (width > n) std::memset(at + n, 0, size_t(width - n));
    write_pos_ += width;
    return true;
}

bool TNY_dadi_buffer::ReadInt32(std::int32_t& value) {
    char bytes[4];
    if (ReadBuffer(bytes, 4) < 0) return false;
    value = qFromLittleEndian<std::int32_t>(bytes);
    return true;
}

bool TNY_dadi_buffer::ReadInt64(std::int64_t& value) {
    char bytes[8];
    if (ReadBuffer(bytes, 8) < 0) return false;
    value = qFromLittleEndian<std::int64_t>(bytes);
    return true;
}

bool TNY_dadi_buffer::ReadFixed(int width, QByteArray& bytes) {
    Guard g(*this);
    if (!fits(read_pos_, width)) {
        bytes.clear();
        return false;
    }
    bytes = QByteArray(memory_.constData() + read_pos_, width);
    read_pos_ += width;
    return true;
}

QByteArray TNY_dadi_buffer::Bytes() const {
    auto* self = const_cast<TNY_dadi_buffer*>(this);
    Guard g(*self);
    return memory_;
}

void TNY_dadi_buffer::MemoryToStream() {
    if (!has_memory_) return;
    stream_ = memory_;
}

void TNY_dadi_buffer::StreamToMemory() {
    SetSize(int(stream_.size()));
    {
        Guard g(*this);
        if (!stream_.isEmpty())
            std::memcpy(memory_.data(), stream_.constData(), size_t(stream_.size()));
    }
    stream_.clear();
}

void TNY_dadi_buffer::WriteStringToStream(const QString& text) {
    stream_ = to_ansi(text);
}
