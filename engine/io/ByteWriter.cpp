// SPDX-License-Identifier: Apache-2.0
#include "engine/io/ByteWriter.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace brellin {

namespace {
// A writer with no open file still accepts bytes (they are discarded) so that
// the hot path never needs a null check.
uint8_t g_discard[256];
}  // namespace

// close() writes out what is buffered before the buffer is freed.
ByteWriter::~ByteWriter() {
    close();
    std::free(buffer_);
}

bool ByteWriter::open(const char* path) {
    close();
    // An existing file is truncated; the 0666 mode is narrowed by the process umask.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    return adopt(fd, false);
}

bool ByteWriter::adopt(int fd, bool syncOnClose) {
    close();
    // A buffer left from an earlier run is reused; a file target fills only its first kBufferSize
    // bytes.
    if (buffer_ == nullptr) {
        buffer_ = static_cast<uint8_t*>(std::malloc(kBufferSize));
        capacity_ = buffer_ != nullptr ? kBufferSize : 0;
    }
    if (buffer_ == nullptr) {
        ::close(fd);
        errno = ENOMEM;
        return false;
    }
    fd_ = fd;
    memoryClosed_ = false;
    failed_ = false;
    syncOnClose_ = syncOnClose;
    errorNumber_ = 0;
    flushed_ = 0;
    pos_ = buffer_;
    end_ = buffer_ + kBufferSize;
    return true;
}

bool ByteWriter::openMemory() {
    close();
    if (buffer_ == nullptr) {
        buffer_ = static_cast<uint8_t*>(std::malloc(kBufferSize));
        capacity_ = buffer_ != nullptr ? kBufferSize : 0;
    }
    if (buffer_ == nullptr) {
        errno = ENOMEM;
        return false;
    }
    memory_ = true;
    memoryClosed_ = false;
    memorySize_ = 0;
    failed_ = false;
    syncOnClose_ = false;
    errorNumber_ = 0;
    flushed_ = 0;
    pos_ = buffer_;
    // capacity_ can exceed kBufferSize when this buffer grew in an earlier memory run, and the
    // whole of it is used.
    end_ = buffer_ + capacity_;
    return true;
}

bool ByteWriter::takeMemory(MemoryBytes& into) {
    // Only a memory target that was closed without failing can hand over its bytes; they were
    // allocated with malloc, which is why the earlier into.data is released with free.
    if (!memoryClosed_ || failed_) return false;
    std::free(into.data);
    into.data = buffer_;
    into.size = memorySize_;
    buffer_ = nullptr;  // the next open allocates a buffer of its own
    capacity_ = 0;
    pos_ = end_ = nullptr;
    memoryClosed_ = false;
    memorySize_ = 0;
    return true;
}

// A target in memory doubles its buffer when it is full. When memory runs out
// the run fails (ENOMEM) and further bytes are discarded.
void ByteWriter::growMemory() {
    // Once pos_ points into g_discard, this check is false and the discard area is simply handed
    // out again.
    if (!failed_ && pos_ >= buffer_ && pos_ <= buffer_ + capacity_) {
        const std::size_t used = static_cast<std::size_t>(pos_ - buffer_);
        // 64 KiB becomes 128 KiB, then 256 KiB; if doubling overflows, wanted is not above
        // capacity_ and the run fails.
        const std::size_t wanted = capacity_ * 2;
        if (wanted > capacity_) {
            if (auto* bigger = static_cast<uint8_t*>(std::realloc(buffer_, wanted))) {
                buffer_ = bigger;
                capacity_ = wanted;
                pos_ = buffer_ + used;
                end_ = buffer_ + capacity_;
                return;
            }
        }
        // The size is recorded here because close() does not overwrite it after a failure.
        memorySize_ = used;
        fail(ENOMEM);
    }
    pos_ = g_discard;
    end_ = g_discard + sizeof g_discard;
}

void ByteWriter::drain() {
    if (memory_) {
        growMemory();
        return;
    }
    if (fd_ < 0 || buffer_ == nullptr) {
        pos_ = g_discard;
        end_ = g_discard + sizeof g_discard;
        return;
    }
    const uint8_t* p = buffer_;
    std::size_t left = static_cast<std::size_t>(pos_ - buffer_);
    // write() may take part of the bytes, so the loop resumes after them; a write of zero bytes
    // counts as an I/O error.
    while (left > 0 && !failed_) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    flushed_ += static_cast<std::size_t>(pos_ - buffer_);
    pos_ = buffer_;
}

// The copy goes in pieces that each fit the room left, draining only when the buffer is full.
void ByteWriter::writeAcrossBufferEnd(const void* data, std::size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (pos_ == end_) drain();
        std::size_t room = static_cast<std::size_t>(end_ - pos_);
        std::size_t n = size < room ? size : room;
        std::memcpy(pos_, p, n);
        pos_ += n;
        p += n;
        size -= n;
    }
}

void ByteWriter::writeDecimalSlow(long value) {
    // Two digits at a time from a table, right to left into a small buffer,
    // then one copy: the RTF and web-page writers put a number after nearly
    // every character they write.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // 24 characters hold the 20 digits of a 64-bit long and its sign.
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    // The magnitude is taken in unsigned arithmetic so the most negative long, which has no
    // positive counterpart, converts correctly.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // For 12345: 45 is written, leaving 123; then 23, leaving 1, which is written as one digit
    // below, giving "12345".
    while (magnitude >= 100) {
        const unsigned long pair = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, kPairs + 2 * pair, 2);
    }
    if (magnitude >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * magnitude, 2);
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    if (value < 0) *--p = '-';
    write(p, static_cast<std::size_t>(end - p));
}

void ByteWriter::fail(int error) {
    // The first error is kept; a zero error is recorded as EIO.
    if (!failed_) errorNumber_ = error != 0 ? error : EIO;
    failed_ = true;
}

bool ByteWriter::close() {
    if (memory_) {
        // A failed memory run keeps the size growMemory() recorded when it failed.
        if (!failed_) memorySize_ = static_cast<std::size_t>(pos_ - buffer_);
        memory_ = false;
        memoryClosed_ = true;
        pos_ = end_ = buffer_;
        return !failed_;
    }
    if (fd_ < 0) {
        pos_ = end_ = buffer_;
        return !failed_;
    }
    drain();
    // fsync runs only when adopt() asked for it; an interrupted close is not counted as a failure,
    // and the descriptor is given up either way.
    if (syncOnClose_ && !failed_ && ::fsync(fd_) != 0) fail(errno);
    if (::close(fd_) != 0 && errno != EINTR) fail(errno);
    fd_ = -1;
    pos_ = end_ = buffer_;
    return !failed_;
}

}  // namespace brellin
