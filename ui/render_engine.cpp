/*
 * Loads pictures through the resource manager's path resolution and keeps them in one process-wide
 * cache. The key is the path, plus the scale for vector files, the mask colour and the hsl
 * settings when they apply, so each variant is cached separately; failed loads are cached too.
 * DrawImage turns a parsed image string into source and destination rectangles, optionally tints
 * the picture, and draws it whole, tiled or as nine parts under the combined fade and alpha
 * opacity. ClearImageCache empties both maps so that later loads go to disk again.
 */
#include "ui/render_engine.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>

#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/ui_log.h"

namespace vui {
namespace {

// images is keyed by the composite key built in LoadImage; sizes is keyed by resolved path only.
struct ImageCache {
  QHash<QString, QImage> images;
  QHash<QString, QSize> sizes;
};

// A function-local static, created on first use and shared by every paint manager.
ImageCache& Cache() {
  static ImageCache cache;
  return cache;
}

bool IsSvg(const QString& path) { return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

// Every pixel whose RGB matches the mask colour's RGB becomes fully transparent; the mask's own
// alpha is ignored. The conversion to non-premultiplied ARGB32 lets raw RGB values be compared
// directly.
QImage ApplyMask(QImage img, const QColor& mask) {
  img = img.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = mask.rgb() & 0x00FFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
  }
  return img;
}

// Hue 180 means no shift, and saturation and lightness are percentages where 100 keeps the pixel.
// E.g. hue 210 shifts by 30, so a pixel at 350 becomes (350 + 30 + 360) % 360 = 20; grey pixels
// (hue -1) get 0 and transparent pixels are skipped.
QImage ApplyHsl(QImage img, int hue, int saturation, int lightness) {
  img = img.convertToFormat(QImage::Format_ARGB32);
  const int hueShift = hue - 180;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int a = qAlpha(line[x]);
      if (a == 0) continue;
      QColor c = QColor::fromRgb(line[x]).toHsl();
      const int h = c.hslHue() < 0 ? 0 : (c.hslHue() + hueShift + 360) % 360;
      const int s = std::clamp(c.hslSaturation() * saturation / 100, 0, 255);
      const int l = std::clamp(c.lightness() * lightness / 100, 0, 255);
      c.setHsl(h, s, l, a);
      line[x] = c.rgba();
    }
  }
  return img;
}

// SourceIn keeps each pixel's alpha and replaces its colour, so only the picture's shape remains,
// painted in one colour.
QImage Tinted(const QImage& src, const QColor& color) {
  QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), color);
  return out;
}

// Draws src (picture pixels) into dst, stretched or repeated.
void DrawPart(QPainter& painter, const QImage& img, const QRect& src, const QRect& dst, bool tileX, bool tileY) {
  // For a tiled axis the step is one source tile; for a stretched axis it is the whole
  // destination, so that axis is drawn once.
  if (src.isEmpty() || dst.isEmpty()) return;
  if (!tileX && !tileY) {
    painter.drawImage(dst, img, src);
    return;
  }
  const int stepX = tileX ? src.width() : dst.width();
  const int stepY = tileY ? src.height() : dst.height();
  painter.save();
  // The clip trims the last tile, e.g. a 10-pixel tile in a 25-pixel area is drawn at 0, 10 and
  // 20, and the last one shows only 5 pixels.
  painter.setClipRect(dst, Qt::IntersectClip);
  for (int y = dst.top(); y <= dst.bottom(); y += stepY)
    for (int x = dst.left(); x <= dst.right(); x += stepX)
      painter.drawImage(QRect(x, y, stepX, stepY), img, src);
  painter.restore();
}

}  // namespace

