#pragma once
// Plain data of the controls of Vantreo's two windows. The logic reads and writes
// these; the Qt layer mirrors every change onto the real widgets. Positions and
// sizes are in twips (1/1440 inch, 15 twips are one pixel at 96 dpi), relative to
// the control's container.

#include <cstdint>
#include <string>
#include <vector>

namespace vantreo {

enum class ControlKind {
  Window, TabControl, Frame, Label, CommandButton, CheckBox, TextBox,
  ListBox, ComboBox, ProgressBar, RichTextBox, Timer, Socket, FileDialog,
};

// A colour is either a fixed window-system number (lowest byte red, then green,
// then blue) or one of the desktop's system colours.
struct Colour {
  bool system = true;
  uint32_t value = kButtonTextIndex;

  static constexpr uint32_t kButtonTextIndex = 18;
  static constexpr Colour Fixed(uint32_t bgr) { return Colour{false, bgr}; }
  static constexpr Colour ButtonText() { return Colour{true, kButtonTextIndex}; }
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour kBlue = Colour::Fixed(0xFF0000);
inline constexpr Colour kGreen = Colour::Fixed(0x00C000);
inline constexpr Colour kRed = Colour::Fixed(0x0000FF);

struct Font {
  std::string family = "Verdana";
  double points = 9.75;
  bool bold = false;
  bool operator==(const Font&) const = default;
};

enum class MousePointer { Default, ArrowQuestion };

struct Control {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string container;  // name of the containing control; empty for a window
  int tabPage = -1;       // page of tabMain for controls on a tab page
  double left = 0, top = 0, width = 0, height = 0;
  std::string caption;    // caption, or the text of a text box
  bool enabled = true;
  bool visible = true;
  Colour foreColour;
  Font font;
  MousePointer pointer = MousePointer::Default;
};

struct CheckBox : Control {
  int value = 0;  // 0 unchecked, 1 checked
};

struct ListBox : Control {
  std::vector<std::string> entries;
  std::vector<bool> selected;  // parallel to entries
  int listIndex = -1;          // the current entry
  int topIndex = 0;            // first visible entry, kept by the Qt layer
  int itemHeightPx = 16;       // height of one entry, kept by the Qt layer

  void Append(const std::string& entry) {
    entries.push_back(entry);
    selected.push_back(false);
  }
  void RemoveAt(int index) {
    entries.erase(entries.begin() + index);
    selected.erase(selected.begin() + index);
    if (listIndex >= static_cast<int>(entries.size())) listIndex = static_cast<int>(entries.size()) - 1;
  }
  int Count() const { return static_cast<int>(entries.size()); }
};

struct ComboBox : Control {
  std::vector<std::string> items;
  int listIndex = -1;  // -1: no item selected
  std::string Text() const {
    return listIndex >= 0 && listIndex < static_cast<int>(items.size()) ? items[listIndex] : std::string();
  }
};

struct ProgressBar : Control {
  float min = 0, max = 100, value = 0;
};

struct TabControl : Control {
  int tab = 0;  // selected tab
  std::vector<std::string> tabCaptions;
};

struct TimerControl : Control {
  int interval = 0;  // milliseconds
};

// The outer window itself. left/top are the frame position in twips; height is
// the outer height the layout works with; width is the designed width.
struct WindowControl : Control {
  bool closed = false;  // the window has unloaded
  // The outer frame as the window system reports it, kept by the Qt layer.
  double frameWidth = 0, frameHeight = 0;
};

}  // namespace vantreo
