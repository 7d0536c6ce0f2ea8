// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/redaction.h"

#include "http/http_client.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTime>
#include <QVariantHash>
#include <QVariantList>

#include <optional>

#ifndef OSTREL_LOG_ALLOWED_HOSTS
// Masks hosts, identities and credentials in free text, addresses and report values. The public
// masking functions that take text pass it through sanitized() and then call an Impl function,
// whose patterns skip Qt's UTF-16 check; a new entry point has to do the same. redactText chains
// the steps, while redactSecrets runs the credential ones alone. An address has two outputs:
// redactParsedUrlImpl hides a host that is not on the allowed list, and redactUrlPartsImpl keeps
// the host but filters path and query. scrubReportValue applies the text and address forms through
// nested containers.
#define OSTREL_LOG_ALLOWED_HOSTS ""
#endif

namespace ostrel {
namespace {

// Patterns are compiled (and JIT-optimised) once per process; matching a const
// QRegularExpression from several threads is safe.
QRegularExpression compile(const char* pattern, bool caseInsensitive)
{
    QRegularExpression re(QString::fromLatin1(pattern), caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                        : QRegularExpression::NoPatternOption);
    re.optimize();
    return re;
}

const QRegularExpression& addressPattern()
{
    static const QRegularExpression re =
        // A bracketed IPv6 host is part of the address; a scheme glued to a digit ("1http://")
        // still starts one.
        compile(R"([A-Za-z][A-Za-z0-9+.\-]*://(?:[^\s'"<>()\[\]{}`,]++|\[[0-9A-Za-z:.%]*+\])++)", false);
    return re;
}

// Group 1 holds the field name, separator and opening quote, which are kept; group 2 is the host.
// In "host lookup: 'a.example'" just a.example is replaced.
const QRegularExpression& hostFieldPattern()
{
    static const QRegularExpression re =
        compile(R"((\b(?:host(?: lookup)?|address)\s*[:=]\s*'?)([A-Za-z0-9.\-]+))", true);
    return re;
}

const QRegularExpression& ipv4InTextPattern()
{
    static const QRegularExpression re = compile(R"(\b(?:\d{1,3}\.){3}\d{1,3}\b)", false);
    return re;
}

const QRegularExpression& wholeIpv4Pattern()
{
    static const QRegularExpression re = compile(R"(^(?:\d{1,3}\.){3}\d{1,3}$)", false);
    return re;
}

const QRegularExpression& sourceIdPattern()
{
    static const QRegularExpression re = compile(R"(\b(src_|stremio:)[A-Za-z0-9_]+)", false);
    return re;
}

// The optional scheme word is consumed together with the value. Without that part the match in
// "Authorization: Basic abc" would end after "Basic" and leave "abc" in the text.
const QRegularExpression& authorizationPattern()
{
    static const QRegularExpression re =
        compile(R"(\b((?:proxy-)?authorization["']?\s*[:=]\s*["']?)(?:(?:basic|bearer|digest)\s+)?[^\s,;'"]+)", true);
    return re;
}

const QRegularExpression& bearerPattern()
{
    static const QRegularExpression re = compile(R"(\b(bearer)\s+[A-Za-z0-9\-._~+/]+=*)", true);
    return re;
}

// A value already masked (by us, earlier in the chain) is left alone. A key may come joined to
// other words ("client_secret", "X-Api-Key"); a quoted value is masked up to its closing quote.
// The joined words are bounded so that a long run of them stays linear to scan.
const QRegularExpression& credentialPairPattern()
{
    // Groups 1 to 3 are the joined words, the key and the separator; the replacement writes them
    // back before the mask. An unquoted value ends at white space, "&", a comma, a semicolon or a
    // quote, so "token=a&x=1" keeps "&x=1".
    static const QRegularExpression re = compile(
        R"(\b((?:[A-Za-z0-9]{1,32}[_-]){0,3})"
        R"((?:username|user|login|password|passwd|pass|pwd|token|access_token|refresh_token|api[_-]?key|secret|auth_token|mac)))"
        R"((["']?\s*[:=]\s*)(?:(["'])(?!\*\*\*|\[Filtered\])[^"'\r\n]+|(?!\*\*\*|\[Filtered\])[^\s&,;'"]+))",
        true);
    return re;
}

// A cookie header carries its session in any of its pairs: the whole value goes.
const QRegularExpression& cookiePattern()
{
    static const QRegularExpression re =
        compile(R"(\b((?:set-)?cookie["']?\s*[:=]\s*["']?)(?!\*\*\*)[^\r\n"']+)", true);
    return re;
}

// "bob:pw@host" and "//bob:pw@host" outside a full address: the user information goes, as it
// does from a parsed address. The user starts after a delimiter and neither part spans one,
// so each character is scanned a bounded number of times.
const QRegularExpression& bareUserInfoPattern()
{
    // The doubly negative lookbehind means "at the start of the text or after a delimiter". The
    // lookahead asks for a host character after "@" without consuming it, so "//bob:pw@host"
    // becomes "//host".
    static const QRegularExpression re = compile(
        R"((?<![^\s'"<>()\[\]{}`,/=])[^\s'"<>()\[\]{}`,/=@:]+:[^\s'"<>()\[\]{}`,/=@]+@(?=[A-Za-z0-9\[]))", false);
    return re;
}

// Panels also serve their paths behind a prefix ("/xtream/live/..."), in capitals, and without a
// stream id ("/live/user/password/"): the two segments after the kind are masked in every shape.
const QRegularExpression& panelPathPattern()
{
    // Group 1 is the prefix, 2 the kind and 5 the tail with its slash; groups 3 and 4 are dropped.
    // "/xtream/live/bob/pw/1.ts" splits into "/xtream/", "live", "bob", "pw" and "/1.ts".
    static const QRegularExpression re =
        compile(R"((?s)^(.*?/)?(live|movie|series|timeshift)/([^/]+)/([^/]+)(/.*)?$)", true);
    return re;
}

const QRegularExpression& shortPanelPathPattern()
{
    // Without a kind word, a numeric last segment is what marks a panel path: "/bob/pw/123.ts"
    // matches and "/a/b/c" does not. Any path ending in two segments and a number matches, so
    // "/2024/05/12" is masked too.
    static const QRegularExpression re = compile(R"((?s)^(.*?/)?[^/]+/[^/]+/(\d+(?:\.[A-Za-z0-9]+)?)$)", false);
    return re;
}

const QRegularExpression& xtreamPathPattern()
{
    // The tail is captured without its slash. A path ending in "/" gives group 5 empty but
    // present, which hasCaptured tells apart from no tail.
    static const QRegularExpression re = compile(R"((?s)^(.*?/)?(live|movie|series)/([^/]+)/([^/]+)(?:/(.*))?$)", true);
    return re;
}

// An add-on's resources sit under its base address, whose path holds the add-on's settings
// (often a token): "<base>/manifest.json", "<base>/<resource>/<type>/<id>[/<extra>].json".
const QRegularExpression& addonResourcePattern()
{
    // The lazy first group ends at the earliest point where the rest reads as a resource:
    // "/abc/stream/movie/tt1.json" splits into "/abc" and "/stream/movie/tt1.json".
    static const QRegularExpression re = compile(
        R"((?s)^(.*?)(/(?:manifest\.json|(?:catalog|meta|stream|subtitles|addon_catalog)/[^/]+/[^/]+(?:/[^/]+)?\.json))$)",
        true);
    return re;
}

const QRegularExpression& identityBearerPattern()
{
    static const QRegularExpression re = compile(R"(bearer\s+[A-Za-z0-9\-._~+/]+=*)", true);
    return re;
}

const QRegularExpression& tokenPairPattern()
{
    // The separator and opening quote lie outside group 1, so the replacement settles on "=": from
    // "token": "abc" the key comes out as token= followed by the mask.
    static const QRegularExpression re = compile(
        R"(\b((?:[A-Za-z0-9]{1,32}[_-]){0,3}(?:access[_-]?token|refresh[_-]?token|token|password|passwd|secret|api[_-]?key)))"
        R"(["']?\s*[:=]\s*(?:["'][^"'\r\n]+|[^\s,;&'"]+))",
        true);
    return re;
}

