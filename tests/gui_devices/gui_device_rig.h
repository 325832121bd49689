#pragma once
// The main window with its devices joined, on the simulator, offscreen. The Qt event loop is
// the UI thread; tests wait on it with a generous bound instead of sleeping.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "ui/paint_manager.h"
#include "devices/mouse_config_record.h"
#include "devices/mouse_device.h"
#include "sim/simulator.h"
#include "source_data_dir.h"

namespace vizor::testing {

template <typename Pred>
bool waitUntil(Pred pred, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return pred();
}

class GuiDeviceRig {
public:
    explicit GuiDeviceRig(const std::vector<SimModel>& plugged, std::shared_ptr<Simulator> simulator = nullptr,
                          bool startHidden = false)
        : sim(simulator ? simulator : std::make_shared<Simulator>()) {
        sim->setPlugged(plugged);
        const QString data = QStringLiteral(VIZOR_SOURCE_DATA_DIR);
        window = std::make_unique<CMainWnd>(
            MainWindowConfig{data, std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) / "lang.ini",
                             nullptr, startHidden});
        // Offscreen there is no tray; these pages are tested as on a desktop with one.
        window->hooks().trayAvailable = [] { return true; };
        window->Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
        devices = std::make_unique<MainWindowDevices>(*window, sim);
        devices->start();
    }
    ~GuiDeviceRig() {
        devices.reset();
        window.reset();
    }

    CPellwickMouseDevice* mouse() const { return devices->manager().mouse(); }
    // The mouse answered, its page shows what it read, and its entry is in the list.
    bool waitMouseFilled() {
        return waitUntil([&] {
            CPellwickMouseDevice* m = mouse();
            return m && m->connected() && m->state().stages.size() == kMouseStageCount && m->listEntry()->visible() &&
                   devices->mousePage() != nullptr;
        });
    }
    vui::CControlUI* find(const char* name) const { return window->FindControl(QString::fromLatin1(name)); }
    // Raises a notification from a control as the control itself would.
    void raise(const char* name, const QString& type, std::intptr_t wParam = 0, std::intptr_t lParam = 0) {
        window->GetPaintManager().SendNotify(find(name), type, wParam, lParam);
    }
    MouseConfigRecord record() const {
        const std::vector<uint8_t> config = sim->memory(SimModel::mouseCable, SimArea::config);
        MouseConfigRecord r{};
        std::copy_n(config.begin(), r.size(), r.begin());
        return r;
    }
    static int stageDpi(const MouseConfigRecord& r, int stage) {
        const size_t at = 14 + 9 * static_cast<size_t>(stage) + 2;
        return r[at] | r[at + 1] << 8;
    }
    size_t commandCount() const { return sim->commandPackets(SimModel::mouseCable).size(); }

    std::shared_ptr<Simulator> sim;
    std::unique_ptr<CMainWnd> window;
    std::unique_ptr<MainWindowDevices> devices;
};

}  // namespace vizor::testing
