/*
 * Turns a month word in one of many languages into 1 to 12, or 0 when it is unknown. MonthFromName
 * looks the word up in a hash table that BuildMonthTable fills from kMonthNames on the first call
 * and that is only read afterwards. A new spelling needs only to be added to the string of its
 * month.
 */
#include "ftp/listing_parser_parts.h"
#include "platform/text_utils.h"

#include <string>
#include <unordered_map>

namespace {

// Abbreviated and full month names as "ls" and servers print them under English, German,
// French, Spanish, Portuguese, Italian, Dutch, Danish, Norwegian, Swedish, Finnish, Russian,
// Polish, Czech and Hungarian locales; ASCII letters in small case, without a final ".".
// A name that two languages share means the same month in both.
constexpr const char* kMonthNames[12] = {
    "jan january januar janv janvier ene enero janeiro gen gennaio januari tammi tammikuu "
    "янв января январь sty stycznia styczeń led ledna leden január",
    "feb february februar févr février febrero fev fevereiro febbraio februari helmi helmikuu "
    "фев февраля февраль lut lutego luty úno února únor febr február",
    "mar march mär märz mars marzo março mrt maart marts maalis maaliskuu мар марта март marca "
    "marzec bře března březen márc március",
    "apr april avr avril abr abril aprile huhti huhtikuu апр апреля апрель kwi kwietnia kwiecień "
    "dub dubna duben ápr április",
    "may mai mayo maio mag maggio mei maj touko toukokuu мая май maja kvě května květen máj "
    "május",
    "jun june juni juin junio junho giu giugno kesä kesäkuu июн июня июнь cze czerwca czerwiec "
    "čen června červen jún június",
    "jul july juli juil juillet julio julho lug luglio heinä heinäkuu июл июля июль lip lipca "
    "lipiec čec července červenec júl július",
    "aug august août ago agosto augustus augusti elo elokuu авг августа август sie sierpnia "
    "sierpień srp srpna srpen augusztus",
    "sep sept september septembre septiembre set setembro settembre syys syyskuu сен сентября "
    "сентябрь wrz września wrzesień zář září szept szeptember",
    "oct october okt oktober octobre octubre out outubro ott ottobre loka lokakuu окт октября "
    "октябрь paź października październik říj října říjen október",
    "nov november novembre noviembre novembro marras marraskuu ноя ноября ноябрь lis listopada "
    "listopad listopadu",
    "dec december dez dezember déc décembre dic diciembre dezembro dicembre des desember joulu "
    "joulukuu дек декабря декабрь gru grudnia grudzień pro prosince prosinec"};

std::unordered_map<std::string, int> BuildMonthTable() {
    std::unordered_map<std::string, int> table;
    for (int month = 0; month < 12; ++month) {
        std::string names = kMonthNames[month];
        std::string name;
        while (!names.empty()) {
            // The loop ends only when names is empty, so it relies on TakeToken taking each name
            // off the front.
            TakeToken(names, name);
            // The index plus one keeps 0 free for "no month". emplace keeps the first entry, so a
            // name listed under two months would count as the earlier one.
            table.emplace(name, month + 1);
        }
    }
    return table;
}

} // namespace

int MonthFromName(std::string_view word) {
    static const std::unordered_map<std::string, int> table = BuildMonthTable();
    // "Okt." is looked up as "okt" and gives 10. A lone "." becomes empty and is refused below.
    if (word.ends_with('.'))
        word.remove_suffix(1);
    // Numbers and long words are common in listings and leave here without a copy or a lookup. The
    // limit counts bytes, not letters, so a longer name in the table would need a higher one.
    if (word.empty() || word.size() > 24 || (word[0] >= '0' && word[0] <= '9'))
        return 0;
    const auto found = table.find(AsciiLower(word));
    return found == table.end() ? 0 : found->second;
}
