// The real programs' pictures, read back with tools that are not ours, and the runs that must
// not write one: a terminal as standard output, a build without pictures, an -o that cannot be
// written. -o is atomic: a failed run leaves the old file as it was and nothing beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <cstdio>

#include "board_image.h"
#include "fifo_trickle.h"
#include "picture/board_content.h"
#include "picture/png_resolution.h"
#include "picture_runs.h"
#include "pty_session.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// One character for each of 15 diode positions, numbered 15 down to 1 from the left; 0 is a diode
// and 1 is none. It is the 16-bit code in binary without its lowest bit: RX 145 has code 24720,
// which is 0110000010010000, and its first 15 digits are this string.
constexpr const char* kRx145 = "011000001001000";
// The same form for TX 145.6: code 29120 is 0111000111000000, and dropping the last digit gives
// these 15.
constexpr const char* kTx145 = "011100011100000";

picture::BoardGeometry geometryOf(const std::string& rx, const std::string& tx) {
  // The layout comes from the library's own board for the two frequencies, so the tests hold no
  // coordinates of their own that a change of the layout would leave stale.
  return picture::BoardGeometry(picture::channelBoard(workbench::channelFrom(rx, tx)));
}

// Reads the diodes back from the pixels of a PNG and compares them with the two patterns. The
// scale is pixels per point, the resolution divided by 72. A failed ASSERT here ends this helper
// and not the test that called it.
void expectBoard(const std::string& png, double scale, const std::string& rx,
                 const std::string& tx) {
  BoardImage image = BoardImage::fromPng(png);
  ASSERT_TRUE(image.valid()) << png;
  // Just the positions are taken from this board; which diodes to expect comes from rx and tx. The
  // picture must therefore have the layout of the board for 145 and 145.6.
  const picture::BoardGeometry at = geometryOf("145", "145.6");
  EXPECT_EQ(image.states(boardSide(at, 0), scale), diodeLetters(rx));
  EXPECT_EQ(image.states(boardSide(at, 1), scale), diodeLetters(tx));
}

TEST(PictureRun, PngAtEachResolutionHasTheDiodesOfThePattern) {
  ScratchDirectory folder;
  // An empty dpi stands for a run without --dpi, which draws at 96 pixels an inch, so 96 / 72 =
  // 1.33 pixels to a point; --dpi 300 gives 4.17 and --dpi 72 exactly 1.
  for (const auto& [dpi, scale] : {std::pair{"", 96.0 / 72}, {"300", 300.0 / 72}, {"72", 1.0}}) {
    SCOPED_TRACE(dpi);
    const std::string png = folder.file(std::string("board") + dpi + ".png");
    std::vector<std::string> args = {"145", "145.6", "-f", "png", "-o", png};
    if (*dpi != '\0') args.insert(args.end(), {"--dpi", dpi});
    const ProcessResult result = dmcal(args);
    EXPECT_EQ(statusOf(result), 0);
    // With -o the picture goes to the file alone, so both streams must stay empty.
    EXPECT_EQ(result.out + result.err, "");
    expectBoard(png, scale, kRx145, kTx145);
  }
}

// The defaults describe a file without a usable pHYs chunk, and they are what a file that cannot
// be opened yields; -1 is none of libpng's unit values.
struct Resolution {
  bool present = false;
  png_uint_32 across = 0, down = 0;
  int unit = -1;
};

// The pHYs chunk as libpng reads it, which drops a chunk with a wrong CRC or out of its place.
Resolution resolutionOf(const std::string& path) {
  Resolution resolution;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return resolution;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a fatal error by jumping back to this setjmp with a value other than 0. The
  // reads are then skipped, present stays false, and control still reaches the clean-up below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    resolution.present =
        png_get_pHYs(png, info, &resolution.across, &resolution.down, &resolution.unit) != 0;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // png_init_io leaves the stream with the caller, so destroying the read structure does not close
  // it.
  std::fclose(file);
  return resolution;
}

