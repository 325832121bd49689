/*
 * Three buttons and a cursor-name lookup. The hover button raises "msenter" and "msleave". The
 * hand-image button overlays a picture on its status image. The select button shows a button-sized
 * window of a larger picture and pans that window as the mouse drags. A press starts a drag, each
 * move shifts the crop rectangle and rebuilds the image string, and a release ends the drag.
 */
#include "controls/hand_img_button.h"

#include <QMouseEvent>

#include "ui/paint_manager.h"
#include "ui/render_engine.h"

namespace vui {
namespace {

struct CursorName {
  const char* name;
  Qt::CursorShape shape;
};

// "icon" maps to the plain arrow.
const CursorName kCursors[] = {
    {"arrow", Qt::ArrowCursor},       {"ibeam", Qt::IBeamCursor},         {"wait", Qt::WaitCursor},
    {"cross", Qt::CrossCursor},       {"uparrow", Qt::UpArrowCursor},     {"size", Qt::SizeAllCursor},
    {"icon", Qt::ArrowCursor},        {"sizenwse", Qt::SizeFDiagCursor}, {"sizenesw", Qt::SizeBDiagCursor},
    {"sizewe", Qt::SizeHorCursor},    {"sizens", Qt::SizeVerCursor},      {"sizeall", Qt::SizeAllCursor},
    {"no", Qt::ForbiddenCursor},      {"hand", Qt::PointingHandCursor},
};

}  // namespace

// Names are compared case-insensitively, and an unknown name returns nothing, so the caller leaves
// the cursor as it was.
std::optional<Qt::CursorShape> CursorByName(const QString& name) {
  for (const CursorName& c : kCursors)
    if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.shape;
  return std::nullopt;
}

void CHoverNotifyButtonUI::enterEvent(QEnterEvent* event) {
  // A disabled button ignores entry completely, but leaving always raises "msleave".
  if (!isEnabled()) return;
  CButtonUI::enterEvent(event);
  SendNotify(QStringLiteral("msenter"));
}

void CHoverNotifyButtonUI::leaveEvent(QEvent* event) {
  CButtonUI::leaveEvent(event);
  SendNotify(QStringLiteral("msleave"));
}

void CHandImgButtonUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("handimage")) {
    handImage_ = value;
    update();
  } else if (name == QLatin1String("deletenormalimage")) {
    deleteNormalImage_ = value;
  } else if (name == QLatin1String("deletehotimage")) {
    deleteHotImage_ = value;
  } else {
    CHoverNotifyButtonUI::SetAttribute(rawName, value);
  }
}

void CHandImgButtonUI::PaintStatusImage(QPainter& painter) {
  CHoverNotifyButtonUI::PaintStatusImage(painter);
  // The hand image is drawn over the base status image.
  if (!handImage_.isEmpty()) DrawImage(painter, handImage_);
}

QSize CHandImgSelectButtonUI::ButtonSize() const {
  // In layout units, like the picture's source rectangle.
  const double scale = GetManager() ? GetManager()->GetScale() : 1.0;
  // A fixed size wins. Otherwise the current size is divided by the scale and rounded: width 150
  // at scale 1.5 gives 100.
  const int w = GetFixedWidth() > 0 ? GetFixedWidth() : static_cast<int>(width() / scale + 0.5);
  const int h = GetFixedHeight() > 0 ? GetFixedHeight() : static_cast<int>(height() / scale + 0.5);
  return {w, h};
}

void CHandImgSelectButtonUI::SetHandImage(const QString& path) {
  handImage_ = path;
  imageSize_ = CRenderEngine::ImageSize(path);
  const QSize button = ButtonSize();
  // A picture larger than the button on either axis is limited to a button-sized source rectangle
  // at its top-left. A smaller one is drawn whole.
  if (button.width() < imageSize_.width() || button.height() < imageSize_.height())
    drawString_ = ImageFileString(path) + ImageSourceString(0, 0, button.width(), button.height());
  else
    drawString_ = path;
  // Every new picture resets the pan window to the origin.
  crop_ = {0, 0, button.width(), button.height()};
  update();
}

void CHandImgSelectButtonUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("handimage")) {
    SetHandImage(value);
  } else if (name == QLatin1String("cursor")) {
    if (auto shape = CursorByName(value)) setCursor(*shape);
  } else {
    CHoverNotifyButtonUI::SetAttribute(rawName, value);
  }
}

void CHandImgSelectButtonUI::PaintStatusImage(QPainter& painter) {
  CHoverNotifyButtonUI::PaintStatusImage(painter);
  if (!drawString_.isEmpty()) DrawImage(painter, drawString_);
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // The drag starts even for a press outside the button or on a disabled button; only pushed and
  // captured need an enabled press inside.
  dragging_ = true;
  const QPoint p = event->position().toPoint();
  if (rect().contains(p) && isEnabled()) {
    SetPushed(true);
    SetCaptured(true);
    last_ = p;
    update();
  }
}

// A double click starts a drag just as a press does.
void CHandImgSelectButtonUI::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (IsCaptured()) {
    SetPushed(false);
    SetCaptured(false);
  }
  // A left release always ends the drag, whether or not the button was captured.
  dragging_ = false;
}

// Moves the shown window of the picture along one axis, keeping its size and staying inside the
// picture: dragging towards lower coordinates shows more of the far side.
void CHandImgSelectButtonUI::PanAxis(int last, int now, int& lead, int& trail, int imageExtent) {
  // For example, with lead 0, trail 100 and extent 250, a drag from 50 to 20 moves both edges by
  // 30, giving 30 and 130. Dragging back by 40 then stops at lead 0 and trail 100.
  const int towardsFar = last - now;
  if (towardsFar > 0) {
    // The shift stops where the trailing edge meets the picture's far edge.
    const int d = std::min(towardsFar, imageExtent - trail);
    if (d > 0) {
      lead += d;
      trail += d;
    }
  } else if (lead > 0) {
    const int d = now - last;
    if (d < lead) {
      lead -= d;
      trail -= d;
    } else {
      trail -= lead;
      lead = 0;
    }
  }
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint p = event->position().toPoint();
  // x pans the left and right edges, and y pans the top and bottom, which the source string takes
  // as l, t, r, b.
  PanAxis(last_.x(), p.x(), crop_.l, crop_.r, imageSize_.width());
  PanAxis(last_.y(), p.y(), crop_.t, crop_.b, imageSize_.height());
  last_ = p;
  drawString_ = ImageFileString(handImage_) + ImageSourceString(crop_.l, crop_.t, crop_.r, crop_.b);
  // While captured, the button stays pushed only as long as the pointer is inside it.
  if (IsCaptured()) SetPushed(rect().contains(p));
  update();
}

}  // namespace vui
