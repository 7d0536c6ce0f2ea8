// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ostrel::test {

// A film or series the panel offers under a real title instead of a generated name, with its
// year and its metadata id ("tmdb" in the panel's lists).
struct FakeNamedTitle {
    QByteArray name;
    int year = 0;
    long long tmdbId = 0;
    // Written after the year ("720p", "VOSTFR"), as panels mark a copy's quality or language.
    QByteArray tag;
};

// " <tag>" when the title has one.
inline QByteArray fakeTitleTag(const FakeNamedTitle& title)
{
    return title.tag.isEmpty() ? QByteArray() : ' ' + title.tag;
}

// How many of each thing a fake panel serves.
struct FakeXtreamCatalogShape {
    int liveStreams = 12;
    int liveCategories = 4;
    int vodStreams = 8;
    int vodCategories = 3;
    int series = 5;
    int seriesCategories = 2;
    int seasonsPerSeries = 2;
    int episodesPerSeason = 3;
    // The first films and series take these titles (none by default).
    QList<FakeNamedTitle> namedFilms;
    QList<FakeNamedTitle> namedSeries;
};

// The JSON a panel sends, generated from the index of each element and a seed, so that the same
// shape and seed give the same bytes every time. Names now and then hold what trips a naive
// reader: escaped quotes, braces and brackets, non-ASCII letters written plain and as \u escapes.
// A live stream element is about 330 bytes (100k of them: about 33 MB).
class FakeXtreamCatalog {
public:
    explicit FakeXtreamCatalog(FakeXtreamCatalogShape shape = {}, unsigned seed = 1);

    const FakeXtreamCatalogShape& shape() const { return m_shape; }

    // One element each; `swapped` sends numbers as texts and some texts as numbers.
    void appendLiveStream(QByteArray& out, int index, bool swapped = false) const;
    void appendVodStream(QByteArray& out, int index, bool swapped = false) const;
    void appendSeries(QByteArray& out, int index, bool swapped = false) const;

    QByteArray liveStreams(bool swapped = false) const;
    QByteArray vodStreams(bool swapped = false) const;
    QByteArray series(bool swapped = false) const;
    QByteArray liveCategories() const;
    QByteArray vodCategories() const;
    QByteArray seriesCategories() const;

    // The get_series_info document of a series id (see seriesId), or an empty object for an
    // unknown id. `infoAsList` sends "info": []; `episodesAsList` sends the episodes as one array
    // instead of an object keyed by season.
    QByteArray seriesInfo(long long seriesId, bool infoAsList = false, bool episodesAsList = false) const;

    // The answer without an action: user_info and server_info.
    QByteArray accountInfo(const QString& username, const QString& password, const QByteArray& status = "Active",
                           int auth = 1) const;

    static long long liveStreamId(int index) { return 100001 + index; }
    static long long vodStreamId(int index) { return 200001 + index; }
    static long long seriesId(int index) { return 300001 + index; }
    QByteArray liveStreamName(int index) const;

private:
    unsigned mix(unsigned index, unsigned salt) const;
    QByteArray nameFor(const char* prefix, int index) const;

    FakeXtreamCatalogShape m_shape;
    unsigned m_seed;
};

} // namespace ostrel::test
