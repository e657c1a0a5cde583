#pragma once

#include "ftp/ftp.h"
#include "site/host_cache.h"
#include "site/site_record.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

class SystemClock;

// The host directory cache between the FTP session and the site: keeps the listings of the
// host folders it has seen, in memory and in a cache file beside the site's local files, and
// its own (virtual) current directory that every name is resolved against. A later run lists
// and enters cached folders without asking the host; the layer's own changes keep the cached
// listings up to date. With the cache switch off every operation goes straight to the session.
class VirtualFTPSite : public CFtp {
  public:
    VirtualFTPSite();
    // Saves the cache file when it changed.
    ~VirtualFTPSite() override;

    // Loads the cache file of `cacheFolder` (no file when empty), logs on and takes the host's
    // current directory as the virtual and the real one. A missing cache file leaves the cache
    // empty; so does a damaged one, refused whole with a log line.
    FtpResult Logon(const std::string& cacheFolder);
    FtpResult Logon() override;
    // Saves the cache file when it changed, then logs off. A file that cannot be written gets
    // an "ERR>" line and CacheSaveFailed.
    int Logoff() override;
    bool CacheSaveFailed() const { return m_bCacheSaveFailed; }

    // The virtual current directory; the host is not asked.
    FtpResult GetCurDir(std::string& dir) override;
    // Without `force` a cached folder is entered without asking the host. A folder the host
    // refuses is dropped from the cache.
    FtpResult ChangeDir(const std::string& name, bool force);
    FtpResult ChangeDir(const std::string& name) override;
    // Into a folder of the current one that the walk just listed or made. Where the folder's
    // own listing will tell whether it is there (MLSD), no CWD is sent, with or without the
    // cache; elsewhere as ChangeDir.
    FtpResult EnterListedDir(const std::string& name);
    // `fresh` lists from the host and replaces the cached listing. Otherwise a name is looked up
    // in its folder's cached listing (the folder is listed once when not cached), and no name
    // gives the current directory's cached listing. With the cache off a name gives its own
    // entry too (asked for alone where the host can answer so).
    FtpResult ListDir(const std::string& name, CFileEntryList& list, bool fresh);
    // Asks the host afresh (a cached listing may miss what someone else changed) and caches it.
    FtpResult ListFromHost(const std::string& name, CFileEntryList& list) {
        return ListDir(name, list, true);
    }
    FtpResult ListDir(const std::string& name, CFileEntryList& list) override;
    // The listing of the full path `folder` as the host gives it now; cached with the cache on.
    FtpResult ListFolderFromHost(const std::string& folder, CFileEntryList& list);
    // Whether the cache holds the full path `folder`: false with the cache off.
    bool HasCached(const std::string& folder) const {
        return CacheOn() && m_cache.Find(folder) != nullptr;
    }
    // A listing of the full path `folder` that another session of this run read from the host
    // just now, taken as if this one had (cached with the cache on).
    void TakeListing(const std::string& folder, const CFileEntryList& list) {
        if (CacheOn())
            StoreListed(folder, list);
    }

    // Downloads re-read the folder's listing afterwards; PutFile, after success, asks for the
    // uploaded file's own entry (the folder is read when it is not cached).
    FtpResult GetFile(const std::string& name, std::ostream& destination,
                      std::int64_t expectedSize = -1) override;
    FtpResult PutFile(const std::string& name, std::istream& source) override;
    FtpResult CopyToLocal(const std::string& name, const std::string& localPath,
                          std::int64_t expectedSize = -1) override;
    // With `update` the uploaded file is put into the folder's cached listing: from the local
    // file with the current time plus the known time difference when that is known (no host
    // listing), otherwise as the host lists that one file. The two-argument form updates.
    FtpResult CopyToHost(const std::string& name, const std::string& localPath, bool update);
    FtpResult CopyToHost(const std::string& name, const std::string& localPath) override;
    // What an upload to the full path `path` (by this session or another one) makes of the
    // cache: after a failure its folder is listed anew when next needed; after success the file
    // is put into the folder's cached listing as the update of CopyToHost does, for a file that
    // landed `late` ago.
    void NoteUpload(const std::string& path, const std::string& localPath, bool copied,
                    std::chrono::seconds late = {});
    // After downloads from the full path `folder` past the cache: its listing is read again, as
    // CopyToLocal does after its own, unless it was read from the host since the logon.
    void NoteDownloadsFrom(const std::string& folder);
    FtpResult RenameFile(const std::string& oldName, const std::string& newName) override;
    // The new folder goes into the cached listing, and its own listing is cached empty, without
    // asking the host; a refused creation reads the whole folder again.
    FtpResult MakeDir(const std::string& name) override;
    // The entry leaves its folder's cached listing; the host is not listed again.
    FtpResult DeleteFile(const std::string& name) override;
    FtpResult RemoveDir(const std::string& name) override;
    // Resolved against the virtual current directory like every other name.
    FtpResult ChangeMode(const std::string& name, int mode) override;

