/*
 * Holds the fields of a site document as plain values and turns them into file bytes. A test
 * changes the members it cares about, or starts from Distinct, and calls Bytes, which writes them
 * in file order through the small helpers for numbers and strings. The schema number decides which
 * later fields are present, so one struct can produce older forms as well.
 */
#pragma once

// Site documents built byte by byte from the published layout, without the program's own
// writer, so that tests read files the way another tool would have written them.

#include <cstdint>
#include <string>

// Members can be set in any order: the file order is fixed in Bytes alone, and a field added here
// reaches the file only if it is written there too.
struct RawSiteDocument {
    std::uint16_t tag = 0xFFFF;
    std::uint16_t schema = 9;
    std::string className = "CSyncFtpSite";
    // Absent in the oldest form.
    bool hasMarker = true;
    // Written as the very last value, and only when hasMarker is set.
    std::uint32_t marker = 8;

    // Strings are the bytes as stored (code page 932 unless the marker says UTF-8); the
    // password is given in the clear and scrambled here.
    std::uint32_t accessType = 1;
    std::string proxyHost = "ftp-proxy";
    std::uint32_t proxyPort = 8021;
    std::string proxyBypass;
    std::uint32_t connectTimeout = 60000, connectRetries = 5, connectBackoff = 10000;
    std::uint32_t controlTimeout = 60000, dataTimeout = 60000;
    std::string host;
    std::uint32_t port = 21;
    std::string user, password;
    std::uint32_t passive = 0;
    std::uint32_t cacheHostListings = 1;
    std::string localFolder, hostFolder;
    std::uint32_t referenceSide = 0, targetCase = 0, caseConversion = 0, changeDetection = 0;
    // The file order differs from the numbering: 1, 3, 4, then 2.
    std::uint32_t reserved1 = 0, reserved2 = 0, reserved3 = 0, reserved4 = 0;
    std::uint32_t noCopyToHost = 0, noCopyToLocal = 0, noDeleteFiles = 0, noDeleteDirs = 0;
    std::uint32_t noTimeAdjust = 0;
    std::string timeDifference = "veltrtdf.htm";
    std::uint32_t timeTolerance = 1, clusterSize = 512, lockCheck = 0;
    std::string lockFileName = "Veltrane.TransLock";
    std::uint32_t jointWorkPort = 1024;
    std::string asciiTypes = ".cgi;.pl;.log";
    std::string exclusionFileName = "Veltrane.exclude.txt";
    std::uint32_t setPcClock = 0;
    std::string excludedNames = ".bak;.tmp;.cache;bin;cgi-bin;log;wswork";
    std::string caseExemptTypes = ".class";
    std::string permissionTypes = ".cgi;.pl";
    // The permission digits are kept as a decimal number: 755 is stored as F3 02 00 00, not as the
    // octal mode.
    std::uint32_t permissionNumber = 755, ignoreTransferErrors = 0, includeDoubleByteNames = 0;
    std::string registeredName;
    std::uint32_t purposeIndex = 0, capacity = 0;
    std::string nextSitePath;
    std::uint32_t quitWhenNoNextSite = 0;

