// FtpServ.txt: any file loads, and every preset can be taken.
#include "ftp/ftp_server_array.h"
#include "fuzz_check.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFtpServerArray servers;
    servers.Load(WriteFuzzFile(data, size));
    for (int i = 0; i <= servers.GetSize(); ++i)
        servers.GetAt(i);
    return 0;
}
