/*
 * Tests the modal message box by scheduling a zero-delay timer before showMessage blocks. When the
 * timer fires inside the box's loop, it waits for the box to appear, records its DPI, whether
 * cancel is shown and its text, then presses the chosen button, and showMessage returns the
 * matching result.
 */
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app/message_box.h"
#include "ui/button.h"
#include "ui/resource_manager.h"
#include "shell_fixture.h"
#include "logging/log.h"

namespace vizor {
namespace {

// Returns the first visible box, or null if none is open.
CMsgWnd* openBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = dynamic_cast<CMsgWnd*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

struct BoxRun {
    int result = -1;
    int dpi = 0;
    bool cancelShown = false;
    QString text;
};

// Shows the box and presses `button` once it is up.
BoxRun run(const QString& button, int dpi, int buttons) {
    BoxRun run;
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([] { return openBox() != nullptr; }, 10000);
        CMsgWnd* box = openBox();
        ASSERT_NE(box, nullptr);
        run.dpi = box->GetDPI();
        run.cancelShown = box->FindControl(QStringLiteral("cancel_btn"))->IsVisible();
        run.text = box->FindControl(QStringLiteral("MessageText"))->GetText();
        auto* pressed = dynamic_cast<vui::CButtonUI*>(box->FindControl(button));
        ASSERT_NE(pressed, nullptr);
        pressed->Activate();
    });
    run.result = showMessage(nullptr, QString(), QStringLiteral("message_text_22"), dpi, 1, buttons);
    return run;
}

class MessageBoxTest : public ShellFixture {};

TEST_F(MessageBoxTest, ResultsFollowTheButtonPressed) {
    vui::CResourceManager::Instance().SetLanguagePath(dataDir() + QStringLiteral("/languages"));
    ASSERT_TRUE(vui::CResourceManager::Instance().LoadLanguage(QStringLiteral("lan_en.xml")));
    struct Case {
        const char* button;
        int buttons;
        int result;
    };
    // Confirm gives 1, while cancel and close give 0; with buttons 0 the cancel button is hidden.
    const Case cases[] = {
        {"confirm_btn", 1, 1}, {"cancel_btn", 1, 0}, {"closebtn", 1, 0},
        {"confirm_btn", 0, 1}, {"closebtn", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " buttons " + std::to_string(c.buttons));
        const BoxRun box = run(QString::fromUtf8(c.button), 96, c.buttons);
        EXPECT_EQ(box.result, c.result);
        EXPECT_EQ(box.cancelShown, c.buttons == 1);
        EXPECT_EQ(box.text, QStringLiteral("Restore the default settings?"));
    }
}

// 144 is kept, 100 falls back to 96 with exactly one logged error, and logging is reset before the
// log file is read.
TEST_F(MessageBoxTest, UnknownDpiFallsBackTo96AndSaysSo) {
    QTemporaryDir dir;
    const QString logFile = dir.path() + QStringLiteral("/log.txt");
    ASSERT_TRUE(logging::toFile(logFile.toStdString()));
    EXPECT_EQ(run(QStringLiteral("confirm_btn"), 144, 0).dpi, 144);
    EXPECT_EQ(run(QStringLiteral("confirm_btn"), 100, 0).dpi, 96);
    logging::configureFromEnvironment();
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("MSG_WND DPI SET ERROR")), 1);
}

}  // namespace
}  // namespace vizor
