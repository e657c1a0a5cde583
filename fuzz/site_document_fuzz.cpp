// Site documents mailed between colleagues: what is read and written back reads the same.
#include "fuzz_check.h"
#include "site/site_document.h"
#include "site/site_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SiteRecord site;
    SiteDocumentFields doc;
    std::vector<std::string> messages;
    if (!ReadSiteDocument(std::string(reinterpret_cast<const char*>(data), size), site, doc,
                          messages))
        return 0;
    const std::string written = WriteSiteDocument(site, doc);
    SiteDocumentFields again;
    FUZZ_CHECK(ReadSiteDocument(written, site, again, messages));
    FUZZ_CHECK(WriteSiteDocument(site, again) == written);
    return 0;
}
