#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A tiny HTTP server on 127.0.0.1 (a port the system picks) for tests: one connection at a time,
/// answering every request the same configured way and recording each request's path.
class LocalHttpServer {
public:
    enum class Mode {
        Answer,              ///< status line, Content-Length and the body
        NeverAnswer,         ///< reads the request and keeps the connection silent
        CloseWithoutAnswer,  ///< reads the request and closes
        CloseMidBody,        ///< announces the body's length but sends only half of it
        Trickle,             ///< sends the body one byte every kTrickleMilliseconds
    };
    static constexpr int kTrickleMilliseconds = 100;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isListening() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = std::string()) const;

    /// `extraHeaders`: whole header lines, each ending in "\r\n".
    void respondWith(int status, std::string body, Mode mode = Mode::Answer, std::string extraHeaders = {});
    /// Answers requests for exactly `path` this way instead (a plain answer).
    void respondTo(const std::string& path, int status, std::string body, std::string extraHeaders = {});
    /// The path of every request received so far, in order.
    std::vector<std::string> requestPaths() const;

private:
    void serve();
    void handle(int connection);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::string extraHeaders_;
    Mode mode_ = Mode::Answer;
    struct Answer {
        int status;
        std::string body;
        std::string extraHeaders;
    };
    std::map<std::string, Answer> pathAnswers_;
    std::vector<std::string> paths_;
    std::thread thread_;
};
