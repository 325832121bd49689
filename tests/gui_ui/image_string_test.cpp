#include <gtest/gtest.h>

#include <QPainter>

#include "tests/gui_ui/ui_test_support.h"

namespace vui {
namespace {

TEST(ImageStringTest, ParsesEveryKey) {
  struct Case {
    const char* text;
    TDrawInfo expected;
  };
  auto info = [](auto&& fill) {
    TDrawInfo i;
    fill(i);
    return i;
  };
  const Case cases[] = {
      {"common/a.svg", info([](TDrawInfo& i) { i.file = QStringLiteral("common/a.svg"); })},
      {"XML\\pics\\b.png", info([](TDrawInfo& i) { i.file = QStringLiteral("XML/pics/b.png"); })},
      {"file='my pic.png' source='1,2,30,40' dest='3,4,20,22'", info([](TDrawInfo& i) {
         i.file = QStringLiteral("my pic.png");
         i.source = {1, 2, 30, 40};
         i.dest = {3, 4, 20, 22};
       })},
      {"file='c.png' corner='4,5,6,7' hole='true' xtiled='true' ytiled='false'", info([](TDrawInfo& i) {
         i.file = QStringLiteral("c.png");
         i.corner = {4, 5, 6, 7};
         i.hole = true;
         i.xtiled = true;
       })},
      {"file=\"d.png\" mask='#FFFF00FF' fade='128' hsl='true'", info([](TDrawInfo& i) {
         i.file = QStringLiteral("d.png");
         i.mask = QColor(255, 0, 255);
         i.fade = 128;
         i.hsl = true;
       })},
      {"file='e.png' fade='999' mask='bogus' unknown='1'", info([](TDrawInfo& i) {
         i.file = QStringLiteral("e.png");
         i.fade = 255;  // held to the range; a bad mask is no mask
       })},
      {"  ", TDrawInfo{}},
  };
  for (const Case& c : cases) {
    const TDrawInfo got = ParseImageString(QString::fromLatin1(c.text));
    EXPECT_EQ(got.file, c.expected.file) << c.text;
    EXPECT_EQ(got.source, c.expected.source) << c.text;
    EXPECT_EQ(got.dest, c.expected.dest) << c.text;
    EXPECT_EQ(got.corner, c.expected.corner) << c.text;
    EXPECT_EQ(got.mask, c.expected.mask) << c.text;
    EXPECT_EQ(got.fade, c.expected.fade) << c.text;
    EXPECT_EQ(got.hole, c.expected.hole) << c.text;
    EXPECT_EQ(got.xtiled, c.expected.xtiled) << c.text;
    EXPECT_EQ(got.ytiled, c.expected.ytiled) << c.text;
    EXPECT_EQ(got.hsl, c.expected.hsl) << c.text;
  }
  EXPECT_EQ(ImageFileString(QStringLiteral("p.png")) + ImageSourceString(0, 0, 10, 20),
            QStringLiteral("file='p.png' source='0,0,10,20'"));
}

// A 30 × 30 picture: a red 10-pixel frame around a blue middle, magenta top-left pixel.
QString WritePicture(const test::TempSkin& skin) {
  QImage img(30, 30, QImage::Format_ARGB32);
  img.fill(Qt::red);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) img.setPixelColor(x, y, Qt::blue);
  img.setPixelColor(0, 0, QColor(255, 0, 255));
  const QString path = skin.Path(QStringLiteral("frame.png"));
  img.save(path);
  return path;
}

QImage Draw(const QString& imageString, QSize size, std::uint32_t tint = 0, int alpha = 255, bool tintFlag = false) {
  QImage out(size, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  CRenderEngine::DrawImageString(p, nullptr, out.rect(), imageString, tint, alpha, tintFlag);
  p.end();
  return out;
}

TEST(ImageStringTest, DrawsNinePatchSourceDestMaskAndTint) {
  test::TempSkin skin;
  const QString pic = WritePicture(skin);

  // Corners keep their size: a 90-wide drawing has a 10-pixel red edge and a blue middle.
  QImage img = Draw(QStringLiteral("file='%1' corner='10,10,10,10'").arg(pic), {90, 60});
  EXPECT_EQ(img.pixelColor(5, 30), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(45, 30), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(84, 30), QColor(Qt::red));
  // With a hole the middle stays as it was.
  img = Draw(QStringLiteral("file='%1' corner='10,10,10,10' hole='true'").arg(pic), {90, 60});
  EXPECT_EQ(img.pixelColor(45, 30), QColor(Qt::white));
  // Source picks the blue middle; dest puts it in a part of the area.
  img = Draw(QStringLiteral("file='%1' source='10,10,20,20' dest='5,5,15,15'").arg(pic), {40, 40});
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(30, 30), QColor(Qt::white));
  // The mask colour is not drawn.
  img = Draw(QStringLiteral("file='%1' mask='#FF00FF'").arg(pic), {30, 30});
  EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
  // Tinting fills the picture's shape with the colour.
  img = Draw(pic, {30, 30}, 0xFF00FF00, 255, true);
  EXPECT_EQ(img.pixelColor(15, 15), QColor(Qt::green));
  // A missing picture draws nothing and reports it.
  QImage blank(10, 10, QImage::Format_ARGB32);
  QPainter p(&blank);
  EXPECT_FALSE(CRenderEngine::DrawImageString(p, nullptr, blank.rect(), skin.Path(QStringLiteral("none.png"))));
}

}  // namespace
}  // namespace vui
