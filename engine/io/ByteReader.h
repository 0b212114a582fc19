// SPDX-License-Identifier: Apache-2.0
// Buffered byte reader with a small push-back stack, over a file descriptor
// or over bytes in memory.
//
// Every reading loop reads through this one class; where the bytes come from
// is decided when it is opened. A file is read into the reader's own buffer a
// block at a time; bytes in memory are read where they are, without a copy,
// as one block that never needs a refill. The choice is data, not a virtual
// call, so the per-byte path is the same for both.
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
    // Reads `size` bytes at `data`, which the caller keeps alive and unchanged
    // until close(). Nothing is copied and nothing can fail.
    void openMemory(const uint8_t* data, std::size_t size);
    void close();
    bool isOpen() const { return fd_ >= 0 || memory_ != nullptr; }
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

    // The buffered bytes not read yet, for a reader that takes a run of them
    // at once (then skip() the ones it took); none while pushed-back bytes
    // wait, so that they are read first.
    const uint8_t* available(std::size_t& count) const {
        count = pushCount_ == 0 ? static_cast<std::size_t>(end_ - pos_) : 0;
        return pos_;
    }
    // Takes `count` of the bytes available() gave (at most that many).
    void skip(std::size_t count) { pos_ += count; }

    // The bytes of the last refill, read or not: right after the first bytes
    // of a source were read and pushed back, the source's first block (up to
    // 64 KiB), for sniffing its character encoding. A source in memory shows
    // its first 64 KiB, as a file of the same bytes does, so that both are
    // sniffed alike.
    const uint8_t* blockBegin() const { return memory_ != nullptr ? memory_ : buffer_; }
    const uint8_t* blockEnd() const { return memory_ != nullptr ? memoryBlockEnd_ : end_; }

private:
    int refill();

    static constexpr std::size_t kBufferSize = 1 << 16;
    int fd_ = -1;
    bool readError_ = false;
    int errorNumber_ = 0;
    uint8_t* buffer_ = nullptr;
    const uint8_t* memory_ = nullptr;  // the bytes of a source in memory
    const uint8_t* memoryBlockEnd_ = nullptr;
    const uint8_t* pos_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint8_t pushed_[kPushBackCapacity] = {};
    int pushCount_ = 0;
};

}  // namespace brellin
