// Reading outside input up to a limit: plain files, pipes, devices and what cannot be read.
#include "platform/bounded_read.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quor::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 100000; // more than one piece of a pipe read

// Each test gets a fresh directory of its own, so files and FIFOs named after their size cannot
// meet those of another test.
class BoundedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string;
        // afterwards it holds the real path, which becomes `dir`.
        std::string pattern = (fs::temp_directory_path() / "quor-bounded-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code, a cleanup that fails is ignored instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path fileOf(std::size_t size) const {
        const fs::path path = dir / ("f" + std::to_string(size));
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << content(size);
        return path;
    }
    // The letters a to z repeat by position, so lost, doubled or shifted bytes show up in a
    // comparison: content(28) ends in "zab", as index 26 starts again at 'a'.
    static std::string content(std::size_t size) {
        std::string text(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            text[i] = static_cast<char>('a' + i % 26);
        }
        return text;
    }

    fs::path dir;
};

TEST_F(BoundedReadTest, PlainFileUpToTheLimitIsReadWholeAndOneByteMoreIsRefused) {
    struct Case {
        std::size_t size;
        BoundedReadStatus status;
    };
    // The limit itself still counts as allowed: 100000 bytes are ok, 100001 are tooLarge. A
    // refusal hands over no partial content, and its error number stays 0 because no system call
    // failed.
    for (const Case c :
         {Case{0, BoundedReadStatus::ok}, Case{1, BoundedReadStatus::ok},
          Case{kLimit, BoundedReadStatus::ok}, Case{kLimit + 1, BoundedReadStatus::tooLarge}}) {
        SCOPED_TRACE(c.size);
        const BoundedRead read = readFileBounded(fileOf(c.size), kLimit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.errorNumber, 0);
        EXPECT_EQ(read.bytes, c.status == BoundedReadStatus::ok ? content(c.size) : "");
    }
}

// A pipe has no size: it is read up to one byte beyond the limit, then refused, and a writer
// with more to say is not waited for.
TEST_F(BoundedReadTest, FifoIsReadToItsEndOrRefusedOneByteBeyondTheLimit) {
    ::signal(SIGPIPE, SIG_IGN); // the writer of the refused pipe gets EPIPE instead
    // The last size, 1000000 bytes, is far more than a pipe holds by default, so its writer is
    // still blocked in write when the reader gives up.
    for (const std::size_t size : {kLimit, kLimit + 1, 10 * kLimit}) {
        SCOPED_TRACE(size);
        const fs::path fifo = dir / ("fifo" + std::to_string(size));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Opening a FIFO blocks until the other end is opened too, so writer and reader need
        // separate threads.
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            const std::string text = content(size);
            std::size_t at = 0;
            while (fd >= 0 && at < text.size()) {
                // A write may take only part of the text, so `at` advances by what was really
                // taken.
                const ssize_t put = ::write(fd, text.data() + at, text.size() - at);
                if (put <= 0) {
                    break; // the reader has gone
                }
                at += static_cast<std::size_t>(put);
            }
            ::close(fd);
        });
        const BoundedRead read = readFileBounded(fifo, kLimit);
        // The thread uses `size` and `fifo` by reference, so it must end before the next round. It
        // can end after a refusal only if the read end was closed, which makes the blocked write
        // fail.
        writer.join();
        if (size <= kLimit) {
            EXPECT_EQ(read.status, BoundedReadStatus::ok);
            EXPECT_EQ(read.bytes, content(size));
        } else {
            EXPECT_EQ(read.status, BoundedReadStatus::tooLarge);
            EXPECT_TRUE(read.bytes.empty());
        }
    }
}

TEST_F(BoundedReadTest, StandardInputPipeIsReadThroughItsDescriptor) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // 5000 bytes fit into the pipe's buffer, so the write below completes with nobody reading yet.
    // The write end is then closed, because the read would otherwise wait for an end that never
    // comes.
    const std::string text = content(5000);
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    const BoundedRead read = readBounded(ends[0], kLimit);
    ::close(ends[0]);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, text);
}

TEST_F(BoundedReadTest, DevicesAreReadLikePipes) {
    // /dev/zero never ends, so nothing but the limit can stop this read; /dev/null ends at once
    // and counts as a successful empty read.
    const BoundedRead endless = readFileBounded("/dev/zero", kLimit);
    EXPECT_EQ(endless.status, BoundedReadStatus::tooLarge);
    const BoundedRead empty = readFileBounded("/dev/null", kLimit);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.bytes.empty());
}

TEST_F(BoundedReadTest, WhatCannotBeReadSaysWhy) {
    struct Case {
        fs::path path;
        int error;
    };
    fs::create_directory(dir / "sub");
    // Unlike a refusal for size, these failures carry the errno value. A path below a missing
    // directory gives ENOENT, just as a missing file does.
    for (const Case& c : {Case{dir / "sub", EISDIR}, Case{dir / "missing", ENOENT},
                          Case{dir / "missing" / "x", ENOENT}}) {
        SCOPED_TRACE(c.path);
        const BoundedRead read = readFileBounded(c.path, kLimit);
        EXPECT_EQ(read.status, BoundedReadStatus::cannotRead);
        EXPECT_EQ(read.errorNumber, c.error);
        EXPECT_TRUE(read.bytes.empty());
    }
}

} // namespace
} // namespace quor::platform
