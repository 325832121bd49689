// The UI layer's share of start-up and of a page switch: building a settings page of some hundred
// controls from its layout text, one layout pass at a new size, and painting the whole page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include "ui/ui_layer.h"
#include "controls/register_controls.h"

namespace {

// A page like the device pages: a picture with key buttons beside rows of check box, edit, slider
// and colour button.
QString PageLayout(int rows) {
  QString xml = QStringLiteral(R"(<HorizontalLayout name="root" inset="20,16,20,16" childpadding="20">
    <SelectPanel name="picture" width="220" bkcolor="#FF1B1E26">)");
  for (int i = 0; i < 16; ++i)
    xml += QStringLiteral(R"(<DeviceKeyButton name="key_%1" float="true" pos="%2,%3,%4,%5" hotbkcolor="#26FFFFFF"/>)")
               .arg(i)
               .arg(10 + (i % 4) * 50)
               .arg(20 + (i / 4) * 60)
               .arg(50 + (i % 4) * 50)
               .arg(60 + (i / 4) * 60);
  xml += QStringLiteral(R"(</SelectPanel><VerticalLayout name="rows" childpadding="8" vscrollbar="true">)");
  for (int i = 0; i < rows; ++i)
    xml += QStringLiteral(R"(<HorizontalLayout height="40" childpadding="10" bkcolor="#FF1B1E26" borderround="8,8" inset="10,0,10,0">
        <CheckBox name="DPI_enable_check_%1" width="24" selected="true" bkcolor="#FFFF5A36" borderround="4,4"/>
        <Label name="DPI_label_%1" text="stage %1" width="60" textcolor="#FFE8EAF0"/>
        <Slider name="DPI_slider_%1" min="50" max="26000" value="800" thumbcolor="#FFFFFFFF" forecolor="#FFFF5A36" bkcolor="#FF2C3040"/>
        <Edit name="DPI_edit_%1" width="70" text="800" numberonly="true" bordersize="1" bordercolor="#FF3A3F4C"/>
        <Button name="DPI_color_option_%1" width="26" bkcolor="#FFFF5A36" borderround="6,6"/>
        </HorizontalLayout>)")
               .arg(i);
  xml += QStringLiteral("</VerticalLayout></HorizontalLayout>");
  return xml;
}

void BM_BuildPage(benchmark::State& state) {
  const QString xml = PageLayout(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    vui::CPaintManagerUI pm;
    QWidget host;
    host.resize(760, 560);
    pm.Init(&host);
    vui::CDialogBuilder builder;
    vui::CControlUI* root = builder.CreateFromText(xml, nullptr, &pm);
    pm.AttachDialog(root);
    benchmark::DoNotOptimize(root);
  }
  state.counters["controls"] = 17 + 6 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_BuildPage)->Arg(6)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_LayoutAndPaintPage(benchmark::State& state) {
  vui::CPaintManagerUI pm;
  QWidget host;
  host.resize(760, 560);
  pm.Init(&host);
  vui::CDialogBuilder builder;
  pm.AttachDialog(builder.CreateFromText(PageLayout(static_cast<int>(state.range(0))), nullptr, &pm));
  QImage canvas(1200, 900, QImage::Format_ARGB32_Premultiplied);
  int flip = 0;
  for (auto _ : state) {
    host.resize(flip ? QSize(760, 560) : QSize(1140, 840));  // the 96 → 144 dpi fit's change of size
    flip ^= 1;
    pm.NeedUpdate();
    host.render(&canvas);
  }
}
BENCHMARK(BM_LayoutAndPaintPage)->Arg(6)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vui::RegisterCustomControls();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
