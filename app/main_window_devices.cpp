/*
 * Ties the DeviceManager's entry list to the main window. The constructor registers the device
 * control classes, fills the window's hooks so routed notifications and device messages reach the
 * manager, and builds the UI of every existing entry through syncList. Each manager entry gets one
 * DeviceUi at the same index: a list option, a power tab and a device page or placeholder.
 * Whenever the manager reports a list change, syncList runs again. Session sleep and wake go to
 * the manager and then to the pages. start() launches discovery and its worker. The destructor
 * undoes all of this, stopping the workers before discovery.
 */
#include "app/main_window_devices.h"

#include "app/device_option_ui.h"
#include "app/main_window.h"
#include "app/mp_device_power_ui.h"
#include "app/pages/device_panel_control.h"
#include "app/pages/headset_page.h"
#include "app/pages/keyboard_page.h"
#include "app/pages/mouse_page.h"
#include "app/pages/mousepad_page.h"
#include "devices/device_factory.h"
#include "devices/headset_device.h"
#include "devices/keyboard_device.h"
#include "devices/mousepad_device.h"
#include "devices/same_mode.h"
#include "headset/program_chip.h"
#include "sim/simulator.h"
#include "app/session_watcher.h"
#include "ui/button.h"
#include "ui/control_factory.h"
#include "ui/dialog_builder.h"
#include "ui/label.h"
#include "devices/mouse_device.h"
#include "logging/log.h"

