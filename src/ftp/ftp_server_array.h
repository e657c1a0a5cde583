#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One preset of a web-hosting FTP server, as the site wizard applies it.
struct CFtpServer {
    std::string m_strName;    // shown in the wizard's name list
    std::string m_strHost;    // may hold "?" or "*" where the user's own part belongs
    std::string m_strHostDir; // may be empty, "/" or a placeholder
    std::int32_t m_nClusterSize = 512;
    std::int32_t m_nCapacity = 0; // bytes (the file gives megabytes)
    std::string m_strTimeDiff;    // a probe file name, "+h"/"-h" hours, or empty
};

// The presets of FtpServ.txt in file order. The file's first line is the header
// "Veltrane FTP Server list,<notice>,3[,...]"; every further line is
// "name,host,host directory,cluster size,capacity in MB,time-difference setting", and the list
// ends at the first line whose name is empty. Read as UTF-8 when the file is valid UTF-8, else
// as code page 932.
class CFtpServerArray {
  public:
    static constexpr char kHeaderTitle[] = "Veltrane FTP Server list";
    static constexpr char kHeaderNotice[] = "Copyright (C) Brackenby Software";
    static constexpr int kFormat = 3;

    // FtpServ.txt in the program's own folder.
    bool Load();
    // True when the whole file was read. False for a missing file or a wrong header (no
    // presets then); presets read before a failure stay.
    bool Load(const std::string& path);

    int GetSize() const { return static_cast<int>(m_servers.size()); }
    // A default preset for an index out of range.
    CFtpServer GetAt(int index) const;

  private:
    std::vector<CFtpServer> m_servers;
};
