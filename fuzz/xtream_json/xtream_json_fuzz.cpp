// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The panel list readers over any bytes: the streamed splitter (whole and in pieces, under the
// default bounds and tight ones) must cut the same objects and fail the same way, every object
// must answer each of its readers, and the whole-document parser and the UTF-8 repair must hold.

#include "fuzz_input.h"
#include "sources/flat_json_object.h"
#include "sources/json_array_object_splitter.h"
#include "sources/source_exception.h"
#include "sources/xtream/xtream_response.h"

#include <optional>

namespace {

using namespace ostrel;

struct ListRead {
    FlatJsonObjectList objects;
    std::optional<FlatJsonObject> loneObject;
    bool arrayOpened = false;
    bool arrayClosed = false;
    bool htmlSeen = false;
    qint64 elementCount = 0;
    std::optional<QString> failure; // the error code

    bool operator==(const ListRead&) const = default;
};

// A failed read is only compared by its code: the piece that passes the byte bound is refused
// whole, so what came before it depends on where the pieces end.
bool sameRead(const ListRead& a, const ListRead& b) { return a.failure || b.failure ? a.failure == b.failure : a == b; }

ListRead readList(const std::vector<std::string_view>& pieces, JsonListLimits limits)
{
    ListRead read;
    JsonArrayObjectSplitter splitter([&read](FlatJsonObject&& object) { read.objects.append(std::move(object)); },
                                     limits);
    ResponseSizeLimitSink sizeLimit(limits.maxTotalBytes,
                                    [&splitter](std::string_view bytes) { splitter.feed(bytes); });
    try {
        for (const std::string_view piece : pieces)
            sizeLimit.add(piece);
    } catch (const SourceException& error) {
        read.failure = error.code();
    }
    read.loneObject = splitter.loneObject();
    read.arrayOpened = splitter.arrayOpened();
    read.arrayClosed = splitter.arrayClosed();
    read.htmlSeen = splitter.htmlSeen();
    read.elementCount = splitter.elementCount();
    if (qint64(read.objects.size()) > read.elementCount)
        fuzz::violated("more objects than elements were cut");
    return read;
}

// Every reader of the first fields, nested objects included (their depth is bounded by the
// input). Callers look up a few names each; every one of thousands would only make the run slow.
void readAll(const FlatJsonObject& object)
{
    constexpr qsizetype kFieldsRead = 64;
    if (object.size() <= kFieldsRead)
        object.toJsonObject();
    object.byteSize();
    for (const QString& name : object.keys().first(std::min(object.size(), kFieldsRead))) {
        const QByteArray key = name.toUtf8();
        const std::string_view view(key.constData(), std::size_t(key.size()));
        // A key's text loses a leading byte-order mark, so such a key is not found by it.
        if (!object.contains(view))
            continue;
        object.text(view);
        object.textView(view);
        object.integer(view);
        object.number(view);
        object.boolean(view);
        object.isNull(view);
        if (!object.json(view))
            fuzz::violated("a field has no JSON text");
        if (object.kind(view) == FlatJsonObject::Kind::object) {
            const std::optional<FlatJsonObject> nested = object.object(view);
            if (!nested)
                fuzz::violated("a nested object does not decode");
            readAll(*nested);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> pieces = fuzz::chunksOf(input);

    JsonListLimits tight;
    tight.maxTotalBytes = 16 * 1024;
    tight.maxElementBytes = 256;
    tight.maxElements = 8;
    for (const JsonListLimits& limits : {JsonListLimits{}, tight}) {
        const ListRead whole = readList({input}, limits);
        if (!sameRead(readList(pieces, limits), whole))
            fuzz::violated("the list splits differently in pieces");
        for (const FlatJsonObject& object : whole.objects)
            readAll(object);
        if (whole.loneObject) {
            readAll(*whole.loneObject);
            try {
                throwForXtreamObjectResponse(*whole.loneObject);
            } catch (const SourceException&) {
            }
        }
    }

    FlatJsonParser parser;
    parser.parseDocument(input, [](FlatJsonObject&& object) { readAll(object); });
    if (const std::optional<FlatJsonObject> object = FlatJsonObject::parse(input, parser))
        readAll(*object);

    if (!isValidUtf8(repairUtf8(input)))
        fuzz::violated("repaired UTF-8 is not valid");
    xtreamExpectedArrayMessage(parser.parseDocument(input, [](FlatJsonObject&&) {}));
    parseXtreamRetryAfter(QByteArray(input.data(), qsizetype(input.size())));
    withoutByteOrderMark(QByteArrayView(input.data(), qsizetype(input.size())));
    return 0;
}
