/*
 * Base control: a QWidget that holds look and layout properties, sets them from name/value
 * attribute text, and paints background colour, background image, fore image, text and border in
 * that order. Layout properties are not applied here; each setter reports to the parent container
 * through NeedParentUpdate, which relays the children out. The paint manager, handed down the
 * widget tree by SetManager, supplies scaling, fonts, timers and notifications; without one, sizes
 * stay unscaled and timers and notifications do nothing. Texts given by id come from the resource
 * manager and are fetched again by ReloadText.
 */
#include "ui/control.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/paint_manager.h"
#include "ui/render_engine.h"
#include "ui/resource_manager.h"

namespace vui {
namespace {

// "%[text_id]" in a text attribute means the language text of that id.
bool IsTextIdReference(const QString& v) { return v.startsWith(QLatin1String("%[")) && v.endsWith(QLatin1Char(']')); }

}  // namespace

CControlUI::CControlUI() {
  // The control paints its own background, so Qt does not fill one first.
  setAttribute(Qt::WA_NoSystemBackground);
  // A click anywhere takes the focus, so an edit being typed in reports "killfocus" first.
  setFocusPolicy(Qt::ClickFocus);
}

CControlUI::~CControlUI() {
  // The manager keeps timers per control, so a deleted control must not stay registered.
  if (manager_) manager_->KillTimers(this);
}

void CControlUI::SetName(const QString& name) {
  name_ = name;
  setObjectName(name);
}

void CControlUI::SetText(const QString& text) {
  // Equal text skips the repaint.
  if (text_ == text) return;
  text_ = text;
  update();
}

void CControlUI::SetTextId(const QString& textId) {
  // The id is kept for ReloadText; an empty id leaves the current text as it is.
  textId_ = textId;
  if (!textId.isEmpty()) SetText(CResourceManager::Instance().GetText(textId, GetClass()));
}

void CControlUI::SetToolTipId(const QString& textId) {
  toolTipId_ = textId;
  if (!textId.isEmpty()) setToolTip(CResourceManager::Instance().GetText(textId, GetClass()));
}

void CControlUI::ReloadText() {
  if (!textId_.isEmpty()) SetText(CResourceManager::Instance().GetText(textId_, GetClass()));
  if (!toolTipId_.isEmpty()) setToolTip(CResourceManager::Instance().GetText(toolTipId_, GetClass()));
}

void CControlUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  // A control without a parent would become a top-level window: its parent shows it when adopting it.
  if (parentWidget()) setVisible(visible);
  // Visibility decides whether a child takes room, so the parent lays out again.
  NeedParentUpdate();
}

void CControlUI::SetEnabled(bool enabled) {
  if (isEnabled() == enabled) return;
  setEnabled(enabled);
  update();
}

void CControlUI::SetMouseEnabled(bool enabled) {
  mouseEnabled_ = enabled;
  // With the mouse disabled, Qt passes mouse events through to whatever lies underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void CControlUI::SetFloat(bool f) {
  float_ = f;
  NeedParentUpdate();
}

void CControlUI::SetBkColor(const QColor& c) {
  bkColor_ = c;
  update();
}

void CControlUI::SetBkImage(const QString& image) {
  bkImage_ = image;
  update();
}

void CControlUI::SetForeImage(const QString& image) {
  foreImage_ = image;
  update();
}

void CControlUI::SetTextColor(const QColor& c) {
  textColor_ = c;
  update();
}

void CControlUI::SetDisabledTextColor(const QColor& c) {
  disabledTextColor_ = c;
  update();
}

void CControlUI::SetBorderSize(int size) {
  borderSize_ = std::max(0, size);
  update();
}

void CControlUI::SetBorderColor(const QColor& c) {
  borderColor_ = c;
  update();
}

void CControlUI::SetBorderRound(const QSize& r) {
  borderRound_ = r;
  update();
}

void CControlUI::SetFont(int fontId) {
  font_ = fontId;
  // ApplyScale lets subclasses with Qt child widgets pick up the new font.
  ApplyScale();
  update();
}

void CControlUI::SetFixedWidth(int w) {
  // Negative sizes are ignored; 0 means no fixed size, which leaves the child flexible in a
  // stacked layout; an unchanged value skips the relayout.
  if (w < 0 || fixedWidth_ == w) return;
  fixedWidth_ = w;
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int h) {
  if (h < 0 || fixedHeight_ == h) return;
  fixedHeight_ = h;
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int w) {
  // Negative limits are stored as 0, as for the other three limits below.
  minWidth_ = std::max(0, w);
  NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int w) {
  maxWidth_ = std::max(0, w);
  NeedParentUpdate();
}