// A PNG says its resolution, so that a viewer or printer takes a 300-dpi board at its size: the
// pHYs chunk right after IHDR, in pixels a metre; a list's image too.
TEST(PictureRun, APngSaysItsResolution) {
  // An IEND chunk has no data and a chunk's CRC covers its type and data, so this is the constant
  // that ends a well-formed PNG. It checks the CRC routine apart from the files it helps to write.
  EXPECT_EQ(picture::pngCrc("IEND"), 0xAE426082U);
  ScratchDirectory folder;
  // Pixels a metre are the dpi divided by 0.0254, rounded to a whole number: 96 gives 3779.5 and
  // so 3780, 300 gives 11811, and 72 gives 2834.6 and so 2835.
  for (const auto& [dpi, perMetre, list] : {std::tuple{"", 3780U, false},
                                            {"300", 11811U, false},
                                            {"72", 2835U, false},
                                            {"300", 11811U, true}}) {
    SCOPED_TRACE(std::string(dpi) + (list ? " list" : ""));
    const std::string png = folder.file("resolution.png");
    std::vector<std::string> args = {"-f", "png", "-o", png};
    if (*dpi != '\0') args.insert(args.end(), {"--dpi", dpi});
    if (list) {
      args.insert(args.end(), {"--list", "-"});
    } else {
      args.insert(args.end(), {"145", "145.6"});
    }
    // The channel line is offered as input to every row of the table, but just the list row has
    // the --list - that asks for it. The ASSERT stops the test before an old resolution.png from
    // the previous row could be read as this one's.
    ASSERT_EQ(statusOf(dmcal(args, "145 145.6 home\n")), 0);
    const Resolution resolution = resolutionOf(png);
    EXPECT_TRUE(resolution.present);
    EXPECT_EQ(resolution.across, perMetre);
    EXPECT_EQ(resolution.down, perMetre);
    EXPECT_EQ(resolution.unit, PNG_RESOLUTION_METER);
    // The signature takes 8 bytes and IHDR 25 (length 4, type 4, data 13, CRC 4), so the next
    // chunk starts at byte 33. Its length is 9: two 4-byte counts and a unit byte. The explicit
    // size 8 is needed because the literal holds null bytes, at which the string would otherwise
    // end.
    EXPECT_EQ(readFile(png).substr(33, 8), std::string("\0\0\0\x09pHYs", 8));
  }
}

TEST(PictureRun, PngOnARedirectedOutput) {
  ScratchDirectory folder;
  // No -o here: the PNG comes through standard output, and saving those bytes unchanged must give
  // a file that decodes to the same diodes.
  const ProcessResult result = dmcal({"-f", "png", "145", "145.6"});
  EXPECT_EQ(statusOf(result), 0);
  const std::string png = folder.file("out.png");
  writeFile(png, result.out);
  expectBoard(png, 96.0 / 72, kRx145, kTx145);
}

