#pragma once
// What the picture-taking tools share: finding a shown window, saving a widget's or the
// screen's picture once it has settled, and acting on a modal window while it is open.
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <iostream>

namespace screenshot_kit {

template <typename Window>
Window* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

inline bool report(bool ok, const QString& file) {
    std::cout << (ok ? "wrote " : "FAILED ") << file.toStdString() << "\n";
    return ok;
}

// `settleMs` lets pictures, fonts (and a light preview) settle first.
inline bool save(QWidget* widget, const QString& file, int settleMs = 300) {
    QTest::qWait(settleMs);
    return report(widget && widget->grab().save(file), file);
}

// The screen's picture of a region: shows pop-ups over the window they belong to.
inline bool saveScreen(const QRect& region, const QString& file) {
    QTest::qWait(300);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, region.x(), region.y(), region.width(),
                                                                       region.height());
    return report(!shot.isNull() && shot.save(file), file);
}

// Runs `open` (which may block in a modal loop) and, once a window of type T is up, `whileOpen`.
template <typename T>
void withModal(const std::function<void()>& open, const std::function<void(T*)>& whileOpen) {
    QTimer::singleShot(0, [whileOpen] {
        if (!QTest::qWaitFor([] { return shownWindow<T>() != nullptr; }, 10000)) {
            std::cout << "window did not open\n";
            return;
        }
        whileOpen(shownWindow<T>());
    });
    open();
}

}  // namespace screenshot_kit
