#pragma once
// How the device pages' picture-taking tools begin: the main window of a throw-away home on the
// simulator, the given models plugged in and the devices started.
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "controls/register_controls.h"
#include "sim/simulator.h"
#include "tests/screenshot_kit/tool_start.h"

namespace screenshot_kit {

struct SimulatedSuite {
    SimulatedSuite(const ToolStart& start, const std::vector<vizor::SimModel>& plugged)
        : sim(plugIn(plugged)),
          window({start.dataDir(), (start.home() + QStringLiteral("/settings.json")).toStdString(), nullptr}) {
        window.Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
        devices = std::make_unique<vizor::MainWindowDevices>(window, sim);
        devices->start();
    }

    std::shared_ptr<vizor::Simulator> sim;
    vizor::CMainWnd window;
    std::unique_ptr<vizor::MainWindowDevices> devices;  // goes before the window

private:
    // The custom controls are registered before the window reads its layout.
    static std::shared_ptr<vizor::Simulator> plugIn(const std::vector<vizor::SimModel>& plugged) {
        vui::RegisterCustomControls();
        auto simulator = std::make_shared<vizor::Simulator>();
        simulator->setPlugged(plugged);
        return simulator;
    }
};

}  // namespace screenshot_kit