// Only vector files add the scale to the key, because raster pictures are loaded at their own
// pixel size whatever the scale. The hsl part is added only when the caller asks for it and the
// manager has HSL turned on.
QImage CRenderEngine::LoadImage(const QString& file, CPaintManagerUI* manager, const std::optional<QColor>& mask,
                                bool hsl) {
  if (file.isEmpty()) return {};
  const QString path = CResourceManager::Instance().ResolvePath(file);
  const double scale = manager ? manager->GetScale() : 1.0;
  const bool useHsl = hsl && manager && manager->IsUseHSL();
  QString key = path;
  if (IsSvg(path)) key += QStringLiteral("|s%1").arg(scale);
  if (mask) key += QStringLiteral("|m%1").arg(mask->rgba(), 8, 16);
  if (useHsl)
    key += QStringLiteral("|h%1,%2,%3").arg(manager->GetHue()).arg(manager->GetSaturation()).arg(manager->GetLightness());
  auto& cache = Cache();
  const auto it = cache.images.constFind(key);
  if (it != cache.images.constEnd()) return *it;

  QImage img;
  if (IsSvg(path)) {
    QSvgRenderer svg(path);
    if (svg.isValid()) {
      // The vector picture is rendered at its natural size times the window scale, with at least
      // one pixel per side.
      const QSize natural = svg.defaultSize();
      img = QImage(QSize(std::max(1, qRound(natural.width() * scale)), std::max(1, qRound(natural.height() * scale))),
                   QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      QPainter p(&img);
      svg.render(&p);
    }
  } else {
    img.load(path);
  }
  if (img.isNull()) {
    LogUi(QStringLiteral("cannot load picture %1").arg(path));
    // A null entry is cached too, so a missing file is retried only after ClearImageCache.
    cache.images.insert(key, img);  // do not retry on every paint
    return img;
  }
  // The mask is applied before the colour shift, so it matches the file's original colours.
  if (mask) img = ApplyMask(img, *mask);
  if (useHsl) img = ApplyHsl(img, manager->GetHue(), manager->GetSaturation(), manager->GetLightness());
  cache.images.insert(key, img);
  return img;
}

// Vector sizes are the unscaled natural size. Raster sizes come from a plain LoadImage without a
// manager, which also puts that picture into the image cache.
QSize CRenderEngine::ImageSize(const QString& file) {
  if (file.isEmpty()) return {};
  const QString path = CResourceManager::Instance().ResolvePath(file);
  auto& cache = Cache();
  const auto it = cache.sizes.constFind(path);
  if (it != cache.sizes.constEnd()) return *it;
  QSize size;
  if (IsSvg(path)) {
    QSvgRenderer svg(path);
    if (svg.isValid()) size = svg.defaultSize();
  } else {
    size = LoadImage(file).size();
  }
  cache.sizes.insert(path, size);
  return size;
}

void CRenderEngine::ClearImageCache() {
  Cache().images.clear();
  Cache().sizes.clear();
}

bool CRenderEngine::DrawImageString(QPainter& painter, CPaintManagerUI* manager, const QRect& rcItem,
                                    const QString& imageString, std::uint32_t tint, int alpha, bool tintFlag) {
  // A blank string is rejected before parsing and counts as a failure.
  if (imageString.trimmed().isEmpty()) return false;
  return DrawImage(painter, manager, rcItem, ParseImageString(imageString), tint, alpha, tintFlag);
}

bool CRenderEngine::DrawImage(QPainter& painter, CPaintManagerUI* manager, const QRect& rcItem, const TDrawInfo& info,
                              std::uint32_t tint, int alpha, bool tintFlag) {
  if (info.IsEmpty()) return false;
  QImage img = LoadImage(info.file, manager, info.mask, info.hsl);
  if (img.isNull()) return false;
  const double layoutScale = manager ? manager->GetScale() : 1.0;
  // Vector pictures are rendered at the window's scale, so their source rectangles scale too.
  const double srcScale = IsSvg(info.file) ? layoutScale : 1.0;
  auto S = [layoutScale](int v) { return static_cast<int>(v * layoutScale + 0.5); };
  auto P = [srcScale](int v) { return static_cast<int>(v * srcScale + 0.5); };

  QRect src = img.rect();
  if (!info.source.IsEmpty())
    src = QRect(QPoint(P(info.source.l), P(info.source.t)), QPoint(P(info.source.r) - 1, P(info.source.b) - 1)) & img.rect();
  QRect dst = rcItem;
  if (!info.dest.IsEmpty())
    dst = QRect(QPoint(rcItem.left() + S(info.dest.l), rcItem.top() + S(info.dest.t)),
                QPoint(rcItem.left() + S(info.dest.r) - 1, rcItem.top() + S(info.dest.b) - 1)) & rcItem;
  if (src.isEmpty() || dst.isEmpty()) return true;  // nothing to show is not a failure

  // Only the source area is copied and tinted, and the tint's alpha is forced to 255, so the
  // strength comes from the opacity alone; afterwards src covers the whole tinted copy.
  if (tintFlag) {
    QColor c = ArgbToColor(tint);
    c.setAlpha(255);
    img = Tinted(img.copy(src), c);
    src = img.rect();
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The painter's opacity is multiplied by the fade and the alpha, e.g. fade 128 with alpha 255
  // gives about half of the current opacity.
  painter.setOpacity(painter.opacity() * (info.fade / 255.0) * (std::clamp(alpha, 0, 255) / 255.0));

  const RectValues& c = info.corner;
  if (c.IsEmpty()) {
    DrawPart(painter, img, src, dst, info.xtiled, info.ytiled);
  } else {
    // Nine parts: corners keep their size, edges stretch along one axis, the middle along both.
    const int sl = P(c.l), st = P(c.t), sr = P(c.r), sb = P(c.b);
    const int dl = S(c.l), dt = S(c.t), dr = S(c.r), db = S(c.b);
    // Four cut positions per axis give three columns, e.g. a 100-pixel source with left and right
    // corners of 10 cuts at 0, 10, 90 and 100.
    const int sx[4] = {src.left(), src.left() + sl, src.right() + 1 - sr, src.right() + 1};
    const int sy[4] = {src.top(), src.top() + st, src.bottom() + 1 - sb, src.bottom() + 1};
    const int dx[4] = {dst.left(), dst.left() + dl, dst.right() + 1 - dr, dst.right() + 1};
    const int dy[4] = {dst.top(), dst.top() + dt, dst.bottom() + 1 - db, dst.bottom() + 1};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        // With hole set, the middle part is left out and only the frame is drawn.
        if (info.hole && row == 1 && col == 1) continue;
        const QRect s(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
        const QRect d(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
        // Tiling applies only to the middle row or column; the corners are always drawn stretched
        // to their own size.
        DrawPart(painter, img, s, d, info.xtiled && col == 1, info.ytiled && row == 1);
      }
  }
  painter.restore();
  return true;
}

void CRenderEngine::DrawRect(QPainter& painter, const QRect& rc, int size, const QColor& color) {
  if (size <= 0 || !color.isValid() || rc.isEmpty()) return;
  painter.save();
  // The rectangle is inset by half the pen width so the whole stroke stays inside rc, e.g. size 4
  // is inset by 2.
  const QRectF r = QRectF(rc).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
  painter.setPen(QPen(color, size));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r);
  painter.restore();
}

void CRenderEngine::DrawRoundRect(QPainter& painter, const QRect& rc, int size, const QSize& round, const QColor& color) {
  if (size <= 0 || !color.isValid() || rc.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rc).adjusted(size / 2.0, size / 2.0, -size / 2.0, -size / 2.0);
  painter.setPen(QPen(color, size));
  painter.setBrush(Qt::NoBrush);
  // round gives the corner's width and height, halved here into radii.
  painter.drawRoundedRect(r, round.width() / 2.0, round.height() / 2.0);
  painter.restore();
}

void CRenderEngine::DrawColor(QPainter& painter, const QRect& rc, const QColor& color) {
  // Invalid or fully transparent colours draw nothing.
  if (!color.isValid() || color.alpha() == 0 || rc.isEmpty()) return;
  painter.fillRect(rc, color);
}

}  // namespace vui
