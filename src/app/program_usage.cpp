/*
 * Builds the texts printed before the toolkit starts and decides from the arguments and
 * environment whether a window can be attempted. The environment is read through a function passed
 * in, so the decision depends on nothing but its two parameters.
 */
#include "app/program_usage.h"

#include "ui/version_info.h"

#include <algorithm>

std::string UsageText() {
    return "使い方: veltrane [Veltraneﾌｧｲﾙ.vlt] [/NoSplash] [/NoTip] [/DoSync]\n"
           "        veltrane --help | --version\n"
           "FTPｻｲﾄの情報(Veltraneﾌｧｲﾙ)を開き、ﾛｰｶﾙのﾌｫﾙﾀﾞをFTPｻｰﾊﾞへ同期転送します。\n"
           "\n"
           "  Veltraneﾌｧｲﾙ.vlt  開くｻｲﾄ。省略すると、設定に従って最後に開いたｻｲﾄか新規ｻｲﾄ\n"
           "  /NoSplash         起動時のｽﾌﾟﾗｯｼｭを表示しない\n"
           "  /NoTip            起動時にﾜﾝﾎﾟｲﾝﾄを表示しない\n"
           "  /DoSync           開いたｻｲﾄの転送をすぐに始める(ｻｲﾄの設定によっては転送後に終了)\n"
           "  -h, --help        この説明を表示して終了する\n"
           "      --version     ﾊﾞｰｼﾞｮﾝを表示して終了する\n"
           "\n"
           "ｽｲｯﾁは / でも - でも始められ、大文字と小文字を区別しません。\n"
           "画面のない環境(cron など)で転送するときは veltrane-sync を使います"
           "(veltrane-sync --help)。\n"
           "\n"
           "環境変数:\n"
           "  VELTRANE_SETTINGS  ~/.config/Brackenby/Veltrane.conf に代わる設定ﾌｧｲﾙ\n";
}

std::string VersionReport() {
    return "veltrane " + ProgramVersionText() + "\n" + LibraryInfoText();
}

std::string DisplayProblem(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& variable) {
    // Qt can run on a platform that needs no display, such as offscreen, so naming one by variable
    // or argument skips the display test.
    const bool platformChosen =
        !variable("QT_QPA_PLATFORM").empty() ||
        std::find(arguments.begin(), arguments.end(), "-platform") != arguments.end();
    // One display variable is enough, and an empty one counts as unset: DISPLAY=":0" with no
    // WAYLAND_DISPLAY gives no problem text.
    if (platformChosen || !variable("DISPLAY").empty() || !variable("WAYLAND_DISPLAY").empty())
        return {};
    return "画面に接続できないため、Veltraneを起動できません。\n"
           "(DISPLAY も WAYLAND_DISPLAY も設定されていません。画面のない環境での転送には "
           "veltrane-sync を使ってください。)\n";
}
