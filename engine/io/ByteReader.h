// SPDX-License-Identifier: Apache-2.0
// Buffered byte reader over a file descriptor, with a small push-back stack.
//
// This is the innermost loop of every conversion: readers call get() once per
// source byte. get() is inline and touches only the buffer pointers; the only
// out-of-line call is the refill when the buffer runs dry. Nothing here
// allocates after open(), and there are no virtual calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin {

class ByteReader {
public:
    static constexpr int kEndOfFile = -1;
    // Bytes that can be pushed back in a row. The sniffer pushes back five and
    // the RTF loops push back up to two after a control word.
    static constexpr int kPushBackCapacity = 16;

    ByteReader() = default;
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Opens a file for reading raw bytes. Returns false (errno set) when it cannot.
    bool open(const char* path);
    // Reads from an existing descriptor; the reader takes ownership.
    void adopt(int fd);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // True when a read failed with an I/O error (as opposed to reaching the end).
    bool readError() const { return readError_; }
    // The system's error number of the failed read (0 when none).
    int errorNumber() const { return errorNumber_; }

    // Next byte 0..255, or kEndOfFile.
    int get() {
        if (pushCount_ > 0) return pushed_[--pushCount_];
        if (pos_ < end_) return *pos_++;
        return refill();
    }

    // Puts a byte back so that the next get() returns it; the last byte pushed
    // back is read first. kEndOfFile is ignored. Beyond the capacity the oldest
    // push-backs are kept and the new one is dropped (never written past the array).
    void unget(int byte) {
        if (byte < 0 || pushCount_ >= kPushBackCapacity) return;
        pushed_[pushCount_++] = static_cast<uint8_t>(byte);
    }

    // One 16-bit little-endian unit, or 0xFFFF at the end of the source (also
    // when only a single byte is left, which cannot form a unit).
    uint32_t getUnit16() {
        if (pushCount_ == 0 && end_ - pos_ >= 2) {  // the common case: both bytes are in the buffer
            const uint32_t unit = static_cast<uint32_t>(pos_[0] | (pos_[1] << 8));
            pos_ += 2;
            return unit;
        }
        int lo = get();
        if (lo < 0) return 0xFFFF;
        int hi = get();
        if (hi < 0) return 0xFFFF;
        return static_cast<uint32_t>(lo | (hi << 8));
    }

    // The bytes of the last refill, read or not: right after the first bytes
    // of a source were read and pushed back, the source's first block (up to
    // 64 KiB), for sniffing its character encoding.
    const uint8_t* blockBegin() const { return buffer_; }
    const uint8_t* blockEnd() const { return end_; }

private:
    int refill();

    static constexpr std::size_t kBufferSize = 1 << 16;
    int fd_ = -1;
    bool readError_ = false;
    int errorNumber_ = 0;
    uint8_t* buffer_ = nullptr;
    const uint8_t* pos_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint8_t pushed_[kPushBackCapacity] = {};
    int pushCount_ = 0;
};

}  // namespace brellin
