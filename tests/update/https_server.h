#pragma once
// A throw-away CA, a server certificate for 127.0.0.1 signed by it, and the stand-in update
// service (update_server.py) serving HTTPS with it on a free local port.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

namespace vizor::test {

// Output is discarded, and only the command's exit status, through std::system, decides success.
inline bool runQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Makes ca.pem / ca.key and server.pem / server.key (for IP 127.0.0.1 only) in folder.
inline bool makeCertificates(const std::string& folder) {
    // The commands are chained with &&, so a failed step skips the later ones. folder must end in
    // a path separator, because file names are appended to it directly.
    const std::string openssl = VIZOR_TEST_OPENSSL;
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    {
        // The extension file is written in its own block, so it is flushed and closed before
        // openssl reads it.
        std::ofstream ext(folder + "server.ext");
        ext << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    }
    return runQuiet(openssl + " req -x509" + ec + " -keyout '" + folder + "ca.key' -out '" + folder +
                    "ca.pem' -days 2 -subj '/CN=Vizor test CA' -addext basicConstraints=critical,CA:TRUE "
                    "-addext keyUsage=critical,keyCertSign,cRLSign") &&
           runQuiet(openssl + " req" + ec + " -keyout '" + folder + "server.key' -out '" + folder +
                    "server.csr' -subj /CN=127.0.0.1") &&
           runQuiet(openssl + " x509 -req -in '" + folder + "server.csr' -CA '" + folder + "ca.pem' -CAkey '" +
                    folder + "ca.key' -CAcreateserial -out '" + folder + "server.pem' -days 2 -extfile '" + folder +
                    "server.ext'");
}

class HttpsServer {
public:
    // Starts the server; port() is 0 when it did not come up.
    explicit HttpsServer(const std::string& folder) : folder_(folder) {
        // An empty reply table is written before the child starts, so the script finds a readable
        // replies.json from its first request.
        replies(Json::Value(Json::objectValue));
        int out[2], in[2];
        // O_CLOEXEC keeps these pipe ends out of exec'd programs. dup2 does not copy that flag, so
        // the child still gets its stdin and stdout across execl.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        // In the child, stdout becomes the pipe the parent reads the port from and stdin the pipe
        // the parent holds. _exit(127) is reached only if execl fails.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(in[0], 0);
            const std::string script = VIZOR_TEST_SERVER_SCRIPT;
            const std::string cert = folder + "server.pem", key = folder + "server.key";
            const std::string table = folder + "replies.json", log = folder + "requests.log";
            ::execl(VIZOR_TEST_PYTHON3, "python3", script.c_str(), "--cert", cert.c_str(), "--key", key.c_str(),
                    "--replies", table.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        // The write end of the child's stdin stays open until the destructor closes it.
        stdin_ = in[1];
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~HttpsServer() {
        // Closes the child's stdin first, then sends SIGTERM and waits, so the child is reaped
        // before the object goes away.
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int port() const { return port_; }
    // host only changes the text of the URL, so tests can reach the same port by another name than
    // the one in the certificate.
    std::string base(const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + std::to_string(port_) + "/";
    }
    // The reply table: app_key -> {"status", "body" (text or JSON), "pad" (spaces added)}.
    void replies(const Json::Value& table) const {
        // Each call replaces the whole file.
        std::ofstream(folder_ + "replies.json") << Json::FastWriter().write(table);
    }
    // Every request logged so far, oldest first.
    std::vector<Json::Value> requests() const {
        std::vector<Json::Value> out;
        std::ifstream log(folder_ + "requests.log");
        std::string line;
        Json::Reader reader;
        while (std::getline(log, line)) {
            Json::Value v;
            // Lines that do not parse as JSON are skipped rather than ending the read.
            if (reader.parse(line, v)) out.push_back(v);
        }
        return out;
    }
    // Removing the file makes requests() return nothing until new requests are logged.
    void clearLog() const { std::filesystem::remove(folder_ + "requests.log"); }

private:
    std::string folder_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

}  // namespace vizor::test
