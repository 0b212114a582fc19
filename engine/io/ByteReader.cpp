// SPDX-License-Identifier: Apache-2.0
#include "engine/io/ByteReader.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace brellin {

// close() releases the descriptor and resets the pointers to buffer_, so the buffer is freed only
// after nothing else refers to it.
ByteReader::~ByteReader() {
    close();
    std::free(buffer_);
}

bool ByteReader::open(const char* path) {
    close();
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    adopt(fd);
    return true;
}

void ByteReader::adopt(int fd) {
    close();
    // The buffer is allocated once and kept across reopens; when it is null, refill() reports the
    // end of the source.
    if (buffer_ == nullptr) buffer_ = static_cast<uint8_t*>(std::malloc(kBufferSize));
    fd_ = fd;
    pos_ = end_ = buffer_;
    pushCount_ = 0;
    readError_ = false;
    errorNumber_ = 0;
}

void ByteReader::openMemory(const uint8_t* data, std::size_t size) {
    close();
    static constexpr uint8_t kNothing = 0;
    // A null `data` reads as zero bytes, and pointing at kNothing keeps memory_ non-null so that
    // isOpen() reports an open source.
    memory_ = data != nullptr ? data : &kNothing;
    pos_ = memory_;
    end_ = memory_ + (data != nullptr ? size : 0);
    // blockEnd() stops at 64 KiB, like a file's first refill: a 200 KiB source shows 64 KiB, a
    // 100-byte one shows all 100.
    memoryBlockEnd_ = memory_ + (static_cast<std::size_t>(end_ - pos_) < kBufferSize ? end_ - pos_ : kBufferSize);
    readError_ = false;
    errorNumber_ = 0;
}

void ByteReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    memory_ = memoryBlockEnd_ = nullptr;
    pos_ = end_ = buffer_;
    pushCount_ = 0;
}

int ByteReader::refill() {
    if (fd_ < 0 || buffer_ == nullptr) return kEndOfFile;
    for (;;) {
        // The first byte read is returned here and pos_ is left on the second, as get() would have
        // done.
        ssize_t n = ::read(fd_, buffer_, kBufferSize);
        if (n > 0) {
            pos_ = buffer_;
            end_ = buffer_ + n;
            return *pos_++;
        }
        // A read interrupted by a signal is retried; end of file and errors both leave the buffer
        // empty, so a later get() tries read() again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readError_ = true;
            errorNumber_ = errno;
        }
        pos_ = end_ = buffer_;
        return kEndOfFile;
    }
}

}  // namespace brellin
