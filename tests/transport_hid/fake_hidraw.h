#pragma once
// A fake sysfs + /dev tree for the hidraw backend, and nodes served through SOCK_SEQPACKET
// socket pairs: the backend's own poll/read/write/eventfd code runs on the socket end, the
// test plays the device on the other (a report per packet, hang-up when unplugged).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hidraw_backend.h"

namespace vizor::test {

namespace fs = std::filesystem;

class FakeHidrawTree {
public:
    explicit FakeHidrawTree(const std::string& tag) {
        root_ = fs::temp_directory_path() / ("vizor-hidraw-" + tag + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(dev());
    }
    ~FakeHidrawTree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path sys() const { return root_ / "sys"; }
    fs::path dev() const { return root_ / "dev"; }
    std::string node(const std::string& name) const { return (dev() / name).string(); }

    struct NodeSpec {
        std::string name;
        std::vector<uint8_t> descriptor;
        uint16_t vid = 0, pid = 0;
        int interfaceNumber = -1;  // -1: not below a USB interface
        bool hidIdInUevent = true; // else only the USB device's idVendor/idProduct tell
    };

    void addNode(const NodeSpec& nodeSpec) {
        const int n = ++count_;
        char hidName[64];
        std::snprintf(hidName, sizeof hidName, "%04X:%04X:%04X.%04X", nodeSpec.interfaceNumber >= 0 ? 3 : 5, nodeSpec.vid,
                      nodeSpec.pid, n);
        const fs::path usbDevice = sys() / "devices" / ("usb" + std::to_string(n)) / ("1-" + std::to_string(n));
        const fs::path parent = nodeSpec.interfaceNumber >= 0 ? usbDevice / ("1-" + std::to_string(n) + ":1." +
                                                                         std::to_string(nodeSpec.interfaceNumber))
                                                          : sys() / "devices" / "virtual" / ("bt" + std::to_string(n));
        const fs::path hid = parent / hidName;
        fs::create_directories(hid);
        writeText(usbDevice / "idVendor", hex4(nodeSpec.vid));
        writeText(usbDevice / "idProduct", hex4(nodeSpec.pid));
        writeText(usbDevice / "bcdDevice", "0102\n");
        if (nodeSpec.interfaceNumber >= 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%02x\n", nodeSpec.interfaceNumber);
            writeText(parent / "bInterfaceNumber", text);
        }
        std::string uevent = "DRIVER=hid-generic\n";
        if (nodeSpec.hidIdInUevent) {
            char line[64];
            std::snprintf(line, sizeof line, "HID_ID=%04X:%08X:%08X\n", nodeSpec.interfaceNumber >= 0 ? 3 : 5, nodeSpec.vid, nodeSpec.pid);
            uevent += line;
        }
        writeText(hid / "uevent", uevent + "HID_NAME=Test device\n");
        std::ofstream(hid / "report_descriptor", std::ios::binary)
            .write(reinterpret_cast<const char*>(nodeSpec.descriptor.data()), std::streamsize(nodeSpec.descriptor.size()));
        const fs::path entry = sys() / "class" / "hidraw" / nodeSpec.name;
        fs::create_directories(entry);
        fs::create_symlink(hid, entry / "device");
        writeText(dev() / nodeSpec.name, "");  // the node's existence; opening is served by the backend below
    }

    void removeNode(const std::string& name) {
        fs::remove_all(sys() / "class" / "hidraw" / name);
        fs::remove(dev() / name);
    }

private:
    static std::string hex4(uint16_t v) {
        char text[8];
        std::snprintf(text, sizeof text, "%04x\n", unsigned(v));
        return text;
    }
    static void writeText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    fs::path root_;
    int count_ = 0;
};

class SocketHidrawBackend : public HidrawBackend {
public:
    using HidrawBackend::HidrawBackend;
    ~SocketHidrawBackend() override {
        for (auto& [node, peers] : peers_)
            for (int fd : peers) ::close(fd);
    }

    // Sends one report to every open file of the node, as hidraw does.
    void deviceSend(const std::string& node, const std::vector<uint8_t>& report) {
        std::lock_guard lock(mutex_);
        for (int fd : peers_[node]) ASSERT_EQ(::send(fd, report.data(), report.size(), 0), ssize_t(report.size()));
    }
    // The next report written to the node by any of its open files; empty after timeoutMs.
    std::vector<uint8_t> deviceReceive(const std::string& node, int timeoutMs) {
        std::vector<pollfd> fds;
        {
            std::lock_guard lock(mutex_);
            for (int fd : peers_[node]) fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return {};
        for (const pollfd& p : fds)
            if (p.revents & POLLIN) {
                std::vector<uint8_t> buf(1024);
                const ssize_t n = ::recv(p.fd, buf.data(), buf.size(), 0);
                buf.resize(n > 0 ? size_t(n) : 0);
                return buf;
            }
        return {};
    }
    // The device goes away: every open file sees the hang-up.
    void unplug(const std::string& node) {
        std::lock_guard lock(mutex_);
        for (int fd : peers_[node]) ::close(fd);
        peers_[node].clear();
    }
    int lastOpenFlags() const {
        std::lock_guard lock(mutex_);
        return lastOpenFlags_;
    }
    // The node now belongs to another device than its sysfs entry said when it was looked up
    // (a node number reused between the check and the open).
    void reuseNode(const std::string& node, uint16_t vendor, uint16_t product) {
        std::lock_guard lock(mutex_);
        reused_[node] = {vendor, product};
    }

protected:
    int openNode(const std::string& node, int openFlags) override {
        if (!fs::exists(node)) return -1;
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -1;
        if (openFlags & O_NONBLOCK) ::fcntl(sv[0], F_SETFL, ::fcntl(sv[0], F_GETFL) | O_NONBLOCK);
        std::lock_guard lock(mutex_);
        peers_[node].push_back(sv[1]);
        nodeOfFd_[sv[0]] = node;
        lastOpenFlags_ = openFlags;
        return sv[0];
    }

    bool openedDeviceIds(int fd, uint16_t& vendor, uint16_t& product) override {
        std::lock_guard lock(mutex_);
        auto node = nodeOfFd_.find(fd);
        if (node == nodeOfFd_.end()) return false;
        auto ids = reused_.find(node->second);
        // A socket pair cannot say whose it is: as a node that is not hidraw.
        if (ids == reused_.end()) return false;
        vendor = ids->second.first;
        product = ids->second.second;
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<uint16_t, uint16_t>> reused_;
    std::map<int, std::string> nodeOfFd_;
    std::map<std::string, std::vector<int>> peers_;
    int lastOpenFlags_ = 0;
};

}  // namespace vizor::test
