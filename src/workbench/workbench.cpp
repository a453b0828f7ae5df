#include "workbench/workbench.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "workbench/change.h"
#include "workbench/channel_input.h"
#include "workbench/decode.h"
#include "workbench/display.h"
#include "workbench/list_run.h"
#include "workbench/options.h"
#include "workbench/picture_forms.h"
#include "workbench/result_table.h"
#include "workbench/shown_text.h"

namespace dmcal {
namespace workbench {
namespace {

constexpr int kDone = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

class Run {
 public:
  explicit Run(PictureForms& pictures) : pictures_(pictures) {}

  int usage(const std::string& message) {
    err_.write("dmcal: " + message + "\nTry 'dmcal --help' for more information.\n");
    return kUsage;
  }
  void say(const std::string& message) { err_.write("dmcal: " + message + '\n'); }

  int perform(const Request& request) {
    if (request.picture == PictureFormat::none) return form(request);
    if (!pictures_.begin(request, err_)) return kUsage;
    picture_ = true;
    const int status = form(request);
    if (!pictures_.end(status != kUsage && !incomplete_, err_) && status == kDone) return kBadData;
    return status;
  }

  int form(const Request& request) {
    switch (request.form) {
      case Form::pair:
        return pair(request);
      case Form::list:
        return list(request);
      case Form::decode:
        return decode(request);
      case Form::change:
        return change(request);
    }
    return kUsage;
  }

  // Standard output's failure turns any outcome into status 1, so that no script takes a cut
  // result for a good one.
  int finish(int status) {
    if (!out_.flush()) {
      say(std::string("standard output: ") + std::strerror(out_.error()));
      if (status == kDone) status = kBadData;
    }
    err_.flush();
    return status;
  }

 private:
  // A channel from the command line: a bad frequency is a usage error; warnings are said.
  bool channel(const std::string& rx, const std::string& tx, const char* rxName, const char* txName,
               ChannelInput& input, int& status) {
    input = channelFrom(rx, tx, rxName, txName);
    if (!input.error.empty()) return status = usage(input.error), false;
    for (const std::string& warning : input.warnings) say(warning);
    return true;
  }

  int pair(const Request& request) {
    ChannelInput input;
    int status = kDone;
    if (!channel(request.operands[0], request.operands[1], "RX", "TX", input, status)) {
      return status;
    }
    if (picture_) return pictures_.pair(input), kDone;
    const DiodeResult& result = input.result;
    if (request.format == Format::table) {
      Display display(environmentCharset());
      out_.write(resultTable(result, display));
      return kDone;
    }
    ChannelWriter writer(out_, {request.format, false, false, true});
    writer.begin();
    writer.write(result);
    writer.end();
    return kDone;
  }

  int list(const Request& request) {
    const bool standardInput = request.listFile == "-";
    const int fd = standardInput ? 0 : ::open(request.listFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      say(shown(request.listFile) + ": " + std::strerror(errno));
      return kUsage;
    }
    ChannelLayout layout{request.format, true, true, true};
    if (request.format == Format::table) layout.utf8Labels = Display(environmentCharset()).utf8();
    FdSource source(fd);
    ChannelWriter writer(out_, layout);
    ChannelRows& rows = picture_ ? pictures_.list() : writer;
    const ListSummary summary = runList(source, request.listFile, rows, err_);
    if (!standardInput) ::close(fd);
    if (summary.readError != 0) {
      incomplete_ = true;
      say(shown(request.listFile) + ": " + std::strerror(summary.readError));
      return kBadData;
    }
    return summary.badLines > 0 ? kBadData : kDone;
  }

  int decode(const Request& request) {
    const auto rx = patternNamed(request.operands[0]);
    const auto tx = patternNamed(request.operands[1]);
    if (!rx || !tx) {
      const std::string& bad = rx ? request.operands[1] : request.operands[0];
      return usage(std::string(rx ? "TX" : "RX") + " pattern '" + shown(bad) +
                   "': not 15 binary digits");
    }
    writeDecoded(*rx, *tx, request.format, out_);
    return kDone;
  }

  int change(const Request& request) {
    const auto& operands = request.operands;
    ChannelInput from, to;
    int status = kDone;
    if (!channel(operands[0], operands[1], "old RX", "old TX", from, status) ||
        !channel(operands[2], operands[3], "new RX", "new TX", to, status)) {
      return status;
    }
    if (picture_) return pictures_.change(from, to), kDone;
    writeChange(from.result, to.result, request.format, out_);
    return kDone;
  }

  PictureForms& pictures_;
  bool picture_ = false;
  bool incomplete_ = false;  // the input ended on a read failure
  FdSink out_{STDOUT_FILENO};
  FdSink err_{STDERR_FILENO};
};

}  // namespace
}  // namespace workbench

int runWorkbench(int argc, char** argv, workbench::PictureForms& pictures) {
  workbench::Run run(pictures);
  const workbench::ParsedOptions parsed = workbench::parseOptions(argc, argv);
  if (!parsed.usageError.empty()) return run.finish(run.usage(parsed.usageError));
  return run.finish(run.perform(parsed.request));
}

}  // namespace dmcal
