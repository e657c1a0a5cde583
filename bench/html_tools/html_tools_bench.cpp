// The broken-link and unused-file searches over a generated site of many pages (local links
// only), against the floor of reading every page's bytes once: html_tools_bench [PAGES] [DIR]
#include "platform/file_contents.h"
#include "tools/broken_links.h"
#include "tools/page_encoding.h"
#include "tools/unused_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Pages are dealt out over these folders by number, so the default 10000 pages put 200 in each.
constexpr int kFolders = 50;
constexpr int kImages = 200;

// Binary mode keeps the bytes as built, which matters for the code page 932 pages. The stream is a
// temporary, so the file is closed before the next statement runs.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Page 123 is "d23/p123.htm". Files and links both take their paths from here, so the two always
// agree.
std::string PagePath(int i) {
    return "d" + std::to_string(i % kFolders) + "/p" + std::to_string(i) + ".htm";
}

// Pages of about 3 KB with 20 local links each; every 50th page has a broken one, a quarter
// are in code page 932.
void MakeSite(const std::filesystem::path& root, int pages) {
    for (int k = 0; k < kImages; ++k)
        Write(root / "img" / ("画像" + std::to_string(k) + ".png"), "png");
    for (int i = 0; i < pages; ++i) {
        std::string body = "<html><head><meta charset=\"utf-8\"><title>ページ</title>"
                           "<link rel=stylesheet href=\"/s.css\"></head><body>\n";
        // The leading "../" leaves the page's own folder. With 10000 pages, page 3 and l = 2 give
        // (21 + 26) % 10000 = 47, so the link is "../d47/p47.htm". The remainder keeps each target
        // below `pages`, so it exists.
        for (int l = 0; l < 16; ++l)
            body += "<p>日本語の本文です。 <a href=\"../" + PagePath((i * 7 + l * 13) % pages) +
                    "#s" + std::to_string(l) + "\">次のページ</a></p>\n";
        // Neighbouring pages share images, and page 199 wraps round to 199, 0, 1 and 2. A run of
        // only 10 pages reaches images 0 to 12 and leaves the other 187 unused.
        for (int l = 0; l < 4; ++l)
            body += "<img src=\"/img/画像" + std::to_string((i + l) % kImages) + ".png\">\n";
        // The default size plants 200 broken links, all in folder d0. These page numbers are even,
        // so none falls on a code page 932 page.
        if (i % 50 == 0)
            body += "<a href=\"gone" + std::to_string(i) + ".htm\">x</a>\n";
        body += "</body></html>\n";
        std::string bytes = body;
        if (i % 4 == 1) {
            // The first "utf-8" is the one in the meta tag. The declared charset changes together
            // with the bytes, so that a reader trusting the tag decodes the page correctly.
            bytes.replace(bytes.find("utf-8"), 5, "Shift_JIS");
            EncodeForPage(bytes, "CP932", bytes);
        }
        Write(root / PagePath(i), bytes);
    }
    Write(root / "s.css", "body { background: url(img/画像0.png) }");
}

template <typename F> double Seconds(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::filesystem::path root =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "veltrane-html-bench";
    // The whole folder is deleted here and again at the end, DIR included if one was given. Files
    // left from an earlier run would otherwise be counted.
    std::filesystem::remove_all(root);
    MakeSite(root, pages);
    std::size_t bytes = 0;
    const double floor = Seconds([&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            std::string content;
            if (entry.is_regular_file() && ReadWholeFile(entry.path().string(), content))
                bytes += content.size();
        }
    });
    int broken = 0;
    const double links = Seconds([&] {
        // The sink is set before Start so that no result is missed. Wait keeps the whole search
        // inside the timed part and the walker alive until it ends.
        CFindDisLink walker({});
        walker.SetSink([&](const BrokenLink&) { ++broken; });
        walker.Start(root.string());
        walker.Wait();
    });
    std::size_t unused = 0;
    const double files = Seconds([&] {
        CFindUnused walker;
        walker.Start(root.string());
        walker.Wait();
        unused = walker.Unused().size();
    });
    std::printf("%d pages, %.1f MB\n", pages, bytes / 1e6);
    std::printf("reading every file once: %.2f s\n", floor);
    std::printf("broken links: %.2f s (%.1fx reading), %d found\n", links, links / floor, broken);
    std::printf("unused files: %.2f s (%.1fx reading), %zu found\n", files, files / floor, unused);
    std::filesystem::remove_all(root);
    return 0;
}
