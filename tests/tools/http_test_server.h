/*
 * Answers HTTP requests on the loopback address with fixed replies chosen by path, and keeps a log
 * of what was asked. One thread accepts connections and gives each client a thread of its own,
 * which reads requests, logs them and writes the replies. The request log is shared under a mutex,
 * while the stop flag and the connection count are atomic. Waits are cut into 20 ms polls so that
 * the destructor can end the threads by setting the flag and joining them.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 for link checks, with keep-alive so that connection
// reuse shows in Connections(). Paths:
//   /ok...      200
//   /moved      301 to /ok.html          /loop   302 to itself
//   /nohead     405 for HEAD, 200 for GET
//   anything else 404
class HttpTestServer {
  public:
    HttpTestServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the system picks a free one and getsockname reads it back. If a
        // step fails, the constructor returns with Port() at 0 and no thread started.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) ||
            listen(m_listener, 64) ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length))
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~HttpTestServer() {
        m_stop = true;
        // The accepting thread is joined first because it is the one that adds to m_clients. Only
        // after that can the list be walked without a lock.
        if (m_thread.joinable())
            m_thread.join();
        for (std::thread& t : m_clients)
            t.join();
        close(m_listener);
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // "HEAD /ok.html", in the order received.
    std::vector<std::string> Requests() const {
        // The copy is made while the lock is held, so the caller's list does not change when more
        // requests arrive.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int Connections() const { return m_connections; }

  private:
    void Serve() {
        pollfd fd{m_listener, POLLIN, 0};
        while (!m_stop) {
            if (poll(&fd, 1, 20) <= 0)
                continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // Counted before the client's thread starts, so whoever has received an answer already
            // finds its connection in Connections().
            ++m_connections;
            m_clients.emplace_back([this, client] { Talk(client); });
        }
    }

    void Talk(int client) {
        // The buffer outlives a single request. Whatever follows the blank line is kept as the
        // start of the next request, so this suits requests without a body, such as GET and HEAD.
        std::string buffer;
        while (!m_stop) {
            const std::size_t end = buffer.find("\r\n\r\n");
            if (end == std::string::npos) {
                pollfd fd{client, POLLIN, 0};
                if (poll(&fd, 1, 20) <= 0)
                    continue;
                char chunk[4096];
                const ssize_t got = read(client, chunk, sizeof chunk);
                // Zero means the client closed its end; a negative value is a read error. Both end
                // the conversation.
                if (got <= 0)
                    break;
                buffer.append(chunk, got);
                continue;
            }
            const std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            const std::string line = head.substr(0, head.find("\r\n"));
            const std::string method = line.substr(0, line.find(' '));
            const std::size_t pathStart = line.find(' ') + 1;
            // In "HEAD /ok.html HTTP/1.1" the path starts at 5 and the next space is at 13, which
            // leaves the 8 characters "/ok.html".
            const std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);
            {
                // Logged before the answer is written, so a client that has its answer finds the
                // request in Requests().
                std::lock_guard lock(m_mutex);
                m_requests.push_back(method + " " + path);
            }
            const std::string answer = Answer(method, path);
            if (write(client, answer.data(), answer.size()) < 0)
                break;
        }
        close(client);
    }

    static std::string Answer(const std::string& method, const std::string& path) {
        std::string status = "404 Not Found", extra;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (path.rfind("/ok", 0) == 0)
            status = "200 OK";
        else if (path == "/moved")
            status = "301 Moved Permanently", extra = "Location: /ok.html\r\n";
        else if (path == "/loop")
            status = "302 Found", extra = "Location: /loop\r\n";
        else if (path == "/nohead")
            status = method == "HEAD" ? "405 Method Not Allowed" : "200 OK";
        const std::string body = method == "HEAD" ? "" : "hello";
        // HEAD announces the 5 bytes of "hello" but sends none, as HTTP asks; a client reusing the
        // connection must not wait for them.
        return "HTTP/1.1 " + status + "\r\n" + extra +
               "Content-Length: " + std::to_string(method == "HEAD" ? 5 : body.size()) +
               "\r\n\r\n" + body;
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    // Mutable so that the const Requests() can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
    std::vector<std::thread> m_clients;
};