TEST(PictureRun, SvgParsesAsXmlAndRendersTheDiodes) {
  if (const std::string why = missingTools({kXmllint, kRsvgConvert}); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string svg = folder.file("board.svg"), png = folder.file("board.png");
  const ProcessResult result = dmcal({"145", "145.6", "--format=svg"});
  ASSERT_EQ(statusOf(result), 0);
  writeFile(svg, result.out);
  const ProcessResult xml = run({kXmllint.path, "--noout", svg});
  EXPECT_EQ(statusOf(xml), 0) << xml.err;
  // 144 dots an inch is 2 pixels to a point, hence the scale of 2 given to expectBoard.
  const ProcessResult rendered = run({kRsvgConvert.path, "-d", "144", "-p", "144", svg, "-o", png});
  ASSERT_EQ(statusOf(rendered), 0) << rendered.err;
  expectBoard(png, 2, kRx145, kTx145);
}

TEST(PictureRun, PdfHasOnePageWithTheTextAndTheDiodes) {
  if (const std::string why = missingTools({kPdfinfo, kPdftotext, kPdftoppm}); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string pdf = folder.file("board.pdf"), page = folder.file("page-1.png");
  ASSERT_EQ(statusOf(dmcal({"145", "145.6", "-f", "pdf", "-o", pdf})), 0);
  const ProcessResult info = run({kPdfinfo.path, pdf});
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  const ProcessResult text = run({kPdftotext.path, pdf, "-"});
  // Codes count steps of 5 kHz: 29120 steps are 145.6 MHz, while 24720 steps are 123.6 MHz, 21.4
  // below the receive frequency. 163.84 is 32768 steps, the weight of the highest of 16 bits.
  for (const char* shown : {"RX 145 MHz, code 24720", "TX 145.6 MHz, code 29120", "163.84"}) {
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << " in " << text.out;
  }
  ASSERT_TRUE(pdfPage(pdf, 1, 144, page));
  expectBoard(page, 2, kRx145, kTx145);
}

// The four states of a change, told apart in a grey-scale rendering of its PDF.
TEST(PictureRun, AChangeInGrey) {
  if (const std::string why = missingTools({kPdftotext, kPdftoppm}); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string pdf = folder.file("change.pdf"), page = folder.file("change.png");
  ASSERT_EQ(statusOf(dmcal({"--change", "145", "145.6", "145.5", "146.1", "-f", "pdf", "-o", pdf})),
            0);
  ASSERT_TRUE(pdfPage(pdf, 1, 144, page, true));
  BoardImage image = BoardImage::fromPng(page);
  // A change has a board of its own, so the positions come from changeBoard and not from
  // geometryOf, which lays out a single channel.
  const picture::BoardGeometry at(picture::changeBoard(workbench::channelFrom("145", "145.6"),
                                                       workbench::channelFrom("145.5", "146.1")));
  // The patterns before and after are compared position by position. For RX, 011000001001000
  // becomes 011000001111010: the digits of positions 6, 5 and 2 go from 0 to 1, so three diodes
  // are removed, none is fitted and 12 positions stay as they were.
  EXPECT_EQ(image.states(boardSide(at, 0), 2), changeLetters(kRx145, "011000001111010"));
  EXPECT_EQ(image.states(boardSide(at, 1), 2), changeLetters(kTx145, "011100100010010"));
  const std::string text = run({kPdftotext.path, pdf, "-"}).out;
  // Keep counts unchanged positions, with or without a diode, so fit, remove and keep add up to 15
  // on each side: 3 + 3 + 9 for TX.
  for (const char* count :
       {"RX: fit 0, remove 3 (6 5 2), keep 12", "TX: fit 3 (8 7 6), remove 3 (9 5 2), keep 9",
        "fit a diode: RX 0, TX 3"}) {
    EXPECT_NE(text.find(count), std::string::npos) << count << " in " << text;
  }
}

// A frequency the text forms warn about is marked on the picture with the same words.
TEST(PictureRun, WarningsAreSaidAndDrawn) {
  ScratchDirectory folder;
  const std::string pdf = folder.file("warned.pdf");
  const ProcessResult result = dmcal({"145.601", "400", "-f", "pdf", "-o", pdf});
  // Both frequencies draw a warning and neither makes the run fail.
  EXPECT_EQ(statusOf(result), 0);
  // 145.601 MHz is 29120.2 steps of 5 kHz, and the nearest whole step, 29120, is 145.6 MHz. The
  // upper limit in the other warning, 327.675 MHz, is 65535 steps, the largest 16-bit code.
  const std::string raster = "RX '145.601': off the 5 kHz raster, rounded to 145.6 MHz";
  const std::string range = "TX '400': outside 0 to 327.675 MHz";
  EXPECT_NE(result.err.find(raster), std::string::npos) << result.err;
  // Checked this late so that a machine without pdftotext still tests the exit status and standard
  // error before the skip.
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  const std::string text = run({kPdftotext.path, pdf, "-"}).out;
  EXPECT_NE(text.find(raster), std::string::npos) << text;
  EXPECT_NE(text.find(range), std::string::npos) << text;
}

// --help shows each picture option with an example, and each example runs (its files made in a
// folder of the test's own).
TEST(PictureRun, HelpShowsEachPictureOptionWithAWorkingExample) {
  ScratchDirectory folder;
  const std::string help = dmcal({"--help"}).out;
  const std::string bands = folder.file("bands.txt");
  writeFile(bands, "145 145.6 home\n144.01 144.61 club\n");
  const std::vector<std::vector<std::string>> examples = {
      {"145", "145.6", "-f", "svg", "-o", "board.svg"},
      {"--change", "145", "145.6", "145.5", "146.1", "-f", "png", "-o", "change.png"},
      {"--list", "bands.txt", "-f", "pdf", "--paper=letter", "-o", "bands.pdf"},
      {"145", "145.6", "-f", "png", "--dpi", "300", "-o", "board.png"},
      {"--progress", "--list", "bands.txt", "-f", "pdf", "-o", "bands.pdf"}};
  // Taken by copy, because the file names are replaced by scratch paths once the command has been
  // looked up in the help as it is printed there.
  for (std::vector<std::string> example : examples) {
    std::string command = "dmcal";
    for (const std::string& arg : example) command += " " + arg;
    EXPECT_NE(help.find(command), std::string::npos) << command;
    for (std::string& arg : example) {
      // A file name is an argument with a dot and at least one character that is neither a digit
      // nor a dot: board.svg is moved to the scratch folder, while 145.6 and --paper=letter stay
      // as they are.
      if (arg.find('.') != std::string::npos &&
          arg.find_first_not_of("0123456789.") != std::string::npos) {
        arg = arg == "bands.txt" ? bands : folder.file(arg);
      }
    }
    const ProcessResult result = dmcal(example);
    EXPECT_EQ(statusOf(result), 0) << command << ": " << result.err;
    // This relies on every example ending with the name that follows -o.
    EXPECT_NE(readFile(example.back()), "") << command;
  }
}

struct Refusal {
  // The whole command line, program first, since one row runs a different binary. The trace below
  // reads args[3], so a row needs at least four entries.
  std::vector<std::string> args;
  int status;
  std::string err;
};

TEST(PictureRun, RefusesWhatItCannotWrite) {
  ScratchDirectory folder;
  const std::string missing = "/nonexistent-dmcal-folder/board.png";
  // Mistakes in the options end with this hint; a build without pictures or a path that cannot be
  // written does not, though both kinds exit with 2.
  const std::string usage = "\nTry 'dmcal --help' for more information.\n";
  const Refusal refusals[] = {
      {{DMCAL_NO_PICTURES_BINARY, "145", "145.6", "-f", "svg"},
       2,
       "dmcal: this build has no pictures (-f svg, pdf and png need cairo and Pango)\n"},
      {{DMCAL_BINARY, "145", "145.6", "-f", "png", "-o", missing},
       2,
       "dmcal: " + missing + ": No such file or directory\n"},
      {{DMCAL_BINARY, "145", "145.6", "-f", "png", "-o", "."}, 2, "dmcal: .: Is a directory\n"},
      {{DMCAL_BINARY, "145", "145.6", "-o", "x.csv"},
       2,
       "dmcal: -o, --paper and --dpi are for -f svg, pdf and png" + usage},
      {{DMCAL_BINARY, "145", "145.6", "-f", "png", "--dpi", "5"},
       2,
       "dmcal: invalid --dpi '5' (a whole number from 10 to 1200)" + usage},
      {{DMCAL_BINARY, "--list", "-", "-f", "pdf", "--paper=a5"},
       2,
       "dmcal: invalid paper 'a5' (a4 or letter)" + usage},
      {{DMCAL_BINARY, "--decode", kRx145, kTx145, "-f", "svg"},
       2,
       "dmcal: -f svg, pdf and png are for RX TX, --list and --change" + usage},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.args[3] + " " + refusal.args.back());
    const ProcessResult result = run(refusal.args);
    EXPECT_EQ(statusOf(result), refusal.status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, refusal.err);
  }
}

TEST(PictureRun, BinaryPicturesNeverGoToATerminal) {
  // SVG is left out because it is text, which a terminal can show.
  for (const char* format : {"png", "pdf"}) {
    PtyOptions options;
    options.path = DMCAL_BINARY;
    options.args = {"145", "145.6", "-f", format};
    PtySession terminal(options);
    const std::string name = std::string(format) == "png" ? "PNG" : "PDF";
    EXPECT_TRUE(terminal.waitForText("dmcal: refusing to write " + name +
                                     " to a terminal; use -o FILE or redirect"))
        << terminal.screenText();
    EXPECT_EQ(terminal.waitExit(), ExitStatus::withCode(2));
  }
}

// A run that fails before or while writing leaves the file it was to replace as it was, and
// nothing beside it.
TEST(PictureRun, AFailedRunLeavesTheOldFileAlone) {
  ScratchDirectory folder;
  const std::string png = folder.file("board.png");
  writeFile(png, "the old picture");
  // The bad frequency is found before any picture is written, which gives status 2; the size limit
  // below strikes during the writing, which gives 1.
  const ProcessResult badFrequency = dmcal({"x", "145.6", "-f", "png", "-o", png});
  EXPECT_EQ(statusOf(badFrequency), 2);
  ProcessOptions limited = dmcalWithInput("");
  limited.argv.insert(limited.argv.end(), {"145", "145.6", "-f", "png", "-o", png});
  // The limit must stay below the size of this PNG, or the write would succeed and the failure
  // would not be tested.
  limited.fileSizeLimit = 2000;
  const ProcessResult tooLarge = runProcess(limited);
  EXPECT_EQ(statusOf(tooLarge), 1);
  EXPECT_EQ(tooLarge.err, "dmcal: " + png + ": File too large\n");
  EXPECT_EQ(readFile(png), "the old picture");
  EXPECT_EQ(filesIn(png.substr(0, png.rfind('/'))), std::vector<std::string>{"board.png"});
  // And a good run replaces it.
  EXPECT_EQ(statusOf(dmcal({"145", "145.6", "-f", "png", "-o", png})), 0);
  expectBoard(png, 96.0 / 72, kRx145, kTx145);
}

TEST(PictureRun, AFailedStandardOutputIsStatusOne) {
  ProcessOptions options = dmcalWithInput("");
  options.argv.insert(options.argv.end(), {"145", "145.6", "-f", "svg"});
  // The full device accepts the open and fails the write with ENOSPC, so the error shows up while
  // the picture is being put out.
  options.stdoutMode = StdoutMode::devFull;
  const ProcessResult result = runProcess(options);
  EXPECT_EQ(statusOf(result), 1);
  EXPECT_EQ(result.err, "dmcal: standard output: No space left on device\n");
}

// The picture program keeps the progress line as dmcal does: a PDF sheet counts its pages as
// each is written (25 channels to an A4 page), and the line is gone at the end. Ended by Ctrl+C
// instead, the run takes the line away and leaves no file: the -o file's scratch file is removed
// as well.
TEST(PictureRun, APdfSheetShowsItsPagesOnTheProgressLine) {
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "SIGINT" : "to its end");
    ScratchDirectory folder;
    const std::string fifo = folder.file("list"), pdf = folder.file("sheet.pdf");
    Trickle list(fifo);
    PtyOptions options;
    options.path = DMCAL_BINARY;
    options.args = {"--list", fifo, "-f", "pdf", "-o", pdf, "--progress"};
    options.env = {{"LC_ALL", "C.UTF-8"}};
    PtySession run(options);
    ASSERT_TRUE(list.open(run));
    std::string page;
    for (int i = 0; i < 25; ++i) page += "145 145.6\n";
    list.send(page);
    // Twenty-five rows fill a page, yet it is not counted as written until row 26 shows that
    // another page is needed. Waiting for this text before sending more keeps the two states
    // apart.
    ASSERT_TRUE(run.waitForText("dmcal: 25 rows read, 0 pages written")) << run.screenText();
    list.send("146 146.6\n");
    ASSERT_TRUE(run.waitForText("dmcal: 26 rows read, 1 page written")) << run.screenText();
    if (interrupted) {
      // The list is still open at its writing end, so the signal reaches a run that is waiting for
      // more rows with one page already written.
      run.signal(SIGINT);
      EXPECT_EQ(run.waitExit(), ExitStatus::bySignal(SIGINT));
      // The one name left is the FIFO itself: neither sheet.pdf nor a scratch file may remain.
      EXPECT_EQ(filesIn(fifo.substr(0, fifo.rfind('/'))), std::vector<std::string>{"list"});
    } else {
      // Closing the writing end is the end of the list, upon which the run finishes the second
      // page and exits.
      list.close();
      EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
      EXPECT_NE(readFile(pdf).find("%PDF"), std::string::npos);
    }
    EXPECT_TRUE(run.screen().nonBlankRows().empty()) << run.screenText();
  }
}

