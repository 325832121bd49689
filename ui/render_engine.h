#pragma once
// Drawing helpers over QPainter: image strings (with nine-patch corners, tiling, masks, fading,
// tinting), rectangles and texts. Pictures are loaded once and cached.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

#include "ui/image_string.h"

class QPainter;

namespace vui {

class CPaintManagerUI;

class CRenderEngine {
 public:
  // Draws an image string into rcItem (dest is relative to rcItem's top-left). When tintFlag is set,
  // the picture's shape is filled with tint (0xAARRGGBB; alpha 0 counts as opaque) at `alpha`
  // (0..255) opacity instead of its own colours. Returns false when the picture cannot be loaded.
  static bool DrawImageString(QPainter& painter, CPaintManagerUI* manager, const QRect& rcItem,
                              const QString& imageString, std::uint32_t tint = 0, int alpha = 255,
                              bool tintFlag = false);
  static bool DrawImage(QPainter& painter, CPaintManagerUI* manager, const QRect& rcItem,
                        const TDrawInfo& info, std::uint32_t tint = 0, int alpha = 255, bool tintFlag = false);
  static void DrawRect(QPainter& painter, const QRect& rc, int size, const QColor& color);
  static void DrawRoundRect(QPainter& painter, const QRect& rc, int size, const QSize& round, const QColor& color);
  static void DrawColor(QPainter& painter, const QRect& rc, const QColor& color);

  // The picture of an image file (resolved against the skin folder), after mask and hsl, rendered at
  // `scale` for vector pictures. Null image when it cannot be loaded.
  static QImage LoadImage(const QString& file, CPaintManagerUI* manager = nullptr,
                          const std::optional<QColor>& mask = std::nullopt, bool hsl = false);
  // The natural size of a picture in layout units (vector pictures at their own size).
  static QSize ImageSize(const QString& file);
  static void ClearImageCache();
};

}  // namespace vui
