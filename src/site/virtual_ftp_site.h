#pragma once

#include "ftp/ftp.h"

#include <cstdint>

// The host directory cache between the FTP session and the site: keeps the listings of the
// host folders it has seen, in memory and in a cache file beside the site's local files.
class VirtualFTPSite : public CFtp {
  public:
    VirtualFTPSite();

    // Keep host listings in the cache file and serve repeated listings from it.
    std::int32_t m_bCacheHostListings = 1;
};