void CControlUI::SetMinHeight(int h) {
  minHeight_ = std::max(0, h);
  NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int h) {
  maxHeight_ = std::max(0, h);
  NeedParentUpdate();
}

void CControlUI::SetPadding(const RectValues& padding) {
  padding_ = padding;
  NeedParentUpdate();
}

void CControlUI::SetFloatPos(const RectValues& pos) {
  floatPos_ = pos;
  NeedParentUpdate();
}

void CControlUI::SetPos(const QRect& rc) { setGeometry(rc); }

void CControlUI::NeedParentUpdate() {
  // A parent control relays out; without one the control only repaints itself.
  if (CControlUI* parent = GetParent())
    parent->NeedUpdate();
  else
    update();
}

void CControlUI::SetManager(CPaintManagerUI* manager) {
  // Children always share their parent's manager, so an unchanged manager needs no walk.
  if (manager_ == manager) return;
  // Its timers live in the old manager, so they are dropped before the switch.
  if (manager_) manager_->KillTimers(this);
  manager_ = manager;
  // Walks every QObject child that is a control, not only container items.
  for (QObject* child : children())
    if (auto* c = dynamic_cast<CControlUI*>(child)) c->SetManager(manager);
  ApplyScale();
}

// Null when there is no parent or the parent is not a control.
CControlUI* CControlUI::GetParent() const { return dynamic_cast<CControlUI*>(parentWidget()); }

CControlUI* CControlUI::FindControlByName(const QString& name) {
  // Depth-first over every control child; the first match wins.
  if (SameName(name_, name)) return this;
  for (QObject* child : children())
    if (auto* c = dynamic_cast<CControlUI*>(child))
      if (CControlUI* found = c->FindControlByName(name)) return found;
  return nullptr;
}

void CControlUI::SetAttribute(const QString& rawName, const QString& value) {
  // Names are case-insensitive; unknown names are ignored.
  const QString name = rawName.toLower();
  if (name == QLatin1String("name")) {
    SetName(value);
  } else if (name == QLatin1String("text")) {
    if (IsTextIdReference(value))
      SetTextId(value.mid(2, value.size() - 3));
    else
      SetText(value);
  } else if (name == QLatin1String("textid")) {
    SetTextId(value);
  } else if (name == QLatin1String("tooltip")) {
    if (IsTextIdReference(value))
      SetToolTipId(value.mid(2, value.size() - 3));
    else
      SetToolTip(value);
  } else if (name == QLatin1String("tooltipid")) {
    SetToolTipId(value);
  } else if (name == QLatin1String("userdata")) {
    SetUserData(value);
  } else if (name == QLatin1String("visible")) {
    SetVisible(ParseBoolValue(value));
  } else if (name == QLatin1String("enabled")) {
    SetEnabled(ParseBoolValue(value));
  } else if (name == QLatin1String("mouse")) {
    SetMouseEnabled(ParseBoolValue(value));
  } else if (name == QLatin1String("float")) {
    SetFloat(ParseBoolValue(value));
  } else if (name == QLatin1String("pos")) {
    SetFloatPos(ParseRectValues(value));
    // pos also gives a fixed size where none is set yet: "10,10,110,40" gives width 100 and height
    // 30. The fields are assigned directly, so no relayout follows beyond the one SetFloatPos
    // asked for.
    const RectValues r = ParseRectValues(value);
    if (r.r > r.l && fixedWidth_ == 0) fixedWidth_ = r.r - r.l;
    if (r.b > r.t && fixedHeight_ == 0) fixedHeight_ = r.b - r.t;
  } else if (name == QLatin1String("width")) {
    SetFixedWidth(ParseIntValue(value));
  } else if (name == QLatin1String("height")) {
    SetFixedHeight(ParseIntValue(value));
  } else if (name == QLatin1String("minwidth")) {
    SetMinWidth(ParseIntValue(value));
  } else if (name == QLatin1String("maxwidth")) {
    SetMaxWidth(ParseIntValue(value));
  } else if (name == QLatin1String("minheight")) {
    SetMinHeight(ParseIntValue(value));
  } else if (name == QLatin1String("maxheight")) {
    SetMaxHeight(ParseIntValue(value));
  } else if (name == QLatin1String("padding")) {
    SetPadding(ParseRectValues(value));
  } else if (name == QLatin1String("bkcolor")) {
    // A value that does not parse leaves the colour unchanged; the same holds for the other
    // colours below.
    if (auto c = ParseColorValue(value)) SetBkColor(*c);
  } else if (name == QLatin1String("bkimage")) {
    SetBkImage(value);
  } else if (name == QLatin1String("foreimage")) {
    SetForeImage(value);
  } else if (name == QLatin1String("textcolor")) {
    if (auto c = ParseColorValue(value)) SetTextColor(*c);
  } else if (name == QLatin1String("disabledtextcolor")) {
    if (auto c = ParseColorValue(value)) SetDisabledTextColor(*c);
  } else if (name == QLatin1String("bordersize")) {
    SetBorderSize(ParseIntValue(value));
  } else if (name == QLatin1String("bordercolor")) {
    if (auto c = ParseColorValue(value)) SetBorderColor(*c);
  } else if (name == QLatin1String("borderround")) {
    SetBorderRound(ParseSizeValue(value));
  } else if (name == QLatin1String("font")) {
    SetFont(ParseIntValue(value, -1));
  }
}

