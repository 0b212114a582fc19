// SPDX-License-Identifier: Apache-2.0
// Buffered byte writer over a file descriptor.
//
// put() is inline and only checks the buffer end. Write errors are remembered
// rather than ignored: a target that could not be written completely makes
// the run fail instead of reporting success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brellin {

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
    // Flushes and closes; returns false when any write, the flush, the sync
    // or the close failed.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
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
    // Writes a decimal number in ASCII digits (minus sign for negatives).
    void writeDecimal(long value);
    // Number of bytes handed to the writer since open().
    std::size_t bytesWritten() const { return flushed_ + static_cast<std::size_t>(pos_ - buffer_); }
    // The last `count` bytes handed to the writer while they are still in its
    // buffer (a caller keeps a copy of what it just wrote), else nullptr.
    const uint8_t* lastWritten(std::size_t count) const {
        return count <= static_cast<std::size_t>(pos_ - buffer_) ? pos_ - count : nullptr;
    }

private:
    void drain();
    void fail(int error);
    void writeAcrossBufferEnd(const void* data, std::size_t size);

    static constexpr std::size_t kBufferSize = 1 << 16;
    int fd_ = -1;
    bool failed_ = false;
    bool syncOnClose_ = false;
    int errorNumber_ = 0;
    std::size_t flushed_ = 0;
    uint8_t* buffer_ = nullptr;
    uint8_t* pos_ = nullptr;
    uint8_t* end_ = nullptr;
};

}  // namespace brellin
