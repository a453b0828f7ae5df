// The program's screen texts as GB2312 bytes. Each Chinese character is two bytes and two
// columns; the comment beside each text shows it as it appears on the screen.
#include "calc/texts.h"

namespace dmcal::texts {

using namespace std::string_view_literals;

// "" (0 bytes)
const ByteString emptyText = ""sv;
// 30 spaces, then "CQ CQ CQ DE QZ0XY" (47 bytes)
const ByteString bannerText = "                              CQ CQ CQ DE QZ0XY"sv;
// 28 spaces, then "本软件由QZ0XY提供" (45 bytes)
const ByteString creditText =
    "                            \xB1\xBE\xC8\xED\xBC\xFE\xD3\xC9QZ0XY\xCC\xE1\xB9\xA9"sv;
// "八重州FTC-2203 对讲机改频方法" (29 bytes)
const ByteString titleText =
    "\xB0\xCB\xD6\xD8\xD6\xDD"
    "FTC-2203 \xB6\xD4\xBD\xB2\xBB\xFA\xB8\xC4\xC6\xB5\xB7\xBD\xB7\xA8"sv;
// 32 spaces, then "( 1空    0接)" (45 bytes)
const ByteString legendText = "                                ( 1\xBF\xD5    0\xBD\xD3)"sv;
// 24 spaces, then "请输入接收(RX)频率  (单位:MHz)" (54 bytes)
const ByteString rxPromptText =
    "                        \xC7\xEB\xCA\xE4\xC8\xEB\xBD\xD3\xCA\xD5(RX)\xC6\xB5\xC2\xCA  (\xB5\xA5\xCE\xBB:MHz)"sv;
// 24 spaces, then "请输入发射(TX)频率  (单位:MHz)" (54 bytes)
const ByteString txPromptText =
    "                        \xC7\xEB\xCA\xE4\xC8\xEB\xB7\xA2\xC9\xE4(TX)\xC6\xB5\xC2\xCA  (\xB5\xA5\xCE\xBB:MHz)"sv;
// one space (1 byte)
const ByteString spaceText = " "sv;
// 17 spaces, then "八重州FTC-2203置频二极管排列如下" (49 bytes)
const ByteString resultTitleText =
    "                 \xB0\xCB\xD6\xD8\xD6\xDD"
    "FTC-2203\xD6\xC3\xC6\xB5\xB6\xFE\xBC\xAB\xB9\xDC\xC5\xC5\xC1\xD0\xC8\xE7\xCF\xC2"sv;
// "接收RX=" (7 bytes)
const ByteString rxLabelText = "\xBD\xD3\xCA\xD5RX="sv;
// "MHz" (3 bytes)
const ByteString mhzText = "MHz"sv;
// "发射TX=" (7 bytes)
const ByteString txLabelText = "\xB7\xA2\xC9\xE4TX="sv;
// " MHz" (4 bytes)
const ByteString spacedMhzText = " MHz"sv;
// "=" (1 bytes)
const ByteString equalsText = "="sv;
// 25 spaces, then "QZ0XY祝各位HAM玩得愉快" (47 bytes)
const ByteString farewellText =
    "                         QZ0XY\xD7\xA3\xB8\xF7\xCE\xBBHAM\xCD\xE6\xB5\xC3\xD3\xE4\xBF\xEC"sv;

}  // namespace dmcal::texts
