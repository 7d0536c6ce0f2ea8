// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/language_table.h"

namespace ostrel {
namespace {

// Holds the fixed list of languages and the lookups over it. Each row has a two-letter code, the
// English name, the language's own name and, for some, one or two three-letter aliases.
// languageTable exposes the rows in order, languagesByCode finds a row by its code, and
// languageTableCode turns a code or an alias into the code. The two lookups build their hash on
// first use and keep it for the rest of the run. Rows are sorted by code for reading, but the
// lookups do not depend on that order. Where no separate own name is given, the English one is
// repeated.
constexpr LanguageEntry kLanguages[] = {
    {u"aa", u"Afar", u"Afar", {}},
    {u"ab", u"Abkhazian", u"Аҧсшәа", {}},
    {u"ae", u"Avestan", u"Avestan", {}},
    {u"af", u"Afrikaans", u"Afrikaans", {}},
    {u"ak", u"Akan", u"Akan", {}},
    {u"am", u"Amharic", u"አማርኛ", {}},
    {u"an", u"Aragonese", u"Aragonese", {}},
    {u"ar", u"Arabic", u"العربية", {u"ara"}},
    {u"as", u"Assamese", u"অসমীয়া", {}},
    {u"av", u"Avaric", u"Avaric", {}},
    {u"ay", u"Aymara", u"Aymara", {}},
    {u"az", u"Azerbaijani", u"Azərbaycanca", {}},
    {u"ba", u"Bashkir", u"Башҡортса", {}},
    {u"be", u"Belarusian", u"Беларуская", {}},
    {u"bg", u"Bulgarian", u"Български", {}},
    {u"bh", u"Bihari", u"Bihari", {}},
    {u"bi", u"Bislama", u"Bislama", {}},
    {u"bm", u"Bambara", u"Bambara", {}},
    {u"bn", u"Bengali", u"বাংলা", {u"ben"}},
    {u"bo", u"Tibetan", u"བོད་ཡིག", {}},
    {u"br", u"Breton", u"Brezhoneg", {}},
    {u"bs", u"Bosnian", u"Bosanski", {}},
    {u"ca", u"Catalan", u"Català", {}},
    {u"ce", u"Chechen", u"Нохчийн", {}},
    {u"ch", u"Chamorro", u"Chamorro", {}},
    {u"co", u"Corsican", u"Corsu", {}},
    {u"cr", u"Cree", u"Cree", {}},
    {u"cs", u"Czech", u"Čeština", {u"ces", u"cze"}},
    {u"cu", u"Church Slavonic", u"Church Slavonic", {}},
    {u"cv", u"Chuvash", u"Чӑвашла", {}},
    {u"cy", u"Welsh", u"Cymraeg", {}},
    {u"da", u"Danish", u"Dansk", {u"dan"}},
    {u"de", u"German", u"Deutsch", {u"deu", u"ger"}},
    {u"dv", u"Divehi", u"ދިވެހި", {}},
    {u"dz", u"Dzongkha", u"རྫོང་ཁ", {}},
    {u"ee", u"Ewe", u"Ewe", {}},
    {u"el", u"Greek", u"Ελληνικά", {u"ell", u"gre"}},
    {u"en", u"English", u"English", {u"eng"}},
    {u"eo", u"Esperanto", u"Esperanto", {}},
    {u"es", u"Spanish", u"Español", {u"spa"}},
    {u"et", u"Estonian", u"Eesti", {}},
    {u"eu", u"Basque", u"Euskara", {}},
    {u"fa", u"Persian", u"فارسی", {u"fas", u"per"}},
    {u"ff", u"Fulah", u"Fulah", {}},
    {u"fi", u"Finnish", u"Suomi", {u"fin"}},
    {u"fj", u"Fijian", u"Fijian", {}},
    {u"fo", u"Faroese", u"Føroyskt", {}},
    {u"fr", u"French", u"Français", {u"fra", u"fre"}},
    {u"fy", u"Western Frisian", u"Frysk", {}},
    {u"ga", u"Irish", u"Gaeilge", {}},
    {u"gd", u"Scottish Gaelic", u"Gàidhlig", {}},
    {u"gl", u"Galician", u"Galego", {}},
    {u"gn", u"Guarani", u"Avañe'ẽ", {}},
    {u"gu", u"Gujarati", u"ગુજરાતી", {}},
    {u"gv", u"Manx", u"Gaelg", {}},
    {u"ha", u"Hausa", u"Hausa", {}},
    {u"he", u"Hebrew", u"עברית", {u"heb"}},
    {u"hi", u"Hindi", u"हिन्दी", {u"hin"}},
    {u"ho", u"Hiri Motu", u"Hiri Motu", {}},
    {u"hr", u"Croatian", u"Hrvatski", {}},
    {u"ht", u"Haitian Creole", u"Kreyòl ayisyen", {}},
    {u"hu", u"Hungarian", u"Magyar", {u"hun"}},
    {u"hy", u"Armenian", u"Հայերեն", {}},
    {u"hz", u"Herero", u"Herero", {}},
    {u"ia", u"Interlingua", u"Interlingua", {}},
    {u"id", u"Indonesian", u"Bahasa Indonesia", {u"ind"}},
    {u"ie", u"Interlingue", u"Interlingue", {}},
    {u"ig", u"Igbo", u"Igbo", {}},
    {u"ii", u"Sichuan Yi", u"ꆇꉙ", {}},
    {u"ik", u"Inupiaq", u"Inupiaq", {}},
    {u"io", u"Ido", u"Ido", {}},
    {u"is", u"Icelandic", u"Íslenska", {}},
    {u"it", u"Italian", u"Italiano", {u"ita"}},
    {u"iu", u"Inuktitut", u"ᐃᓄᒃᑎᑐᑦ", {}},
    {u"ja", u"Japanese", u"日本語", {u"jpn"}},
    {u"jv", u"Javanese", u"Basa Jawa", {}},
    {u"ka", u"Georgian", u"ქართული", {}},
    {u"kg", u"Kongo", u"Kongo", {}},
    {u"ki", u"Kikuyu", u"Gĩkũyũ", {}},
    {u"kj", u"Kuanyama", u"Kuanyama", {}},
    {u"kk", u"Kazakh", u"Қазақша", {}},
    {u"kl", u"Kalaallisut", u"Kalaallisut", {}},
    {u"km", u"Khmer", u"ខ្មែរ", {u"khm"}},
    {u"kn", u"Kannada", u"ಕನ್ನಡ", {}},
    {u"ko", u"Korean", u"한국어", {u"kor"}},
    {u"kr", u"Kanuri", u"Kanuri", {}},
    {u"ks", u"Kashmiri", u"कश्मीरी", {}},
    {u"ku", u"Kurdish", u"Kurdî", {}},
    {u"kv", u"Komi", u"Коми", {}},
    {u"kw", u"Cornish", u"Kernewek", {}},
    {u"ky", u"Kyrgyz", u"Кыргызча", {u"kir"}},
    {u"la", u"Latin", u"Latin", {}},
    {u"lb", u"Luxembourgish", u"Lëtzebuergesch", {}},
    {u"lg", u"Ganda", u"Luganda", {}},
    {u"li", u"Limburgan", u"Limburgs", {}},
    {u"ln", u"Lingala", u"Lingala", {}},
    {u"lo", u"Lao", u"ລາວ", {}},
    {u"lt", u"Lithuanian", u"Lietuvių", {}},
    {u"lu", u"Luba-Katanga", u"Luba-Katanga", {}},
    {u"lv", u"Latvian", u"Latviešu", {}},
    {u"mg", u"Malagasy", u"Malagasy", {}},
    {u"mh", u"Marshallese", u"Marshallese", {}},
    {u"mi", u"Maori", u"Te Reo Māori", {}},
    {u"mk", u"Macedonian", u"Македонски", {}},
    {u"ml", u"Malayalam", u"മലയാളം", {}},
    {u"mn", u"Mongolian", u"Монгол", {}},
    {u"mr", u"Marathi", u"मराठी", {}},
    {u"ms", u"Malay", u"Bahasa Melayu", {u"msa", u"may"}},
    {u"mt", u"Maltese", u"Malti", {}},
    {u"my", u"Burmese", u"မြန်မာ", {u"mya", u"bur"}},
    {u"na", u"Nauru", u"Nauru", {}},
    {u"nb", u"Norwegian Bokmål", u"Norsk Bokmål", {}},
    {u"nd", u"North Ndebele", u"North Ndebele", {}},
    {u"ne", u"Nepali", u"नेपाली", {}},
    {u"ng", u"Ndonga", u"Ndonga", {}},
    {u"nl", u"Dutch", u"Nederlands", {u"nld", u"dut"}},
    {u"nn", u"Norwegian Nynorsk", u"Norsk Nynorsk", {}},
    {u"no", u"Norwegian", u"Norsk", {u"nor"}},
    {u"nr", u"South Ndebele", u"South Ndebele", {}},
    {u"nv", u"Navajo", u"Diné Bizaad", {}},
    {u"ny", u"Chichewa", u"Chichewa", {}},
    {u"oc", u"Occitan", u"Occitan", {}},
    {u"oj", u"Ojibwa", u"Ojibwa", {}},
    {u"om", u"Oromo", u"Afaan Oromoo", {}},
    {u"or", u"Odia", u"ଓଡ଼ିଆ", {u"ori"}},
    {u"os", u"Ossetian", u"Ирон", {}},
    {u"pa", u"Punjabi", u"ਪੰਜਾਬੀ", {}},
    {u"pi", u"Pali", u"पालि", {}},
    {u"pl", u"Polish", u"Polski", {u"pol"}},
    {u"ps", u"Pashto", u"پښتو", {u"pus"}},
    {u"pt", u"Portuguese", u"Português", {u"por"}},
    {u"qu", u"Quechua", u"Runa Simi", {}},
    {u"rm", u"Romansh", u"Rumantsch", {}},
    {u"rn", u"Rundi", u"Kirundi", {}},
    {u"ro", u"Romanian", u"Română", {u"ron", u"rum"}},
    {u"ru", u"Russian", u"Русский", {u"rus"}},
    {u"rw", u"Kinyarwanda", u"Kinyarwanda", {}},
    {u"sa", u"Sanskrit", u"संस्कृतम्", {}},
    {u"sc", u"Sardinian", u"Sardu", {}},
    {u"sd", u"Sindhi", u"سنڌي", {}},
    {u"se", u"Northern Sami", u"Davvisámegiella", {}},
    {u"sg", u"Sango", u"Sango", {}},
    {u"si", u"Sinhala", u"සිංහල", {u"sin"}},
    {u"sk", u"Slovak", u"Slovenčina", {u"slk", u"slo"}},
    {u"sl", u"Slovenian", u"Slovenščina", {u"slv"}},
    {u"sm", u"Samoan", u"Gagana Sāmoa", {}},
    {u"sn", u"Shona", u"ChiShona", {}},
    {u"so", u"Somali", u"Soomaaliga", {}},
    {u"sq", u"Albanian", u"Shqip", {u"sqi", u"alb"}},
    {u"sr", u"Serbian", u"Српски", {u"srp"}},
    {u"ss", u"Swati", u"siSwati", {}},
    {u"st", u"Southern Sotho", u"Sesotho", {}},
    {u"su", u"Sundanese", u"Basa Sunda", {}},
    {u"sv", u"Swedish", u"Svenska", {u"swe"}},
    {u"sw", u"Swahili", u"Kiswahili", {u"swa"}},
    {u"ta", u"Tamil", u"தமிழ்", {u"tam"}},
    {u"te", u"Telugu", u"తెలుగు", {u"tel"}},
    {u"tg", u"Tajik", u"Тоҷикӣ", {u"tgk"}},
    {u"th", u"Thai", u"ไทย", {u"tha"}},
    {u"ti", u"Tigrinya", u"ትግርኛ", {}},
    {u"tk", u"Turkmen", u"Türkmençe", {u"tuk"}},
    {u"tl", u"Tagalog", u"Tagalog", {}},
    {u"tn", u"Tswana", u"Setswana", {}},
    {u"to", u"Tonga", u"Tonga", {}},
    {u"tr", u"Turkish", u"Türkçe", {u"tur"}},
    {u"ts", u"Tsonga", u"Xitsonga", {}},
    {u"tt", u"Tatar", u"Татарча", {}},
    {u"tw", u"Twi", u"Twi", {}},
    {u"ty", u"Tahitian", u"Reo Tahiti", {}},
    {u"ug", u"Uyghur", u"ئۇيغۇرچە", {u"uig"}},
    {u"uk", u"Ukrainian", u"Українська", {u"ukr"}},
    {u"ur", u"Urdu", u"اردو", {u"urd"}},
    {u"uz", u"Uzbek", u"Oʻzbek", {u"uzb"}},
    {u"ve", u"Venda", u"Tshivenda", {}},
    {u"vi", u"Vietnamese", u"Tiếng Việt", {u"vie"}},
    {u"vo", u"Volapük", u"Volapük", {}},
    {u"wa", u"Walloon", u"Walon", {}},
    {u"wo", u"Wolof", u"Wolof", {}},
    {u"xh", u"Xhosa", u"isiXhosa", {}},
    {u"yi", u"Yiddish", u"ייִדיש", {u"yid"}},
    {u"yo", u"Yoruba", u"Yorùbá", {}},
    {u"za", u"Zhuang", u"Zhuang", {}},
    {u"zh", u"Chinese", u"中文", {u"zho", u"chi"}},
    {u"zu", u"Zulu", u"isiZulu", {}},
};

// Adding or removing a row means changing this number too, so a row lost by accident stops the
// build. It counts rows only: a code entered twice would pass, and the hashes below would then
// keep the later row, because QHash::insert replaces the value of an existing key.
static_assert(std::size(kLanguages) == 184);

} // namespace

// The span is a view of the static array, not a copy, so it stays valid for the whole run and
// callers see the rows in the order written above.
std::span<const LanguageEntry> languageTable() { return kLanguages; }

// Keys are the two-letter codes alone. "fr" finds the French row, while its aliases "fra" and
// "fre" find nothing here; a caller holding an alias passes it through languageTableCode first.
// The returned reference is to a function-local static, so it can be kept.
const QHash<QString, const LanguageEntry*>& languagesByCode()
{
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe. The
    // hash is const afterwards, so later calls only read it.
    static const QHash<QString, const LanguageEntry*> byCode = [] {
        QHash<QString, const LanguageEntry*> map;
        // The loop variable must stay a reference: the map stores the address of each entry, and
        // with a copy per turn these pointers would dangle as soon as the turn ended. As it is,
        // they point into the static array and stay valid for the whole run.
        for (const LanguageEntry& entry : kLanguages)
            map.insert(entry.code.toString(), &entry);
        return map;
    }();
    return byCode;
}

// Gives the table's own code for a code or an alias: "ger" and "deu" both give "de", and "de"
// gives itself. The match is exact, so "DE" or "de-AT" gives none; case and region have to be
// dealt with before the call. An empty input gives none as well.
std::optional<QString> languageTableCode(QStringView codeOrAlias)
{
    // Built once on the first call, like the hash in languagesByCode, but it holds strings instead
    // of pointers to rows and includes the aliases.
    static const QHash<QString, QString> byKey = [] {
        QHash<QString, QString> map;
        for (const LanguageEntry& entry : kLanguages) {
            // Each code is also a key to itself, so callers need not know which of the two forms
            // they hold. Codes have two letters and aliases three, so neither can overwrite the
            // other.
            map.insert(entry.code.toString(), entry.code.toString());
            for (QStringView alias : entry.aliases) {
                // Empty aliases are skipped. If one were inserted, the empty string would become a
                // key, and a lookup with no text would return some language instead of none.
                if (!alias.isEmpty())
                    map.insert(alias.toString(), entry.code.toString());
            }
        }
        return map;
    }();
    // The hash is keyed by QString, so the view is copied into a temporary for the search; the
    // caller's text need not outlive the call.
    const auto it = byKey.constFind(codeOrAlias.toString());
    // An unknown key gives an empty optional, not an empty string, so the caller can tell it apart
    // and choose its own fallback.
    if (it == byKey.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ostrel
