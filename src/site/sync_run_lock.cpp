#include "site/sync_ftp_site.h"

#include "site/host_cache_file.h"

bool CSyncFtpSite::TakeRunLock(const std::string& localRoot, bool preview) {
    if (m_pass.watching && m_runLock.Held())
        return true;
    const std::string folder = localRoot.back() == '/' ? localRoot : localRoot + "/";
    const std::string path = folder + RunLockFileName(m_strHost, m_strUser);
    // A preview writes nothing, and without a file there is no run to keep out.
    switch (m_runLock.Acquire(path, !preview)) {
    case RunLock::Result::Held:
    case RunLock::Result::Absent:
        return true;
    case RunLock::Result::Failed:
        // A folder that takes no file cannot take the cache either; the run goes on unguarded.
        CFtp::Log(path, " を作成できないので、同じｻｲﾄの転送が重なっても防げません。");
        return true;
    case RunLock::Result::Busy:
        break;
    }
    m_bSiteBusy = true;
    CFtp::Log("ERR>", path, " を別の転送が使用中です。");
    ShowMessage("このｻｲﾄは別の転送が実行中です。\nその転送が終わってからもう一度実行してください。",
                Prompter::Error);
    return false;
}

void CSyncFtpSite::TrustCacheOrNot(bool preview) {
    if (CacheOn() && m_runLock.CacheUntrusted() && Cache().FolderCount() > 0) {
        CFtp::Log("前回の転送が正常に終わらなかったので、ｷｬｯｼｭを使わずにﾎｽﾄの一覧を取り直します。");
        DiscardCache();
    }
    if (!preview)
        m_runLock.MarkRunning();
}

void CSyncFtpSite::SettleRunLock(const std::string& localRoot, bool preview) {
    // Without the cache only a cache file left from earlier runs can be out of step.
    const bool inStep =
        CacheOn() ? !CacheSaveFailed() : !HostCacheFileExists(CacheFilePath(localRoot));
    // A watch keeps its file, so that no other run can take a new one between passes.
    if (!preview && inStep)
        m_pass.watching ? m_runLock.ClearMark() : m_runLock.CacheSaved();
}
