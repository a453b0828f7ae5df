// The main program, statement by statement. Each statement begins with the statement hook; the
// go-tos are the program's own. Every action goes through a call site that advances the
// program's code position, so that a failure is reported for the statement it happened in.
#include "calc/main_program.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/diode_arithmetic.h"
#include "calc/texts.h"
#include "console/errors/errors.h"
#include "console/errors/module_header.h"
#include "console/input/numeric_input.h"
#include "console/lifecycle/lifecycle.h"
#include "console/numtext/number_text.h"
#include "console/output/console_output.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// ---- The statement table ----
// Where each statement starts in the main program's code. Positions grow in code order; every
// action of a statement lies after its start and before the next statement's, so the statement
// lookup of a report finds the statement whose action failed.

// The statements in the order their code stands.
constexpr std::array<std::uint16_t, 45> kStatementOrder = {
    1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  20,
    21, 22, 23, 24,  25,  26,  40,  45,  50,  51,  52,  54,  55,  60,  70,
    75, 80, 90, 100, 110, 120, 130, 135, 136, 140, 150, 151, 155, 157, 160};

constexpr std::uint16_t kCodeBase = 0x0030;
// Room for the actions of the longest statement (the table row makes 24 calls).
constexpr std::uint16_t kStatementSpan = 0x40;

constexpr std::uint16_t statementStart(std::uint16_t number) {
  for (std::size_t i = 0; i < kStatementOrder.size(); ++i) {
    if (kStatementOrder[i] == number)
      return static_cast<std::uint16_t>(kCodeBase + i * kStatementSpan);
  }
  return 0;
}

// One entry per statement and the closing entry of position 0.
constexpr std::array<StatementEntry, kStatementOrder.size() + 1> makeStatementTable() {
  std::array<StatementEntry, kStatementOrder.size() + 1> table{};
  for (std::size_t i = 0; i < kStatementOrder.size(); ++i) {
    table[i] = StatementEntry{statementStart(kStatementOrder[i]), kStatementOrder[i]};
  }
  return table;
}

constexpr auto kStatementTable = makeStatementTable();

// ---- Stores into a Single ----
// Expression steps run in double; for the operations of this program (one add, subtract,
// multiply or divide between Singles, then an exact scaling) a double intermediate rounded once
// to float gives the float nearest the exact value, because 53 >= 2 * 24 + 2 makes the double
// rounding innocuous.

float raiseOnFault(StoredSingle stored) {
  if (stored.fault) raiseArithmeticFault(stored.fault);
  return stored.value;
}

// Rounds `value` to the nearest float, ties to even. A magnitude that rounds beyond the largest
// float raises the arithmetic unit's overflow fault in the running statement.
float storeSingle(double value) {
  return raiseOnFault(roundToSingle(value));
}

// The diode code as stored: the steps of the frequency the heading shows for the scaled value
// (its number text, read exactly), so that the screen and the command-line forms give every
// typed text of up to seven digits the same code.
float storeCode(double value, float scaled, StepCode (*steps)(const ExactMegahertz&)) {
  const NumberText heading = formatSingle(roundToSingle(headingExpression(scaled)).value);
  const std::optional<ExactMegahertz> shown =
      exactMegahertz(std::string_view(heading.data(), heading.size()));
  return raiseOnFault(roundToCode(value, shown ? std::optional(steps(*shown)) : std::nullopt));
}

// ---- The program ----

using namespace texts;
constexpr ItemEnding stay = ItemEnding::stay;
constexpr ItemEnding endLine = ItemEnding::endLine;

// One Single item, "? " shown, the line ended after Enter.
constexpr InputItemList kOneSingle = {{0x02, 0x00}, 0x00, {kInputTypeSingle}};

constexpr ModuleHeader kModule = {{0, 0}, {'D', 'M', 'C', 'A', 'L', ' ', ' ', ' '},
                                  0x0B90, 0x0000,
                                  0x0020, 0x0000,
                                  0x1081, kStatementTable.data()};

struct Variables {
  float rxFreq = 0, txFreq = 0, rxCode = 0, txCode = 0;
  float weight = 0, rxBit = 0, txBit = 0, bitNo = 0;
};

// The program counter and the call sites of the console operations.
class Code {
 public:
  template <std::uint16_t N>
  void statement() {
    static_assert(statementStart(N) != 0, "no such statement");
    position_ = statementStart(N);
    step();
    statementHook();
  }
  void cls() {
    step();
    clearScreen(-1);
  }
  void print(ByteString text, ItemEnding ending) {
    step();
    printString(text, ending);
  }
  void print(float value, ItemEnding ending) {
    step();
    printSingle(value, ending);
  }
  void tab(int n) {
    step();
    tabTo(n);
  }
  void input(float& variable) {
    step();
    inputBegin(emptyText, kOneSingle);
    step();
    inputSingle(variable);
    step();
    inputEnd();
  }
  float store(double value) {
    step();
    return storeSingle(value);
  }
  float storeCode(double value, float scaled, StepCode (*steps)(const ExactMegahertz&)) {
    step();
    return dmcal::storeCode(value, scaled, steps);
  }
  // A tabulation as the program writes it: the column, then an empty item.
  void tabColumn(int n) {
    tab(n);
    print(emptyText, stay);
  }

