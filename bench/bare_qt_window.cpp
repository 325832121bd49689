// The floor of bench_app: a bare Qt Widgets program that draws Chinese text in one CJK font,
// puts an icon in the tray and shows a window of the suite's size, then writes "window shown"
// to stderr from its event loop, as the suite writes "main window shown". Nothing else.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QPixmap iconPixels(32, 32);
    iconPixels.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(iconPixels)};
    tray.setToolTip(QStringLiteral("bare"));
    tray.show();
    QLabel window(QStringLiteral("简体中文 · 鼠标 DPI 800"));
    window.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14));
    window.resize(1000, 640);
    QTimer::singleShot(0, &window, [&window] {
        window.show();
        std::fputs("window shown\n", stderr);
        std::fflush(stderr);
    });
    return application.exec();
}
