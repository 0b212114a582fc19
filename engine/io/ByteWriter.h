// SPDX-License-Identifier: Apache-2.0
// Buffered byte writer over a file descriptor or into memory.
//
// Every writer of the engine writes through this one class; where the bytes go
// is decided when it is opened. A file is written from the writer's buffer a
// block at a time; a target in memory is the buffer itself, grown as it
// fills, and handed over whole at the end (no copy). The choice is data, not
// a virtual call, so the per-byte path is the same for both.
//
// put() is inline and only checks the buffer end. Write errors are remembered
// rather than ignored: a target that could not be written completely makes
// the run fail instead of reporting success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace brellin {

// Bytes a run wrote into memory: malloc'd, owned by whoever holds this, freed
// with std::free (the public API hands them on to its caller as they are).
struct MemoryBytes {
    MemoryBytes() = default;
    ~MemoryBytes() { std::free(data); }
    MemoryBytes(const MemoryBytes&) = delete;
    MemoryBytes& operator=(const MemoryBytes&) = delete;
    // Gives up the bytes: the caller frees them with std::free.
    uint8_t* release() {
        uint8_t* bytes = data;
        data = nullptr;
        size = 0;
        return bytes;
    }
    uint8_t* data = nullptr;
    std::size_t size = 0;
};

class ByteWriter {
public:
    ByteWriter() = default;
    ~ByteWriter();
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    // Creates the file, or truncates it if it exists, for writing raw bytes.
    bool open(const char* path);
    // Writes to an open descriptor; the writer takes ownership. With
    // `syncOnClose`, close() also waits until the bytes are on the disk
    // (fsync), so that a file renamed into place afterwards is complete.
    bool adopt(int fd, bool syncOnClose);
    // Writes into memory, growing as needed; false (errno ENOMEM) when not
    // even the first block can be had. After close(), takeMemory() hands the
    // bytes over.
    bool openMemory();
    // The bytes written into memory since openMemory(), once closed without a
    // failure; false (nothing moved) otherwise.
    bool takeMemory(MemoryBytes& into);
    // Flushes and closes; returns false when any write, the flush, the sync
    // or the close failed.
    bool close();
    bool isOpen() const { return fd_ >= 0 || memory_; }
    bool failed() const { return failed_; }
    // The system's error number of the first failure (0 when none).
    int errorNumber() const { return errorNumber_; }

    void put(int byte) {
        if (pos_ == end_) drain();
        *pos_++ = static_cast<uint8_t>(byte);
    }
    void write(const void* data, std::size_t size) {
        if (size != 0 && size <= static_cast<std::size_t>(end_ - pos_)) {  // the common case: it fits
            std::memcpy(pos_, data, size);
            pos_ += size;
            return;
        }
        writeAcrossBufferEnd(data, size);
    }
    void write(const char* text) { write(text, std::strlen(text)); }
    // Writes at most 16 bytes from a place that can be read 16 bytes long
    // (the bytes after `size` are read but not written): two fixed 8-byte
    // moves instead of a memcpy call, for the short pieces written per word.
    void writeShort(const char* data, std::size_t size) {
        if (size <= 16 && end_ - pos_ >= 16) {
            std::memcpy(pos_, data, 8);
            std::memcpy(pos_ + 8, data + 8, 8);
            pos_ += size;
            return;
        }
        write(data, size);
    }
    // Direct stores for a writing loop that keeps the position in a register
    // (a store through the buffer may alias any member, so put() and write()
    // read the position again every time): store at most room() bytes from
    // cursor() on, then hand the new position to setCursor() before any other
    // call of the writer.
    uint8_t* cursor() const { return pos_; }
    std::size_t room() const { return static_cast<std::size_t>(end_ - pos_); }
    void setCursor(uint8_t* position) { pos_ = position; }
    // Writes a decimal number in ASCII digits (minus sign for negatives).
    // Inline for 0..99 (font numbers, sizes), which the writers put after
    // nearly every run.
    void writeDecimal(long value) {
        if (value >= 0 && value < 100 && end_ - pos_ >= 2) {
            if (value >= 10) *pos_++ = static_cast<uint8_t>('0' + value / 10);
            *pos_++ = static_cast<uint8_t>('0' + value % 10);
            return;
        }
        writeDecimalSlow(value);
    }
    // Number of bytes handed to the writer since open().
    std::size_t bytesWritten() const { return flushed_ + static_cast<std::size_t>(pos_ - buffer_); }
    // The last `count` bytes handed to the writer while they are still in its
    // buffer (a caller keeps a copy of what it just wrote), else nullptr.
    const uint8_t* lastWritten(std::size_t count) const {
        return count <= static_cast<std::size_t>(pos_ - buffer_) ? pos_ - count : nullptr;
    }

    // Forgets the bytes still in the buffer, as if written. A writer used as
    // a scratch area (its descriptor a sink) reads what a step wrote with
    // lastWritten(), then discards it, so the buffer never fills.
    void discardBuffered() {
        flushed_ += static_cast<std::size_t>(pos_ - buffer_);
        pos_ = buffer_;
    }

private:
    void writeDecimalSlow(long value);
    void drain();
    void growMemory();
    void fail(int error);
    void writeAcrossBufferEnd(const void* data, std::size_t size);

    static constexpr std::size_t kBufferSize = 1 << 16;
    int fd_ = -1;
    bool failed_ = false;
    bool syncOnClose_ = false;
    bool memory_ = false;          // open into memory
    bool memoryClosed_ = false;    // closed, its bytes not yet taken
    std::size_t memorySize_ = 0;   // bytes written into memory, once closed
    std::size_t capacity_ = 0;     // size of buffer_
    int errorNumber_ = 0;
    std::size_t flushed_ = 0;
    uint8_t* buffer_ = nullptr;
    uint8_t* pos_ = nullptr;
    uint8_t* end_ = nullptr;
};

}  // namespace brellin