 private:
  void step() { runtime().faultOffset = ++position_; }
  std::uint16_t position_ = 0;
};

double wide(float value) {
  return static_cast<double>(value);
}

}  // namespace

const ModuleHeader& mainModule() {
  return kModule;
}

int runMainProgram() {
  Code c;
  Variables v;
  c.statement<1>(), c.cls();
  c.statement<2>(), c.print(emptyText, endLine);
  c.statement<3>(), c.print(emptyText, endLine);
  c.statement<4>(), c.print(emptyText, endLine);
  c.statement<5>(), c.print(bannerText, endLine);
  c.statement<6>(), c.print(emptyText, endLine);
  c.statement<7>(), c.print(creditText, endLine);
  c.statement<8>(), c.print(emptyText, endLine);
  c.statement<9>(), c.tabColumn(25), c.print(titleText, endLine);
  c.statement<10>(), c.print(legendText, endLine);
  c.statement<11>(), c.print(emptyText, endLine);
  c.statement<12>(), c.print(rxPromptText, endLine);
  c.statement<13>(), c.input(v.rxFreq);
  c.statement<15>(), c.print(txPromptText, endLine);
  c.statement<20>(), c.input(v.txFreq);
  c.statement<21>(), c.cls();
  c.statement<22>(), c.print(spaceText, endLine);
  c.statement<23>(), c.print(spaceText, endLine);
  c.statement<24>(), c.print(spaceText, endLine);
  c.statement<25>(), v.rxFreq = c.store(scaledExpression(v.rxFreq));
  c.statement<26>(), v.txFreq = c.store(scaledExpression(v.txFreq));
  c.statement<40>(), v.rxCode = c.storeCode(rxCodeExpression(v.rxFreq), v.rxFreq, rxStepCode);
  c.statement<45>(), v.txCode = c.storeCode(txCodeExpression(v.txFreq), v.txFreq, txStepCode);
  c.statement<50>(), v.weight = c.store(32768.0);
  c.statement<51>(), c.print(resultTitleText, endLine);
  c.statement<52>(), c.print(emptyText, endLine);
  c.statement<54>();
  c.tabColumn(10), c.print(rxLabelText, stay);
  c.tabColumn(18), c.print(c.store(headingExpression(v.rxFreq)), stay), c.print(mhzText, stay);
  c.tabColumn(43), c.print(txLabelText, stay);
  c.tabColumn(50), c.print(c.store(headingExpression(v.txFreq)), stay),
      c.print(spacedMhzText, endLine);
  c.statement<55>(), v.bitNo = c.store(15.0);
  if (v.bitNo < 1) goto line151;
line60:
  c.statement<60>();
  if (v.rxCode >= v.weight) goto line70;
  goto line90;
line70:
  c.statement<70>(), v.rxBit = c.store(1.0);
  c.statement<75>(), v.rxCode = c.store(wide(v.rxCode) - wide(v.weight));
  c.statement<80>();
  goto line100;
line90:
  c.statement<90>(), v.rxBit = c.store(0.0);
line100:
  c.statement<100>();
  if (v.txCode >= v.weight) goto line110;
  goto line135;
line110:
  c.statement<110>(), v.txBit = c.store(1.0);
  c.statement<120>(), v.txCode = c.store(wide(v.txCode) - wide(v.weight));
  c.statement<130>();
  goto line136;
line135:
  c.statement<135>(), v.txBit = c.store(0.0);
line136:
  c.statement<136>(), v.weight = c.store(wide(v.weight) / 2.0);
  c.statement<140>();
  c.tabColumn(15), c.print(v.bitNo, stay);
  c.tabColumn(19), c.print(equalsText, stay);
  c.tabColumn(23), c.print(v.rxBit, stay);
  c.tabColumn(47), c.print(v.bitNo, stay);
  c.tabColumn(51), c.print(equalsText, stay);
  c.tabColumn(54), c.print(v.txBit, endLine);
  c.statement<150>(), v.bitNo = c.store(wide(v.bitNo) + -1.0);
  if (v.bitNo < 1) goto line151;
  goto line60;
line151:
  c.statement<151>(), c.print(emptyText, endLine);
  c.statement<155>(), c.print(emptyText, endLine);
  c.statement<157>(), c.print(farewellText, endLine);
  c.statement<160>();
  return endMainProgram();
}

}  // namespace dmcal
