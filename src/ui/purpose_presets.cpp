/*
 * Turns a chosen site purpose into a fixed set of transfer rules. ApplyPurposePreset uses the
 * purpose as an index into kPresets and copies that row into the record's mirror settings and its
 * listing cache switch. The rows of kPresets and the names in kPurposeNames are matched by
 * position alone, so an entry moved in one table must move in the other.
 */
#include "ui/purpose_presets.h"

#include "site/site_record.h"

namespace {
struct PurposePreset {
    int noCopyToHost, noCopyToLocal, noDeleteFiles, noDeleteDirs, noTimeAdjust;
    int referenceSide;   // 0 local PC, 1 host, 2 black hole
    int changeDetection; // 0 modification times, 1 archive attribute
    int cache;
    const char* timeDifference;
};

constexpr int kCustom = 2;

const PurposePreset kPresets[kPurposeCount] = {
    {0, 1, 0, 0, 0, 0, 0, 1, "a.htm"}, // main
    {0, 1, 0, 0, 1, 0, 0, 1, "a.htm"}, // mirror
    {},                                // custom: not used
    {1, 0, 0, 0, 0, 1, 0, 0, ""},      // download site
    {0, 1, 1, 1, 1, 2, 1, 1, ""},      // black hole
    {1, 0, 0, 0, 0, 1, 0, 0, "a.htm"}, // home download
    {0, 1, 0, 0, 0, 0, 0, 0, "a.htm"}, // home upload
    {0, 1, 0, 0, 1, 0, 1, 1, "a.htm"}, // host clock not steady
};
} // namespace

const char* const kPurposeNames[kPurposeCount] = {
    "ﾒｲﾝ： いつもﾒｲﾝとしてﾎｰﾑﾍﾟｰｼﾞのﾃﾞｰﾀを更新している",
    "ﾐﾗｰ： ﾒｲﾝのﾎｰﾑﾍﾟｰｼﾞと同じ構成のﾐﾗｰｻｲﾄ",
    "ｶｽﾀﾑ： ｶｽﾀﾑﾒｲﾄﾞの目的、下のﾌﾗﾌﾞで設定する",
    "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ： ｿﾌﾄﾀﾞｳﾝﾛｰﾄﾞｻｲﾄを丸ごとﾛｰｶﾙに転送してﾛｰｶﾙ側を同一に保つ",
    "ﾌﾞﾗｯｸﾎｰﾙ： ﾎｽﾄ側にﾌｧｲﾙ転送しても空になる特殊ｻｲﾄ専用",
    "ﾎｰﾑﾀﾞｳﾝﾛｰﾄﾞ： ﾎｽﾄの更新されたﾌｧｲﾙを会社や自宅のPCにﾀﾞｳﾝﾛｰﾄﾞ",
    "ﾎｰﾑｱｯﾌﾟﾛｰﾄﾞ： 会社や自宅のPCで更新されたﾌｧｲﾙをﾎｽﾄへｱｯﾌﾟﾛｰﾄﾞ",
    "時間差まちまち：ﾎｽﾄの時計が一定しない場合",
};

void ApplyPurposePreset(int purpose, SiteRecord& record) {
    // The custom row is empty and its timeDifference a null pointer; returning here keeps that row
    // from being read.
    if (purpose < 0 || purpose >= kPurposeCount || purpose == kCustom) {
        return;
    }
    // Purpose 4, for example, forbids copying to the PC and both kinds of deletion, and detects
    // changes by archive attribute (1) with reference side 2.
    const PurposePreset& p = kPresets[purpose];
    MirrorSettings& mirror = record.mirror;
    mirror.noCopyToHost = p.noCopyToHost;
    mirror.noCopyToLocal = p.noCopyToLocal;
    mirror.noDeleteFiles = p.noDeleteFiles;
    mirror.noDeleteDirs = p.noDeleteDirs;
    mirror.noTimeAdjust = p.noTimeAdjust;
    mirror.referenceSide = p.referenceSide;
    mirror.changeDetection = p.changeDetection;
    record.cacheHostListings = p.cache;
    mirror.timeDifference = p.timeDifference;
}
