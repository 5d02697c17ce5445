#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kPollMilliseconds = 20;
constexpr size_t kMaxRequestBytes = 64 * 1024;

// Waits until `fd` is readable or the server stops; false when stopping.
bool waitReadable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, kPollMilliseconds);
        if (ready > 0) return true;
    }
    return false;
}

void sendAll(int fd, const std::string& bytes, const std::atomic<bool>& stopping) {
    size_t sent = 0;
    while (sent < bytes.size() && !stopping) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client went away
        sent += static_cast<size_t>(n);
    }
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&LocalHttpServer::serve, this);
}

LocalHttpServer::~LocalHttpServer() {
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
        std::lock_guard<std::mutex> lock(mutex_);
        if (second != std::string::npos) paths_.push_back(request.substr(first + 1, second - first - 1));
        status = status_;
        body = body_;
        mode = mode_;
        extra = extraHeaders_;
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
        case Mode::CloseMidBody: break;
    }
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " Test\r\nContent-Type: text/plain\r\n" +
                             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra +
                             "\r\n";
    sendAll(connection, head, stopping_);
    sendAll(connection, mode == Mode::CloseMidBody ? body.substr(0, body.size() / 2) : body, stopping_);
}
