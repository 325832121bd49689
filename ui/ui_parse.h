#pragma once
// Parsing of the attribute values used in layouts: rectangles, sizes, colours, booleans.
#include <QColor>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace vui {

// "l,t,r,b" as four integers; missing parts are 0.
struct RectValues {
  int l = 0, t = 0, r = 0, b = 0;
  bool operator==(const RectValues&) const = default;
  bool IsEmpty() const { return l == 0 && t == 0 && r == 0 && b == 0; }
};

RectValues ParseRectValues(const QString& value);
QSize ParseSizeValue(const QString& value);  // "w,h"
// "#AARRGGBB", "#RRGGBB", "0xAARRGGBB" or "AARRGGBB"; nullopt when malformed.
std::optional<QColor> ParseColorValue(const QString& value);
// "true"/"1" are true; everything else false.
bool ParseBoolValue(const QString& value);
int ParseIntValue(const QString& value, int fallback = 0);
// A colour as a 32-bit ARGB word.
std::uint32_t ColorToArgb(const QColor& c);
QColor ArgbToColor(std::uint32_t argb);
// Names of controls and attributes are compared without regard to letter case.
bool SameName(const QString& a, const QString& b);
// Backslash-separated resource paths become forward-slash paths.
QString NormalisePath(const QString& path);

}  // namespace vui
