// The suite's CPU use while it sits in the tray: the main window with its devices joined, the
// simulated mouse connected (cable or receiver) and read, the window hidden. Process CPU time
// (user + system, getrusage) over a stretch of real time spent in the Qt event loop, which runs
// whatever the suite runs by itself: discovery, the battery poll and the receiver link watch
// every 3 s, the packet log. The argument is the stretch in seconds (60 by default).
//   bench_devices_gui [--benchmark_filter=...]      QT_QPA_PLATFORM=offscreen is set when unset.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "ui/resource_manager.h"
#include "controls/register_controls.h"
#include "devices/mouse_device.h"
#include "devices/same_mode.h"
#include "sim/simulator.h"
#include "source_data_dir.h"

namespace vizor {
namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Pred>
bool waitUntil(Pred pred, int ms) {
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        runEvents(20);
    return pred();
}

void idleInTray(benchmark::State& state, SimModel model) {
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    auto sim = std::make_shared<Simulator>();
    sim->useTypicalLinkTimes();
    sim->setPlugged({model});
    CMainWnd window({QStringLiteral(VIZOR_SOURCE_DATA_DIR), std::filesystem::path(home.path().toStdString()) / "lang.json",
                     nullptr});
    window.Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
    MainWindowDevices devices(window, sim);
    devices.start();
    const bool filled = waitUntil(
        [&] {
            CPellwickMouseDevice* mouse = devices.manager().mouse();
            return mouse && mouse->connected() && mouse->state().stages.size() == kMouseStageCount &&
                   mouse->listEntry()->visible();
        },
        10000);
    if (!filled) {
        state.SkipWithError("the simulated mouse was not read");
        return;
    }
    runEvents(500);  // the window shows itself (timer 1011) ...
    window.hideToTray();  // ... and goes to the tray, as after "closebtn"
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double before = cpuSeconds();
        runEvents(seconds * 1000);
        const double used = cpuSeconds() - before;
        state.counters["cpu_ms"] = used * 1000;
        state.counters["cpu_percent"] = used / seconds * 100;
        state.counters["commands"] = double(sim->commandPackets(model).size());
    }
}

void BM_SuiteIdleInTrayMouseOnCable(benchmark::State& state) { idleInTray(state, SimModel::mouseCable); }
void BM_SuiteIdleInTrayMouseOnReceiver(benchmark::State& state) { idleInTray(state, SimModel::mouseReceiver); }

BENCHMARK(BM_SuiteIdleInTrayMouseOnCable)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SuiteIdleInTrayMouseOnReceiver)->Arg(60)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The light preview's part of sitting in the tray: the mouse (cable) and the pad plugged, a
// static effect on both (each device's own, or the pad's shared with the mouse by same mode),
// the window hidden. Once settled, nothing may wake: light threads, the synchronised thread and
// the push timer 1000 all at 0 per second. The argument is the stretch in seconds.
void idleLightsInTray(benchmark::State& state, bool sameMode) {
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    auto sim = std::make_shared<Simulator>();
    sim->setPlugged({SimModel::mouseCable, SimModel::mousePad});
    CMainWnd window({QStringLiteral(VIZOR_SOURCE_DATA_DIR), std::filesystem::path(home.path().toStdString()) / "lang.json",
                     nullptr});
    window.Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
    MainWindowDevices devices(window, sim);
    devices.start();
    DeviceManager& manager = devices.manager();
    CPellwickUSBDevice* pad = nullptr;
    const bool filled = waitUntil(
        [&] {
            pad = manager.deviceOfType(2);
            CPellwickMouseDevice* mouse = manager.mouse();
            return mouse && mouse->connected() && mouse->lightThreadRunning() && pad && pad->connected() &&
                   pad->lightThreadRunning();
        },
        10000);
    if (!filled) {
        state.SkipWithError("the simulated mouse and pad were not connected");
        return;
    }
    runEvents(500);  // the window shows itself (timer 1011)
    manager.mouse()->editLight(LightControl::effect, 3);
    pad->editLight(LightControl::effect, 3);
    if (sameMode) {
        const auto all = managedDevices(manager);
        if (const auto light = applySameMode(*pad, all))
            devices.synchronisedLight().follow(*light, all);
    }
    window.hideToTray();
    runEvents(1000);  // settle: the last frames are pushed, the timer stops
    const auto lightWakeups = [&] {
        uint64_t sum = devices.synchronisedLight().wakeups();
        for (CPellwickUSBDevice* d : managedDevices(manager))
            sum += d->lightThreadWakeups();
        return sum;
    };
    const auto pushes = [&] {
        uint64_t sum = 0;
        for (CPellwickUSBDevice* d : managedDevices(manager))
            sum += d->lightPushes();
        return sum;
    };
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const uint64_t wakeBefore = lightWakeups(), pushBefore = pushes();
        const double before = cpuSeconds();
        runEvents(seconds * 1000);
        const double used = cpuSeconds() - before;
        state.counters["light_wakeups_per_s"] = double(lightWakeups() - wakeBefore) / seconds;
        state.counters["timer1000_per_s"] = double(pushes() - pushBefore) / seconds;
        state.counters["cpu_percent"] = used / seconds * 100;
    }
}

void BM_SuiteIdleInTrayStaticLights(benchmark::State& state) { idleLightsInTray(state, false); }
void BM_SuiteIdleInTrayStaticSameMode(benchmark::State& state) { idleLightsInTray(state, true); }

BENCHMARK(BM_SuiteIdleInTrayStaticLights)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SuiteIdleInTrayStaticSameMode)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vizor

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    vui::CResourceManager::Instance().SetResourcePath(QStringLiteral(VIZOR_SOURCE_DATA_DIR "/skin"));
    vui::CResourceManager::Instance().LoadResource(QStringLiteral("res.xml"));
    vui::RegisterCustomControls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
