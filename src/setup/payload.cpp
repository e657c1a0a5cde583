#include "setup/payload.h"

#include "site/site_document.h"
#include "site/sync_ftp_site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <strings.h>

namespace {

struct NamePair {
    const char* payloadName;
    const char* fileName;
};
constexpr NamePair kMySiteNames[] = {
    {"SAMPLE.VLT", "サンプル.vlt"},
    {"MYSITE.TXT", "MYSITE.TXT"},
};

} // namespace

bool ReadPayloadGroup(const std::string& group, std::vector<PayloadFile>& files) {
    const QDir dir(":/payload/" + QString::fromStdString(group));
    if (!dir.exists())
        return false;
    files.clear();
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        files.push_back({info.fileName().toStdString(), bytes.toStdString(),
                         group == "PROGRAMS" && !info.fileName().contains('.')});
    }
    return true;
}

PayloadFile SampleSiteDocument(const std::string& localFolder) {
    CSyncFtpSite site;
    SiteDocumentFields fields;
    ResetToNewSite(site, fields);
    fields.registeredName = "サンプル";
    fields.loaded = true;
    site.m_strHost = "ftp.example.com";
    site.m_strUser = "anonymous";
    site.m_strHostFolder = "/pub";
    site.m_strLocalFolder = localFolder;
    site.m_nReferenceSide = 1;
    site.m_bNoCopyToHost = 1;
    site.m_bNoDeleteFiles = 1;
    site.m_bNoDeleteDirs = 1;
    return {"SAMPLE.VLT", WriteSiteDocument(site, fields), false};
}

std::string MySiteFileName(const std::string& payloadName) {
    for (const NamePair& pair : kMySiteNames)
        if (strcasecmp(pair.payloadName, payloadName.c_str()) == 0)
            return pair.fileName;
    return payloadName;
}
