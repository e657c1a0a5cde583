#include "ftp/curl_multi.h"

#include <curl/curl.h>

namespace {

// Longest idle wait between two turns of libcurl's state machine.
constexpr int kPollCapMs = 10;
// Turns in a row that may find libcurl with nothing to wait on before a wait sits out the cap.
constexpr int kIdleTurns = 4;

// As curl_easy_perform reports a failure of its own multi handle.
CURLcode EasyCodeFor(CURLMcode code) {
    return code == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
}

} // namespace

void CurlMulti::MultiDeleter::operator()(void* multi) const {
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

CurlMulti::CurlMulti() : m_multi(curl_multi_init()) {}

// Detaching comes before m_multi is destroyed. The easy handle must therefore still exist here,
// and likewise at the next Perform, which detaches it too.
CurlMulti::~CurlMulti() {
    Detach();
}

void CurlMulti::Detach() {
    if (m_attached)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi.get()),
                                 static_cast<CURL*>(m_attached));
    m_attached = nullptr;
}

int CurlMulti::Perform(void* easy, const std::atomic<bool>* interrupted) {
    Detach();
    if (!m_multi)
        return CURLE_OUT_OF_MEMORY;
    const CURLMcode added =
        curl_multi_add_handle(static_cast<CURLM*>(m_multi.get()), static_cast<CURL*>(easy));
    if (added != CURLM_OK)
        return EasyCodeFor(added);
    m_attached = easy;
    return Run(interrupted);
}

int CurlMulti::Run(const std::atomic<bool>* interrupted) {
    CURLM* multi = static_cast<CURLM*>(m_multi.get());
    int idle = 0;
    for (;;) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        if (code == CURLM_OK && !running)
            break;
        // The miss of the passive reply: with nothing to wait on, curl_multi_wait returns at
        // once and the next turn connects. Only a few such turns in a row: a wait without a
        // socket (a timer) sits out the cap rather than spin.
        int ready = 0;
        if (code == CURLM_OK)
            code = idle < kIdleTurns ? curl_multi_wait(multi, nullptr, 0, kPollCapMs, &ready)
                                     : curl_multi_poll(multi, nullptr, 0, kPollCapMs, &ready);
        idle = ready == 0 ? idle + 1 : 0;
        if (code != CURLM_OK)
            return EasyCodeFor(code);
        if (interrupted && *interrupted)
            return CURLE_ABORTED_BY_CALLBACK;
    }
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued))
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_attached)
            return message->data.result;
    return CURLE_BAD_FUNCTION_ARGUMENT;
}
