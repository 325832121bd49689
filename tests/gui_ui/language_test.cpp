/*
 * Checks that label texts given by id, either through textid or through %[id] placeholders in text
 * and tooltip, come from the loaded language file and change when another file is loaded and
 * ReloadText is called. An id the language file lacks is asked of the text query interface, and an
 * id that neither source knows is shown as the id itself. A language file that fails to load
 * leaves the earlier texts in place.
 */
#include <gtest/gtest.h>

#include "tests/gui_ui/ui_test_support.h"

namespace vui {
namespace {

// Answers only the id only_in_query; for any other id it returns an empty string, and, as label e
// shows, the id itself then becomes the text.
struct Query : IQueryControlText {
  QString QueryControlText(const QString& id, const QString&) override {
    return id == QLatin1String("only_in_query") ? QStringLiteral("from query") : QString();
  }
};

TEST(LanguageTest, TextsByIdFollowALanguageSwitch) {
  test::TempSkin lang;
  lang.Write(QStringLiteral("lan_cn.xml"), R"(<Language><Text id="title_text" value="设备"/>
      <Text id="tip_text" value="提示"/></Language>)");
  lang.Write(QStringLiteral("lan_en.xml"), R"(<Language><Text id="title_text" value="Devices"/>
      <Text id="tip_text" value="Hint"/></Language>)");
  CResourceManager& rm = CResourceManager::Instance();
  Query query;
  rm.SetLanguagePath(lang.dir.path());
  rm.SetTextQueryInterface(&query);
  ASSERT_TRUE(rm.LoadLanguage(QStringLiteral("lan_cn.xml")));

  CPaintManagerUI pm;
  QWidget host;
  ASSERT_NE(test::BuildText(pm, host, QStringLiteral(R"(<VerticalLayout>
      <Label name="a" textid="title_text"/><Label name="b" text="%[title_text]" tooltip="%[tip_text]"/>
      <Label name="c" text="fixed"/><Label name="d" textid="only_in_query"/><Label name="e" textid="unknown_id"/>
      </VerticalLayout>)")),
            nullptr);
  EXPECT_EQ(pm.FindControl(QStringLiteral("a"))->GetText(), QStringLiteral("设备"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("b"))->GetToolTip(), QStringLiteral("提示"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("d"))->GetText(), QStringLiteral("from query"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("e"))->GetText(), QStringLiteral("unknown_id"));

  ASSERT_TRUE(rm.LoadLanguage(QStringLiteral("lan_en.xml")));
  // Controls built earlier show the new texts once ReloadText runs after the second file is
  // loaded; label c has plain text and keeps it.
  rm.ReloadText();
  EXPECT_EQ(pm.FindControl(QStringLiteral("a"))->GetText(), QStringLiteral("Devices"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("b"))->GetText(), QStringLiteral("Devices"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("b"))->GetToolTip(), QStringLiteral("Hint"));
  EXPECT_EQ(pm.FindControl(QStringLiteral("c"))->GetText(), QStringLiteral("fixed"));

  // A language file that cannot be read keeps the texts already loaded.
  EXPECT_FALSE(rm.LoadLanguage(QStringLiteral("lan_missing.xml")));
  EXPECT_EQ(rm.GetText(QStringLiteral("title_text")), QStringLiteral("Devices"));
  // The resource manager is one instance shared by every test, so the pointer to the local query
  // object is cleared before that object goes out of scope.
  rm.SetTextQueryInterface(nullptr);
}

}  // namespace
}  // namespace vui
