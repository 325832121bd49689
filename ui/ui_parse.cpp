/*
 * Turns layout attribute strings into rectangles, sizes, colours, booleans and integers, and adds
 * small helpers for ARGB words, case-insensitive names and slash paths. Malformed numbers give 0
 * or the caller's fallback instead of failing.
 */
#include "ui/ui_parse.h"

#include <QStringList>

namespace vui {

RectValues ParseRectValues(const QString& value) {
  RectValues r;
  const QStringList parts = value.split(QLatin1Char(','));
  int* fields[4] = {&r.l, &r.t, &r.r, &r.b};
  // Parts beyond the fourth are ignored and a non-numeric part becomes 0, e.g. "5, x,7" gives l=5,
  // t=0, r=7, b=0.
  for (int i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = parts[i].trimmed().toInt();
  return r;
}

QSize ParseSizeValue(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  const int w = parts.value(0).trimmed().toInt();
  const int h = parts.value(1).trimmed().toInt();
  return {w, h};
}

std::optional<QColor> ParseColorValue(const QString& value) {
  QString v = value.trimmed();
  if (v.startsWith(QLatin1Char('#')))
    v.remove(0, 1);
  else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v.remove(0, 2);
  // More than eight hex digits cannot fit a 32-bit ARGB word.
  if (v.isEmpty() || v.size() > 8) return std::nullopt;
  bool ok = false;
  // E.g. "#FF0000" parses to 0x00FF0000 and becomes 0xFFFF0000, opaque red; with seven or eight
  // digits, the digits above the sixth are kept as alpha.
  std::uint32_t word = v.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  if (v.size() <= 6) word |= 0xFF000000u;  // no alpha given: opaque
  return ArgbToColor(word);
}

bool ParseBoolValue(const QString& value) {
  const QString v = value.trimmed();
  return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

int ParseIntValue(const QString& value, int fallback) {
  bool ok = false;
  const int v = value.trimmed().toInt(&ok);
  return ok ? v : fallback;
}

std::uint32_t ColorToArgb(const QColor& c) { return static_cast<std::uint32_t>(c.rgba()); }

QColor ArgbToColor(std::uint32_t argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString NormalisePath(const QString& path) {
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

}  // namespace vui
