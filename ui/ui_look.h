#pragma once

namespace vui {
// Gives Qt's own pop-ups (tool tips) the skin's dark look. Call once after the QApplication exists.
void ApplyDefaultLook();
}  // namespace vui