    // Low byte first, whatever the byte order of the machine. Bits above the sixteenth are
    // dropped, so a larger value is cut without notice.
    static void U16(std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    // The low half goes first: 8021, which is 0x1F55, becomes 55 1F 00 00.
    static void U32(std::string& out, std::uint32_t v) {
        U16(out, v & 0xFFFF);
        U16(out, v >> 16);
    }
    // The length comes first, in one of three widths, then the bytes without a terminator. An
    // empty string is a single zero byte.
    static void Str(std::string& out, const std::string& s) {
        // A length of 255 cannot use the short form, because the byte FF announces a longer one.
        // So 300 characters start with FF 2C 01.
        if (s.size() < 255) {
            out += static_cast<char>(s.size());
        } else if (s.size() < 65534) {
            out += '\xFF';
            U16(out, static_cast<std::uint32_t>(s.size()));
        } else {
            // FF FF FF says that the length follows in four bytes.
            out += '\xFF';
            U16(out, 0xFFFF);
            U32(out, static_cast<std::uint32_t>(s.size()));
        }
        out += s;
    }
    // Adds 0 to 60 to each byte, wrapping at 256. The amount depends on the position and not on
    // the text, so equal letters usually differ afterwards. The first step adds 49: "s", 115,
    // becomes 164.
    static std::string Scramble(std::string s) {
        std::uint32_t state = 20061231u;
        for (char& c : s) {
            // The unsigned arithmetic wraps at 32 bits, and the sequence depends on it; a wider
            // type would give other bytes.
            state = state * 214013u + 2531011u;
            c = static_cast<char>(static_cast<unsigned char>(c) + ((state >> 16) & 0x7FFF) % 61);
        }
        return s;
    }

    std::string Bytes() const {
        std::string b;
        U16(b, tag);
        U16(b, schema);
        // The class name has a plain two-byte length, unlike the strings after it, so Str must not
        // be used here.
        U16(b, static_cast<std::uint32_t>(className.size()));
        b += className;
        U32(b, accessType);
        Str(b, proxyHost);
        U32(b, proxyPort);
        Str(b, proxyBypass);
        for (std::uint32_t v :
             {connectTimeout, connectRetries, connectBackoff, controlTimeout, dataTimeout})
            U32(b, v);
        Str(b, host);
        U32(b, port);
        Str(b, user);
        Str(b, Scramble(password));
        // From here on the conditions decide the layout: a field the schema lacks is left out
        // entirely, not written as zero, and all that follows moves up. Schema 5, for instance,
        // has caseExemptTypes but neither passive nor the permission fields.
        if (schema >= 6)
            U32(b, passive);
        U32(b, cacheHostListings);
        Str(b, localFolder);
        Str(b, hostFolder);
        // This order is the file's own; sorting the list would put values into the wrong fields.
        for (std::uint32_t v : {referenceSide, targetCase, caseConversion, changeDetection,
                                reserved1, reserved3, reserved4, reserved2, noCopyToHost,
                                noCopyToLocal, noDeleteFiles, noDeleteDirs, noTimeAdjust})
            U32(b, v);
        Str(b, timeDifference);
        for (std::uint32_t v : {timeTolerance, clusterSize, lockCheck})
            U32(b, v);
        Str(b, lockFileName);
        U32(b, jointWorkPort);
        Str(b, asciiTypes);
        Str(b, exclusionFileName);
        U32(b, setPcClock);
        Str(b, excludedNames);
        if (schema >= 5)
            Str(b, caseExemptTypes);
        if (schema >= 7) {
            Str(b, permissionTypes);
            U32(b, permissionNumber);
        }
        if (schema >= 8)
            U32(b, ignoreTransferErrors);
        if (schema >= 9)
            U32(b, includeDoubleByteNames);
        Str(b, registeredName);
        U32(b, purposeIndex);
        U32(b, capacity);
        Str(b, nextSitePath);
        U32(b, quitWhenNoNextSite);
        if (hasMarker)
            U32(b, marker);
        return b;
    }

    // Every field away from its default, each with a value of its own.
    static RawSiteDocument Distinct() {
        // The tag, schema, class name and marker keep their defaults, so the result is still a
        // document of the newest form here.
        RawSiteDocument d;
        d.accessType = 2;
        d.proxyHost = "proxy.example";
        d.proxyPort = 3128;
        d.proxyBypass = "<local>";
        d.connectTimeout = 11000;
        d.connectRetries = 12;
        d.connectBackoff = 13000;
        d.controlTimeout = 14000;
        d.dataTimeout = 15000;
        d.host = "ftp.example.jp";
        d.port = 2121;
        d.user = "webmaster";
        d.password = "s3cret!";
        d.passive = 1;
        d.cacheHostListings = 0;
        d.localFolder = "/home/u/www";
        d.hostFolder = "public_html";
        d.referenceSide = 2;
        d.targetCase = 1;
        d.caseConversion = 1;
        d.changeDetection = 1;
        // Four different numbers, so that a reader which takes these in numerical order is found
        // out.
        d.reserved1 = 101;
        d.reserved2 = 102;
        d.reserved3 = 103;
        d.reserved4 = 104;
        d.noCopyToHost = 1;
        d.noCopyToLocal = 1;
        d.noDeleteFiles = 1;
        d.noDeleteDirs = 1;
        d.noTimeAdjust = 1;
        d.timeDifference = "-9.0";
        d.timeTolerance = 3;
        d.clusterSize = 4096;
        d.lockCheck = 1;
        d.lockFileName = "lock.txt";
        d.jointWorkPort = 5000;
        d.asciiTypes = ".txt";
        d.exclusionFileName = "skip.txt";
        d.setPcClock = 1;
        d.excludedNames = ".old";
        d.caseExemptTypes = ".java";
        d.permissionTypes = ".sh";
        d.permissionNumber = 700;
        d.ignoreTransferErrors = 1;
        d.includeDoubleByteNames = 1;
        d.registeredName = "My site";
        d.purposeIndex = 6;
        // 50 MB, or 0x03200000, a value that needs all four bytes.
        d.capacity = 52428800;
        d.nextSitePath = "/home/u/next.vlt";
        d.quitWhenNoNextSite = 1;
        return d;
    }
};
