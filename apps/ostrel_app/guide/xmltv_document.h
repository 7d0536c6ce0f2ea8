// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "guide/guide_types.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <string_view>

namespace ostrel {

// Reads a guide whose whole text is in hand: the text is parsed into a document tree first, and
// a text that is not well-formed XML (bad nesting, no single root element, a cut tag) fails with
// XmltvFormatError before anything is read. The programmes come sorted.
ParsedGuide readXmltvDocument(const GuideParseJob& job);
ParsedGuide readXmltvDocument(std::string_view utf8Text, const GuideParseJob& job);

// Where a read guide goes: the store's snapshot write, run on the worker's thread.
using ParsedGuideWriter = std::function<void(const GuideParseJob& job, const ParsedGuide& guide)>;

// Reads the job's document, hands the guide to the writer, and answers what the caller reports.
// Nothing is written when the reading fails.
GuideReadOutcome parseXmltvDocument(const GuideParseJob& job, const ParsedGuideWriter& write);

// The same in a background worker of its own; the job is moved there whole.
QCoro::Task<GuideReadOutcome> parseXmltvDocumentInWorker(GuideParseJob job, ParsedGuideWriter write);

} // namespace ostrel
