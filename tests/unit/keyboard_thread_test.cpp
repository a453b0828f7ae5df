// The keyboard thread on a pipe standing in for the terminal: keys reach the type-ahead in order,
// a flood is bounded, and the break still gets through a full buffer.
#include "console/platform/host/keyboard_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/platform/host/signals.h"

namespace dmcal::test {
namespace {

class KeyboardThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(pipe_), 0); }
  void TearDown() override {
    keyboard_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  void start(std::size_t enterAsLfBytes = 0) {
    keyboard_ = std::make_unique<KeyboardThread>(KeyboardThread::Source{pipe_[0], false},
                                                 KeyDecoder(CharsetFamily::utf8), events_);
    keyboard_->start(enterAsLfBytes);
  }
  std::string takeBytes(std::size_t count) {
    TypeAhead& keys = keyboard_->typeAhead();
    std::string got;
    eventually([&] {
      while (keys.available()) got += static_cast<char>(keys.take().byte);
      return got.size() >= count;
    });
    return got;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void note(SignalNote what) { keyboard_->notes().post(what); }
  // Waits (bounded) until `done` holds; the thread works on its own time.
  template <typename Done>
  bool eventually(Done done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  int pipe_[2] = {-1, -1};
  KeyboardEvents events_;
  std::unique_ptr<KeyboardThread> keyboard_;
};

TEST_F(KeyboardThreadTest, TypedBytesArriveInOrder) {
  start();
  type("145\r");
  EXPECT_EQ(takeBytes(4), "145\r");
}

// Bytes typed before raw mode came through the terminal's normal mode, which made each Enter an
// LF; after them LF is Ctrl+J again.
TEST_F(KeyboardThreadTest, LfTypedBeforeRawModeIsEnter) {
  type("145\n14");
  start(6);
  type("5.6\n");
  EXPECT_EQ(takeBytes(10), "145\r145.6\n");
}

TEST_F(KeyboardThreadTest, AFloodIsBoundedAndTheBreakStillGetsThrough) {
  start();
  keyboard_->setLineOpen(true);
  type(std::string(TypeAhead::kLimit + 200, 'a'));
  ASSERT_TRUE(eventually([&] { return keyboard_->typeAhead().takeBell(); }));
  note(SignalNote::interrupt);
  ASSERT_TRUE(eventually([&] { return events_.breakRequest.load() != 0; }));
  std::size_t count = 0;
  for (; keyboard_->typeAhead().available(); ++count) keyboard_->typeAhead().take();
  EXPECT_EQ(count, TypeAhead::kLimit);
}

TEST_F(KeyboardThreadTest, TheInterruptIsTheEditorsCtrlCWhileALineIsOpen) {
  start();
  keyboard_->setLineOpen(true);
  note(SignalNote::interrupt);
  ASSERT_TRUE(eventually([&] { return keyboard_->typeAhead().available(); }));
  EXPECT_EQ(keyboard_->typeAhead().take(), Key::character(0x03));
  keyboard_->setLineOpen(false);
  note(SignalNote::interrupt);
  ASSERT_TRUE(eventually([&] { return events_.breakRequest.load() != 0; }));
}

}  // namespace
}  // namespace dmcal::test
