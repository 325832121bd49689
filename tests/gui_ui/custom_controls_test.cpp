/*
 * Tests the skin's custom controls, built either from layout text or directly, by driving them
 * with synthetic mouse events and checking their notifications, selection marks, crop rectangles
 * and rendered pixels. The fixture registers the custom control classes once for the suite. Each
 * test gets a fresh paint manager with a recorder attached as its notifier, so rec.Count and
 * rec.seen reflect only that test's notifications. Render paints a widget over a solid blue image,
 * so any pixel the control leaves undrawn stays blue.
 */
#include <gtest/gtest.h>

#include "controls/audio_record.h"
#include "controls/chart_view.h"
#include "controls/circle_progress.h"
#include "controls/combo_edit_element.h"
#include "controls/device_key_button.h"
#include "controls/hand_img_button.h"
#include "controls/register_controls.h"
#include "controls/select_panel.h"
#include "tests/gui_ui/ui_test_support.h"
#include "source_data_dir.h"

namespace vui {
namespace {

using test::Mouse;

class CustomControlsTest : public ::testing::Test {
 protected:
  // Registration runs once before any test, so factory lookups by name succeed in every test of
  // the suite.
  static void SetUpTestSuite() { RegisterCustomControls(); }
  // pm is new for each test, so the recorder has to be attached again each time.
  void SetUp() override { pm.AddNotifier(&rec); }
  CPaintManagerUI pm;
  QWidget host;
  test::Recorder rec;
};

TEST_F(CustomControlsTest, RegisteredClassesAnswerTheirNames) {
  // Each pair is a name the factory knows and the string GetClass must return. The class string
  // does not always drop the UI suffix, as the cloud share item shows.
  const std::pair<const char*, const char*> names[] = {
      {"CDeviceKeyButtonUI", "DeviceKeyButton"}, {"CSelectPanelUI", "SelectPanel"},
      {"CCircleProgressUI", "CircleProgress"},   {"CHandImgButtonUI", "HandImgButton"},
      {"CHandImgSelectButtonUI", "HandImgSelectButton"}, {"CRedioMacroButtonUI", "RedioMacroButton"},
      {"CAudioRecordUI", "AudioRecord"},         {"CWndUI", "Wnd"},
      {"CComboEditContainerElementUI", "ComboEditContainerElement"},
      {"CCloudShareListItemUI", "CloudShareListItemUI"}, {"CChartViewUI", "ChartView"},
  };
  for (const auto& [registered, cls] : names) {
    // The unique_ptr takes ownership of each created control, so none outlives its loop pass.
    std::unique_ptr<CControlUI> c(CControlFactory::GetInstance()->CreateControl(QString::fromLatin1(registered)));
    ASSERT_NE(c, nullptr) << registered;
    EXPECT_EQ(c->GetClass(), QString::fromLatin1(cls));
  }
  // Layouts may use the short name, in any case.
  std::unique_ptr<CControlUI> byShortName(CControlFactory::GetInstance()->CreateControl(QStringLiteral("circleprogress")));
  // The lower-case short name, with neither the C prefix nor the UI suffix, still resolves to the
  // same class.
  ASSERT_NE(byShortName, nullptr);
  EXPECT_EQ(byShortName->GetClass(), QStringLiteral("CircleProgress"));
}

TEST_F(CustomControlsTest, SelectPanelMarksButtonsAfterADragAndIgnoresAClick) {
  // Three keys in a 200x200 panel. light_1 and light_3 share the top row, while light_2 sits apart
  // at 100..120, so a drag along the top can miss it.
  ASSERT_NE(test::BuildText(pm, host, QStringLiteral(R"(<SelectPanel name="mouse_device_key_light">
      <DeviceKeyButton name="light_1" float="true" pos="10,10,30,30"/>
      <DeviceKeyButton name="light_2" float="true" pos="100,100,120,120"/>
      <DeviceKeyButton name="light_3" float="true" pos="150,10,170,30"/></SelectPanel>)"),
                            {200, 200}),
            nullptr);
  auto* panel = dynamic_cast<CSelectPanelUI*>(pm.GetRoot());
  ASSERT_NE(panel, nullptr);
  auto mark = [this](const char* name) {
    return dynamic_cast<CDeviceKeyButtonUI*>(pm.FindControl(QString::fromLatin1(name)))->selectionMark();
  };

  // The drag ends above the panel: the rectangle still crosses light_1 and light_3.
  Mouse(panel, QEvent::MouseButtonPress, {5, 40});
  // The drag spans x 5..160 and y -30..40. That crosses light_1 (10..30 both ways) and light_3 (x
  // 150..170, y 10..30), but not light_2 at y 100..120.
  Mouse(panel, QEvent::MouseMove, {80, 0});
  Mouse(panel, QEvent::MouseMove, {160, -30});
  // No end notification is raised while the button is still held.
  EXPECT_EQ(rec.Count(QStringLiteral("click_select_end")), 0);
  Mouse(panel, QEvent::MouseButtonRelease, {160, -30});
  EXPECT_TRUE(mark("light_1"));
  EXPECT_FALSE(mark("light_2"));
  EXPECT_TRUE(mark("light_3"));
  ASSERT_EQ(rec.Count(QStringLiteral("click_select_end")), 1);
  // The notification carries the panel's name, not the name of any key.
  EXPECT_EQ(rec.seen.back().name, QStringLiteral("mouse_device_key_light"));

  // A click without movement changes no mark and raises nothing.
  rec.seen.clear();
  // A press and release at one point inside light_2 is a click, so the marks left by the earlier
  // drag stay.
  Mouse(panel, QEvent::MouseButtonPress, {110, 110});
  Mouse(panel, QEvent::MouseButtonRelease, {110, 110});
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_TRUE(mark("light_1"));
  EXPECT_FALSE(mark("light_2"));

  // A new drag over light_2 only moves the marks there.
  Mouse(panel, QEvent::MouseButtonPress, {90, 90});
  // The rectangle 90..130 covers only light_2 (100..120). The marks of the previous drag are
  // cleared rather than added to.
  Mouse(panel, QEvent::MouseMove, {130, 130});
  Mouse(panel, QEvent::MouseButtonRelease, {130, 130});
  EXPECT_FALSE(mark("light_1"));
  EXPECT_TRUE(mark("light_2"));
  EXPECT_FALSE(mark("light_3"));
}

// The image is filled blue first, so anything the widget does not paint reads (0,0,255).
QImage Render(QWidget& w) {
  QImage img(w.size(), QImage::Format_ARGB32);
  img.fill(QColor(0, 0, 255));
  w.render(&img);
  return img;
}

TEST_F(CustomControlsTest, CircleProgressDrawsARingFromTheBottomClockwise) {
  CCircleProgressUI ring;
  ring.resize(100, 100);
  ring.SetBkColor(QColor(Qt::black));
  ring.SetForeColor(QColor(Qt::red));
  ring.SetMinValue(0);
  ring.SetMaxValue(100);
  // The probe points lie 5 px inside the 100x100 disc edge at each side. The corner (1,1) lies
  // outside the disc.
  const QPoint bottom(50, 95), left(5, 50), right(95, 50), top(50, 5), centre(50, 50), corner(1, 1);

  QImage img = Render(ring);  // value 0: background disc and white centre only
  for (QPoint p : {bottom, left, right, top}) EXPECT_EQ(img.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
  EXPECT_EQ(img.pixelColor(centre), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(corner), QColor(0, 0, 255)) << "outside the disc nothing is drawn";

  // At 50 of 100 the sweep runs from the bottom round to the top through the left, so left is red
  // and right is still black.
  ring.SetValue(50);  // half: from the bottom through the left to the top
  img = Render(ring);
  EXPECT_EQ(img.pixelColor(left), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(right), QColor(Qt::black));

  ring.SetValue(100);  // full ring
  img = Render(ring);
  for (QPoint p : {bottom, left, right, top}) EXPECT_EQ(img.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
  EXPECT_EQ(img.pixelColor(centre), QColor(Qt::white));
  // At the maximum value the sweep covers the whole circle.
  EXPECT_DOUBLE_EQ(ring.SweepDegrees(), 360.0);
}

// Writes a dark green picture of the given size into the temporary skin and returns its path.
QString WriteImage(const test::TempSkin& skin, const char* name, QSize size) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(Qt::darkGreen);
  const QString path = skin.Path(QString::fromLatin1(name));
  img.save(path);
  return path;
}

TEST_F(CustomControlsTest, HandImgSelectButtonPansWithinThePicture) {
  test::TempSkin skin;
  const QString big = WriteImage(skin, "big.png", {200, 100});
  CHandImgSelectButtonUI button;
  button.SetFixedWidth(100);
  button.SetFixedHeight(50);
  button.resize(100, 50);
  button.SetHandImage(big);
  // A 200x100 picture in a 100x50 button starts cropped to its top-left button-sized rectangle.
  EXPECT_EQ(button.GetDrawString(), QStringLiteral("file='%1' source='0,0,100,50'").arg(big));
  struct Step {
    QPoint to;
    RectValues crop;
  };
  // Every move is measured from the press at (50,25), and the crop moves opposite to the drag.
  // Moving to (20,25) is -30 in x, so the crop becomes 30..130. The crop is clamped to left 0..100
  // (200-100) and top 0..50 (100-50).
  const Step steps[] = {
      {{20, 25}, {30, 0, 130, 50}},     // dragged left by 30
      {{-500, 25}, {100, 0, 200, 50}},  // far left: stops at the picture's right edge
      {{600, 25}, {0, 0, 100, 50}},     // far right: stops at its left edge
      {{600, -100}, {0, 50, 100, 100}}, // far up: stops at its bottom edge
      {{600, 400}, {0, 0, 100, 50}},    // far down: stops at its top edge
  };
  Mouse(&button, QEvent::MouseButtonPress, {50, 25});
  for (const Step& s : steps) {
    Mouse(&button, QEvent::MouseMove, s.to);
    EXPECT_EQ(button.GetCropRect(), s.crop) << s.to.x() << "," << s.to.y();
  }
  // Dragging leaves the draw string untouched; only GetCropRect follows the mouse.
  EXPECT_EQ(button.GetDrawString(), QStringLiteral("file='%1' source='0,0,100,50'").arg(big));
  Mouse(&button, QEvent::MouseButtonRelease, {600, 400});
  EXPECT_FALSE(button.IsDragging());
  // Had panning continued, a move to (0,0) would be a drag of (-50,-25) and shift the crop to
  // (50,25).
  Mouse(&button, QEvent::MouseMove, {0, 0});
  EXPECT_EQ(button.GetCropRect(), (RectValues{0, 0, 100, 50})) << "no panning after release";

  // A picture smaller than the button is drawn whole and does not pan.
  const QString small = WriteImage(skin, "small.png", {50, 40});
  button.SetHandImage(small);
  // A picture smaller than the button gets the bare path as its draw string, with no source
  // rectangle.
  EXPECT_EQ(button.GetDrawString(), small);
  Mouse(&button, QEvent::MouseButtonPress, {50, 25});
  for (QPoint to : {QPoint(-300, -300), QPoint(300, 300)}) {
    Mouse(&button, QEvent::MouseMove, to);
    EXPECT_EQ(button.GetCropRect(), (RectValues{0, 0, 100, 50}));
  }

  // "hand" maps to the pointing hand cursor.
  button.SetAttribute(QStringLiteral("cursor"), QStringLiteral("hand"));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  // An unrecognised value leaves the cursor as it was.
  button.SetAttribute(QStringLiteral("Cursor"), QStringLiteral("bogus"));
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
}

// Counts the paints a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  // Returning false lets each paint still reach the widget.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(CustomControlsTest, DeviceKeyButtonRepaintsOnlyWhenAMarkChanges) {
  QWidget window;
  window.resize(100, 100);
  // The key is owned by the window through setParent.
  auto* key = new CDeviceKeyButtonUI();
  key->setParent(&window);
  key->setGeometry(10, 10, 40, 40);
  PaintCounter counter;
  key->installEventFilter(&counter);
  window.show();
  ASSERT_TRUE(test::WaitUntil([&] { return counter.paints > 0; }));

  // Several rounds of event processing flush pending paints before counting starts.
  auto settle = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  };
  settle();
  counter.paints = 0;
  // Setting the flags to the values they already hold must not schedule a paint.
  key->setKeySetHidden(true);  // the values it starts with
  key->setKeyUnsetHidden(true);
  key->setKeyChanged(false);
  settle();
  EXPECT_EQ(counter.paints, 0);

