/*
 * Splits a locale tag into language, script and country by the position and length of its parts,
 * and joins them back with hyphens. The text is kept as given: letter case is not changed and no
 * code is checked for existence. The deprecated-code table is consulted only when the canonical
 * language is asked for, so a locale read from "iw-IL" still writes "iw-IL" while its canonical
 * language is "he".
 */
#include "l10n/app_locale.h"

#include <QHash>
#include <QStringList>

namespace pazuno {

namespace {
const QHash<QString, QString>& deprecatedLanguages() {
    // Deprecated language subtags and their preferred values, from the IANA
    // Language Subtag Registry.
    static const QHash<QString, QString> table{
        {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
        {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"},
        {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"},
        {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"},
        {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
        {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
        {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
        {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"},
        {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"},
        {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"},
        {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
        {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
        {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"},
        {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
        {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"},
        {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
    };
    return table;
}
}  // namespace

QString replaceDeprecatedLanguageCode(const QString& code) {
    // The code doubles as the default value, so one missing from the table comes back unchanged.
    // The look-up is exact: the keys are lower case, so "IW" is not replaced.
    return deprecatedLanguages().value(code, code);
}

AppLocale AppLocale::fromTag(const QString& tag) {
    QStringList parts =
        QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    AppLocale locale;
    locale.languageCode = parts.takeFirst();
    if (!parts.isEmpty() && parts.first().size() == 4) locale.scriptCode = parts.takeFirst();
    // Tested after the script has been taken, so "sr_Latn_RS" gives sr, Latn, RS and "en-US" gives
    // en, no script, US. Three characters admit numeric regions such as "419". Whatever follows is
    // dropped.
    if (!parts.isEmpty() && (parts.first().size() == 2 || parts.first().size() == 3)) {
        locale.countryCode = parts.takeFirst();
    }
    return locale;
}

QString AppLocale::canonicalLanguageCode() const {
    return replaceDeprecatedLanguageCode(languageCode);
}

QString AppLocale::toTag() const {
    QString tag = languageCode;
    if (!scriptCode.isEmpty()) tag += QLatin1Char('-') + scriptCode;
    if (!countryCode.isEmpty()) tag += QLatin1Char('-') + countryCode;
    return tag;
}

}  // namespace pazuno
