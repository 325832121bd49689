#pragma once
// The image string: how a layout names a picture and the way it is drawn, e.g.
//   file='common/button.svg' source='0,0,60,24' corner='6,6,6,6' fade='200'
// A plain file name (no '=') means file='…'.
#include <QColor>
#include <QString>
#include <optional>

#include "ui/ui_parse.h"

namespace vui {

struct TDrawInfo {
  QString file;            // relative to the skin folder, or absolute
  RectValues source;       // part of the picture, in picture pixels; empty = whole picture
  RectValues dest;         // where inside the control, in layout units; empty = whole control
  RectValues corner;       // nine-patch borders, in picture pixels (drawn scaled)
  std::optional<QColor> mask;  // this colour is drawn transparent
  int fade = 255;          // 0..255 opacity
  bool hole = false;       // nine-patch without its middle
  bool xtiled = false;     // repeat horizontally instead of stretching
  bool ytiled = false;
  bool hsl = false;        // follow the paint manager's hue/saturation/lightness adjustment
  bool IsEmpty() const { return file.isEmpty(); }
};

// Parses an image string; unknown keys are ignored, malformed values leave the default.
TDrawInfo ParseImageString(const QString& imageString);

// "file='path' " — the start of a generated image string.
QString ImageFileString(const QString& path);
// "source='l,t,r,b'" — the source part of a generated image string.
QString ImageSourceString(int l, int t, int r, int b);

}  // namespace vui
