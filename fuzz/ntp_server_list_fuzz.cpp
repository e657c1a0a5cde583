// NtpServ.txt: no empty name and no comment is taken for a server.
#include "clock/ntp_server_list.h"
#include "fuzz_check.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::string& name : ReadNtpServerNames(WriteFuzzFile(data, size)))
        FUZZ_CHECK(!name.empty() && name[0] != ';');
    return 0;
}
