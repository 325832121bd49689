#pragma once
// A panel's child controls by name, looked up once and remembered while they live.
#include <QHash>
#include <QPointer>
#include <QString>

#include "ui/control.h"

namespace vui {

using ChildCache = QHash<QString, QPointer<CControlUI>>;

CControlUI* cachedChild(CControlUI* panel, ChildCache& cache, const QString& name);

}  // namespace vui
