/*
 * Drives built controls with synthetic mouse, key, wheel, focus and enter events and checks the
 * notifications a Recorder collects from the paint manager: their type, sender name, wParam and
 * lParam, and their order. The NotifyTest fixture owns a paint manager, a host widget and a
 * recorder registered in SetUp, before any page is built. The window tests use a TestWindow that
 * loads its page from a temporary skin file, counts init and destroy messages and can keep itself
 * open on close; they cover modal results, posted messages and focus leaving an edit. Menu tests
 * check where a menu is placed and how its chosen item reaches the owning window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>

#include "tests/gui_ui/ui_test_support.h"

namespace vui {
namespace {

using test::BuildText;
using test::Click;
using test::Mouse;
using test::Recorder;

// Each test gets a fresh manager, host and recorder; SetUp registers the recorder before the page
// is built, so any event raised while building would be seen, which the first test checks.
class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override { pm.AddNotifier(&rec); }
  CControlUI* Find(const char* name) { return pm.FindControl(QString::fromLatin1(name)); }
  CPaintManagerUI pm;
  QWidget host;
  Recorder rec;
};

TEST_F(NotifyTest, ButtonsAndOptionsReportTheirNames) {
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<VerticalLayout>
      <Button name="setbtn" height="30"/>
      <Option name="polling_rate_option_1" group="rate" selected="true" height="30"/>
      <Option name="polling_rate_option_2" group="rate" height="30"/>
      <CheckBox name="pointer_precision_check" height="30"/></VerticalLayout>)")),
            nullptr);
  EXPECT_TRUE(rec.seen.empty()) << "building raises nothing";

  Click(Find("setbtn"));
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].type, notify::kClick);
  EXPECT_EQ(rec.seen[0].name, QStringLiteral("setbtn"));

  // Pressed inside, released outside: no click.
  rec.seen.clear();
  Mouse(Find("setbtn"), QEvent::MouseButtonPress, {5, 5});
  // The release at x = 500 is far outside the button, so this press and release together make no
  // click.
  Mouse(Find("setbtn"), QEvent::MouseButtonRelease, {500, 5});
  EXPECT_TRUE(rec.seen.empty());

  // Choosing the second option of a group clears the first; both changes are reported.
  Click(Find("polling_rate_option_2"));
  // One click gives three events in this order: the click, then option 1 losing its selection
  // (wParam 0), then option 2 gaining it (wParam 1).
  ASSERT_EQ(rec.seen.size(), 3u);
  EXPECT_EQ(rec.seen[0].type, notify::kClick);
  EXPECT_EQ(rec.seen[1].type, notify::kSelectChanged);
  EXPECT_EQ(rec.seen[1].name, QStringLiteral("polling_rate_option_1"));
  EXPECT_EQ(rec.seen[1].wParam, 0);
  EXPECT_EQ(rec.seen[2].name, QStringLiteral("polling_rate_option_2"));
  EXPECT_EQ(rec.seen[2].wParam, 1);
  EXPECT_FALSE(dynamic_cast<COptionUI*>(Find("polling_rate_option_1"))->IsSelected());

  // Selecting from code without raising the event changes the state silently.
  rec.seen.clear();
  // The second argument false holds the notification back, yet the group rule still clears option
  // 2.
  dynamic_cast<COptionUI*>(Find("polling_rate_option_1"))->Selected(true, false);
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_FALSE(dynamic_cast<COptionUI*>(Find("polling_rate_option_2"))->IsSelected());

  // A check box toggles.
  auto* check = dynamic_cast<CCheckBoxUI*>(Find("pointer_precision_check"));
  Click(check);
  Click(check);
  EXPECT_FALSE(check->GetCheck());
  // Each of the two clicks raises one select-changed: the first checks the box, the second
  // unchecks it.
  EXPECT_EQ(rec.Count(notify::kSelectChanged), 2);
}

TEST_F(NotifyTest, SliderReportsWhileDraggingAndOnRelease) {
  // With thumbsize 0,0 and width 101 there is one pixel per value from 0 to 100, so a position
  // reads as the value, as the release at 60 giving 60 shows.
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<HorizontalLayout>
      <Slider name="DPI_slider_2" min="0" max="100" value="10" thumbsize="0,0" width="101"/></HorizontalLayout>)")),
            nullptr);
  auto* slider = dynamic_cast<CSliderUI*>(Find("dpi_slider_2"));
  ASSERT_NE(slider, nullptr);
  Mouse(slider, QEvent::MouseButtonPress, {20, 5});
  Mouse(slider, QEvent::MouseMove, {40, 5});
  Mouse(slider, QEvent::MouseMove, {300, 5});  // beyond the end: held at the maximum
  EXPECT_EQ(rec.Count(notify::kValueChanged), 0);
  // The press and both moves each raise a move-value event; the value-changed event waits for the
  // release.
  EXPECT_EQ(rec.Count(notify::kMoveValueChanged), 3);
  EXPECT_EQ(rec.seen.back().wParam, 100);
  Mouse(slider, QEvent::MouseButtonRelease, {60, 5});
  ASSERT_EQ(rec.Count(notify::kValueChanged), 1);
  // Events carry the name as written in the XML, though the slider was found by the lower-case
  // name.
  EXPECT_EQ(rec.seen.back().name, QStringLiteral("DPI_slider_2"));
  EXPECT_EQ(rec.seen.back().wParam, 60);
  EXPECT_EQ(slider->GetValue(), 60);
}

TEST_F(NotifyTest, SliderTakesTheWheelOnlyWithTheFocus) {
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<HorizontalLayout>
      <Slider name="pointer_speed_slider" min="1" max="20" value="10" width="101"/></HorizontalLayout>)")),
            nullptr);
  auto* slider = dynamic_cast<CSliderUI*>(Find("pointer_speed_slider"));
  ASSERT_NE(slider, nullptr);
  const auto wheel = [&] {
    // An angle delta of 0,120 is one notch of upward wheel scroll.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &event);
  };
  wheel();
  EXPECT_EQ(slider->GetValue(), 10) << "scrolling past the slider leaves it alone";
  EXPECT_EQ(rec.Count(notify::kValueChanged), 0);

  // Focus needs a shown, active window; the loop below runs the event loop for up to 5 seconds
  // while the window system hands the focus over.
  host.show();
  host.activateWindow();
  slider->setFocus();
  for (QDeadlineTimer deadline(5000); !slider->hasFocus() && !deadline.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(slider->hasFocus());
  wheel();
  // Only the direction is checked: scrolling up with focus raises the value and gives exactly one
  // value-changed.
  EXPECT_GT(slider->GetValue(), 10);
  EXPECT_EQ(rec.Count(notify::kValueChanged), 1);
}

TEST_F(NotifyTest, ComboLosesItsHoverLookWhenItsDropDownCloses) {
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<VerticalLayout><Combo name="Anti_Shake_combo_timeSelect" height="30">
      <ListLabelElement text="one"/><ListLabelElement text="two"/></Combo></VerticalLayout>)")),
            nullptr);
  auto* combo = dynamic_cast<CComboUI*>(Find("Anti_Shake_combo_timeSelect"));
  ASSERT_NE(combo, nullptr);
  // With the host at 400,400, the global point 405,405 in the enter event matches the local point
  // 5,5 inside the combo.
  host.move(400, 400);
  host.show();
  QCursor::setPos(0, 0);  // far from the combo
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(405, 405));
  QApplication::sendEvent(combo, &enter);
  ASSERT_TRUE(combo->IsHot());
  // While the drop-down is open it has the pointer, so the combo gets no leave event; the cursor
  // at 0,0 is outside the combo when the drop-down closes.
  combo->ShowDropDown();
  ASSERT_TRUE(combo->IsDropped());
  combo->CloseDropDown();
  EXPECT_FALSE(combo->IsHot()) << "no leave event came while the drop-down had the pointer";
}

TEST_F(NotifyTest, ComboSelectsWithOrWithoutTheEvent) {
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<VerticalLayout><Combo name="device_profile_combo" height="30">
      <ListLabelElement text="one"/><ListLabelElement text="two"/><ListLabelElement text="three"/>
      </Combo></VerticalLayout>)")),
            nullptr);
  auto* combo = dynamic_cast<CComboUI*>(Find("device_profile_combo"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 3);
  // The last argument decides whether item-select is raised: false here gives no event, true below
  // gives one.
  EXPECT_TRUE(combo->SelectItem1(1, false, false));
  EXPECT_EQ(combo->GetText(), QStringLiteral("two"));
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_TRUE(combo->SelectItem1(2, false, true));
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].type, notify::kItemSelect);
  EXPECT_EQ(rec.seen[0].wParam, 2);
  // lParam holds the selection before this call, item 1.
  EXPECT_EQ(rec.seen[0].lParam, 1);
  // Index 3 is past the last of three items; the call fails and the selection stays at 2.
  EXPECT_FALSE(combo->SelectItem1(3, false, true));  // out of range
  EXPECT_EQ(combo->GetCurSel(), 2);
}

// A combo of three effects, for the drop-down tests.
CComboUI* BuildEffectCombo(CPaintManagerUI& pm, QWidget& host) {
  if (!BuildText(pm, host, QStringLiteral(R"(<VerticalLayout><Combo name="light_combo_modeSelect" height="30">
      <ListLabelElement text="wave"/><ListLabelElement text="list"/><ListLabelElement text="static"/>
      </Combo></VerticalLayout>)")))
    return nullptr;
  return dynamic_cast<CComboUI*>(pm.FindControl(QStringLiteral("light_combo_modeSelect")));
}

// Opens the combo's drop-down and returns its list as shown.
QListWidget* DropDown(CComboUI* combo) {
  combo->ShowDropDown();
  // The drop-down list is a top-level widget of its own; the first visible QListWidget among the
  // top-level widgets is taken to be this combo's.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* l = qobject_cast<QListWidget*>(w); l && l->isVisible()) return l;
  return nullptr;
}

TEST_F(NotifyTest, ComboDropDownLeavesHiddenItemsOutButKeepsTheirRows) {
  CComboUI* combo = BuildEffectCombo(pm, host);
  ASSERT_NE(combo, nullptr);
  combo->GetItemAt(1)->SetVisible(false);
  QListWidget* list = DropDown(combo);
  ASSERT_NE(list, nullptr);
  // The hidden item still has its row, so row numbers keep matching item indexes.
  ASSERT_EQ(list->count(), 3);
  EXPECT_FALSE(list->item(0)->isHidden());
  EXPECT_TRUE(list->item(1)->isHidden());
  EXPECT_FALSE(list->item(2)->isHidden());
  combo->CloseDropDown();
}

TEST_F(NotifyTest, ComboDropDownPicksWithReturnAndLeavesTheChoiceOnEscape) {
  CComboUI* combo = BuildEffectCombo(pm, host);
  ASSERT_NE(combo, nullptr);
  // Start from item 0 without an event, so the checks below see nothing raised by this set-up.
  combo->SelectItem1(0, false, false);
  auto press = [](QWidget* w, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  QListWidget* list = DropDown(combo);
  ASSERT_NE(list, nullptr);
  list->setCurrentRow(1);
  // Escape closes the drop-down without taking row 1 and raises nothing.
  press(list, Qt::Key_Escape);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 0) << "Escape leaves the choice as it was";
  EXPECT_TRUE(rec.seen.empty());

  // The list is looked up again after reopening rather than reused from before.
  list = DropDown(combo);
  ASSERT_NE(list, nullptr);
  list->setCurrentRow(2);
  // Return takes the current row, 2, as the new selection and raises one item-select, as a click
  // on it would.
  press(list, Qt::Key_Return);
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 2);
  ASSERT_EQ(rec.Count(notify::kItemSelect), 1) << "picked as by a click";
}

TEST_F(NotifyTest, DigitEditKeepsItsRangeAndReportsFocus) {
  // numberonly refuses letters, maxchar caps the text at 5 characters, and the range 50 to 26000
  // is applied when editing ends.
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<VerticalLayout>
      <Edit name="DPI_edit_1" numberonly="true" minvalue="50" maxvalue="26000" maxchar="5" height="30"/></VerticalLayout>)")),
            nullptr);
  auto* edit = dynamic_cast<CEditUI*>(Find("dpi_edit_1"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetMaxChar(), 5);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(edit->LineEdit(), &letter);
  QKeyEvent digit(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
  // Six 9 keys are sent; the sixth is refused by the length limit, which leaves 99999 and five
  // text-changed events.
  for (int i = 0; i < 6; ++i) QApplication::sendEvent(edit->LineEdit(), &digit);
  EXPECT_EQ(edit->GetText(), QStringLiteral("99999")) << "letters refused, at most five characters";
  EXPECT_EQ(rec.Count(notify::kTextChanged), 5);

  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(edit->LineEdit(), &out);
  // On focus out 99999 is above maxvalue and is held to 26000, and kill-focus is the last event,
  // sent under the name as written in the XML.
  EXPECT_EQ(edit->GetText(), QStringLiteral("26000"));
  EXPECT_EQ(rec.seen.back().type, notify::kKillFocus);
  EXPECT_EQ(rec.seen.back().name, QStringLiteral("DPI_edit_1"));

  rec.seen.clear();
  edit->SetText(QStringLiteral("7"));
  EXPECT_TRUE(rec.seen.empty()) << "text set by the program raises nothing";
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit->LineEdit(), &enter);
  // Return also applies the range: 7 is below minvalue and becomes 50.
  EXPECT_EQ(edit->GetText(), QStringLiteral("50"));
  ASSERT_EQ(rec.Count(notify::kReturn), 1);
}

TEST_F(NotifyTest, TimersReachTheirOwnControlWithTheirId) {
  ASSERT_NE(BuildText(pm, host, QStringLiteral(R"(<VerticalLayout><Control name="a"/><Control name="b"/></VerticalLayout>)")),
            nullptr);
  CControlUI* a = Find("a");
  CControlUI* b = Find("b");
  // Timers are kept by control and id: a and b may both use id 7, and killing a's 7 leaves b's
  // running.
  ASSERT_TRUE(a->SetTimer(7, 10));
  ASSERT_TRUE(a->SetTimer(8, 10));
  ASSERT_TRUE(b->SetTimer(7, 10));
  a->KillTimer(7);
  EXPECT_FALSE(pm.HasTimer(a, 7));
  auto seen = [this](const char* name, int id) {
    for (const auto& e : rec.seen)
      if (e.type == notify::kTimer && e.name == QLatin1String(name) && e.wParam == id) return true;
    return false;
  };
  // WaitUntil runs the event loop until a's timer 8 and b's timer 7 have both fired or it gives
  // up; a's killed timer 7 must not have fired by then.
  EXPECT_TRUE(test::WaitUntil([&] { return seen("a", 8) && seen("b", 7); }));
  EXPECT_FALSE(seen("a", 7));

  // A control that goes away takes its timers with it.
  auto* layout = dynamic_cast<CContainerUI*>(pm.GetRoot());
  // Removing b from its layout drops b's timers from the manager.
  layout->Remove(b);
  EXPECT_FALSE(pm.HasTimer(b, 7));
  // KillTimers removes every timer a still has, here id 8.
  a->KillTimers();
  EXPECT_FALSE(pm.HasTimer(a, 8));
}

// Loads its page from the given skin file and counts window-init and destroy messages for the
// tests to check.
class TestWindow : public WindowImplBase {
 public:
  explicit TestWindow(QString file) : file_(std::move(file)) {}
  QString GetSkinFile() const override { return file_; }
  QString GetWindowClassName() const override { return QStringLiteral("TestWnd"); }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == notify::kWindowInit) ++windowInits;
    // Clicking confirm_btn closes the window with result 1, which ShowModal then returns.
    if (msg.sType == notify::kClick && msg.sSenderName == QLatin1String("confirm_btn")) Close(1);
    WindowImplBase::Notify(msg);
  }
  std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override {
    // With keepOpen the close message is marked handled and the window is only hidden, so no
    // destroy message follows.
    if (msg == uimsg::kClose && keepOpen) {
      handled = true;
      hide();
    }
    if (msg == uimsg::kDestroy) ++destroys;
    // Records wParam of the user message kUser + 30, so a test can tell when a posted message has
    // arrived.
    if (msg == uimsg::kUser + 30) lastUserParam = wParam;
    return WindowImplBase::HandleMessage(msg, wParam, lParam, handled);
  }
  int windowInits = 0;
  int destroys = 0;
  bool keepOpen = false;
  std::intptr_t lastUserParam = -1;

 private:
  QString file_;
};

TEST(WindowTest, ShowModalReturnsTheValueGivenToClose) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("msg.xml"), R"(<Window size="300,160" caption="0,0,0,30">
      <VerticalLayout name="root"><Button name="confirm_btn"/><Button name="closebtn"/></VerticalLayout></Window>)");
  TestWindow wnd(skin.Path(QStringLiteral("msg.xml")));
  ASSERT_TRUE(wnd.Create(nullptr, QStringLiteral("msg")));
  EXPECT_EQ(wnd.size(), QSize(300, 160));
  // The click has to happen inside the modal loop, so it is queued with a zero-time single shot
  // before ShowModal starts; the upper-case name still finds confirm_btn.
  QTimer::singleShot(0, &wnd, [&wnd] { Click(wnd.FindControl(QStringLiteral("CONFIRM_BTN"))); });
  EXPECT_EQ(wnd.ShowModal(), 1);
  EXPECT_EQ(wnd.windowInits, 1);
  // Closing ends the window: exactly one init and one destroy message.
  EXPECT_EQ(wnd.destroys, 1);

  TestWindow second(skin.Path(QStringLiteral("msg.xml")));
  ASSERT_TRUE(second.Create(nullptr, QStringLiteral("msg")));
  QTimer::singleShot(0, &second, [&second] { Click(second.FindControl(QStringLiteral("closebtn"))); });
  // Clicking closebtn closes the window with result 0.
  EXPECT_EQ(second.ShowModal(), 0);
}

TEST(WindowTest, CloseHandlerCanKeepTheWindowAndMessagesArrive) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("main.xml"), R"(<Window size="200,100"><VerticalLayout name="root"/></Window>)");
  TestWindow wnd(skin.Path(QStringLiteral("main.xml")));
  ASSERT_TRUE(wnd.Create(nullptr, QStringLiteral("main")));
  wnd.keepOpen = true;
  wnd.show();
  wnd.Close(0);
  // The handler kept the window, so no destroy message came and it is only hidden.
  EXPECT_EQ(wnd.destroys, 0);
  EXPECT_FALSE(wnd.isVisible());

  wnd.PostMessage(uimsg::kUser + 30, 1);
  // PostMessage only queues the message; the handler has not run when the call returns.
  EXPECT_EQ(wnd.lastUserParam, -1) << "posted messages wait for the event loop";
  EXPECT_TRUE(test::WaitUntil([&] { return wnd.lastUserParam == 1; }));

  // A layout that cannot be loaded still gives a window, with an empty page.
  TestWindow missing(skin.Path(QStringLiteral("nothere.xml")));
  // Create reports the failed load, but the paint manager still has a root control.
  EXPECT_FALSE(missing.Create(nullptr, QStringLiteral("x")));
  EXPECT_NE(missing.GetPaintManager().GetRoot(), nullptr);
}

TEST(MenuTest, PlacesTheMenuByItsAlignment) {
  // A 160 × 100 menu on a 1920 × 1080 screen.
  const QRect screen(0, 0, 1920, 1080);
  const QSize size(160, 100);
  struct Case {
    int align;
    QPoint at;
    QPoint topLeft;
  };
  // Right alignment puts the menu's right edge at the point (500 - 160 = 340) and bottom alignment
  // its bottom edge (500 - 100 = 400); in the last case 1900 + 160 would run past the screen, so
  // the menu moves to 1920 - 160 = 1760 and 1080 - 100 = 980.
  const Case cases[] = {
      {kMenuAlignLeft | kMenuAlignTop, {500, 500}, {500, 500}},
      {kMenuAlignRight | kMenuAlignBottom, {500, 500}, {340, 400}},
      {kMenuAlignLeft | kMenuAlignBottom, {500, 500}, {500, 400}},
      {kMenuAlignRight | kMenuAlignTop, {500, 500}, {340, 500}},
      {kMenuAlignLeft | kMenuAlignTop, {1900, 1070}, {1760, 980}},  // kept on the screen
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMenuWnd::PlaceMenu(c.at, size, c.align, screen).topLeft(), c.topLeft) << c.align;
}

}  // namespace
}  // namespace vui

namespace vui {
namespace {

TEST(MenuTest, ChosenItemReachesTheOwnerByNameAndClosesTheMenu) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("owner.xml"), R"(<Window size="200,100"><VerticalLayout name="root"/></Window>)");
  skin.Write(QStringLiteral("menu.xml"), R"(<Window size="160,0"><VerticalLayout name="root" inset="4,4,4,4">
      <MenuElement name="about_menu" text="About" height="30"/><MenuElement name="exit" text="Exit" height="30"/>
      </VerticalLayout></Window>)");
  // Menu commands reach the owner as kMenuCommand, with wParam pointing at a MenuCmd whose name is
  // the chosen item's name.
  struct Owner : TestWindow {
    using TestWindow::TestWindow;
    QStringList commands;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t w, std::intptr_t l, bool& handled) override {
      if (msg == uimsg::kMenuCommand) commands << reinterpret_cast<const MenuCmd*>(w)->name;
      return TestWindow::HandleMessage(msg, w, l, handled);
    }
  } owner(skin.Path(QStringLiteral("owner.xml")));
  ASSERT_TRUE(owner.Create(nullptr, QStringLiteral("owner")));
  test::Recorder rec;
  owner.GetPaintManager().AddNotifier(&rec);

  QPointer<CMenuWnd> menu =
      CMenuWnd::CreateMenu(&owner, skin.Path(QStringLiteral("menu.xml")), {300, 300}, kMenuAlignRight | kMenuAlignBottom);
  ASSERT_TRUE(menu);
  // The XML gives height 0, so the menu takes two 30-pixel items plus the 4 + 4 inset: 68.
  EXPECT_EQ(menu->size(), QSize(160, 68)) << "a menu without a height takes its items' height";
  EXPECT_EQ(menu->geometry().bottomRight(), QPoint(299, 299));
  test::Click(menu->FindControl(QStringLiteral("exit")));
  EXPECT_EQ(owner.commands, QStringList{QStringLiteral("exit")});
  ASSERT_EQ(rec.Count(notify::kMenu), 1);
  EXPECT_EQ(rec.seen.back().name, QStringLiteral("exit"));
  // The QPointer turns null once the menu window is deleted after the choice.
  EXPECT_TRUE(test::WaitUntil([&] { return menu.isNull(); })) << "the menu deletes itself";
}

}  // namespace
}  // namespace vui

namespace vui {
namespace {

TEST(WindowTest, ClickingElsewhereEndsTheEditFirst) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("page.xml"), R"(<Window size="300,120"><VerticalLayout name="root">
      <Edit name="DPI_edit_1" height="30"/><Button name="default_btn" height="30"/><Label name="hint"/>
      </VerticalLayout></Window>)");
  TestWindow wnd(skin.Path(QStringLiteral("page.xml")));
  ASSERT_TRUE(wnd.Create(nullptr, QStringLiteral("page")));
  test::Recorder rec;
  wnd.GetPaintManager().AddNotifier(&rec);
  wnd.show();
  wnd.activateWindow();
  // Activation goes through the window system, so the test waits for it before setting focus.
  ASSERT_TRUE(test::WaitUntil([&] { return wnd.isActiveWindow(); }));
  auto* edit = dynamic_cast<CEditUI*>(wnd.FindControl(QStringLiteral("DPI_edit_1")));
  EXPECT_FALSE(edit->LineEdit()->hasFocus()) << "showing the window focuses no edit";

  edit->LineEdit()->setFocus(Qt::MouseFocusReason);
  // Focus set by the program arrives through the event loop; once set-focus is recorded the list
  // is cleared, so only the click's events are counted.
  ASSERT_TRUE(test::WaitUntil([&] { return rec.Count(notify::kSetFocus) == 1; }));
  rec.seen.clear();
  // The click takes focus from the edit, and its kill-focus is raised before the button's click.
  test::WindowClick(wnd.FindControl(QStringLiteral("default_btn")));
  ASSERT_EQ(rec.seen.size(), 2u);
  EXPECT_EQ(rec.seen[0].type, notify::kKillFocus);
  EXPECT_EQ(rec.seen[0].name, QStringLiteral("DPI_edit_1"));
  EXPECT_EQ(rec.seen[1].type, notify::kClick);
}

}  // namespace
}  // namespace vui

namespace vui {
namespace {

TEST(WindowTest, ModalResultSurvivesAWindowThatDeletesItself) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("msg.xml"), R"(<Window size="200,100"><VerticalLayout name="root"><Button name="confirm_btn"/></VerticalLayout></Window>)");
  struct SelfOwned : TestWindow {
    using TestWindow::TestWindow;
    // The window deletes itself after its final message; ShowModal must still return the value
    // given to Close.
    void OnFinalMessage() override { deleteLater(); }
  };
  // The QPointer lets the test see the deletion without touching freed memory.
  QPointer<SelfOwned> wnd = new SelfOwned(skin.Path(QStringLiteral("msg.xml")));
  ASSERT_TRUE(wnd->Create(nullptr, QStringLiteral("msg")));
  // The timer has wnd as its context object, so the queued click is dropped if the window is gone
  // before it runs.
  QTimer::singleShot(0, wnd, [wnd] { test::Click(wnd->FindControl(QStringLiteral("confirm_btn"))); });
  EXPECT_EQ(wnd->ShowModal(), 1);
  EXPECT_TRUE(test::WaitUntil([&] { return wnd.isNull(); }));
}

}  // namespace
}  // namespace vui
