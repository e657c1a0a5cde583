/*
 * Checks batches of URLs with libcurl's multi interface on the calling thread. Check queues the
 * URLs that have no stored result, keeps up to kParallel transfers running through Add, and hands
 * each one that ends to Finish, which either stores its result in m_known or starts a GET in place
 * of a refused HEAD. m_running owns the transfers, keyed by their easy handle. The stop flag is
 * read both by the loop and by the progress callback, so it ends queued and running checks alike.
 */
#include "tools/url_checker.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Only the status matters: the first bytes of a GET end the transfer.
std::size_t DiscardBody(char*, std::size_t, std::size_t, void*) {
    // Taking fewer bytes than were offered makes libcurl end with CURLE_WRITE_ERROR, which
    // FromCurl does not treat as a failure.
    return 0;
}

// A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK; a null flag lets it run
// on.
int StopProgress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<int>*>(stop);
    return flag && *flag ? 1 : 0;
}

bool IsHttp(const std::string& url) {
    return url.compare(0, 5, "http:") == 0 || url.compare(0, 6, "https:") == 0;
}

// A server that refuses HEAD may still serve GET.
bool RetryWithGet(long status) {
    return status == 405 || status == 501 || status == 403 || status == 400;
}

LinkCheck FromCurl(CURLcode code, long status, bool http) {
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return {1, "stopped"};
    if (code == CURLE_OPERATION_TIMEDOUT)
        return {2, "timeout"};
    if (code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR)
        return {2, "invalid response"};
    if (code == CURLE_TOO_MANY_REDIRECTS)
        return {1, "too many redirects"};
    // The write callback ends a GET after its first bytes: the status is in.
    if (code != CURLE_OK && code != CURLE_WRITE_ERROR)
        return {1, curl_easy_strerror(code)};
    // Only HTTP is judged by its status, so 404 gives result 1 with "HTTP 404"; for the other
    // schemes a transfer that ended without an error counts as found.
    if (http && (status < 200 || status > 299))
        return {1, "HTTP " + std::to_string(status)};
    return {0, {}};
}

} // namespace

struct UrlChecker::Request {
    std::string url;
    bool get = false;
    CURL* easy = nullptr;
    ~Request() {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

UrlChecker::UrlChecker(int connectTimeout, int dataTimeout, const std::atomic<int>* stop)
    : m_connectTimeout(connectTimeout), m_dataTimeout(dataTimeout), m_stop(stop) {
    static CurlGlobal global;
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
}

UrlChecker::~UrlChecker() {
    // The easy handles leave the multi handle first, then clear runs each Request's cleanup, and
    // only then does the multi handle go.
    for (auto& [easy, request] : m_running)
        curl_multi_remove_handle(m_multi, easy);
    m_running.clear();
    curl_multi_cleanup(m_multi);
}

void UrlChecker::Add(std::unique_ptr<Request> request) {
    CURL* easy = curl_easy_init();
    request->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltrane");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_connectTimeout));
    // No byte for the data time-out ends the check; so does the whole of both.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_dataTimeout));
    // With 10 and 30 seconds the whole check, redirects included, ends after 40 at the latest.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(m_connectTimeout + m_dataTimeout));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, DiscardBody);
    // libcurl calls the progress function only while progress is not switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, StopProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, m_stop);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp,gopher,file");
    // Narrower than the list above: a redirect to a file or gopher URL ends the check with an
    // error.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    if (IsHttp(request->url))
        curl_easy_setopt(easy, CURLOPT_NOBODY, request->get ? 0L : 1L);
    else
        // A real read of the first byte: FTP's size query alone does not tell a missing file.
        curl_easy_setopt(easy, CURLOPT_RANGE, "0-0");
    if (m_watch)
        m_watch(request->url);
    curl_multi_add_handle(m_multi, easy);
    m_running.emplace(easy, std::move(request));
}

void UrlChecker::Finish(Request& request, int code) {
    long status = 0;
    curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
    const bool http = IsHttp(request.url);
    // The get flag allows a single retry. Nothing is stored yet, and the loop in Check goes on
    // because the new request is in m_running.
    if (http && !request.get && code == CURLE_OK && RetryWithGet(status)) {
        auto retry = std::make_unique<Request>();
        retry->url = request.url;
        retry->get = true;
        Add(std::move(retry));
        return;
    }
    m_known[request.url] = FromCurl(static_cast<CURLcode>(code), status, http);
}

std::map<std::string, LinkCheck> UrlChecker::Check(const std::vector<std::string>& urls) {
    std::deque<std::string> waiting;
    for (const std::string& url : urls)
        if (!m_known.count(url) && std::find(waiting.begin(), waiting.end(), url) == waiting.end())
            waiting.push_back(url);
    while (!waiting.empty() || !m_running.empty()) {
        const bool stopped = m_stop && *m_stop;
        if (stopped)
            waiting.clear();
        while (!waiting.empty() && m_running.size() < kParallel) {
            auto request = std::make_unique<Request>();
            request->url = waiting.front();
            waiting.pop_front();
            Add(std::move(request));
        }
        int active = 0;
        curl_multi_perform(m_multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message may be gone once the handle is removed, so both values are copied out
            // first.
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(m_multi, easy);
            // Taking the node out frees a slot for the retry that Finish may add, and keeps the
            // request alive until the end of this pass.
            auto node = m_running.extract(easy);
            Finish(*node.mapped(), code);
        }
        // Setting the stop flag does not wake the poll, so the wait is capped at 100 ms.
        if (!m_running.empty())
            curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
    }
    // After a stop, URLs that were still waiting are absent from the results, while interrupted
    // ones appear as "stopped".
    std::map<std::string, LinkCheck> results;
    for (const std::string& url : urls)
        if (const auto known = m_known.find(url); known != m_known.end())
            results[url] = known->second;
    if (m_stop && *m_stop)
        // A check that a stop cut short is no result to keep.
        for (auto it = m_known.begin(); it != m_known.end();)
            it = it->second.reason == "stopped" ? m_known.erase(it) : std::next(it);
    return results;
}
