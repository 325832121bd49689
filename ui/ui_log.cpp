/*
 * Writes one UI diagnostic line to stderr as UTF-8, prefixed with "ui: ".
 */
#include "ui/ui_log.h"

#include <cstdio>

namespace vui {
void LogUi(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  std::fprintf(stderr, "ui: %s\n", utf8.constData());
}
}  // namespace vui
