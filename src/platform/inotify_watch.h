#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Every folder of a tree watched with inotify, folders that appear later included. Paths are
// relative to the root ("" the root itself, "a/b").
class InotifyWatch {
  public:
    struct Event {
        enum Kind {
            Changed,   // `name` in `folder` was written, created, deleted or moved
            NewFolder, // `folder` appeared (or was found while it was being watched): all of it
            Overflow,  // the kernel dropped events: anything may have changed
        };
        Kind kind;
        std::string folder, name;
    };

    // `skipFolder` names folders that are not watched, nor anything below them.
    explicit InotifyWatch(std::function<bool(std::string_view name)> skipFolder);
    ~InotifyWatch();
    InotifyWatch(const InotifyWatch&) = delete;
    InotifyWatch& operator=(const InotifyWatch&) = delete;

    // False with the system's reason when the root cannot be watched.
    bool Start(const std::string& root, std::string& error);
    // Waits at most `timeoutMs` for events (0: only those already there) and appends them.
    void Read(int timeoutMs, std::vector<Event>& events);

  private:
    // Watches `folder` and every folder below it; each becomes a NewFolder event.
    void AddTree(const std::string& folder, std::vector<Event>& events);
    void ForgetTree(const std::string& folder);
    void Handle(int wd, std::uint32_t mask, const char* name, std::vector<Event>& events);

    std::function<bool(std::string_view)> m_skipFolder;
    std::string m_root;
    int m_fd = -1;
    std::map<int, std::string> m_folders;
};
