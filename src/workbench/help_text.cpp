/*
 * Holds the usage text of the command line as one constant string.
 */
#include "workbench/workbench.h"

namespace dmcal {

// The adjacent literals join into a single NUL-terminated array, so each line needs its own \n.
// The text is plain ASCII and its columns are aligned with spaces, so it reads the same in UTF-8
// and GB2312. Some values repeat what the code works out and must change with it: the --decode
// example holds the patterns of 145 and 145.6 MHz (RX code 145000 / 5 - 4280 = 24720, halved to
// 12360, is 011000001001000), and 21.4 MHz is the RX frequency of code 0. The format names match
// the Format enumerators.
const char kWorkbenchHelp[] =
    "Usage: dmcal\n"
    "       dmcal [-f FORMAT] RX TX\n"
    "       dmcal [-f FORMAT] --list FILE\n"
    "       dmcal [-f FORMAT] --decode RXBITS TXBITS\n"
    "       dmcal [-f FORMAT] --change OLDRX OLDTX NEWRX NEWTX\n"
    "Works out the diode pattern that sets the receive (RX) and transmit (TX) frequencies,\n"
    "bit 15 down to bit 1 (1: the position stays open, 0: it gets a diode).\n"
    "\n"
    "Without arguments dmcal asks for RX and TX in MHz on the screen.\n"
    "Keys: Ctrl+C break, Ctrl+S pause, Ctrl+P printer echo, Ctrl+T function-key line.\n"
    "Redirected input: one line per frequency, each ended by CR.\n"
    "\n"
    "  RX TX                the heading and table of the result screen for one pair, then\n"
    "                       the positions that get a diode          dmcal 145 145.6\n"
    "  --list FILE          one channel per line, 'RX TX [label]'; blank lines and # comments\n"
    "                       are skipped; FILE - is standard input   dmcal --list bands.txt\n"
    "  --decode RXBITS TXBITS\n"
    "                       the two channels, 5 kHz apart, that each pattern selects\n"
    "                       dmcal --decode 011000001001000 011100011100000\n"
    "  --change OLDRX OLDTX NEWRX NEWTX\n"
    "                       per diode position: keep, fit a diode or remove it\n"
    "                       dmcal --change 145 145.6 145.5 146.1\n"
    "  -f, --format=FORMAT  table (default), bits (RXBITS TXBITS only; RX TX and --list),\n"
    "                       csv or json                             dmcal -f csv 145 145.6\n"
    "  --help, --version    this text; the version\n"
    "  --                   ends the options (for a negative frequency: dmcal -- -5 145)\n"
    "\n"
    "Frequencies are in MHz, written as the screen's input accepts them (145.6, 1.456E2).\n"
    "Warnings on standard error: a frequency off the 5 kHz raster, or one the 15 bits cannot\n"
    "express (RX below 21.4 MHz, for example).\n"
    "Exit status: 0 done, 1 a list had bad lines (or output failed), 2 a usage error.\n"
    "Environment: DMCAL_PRINTER names the printer file.\n";

}  // namespace dmcal
