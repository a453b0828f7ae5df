// The change form: what to do at each diode position to move a board from one channel pair to
// another: keep it as it is, fit a diode or remove one.
#pragma once

#include "calc/diode_arithmetic.h"
#include "workbench/format.h"
#include "workbench/sink.h"

namespace dmcal::workbench {

// Table, csv or json.
void writeChange(const DiodeResult& from, const DiodeResult& to, Format format, Sink& out);

}  // namespace dmcal::workbench