// Matching invalid UTF-16 with this option is undefined, so text matched with it must have gone
// through sanitized() first.
constexpr auto kNoCheck = QRegularExpression::DontCheckSubjectStringMatchOption;

// Lone surrogates would make every match fail (and let a credential through); they become
// U+FFFD once, so the matching below can skip Qt's per-call UTF-16 check.
QString sanitized(const QString& text)
{
    // The first loop just reads, so text without a lone surrogate is returned with no copy of its
    // characters.
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i < size; ++i) {
        const QChar c = data[i];
        if (!c.isSurrogate())
            continue;
        // A proper pair is one character outside the basic plane; both halves are stepped over
        // together so that the low half is not taken for a lone one.
        if (c.isHighSurrogate() && i + 1 < size && data[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        break;
    }
    if (i == size)
        return text;
    QString out = text;
    // data() detaches the copy, so the caller's string stays as it was. The loop resumes at i
    // because what lies before it has been checked.
    QChar* w = out.data();
    for (; i < size; ++i) {
        if (!w[i].isSurrogate())
            continue;
        if (w[i].isHighSurrogate() && i + 1 < size && w[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // One unit replaces one unit, so the length and the positions of the other characters do
        // not change.
        w[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// Copies the text between matches and asks the callback for each replacement. The replacement goes
// in literally and is not searched again, so a mask cannot set off the same pattern in the same
// pass.
template <typename Fn> QString replaceAll(const QString& text, const QRegularExpression& re, Fn&& replacement)
{
    QRegularExpressionMatchIterator it = re.globalMatch(text, 0, QRegularExpression::NormalMatch, kNoCheck);
    if (!it.hasNext())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    const QStringView view(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += view.mid(last, m.capturedStart() - last);
        out += replacement(m);
        last = m.capturedEnd();
    }
    out += view.mid(last);
    return out;
}

// The name holds only for a pattern that carries its own ^ and $; an unanchored one would accept a
// partial match.
bool matchesWhole(const QRegularExpression& re, const QString& text)
{
    return re.match(text, 0, QRegularExpression::NormalMatch, kNoCheck).hasMatch();
}

// Callers answer nullopt by masking the text whole or by scrubbing it as prose, so an address that
// cannot be parsed is not printed as it stands.
std::optional<QUrl> parseAddress(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString hostText(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded);
    // QUrl gives an IPv6 host without its brackets. They are put back so that the port stays
    // distinct: "::1" with port 8080 reads "[::1]:8080".
    return host.contains(u':') ? u'[' + host + u']' : host;
}

// port() is -1 when the address names none.
QString portText(const QUrl& url) { return url.port() >= 0 ? u':' + QString::number(url.port()) : QString(); }

QString encodedPath(const QUrl& url) { return url.path(QUrl::FullyEncoded); }

bool hasAuthority(const QUrl& url)
{
    if (!url.host().isEmpty())
        return true;
    const QString bare = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemovePath | QUrl::RemoveQuery |
                                      QUrl::RemoveFragment)
                             .toString(QUrl::FullyEncoded);
    return bare.endsWith(u"//");
}

QString formDecode(QStringView part)
{
    QString plus = part.toString();
    // Plus signs are turned before percent decoding, so an encoded plus survives: "a+b%2Bc" gives
    // "a b+c".
    plus.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(plus.toUtf8());
}

// name=value pairs of an encoded query, in their order; "+" reads as a space.
QList<std::pair<QString, QString>> safeQueryParameters(const QString& encodedQuery)
{
    QList<std::pair<QString, QString>> params;
    for (QStringView part : QStringView(encodedQuery).split(u'&', Qt::SkipEmptyParts)) {
        // The split is at the first "=", so "a=b=c" gives the name "a" and the value "b=c". A part
        // without "=" is a name with an empty value, and repeated names stay separate entries.
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            params.append({formDecode(part), QString()});
        else
            params.append({formDecode(part.left(eq)), formDecode(part.mid(eq + 1))});
    }
    return params;
}

bool isAsciiWord(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isEmailLocalChar(QChar c) { return isAsciiWord(c) || c == u'.' || c == u'+' || c == u'-'; }

bool isEmailDomainChar(QChar c) { return isAsciiWord(c) || c == u'.' || c == u'-'; }

// "[\w.+-]+@[\w.-]+\.[A-Za-z]{2,}" by hand: one pass over the text, so a long run of word
// characters before an "@" cannot make matching quadratic.
QString maskEmails(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return text;
    QString out;
    qsizetype copied = 0;
    qsizetype floor = 0; // a local part never reaches back past a match or an earlier "@"
    while (at >= 0) {
        qsizetype start = at;
        while (start > floor && isEmailLocalChar(text.at(start - 1)))
            --start;
        qsizetype end = -1;
        // Without at least one local character before the "@" there is no address, and end stays
        // -1.
        if (start < at) {
            qsizetype domainEnd = at + 1;
            while (domainEnd < size && isEmailDomainChar(text.at(domainEnd)))
                ++domainEnd;
            // The greedy domain backs off to the last dot that two letters follow.
            for (qsizetype dot = domainEnd - 3; dot >= at + 2; --dot) {
                if (text.at(dot) == u'.' && isAsciiLetter(text.at(dot + 1)) && isAsciiLetter(text.at(dot + 2))) {
                    end = dot + 3;
                    while (end < size && isAsciiLetter(text.at(end)))
                        ++end;
                    break;
                }
            }
        }
        if (end > 0) {
            out += QStringView(text).mid(copied, start - copied);
            out += kMaskedEmail;
            // copied marks how far the input has been written out, and floor keeps the next local
            // part from reaching back into this match.
            copied = end;
            floor = end;
            at = text.indexOf(u'@', end);
        } else {
            floor = at + 1;
            at = text.indexOf(u'@', at + 1);
        }
    }
    // A match ends past index 0, so zero means that nothing was masked.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// "//live/u/p/1.ts" (a base address that ended in a slash) must not slip past the panel patterns.
QString collapsedSlashes(const QString& path)
{
    if (!path.contains(u"//"))
        return path;
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == u'/' && !out.isEmpty() && out.back() == u'/')
            continue;
        out += path.at(i);
    }
    return out;
}

// The base path of an add-on resource masked segment by segment, and the resource with any
// segment that looks like a credential masked; nullopt when the path is no add-on resource.
std::optional<QString> maskedAddonPath(const QString& path)
{
    const QRegularExpressionMatch m = addonResourcePattern().match(path, 0, QRegularExpression::NormalMatch, kNoCheck);
    // An empty base, as in "/manifest.json", holds no settings to hide, so the path is left to the
    // other patterns.
    if (!m.hasMatch() || m.capturedLength(1) == 0)
        return std::nullopt;
    QStringList base = m.captured(1).split(u'/');
    for (QString& segment : base) {
        // Empty segments stay empty because they stand for slashes: the base "/abc" splits into ""
        // and "abc", and joining must give back the leading slash.
        if (!segment.isEmpty())
            segment = kMaskedCredential;
    }
    QStringList resource = m.captured(2).split(u'/');
    for (QString& segment : resource) {
        if (looksLikeCredential(segment))
            segment = kMaskedCredential;
    }
    return base.join(u'/') + resource.join(u'/');
}

bool isDotSegment(QStringView segment) { return segment == u"." || segment.compare(u"%2e", Qt::CaseInsensitive) == 0; }

bool isDotDotSegment(QStringView segment)
{
    // Two dots take from two characters ("..") to six ("%2e%2e"); other lengths are ruled out
    // before a string is built.
    if (segment.size() < 2 || segment.size() > 6)
        return false;
    const QString lower = segment.toString().toLower().replace(QStringLiteral("%2e"), QStringLiteral("."));
    return lower == u"..";
}

// "/./live/..." and "/x/../live/..." reach the server as "/live/...": the panel patterns see
// the path the server sees.
QString withoutDotSegments(const QString& path)
{
    if (!path.contains(u'.') && !path.contains(u"%2e", Qt::CaseInsensitive))
        return path;
    QStringList out;
    for (QStringView segment : QStringView(path).split(u'/')) {
        if (isDotSegment(segment))
            continue;
        if (isDotDotSegment(segment)) {
            // The lone empty first segment is the root slash and must survive, so "/../live/a"
            // gives "/live/a" and "/x/../live/a" gives the same.
            if (!out.isEmpty() && !(out.size() == 1 && out.front().isEmpty()))
                out.removeLast();
            continue;
        }
        out.append(segment.toString());
    }
    return out.join(u'/');
}

QString redactXtreamPathImpl(const QString& rawPath)
{
    // The cleaned path serves for matching and for masked output. When no pattern applies, the
    // path is returned exactly as it came.
    const QString path = collapsedSlashes(withoutDotSegments(rawPath));
    if (std::optional<QString> addon = maskedAddonPath(path))
        return *addon;
    const QRegularExpressionMatch m = xtreamPathPattern().match(path, 0, QRegularExpression::NormalMatch, kNoCheck);
    if (!m.hasMatch())
        return rawPath;
    QString out = m.captured(1) + m.captured(2) + QStringLiteral("/***/***");
    if (m.hasCaptured(5))
        out += QStringLiteral("//") + m.captured(5);
    return out;
}

const QRegularExpression& embeddedAddressPattern()
{
    static const QRegularExpression re = compile(R"(/([A-Za-z][A-Za-z0-9+.\-]*://))", false);
    return re;
}

// Declared ahead because this function and redactPathSegmentsImpl call each other. The default
// depth may be given only once, so the definition below leaves it out.
QString redactUrlPartsImpl(const QUrl& url, int depth = 0);

// Nesting deeper than this is masked whole rather than followed.
constexpr int kMaxEmbeddedAddresses = 4;

QString redactPathSegmentsImpl(const QString& path, int depth = 0)
{
    // A proxy or redirect path may carry a whole address (with its own credentials).
    const QRegularExpressionMatch embedded =
        embeddedAddressPattern().match(path, 0, QRegularExpression::NormalMatch, kNoCheck);
    // This has to come before the slashes are collapsed: "://" would turn into ":/" and the inner
    // address would no longer be found.
    if (embedded.hasMatch()) {
        const qsizetype at = embedded.capturedStart(1);
        // The depth grows by one with each inner address, so four nested ones are followed and a
        // fifth is masked whole.
        const std::optional<QUrl> inner = depth < kMaxEmbeddedAddresses ? parseAddress(path.mid(at)) : std::nullopt;
        // The part before the inner address ends ahead of the first match, so this call cannot
        // find another address and the recursion ends.
        return redactPathSegmentsImpl(path.left(at), depth) +
               (inner ? redactUrlPartsImpl(*inner, depth + 1) : kMaskedCredential);
    }
    const QString collapsed = collapsedSlashes(withoutDotSegments(path));
    // The add-on form goes first because it masks its whole base. As a panel path,
    // "/tok/stream/movie/a/b.json" would match at "movie" and keep "/tok/stream/" as its prefix.
    if (std::optional<QString> addon = maskedAddonPath(collapsed))
        return *addon;
    QRegularExpressionMatch m = panelPathPattern().match(collapsed, 0, QRegularExpression::NormalMatch, kNoCheck);
    if (m.hasMatch())
        return m.captured(1) + m.captured(2) + QStringLiteral("/***/***") + m.captured(5);
    m = shortPanelPathPattern().match(collapsed, 0, QRegularExpression::NormalMatch, kNoCheck);
    if (m.hasMatch())
        return m.captured(1) + QStringLiteral("***/***/") + m.captured(2);
    if (path.isEmpty())
        return path;
    // No known shape applies, so the path is split as it was written, and just the segments that
    // look like credentials are replaced.
    QStringList segments = path.split(u'/');
    for (QString& segment : segments) {
        if (looksLikeCredential(segment))
            segment = kMaskedCredential;
    }
    return segments.join(u'/');
}

QString redactParsedUrlImpl(const QUrl& url)
{
    QString out;
    const QString scheme = url.scheme();
    if (!scheme.isEmpty())
        out += scheme + QStringLiteral("://");
    const QString host = url.host();
    const QString path = encodedPath(url);
    // For a host off the list, the port, user information, query and the directories of the path
    // are left out. An address without a host falls through to the path step below.
    if (!host.isEmpty() && !isAllowedHost(host)) {
        out += kMaskedHost;
        // The last segment of the masked path: in "/live/user/password/" it is the password.
        QString last;
        const QString masked = redactPathSegmentsImpl(path);
        for (QStringView segment : QStringView(masked).split(u'/', Qt::SkipEmptyParts))
            last = segment.toString();
        if (!last.isEmpty()) {
            out += kPathMarker;
            // The kept file name leaves the device: one that looks like a token goes too.
            out += looksLikeCredential(last) ? kMaskedCredential : last;
        }
        return out;
    }
    if (!host.isEmpty())
        out += hostText(url) + portText(url);
    out += redactXtreamPathImpl(path);
    return out;
}

QString redactUrlPartsImpl(const QUrl& url, int depth)
{
    QString out;
    const QString scheme = url.scheme();
    if (!scheme.isEmpty())
        out += scheme + u':';
    // The authority is rebuilt from host and port alone, which is how the user information drops
    // out.
    if (hasAuthority(url))
        out += QStringLiteral("//") + hostText(url) + portText(url);
    out += redactPathSegmentsImpl(encodedPath(url), depth);
    if (url.hasQuery()) {
        QStringList kept;
        for (const auto& [name, value] : safeQueryParameters(url.query(QUrl::FullyEncoded))) {
            const QString lower = name.toLower();
            // This is a list of names to keep: any other parameter is dropped with its value.
            // addressCarriesCredentials tests the same three names, so a change here belongs there
            // too.
            if (lower == u"action" || lower == u"type" || lower == u"output")
                kept.append(name + u'=' + value);
        }
        if (!kept.isEmpty())
            out += u'?' + kept.join(u'&');
    }
    // Percent decoding can bring in characters that the input check did not see, and
    // redactSecretsImpl matches the result again with kNoCheck.
    return sanitized(out);
}

QString redactUrlsAndHostsImpl(const QString& text)
{
    QString out = text;
    if (out.contains(u"://")) {
        out = replaceAll(out, addressPattern(), [](const QRegularExpressionMatch& m) {
            const std::optional<QUrl> url = parseAddress(m.captured(0));
            return url ? sanitized(redactParsedUrlImpl(*url)) : kMaskedHost;
        });
    }
    out = replaceAll(out, hostFieldPattern(), [](const QRegularExpressionMatch& m) {
        const QString host = m.captured(2);
        // "host: Bearer <token>": the scheme word is no host, and masking it would strand the token.
        if (isAllowedHost(host) || matchesWhole(wholeIpv4Pattern(), host) ||
            host.compare(u"bearer", Qt::CaseInsensitive) == 0)
            return m.captured(0);
        return m.captured(1) + kMaskedHost;
    });
    return replaceAll(out, ipv4InTextPattern(), [](const QRegularExpressionMatch&) { return kMaskedIp; });
}

QString maskSourceIdsImpl(const QString& text)
{
    if (!text.contains(u"src_") && !text.contains(u"stremio:"))
        return text;
    return replaceAll(text, sourceIdPattern(),
                      [](const QRegularExpressionMatch& m) { return m.captured(1) + kMaskedCredential; });
}

QString maskIdentitiesImpl(const QString& text)
{
    QString out = maskEmails(text);
    // Each of these patterns needs a word or sign that a plain search finds first, so ordinary
    // text skips the regular expressions.
    if (out.contains(u"bearer", Qt::CaseInsensitive)) {
        out = replaceAll(out, identityBearerPattern(), [](const QRegularExpressionMatch&) { return kMaskedBearer; });
    }
    if (out.contains(u':') || out.contains(u'=')) {
        out = replaceAll(out, tokenPairPattern(),
                         [](const QRegularExpressionMatch& m) { return m.captured(1) + u'=' + kMaskedToken; });
    }
    return out;
}

QString maskAuthorizationValues(QString out)
{
    // "Proxy-Authorization" contains the same word, so one test covers both headers.
    if (out.contains(u"authorization", Qt::CaseInsensitive)) {
        out = replaceAll(out, authorizationPattern(),
                         [](const QRegularExpressionMatch& m) { return m.captured(1) + kMaskedCredential; });
    }
    return out;
}

QString maskCredentialPairs(QString out)
{
    if (out.contains(u':') || out.contains(u'=')) {
        // The cookie header goes before the pairs: on "Cookie: token=a; b=2" the pair pattern
        // alone would mask "a" and leave "b=2".
        if (out.contains(u"cookie", Qt::CaseInsensitive)) {
            out = replaceAll(out, cookiePattern(),
                             [](const QRegularExpressionMatch& m) { return m.captured(1) + kMaskedCredential; });
        }
        out = replaceAll(out, credentialPairPattern(), [](const QRegularExpressionMatch& m) {
            return m.captured(1) + m.captured(2) + m.captured(3) + kMaskedCredential;
        });
    }
    return out;
}

// Steps 2 to 4 of redactSecrets: authorization values, bearer tokens, credential pairs.
QString maskCredentialWords(QString out)
{
    // The header form runs first because it takes scheme and token together; the bearer step then
    // catches tokens that stand without a header.
    out = maskAuthorizationValues(std::move(out));
    if (out.contains(u"bearer", Qt::CaseInsensitive)) {
        out = replaceAll(out, bearerPattern(),
                         [](const QRegularExpressionMatch& m) { return m.captured(1) + u' ' + kMaskedCredential; });
    }
    return maskCredentialPairs(std::move(out));
}

QString redactSecretsImpl(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString out = text;
    // Addresses are handled while still whole: redactUrlPartsImpl rebuilds each one, and the steps
    // after it work on what stands loose in the text.
    if (out.contains(u"://")) {
        out = replaceAll(out, addressPattern(), [](const QRegularExpressionMatch& m) {
            const std::optional<QUrl> url = parseAddress(m.captured(0));
            return url ? redactUrlPartsImpl(*url) : kMaskedCredential;
        });
    }
    // Bare user information is removed outright, with no mask in its place, to match how a parsed
    // address comes out.
    if (out.contains(u'@'))
        out = replaceAll(out, bareUserInfoPattern(), [](const QRegularExpressionMatch&) { return QString(); });
    return maskCredentialWords(std::move(out));
}

// The nested calls run from the inside out: authorization values, credential pairs, addresses and
// hosts, source ids, identities, and at last the full credential pass over the result.
QString redactTextImpl(const QString& text)
{
    // Credential words go first as well: the host-field step would otherwise take a key such as
    // "password" in "host: password=..." for a host name and leave its value bare.
    return redactSecretsImpl(maskIdentitiesImpl(
        maskSourceIdsImpl(redactUrlsAndHostsImpl(maskCredentialPairs(maskAuthorizationValues(text))))));
}

QStringList parseAllowedHosts()
{
    QStringList hosts;
    for (const QString& host : QString::fromLatin1(OSTREL_LOG_ALLOWED_HOSTS).split(u',', Qt::SkipEmptyParts)) {
        // Entries are stored trimmed and in lower case because isAllowedHost lowers the host and
        // then compares exactly. " A.example" and "a.example" end as one entry.
        const QString trimmed = host.trimmed().toLower();
        if (!trimmed.isEmpty() && !hosts.contains(trimmed))
            hosts.append(trimmed);
    }
    return hosts;
}

} // namespace

const QStringList& allowedLogHosts()
{
    static const QStringList hosts = parseAllowedHosts();
    return hosts;
}

bool isAllowedHost(QStringView host)
{
    if (host.isEmpty())
        return false;
    const QString lower = host.toString().toLower();
    for (const QString& domain : allowedLogHosts()) {
        if (lower == domain)
            return true;
        // A listed domain admits its subdomains, but the character before it must be a dot. With
        // "example.org" listed, "cdn.example.org" has its dot at 15 - 11 - 1 = 3 and passes, while
        // "badexample.org" does not. The size test keeps that index from going negative.
        if (lower.size() > domain.size() && lower.endsWith(domain) &&
            lower.at(lower.size() - domain.size() - 1) == u'.')
            return true;
    }
    return false;
}

bool looksLikeCredential(QStringView segment)
{
    if (segment.isEmpty())
        return false;
    if (segment.contains(u'=') || segment.contains(u'|'))
        return true;
    // In an encoded path "|" and "=" appear as %7c and %3d, so these count just like the plain
    // signs.
    if (segment.contains(u"%7c", Qt::CaseInsensitive) || segment.contains(u"%3d", Qt::CaseInsensitive))
        return true;
    // Length alone counts from 48 characters on, and a dot exempts the segment, so a long file
    // name with an extension is kept.
    return segment.size() >= 48 && !segment.contains(u'.');
}

bool addressCarriesCredentials(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QUrl url(trimmed, QUrl::TolerantMode);
    // An address that cannot be parsed cannot be checked, so the answer is the cautious one.
    if (!url.isValid())
        return true;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return true;
    // Any parameter outside the three harmless names counts, whatever its value, even an empty
    // one.
    for (const auto& [name, value] : safeQueryParameters(url.query(QUrl::FullyEncoded))) {
        const QString lower = name.toLower();
        if (lower != u"action" && lower != u"type" && lower != u"output")
            return true;
    }
    const QString path = encodedPath(url);
    // Redaction returns a path unchanged when it finds nothing to mask, so a difference is the
    // sign of a credential. Both sides are sanitised, since a replaced surrogate would otherwise
    // look like one.
    return redactPathSegmentsImpl(sanitized(path)) != sanitized(path);
}

QString redactText(const QString& text) { return redactTextImpl(sanitized(text)); }

QString redactSecrets(const QString& text) { return redactSecretsImpl(sanitized(text)); }

QString redactUrl(const QString& text)
{
    const QString trimmed = sanitized(text).trimmed();
    if (trimmed.isEmpty())
        return QString();
    // An address never holds white space; such a text is prose and gets the text scrub.
    bool hasSpace = false;
    for (QChar c : trimmed) {
        if (c.isSpace()) {
            hasSpace = true;
            break;
        }
    }
    // Text that does not parse as an address takes the same way as prose, through the full text
    // scrub.
    const std::optional<QUrl> url = hasSpace ? std::nullopt : parseAddress(trimmed);
    if (!url)
        return redactTextImpl(trimmed);
    // The kept path or file name may still hold an e-mail address or a token pair, hence the
    // identity pass at the end.
    return maskIdentitiesImpl(sanitized(redactParsedUrlImpl(*url)));
}

// redactParsedUrlImpl does not sanitise its own result, whereas redactUrlPartsImpl does, so the
// wrapper does it here.
QString redactParsedUrl(const QUrl& url) { return sanitized(redactParsedUrlImpl(url)); }

QString redactXtreamPath(const QString& path) { return redactXtreamPathImpl(sanitized(path)); }

QString redactUrlParts(const QUrl& url) { return redactUrlPartsImpl(url); }

QString redactPathSegments(const QString& path) { return redactPathSegmentsImpl(sanitized(path)); }

QString redactUrlsAndHosts(const QString& text) { return redactUrlsAndHostsImpl(sanitized(text)); }

QString maskSourceIds(const QString& text) { return maskSourceIdsImpl(sanitized(text)); }

QString maskIdentities(const QString& text) { return maskIdentitiesImpl(sanitized(text)); }

// Keys are copied as they stand; scrubReportValue calls back here for nested maps, so every level
// is covered.
QVariantMap scrubReportMap(const QVariantMap& map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), scrubReportValue(it.value()));
    return out;
}

// Numbers and booleans keep their type, while addresses, bytes, dates and times come back as
// strings and lists as QVariantList. A caller must not count on getting the original type back.
QVariant scrubReportValue(const QVariant& value)
{
    if (!value.isValid())
        return value;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Nullptr:
        return value;
    case QMetaType::QString:
        return redactText(value.toString());
    case QMetaType::QByteArray:
        return redactText(QString::fromUtf8(value.toByteArray()));
    case QMetaType::QUrl:
        // The encoded form keeps a space as %20; a decoded one would make redactUrl treat the
        // address as prose.
        return redactUrl(value.toUrl().toString(QUrl::FullyEncoded));
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // UTC instants read as "...Z" whatever way they were made.
        if (when.timeSpec() != Qt::LocalTime && when.offsetFromUtc() == 0)
            return when.toUTC().toString(Qt::ISODateWithMs);
        // A local time is written without an offset, even where the local offset happens to be
        // zero; a time with another fixed offset carries it.
        return when.toString(Qt::ISODateWithMs);
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantMap:
        return scrubReportMap(value.toMap());
    case QMetaType::QVariantHash: {
        QVariantHash out;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            out.insert(it.key(), scrubReportValue(it.value()));
        return out;
    }
    case QMetaType::QJsonObject:
        return scrubReportMap(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray:
        return scrubReportValue(value.toJsonArray().toVariantList());
    case QMetaType::QJsonValue:
        // toVariant gives a plain value, list or map, not another QJsonValue, so the recursion
        // ends.
        return scrubReportValue(value.toJsonValue().toVariant());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList: {
        QVariantList out;
        const QVariantList list = value.toList();
        out.reserve(list.size());
        for (const QVariant& element : list)
            out.append(scrubReportValue(element));
        return out;
    }
    default:
        break;
    }
    // Other containers are unpacked element by element. A type that converts both to a list and to
    // text is taken as text below.
    if (value.canConvert<QVariantList>() && !value.canConvert<QString>())
        return scrubReportValue(value.value<QVariantList>());
    // toString gives an empty string for a type without a text form, so an unknown value is
    // reduced to nothing rather than passed on unscrubbed.
    return redactText(value.toString());
}

bool isNetworkFailureText(const QString& errorText)
{
    // The texts the HTTP client gives a connection that could not be made or was dropped.
    static const QStringList markers = [] {
        // The markers come from the function that words these errors, so a change of wording there
        // needs no change here. They are built once, on the first call.
        QStringList texts;
        for (const QNetworkReply::NetworkError error :
             {QNetworkReply::ConnectionRefusedError, QNetworkReply::HostNotFoundError,
              QNetworkReply::TemporaryNetworkFailureError, QNetworkReply::RemoteHostClosedError})
            texts.append(httpTransportErrorText(error));
        return texts;
    }();
    for (const QString& marker : markers) {
        // A marker may stand anywhere in the text, so an error wrapped in a longer message is
        // still recognised; letter case must match.
        if (errorText.contains(marker))
            return true;
    }
    return false;
}

// what() is read as UTF-8, so an exception's text must be in that encoding for a marker with
// accented letters to match.
bool isNetworkFailureText(const std::exception& error) { return isNetworkFailureText(QString::fromUtf8(error.what())); }

} // namespace ostrel
