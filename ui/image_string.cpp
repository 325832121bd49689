/*
 * Parses layout image strings into TDrawInfo and builds the start of generated ones. Text without
 * '=' is taken as a plain file name. Otherwise ForEachPair walks the key=value pairs, and a lambda
 * stores each known key, lower-cased, in the matching field.
 */
#include "ui/image_string.h"

#include <algorithm>

namespace vui {
namespace {

// Splits key='value' pairs; values may hold spaces and the other quote character.
template <typename Fn>
void ForEachPair(const QString& s, Fn&& fn) {
  int i = 0;
  const int n = s.size();
  while (i < n) {
    while (i < n && s[i].isSpace()) ++i;
    const int keyStart = i;
    while (i < n && s[i] != QLatin1Char('=') && !s[i].isSpace()) ++i;
    const QString key = s.mid(keyStart, i - keyStart).toLower();
    while (i < n && s[i].isSpace()) ++i;
    // A bare word with no '=' after it is dropped, and scanning resumes at the next word.
    if (i >= n || s[i] != QLatin1Char('=')) {
      if (key.isEmpty()) ++i;
      continue;
    }
    ++i;
    while (i < n && s[i].isSpace()) ++i;
    if (i >= n) break;
    const QChar quote = s[i];
    QString value;
    if (quote == QLatin1Char('\'') || quote == QLatin1Char('"')) {
      // An unclosed quote takes the rest of the string as the value.
      const int end = s.indexOf(quote, i + 1);
      const int stop = end < 0 ? n : end;
      value = s.mid(i + 1, stop - i - 1);
      // Scanning resumes just past the closing quote, e.g. "a='x y' b=1" gives a="x y" and then
      // b="1".
      i = stop + 1;
    } else {
      const int start = i;
      while (i < n && !s[i].isSpace()) ++i;
      value = s.mid(start, i - start);
    }
    fn(key, value);
  }
}

}  // namespace

TDrawInfo ParseImageString(const QString& imageString) {
  TDrawInfo info;
  const QString s = imageString.trimmed();
  if (s.isEmpty()) return info;
  // A path that itself contains '=' takes the pair route and needs file='…'.
  if (!s.contains(QLatin1Char('='))) {
    info.file = NormalisePath(s);
    return info;
  }
  ForEachPair(s, [&info](const QString& key, const QString& value) {
    // A later key overwrites an earlier one, so with both file and res the last one wins.
    if (key == QLatin1String("file") || key == QLatin1String("res")) {
      info.file = NormalisePath(value);
    } else if (key == QLatin1String("source")) {
      info.source = ParseRectValues(value);
    } else if (key == QLatin1String("dest")) {
      info.dest = ParseRectValues(value);
    } else if (key == QLatin1String("corner")) {
      info.corner = ParseRectValues(value);
    } else if (key == QLatin1String("mask")) {
      info.mask = ParseColorValue(value);
    } else if (key == QLatin1String("fade")) {
      // 255 is passed as the fallback, and the result is clamped: fade='300' gives 255 and
      // fade='-5' gives 0.
      info.fade = std::clamp(ParseIntValue(value, 255), 0, 255);
    } else if (key == QLatin1String("hole")) {
      info.hole = ParseBoolValue(value);
    } else if (key == QLatin1String("xtiled")) {
      info.xtiled = ParseBoolValue(value);
    } else if (key == QLatin1String("ytiled")) {
      info.ytiled = ParseBoolValue(value);
    } else if (key == QLatin1String("hsl")) {
      info.hsl = ParseBoolValue(value);
    }
  });
  return info;
}

// The trailing space lets a source part such as ImageSourceString's be appended directly.
QString ImageFileString(const QString& path) { return QStringLiteral("file='%1' ").arg(path); }

QString ImageSourceString(int l, int t, int r, int b) {
  return QStringLiteral("source='%1,%2,%3,%4'").arg(l).arg(t).arg(r).arg(b);
}

}  // namespace vui
