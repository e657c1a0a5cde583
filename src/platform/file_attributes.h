#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct stat;

// Attribute bits of local files and of file entries, with the classic DOS values that stored
// listings keep.
constexpr std::uint32_t kAttrReadOnly = 0x1;
constexpr std::uint32_t kAttrHidden = 0x2;
constexpr std::uint32_t kAttrSystem = 0x4;
constexpr std::uint32_t kAttrVolume = 0x8;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint32_t kAttrArchive = 0x20;
constexpr std::uint32_t kAttrNormal = 0x80;
constexpr std::uint32_t kAttrTemporary = 0x100;
constexpr std::uint32_t kAttrCompressed = 0x800;
// The bits a file entry may hold (the volume bit is not one of them).
constexpr std::uint32_t kAttrEntryBits = kAttrReadOnly | kAttrHidden | kAttrSystem |
                                         kAttrDirectory | kAttrArchive | kAttrNormal |
                                         kAttrTemporary | kAttrCompressed;

// Hidden: the name begins with "." but is neither "." / ".." nor one a web server reads
// (".ht*", ".user.ini", ".well-known"). The rule holds for host names too.
bool IsHiddenName(std::string_view name);

// The archive bit is emulated: a file is "archive" (changed) unless its extended attribute
// user.veltrane.archived records its current size and modification time. Directories never
// are. Where the file system keeps no user attributes every file counts as archive.
bool IsArchive(const std::string& path);
// Records the file's current size and modification time, so it stops being archive until it
// changes. Set the file's times first: a later change of them makes it archive again. False
// when the record cannot be written (no such file, no user attributes).
bool ClearArchive(const std::string& path);
// "Normal": clears the archive bit and gives the owner write permission back. Hidden and system
// follow from the name and cannot be cleared here.
bool SetNormalAttributes(const std::string& path);

// The attribute bits of the file at `path` (followed through symbolic links); `name` decides
// hidden. 0 when the file cannot be read.
std::uint32_t LocalAttributes(const std::string& path, std::string_view name);
// The same from the caller's stat of `path` (followed through symbolic links); the archive bit
// only when `archive` asks for it, as it costs a call per file.
std::uint32_t LocalAttributes(const std::string& path, std::string_view name, const struct stat& st,
                              bool archive = true);
