// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/xmltv_document.h"

#include "guide/xmltv_reader.h"
#include "guide/xmltv_tokenizer.h"
#include "worker/worker.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ostrel {

namespace {

// Names the reading looks at; every other element is kept in the tree only for its place.
enum Name : std::int32_t {
    // Negative, so a text node never compares equal to an element's name, and readsText() is false
    // for it.
    kText = -1,
    kOther = 0,
    kChannel,
    // The order matters from here on: readsText() accepts every name from kDisplayName up except
    // kProgramme. A new name whose text is not wanted goes before this one or needs its own
    // exception there.
    kDisplayName,
    kProgramme,
    kTitle,
    kDesc,
    kCategory,
    kEpisodeNum,
    kRating,
    kValue,
};

Name nameOf(std::string_view name)
{
    // The keys view string literals, which live as long as the program. The match is exact and
    // case-sensitive, so "Title" ends up as kOther.
    static const std::unordered_map<std::string_view, Name> names = {
        {"channel", kChannel}, {"display-name", kDisplayName}, {"programme", kProgramme},    {"title", kTitle},
        {"desc", kDesc},       {"category", kCategory},        {"episode-num", kEpisodeNum}, {"rating", kRating},
        {"value", kValue},
    };
    const auto found = names.find(name);
    return found == names.end() ? kOther : found->second;
}

// Elements whose text is read; text is kept only inside them, which keeps the tree small.
bool readsText(Name name) { return name >= kDisplayName && name != kProgramme; }

// The document as a flat tree in document order: an element's descendants follow it directly,
// up to its `end`. Texts and attributes live in two pools.
struct Document {
    // Links are indices into `nodes`, with -1 for none, so they stay right when the vector grows
    // and moves its elements.
    struct Node {
        Name name = kOther;
        std::int32_t firstChild = -1;
        std::int32_t lastChild = -1;
        std::int32_t nextSibling = -1;
        std::int32_t end = 0; // one past the last descendant
        // An offset into `texts` when the name is kText, into `attributes` for a channel or
        // programme, and unused otherwise. Offsets survive the pools' growth, where views would
        // dangle.
        std::size_t begin = 0; // text, or a channel's or programme's attributes
        std::size_t length = 0;
    };
    std::vector<Node> nodes;
    std::string texts;
    std::string attributes;
    // Kept in step with the builder's m_open. The names are stored as text because `Name` folds
    // all unlisted elements into kOther.
    std::vector<std::string> elementNames; // the open elements' names, for the nesting check

    // Meaningful for channel and programme nodes only. The view points into `attributes` and lasts
    // as long as that string is left alone.
    std::string_view attributesOf(const Node& node) const
    {
        return std::string_view(attributes).substr(node.begin, node.length);
    }

    // Joins the text of all descendants, not just direct children. For <title>A<b>B</b>C</title>
    // the title is node 0, its end is 5, and the text nodes 1, 3 and 4 give "ABC".
    std::string textOf(std::int32_t element) const
    {
        std::string out;
        for (std::int32_t i = element + 1; i < nodes[std::size_t(element)].end; ++i) {
            const Node& node = nodes[std::size_t(i)];
            if (node.name == kText)
                out.append(texts, node.begin, node.length);
        }
        return out;
    }

