#pragma once
// Plain data of the controls of Vantreo's two windows. The presenter writes
// these; the Qt layer mirrors every change onto the real widgets and hands the
// user's changes back. Positions and sizes are in twips (1/1440 inch, 15 twips
// are one pixel at 96 dpi), relative to the control's container.

#include <cstdint>
#include <string>
#include <vector>

namespace vantreo {

enum class ControlKind {
  Window, TabControl, Frame, Label, CommandButton, CheckBox, TextBox,
  ListBox, ComboBox, ProgressBar, RichTextBox, Timer, FileDialog,
};

// A text colour: the desktop's colour for button text or for links, or a
// fixed one.
struct Colour {
  bool buttonText = true;
  uint8_t red = 0, green = 0, blue = 0;
  bool link = false;

  static constexpr Colour ButtonText() { return Colour{}; }
  static constexpr Colour Link() { return Colour{false, 0, 0, 0, true}; }
  static constexpr Colour Rgb(uint8_t red, uint8_t green, uint8_t blue) { return Colour{false, red, green, blue}; }
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour kBlue = Colour::Rgb(0, 0, 255);
inline constexpr Colour kGreen = Colour::Rgb(0, 192, 0);
inline constexpr Colour kRed = Colour::Rgb(255, 0, 0);

struct Font {
  std::string family = "Verdana";
  double points = 9.75;
  bool bold = false;
  bool underline = false;
  bool operator==(const Font&) const = default;
};

// The pointing hand is the desktop's pointer over a link.
enum class MousePointer { Default, PointingHand };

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
  // Shown beside each entry, parallel to entries: a file's status in a
  // batch. Empty when the list shows none.
  std::vector<std::string> statuses;
  int listIndex = -1;          // the current entry
  int topIndex = 0;            // first visible entry, kept by the Qt layer
  int itemHeightPx = 16;       // height of one entry, kept by the Qt layer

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
  // The outer frame as the window system reports it, kept by the Qt layer.
  double frameWidth = 0, frameHeight = 0;
};

}  // namespace vantreo
