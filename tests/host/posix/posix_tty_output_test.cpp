/*
 * Fills a pseudo-terminal past what it can hold and checks that PosixTtyOutput queues the rest,
 * keeps its order and does not hold up the writer. The slave is made non-blocking first, since a
 * write to a full terminal would otherwise wait for a reader. While a test waits in
 * waitUntilTaken, a second thread reads the master, or the queue could not empty. A hung-up
 * terminal ends the wait too, by having its queue dropped.
 */
#include "host/posix/posix_tty_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host_test_support.h"

namespace cdmark::host {
namespace {

using host_test::PseudoTerminal;
using namespace std::chrono_literals;

// Far more than a pseudo-terminal holds unread.
constexpr std::size_t kMoreThanThePtyHolds = 256 * 1024;

// F_SETFL replaces the status flags, so the present ones are read first and kept.
void makeNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// A line end free pattern, so the terminal's output processing changes no byte.
std::string patterned(std::size_t length) {
  std::string bytes(length, ' ');
  // The letters repeat every 26 bytes, so the piece at 4096 starts with 'o' and not 'a', and
  // swapped neighbouring pieces would show.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

std::string readAtLeast(int master, std::size_t count) {
  std::string read;
  char chunk[8192];
  pollfd fd{master, POLLIN, 0};
  // Ends at the count, after five silent seconds or on a failed read, so lost bytes give a
  // mismatch and not a hang.
  while (read.size() < count && poll(&fd, 1, 5000) > 0) {
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    read.append(chunk, static_cast<std::size_t>(got));
  }
  return read;
}

TEST(PosixTtyOutputTest, WhatTheTerminalCannotTakeWaitsInOrderAndNoWriteWaits) {
  PseudoTerminal pty = PseudoTerminal::open();
  makeNonBlocking(pty.slave.get());
  PosixTtyOutput output(pty.slave.get());
  const std::string frames = patterned(kMoreThanThePtyHolds);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t at = 0; at < frames.size(); at += 4096) output.write(frames.substr(at, 4096));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "a write waited for the reader";
  EXPECT_TRUE(output.behind());
  EXPECT_FALSE(output.waitUntilTaken(20ms)) << "nobody reads";

  std::string read;
  std::thread reader([&] { read = readAtLeast(pty.master.get(), frames.size()); });
  EXPECT_TRUE(output.waitUntilTaken(10s));
  reader.join();
  EXPECT_FALSE(output.behind());
  EXPECT_FALSE(output.gone());
  EXPECT_EQ(read, frames);
}

TEST(PosixTtyOutputTest, ABellFromAnotherThreadNeverLandsInsideAFrame) {
  PseudoTerminal pty = PseudoTerminal::open();
  makeNonBlocking(pty.slave.get());
  PosixTtyOutput output(pty.slave.get());
  const std::string frame = patterned(kMoreThanThePtyHolds);
  output.write(frame);
  // Nobody reads yet, so the frame is still partly queued when the bell is written and the bell
  // has to line up behind it.
  std::thread([&] { output.write("\a"); }).join();
  std::string read;
  std::thread reader([&] { read = readAtLeast(pty.master.get(), frame.size() + 1); });
  EXPECT_TRUE(output.waitUntilTaken(10s));
  reader.join();
  EXPECT_EQ(read, frame + "\a");
}

TEST(PosixTtyOutputTest, ATerminalThatHungUpIsGoneAfterItsWritesFailedAFewTimes) {
  PseudoTerminal pty = PseudoTerminal::open();
  makeNonBlocking(pty.slave.get());
  PosixTtyOutput output(pty.slave.get());
  pty.master.reset();  // every write now fails with EIO
  output.write("Continue [Y/N]? ");
  EXPECT_FALSE(output.gone()) << "one failure is tried again";
  // True here means that nothing is left waiting, not that the terminal received the text.
  EXPECT_TRUE(output.waitUntilTaken(5s));
  EXPECT_TRUE(output.gone());
  EXPECT_FALSE(output.behind()) << "what was queued is dropped";
  output.write("more");
  EXPECT_FALSE(output.behind());
}

TEST(PosixTtyOutputTest, NoTerminalWritesNothing) {
  PosixTtyOutput output(-1);
  output.write("x");
  EXPECT_FALSE(output.behind());
  EXPECT_TRUE(output.waitUntilTaken(0ms));
}

}  // namespace
}  // namespace cdmark::host
