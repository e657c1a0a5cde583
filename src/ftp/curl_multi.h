#pragma once

#include <atomic>
#include <memory>

// Runs the requests of one libcurl easy handle on a multi handle of its own, instead of
// curl_easy_perform: libcurl 7.88 sometimes leaves an FTP transfer with nothing to wait on
// after the passive reply and then sits out its whole one-second poll before it connects the
// data connection. The next turn comes at once when libcurl has nothing to wait on, and a
// short cap on each wait bounds any other miss; the wait still returns at once when a socket
// is ready. The multi handle keeps the control connection between requests.
class CurlMulti {
  public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    // Runs the request set up on `easy` to its end; returns its CURLcode. The handle stays
    // attached afterwards, so that libcurl still reports its connection (CURLINFO_ACTIVESOCKET)
    // until the next request or the end of this object. A set `interrupted` ends it within a
    // turn of the loop (CURLE_ABORTED_BY_CALLBACK).
    int Perform(void* easy, const std::atomic<bool>* interrupted);

  private:
    void Detach();
    int Run(const std::atomic<bool>* interrupted);

    struct MultiDeleter {
        void operator()(void* multi) const;
    };
    std::unique_ptr<void, MultiDeleter> m_multi;
    void* m_attached = nullptr;
};
