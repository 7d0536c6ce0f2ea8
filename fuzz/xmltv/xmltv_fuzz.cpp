// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The guide readers over any bytes (gzip layers included): the streamed reader must give the
// same guide or failure whole and in pieces, with the values the store relies on; the
// whole-document reader and the attribute and time helpers must hold on the same bytes.

#include "core/app_error.h"
#include "fuzz_input.h"
#include "guide/xmltv_document.h"
#include "guide/xmltv_reader.h"
#include "guide/xmltv_tokenizer.h"

#include <optional>

namespace {

using namespace ostrel;

// 2024-03-15 12:00 UTC, the middle of the seeds' programmes.
constexpr Micros kNow{1710504000LL * 1000000};
// Low enough for inputs the fuzzer makes to reach it.
constexpr int kMaxProgrammes = 16;

struct GuideRead {
    QList<GuideChannel> channels;
    QList<GuideProgramme> programmes;
    std::int64_t droppedCount = 0;
    bool failed = false;

    bool operator==(const GuideRead&) const = default;
};

GuideRead readStreamed(const std::vector<std::string_view>& pieces)
{
    GuideRead read;
    try {
        XmltvByteStreamReader reader(kNow, kGuideLookBack, kGuideLookAhead, kMaxProgrammes);
        for (const std::string_view piece : pieces)
            reader.feed(QByteArrayView(piece.data(), qsizetype(piece.size())));
        ParsedGuide guide = reader.finish(kNow);
        read.channels = std::move(guide.channels);
        read.programmes = std::move(guide.programmes);
        read.droppedCount = guide.droppedCount;
    } catch (const XmltvFormatError&) {
        read.failed = true;
    }
    return read;
}

void checkGuide(const QList<GuideChannel>& channels, const QList<GuideProgramme>& programmes)
{
    for (const GuideChannel& channel : channels) {
        if (channel.id.isEmpty() || channel.id != channel.id.trimmed())
            fuzz::violated("a channel id is empty or not trimmed");
        for (const QString& name : channel.displayNames) {
            if (name.isEmpty() || name != name.trimmed())
                fuzz::violated("a display name is empty or not trimmed");
        }
    }
    if (programmes.size() > kMaxProgrammes)
        fuzz::violated("more programmes than the cap");
    for (const GuideProgramme& programme : programmes) {
        if (programme.channelKey.isEmpty() || programme.title.isEmpty() || programme.stop <= programme.start)
            fuzz::violated("a programme has no channel, no title or no length");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const GuideRead whole = readStreamed({input});
    if (readStreamed(fuzz::chunksOf(input)) != whole)
        fuzz::violated("the guide reads differently in pieces");
    checkGuide(whole.channels, whole.programmes);

    GuideParseJob job;
    job.now = kNow;
    job.fetchedAt = kNow;
    job.maxProgrammes = kMaxProgrammes;
    try {
        const ParsedGuide guide = readXmltvDocument(input, job);
        checkGuide(guide.channels, guide.programmes);
    } catch (const XmltvFormatError&) {
    }

    xmltvAttribute(input, "channel");
    xmltvAttribute(input, "");
    std::string unescaped;
    appendXmltvUnescaped(unescaped, input);
    parseXmltvTime(input);
    parseXmltvTime(QString::fromUtf8(input.data(), qsizetype(input.size())));
    return 0;
}