    // Follows the sibling links, so deeper descendants are skipped: a <value> inside <rating> is
    // not found from the programme itself. Returns -1 when there is no such child.
    std::int32_t firstChild(std::int32_t element, Name name) const
    {
        for (std::int32_t c = nodes[std::size_t(element)].firstChild; c >= 0; c = nodes[std::size_t(c)].nextSibling) {
            if (nodes[std::size_t(c)].name == name)
                return c;
        }
        return -1;
    }
};

bool isBlank(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

QString quoted(std::string_view name) { return QString::fromUtf8(name.data(), qsizetype(name.size())); }

class DocumentBuilder {
public:
    // What is kept from an event is copied into the document's pools, so no view into the batch is
    // held after this returns.
    void take(XmltvEventBatch events)
    {
        for (const XmltvEvent& event : events) {
            switch (event.kind) {
            case XmltvEvent::Kind::startTag:
                start(event);
                break;
            case XmltvEvent::Kind::endTag:
                end(event.name);
                break;
            case XmltvEvent::Kind::text:
                text(event.text);
                break;
            }
        }
    }

    // Call once, after the last batch: it moves the document out of the builder. An element still
    // open or a missing root is an error here, since no later event can mend it.
    Document finish()
    {
        if (!m_open.empty())
            throw XmltvFormatError(
                QStringLiteral("the document ends before </%1>").arg(quoted(m_doc.elementNames.back())));
        if (!m_rootSeen)
            throw XmltvFormatError(QStringLiteral("the document has no root element"));
        return std::move(m_doc);
    }

private:
    std::int32_t add(Document::Node node)
    {
        const auto index = std::int32_t(m_doc.nodes.size());
        node.end = index + 1;
        // The links are set before push_back, because `parent` refers into `nodes` and the push
        // may reallocate it. `index` is already the place the new node will get.
        if (!m_open.empty()) {
            Document::Node& parent = m_doc.nodes[std::size_t(m_open.back())];
            if (parent.lastChild >= 0)
                m_doc.nodes[std::size_t(parent.lastChild)].nextSibling = index;
            else
                parent.firstChild = index;
            parent.lastChild = index;
        }
        m_doc.nodes.push_back(node);
        return index;
    }

    void start(const XmltvEvent& event)
    {
        // An empty stack after a root was seen means the root is closed, so <a/><b/> fails at <b>.
        if (m_open.empty() && m_rootSeen)
            throw XmltvFormatError(QStringLiteral("a second root element <%1>").arg(quoted(event.name)));
        m_rootSeen = true;
        Document::Node node;
        node.name = nameOf(event.name);
        // Attributes are copied raw and searched later by attributesOf() and xmltvAttribute();
        // those of other elements are dropped.
        if (node.name == kChannel || node.name == kProgramme) {
            node.begin = m_doc.attributes.size();
            node.length = event.attributes.size();
            m_doc.attributes.append(event.attributes);
        }
        const std::int32_t index = add(node);
        // A self-closing element gets no end tag, so it must not be pushed. The `end` that add()
        // gave it, index + 1, already says it has no descendants.
        if (event.selfClosing)
            return;
        m_open.push_back(index);
        m_doc.elementNames.emplace_back(event.name);
        // A depth rather than a flag, because such elements nest: <rating> makes it 1, its <value>
        // 2, and </value> brings it back to 1, still reading.
        if (readsText(node.name))
            ++m_textDepth;
    }

    void end(std::string_view name)
    {
        if (m_open.empty())
            throw XmltvFormatError(QStringLiteral("</%1> closes no element").arg(quoted(name)));
        // The written names are compared, not the enum values: <a></b> would pass as kOther
        // closing kOther.
        if (m_doc.elementNames.back() != name)
            throw XmltvFormatError(
                QStringLiteral("</%1> does not close <%2>").arg(quoted(name), quoted(m_doc.elementNames.back())));
        Document::Node& node = m_doc.nodes[std::size_t(m_open.back())];
        // Every node added since the start tag is a descendant, so the current size is one past
        // the last of them.
        node.end = std::int32_t(m_doc.nodes.size());
        if (readsText(node.name))
            --m_textDepth;
        m_open.pop_back();
        m_doc.elementNames.pop_back();
    }

    void text(std::string_view text)
    {
        // Line breaks before and after the root are normal and are ignored; any other text there
        // is an error.
        if (m_open.empty()) {
            if (!isBlank(text))
                throw XmltvFormatError(QStringLiteral("text outside the root element"));
            return;
        }
        if (m_textDepth == 0)
            return;
        Document::Node& parent = m_doc.nodes[std::size_t(m_open.back())];
        // Pieces of one run of text join the text node before them.
        if (parent.lastChild >= 0 && parent.lastChild == std::int32_t(m_doc.nodes.size()) - 1) {
            Document::Node& last = m_doc.nodes[std::size_t(parent.lastChild)];
            if (last.name == kText && last.begin + last.length == m_doc.texts.size()) {
                m_doc.texts.append(text);
                last.length += text.size();
                return;
            }
        }
        Document::Node node;
        node.name = kText;
        node.begin = m_doc.texts.size();
        node.length = text.size();
        m_doc.texts.append(text);
        add(node);
    }

    Document m_doc;
    std::vector<std::int32_t> m_open;
    int m_textDepth = 0;
    bool m_rootSeen = false;
};

QString trimmedText(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
}

// Looks at the first child of that name only and gives nothing when it is missing or blank. With
// <title> </title><title>News</title> the result is nullopt, not "News".
std::optional<QString> childText(const Document& doc, std::int32_t element, Name name)
{
    const std::int32_t child = doc.firstChild(element, name);
    if (child < 0)
        return std::nullopt;
    QString text = trimmedText(doc.textOf(child));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// A missing attribute gives nullopt but a blank one gives an empty string, so callers test for
// both.
std::optional<QString> trimmedAttribute(const Document& doc, const Document::Node& node, std::string_view name)
{
    const std::optional<std::string> value = xmltvAttribute(doc.attributesOf(node), name);
    if (!value)
        return std::nullopt;
    return trimmedText(*value);
}

} // namespace

ParsedGuide readXmltvDocument(std::string_view utf8Text, const GuideParseJob& job)
{
    DocumentBuilder builder;
    XmltvTokenizer tokenizer;
    const XmltvEventSink sink = [&builder](XmltvEventBatch events) { builder.take(events); };
    // In slices, so the events of the whole text are never all in hand at once.
    constexpr std::size_t kSlice = 1 << 20;
    // substr() shortens the last slice by itself: a text of 2.5 MiB is fed as 1, 1 and 0.5 MiB. An
    // empty text feeds nothing and can get no further than builder.finish(), which demands a root.
    for (std::size_t at = 0; at < utf8Text.size(); at += kSlice)
        tokenizer.feed(utf8Text.substr(at, kSlice), sink);
    tokenizer.finish(sink);
    const Document doc = builder.finish();

    const Micros windowStart = job.now - job.lookBack;
    const Micros windowEnd = job.now + job.lookAhead;
    ParsedGuide guide;
    guide.fetchedAt = job.fetchedAt;
    XmltvChannelList channels(job.limits);
    // A plain walk over the flat tree meets each element once, at whatever depth it stands, and in
    // document order.
    for (std::int32_t i = 0; i < std::int32_t(doc.nodes.size()); ++i) {
        const Document::Node& node = doc.nodes[std::size_t(i)];
        if (node.name == kChannel) {
            std::optional<QString> id = trimmedAttribute(doc, node, "id");
            // Skipped before begin(), so a channel without an id is neither kept nor counted as
            // dropped.
            if (!id || id->isEmpty())
                continue;
            channels.begin(std::move(id));
            for (std::int32_t c = node.firstChild; c >= 0; c = doc.nodes[std::size_t(c)].nextSibling) {
                if (doc.nodes[std::size_t(c)].name == kDisplayName)
                    channels.addName(trimmedText(doc.textOf(c)));
            }
            channels.end();
        } else if (node.name == kProgramme) {
            // Tested before the programme is looked at, so past the cap even unusable ones count.
            // With a cap of 2 and five good programmes, two are kept and droppedCount is 3. Those
            // skipped by the tests below are not counted.
            if (guide.programmes.size() >= job.maxProgrammes) {
                ++guide.droppedCount;
                continue;
            }
            const std::optional<QString> channelKey = trimmedAttribute(doc, node, "channel");
            // Only the first title counts, even when it is empty.
            const std::optional<QString> title = childText(doc, i, kTitle);
            const std::optional<std::string> startText = xmltvAttribute(doc.attributesOf(node), "start");
            const std::optional<std::string> stopText = xmltvAttribute(doc.attributesOf(node), "stop");
            if (!channelKey || channelKey->isEmpty() || !title || !startText || !stopText)
                continue;
            const std::optional<Micros> start = parseXmltvTime(*startText);
            const std::optional<Micros> stop = parseXmltvTime(*stopText);
            if (!start || !stop)
                continue;
            // Both ends of the window are exclusive. With windowStart at 10:00, a programme from
            // 09:30 to 10:00 is left out, while one from 09:30 to 10:01 is kept with its full
            // times.
            if (!(*stop > *start && *stop > windowStart && *start < windowEnd))
                continue;
            std::optional<QString> rating;
            const std::int32_t ratingElement = doc.firstChild(i, kRating);
            if (ratingElement >= 0) {
                const std::int32_t value = doc.firstChild(ratingElement, kValue);
                // A <value> child wins over the rating's own text, even when it is blank:
                // <rating>PG</rating> gives "PG", but <rating>PG<value/></rating> gives no rating.
                QString text = trimmedText(doc.textOf(value >= 0 ? value : ratingElement));
                if (!text.isEmpty())
                    rating = std::move(text);
            }
            guide.programmes.append(GuideProgramme{
                *channelKey,
                *title,
                childText(doc, i, kDesc),
                childText(doc, i, kCategory),
                childText(doc, i, kEpisodeNum),
                std::move(rating),
                *start,
                *stop,
            });
        }
    }
    guide.channels = channels.takeChannels();
    guide.droppedChannelCount = channels.takeDroppedCount();
    sortGuideProgrammes(guide.programmes);
    return guide;
}

ParsedGuide readXmltvDocument(const GuideParseJob& job)
{
    // The bytes need a named owner, since the reading only views them. A job without a text is
    // read as an empty one and ends in XmltvFormatError.
    const QByteArray utf8 = job.documentText.value_or(QString()).toUtf8();
    return readXmltvDocument(std::string_view(utf8.constData(), std::size_t(utf8.size())), job);
}

GuideReadOutcome parseXmltvDocument(const GuideParseJob& job, const ParsedGuideWriter& write)
{
    const ParsedGuide guide = readXmltvDocument(job);
    write(job, guide);
    return GuideReadOutcome{guide.droppedCount, guide.fetchedAt, guide.droppedChannelCount};
}

QCoro::Task<GuideReadOutcome> parseXmltvDocumentInWorker(GuideParseJob job, ParsedGuideWriter write)
{
    // The closure owns the job and the writer, because this function's parameters may be gone by
    // the time the worker runs it.
    return runInWorker(QStringLiteral("epg-xmltv-document"),
                       [job = std::move(job), write = std::move(write)](WorkerContext<NoProgress>&) {
                           return parseXmltvDocument(job, write);
                       });
}

} // namespace ostrel
