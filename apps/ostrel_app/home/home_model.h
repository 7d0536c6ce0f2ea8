// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "state/view_model.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "addons/addon_catalogs.h"
#include "core/ostrel_l10n.h"
#include "home/home_feed.h"
#include "sources/source_record.h"
#include "state/async_value.h"

#include <map>
#endif

namespace ostrel {

struct HomeNavigation;

// What the source-issue banner and the TV rail say of the sources needing a look: all empty
// when none does.
struct SourceIssueSummary {
    QString route;
    QString tooltip;
    QString status;
    QString title;
};

// One card of the phone's continue-watching row: what it shows, and whether its stream is being
// found. `contentId` names the card.
struct ContinueEntry {
    Q_GADGET
    QML_VALUE_TYPE(continueEntry)
    Q_PROPERTY(QString contentId MEMBER contentId CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool resolving MEMBER resolving CONSTANT)

public:
    QString contentId;
    QString title;
    double progress = 0;
    QString thumbnailUrl;
    QString subtitle;
    bool resolving = false;

    friend bool operator==(const ContinueEntry&, const ContinueEntry&) = default;
};

#ifndef Q_MOC_RUN
// The phone's card of a title to resume: the backdrop (else the poster), the progress (0 when
// unknown), the other device's line (else the episode), resolving while `busyId` is its title.
ContinueEntry continueRowEntry(const ContinueWatchingEntry& entry, const std::optional<QString>& otherDevice,
                               const QString& busyId);
#endif

// The "/home" page: the rows every layout shows, the hero titles, continue watching and
// favourites as cards, the banners, and the home's actions.
class HomeModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading" (no rows yet), "error" (the rows failed and none came before) or "ready".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // Each row: id, title, kind ("top10" or "catalog"), items. Items as catalogItemToVariant.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList heroItems READ heroItems NOTIFY changed)
    // The feed's featured title (the phone's hero); empty without one.
    Q_PROPERTY(QVariantMap featuredItem READ featuredItem NOTIFY changed)
    // A refresh asked for (pull-to-refresh) until its rows are there.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The add-on catalogue rails that have titles, as rows (kind "catalog").
    Q_PROPERTY(QVariantList addonRows READ addonRows NOTIFY changed)
    Q_PROPERTY(QVariantList favoriteItems READ favoriteItems NOTIFY changed)
    Q_PROPERTY(QStringList favoriteIds READ favoriteIds NOTIFY changed)
    // Each entry: contentId, title, image, subtitle, progress (-1 when unknown), meta, item.
    Q_PROPERTY(QVariantList continueEntries READ continueEntries NOTIFY changed)
    // The same titles as the phone's row shows them (ContinueEntry values).
    Q_PROPERTY(QVariantList continueRowEntries READ continueRowEntries NOTIFY changed)
    Q_PROPERTY(bool feedPending READ feedPending NOTIFY changed)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString busyId READ busyId NOTIFY changed)
    // Banners: the offline one (and whether the session was lost during this run), no source,
    // sources needing a look (its line and where its action leads; empty line when none).
    Q_PROPERTY(bool homeOffline READ homeOffline NOTIFY changed)
    Q_PROPERTY(bool sessionLostOffline READ sessionLostOffline NOTIFY changed)
    Q_PROPERTY(bool noSource READ noSource NOTIFY changed)
    Q_PROPERTY(QString sourceIssueLine READ sourceIssueLine NOTIFY changed)
    Q_PROPERTY(QString sourceIssueRoute READ sourceIssueRoute NOTIFY changed)
    Q_PROPERTY(QString sourceIssueTitle READ sourceIssueTitle NOTIFY changed)
    Q_PROPERTY(QString sourceIssueStatus READ sourceIssueStatus NOTIFY changed)
    // The TV home is still settling: its local rows, or continue watching and favourites, load.
    Q_PROPERTY(bool localRowsLoading READ localRowsLoading NOTIFY changed)
    Q_PROPERTY(bool personalRowsLoading READ personalRowsLoading NOTIFY changed)
    // The source banner's glyph: 3 when a source failed, 2 when one only came out empty.
    Q_PROPERTY(int sourceIssueGlyph READ sourceIssueGlyph NOTIFY changed)