namespace vizor {
namespace {

// The containers of the main window's layout that the device list fills.
constexpr const char* kListName = "device_select_layout";
constexpr const char* kPagesName = "device_switch";
constexpr const char* kPagesHost = "device_pages";  // holds the page tabs; hidden while no device shows
constexpr const char* kPowerName = "device_power_switch";
constexpr const char* kNoDevice = "No_device_Link";

// Must run before any layout naming these classes is built; the constructor calls it before
// syncList, whose ensureUi builds both kinds of control.
void registerDeviceControls() {
    vui::CControlFactory* factory = vui::CControlFactory::GetInstance();
    factory->RegistControl(QString::fromLatin1(CDeviceOptionUI::kClassName), [] { return new CDeviceOptionUI(); });
    factory->RegistControl(QString::fromLatin1(CMpDevicePowerUI::kClassName), [] { return new CMpDevicePowerUI(); });
}

// Builds a layout under parent and returns its root as T. A root of another class is logged, then
// removed from parent (or deleted when there is no parent), and null is returned. A null root also
// gives null.
template <typename T>
T* buildInto(const char* layout, CMainWnd& window, vui::CContainerUI* parent) {
    vui::CDialogBuilder builder;
    vui::CControlUI* root = builder.Create(QString::fromLatin1(layout), &window, &window.GetPaintManager(), parent);
    auto* typed = dynamic_cast<T*>(root);
    if (root && !typed) {
        logging::text(std::string("unexpected root class in ") + layout);
        if (parent)
            parent->Remove(root);
        else
            delete root;
    }
    return typed;
}

// The page of a device type that has none of its own yet: its name on the page area.
vui::CControlUI* placeholderPage(const DeviceListEntry& entry) {
    // The name label sits at a fixed height between two empty controls. Its text is looked up by
    // the entry's text id rather than set as a literal.
    auto* page = new vui::CVerticalLayoutUI();
    page->SetChildAlign(vui::CContainerUI::Align::Center);
    auto* top = new vui::CControlUI();
    auto* name = new vui::CLabelUI();
    name->SetFixedHeight(40);
    name->SetFont(5);
    name->SetTextColor(QColor(0xF2, 0xF4, 0xF8));
    name->SetAttribute(QStringLiteral("align"), QStringLiteral("center"));
    name->SetTextId(QString::fromStdString(entry.icons().nameTextId));
    auto* bottom = new vui::CControlUI();
    page->Add(top);
    page->Add(name);
    page->Add(bottom);
    return page;
}

}  // namespace

// The default device factory, used when the constructor gets an empty one. A backend that casts to
// Simulator selects the simulated chip library and its state file.
std::unique_ptr<CPellwickUSBDevice> MainWindowDevices::makeDevice(int deviceType, std::shared_ptr<HidBackend> backend,
                                                                  UiDispatcher& ui) {
    // The same device objects vizorctl makes; on the simulator the headset's chip library is
    // the simulated one.
    const auto simulator = std::dynamic_pointer_cast<Simulator>(backend);
    // A new factory is built on every call, so each device made here gets its own loader lambda.
    const DeviceManager::DeviceFactory factory =
        storedProfileDevices([simulator]() -> std::shared_ptr<const ChipLibrary> {
            std::string error;
            // When loading fails, the error is logged and the null library is passed on as is; the
            // device is still made.
            auto library = loadProgramChipLibrary(simulator != nullptr,
                                                  simulator ? simulator->stateFile() : std::string(), &error);
            if (!library)
                logging::text("headset chip library unavailable: " + error);
            return library;
        });
    return factory(deviceType, std::move(backend), ui);
}

// An empty factory falls back to makeDevice. Controls are registered and hooks installed before
// syncList builds the first entries. Without a session watcher, no sleep or wake handling is
// connected.
MainWindowDevices::MainWindowDevices(CMainWnd& window, std::shared_ptr<HidBackend> backend,
                                     DeviceManager::DeviceFactory factory)
    : window_(window), manager_(std::move(backend), dispatcher_, factory ? std::move(factory) : makeDevice) {
    registerDeviceControls();
    installHooks();
    syncList();
    if (SessionWatcher* session = window_.sessionWatcher()) {
        // The manager is suspended before the pages, and on wake it resumes before them. The
        // connections are kept so the destructor can cut them.
        sleeping_ = QObject::connect(session, &SessionWatcher::suspending, [this] {
            manager_.suspend();
            forEachPage([](DevicePage& page) { page.setSuspended(true); });
        });
        waking_ = QObject::connect(session, &SessionWatcher::resumed, [this] {
            manager_.resume();
            forEachPage([](DevicePage& page) { page.setSuspended(false); });
        });
    }
}

// Disconnecting first keeps the session lambdas, which capture this, from running during teardown.
MainWindowDevices::~MainWindowDevices() {
    QObject::disconnect(sleeping_);
    QObject::disconnect(waking_);
    // Worker 0 still refers to the discovery: stop the workers first (a no-op after the window's
    // own stop at exit).
    window_.workers().stopAll();
    // The synchronised light is stopped and forgets its devices before the entries it follows go
    // away.
    syncLight_->stop();
    syncLight_->forgetDevices();
    window_.GetPaintManager().RemoveNotifier(&synchroBoxes_);
    // Clearing the handler keeps manager changes during teardown from calling syncList on a
    // half-destroyed object.
    manager_.setListChangedHandler({});
    MainWindowHooks& hooks = window_.hooks();
    // Each hook captures this, so all are reset before the object dies.
    hooks.deviceList = nullptr;
    hooks.deviceMessage = nullptr;
    hooks.anyDeviceConnected = nullptr;
    hooks.createPanel = nullptr;
    hooks.keyCapture = nullptr;
    hooks.menuCommand = nullptr;
    for (DeviceUi& ui : ui_) {
        if (ui.entry)
            ui.entry->setEntry(nullptr);
        // The index comes from the element's position in ui_. Power listeners are cleared only for
        // indices the manager still holds.
        if (size_t i = static_cast<size_t>(&ui - ui_.data()); i < manager_.entryCount())
            manager_.powerDisplay(i).setChangeListener({});
        // The window does not own its pages, so each is unregistered before the DeviceUi holding
        // it is destroyed.
        if (DevicePage* page = ui.devicePage())
            window_.removePage(page);
    }
    manager_.stopDiscovery();
}

// Returns true at once after a successful start. If discovery is null, started_ stays false and
// the next call runs the whole sequence again.
bool MainWindowDevices::start() {
    if (started_)
        return true;
    syncLight_->start();
    // The thread only waits, in one-hour steps, until the worker table's stop event is set, then
    // stops the synchronised light. That ties the light's life to the window's stop.
    window_.workers().start(WorkerTable::kSynchronisedLightSlot, [sync = syncLight_](const StopEvent& stop) {
        while (!stop.waitFor(std::chrono::hours(1))) {
        }
        sync->stop();
    });
    manager_.startDiscovery();
    DeviceDiscovery* discovery = manager_.discovery();
    if (!discovery)
        return false;
    started_ = true;
    // Worker 0 holds the discovery's life: when the window sets its stop event, the discovery
    // thread is stopped (its waits are all cancellable, so this ends well within the bound).
    return window_.workers().start(WorkerTable::kDiscoverySlot, [discovery](const StopEvent& stop) {
        while (!stop.waitFor(std::chrono::hours(1))) {
        }
        discovery->stop();
    });
}

// Every hook set here is reset in the destructor, and the notifier added here is removed there.
void MainWindowDevices::installHooks() {
    MainWindowHooks& hooks = window_.hooks();
    hooks.createPanel = [](const QString& className) -> vui::CControlUI* { return new CDevicePanelUI(className); };
    hooks.deviceList = [this](const RoutedNotification& routed) { onDeviceList(routed); };
    // wParam carries the manager's slot value. For kLinkState, a nonzero lParam means reachable.
    // Other messages are ignored.
    hooks.deviceMessage = [this](std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam) {
        const int value = static_cast<int>(wParam);
        if (msg == appmsg::kSlotBound)
            manager_.addDevice(value);
        else if (msg == appmsg::kSlotLost)
            manager_.removeDevice(value);
        else if (msg == appmsg::kLinkState)
            manager_.setEntryReachable(value, lParam != 0);
    };
    hooks.anyDeviceConnected = [this] { return manager_.visibleCount() > 0; };
    // The pages with a key panel or a macro editor take these; the others ignore them.
    hooks.keyCapture = [this](bool on) { forEachPage([on](DevicePage& page) { page.setKeyCapture(on); }); };
    hooks.menuCommand = [this](const QString& item) {
        forEachPage([&item](DevicePage& page) { page.menuCommand(item); });
    };
    window_.GetPaintManager().AddNotifier(&synchroBoxes_);
    manager_.setListChangedHandler([this] { syncList(); });
    manager_.setCloseChildWindowsHandler([this] { window_.closeChildWindows(); });
    // After the manager's first pass, the window receives an instance message with kind instance
    // and zero parameters, as if from another process.
    manager_.setFirstPassHandler([this] {
        window_.onInstanceMessage({InstanceMessageKind::instance, 0, 0, {}});
    });
}

// Looked up by name on each call; null when the layout lacks the control or it has another class,
// and callers skip that case.
vui::CContainerUI* MainWindowDevices::listContainer() {
    return dynamic_cast<vui::CContainerUI*>(window_.FindControl(QString::fromLatin1(kListName)));
}

vui::CTabLayoutUI* MainWindowDevices::pageTabs() {
    return dynamic_cast<vui::CTabLayoutUI*>(window_.FindControl(QString::fromLatin1(kPagesName)));
}

vui::CTabLayoutUI* MainWindowDevices::powerTabs() {
    return dynamic_cast<vui::CTabLayoutUI*>(window_.FindControl(QString::fromLatin1(kPowerName)));
}

// Appends only when index is past the end. Because syncList calls it for 0, 1, 2… in order, ui_[i]
// always belongs to manager entry i. New list options stay hidden until refresh shows them.
void MainWindowDevices::ensureUi(size_t index) {
    if (index < ui_.size())
        return;
    DeviceUi ui;
    const DeviceListEntry& entry = manager_.entry(index);
    if (vui::CContainerUI* list = listContainer())
        ui.entry = buildInto<CDeviceOptionUI>(CDeviceOptionUI::kLayout, window_, list);
    if (ui.entry) {
        ui.entry->setEntry(&entry);
        ui.entry->SetVisible(false);
    }
    if (vui::CTabLayoutUI* tabs = powerTabs())
        ui.power = buildInto<CMpDevicePowerUI>(CMpDevicePowerUI::kLayout, window_, tabs);
    if (ui.power) {
        DevicePowerDisplay& display = manager_.powerDisplay(index);
        QPointer<CMpDevicePowerUI> power = ui.power;
        // The listener holds a QPointer, so a power control that has been destroyed is skipped
        // instead of used.
        display.setChangeListener([power](const DevicePowerDisplay::View& view) {
            if (power)
                power->show(view);
        });
        ui.power->show(display.view());
    }
    // Pages live in the page tabs; a layout without them shows the list alone.
    if (vui::CTabLayoutUI* tabs = pageTabs()) {
        // The device's class decides the page kind. Any page created is registered with the
        // window, and a device matching none of the casts gets a placeholder page.
        if (auto* mouse = dynamic_cast<CPellwickMouseDevice*>(&entry.device())) {
            ui.mousePage = MousePage::create(*mouse, window_.GetPaintManager(), &window_);
            if (ui.mousePage) {
                ui.page = ui.mousePage->pageControl();
                window_.addPage(ui.mousePage.get());
            }
        }
        if (auto* pad = dynamic_cast<CPellwickMousePadDevice*>(&entry.device())) {
            ui.padPage = MousePadPage::create(*pad, window_.GetPaintManager(), &window_);
            if (ui.padPage) {
                ui.page = ui.padPage->pageControl();
                window_.addPage(ui.padPage.get());
                // The pad's same-mode request applies its mode to all managed devices. When that
                // yields a light, the synchronised light follows it across the same device list.
                ui.padPage->setSameModeHandler(
                    [this, pad] {
                        const std::vector<CPellwickUSBDevice*> devices = managedDevices(manager_);
                        if (const auto light = applySameMode(*pad, devices))
                            syncLight_->follow(*light, devices);
                    });
            }
        }
        if (auto* headset = dynamic_cast<CPellwickDU6533Device*>(&entry.device())) {
            ui.headsetPage = HeadsetPage::create(*headset, window_.GetPaintManager(), &window_);
            if (ui.headsetPage) {
                ui.page = ui.headsetPage->pageControl();
                window_.addPage(ui.headsetPage.get());
            }
        }
        if (auto* keyboard = dynamic_cast<CPellwickKeyboardDevice*>(&entry.device())) {
            ui.keyboardPage = KeyboardPage::create(*keyboard, window_.GetPaintManager(), &window_);
            if (ui.keyboardPage) {
                ui.page = ui.keyboardPage->pageControl();
                window_.addPage(ui.keyboardPage.get());
            }
        }
        if (!ui.page)
            ui.page = placeholderPage(entry);
        tabs->Add(ui.page);
    } else {
        logging::text(std::string("the main window's layout has no \"") + kPagesName + "\": no device pages");
    }
    ui_.push_back(std::move(ui));
    // Each entry's device is watched for audio whether or not the layout has page tabs.
    audio_.watch(entry.device());
}

// Rebuilds missing entry UI, then refreshes every option. Synchro is offered only with more than
// one visible device: for example, two visible devices give refresh(true) and one gives
// refresh(false).
void MainWindowDevices::syncList() {
    for (size_t i = 0; i < manager_.entryCount(); ++i)
        ensureUi(i);
    const bool synchroPossible = manager_.visibleCount() > 1;
    for (DeviceUi& ui : ui_)
        if (ui.entry)
            ui.entry->refresh(synchroPossible);

    vui::CTabLayoutUI* pages = pageTabs();
    vui::CTabLayoutUI* power = powerTabs();
    const bool none = manager_.noDeviceLinkVisible();
    if (vui::CControlUI* notice = window_.FindControl(QString::fromLatin1(kNoDevice)))
        notice->SetVisible(none);
    if (vui::CControlUI* host = window_.FindControl(QString::fromLatin1(kPagesHost)))
        host->SetVisible(!none);
    // With nothing to show, the notice replaces the page host, both tab sets go back to item 0,
    // power is hidden and the window has no selected page.
    if (none) {
        if (pages)
            pages->SelectItem(0);
        if (power) {
            power->SelectItem(0);
            power->SetVisible(false);
        }
        window_.selectPage(nullptr);
        return;
    }
    const int selected = manager_.selectedEntry();
    // No selected entry leaves the tabs and the window's page as they were.
    if (selected < 0)
        return;
    const DeviceListEntry& entry = manager_.entry(static_cast<size_t>(selected));
    if (pages)
        pages->SelectItem(entry.pageIndex());
    if (power) {
        // Power shows only for an entry with a power tab (index ≥ 0) whose device has a power
        // display.
        power->SetVisible(entry.powerTabIndex() >= 0 && entry.device().hasPowerDisplay());
        if (entry.powerTabIndex() >= 0)
            power->SelectItem(entry.powerTabIndex());
    }
    // Relies on ui_ being indexed like the manager's entries; a placeholder entry selects no page
    // (null).
    window_.selectPage(ui_[static_cast<size_t>(selected)].devicePage());
}

// Prev and next are matched by sender name, case-insensitively. A selection change counts only
// when wParam is nonzero, and the entry whose option sent it becomes selected by index.
void MainWindowDevices::onDeviceList(const RoutedNotification& routed) {
    const vui::TNotifyUI& notify = routed.notify;
    const QString& name = notify.sSenderName;
    if (name.compare(QStringLiteral("device_select_prev"), Qt::CaseInsensitive) == 0) {
        manager_.selectPrevious();
    } else if (name.compare(QStringLiteral("device_select_next"), Qt::CaseInsensitive) == 0) {
        manager_.selectNext();
    } else if (notify.sType == vui::notify::kSelectChanged && notify.wParam != 0) {
        for (size_t i = 0; i < ui_.size(); ++i)
            if (ui_[i].entry && ui_[i].entry->selectOption() == notify.pSender)
                manager_.selectEntry(static_cast<int>(i));
    }
}

// Registered as a notifier on the paint manager, so it sees every notification and keeps only
// selection changes of synchro boxes. wParam nonzero turns synchro on for that entry's index.
void MainWindowDevices::SynchroBoxes::Notify(vui::TNotifyUI& msg) {
    if (msg.sType != vui::notify::kSelectChanged ||
        msg.sSenderName.compare(QStringLiteral("synchro_device_select"), Qt::CaseInsensitive) != 0)
        return;
    for (size_t i = 0; i < owner.ui_.size(); ++i)
        if (owner.ui_[i].entry && owner.ui_[i].entry->synchroBox() == msg.pSender)
            owner.manager_.setSynchro(static_cast<int>(i), msg.wParam != 0);
}

// Checked in the order mouse, headset, keyboard, pad. An entry with none of them (a placeholder)
// gives null.
DevicePage* MainWindowDevices::DeviceUi::devicePage() const {
    if (mousePage)
        return mousePage.get();
    if (headsetPage)
        return headsetPage.get();
    if (keyboardPage)
        return keyboardPage.get();
    return padPage.get();
}

// Returns the first headset page in entry order, or null when no entry has one.
HeadsetPage* MainWindowDevices::headsetPage() const {
    for (const DeviceUi& ui : ui_)
        if (ui.headsetPage)
            return ui.headsetPage.get();
    return nullptr;
}

KeyboardPage* MainWindowDevices::keyboardPage() const {
    for (const DeviceUi& ui : ui_)
        if (ui.keyboardPage)
            return ui.keyboardPage.get();
    return nullptr;
}

// Entries with only a placeholder page are skipped.
void MainWindowDevices::forEachPage(const std::function<void(DevicePage&)>& call) {
    for (const DeviceUi& ui : ui_)
        if (DevicePage* page = ui.devicePage())
            call(*page);
}

MousePage* MainWindowDevices::mousePage() const {
    for (const DeviceUi& ui : ui_)
        if (ui.mousePage)
            return ui.mousePage.get();
    return nullptr;
}

CDeviceOptionUI* MainWindowDevices::entryControl(size_t index) const {
    // Out-of-range indices give null, and so does a control that no longer exists, through the
    // QPointer's data().
    return index < ui_.size() ? ui_[index].entry.data() : nullptr;
}

CMpDevicePowerUI* MainWindowDevices::powerControl(size_t index) const {
    return index < ui_.size() ? ui_[index].power.data() : nullptr;
}

}  // namespace vizor
