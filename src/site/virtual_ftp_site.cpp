#include "site/virtual_ftp_site.h"

#include "ftp/transport_scheme.h"
#include "platform/system_clock.h"
#include "site/host_cache_file.h"

VirtualFTPSite::VirtualFTPSite()
    : m_pClock(&RealSystemClock()),
      m_cache(static_cast<std::uint32_t>(RealSystemClock().NowSeconds())) {}

VirtualFTPSite::~VirtualFTPSite() {
    if (CacheOn())
        SaveCache();
}

FtpResult VirtualFTPSite::Logon(const std::string& cacheFolder) {
    if (!CacheOn())
        return CFtp::Logon();
    m_strCacheFolder = cacheFolder;
    m_bCacheSaveFailed = false;
    m_cache.Clear();
    m_listedAnew.clear();
    std::string bytes;
    const std::string path = m_strCacheFolder.empty() ? std::string() : CacheFilePath(cacheFolder);
    if (!path.empty() && ReadHostCacheFile(path, bytes) && !m_cache.Deserialize(bytes))
        Log(path, " は壊れているので使いません。ﾎｽﾄから一覧を取り直します。");
    if (FtpResult loggedOn = CFtp::Logon(); !loggedOn)
        return loggedOn;
    std::string dir;
    if (CFtp::GetCurDir(dir))
        m_strVirtualDir = m_strRealDir = dir;
    return {};
}

FtpResult VirtualFTPSite::Logon() {
    return Logon(std::string());
}

int VirtualFTPSite::Logoff() {
    if (CacheOn() && !SaveCache() && !m_strCacheFolder.empty()) {
        m_bCacheSaveFailed = true;
        Log("ERR>", CacheFilePath(m_strCacheFolder), " にｷｬｯｼｭを保存できません。");
    }
    return CFtp::Logoff();
}

FtpResult VirtualFTPSite::GetCurDir(std::string& dir) {
    if (!CacheOn())
        return CFtp::GetCurDir(dir);
    dir = m_strVirtualDir;
    return dir.empty() ? FtpResult{FtpCause::NotLoggedOn} : FtpResult();
}

FtpResult VirtualFTPSite::ChangeDir(const std::string& name, bool force) {
    // A walk only goes up into a folder it came down from.
    if (!CacheOn())
        return name == ".." ? CFtp::ChangeToParent() : CFtp::ChangeDir(name);
    // The current directory is a cache key: "www/" must not enter a folder apart from "www".
    const std::string path = WithoutTrailingSeparator(Resolve(name), m_chSeparator);
    if (!force && m_cache.Holds(path)) {
        m_strVirtualDir = path;
        return {};
    }
    FtpResult changed = CFtp::ChangeDir(path);
    if (!changed) {
        m_cache.Remove(path, Now());
        return changed;
    }
    m_strVirtualDir = m_strRealDir = path;
    return changed;
}

FtpResult VirtualFTPSite::ChangeDir(const std::string& name) {
    return ChangeDir(name, false);
}

FtpResult VirtualFTPSite::EnterListedDir(const std::string& name) {
    if (!CacheOn())
        return CFtp::EnterListedFolder(name);
    if (!ListsByPath())
        return ChangeDir(name, false);
    // As into a cached folder: its listing, cached or not, names its path.
    m_strVirtualDir = WithoutTrailingSeparator(Resolve(name), m_chSeparator);
    return {};
}