void CControlUI::SetAttributeList(const QString& list) {
  // name="value" pairs; values may use either quote.
  int i = 0;
  const int n = list.size();
  while (i < n) {
    while (i < n && list[i].isSpace()) ++i;
    const int keyStart = i;
    while (i < n && list[i] != QLatin1Char('=')) ++i;
    if (i >= n) break;
    const QString key = list.mid(keyStart, i - keyStart).trimmed();
    ++i;
    while (i < n && list[i].isSpace()) ++i;
    if (i >= n) break;
    const QChar quote = list[i];
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) break;
    const int end = list.indexOf(quote, i + 1);
    if (end < 0) break;
    SetAttribute(key, list.mid(i + 1, end - i - 1));
    i = end + 1;
  }
}

bool CControlUI::SetTimer(int timerId, int intervalMs) {
  // Without a manager no timer is set and false is returned.
  return manager_ ? manager_->SetTimer(this, timerId, intervalMs) : false;
}

void CControlUI::KillTimer(int timerId) {
  if (manager_) manager_->KillTimer(this, timerId);
}

void CControlUI::KillTimers() {
  if (manager_) manager_->KillTimers(this);
}

// A timer tick becomes a timer notification carrying the timer id as wParam.
void CControlUI::DoTimer(int timerId) { SendNotify(notify::kTimer, ToParam(timerId)); }

void CControlUI::ApplyScale() {}  // painting asks the font table each time; controls with Qt children override

void CControlUI::SendNotify(const QString& type, std::intptr_t wParam, std::intptr_t lParam) {
  if (manager_) manager_->SendNotify(this, type, wParam, lParam);
}

// Without a manager values stay in layout units.
int CControlUI::Scale(int v) const { return manager_ ? manager_->ScaleValue(v) : v; }

QFont CControlUI::GetFontObject() const {
  if (manager_) return manager_->GetFont(font_);
  // Without a manager the widget's own font is used.
  return QWidget::font();
}

void CControlUI::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DoPaint(painter);
}

void CControlUI::DoPaint(QPainter& painter) {
  // Later steps draw over earlier ones, so the border lies on top and the text above the images.
  PaintBkColor(painter);
  PaintBkImage(painter);
  PaintStatusImage(painter);
  PaintText(painter);
  PaintBorder(painter);
}

void CControlUI::PaintBkColor(QPainter& painter) { FillBackground(painter, bkColor_); }

void CControlUI::FillBackground(QPainter& painter, const QColor& color) {
  // An invalid or fully transparent colour paints nothing.
  if (!color.isValid() || color.alpha() == 0) return;
  // QSize::isEmpty is true when either dimension is 0 or less, which gives square corners.
  if (borderRound_.isEmpty()) {
    painter.fillRect(rect(), color);
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // borderround gives the corner's full width and height, so the radius is half: 8,8 at scale 1
  // gives radius 4.
  path.addRoundedRect(QRectF(rect()), Scale(borderRound_.width()) / 2.0, Scale(borderRound_.height()) / 2.0);
  painter.fillPath(path, color);
  painter.restore();
}

void CControlUI::PaintBkImage(QPainter& painter) {
  if (!bkImage_.isEmpty()) DrawImage(painter, bkImage_);
}

void CControlUI::PaintStatusImage(QPainter& painter) {
  if (!foreImage_.isEmpty()) DrawImage(painter, foreImage_);
}

void CControlUI::PaintText(QPainter&) {}

void CControlUI::PaintBorder(QPainter& painter) {
  if (borderSize_ <= 0) return;
  if (borderRound_.isEmpty())
    CRenderEngine::DrawRect(painter, rect(), Scale(borderSize_), borderColor_);
  else
    CRenderEngine::DrawRoundRect(painter, rect(), Scale(borderSize_),
                                 QSize(Scale(borderRound_.width()), Scale(borderRound_.height())), borderColor_);
}

bool CControlUI::DrawImage(QPainter& painter, const QString& imageString) {
  // Draws over the whole control rect and returns the render engine's result.
  return CRenderEngine::DrawImageString(painter, manager_, rect(), imageString);
}

}  // namespace vui
