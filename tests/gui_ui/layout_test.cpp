/*
 * Tests how the dialog builder turns layout XML into a control tree and how the paint manager
 * finds and places those controls. A shared page, with fixed-height children, a flexible body, a
 * floating control and two controls both named text1, is built for each test through BuildText.
 * Other tests cover controls made by a builder callback, resource names, includes and per-class
 * defaults read from a temporary skin folder, and a list that scrolls to show its selection and
 * keeps its selection index right when items are removed.
 */
#include <gtest/gtest.h>

#include "tests/gui_ui/ui_test_support.h"

namespace vui {
namespace {

using test::BuildText;

// Root has an inset of 10 on each side and 5 pixels between children; TitleBar (40) and Other (30)
// are fixed in height, Body takes what is left, floater is placed by pos alone, and both Body and
// Other hold a control named text1.
const char* kPage = R"(<Window size="400,300">
  <VerticalLayout name="Root" inset="10,10,10,10" childpadding="5">
    <HorizontalLayout name="TitleBar" height="40">
      <Label name="Title_Label" text="Vizor"/>
      <Button name="closeBtn" width="40"/>
    </HorizontalLayout>
    <VerticalLayout name="Body">
      <Control name="text1"/>
    </VerticalLayout>
    <VerticalLayout name="Other" height="30" padding="20,0,20,0">
      <Control name="text1"/>
    </VerticalLayout>
    <Control name="floater" float="true" pos="100,50,150,70"/>
  </VerticalLayout>
</Window>)";

TEST(LayoutTest, FindsControlsByNameWithoutRegardToCase) {
  CPaintManagerUI pm;
  QWidget host;
  ASSERT_NE(BuildText(pm, host, QString::fromLatin1(kPage)), nullptr);
  for (const char* name : {"closebtn", "CLOSEBTN", "closeBtn", "title_label", "TITLEBAR"})
    EXPECT_NE(pm.FindControl(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(pm.FindControl(QStringLiteral("closebtn"))->GetClass(), QStringLiteral("Button"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("nosuch")), nullptr);

  // Two controls share a name; the one under the given parent is found.
  CControlUI* other = pm.FindControl(QStringLiteral("other"));
  // A lookup under a given parent finds the text1 inside Other, while the lookup over the whole
  // page below gives the one in Body.
  CControlUI* inOther = CPaintManagerUI::FindSubControlByName(other, QStringLiteral("TEXT1"));
  ASSERT_NE(inOther, nullptr);
  EXPECT_EQ(inOther->GetParent(), other);
  EXPECT_EQ(pm.FindControl(QStringLiteral("text1"))->GetParent(), pm.FindControl(QStringLiteral("body")));
}

TEST(LayoutTest, FixedChildrenKeepTheirSizeAndTheRestIsShared) {
  CPaintManagerUI pm;
  QWidget host;
  ASSERT_NE(BuildText(pm, host, QString::fromLatin1(kPage)), nullptr);
  // 300 high minus inset 20, minus 40 + 30 fixed, minus two gaps of 5 = 200 for the body.
  EXPECT_EQ(pm.FindControl(QStringLiteral("titlebar"))->geometry(), QRect(10, 10, 380, 40));
  EXPECT_EQ(pm.FindControl(QStringLiteral("body"))->geometry(), QRect(10, 55, 380, 200));
  // Other's padding of 20 on the left and right narrows it from 380 to 340 and moves it to x = 30;
  // its top is 55 + 200 + 5 = 260.
  EXPECT_EQ(pm.FindControl(QStringLiteral("other"))->geometry(), QRect(30, 260, 340, 30));
  // closeBtn's rect is relative to TitleBar: the 40-wide button ends at TitleBar's right edge, so
  // its left is 380 - 40 = 340.
  EXPECT_EQ(pm.FindControl(QStringLiteral("closebtn"))->geometry(), QRect(340, 0, 40, 40));
  // A floating control reads pos as left, top, right, bottom, so 100,50,150,70 gives a 50 × 20
  // rect, and it takes no share of Root's height.
  EXPECT_EQ(pm.FindControl(QStringLiteral("floater"))->geometry(), QRect(100, 50, 50, 20));

  // Hiding a fixed child gives its room to the flexible one.
  pm.FindControl(QStringLiteral("other"))->SetVisible(false);
  // Body now gets its 200, plus the 30 Other had, plus the 5-pixel gap that is no longer needed:
  // 235.
  EXPECT_EQ(pm.FindControl(QStringLiteral("body"))->geometry().height(), 235);

  // At 144 dpi every layout unit counts 1.5 pixels.
  pm.SetDPI(144);
  // The host grows with the scale too: the 400 × 300 page becomes 600 × 450.
  EXPECT_EQ(host.size(), QSize(600, 450));
  // Each layout number is multiplied by 1.5: the inset 10 becomes 15, the width 380 becomes 570
  // and the height 40 becomes 60.
  EXPECT_EQ(pm.FindControl(QStringLiteral("titlebar"))->geometry(), QRect(15, 15, 570, 60));
  EXPECT_DOUBLE_EQ(pm.GetScale(), 1.5);
}

TEST(LayoutTest, UnknownClassesGoToTheCallbackAndOthersAreSkipped) {
  struct Callback : IDialogBuilderCallback {
    QStringList asked;
    CControlUI* CreateControl(const QString& name) override {
      asked << name;
      // Returning nullptr makes the builder skip that element and go on with its siblings, as
      // NoSuchThing followed by the Label named after shows.
      return SameName(name, QStringLiteral("PageOfOurOwn")) ? new CVerticalLayoutUI() : nullptr;
    }
  } callback;
  CPaintManagerUI pm;
  QWidget host;
  CControlUI* root = BuildText(pm, host, QStringLiteral(R"(<VerticalLayout>
      <PageOfOurOwn name="page"/><NoSuchThing name="x"/><Label name="after"/></VerticalLayout>)"),
                               {100, 100}, &callback);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(pm.FindControl(QStringLiteral("page")), nullptr);
  EXPECT_EQ(pm.FindControl(QStringLiteral("x")), nullptr);
  EXPECT_NE(pm.FindControl(QStringLiteral("after")), nullptr);
  // Label is a class the builder knows and never reaches the callback; only the two unknown names
  // are asked, in the order they appear.
  EXPECT_EQ(callback.asked, (QStringList{QStringLiteral("PageOfOurOwn"), QStringLiteral("NoSuchThing")}));
}

TEST(LayoutTest, ResourceNamesIncludesAndDefaultsResolve) {
  test::TempSkin skin;
  skin.Write(QStringLiteral("res.xml"), R"(<Resources><Res name="XML_TEST" file="pages/test.xml"/></Resources>)");
  // The Default element gives every Label on the page these attributes, so plain gets the colour
  // and font without naming them; the Include path uses a backslash and still finds XML/part.xml.
  skin.Write(QStringLiteral("pages/test.xml"), R"(<Window size="320,200">
      <Default name="Label" value="textcolor=&quot;#FF112233&quot; font=&quot;3&quot;"/>
      <VerticalLayout name="root"><Include source="XML\part.xml"/><Label name="plain"/></VerticalLayout></Window>)");
  skin.Write(QStringLiteral("XML/part.xml"), R"(<Label name="included" text="from part"/>)");
  CResourceManager& rm = CResourceManager::Instance();
  // The resource path belongs to the shared resource manager, so the old value is saved here and
  // put back at the end of the test.
  const QString oldPath = rm.GetResourcePath();
  rm.SetResourcePath(skin.dir.path());
  ASSERT_TRUE(rm.LoadResource());
  // Resource names are looked up without regard to case.
  EXPECT_EQ(rm.GetResourceFile(QStringLiteral("xml_test")), QStringLiteral("pages/test.xml"));

  CPaintManagerUI pm;
  QWidget host;
  pm.Init(&host);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(QStringLiteral("XML_TEST"), nullptr, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  EXPECT_EQ(pm.GetInitSize(), QSize(320, 200));
  ASSERT_NE(pm.FindControl(QStringLiteral("included")), nullptr);
  EXPECT_EQ(pm.FindControl(QStringLiteral("included"))->GetText(), QStringLiteral("from part"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("plain"))->GetTextColor(), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(pm.FindControl(QStringLiteral("plain"))->GetFont(), 3);

  // A missing or malformed layout gives no tree and says why.
  skin.Write(QStringLiteral("broken.xml"), "<VerticalLayout><Label></VerticalLayout>");
  // The Label element is never closed, so the XML does not parse; the error text names the file.
  EXPECT_EQ(builder.Create(QStringLiteral("broken.xml"), nullptr, &pm), nullptr);
  EXPECT_TRUE(builder.GetLastError().contains(QStringLiteral("broken.xml")));
  EXPECT_EQ(builder.Create(QStringLiteral("missing.xml"), nullptr, &pm), nullptr);
  rm.SetResourcePath(oldPath);
}

TEST(LayoutTest, ListScrollsToShowTheSelectedItem) {
  CPaintManagerUI pm;
  QWidget host;
  test::Recorder rec;
  pm.AddNotifier(&rec);
  // A 200 × 100 list; ten items of 30 pixels need 300, so the list has room to scroll.
  CControlUI* root = BuildText(pm, host, QStringLiteral(R"(<List name="list"/>)"), {200, 100});
  auto* list = dynamic_cast<CListUI*>(root);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 10; ++i) {
    auto* item = new CListLabelElementUI();
    item->SetName(QStringLiteral("item_%1").arg(i));
    item->SetFixedHeight(30);
    list->Add(item);
  }
  EXPECT_GT(list->GetScrollRange(), 0);
  EXPECT_TRUE(list->SelectItem(8));
  EXPECT_EQ(list->GetCurSel(), 8);
  // Before scrolling, item 8 would lie from 240 to 270; after SelectItem its rect has to fit
  // within the list's 0 to 99.
  const QRect shown = list->GetItemAt(8)->geometry();
  EXPECT_GE(shown.top(), 0);
  EXPECT_LE(shown.bottom(), 99);
  ASSERT_EQ(rec.Count(notify::kItemSelect), 1);
  EXPECT_EQ(rec.seen.back().wParam, 8);
  // The item-select event carries the new index in wParam and the one before it, -1 for none, in
  // lParam.
  EXPECT_EQ(rec.seen.back().lParam, -1);

  // Removing the selected item leaves no selection; removing one above keeps the selection on its item.
  list->SelectItem(5, false, false);
  // Removing index 2 moves item_5 from 5 to 4, and the selection moves with it.
  list->RemoveAt(2);
  EXPECT_EQ(list->GetCurSel(), 4);
  EXPECT_EQ(list->GetItemAt(4)->GetName(), QStringLiteral("item_5"));
  // Now item_5 itself is removed, so no item is selected.
  list->RemoveAt(4);
  EXPECT_EQ(list->GetCurSel(), -1);
}

}  // namespace
}  // namespace vui
