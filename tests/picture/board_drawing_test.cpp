// The drawing function itself, read back from its pixels: a diode mark exactly where a pattern
// has 0, and the four states of a change told apart in grey.
#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "board_image.h"
#include "picture/board_content.h"
#include "picture/library_caches.h"

// LeakSanitizer looks this function up by its unmangled name when it starts, so it needs C linkage
// and must stay outside the namespaces.
extern "C" const char* __lsan_default_suppressions() {
  return dmcal::picture::kLibraryCaches;
}

namespace dmcal::test {
namespace {

using picture::BoardContent;
using picture::BoardGeometry;

// Pixels per point. Drawing and reading back must use the same value, or the samples miss the
// marks.
constexpr double kScale = 96.0 / 72;  // a screen's PNG

// The caller owns the returned surface; here BoardImage takes it and destroys it.
cairo_surface_t* drawn(const BoardContent& board) {
  const BoardGeometry at(board);
  // The cast drops the fraction, so one more pixel keeps the edge: 100 points give 133.33, hence
  // 134 pixels.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(at.width() * kScale) + 1,
                                 static_cast<int>(at.height() * kScale) + 1);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kScale, kScale);
  picture::drawBoard(cr, board);
  // This releases only the context's reference; the surface lives on through the one from its
  // creation.
  cairo_destroy(cr);
  return surface;
}

workbench::ChannelInput channelOf(std::uint16_t rx, std::uint16_t tx) {
  workbench::ChannelInput channel;
  channel.result.rx.pattern = rx;
  channel.result.tx.pattern = tx;
  return channel;
}

std::string bitsOf(std::uint16_t pattern) {
  // The highest bit comes first, matching the order of BoardImage::states: character 0 is pattern
  // bit 14, read at position 15.
  return std::bitset<15>(pattern).to_string();
}

void expectDiodes(std::uint16_t rx, std::uint16_t tx) {
  const BoardContent board = picture::channelBoard(channelOf(rx, tx));
  BoardImage image(drawn(board));
  const BoardGeometry at(board);
  // Badges are read too, so a stray one turns D into F or o into R and fails the comparison.
  EXPECT_EQ(image.states(boardSide(at, 0), kScale), diodeLetters(bitsOf(rx))) << bitsOf(rx);
  EXPECT_EQ(image.states(boardSide(at, 1), kScale), diodeLetters(bitsOf(tx))) << bitsOf(tx);
}

TEST(BoardDrawing, DiodesExactlyWhereThePatternHasZero) {
  for (int bit = 0; bit < 15; ++bit) {
    const auto alone = static_cast<std::uint16_t>(1U << bit);
    // For bit 0 this is RX 0x0001 and TX 0x7FFE: position 1 is the one open place on RX and the
    // one diode on TX.
    expectDiodes(alone, static_cast<std::uint16_t>(~alone & 0x7FFF));
  }
  // The extremes: fifteen diodes on RX, none on TX.
  expectDiodes(0, 0x7FFF);
  std::mt19937 random(21);
  for (int i = 0; i < 40; ++i) {
    expectDiodes(static_cast<std::uint16_t>(random() & 0x7FFF),
                 static_cast<std::uint16_t>(random() & 0x7FFF));
  }
}

// Each position in one of four states, told apart by shape in grey: solid or hollow, with or
// without a badge.
TEST(BoardDrawing, AChangeShowsEachPositionsWork) {
  // A fixed seed keeps a failure repeatable.
  std::mt19937 random(2203);
  for (int i = 0; i < 40; ++i) {
    const auto from = channelOf(static_cast<std::uint16_t>(random() & 0x7FFF),
                                static_cast<std::uint16_t>(random() & 0x7FFF));
    const auto to = channelOf(static_cast<std::uint16_t>(random() & 0x7FFF),
                              static_cast<std::uint16_t>(random() & 0x7FFF));
    const BoardContent board = picture::changeBoard(from, to);
    BoardImage image(drawn(board));
    const BoardGeometry at(board);
    EXPECT_EQ(image.states(boardSide(at, 0), kScale),
              changeLetters(bitsOf(from.result.rx.pattern), bitsOf(to.result.rx.pattern)));
    EXPECT_EQ(image.states(boardSide(at, 1), kScale),
              changeLetters(bitsOf(from.result.tx.pattern), bitsOf(to.result.tx.pattern)));
  }
}

TEST(BoardDrawing, WarningLinesMoveTheRowsTheGeometrySays) {
  workbench::ChannelInput channel = channelOf(0x1234, 0x4321);
  channel.warnings = {"RX '1': outside 21.4 to 349.075 MHz", "TX '145.601': off the 5 kHz raster"};
  const BoardContent board = picture::channelBoard(channel);
  BoardImage image(drawn(board));
  // Built from the board that already holds the warnings, so the sampled centres include any shift
  // they cause.
  const BoardGeometry at(board);
  // 0x1234 is 001001000110100 in fifteen bits, so RX must read DDoDDoDDDooDoDD.
  EXPECT_EQ(image.states(boardSide(at, 0), kScale), diodeLetters(bitsOf(0x1234)));
  EXPECT_EQ(image.states(boardSide(at, 1), kScale), diodeLetters(bitsOf(0x4321)));
}

}  // namespace
}  // namespace dmcal::test
