#pragma once

#include "site/site_document.h"

#include <QObject>

#include <functional>

#include <memory>
#include <string>

class CSyncFtpSite;
class Prompter;

// The one site document of the program: the document's own fields and the site object it
// owns. New and open replace the site object; a failed open leaves a new, empty site.
class CVeltraneDoc : public QObject {
    Q_OBJECT
  public:
    // Messages of opening, saving and clearing the cache go to `prompter`.
    explicit CVeltraneDoc(Prompter& prompter, QObject* parent = nullptr);
    ~CVeltraneDoc() override;

    static constexpr char kDefaultTitle[] = "新規FTPｻｲﾄ";

    // A new, empty, unloaded site titled "新規FTPｻｲﾄ".
    void NewDocument();
    // Reads `path`. On failure the reasons are shown in order and the document is new again.
    bool OpenDocument(const std::string& path);
    // Writes under `path`, which becomes the document's path; false with the reason shown.
    bool SaveDocument(const std::string& path);
    // When modified, asks "%1 への変更を保存しますか?": Yes saves (through `choosePath` when
    // the document has no path yet; an empty answer cancels), No discards, Cancel keeps it.
    // True when the caller may go on.
    bool SaveModified(const std::function<std::string()>& choosePath);

    CSyncFtpSite& Site() { return *m_site; }
    const CSyncFtpSite& Site() const { return *m_site; }
    SiteDocumentFields& Fields() { return m_fields; }
    const SiteDocumentFields& Fields() const { return m_fields; }

    const std::string& PathName() const { return m_path; }
    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title);
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);
    // The document keeps its site but no longer names a file: untitled and unchanged.
    void ForgetPath();
    // After the site was edited: modified, and the views show the change.
    void MarkModifiedAndNotify();

    // Command 3015: the site's host cache file in its local folder.
    std::string CacheFilePath() const;
    bool CacheFileExists() const;
    void ClearCache();

  signals:
    // A document was created or opened: the views show the new site.
    void DocumentChanged();
    void TitleChanged();

  private:
    void Reset(std::unique_ptr<CSyncFtpSite> site, SiteDocumentFields fields,
               const std::string& path);

    Prompter& m_prompter;
    std::unique_ptr<CSyncFtpSite> m_site;
    SiteDocumentFields m_fields;
    std::string m_path;
    std::string m_title;
    bool m_modified = false;
};
