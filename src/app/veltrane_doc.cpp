/*
 * Holds the one open site with its fields, path, title and modified flag, and tells the window of
 * changes through two signals. New and opened documents both pass through Reset, which swaps the
 * whole state before announcing it. Saving changes only the path, flag and title, and only when
 * the file was written.
 */
#include "app/veltrane_doc.h"

#include "ftp/prompter.h"
#include "site/host_cache_file.h"
#include "site/sync_ftp_site.h"

#include <filesystem>

namespace {

std::string FileTitle(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

CVeltraneDoc::CVeltraneDoc(Prompter& prompter, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_site(std::make_unique<CSyncFtpSite>()),
      m_title(kDefaultTitle) {}

CVeltraneDoc::~CVeltraneDoc() = default;

// Destroys the former site, so references obtained from Site() end here, while the fields are
// assigned in place. DocumentChanged comes last, when listeners can read a complete new state.
void CVeltraneDoc::Reset(std::unique_ptr<CSyncFtpSite> site, SiteDocumentFields fields,
                         const std::string& path) {
    m_site = std::move(site);
    m_fields = std::move(fields);
    m_path = path;
    m_modified = false;
    SetTitle(path.empty() ? std::string(kDefaultTitle) : FileTitle(path));
    emit DocumentChanged();
}

void CVeltraneDoc::NewDocument() {
    Reset(std::make_unique<CSyncFtpSite>(), SiteDocumentFields{}, "");
}

bool CVeltraneDoc::OpenDocument(const std::string& path) {
    SiteRecord record;
    SiteDocumentFields fields;
    std::vector<std::string> messages;
    if (!LoadSiteDocument(path, record, fields, messages)) {
        for (const std::string& message : messages)
            m_prompter.Message(message, Prompter::Error, Prompter::Ok);
        // A failed load does not bring the previous document back; an empty one takes its place.
        NewDocument();
        return false;
    }
    auto site = std::make_unique<CSyncFtpSite>();
    site->SetRecord(record);
    Reset(std::move(site), std::move(fields), path);
    return true;
}

bool CVeltraneDoc::SaveDocument(const std::string& path) {
    std::vector<std::string> messages;
    if (!SaveSiteDocument(path, m_site->Record(), m_fields, messages)) {
        for (const std::string& message : messages)
            m_prompter.Message(message, Prompter::Error, Prompter::Ok);
        return false;
    }
    m_path = path;
    m_modified = false;
    SetTitle(FileTitle(path));
    return true;
}

// True means the caller may go on. An unmodified document passes without a question. "No" also
// passes but leaves the flag set, and anything other than yes or no stops the caller.
bool CVeltraneDoc::SaveModified(const std::function<std::string()>& choosePath) {
    if (!m_modified)
        return true;
    const Prompter::Answer answer = m_prompter.Message(m_title + " への変更を保存しますか?",
                                                       Prompter::Warning, Prompter::YesNoCancel);
    if (answer == Prompter::AnswerNo)
        return true;
    if (answer != Prompter::AnswerYes)
        return false;
    // The path is asked for only when the document has none; an empty choice counts as cancelling.
    const std::string path = m_path.empty() ? choosePath() : m_path;
    return !path.empty() && SaveDocument(path);
}

void CVeltraneDoc::SetTitle(const std::string& title) {
    m_title = title;
    emit TitleChanged();
}

void CVeltraneDoc::SetModified(bool modified) {
    m_modified = modified;
}

// The site and its fields stay, so the same content becomes an unnamed document and the next save
// asks for a name.
void CVeltraneDoc::ForgetPath() {
    m_path.clear();
    m_modified = false;
    SetTitle(kDefaultTitle);
}

void CVeltraneDoc::MarkModifiedAndNotify() {
    m_modified = true;
    emit DocumentChanged();
}

std::string CVeltraneDoc::CacheFilePath() const {
    return m_site->CacheFilePath(m_site->Mirror().localFolder);
}

bool CVeltraneDoc::CacheFileExists() const {
    // The folder is tested first, as the cache path is derived from it.
    return !m_site->Mirror().localFolder.empty() && HostCacheFileExists(CacheFilePath());
}

void CVeltraneDoc::ClearCache() {
    // If the file could not be cleared, the cache held by the site is kept too, and no message
    // appears.
    if (!CacheFileExists() || !ClearHostCacheFile(CacheFilePath()))
        return;
    // The manual view's session would write what it holds back at its logoff.
    m_site->DiscardCache();
    m_prompter.Message("ｷｬｯｼｭをｸﾘｱしました", Prompter::Information, Prompter::Ok);
}
