#pragma once

#include "site/element_operations.h"
#include "site/sync_actions.h"
#include "site/sync_job.h"
#include "site/transfer_confirmation.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileEntry;
class Prompter;

// The manual view's transfer mode: by the site's ASCII types, or every file in one mode.
enum class TransferMode { ByType = 0, Ascii = 1, Binary = 2 };

class CSyncFtpSite;

namespace manual_detail {
// Holds the rules and the job before the operations that keep a reference to them are built.
struct JobParts {
    SyncRules rules;
    SyncJob job;
};
} // namespace manual_detail

// The manual view's file commands on a site, made of the run's own logged operations, so that
// a copy takes the same safe paths as a transfer (temporary files, size checks, the cache
// kept up to date). The person chose each item, so the run's prohibitions, case conversion and
// name test do not apply. Names are relative to the folders given; each command returns false
// at its first failure, with the reason in the FTP command log.
class ManualOperations : private manual_detail::JobParts, public ElementOperations {
  public:
    // `timeDifference`: host clock minus PC clock, as measured at connecting. Copies onto an
    // existing file or folder are confirmed through `prompter` as the person's confirmation
    // settings ask.
    ManualOperations(CSyncFtpSite& site, TransferMode mode, std::int32_t timeDifference,
                     Prompter* prompter);

    int TransferTypeOf(const std::string& name) const override;

    // Copies the chosen entries of `hostDir` into `localFolder` (folders with everything in
    // them but hidden entries). A failed item does not stop the others; an abort does.
    bool CopyToLocal(const std::string& hostDir, const std::vector<CFileEntry>& items,
                     const std::string& localFolder);
    // Copies the chosen entries of `localFolder` into `hostDir`.
    bool CopyToHost(const std::string& localFolder, const std::vector<CFileEntry>& items,
                    const std::string& hostDir);
    // From the last item to the first; stops at the first failure. `deleted` names the items
    // that are gone.
    bool DeleteHost(const std::string& hostDir, const std::vector<CFileEntry>& items,
                    std::vector<std::string>& deleted);
    bool DeleteLocal(const std::string& localFolder, const std::vector<CFileEntry>& items,
                     std::vector<std::string>& deleted);
    bool MakeHostDirIn(const std::string& hostDir, const std::string& name);
    bool RenameHostIn(const std::string& hostDir, const std::string& name,
                      const std::string& newName);

  private:
    bool CopyItemsToLocal(const std::string& hostDir, const std::vector<CFileEntry>& items,
                          const std::string& localFolder);
    bool CopyItemsToHost(const std::string& localFolder, const std::vector<CFileEntry>& items,
                         const std::string& hostDir);
    bool EnterLocal(const std::string& folder);
    bool DownloadTree(const std::string& localFolder, const std::string& hostPath);
    bool UploadTree(const std::string& hostDir, const std::string& localPath);
    // Yes, no (skip this item) or cancel (stop the command), asked only when the item exists
    // on the target side already.
    Prompter::Answer Confirm(int kind, const std::string& localFolder, const CFileEntry* local,
                             const std::string& hostDir, const CFileEntry* host);
    bool Stopped() const;

    TransferMode m_mode;
    Prompter* m_prompter;
    CTransferConfirmation m_confirmation;
};

// The part of a path after its last `separator`.
std::string LastComponent(const std::string& path, char separator);
