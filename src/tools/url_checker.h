#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The result of checking one link: 0 found (or not checked), 1 missing or failed, 2 no answer
// in time or an answer that is not valid.
struct LinkCheck {
    int result = 0;
    std::string reason; // empty when found
};

// Checks http, https, ftp, gopher and file URLs with libcurl: HEAD (GET where a server refuses
// HEAD), redirects followed up to a limit, several URLs at once with the connections kept per
// host, each URL checked once for the checker's life. Used by one thread at a time.
class UrlChecker {
  public:
    // Time-outs in seconds; a set `stop` ends the checks under way.
    UrlChecker(int connectTimeout, int dataTimeout, const std::atomic<int>* stop);
    ~UrlChecker();
    UrlChecker(const UrlChecker&) = delete;
    UrlChecker& operator=(const UrlChecker&) = delete;

    // Shown before the URL's check starts: its server and object.
    void SetWatch(std::function<void(const std::string& url)> watch) { m_watch = std::move(watch); }
    // The results of `urls`, from the ones known or checked now.
    std::map<std::string, LinkCheck> Check(const std::vector<std::string>& urls);

    static constexpr int kParallel = 8;
    static constexpr int kMaxRedirects = 10;

  private:
    struct Request;
    void Add(std::unique_ptr<Request> request);
    void Finish(Request& request, int code);

    int m_connectTimeout;
    int m_dataTimeout;
    const std::atomic<int>* m_stop;
    std::function<void(const std::string&)> m_watch;
    void* m_multi;
    std::map<std::string, LinkCheck> m_known;
    std::map<void*, std::unique_ptr<Request>> m_running;
};
