// FTP reply lines and the names servers send: a PWD folder written back as a reply reads the
// same; a UTF-8 name that can be sent goes to the wire and back unchanged.
#include "ftp/ftp_error.h"
#include "ftp/host_names.h"
#include "fuzz_check.h"

namespace {

std::string PwdReply(const std::string& folder) {
    std::string reply = "257 \"";
    for (const char c : folder)
        reply += c == '"' ? std::string("\"\"") : std::string(1, c);
    return reply + "\" is the current directory";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string folder = FolderOfPwdReply(line);
    FUZZ_CHECK(FolderOfPwdReply(PwdReply(folder)) == folder);
    for (const int code : {226, 450, 550})
        IsEmptyFolderReply(code, line);
    IsPlainAbsolutePath(line);
    for (const bool utf8Server : {false, true}) {
        std::string name, wire;
        // CR, LF and NUL end a command, so no name holding them is ever sent.
        const bool sendable =
            line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
        if (FromWireName(line, utf8Server, name) && utf8Server && sendable) {
            FUZZ_CHECK(ToWireName(name, utf8Server, wire));
            FUZZ_CHECK(wire == line);
        }
    }
    return 0;
}
