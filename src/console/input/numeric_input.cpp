#include "console/input/numeric_input.h"

#include "console/errors/errors.h"
#include "console/errors/message_table.h"
#include "console/lineedit/line_editor.h"
#include "console/numtext/number_text.h"
#include "console/output/console_output.h"
#include "console/output/screen_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

void putText(std::string_view text) {
  putBytes(text);
}

int itemCount(const InputItemList& items) {
  const int byteCount = items.byteCount[0] | (items.byteCount[1] << 8);
  return byteCount - 1;
}

// Reads every item of the line. Returns 0 when the line is accepted, the number of a caught error,
// or -1 when the line is rejected without an error.
int convertLine(const EditedLine& line, const InputItemList& items, InputState& input) {
  const int count = itemCount(items);
  std::size_t position = 0;
  input.keptCount = 0;
  for (int i = 0; i < count; ++i) {
    const NumberItem item = readNumberItem(line.text, position);
    if (item.error != 0) return item.error;
    if (input.keptCount < static_cast<int>(std::size(input.kept)))
      input.kept[input.keptCount++] = item.value;
    const std::uint8_t wanted = (i == count - 1) ? 0 : ',';
    if (item.terminator != wanted) return -1;
  }
  return 0;
}

void endTypedLine() {
  newLine();
  const Runtime& rt = runtime();
  // The typed line was shown on the screen; the screen's cursor moves down as well.
  if (rt.consoleIn && !rt.consoleOut) screenNewLine();
}

}  // namespace

void inputBegin(ByteString prompt, const InputItemList& items) {
  Runtime& rt = runtime();
  for (;;) {
    putText(prompt);
    if (!(items.flags & kInputNoQuestionMark)) putText("? ");
    const EditedLine line = editLine();
    if (!(items.flags & kInputNoEndOfLine)) endTypedLine();
    const int outcome = convertLine(line, items, rt.input);
    if (outcome == 0) {
      rt.input.readPosition = 0;
      return;
    }
    rt.input = InputState{};
    if (outcome > 0) {
      newLine();
      putText(messageText(static_cast<std::uint16_t>(outcome)));
    }
    newLine();
    putText(messageText(message::redoFromStart));
    newLine();
  }
}

void inputSingle(float& target) {
  InputState& input = runtime().input;
  if (input.readPosition < input.keptCount) target = input.kept[input.readPosition++];
}

void inputEnd() {
  runtime().input = InputState{};
}

}  // namespace dmcal
