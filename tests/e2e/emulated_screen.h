// A terminal screen for tests: libvterm (0.1 API) fed with the bytes a program sends, read back
// as cells, rows of text, the cursor and its shape. Rows and columns count from 1, as the
// program's own cell grid does. Header-only so that unit and end-to-end tests share it.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace dmcal::test {

class EmulatedScreen {
 public:
  struct CellText {
    std::string chars;  // UTF-8; " " for an empty cell, "" for the right half of a wide char
    int width = 1;      // 1, 2 for a wide char, 0 for its right half
    bool defaultColours = true;
    int foreground = -1;  // colour index when not the default, else -1
    int background = -1;
  };

  EmulatedScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &EmulatedScreen::onOutput, this);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &EmulatedScreen::onTermProp;
    callbacks_.bell = &EmulatedScreen::onBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatedScreen() { vterm_free(vt_); }
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  void feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
  }

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  CellText cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    CellText out;
    if (c.chars[0] == static_cast<std::uint32_t>(-1)) {
      out.chars.clear();
      out.width = 0;
    } else {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
        appendUtf8(c.chars[i], out.chars);
      }
      if (out.chars.empty()) out.chars.push_back(' ');
      out.width = c.width;
    }
    const bool defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    const bool defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    out.defaultColours = defaultFg && defaultBg && !c.attrs.bold && !c.attrs.blink;
    if (!defaultFg && VTERM_COLOR_IS_INDEXED(&c.fg)) out.foreground = c.fg.indexed.idx;
    if (!defaultBg && VTERM_COLOR_IS_INDEXED(&c.bg)) out.background = c.bg.indexed.idx;
    return out;
  }

  // The row as UTF-8, each wide character once; trailing blanks dropped unless `keepBlanks`.
  std::string rowText(int row, bool keepBlanks = false) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += cell(row, column).chars;
    if (!keepBlanks) text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::string screenText() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) text.append(rowText(row)).push_back('\n');
    return text;
  }

  // The texts of the rows that are not blank, from the top: what a teletype printed, read on
  // a screen tall enough for all of it.
  std::vector<std::string> nonBlankRows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= rows_; ++row) {
      if (std::string text = rowText(row); !text.empty()) rows.push_back(std::move(text));
    }
    return rows;
  }

  int cursorRow() const { return cursor().row + 1; }
  int cursorColumn() const { return cursor().col + 1; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool cursorBlinking() const { return cursorBlink_; }
  int bells() const { return bells_; }

 private:
  VTermPos cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink_ = value->boolean;
    return 1;
  }
  static int onBell(void* user) {
    ++static_cast<EmulatedScreen*>(user)->bells_;
    return 1;
  }
  static void onOutput(const char* bytes, std::size_t length, void* user) {
    static_cast<EmulatedScreen*>(user)->replies_.append(bytes, length);
  }

 public:
  // What the emulated terminal answers (to status queries); a harness sends it back.
  std::string takeReplies() { return std::exchange(replies_, std::string()); }

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int bells_ = 0;
  std::string replies_;
};

}  // namespace dmcal::test
