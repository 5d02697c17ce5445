/*
 * Serves canned HTTP answers from a background thread so that client code can be tested against a
 * real socket. The constructor binds a loopback port and starts the thread, which accepts a
 * connection, reads one request, answers it and closes before taking the next. Test threads change
 * the answers and read the recorded paths under a mutex, while an atomic flag tells the waits to
 * end. The destructor sets that flag and joins the thread before the listening socket is closed.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Bounds how long a wait can miss the stop flag: poll returns after at most about this long and
// the flag is read again.
constexpr int kPollMilliseconds = 20;
constexpr size_t kMaxRequestBytes = 64 * 1024;

// Waits until `fd` is readable or the server stops; false when stopping.
bool waitReadable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, kPollMilliseconds);
        // A hangup or a socket error also counts as ready, so the caller's next recv is what finds
        // out that the client left. A timeout goes round the loop again.
        if (ready > 0) return true;
    }
    return false;
}

// False when the client went away or the server stops.
bool sendAll(int fd, const std::string& bytes, const std::atomic<bool>& stopping) {
    size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE, which would end the whole test process. One send may take part of the bytes,
        // hence the loop.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, so parallel
    // test runs don't collide.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the thread uses listenFd_ without a lock. If setup failed there is no
    // thread, and listenFd_ stays -1.
    thread_ = std::thread(&LocalHttpServer::serve, this);
}

LocalHttpServer::~LocalHttpServer() {
    // The order matters: set the flag, wait for the thread, then close the socket it was polling.
    // After a failed setup the thread isn't joinable and there is nothing to close.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::respondWith(int status, std::string body, Mode mode, std::string extraHeaders) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    mode_ = mode;
    extraHeaders_ = std::move(extraHeaders);
}

void LocalHttpServer::respondTo(const std::string& path, int status, std::string body, std::string extraHeaders) {
    std::lock_guard<std::mutex> lock(mutex_);
    pathAnswers_[path] = Answer{status, std::move(body), std::move(extraHeaders)};
}

std::vector<std::string> LocalHttpServer::requestPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
}

void LocalHttpServer::serve() {
    while (waitReadable(listenFd_, stopping_)) {
        const int connection = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        handle(connection);
        ::close(connection);
    }
}

void LocalHttpServer::handle(int connection) {
    std::string request;
    char buffer[4096];
    // Searches the whole text again after each read, so a blank line split across two reads is
    // still found.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        if (!waitReadable(connection, stopping_)) return;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const size_t first = request.find(' ');
    const size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    int status;
    std::string body;
    Mode mode;
    std::string extra;
    {
        // Copies the settings under the lock and sends without it, so a slow or silent answer
        // doesn't block a test that calls respondWith or requestPaths.
        std::lock_guard<std::mutex> lock(mutex_);
        const std::string path =
            second == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1);
        // Recorded before anything is sent: a client that has its answer can count on finding its
        // path in requestPaths.
        if (second != std::string::npos) paths_.push_back(path);
        status = status_;
        body = body_;
        mode = mode_;
        extra = extraHeaders_;
        const auto answer = pathAnswers_.find(path);
        if (answer != pathAnswers_.end()) {
            status = answer->second.status;
            body = answer->second.body;
            mode = Mode::Answer;
            extra = answer->second.extraHeaders;
        }
    }
    switch (mode) {
        case Mode::NeverAnswer:
            // Silent until the client gives up (it closes: readable with nothing to read) or the test ends.
            while (waitReadable(connection, stopping_)) {
                if (::recv(connection, buffer, sizeof buffer, 0) <= 0) return;
            }
            return;
        case Mode::CloseWithoutAnswer: return;
        case Mode::Answer:
        case Mode::CloseMidBody:
        case Mode::Trickle: break;
    }
    // Content-Length is the full body size in CloseMidBody too, which is how the client can tell
    // that the body was cut short.
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " Test\r\nContent-Type: text/plain\r\n" +
                             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra +
                             "\r\n";
    sendAll(connection, head, stopping_);
    if (mode == Mode::Trickle) {
        for (size_t i = 0; i < body.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTrickleMilliseconds));
            if (!sendAll(connection, body.substr(i, 1), stopping_)) return;
        }
        return;
    }
    // Half is rounded down: of a 5-byte body, CloseMidBody sends 2 bytes.
    sendAll(connection, mode == Mode::CloseMidBody ? body.substr(0, body.size() / 2) : body, stopping_);
}