    // The full host path of `name` seen from `dir`, and its folder and leaf, with the host's
    // separator.
    std::string Join(const std::string& dir, const std::string& name) const;
    HostPathParts Split(const std::string& path) const;

    // The difference given directly by the site (host clock minus PC clock, seconds); it stays
    // known for the life of the object.
    void SetKnownTimeDifference(std::int32_t seconds);
    bool IsTimeDifferenceKnown() const { return m_bTimeDifferenceKnown; }
    std::int32_t KnownTimeDifference() const { return m_nKnownTimeDifference; }

    // The PC clock for time stamps and upload times; the machine's own unless a test sets one.
    void SetClock(SystemClock& clock) { m_pClock = &clock; }
    SystemClock& Clock() const { return *m_pClock; }

    // The cache file of this site's host and user in `folder`.
    std::string CacheFilePath(const std::string& folder) const;
    // Its name: the host, with the port when it is not the usual one, and the user.
    std::string CacheFileName() const;
    // Writes the cache file when the cache changed. 0 when it could not be written (never
    // shown to the person); the cache then stays changed.
    int SaveCache();
    bool IsCacheChanged() const { return m_cache.IsChanged(); }
    // Forgets every cached listing without writing the cache file; the next logon loads the
    // file again.
    void DiscardCache() { m_cache.Clear(); }
    const HostCache& Cache() const { return m_cache; }
    bool CacheOn() const { return m_bCacheHostListings != 0; }

    // Keep host listings in the cache file and serve repeated listings from it.
    std::int32_t m_bCacheHostListings = SiteRecord{}.cacheHostListings;

  private:
    std::string Resolve(const std::string& name) const;
    FtpResult ListOneName(const std::string& name, CFileEntryList& list);
    std::uint32_t Now() const;
    // Lists `folder` on the host and, when that succeeds, stores it as its cached listing.
    FtpResult RereadFolder(const std::string& folder);
    FtpResult RereadFolderOf(const std::string& path);
    // Caches the listing `list` of `folder` that was just read from the host.
    void StoreListed(const std::string& folder, const CFileEntryList& list);
    // Puts the host's entry of the file `path` into its folder's cached listing, asking for that
    // entry alone; lists the folder when it is not cached or the host cannot answer for one entry.
    FtpResult RefreshEntry(const std::string& path);
    // Caches the folder `path` just made, as an empty folder in its folder's cached listing;
    // false when that folder is not cached.
    bool PutNewFolderIntoCache(const std::string& path);
    // Drops the entry of `path` from its folder's cached listing.
    void ForgetEntry(const std::string& path);
    // ForgetEntry when `deleted` succeeded or found nothing there; whether it did.
    bool ForgetIfGone(const std::string& path, const FtpResult& deleted);
    void PutUploadIntoCache(const std::string& path, const std::string& localPath,
                            std::chrono::seconds late);

    SystemClock* m_pClock;
    HostCache m_cache;
    // The folders whose cached listing was read from the host since the logon.
    std::set<std::string> m_listedAnew;
    std::string m_strVirtualDir;
    std::string m_strRealDir;
    std::string m_strCacheFolder;
    bool m_bTimeDifferenceKnown = false;
    std::int32_t m_nKnownTimeDifference = 0;
    bool m_bCacheSaveFailed = false;
};
