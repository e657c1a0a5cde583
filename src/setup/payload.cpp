/*
 * Supplies the files setup installs, read from Qt resources under :/payload/ or, for the sample
 * site, generated in memory. MySiteFileName then gives the names they are written under.
 */
#include "setup/payload.h"

#include "site/site_document.h"
#include "site/site_record.h"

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

// `files` is left untouched when the group does not exist, but holds the files read so far when
// one cannot be opened. Subfolders are not descended into.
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
        // Only a PROGRAMS file without a dot is executable: veltrane is, readme.txt is not.
        files.push_back({info.fileName().toStdString(), bytes.toStdString(),
                         group == "PROGRAMS" && !info.fileName().contains('.')});
    }
    return true;
}

PayloadFile SampleSiteDocument(const std::string& localFolder) {
    SiteRecord site;
    site.connection.host = "ftp.example.com";
    site.connection.user = "anonymous";
    site.mirror.hostFolder = "/pub";
    site.mirror.localFolder = localFolder;
    site.mirror.referenceSide = 1;
    site.mirror.noCopyToHost = 1;
    site.mirror.noDeleteFiles = 1;
    site.mirror.noDeleteDirs = 1;
    SiteDocumentFields fields;
    fields.registeredName = "サンプル";
    fields.loaded = true;
    // This name must match a row of kMySiteNames, which turns it into サンプル.vlt.
    return {"SAMPLE.VLT", WriteSiteDocument(site, fields), false};
}

// The table's spelling wins, so mysite.txt is written as MYSITE.TXT.
std::string MySiteFileName(const std::string& payloadName) {
    for (const NamePair& pair : kMySiteNames)
        if (strcasecmp(pair.payloadName, payloadName.c_str()) == 0)
            return pair.fileName;
    return payloadName;
}
