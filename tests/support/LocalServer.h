/*
 * Answers HTTP requests from a table of handlers and keeps counts that a test can wait on. The
 * accept thread gives each connection a thread of its own, which reads the request head, counts
 * it, waits while its path is held, and then looks up the route and writes the reply. One mutex
 * guards routes, counts and holds, with one condition variable for arrivals and another for
 * releases. Because the route is looked up after the wait, a test can change an answer while its
 * request is held.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the network and promotion tests: fixed answers
// by path, request counts, and a way to hold every answer back until the test lets it go.
// One thread per connection, so a held answer never blocks another request.

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace duet::test {

struct LocalResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Without a length the body ends when the connection closes.
    bool announceLength = true;
};

class LocalServer {
public:
    using Handler = std::function<LocalResponse()>;

    LocalServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname() reads back below, so
        // servers running side by side do not collide.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("LocalServer: cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // The order matters. Held answers go first, or their threads could never be joined. stopping_
    // is set before the shutdown makes accept fail, so the loop leaves instead of retrying. Once
    // the acceptor is joined, no new connection threads can appear.
    ~LocalServer() {
        releaseAnswers();
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            // The threads are moved out and joined without the lock, since those still running
            // need it in respond().
            connections.swap(connections_);
        }
        for (auto& c : connections)
            c.join();
    }

    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/", the form of the promotion service's base address.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Paths are written without a leading slash, here and as keys for routes, hits and holds.
    std::string address(const std::string& path) const { return base() + path; }

    void route(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(handler);
    }
    void serve(const std::string& path, int status, std::string body) {
        // The lambda owns copies of the status and body, so the answer can be given any number of
        // times.
        route(path, [status, body] { return LocalResponse{status, body, {}, true}; });
    }
    void serveBytes(const std::string& path, std::vector<uint8_t> bytes) {
        serve(path, 200, std::string(bytes.begin(), bytes.end()));
    }

    // Counts held requests and those that ended in 404 too; a path never asked for gives 0.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto found = hits_.find(path);
        return found == hits_.end() ? 0 : found->second;
    }

    // Answers wait (all of them, or those for one path) until released.
    void holdAnswers() {
        std::lock_guard lock(mutex_);
        holdAll_ = true;
    }
    void holdAnswers(const std::string& path) {
        std::lock_guard lock(mutex_);
        heldPaths_.insert(path);
    }
    // Lifts both kinds of hold, while the version for one path leaves a hold on everything in
    // force.
    void releaseAnswers() {
        {
            std::lock_guard lock(mutex_);
            holdAll_ = false;
            heldPaths_.clear();
        }
        released_.notify_all();
    }
    void releaseAnswers(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            heldPaths_.erase(path);
        }
        released_.notify_all();
    }
    // Blocks until `count` requests in all have arrived (held ones included), or the real
    // timeout passes.
    bool waitForRequests(int count, std::chrono::milliseconds timeout) {
        // total_ runs from the server's start over all paths, so a caller waiting for new requests
        // has to add those already made. Returns false on timeout.
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] { return total_ >= count; });
    }

private:
    void acceptLoop() {
        for (;;) {
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                // A failed accept ends the loop only during destruction; otherwise it tries again.
                if (stopping_) return;
                continue;
            }
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] { answer(connection); });
        }
    }

    // Reads up to the blank line after the headers, or 64 KiB, and ignores any body. "GET
    // /promo.png?x=1 HTTP/1.1" gives "promo.png": the slash and the query are cut off. A request
    // it can't read gives an empty path.
    static std::string requestPath(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return {};
            request.append(buffer, size_t(n));
            // Not HTTP (a TLS hello, say): answer at once rather than wait for a blank line
            // that never comes.
            if (!std::isupper(static_cast<unsigned char>(request[0]))) return {};
        }
        auto start = request.find(' ');
        auto end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return {};
        std::string target = request.substr(start + 2, end - start - 2); // without the "/"
        return target.substr(0, target.find('?'));
    }

    LocalResponse respond(const std::string& path) {
        std::unique_lock lock(mutex_);
        // Counted before the wait, so waitForRequests() sees a request whose answer is still held.
        ++hits_[path];
        ++total_;
        arrived_.notify_all();
        released_.wait(lock, [&] { return !holdAll_ && !heldPaths_.count(path); });
        auto found = routes_.find(path);
        Handler handler = found == routes_.end() ? Handler() : found->second;
        // The handler is a copy and runs unlocked, so it may call the server's own methods without
        // deadlock.
        lock.unlock();
        return handler ? handler() : LocalResponse{404, "not found", {}, true};
    }

    void answer(int connection) {
        auto response = respond(requestPath(connection));
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        if (response.announceLength)
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (sendAll(connection, head)) sendAll(connection, response.body);
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }

    static bool sendAll(int connection, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // process.
            ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the accept thread reads it without the mutex.
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable arrived_;
    bool holdAll_ = false;
    std::set<std::string> heldPaths_;
    int total_ = 0;
    std::map<std::string, Handler> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> connections_;
};

} // namespace duet::test
