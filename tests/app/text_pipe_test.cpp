// SPDX-License-Identifier: GPL-3.0-or-later
// The page text for another program, through a real pipe whose reader stops reading.
#include "app/text_pipe.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace tess::test {
namespace {

struct Pipe {
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        ::close(read);
        ::close(write);
    }
    int read = -1, write = -1;
};

// Reads what is there from `fd` (waiting up to 100 ms for something).
QByteArray readSome(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) return {};
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

QByteArray line(int i) { return QByteArray::number(i) + ' ' + QByteArray(4000, 'x') + '\n'; }

// A reader that stops: every page is taken at once; the pipe, then the queue fill, and
// the pages after them are dropped. When the reader reads again, it gets the pages kept,
// whole and in order, is told once how many it lost, and later pages come as ever.
TEST(TextPipe, AStalledReaderLosesPagesNeverTheWindowAndIsToldOnceHowMany) {
    Pipe out, err;
    constexpr int kPages = 200;
    constexpr std::size_t kQueue = 8;
    // The reader has stopped: the pipe is full before the first page.
    const int flags = ::fcntl(out.write, F_GETFL);
    ::fcntl(out.write, F_SETFL, flags | O_NONBLOCK);
    while (::write(out.write, "fill\n", 5) == 5) {
    }
    ::fcntl(out.write, F_SETFL, flags);
    auto pipe = std::make_unique<TextPipe>(out.write, err.write, kQueue);
    for (int i = 0; i < kPages; ++i) pipe->write(line(i));  // nobody reads: returns all the same

    QByteArray written, told;
    QElapsedTimer waited;
    waited.start();
    while (!told.contains('\n') && waited.elapsed() < 20'000) {
        written += readSome(out.read);
        told += readSome(err.read);
    }
    // The note comes after the last page that waited: all of them are in the pipe now.
    for (QByteArray more = readSome(out.read); !more.isEmpty(); more = readSome(out.read)) written += more;
    QList<QByteArray> lines = written.split('\n').mid(0, written.count('\n'));
    lines.removeAll("fill");
    ASSERT_GT(lines.size(), 0);
    ASSERT_LT(lines.size(), kPages);
    // Each page whole, in order.
    int last = -1;
    for (const QByteArray& l : lines) {
        const int page = l.left(l.indexOf(' ')).toInt();
        ASSERT_GT(page, last);
        ASSERT_EQ(l + '\n', line(page));
        last = page;
    }
    EXPECT_EQ(told, "tessaroon: --print-text: the reader fell behind; " + QByteArray::number(kPages - lines.size()) +
                        " pages were not written\n");

    // Reading on: the next page arrives, and nothing more is said about the stall.
    pipe->write("after\n");
    QByteArray later;
    while (!later.contains('\n') && waited.elapsed() < 20'000) later += readSome(out.read);
    EXPECT_EQ(later, "after\n");
    pipe.reset();
    EXPECT_EQ(readSome(err.read), QByteArray());
}

// The end of the program while the reader is stalled: the pipe lets go after its short
// grace, not when the reader reads again; what waited still goes out if it ever does.
TEST(TextPipe, ClosingWithAStalledReaderDoesNotWaitForIt) {
    Pipe out, err;
    std::optional<TextPipe> pipe(std::in_place, out.write, err.write);
    constexpr int kPages = 100;  // 400 KB: the pipe is full, the rest waits
    for (int i = 0; i < kPages; ++i) pipe->write(line(i));
    QElapsedTimer closing;
    closing.start();
    pipe.reset();
    // Bounded by the grace it gives (a reader who never reads would hold it for good).
    EXPECT_LT(closing.elapsed(), 10 * TextPipe::kFinishMs);

    QByteArray written;
    QElapsedTimer waited;
    waited.start();
    while (written.count('\n') < kPages && waited.elapsed() < 20'000) written += readSome(out.read);
    EXPECT_EQ(written.count('\n'), kPages);
    EXPECT_EQ(readSome(err.read), QByteArray());
}

}  // namespace
}  // namespace tess::test