FtpResult VirtualFTPSite::ListDir(const std::string& name, CFileEntryList& list, bool fresh) {
    if (!CacheOn())
        return name.empty() ? CFtp::ListDir(name, list) : ListOneName(name, list);
    if (fresh) {
        if (m_strVirtualDir != m_strRealDir)
            if (FtpResult entered = ChangeDir(m_strVirtualDir, true); !entered)
                return entered;
        const std::string path =
            name.empty() ? m_strVirtualDir : WithoutTrailingSeparator(Resolve(name), m_chSeparator);
        FtpResult listed = CFtp::ListDir(path, list);
        if (!listed) {
            m_cache.Remove(path, Now());
            return listed;
        }
        StoreListed(path, list);
        return listed;
    }
    const HostPathParts parts =
        name.empty() ? HostPathParts{m_strVirtualDir, {}} : Split(Resolve(name));
    if (const CFileEntryList* cached = m_cache.Find(parts.folder)) {
        list.CopyFrom(*cached);
    } else {
        if (FtpResult listed = CFtp::ListDir(parts.folder, list); !listed)
            return listed;
        StoreListed(parts.folder, list);
    }
    if (!name.empty())
        list.KeepOnly(parts.leaf);
    return {};
}

// A name stands for its own entry, as with the cache: a listing of a file's path is refused by
// MLSD servers and answered by others with their own ideas of what it lists.
FtpResult VirtualFTPSite::ListOneName(const std::string& name, CFileEntryList& list) {
    list.RemoveAll();
    CFileEntry entry;
    if (CFtp::ListEntry(name, entry, true)) {
        list.Add(entry);
        return {};
    }
    // Without the cache the host's own current directory is the one a bare name lives in.
    const HostPathParts parts = name.find(m_chSeparator) == std::string::npos
                                    ? HostPathParts{std::string(), name}
                                    : Split(name);
    FtpResult listed = CFtp::ListDir(parts.folder, list);
    if (listed)
        list.KeepOnly(parts.leaf);
    return listed;
}

FtpResult VirtualFTPSite::ListDir(const std::string& name, CFileEntryList& list) {
    return ListDir(name, list, false);
}

FtpResult VirtualFTPSite::GetFile(const std::string& name, std::ostream& destination,
                                  std::int64_t expectedSize) {
    if (!CacheOn())
        return CFtp::GetFile(name, destination, expectedSize);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::GetFile(path, destination, expectedSize);
    RereadFolderOf(path);
    return result;
}

FtpResult VirtualFTPSite::PutFile(const std::string& name, std::istream& source) {
    if (!CacheOn())
        return CFtp::PutFile(name, source);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::PutFile(path, source);
    return result ? RefreshEntry(path) : result;
}

FtpResult VirtualFTPSite::CopyToLocal(const std::string& name, const std::string& localPath,
                                      std::int64_t expectedSize) {
    if (!CacheOn())
        return CFtp::CopyToLocal(name, localPath, expectedSize);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::CopyToLocal(path, localPath, expectedSize);
    RereadFolderOf(path);
    return result;
}

FtpResult VirtualFTPSite::CopyToHost(const std::string& name, const std::string& localPath,
                                     bool update) {
    if (!CacheOn())
        return CFtp::CopyToHost(name, localPath);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::CopyToHost(path, localPath);
    if (!result || update)
        NoteUpload(path, localPath, bool(result));
    return result;
}

void VirtualFTPSite::NoteUpload(const std::string& path, const std::string& localPath, bool copied,
                                std::chrono::seconds late) {
    if (!CacheOn())
        return;
    // What the failed upload left there may not be known: the folder is listed anew.
    if (!copied)
        m_cache.Remove(Split(path).folder, Now());
    else if (m_bTimeDifferenceKnown)
        PutUploadIntoCache(path, localPath, late);
    else
        RefreshEntry(path);
}

// A folder listed from the host in this session is as fresh as a listing after the downloads
// would make it: they change nothing there.
void VirtualFTPSite::NoteDownloadsFrom(const std::string& folder) {
    if (CacheOn() && !m_listedAnew.count(folder))
        RereadFolder(folder);
}

FtpResult VirtualFTPSite::CopyToHost(const std::string& name, const std::string& localPath) {
    return CopyToHost(name, localPath, true);
}

