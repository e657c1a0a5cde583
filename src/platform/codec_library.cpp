/*
 * Asks the loaded glibc for its version at run time, not the headers compiled against.
 */
#include "platform/codec_library.h"

#include <gnu/libc-version.h>

std::string CodecLibraryVersionText() {
    return std::string("GNU C Library ") + gnu_get_libc_version();
}