// With standard error in a file the picture program writes the same bytes, line or not.
TEST(PictureRun, StandardErrorInAFileIsTheSameWithTheProgressLine) {
  ScratchDirectory folder;
  const std::string list = folder.file("list");
  // One good row, one that warns and one that is refused. The refused row makes the status 1,
  // although the sheet is still written.
  writeFile(list, "145 145.6 home\n145.601 145.6 warned\nx 1\n");
  std::string shown[2][2];  // the SVG and standard error, without and with --progress
  for (int with = 0; with < 2; ++with) {
    const std::string svg = folder.file("sheet.svg"), err = folder.file("err");
    // Both rounds use the same file names, so O_TRUNC is needed to keep the first round's messages
    // out of the second's.
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(errFd, 0);
    PtyOptions options;
    options.path = DMCAL_BINARY;
    options.args = {"--list", list, "-f", "svg", with ? "--progress" : "--no-progress"};
    options.env = {{"LC_ALL", "C.UTF-8"}};
    options.stdoutFile = svg;
    options.stderrFd = errFd;
    PtySession run(options);
    ::close(errFd);
    EXPECT_EQ(run.waitExit(), ExitStatus::withCode(1));
    // Both streams go to files, so anything that reached the terminal would have to be a stray
    // progress line.
    EXPECT_EQ(run.rawLog(), "");
    shown[with][0] = readFile(svg);
    shown[with][1] = readFile(err);
  }
  // These two checks come first because the comparisons that follow would also hold if both runs
  // had written nothing.
  EXPECT_NE(shown[0][0].find("<svg"), std::string::npos);
  EXPECT_NE(shown[0][1].find(":3: RX 'x': not a number"), std::string::npos) << shown[0][1];
  EXPECT_EQ(shown[1][0], shown[0][0]);
  EXPECT_EQ(shown[1][1], shown[0][1]);
}

}  // namespace
}  // namespace dmcal::test