FtpResult VirtualFTPSite::RenameFile(const std::string& oldName, const std::string& newName) {
    if (!CacheOn())
        return CFtp::RenameFile(oldName, newName);
    const std::string oldPath = Resolve(oldName);
    FtpResult result = CFtp::RenameFile(oldPath, Resolve(newName));
    RereadFolderOf(oldPath);
    return result;
}

FtpResult VirtualFTPSite::MakeDir(const std::string& name) {
    if (!CacheOn())
        return CFtp::MakeDir(name);
    const std::string path = Resolve(name);
    // A refused creation may mean a stale listing: the whole folder is read again then.
    FtpResult result = CFtp::MakeDir(path);
    if (!result || !PutNewFolderIntoCache(path))
        RereadFolderOf(path);
    return result;
}

FtpResult VirtualFTPSite::DeleteFile(const std::string& name) {
    if (!CacheOn())
        return CFtp::DeleteFile(name);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::DeleteFile(path);
    ForgetIfGone(path, result);
    return result;
}

FtpResult VirtualFTPSite::RemoveDir(const std::string& name) {
    if (!CacheOn())
        return CFtp::RemoveDir(name);
    const std::string path = Resolve(name);
    FtpResult result = CFtp::RemoveDir(path);
    // A folder the host kept holds something its cached listing does not show (a part of a
    // dead run, say): that listing goes, so the next run reads the folder anew.
    if (!ForgetIfGone(path, result))
        m_cache.Remove(path, Now());
    return result;
}

FtpResult VirtualFTPSite::ChangeMode(const std::string& name, int mode) {
    return CFtp::ChangeMode(CacheOn() ? Resolve(name) : name, mode);
}

std::string VirtualFTPSite::Join(const std::string& dir, const std::string& name) const {
    return JoinHostPath(dir, name, m_chSeparator);
}

HostPathParts VirtualFTPSite::Split(const std::string& path) const {
    return SplitHostPath(path, m_chSeparator);
}

void VirtualFTPSite::SetKnownTimeDifference(std::int32_t seconds) {
    m_bTimeDifferenceKnown = true;
    m_nKnownTimeDifference = seconds;
}

