#pragma once

#include <set>
#include <string>

// The site documents of one chain of runs: a run that succeeds goes on with the next site
// document its own document names, read relative to that document's folder, until a document
// comes round again. The GUI and veltrane-sync chain the same way through it.
class SiteChain {
  public:
    enum class Step { Next, End, Loop };

    // A new chain whose first document is `first`.
    void Start(const std::string& first);
    // What follows `current`, whose document names `next` (empty: no next site): Next with
    // `path` set to the document to run, End, or Loop (with `path`) when that document was run
    // in this chain already.
    Step Follow(const std::string& current, const std::string& next, std::string& path);

  private:
    std::set<std::string> m_run;
};
