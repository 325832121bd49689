#pragma once
// Class names the main window's layouts use beyond the control factory's: device panels and
// containers built from their own layout files.

#include <QString>

namespace vizor {

// The layout file of a container class name ("KeySetControlUI" -> its layout), or empty.
QString containerLayoutFor(const QString& className);
// Whether the name is one of the device panel classes.
bool isDevicePanelClass(const QString& className);

}  // namespace vizor