std::string VirtualFTPSite::CacheFilePath(const std::string& folder) const {
    const std::string name = CacheFileName();
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string VirtualFTPSite::CacheFileName() const {
    // Plain FTP and FTPS list the same host: switching to TLS keeps the cache. SFTP's exact
    // times are not those of an FTP listing, so it keeps a cache of its own, and so does a
    // second server on another port of the same host. The usual port keeps the old name.
    const HostScheme scheme = SplitHostScheme(Connection().host);
    std::string host = (scheme.transport == Transport::Sftp ? "sftp." : "") + scheme.address;
    const std::uint16_t port = Connection().port;
    if (port != 0 && port != DefaultPort(scheme.transport))
        host += "_" + std::to_string(port);
    return HostCacheFileName(host, Connection().user);
}

int VirtualFTPSite::SaveCache() {
    if (!m_cache.IsChanged())
        return 1;
    // Without a cache folder there is no file; the cache lives for the session only.
    if (m_strCacheFolder.empty()) {
        m_cache.MarkSaved();
        return 0;
    }
    // A failed write stays changed, so that the next logoff or the end of the site tries again.
    if (!WriteHostCacheFile(CacheFilePath(m_strCacheFolder), m_cache.Serialize()))
        return 0;
    m_cache.MarkSaved();
    return 1;
}

std::string VirtualFTPSite::Resolve(const std::string& name) const {
    return Join(m_strVirtualDir, name);
}

std::uint32_t VirtualFTPSite::Now() const {
    return static_cast<std::uint32_t>(m_pClock->NowSeconds());
}

FtpResult VirtualFTPSite::ListFolderFromHost(const std::string& folder, CFileEntryList& list) {
    FtpResult listed = CFtp::ListDir(folder, list);
    if (listed && CacheOn())
        StoreListed(folder, list);
    return listed;
}

void VirtualFTPSite::StoreListed(const std::string& folder, const CFileEntryList& list) {
    m_cache.Store(folder, list, Now());
    m_listedAnew.insert(folder);
}

FtpResult VirtualFTPSite::RereadFolder(const std::string& folder) {
    CFileEntryList listing(true);
    return ListFolderFromHost(folder, listing);
}

FtpResult VirtualFTPSite::RereadFolderOf(const std::string& path) {
    return RereadFolder(Split(path).folder);
}

FtpResult VirtualFTPSite::RefreshEntry(const std::string& path) {
    const HostPathParts parts = Split(path);
    const CFileEntryList* cached = m_cache.Find(parts.folder);
    CFileEntry entry;
    if (!cached || !CFtp::ListEntry(path, entry, true))
        return RereadFolder(parts.folder);
    CFileEntryList listing = *cached;
    // By the exact name: a listing that ignores case may hold another file of another case.
    int index = 0;
    while (index < listing.GetCount() && listing[index].m_strName != entry.m_strName)
        ++index;
    if (index < listing.GetCount())
        listing[index] = entry;
    else
        listing.Add(entry);
    m_cache.Store(parts.folder, listing, Now());
    return {};
}

// A folder just made holds nothing: its own listing and its entry in its parent's are known
// without asking the host, so that entering and filling it costs no round trip.
bool VirtualFTPSite::PutNewFolderIntoCache(const std::string& path) {
    const HostPathParts parts = Split(path);
    const CFileEntryList* cached = m_cache.Find(parts.folder);
    if (!cached)
        return false;
    CFileEntryList listing = *cached;
    // By the exact name, as for an upload's entry.
    int index = listing.FindNameExact(parts.leaf);
    if (index < 0)
        index = listing.Add(CFileEntry());
    CFileEntry folder;
    folder.m_strName = parts.leaf;
    folder.m_dwAttributes = kAttrDirectory;
    folder.m_tCreation = folder.m_tLastAccess = folder.m_tLastWrite =
        m_pClock->NowSeconds() + m_nKnownTimeDifference;
    listing[index] = folder;
    m_cache.Store(parts.folder, listing, Now());
    m_cache.Store(path, CFileEntryList(true), Now());
    return true;
}

void VirtualFTPSite::ForgetEntry(const std::string& path) {
    const HostPathParts parts = Split(path);
    m_cache.RemoveEntry(parts.folder, parts.leaf, Now());
}

// What the host would not delete stays in its folder's listing: a later run tries again,
// instead of never seeing it there.
bool VirtualFTPSite::ForgetIfGone(const std::string& path, const FtpResult& deleted) {
    const bool gone = deleted || deleted.cause == FtpCause::NotFound;
    if (gone)
        ForgetEntry(path);
    return gone;
}

void VirtualFTPSite::PutUploadIntoCache(const std::string& path, const std::string& localPath,
                                        std::chrono::seconds late) {
    const HostPathParts parts = Split(path);
    const CFileEntryList* cached = m_cache.Find(parts.folder);
    // A folder the cache does not hold (dropped after a failed upload) is listed whole when it
    // is next asked for: a listing of this one file would hide the rest of it for good.
    if (!cached)
        return;
    CFileEntryList listing = *cached;
    int index = listing.FindName(parts.leaf);
    if (index < 0)
        index = listing.Add(CFileEntry());
    CFileEntry& entry = listing[index];
    // The upload read the file a moment ago; should it be gone now, ask the host instead.
    if (!entry.FillFromLocal(localPath, parts.leaf)) {
        RereadFolder(parts.folder);
        return;
    }
    // Over SFTP the host keeps the local file's time; elsewhere it stamps the upload itself.
    if (!KeepsModificationTimes())
        entry.m_tCreation = entry.m_tLastAccess = entry.m_tLastWrite =
            m_pClock->NowSeconds() - late.count() + m_nKnownTimeDifference;
    m_cache.Store(parts.folder, listing, Now());
}
