// The pair form's table: the heading and the fifteen rows as the result screen lays them out,
// then the diode positions of both codes.
#pragma once

#include <string>

#include "calc/diode_arithmetic.h"
#include "workbench/display.h"

namespace dmcal::workbench {

std::string resultTable(const DiodeResult& result, Display& display);

}  // namespace dmcal::workbench