  // Changing a single flag is enough to schedule a repaint.
  key->setKeyUnsetHidden(false);
  EXPECT_TRUE(test::WaitUntil([&] { return counter.paints > 0; }));
  EXPECT_FALSE(key->keyUnsetHidden());

  // The light engine's colour word is red, blue, green from the low byte up.
  EXPECT_EQ(CDeviceKeyButtonUI::TintColor(0x00302010), QColor(0x10, 0x30, 0x20));
}

TEST_F(CustomControlsTest, DeviceKeyButtonReportsADoubleClick) {
  ASSERT_NE(test::BuildText(pm, host, QStringLiteral(R"(<VerticalLayout><DeviceKeyButton name="key_3"/></VerticalLayout>)")),
            nullptr);
  QWidget* key = pm.FindControl(QStringLiteral("key_3"));
  // A double-click raises "dbclick" under the key's own name.
  Mouse(key, QEvent::MouseButtonDblClick, {5, 5});
  ASSERT_EQ(rec.Count(QStringLiteral("dbclick")), 1);
  EXPECT_EQ(rec.seen.back().name, QStringLiteral("key_3"));
}

TEST_F(CustomControlsTest, AudioRecordHoldsValuesToItsStrip) {
  CAudioRecordUI strip;
  strip.resize(600, 100);
  // The checks pin the boundary: 255 answers 255, and 256 answers 0.
  EXPECT_EQ(strip.GetValue(255), 255);
  EXPECT_EQ(strip.GetValue(256), 0);
  strip.SetValue(10, CAudioRecordUI::kFullScale * 4);  // beyond full scale: a full column, no more
  strip.SetValue(20, -50);                              // below zero: nothing
  const QImage img = Render(strip);
  // The pixel checks read index 10 at x 20 and index 20 at x 40. Index 10 draws a full column,
  // black to the top row, while index 20 leaves its column white to the bottom.
  EXPECT_EQ(img.pixelColor(20, 0), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(40, 99), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(21, 50), QColor(Qt::white)) << "odd columns stay white";
}

TEST_F(CustomControlsTest, ComboEditElementBuildsItsRowFromTheSkin) {
  CResourceManager& rm = CResourceManager::Instance();
  const QString old = rm.GetResourcePath();
  // The row builds its inner layout from the source skin, so the path is switched here and
  // restored at the end.
  rm.SetResourcePath(QStringLiteral(VIZOR_SOURCE_DATA_DIR "/skin"));
  ASSERT_NE(test::BuildText(pm, host, QStringLiteral(R"(<List name="macro_list">
      <ComboEditContainerElement name="row" height="30"/></List>)")),
            nullptr);
  auto* row = dynamic_cast<CComboEditContainerElementUI*>(pm.FindControl(QStringLiteral("row")));
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->Text1(), nullptr);
  EXPECT_NE(row->Text2(), nullptr);
  EXPECT_NE(row->DelayEdit(), nullptr);
  // One press and release raises exactly one item-select and one item-click.
  Mouse(row, QEvent::MouseButtonPress, {5, 5});
  Mouse(row, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(rec.Count(notify::kItemSelect), 1);
  EXPECT_EQ(rec.Count(notify::kItemClick), 1);
  rm.SetResourcePath(old);
}

TEST_F(CustomControlsTest, ChartViewReadsItsAttributesAndForgetsAPictureThatFails) {
  CChartViewUI chart;
  chart.resize(200, 120);
  struct Case {
    const char* name;
    const char* value;
  };
  // The attribute names are matched in any case ("VIEW"), and the value "histpgram" selects the
  // histogram view.
  for (const Case& c : {Case{"VIEW", "histpgram"}, Case{"showtext", "true"}, Case{"showhtml", "TRUE"},
                        Case{"shadowimageheight", "10"}, Case{"font", "4"}, Case{"shadowimage", "no/such.png"}})
    chart.SetAttribute(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
  EXPECT_EQ(chart.GetView(), CChartViewUI::View::Histogram);
  EXPECT_TRUE(chart.IsShowText());
  EXPECT_FALSE(chart.IsShowHtml()) << "only exactly \"true\" counts";
  EXPECT_EQ(chart.GetChartFont(), 4);
  // Height 10 ending 25 above the bottom of a 120-high chart gives a top of 120-25-10 = 85.
  EXPECT_EQ(chart.ShadowRect(), QRect(0, 85, 200, 10)) << "25 above the bottom while texts show";
  chart.SetAttribute(QStringLiteral("view"), QStringLiteral("bars"));
  EXPECT_EQ(chart.GetView(), CChartViewUI::View::Histogram) << "an unknown view changes nothing";
  // Rendering tries to load the missing shadow picture, and afterwards its path is empty.
  Render(chart);
  EXPECT_TRUE(chart.GetShadowImage().isEmpty());
}

}  // namespace
}  // namespace vui
