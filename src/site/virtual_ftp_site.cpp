#include "site/virtual_ftp_site.h"

VirtualFTPSite::VirtualFTPSite() = default;
