/*
 * A spectrum strip that stores 500 values, repaints when they are set, and draws them as columns.
 * A single watcher, shared by every strip, is told whenever any strip is shown or hidden.
 */
#include "controls/audio_record.h"

#include <QPainter>

namespace vui {
namespace {

// The function-local static gives every strip the same watcher, constructed on first use.
CAudioRecordUI::ShownWatcher& shownWatcher() {
  static CAudioRecordUI::ShownWatcher watcher;
  return watcher;
}

}  // namespace

void CAudioRecordUI::SetShownWatcher(ShownWatcher watcher) { shownWatcher() = std::move(watcher); }

void CAudioRecordUI::showEvent(QShowEvent* event) {
  CLabelUI::showEvent(event);
  // The base class handles the event first, and the watcher is called only if one is set.
  if (shownWatcher()) shownWatcher()(this, true);
}

void CAudioRecordUI::hideEvent(QHideEvent* event) {
  CLabelUI::hideEvent(event);
  if (shownWatcher()) shownWatcher()(this, false);
}

CAudioRecordUI::CAudioRecordUI() {
  // The first 256 entries start as a 0..255 ramp; the rest stay zero.
  for (int i = 0; i < 256; ++i) values_[i] = i;
}

std::int32_t CAudioRecordUI::GetValue(int index) const {
  return index >= 0 && index < kValueCount ? values_[index] : 0;
}

void CAudioRecordUI::SetValue(int index, std::int32_t value) {
  if (index < 0 || index >= kValueCount) return;
  values_[index] = value;
  update();
}

void CAudioRecordUI::SetValues(const std::int32_t* values, int count) {
  if (!values) return;
  // A negative count copies nothing but still repaints. Entries past the count keep their old
  // values.
  count = std::clamp(count, 0, kValueCount);
  std::copy(values, values + count, values_.begin());
  update();
}

void CAudioRecordUI::DoPaint(QPainter& painter) {
  painter.fillRect(rect(), Qt::white);
  const int h = height();
  painter.setPen(Qt::black);
  for (int i = 0; i < kValueCount && 2 * i < width(); ++i) {
    // Out-of-range values are held to the strip instead of drawing outside it.
    const std::int64_t v = std::clamp<std::int32_t>(values_[i], 0, kFullScale);
    // For example, with height 100, a value of 4096 gives top 50, so the column runs from 50 to
    // 99. A value of 0 gives top 100, and the check below skips it.
    const int top = static_cast<int>(h - v * h / kFullScale);
    if (top <= h - 1) painter.drawLine(2 * i, top, 2 * i, h - 1);
  }
}

}  // namespace vui
