// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_inputs.h"

#include "core/app_process_values.h"

#include <QRegularExpression>

namespace ostrel {

namespace {

// The patterns are anchored whole: a plain "$" would let a final line break through.
bool matchesWhole(const QRegularExpression& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

// Turns a throwing constructor into an optional. Only the named Error means "not valid"; an
// exception of an unrelated type passes through to the caller.
template <typename Value, typename Error> std::optional<Value> tryMake(const QString& text)
{
    try {
        return Value(text);
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace

// Counts a surrogate pair as one, where size() counts two: "ab" followed by one emoji outside the
// basic plane has size 4 and gives 3.
qsizetype codePointCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bound is tested before text[i + 1] is read. A high surrogate at the end, or one
        // without its partner, counts as one by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

EmailAddress::EmailAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9._%+\\-]+@[a-zA-Z0-9.\\-]+\\.[a-zA-Z]{2,}")));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw InvalidEmailError(QStringLiteral("email is empty"));
    if (!matchesWhole(pattern, trimmed))
        throw InvalidEmailError(QStringLiteral("invalid email"));
    m_value = trimmed.toLower();
}

// The text is kept untrimmed and spaces count towards the length. Seven emoji of two units each
// are refused although size() is 14.
NewPassword::NewPassword(const QString& text)
{
    if (codePointCount(text) < 8)
        throw WeakPasswordError(QStringLiteral("password must be at least 8 characters"));
    m_value = text;
}

ResetCode::ResetCode(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // Spaces around a pasted code are dropped. The value stays text, so "012345" keeps its leading
    // zero.
    const QString trimmed = text.trimmed();
    if (!matchesWhole(pattern, trimmed))
        throw InvalidCodeError(QStringLiteral("code must be 6 digits"));
    m_value = trimmed;
}

ProfileName::ProfileName(const QString& text)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>/\\\\|]"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw InvalidProfileNameError(QStringLiteral("profile name is empty"));
    // Measured after trimming and in UTF-16 units, so an emoji outside the basic plane uses two of
    // the 32.
    if (trimmed.size() > 32)
        throw InvalidProfileNameError(QStringLiteral("profile name exceeds 32 characters"));
    // This pattern is not anchored, so one forbidden character anywhere refuses the name:
    // "Ana/Bob" fails.
    if (forbidden.match(trimmed).hasMatch())
        throw InvalidProfileNameError(QStringLiteral("profile name contains invalid characters"));
    m_value = trimmed;
}

ProfilePin::ProfilePin(const QString& text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    // Unlike ResetCode, the text is not trimmed: "0042" passes, " 0042" does not.
    if (!matchesWhole(pattern, text))
        throw InvalidPinError(QStringLiteral("pin must be 4 digits"));
    m_value = text;
}

ProfileId::ProfileId(const QString& text, const QString& label)
    : m_value(requireNonEmptyText(text, label))
{
}

// The label only shapes the error: "profile id" with a blank text gives "profile id is empty".
// ProfileId relies on this for its trimmed, non-empty value.
QString requireNonEmptyText(const QString& text, const QString& label)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw EmptyValueError(label + QStringLiteral(" is empty"));
    return trimmed;
}

std::optional<EmailAddress> tryEmailAddress(const QString& text)
{
    return tryMake<EmailAddress, InvalidEmailError>(text);
}
std::optional<NewPassword> tryNewPassword(const QString& text) { return tryMake<NewPassword, WeakPasswordError>(text); }
std::optional<ResetCode> tryResetCode(const QString& text) { return tryMake<ResetCode, InvalidCodeError>(text); }
std::optional<ProfilePin> tryProfilePin(const QString& text) { return tryMake<ProfilePin, InvalidPinError>(text); }
std::optional<ProfileName> tryProfileName(const QString& text)
{
    return tryMake<ProfileName, InvalidProfileNameError>(text);
}

bool isLooseEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^\\s@]+@[^\\s@]+\\.[^\\s@]+")));
    return matchesWhole(pattern, text);
}

// Over 7 is the same limit as the "under 8" test in NewPassword, so the two must change together.
bool isLongEnoughPassword(const QString& text) { return codePointCount(text) > 7; }

QString deviceDisplayName(std::optional<AppSurface> surface, const std::optional<QString>& platformKey)
{
    return QStringLiteral("Ostrel ") + platformDisplayName(surface, platformKey);
}

QString currentDeviceName() { return deviceDisplayName(currentSurface(), currentPlatformName()); }

} // namespace ostrel
