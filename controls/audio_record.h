#pragma once
// The audio spectrum strip: 500 values (0..8192) drawn as one-pixel black columns every second
// pixel on white, each rising from the bottom in proportion to its value.
#include <array>
#include <functional>

#include "ui/label.h"

namespace vui {

class CAudioRecordUI : public CLabelUI {
 public:
  static constexpr int kValueCount = 500;
  static constexpr int kFullScale = 8192;
  CAudioRecordUI();
  QString GetClass() const override { return QStringLiteral("AudioRecord"); }
  std::int32_t GetValue(int index) const;
  void SetValue(int index, std::int32_t value);
  // Copies up to kValueCount values and repaints once.
  void SetValues(const std::int32_t* values, int count);
  void DoPaint(QPainter& painter) override;

  // Told on the UI thread whenever a strip comes into view or leaves it (its page switched, the
  // window hidden or minimised): whoever feeds the strips runs only while one can be seen.
  using ShownWatcher = std::function<void(CAudioRecordUI* strip, bool shown)>;
  static void SetShownWatcher(ShownWatcher watcher);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::array<std::int32_t, kValueCount> values_{};
};

}  // namespace vui
