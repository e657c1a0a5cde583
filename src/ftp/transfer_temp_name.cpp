/*
 * Makes temporary file names from process id and counter, and recognises them again; both
 * functions must keep to the same pattern.
 */
#include "ftp/transfer_temp_name.h"

#include <atomic>
#include <cctype>
#include <unistd.h>

namespace {

constexpr std::string_view kPrefix = ".veltrane-";
constexpr std::string_view kSuffix = ".part";

bool AllDigits(std::string_view text) {
    // 18 digits fit a 64-bit long, so std::stol below cannot overflow there.
    if (text.empty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

std::string TransferTempName() {
    // Atomic, so threads of one process get different numbers.
    static std::atomic<unsigned> counter{0};
    return std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           std::string(kSuffix);
}

bool IsTransferTempName(std::string_view name, long* pid) {
    // The length test ensures that prefix and suffix do not overlap and something lies between
    // them.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
        !name.ends_with(kSuffix))
        return false;
    const std::string_view middle =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // "4711-0" splits into pid 4711 and counter 0.
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !AllDigits(middle.substr(0, dash)) ||
        !AllDigits(middle.substr(dash + 1)))
        return false;
    if (pid)
        *pid = std::stol(std::string(middle.substr(0, dash)));
    return true;
}
