#include "titles/language_detection.h"

#include "titles/text_scan.h"
#include "titles/title_tables.h"

namespace ostrel {

using namespace titles_detail;

namespace {

// Lower-cases an ASCII token into a key; false for anything else.
bool packLower(QStringView token, TokenKey &key)
{
    const qsizetype n = token.size();
    if (n == 0 || n > maxTokenKeyLength)
        return false;
    char16_t buf[maxTokenKeyLength];
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = token[i].unicode();
        if (c >= 0x80)
            return false;
        if (c >= u'A' && c <= u'Z')
            c += 32;
        buf[i] = c;
    }
    return packTokenKey(QStringView(buf, n), key);
}

} // namespace

std::optional<QString> languageCodeForAlias(QStringView token)
{
    if (const auto *code = titleTables().aliasCodes.find(token))
        return LanguageCodeSet::codeAt(*code);
    return std::nullopt;
}

bool isServiceOrCountryTag(QStringView token)
{
    TokenKey key;
    return packLower(token, key) && titleTables().serviceOrCountryTags.find(key);
}

} // namespace ostrel
