#pragma once
// Diagnostic lines of the UI layer (layout errors, missing pictures) go to stderr.
#include <QString>

namespace vui {
void LogUi(const QString& line);
}