public:
    explicit HomeModel(QObject* parent = nullptr);

    QString phase() const { return m_phase; }
    QString errorText() const { return m_errorText; }
    QVariantList rows() const { return m_rows; }
    QVariantList heroItems() const { return m_heroItems; }
    QVariantMap featuredItem() const { return m_featuredItem; }
    bool refreshing() const { return m_refreshing; }
    QVariantList addonRows() const { return m_addonRows; }
    QVariantList favoriteItems() const { return m_favoriteItems; }
    QStringList favoriteIds() const { return m_favoriteIds; }
    QVariantList continueEntries() const { return m_continueEntries; }
    QVariantList continueRowEntries() const { return m_continueRowEntries; }
    bool feedPending() const { return m_feedPending; }
    bool signedIn() const { return m_signedIn; }
    QString busyId() const { return m_busyId; }
    bool homeOffline() const { return m_homeOffline; }
    bool sessionLostOffline() const { return m_sessionLostOffline; }
    bool noSource() const { return m_noSource; }
    QString sourceIssueLine() const { return m_sourceIssueLine; }
    QString sourceIssueRoute() const { return m_sourceIssueRoute; }
    QString sourceIssueTitle() const { return m_sourceIssueTitle; }
    QString sourceIssueStatus() const { return m_sourceIssueStatus; }
    int sourceIssueGlyph() const { return m_sourceIssueGlyph; }
    bool localRowsLoading() const { return m_settling.localRowsLoading; }
    bool personalRowsLoading() const { return m_settling.personalRowsLoading; }

    // The offline banner's action: the feed again at once, and the server checked.
    Q_INVOKABLE void retryHome();
    // The error view's retry and the refresh: every row computed again.
    Q_INVOKABLE void refreshHome();
    // Adds or removes the title from the favourites; signed out, asks to sign in instead.
    Q_INVOKABLE void toggleFavorite(const QVariantMap& item);
    // A continue card: where it leads when it cannot resume by itself (its details page, with
    // the episode for a series).
    Q_INVOKABLE QString continueLocation(const QString& contentId) const;
    // Resumes the title from where it was left, through its best stream; without one, asks for
    // its details page (locationWanted).
    Q_INVOKABLE void resume(const QString& contentId);
    Q_INVOKABLE void removeContinueEntry(const QString& contentId);
    // The featured title's Play: a series opens as any card (itemWanted); a film plays its best
    // stream, or opens its page when it has none.
    Q_INVOKABLE void playFeaturedItem(const QVariantMap& item);
    // An add-on card: its title looked up in the catalogue search, whose first result opens
    // (itemWanted); nothing when the search finds none.
    Q_INVOKABLE void openAddonItem(const QVariantMap& item);
    // A desktop rail's card gained or lost the focus: the app's one title prefetch follows it.
    Q_INVOKABLE void prefetchOnResultFocus(const QVariantMap& item, bool focused);

signals:
    void changed();
    // Signed out, a favourite asks for an account.
    void signInWanted();
    // A title to open as any card.
    void itemWanted(const QVariantMap& item);
    // A playback is current: the page opens the player.
    void playerWanted();
    void locationWanted(const QString& location);

protected:
    void bind() override;

private:
    void recompute();
    // Where a playback started here leads: the player, a page, the failure dialog.
    HomeNavigation playbackNavigation();
#ifndef Q_MOC_RUN
    // A holder that fails to build (a store that cannot open) leaves its part of the home empty.
    template <typename H, typename T> T readOr(const H& holder, T fallback) const
    {
        try {
            return read(holder);
        } catch (const std::exception&) {
            return fallback;
        }
    }
#endif

    QString m_phase = QStringLiteral("loading");
    QString m_errorText;
    QVariantList m_rows;
    QVariantList m_heroItems;
    QVariantMap m_featuredItem;
    bool m_refreshing = false;
    QVariantList m_addonRows;
    QVariantList m_favoriteItems;
    QStringList m_favoriteIds;
    QVariantList m_continueEntries;
    QVariantList m_continueRowEntries;
    bool m_feedPending = true;
    bool m_signedIn = false;
    QString m_busyId;
    bool m_homeOffline = false;
    bool m_sessionLostOffline = false;
    bool m_noSource = false;
    QString m_sourceIssueLine;
    QString m_sourceIssueRoute;
    int m_sourceIssueGlyph = 2;
    QString m_sourceIssueTitle;
    QString m_sourceIssueStatus;
#ifndef Q_MOC_RUN
    std::optional<HomeFeed> m_lastFeed;
    HomeSettling m_settling;
    QList<ContinueWatchingEntry> m_entries;
    // The profile whose favourites and progress the rows show.
    QString m_personalProfileId;
    std::map<AddonCatalogPageKey, Subscription> m_pageWatches;
#endif
};

// The TV rail's two home entries: the offline line while the server was lost during this run,
// and the sources needing a look, which lead to them.
class HomeRailEntries : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sessionLostOffline READ sessionLostOffline NOTIFY changed)
    Q_PROPERTY(QString issueTitle READ issueTitle NOTIFY changed)
    Q_PROPERTY(QString issueStatus READ issueStatus NOTIFY changed)
    Q_PROPERTY(QString issueRoute READ issueRoute NOTIFY changed)
    Q_PROPERTY(QString issueTooltip READ issueTooltip NOTIFY changed)

public:
    explicit HomeRailEntries(QObject* parent = nullptr);

    bool sessionLostOffline() const { return m_sessionLostOffline; }
    QString issueTitle() const { return m_issue.title; }
    QString issueStatus() const { return m_issue.status; }
    QString issueRoute() const { return m_issue.route; }
    QString issueTooltip() const { return m_issue.tooltip; }

signals:
    void changed();

protected:
    void bind() override;

private:
    void recompute();

    bool m_sessionLostOffline = false;
    SourceIssueSummary m_issue;
};

// One featured title as the hero carousel and the billboard draw it: the item it opens, its
// picture (backdrop, else poster) and its tagline (the overview; empty when it has none, where
// the screens put the app's own line in the screen's language).
struct HeroItem {
    CatalogItem item;
    QString image;
    QString tagline;
};

// The hero's titles: the "trending" row's, else the featured one; at most 5.
#ifndef Q_MOC_RUN
QList<CatalogItem> heroItemsOf(const HomeFeed& feed);
HeroItem heroItemOf(const CatalogItem& item);
// The item's own fields, with the hero's image and tagline beside them.
QVariantMap heroItemToVariant(const HeroItem& hero);
// The row title the screens show for the ids they know.
QString homeRowTitle(const OstrelL10n& l10n, const CatalogRow& row);
// "/series/<id>?provider=..&season=..&episode=.." or "/details/<id>?provider=..".
QString continueEntryLocation(const ContinueWatchingEntry& entry);
SourceIssueSummary summariseSourceIssues(const OstrelL10n& l10n, const SourceRecordList& sources);
#endif

} // namespace ostrel
