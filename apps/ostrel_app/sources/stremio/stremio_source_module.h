// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The add-on kind ("stremio") behind the common module interface: its test reads the add-on's
// manifest and decides whether the add-on is usable as a source. It lists no live channels and
// imports nothing.

#include "clock/clock.h"
#include "sources/source_module.h"

#include <memory>

namespace ostrel {

class HttpClient;

class StremioSourceModule final : public SourceModule {
public:
    explicit StremioSourceModule(std::shared_ptr<HttpClient> http = nullptr, Clock& clock = Clock::system());

    SourceKindDescriptor descriptor() const override;
    SourceModuleClass moduleClass() const override { return SourceModuleClass::addon; }
    QCoro::Task<SourceValidationResult> test(SourceConfig config, SourceFetchOptions options) override;

private:
    std::shared_ptr<HttpClient> m_http;
    Clock& m_clock;
};

// Never fails: a failure is a result that is not ok, with its code and a redacted message.
QCoro::Task<SourceValidationResult> validateStremioAddon(SourceConfig config, SourceFetchOptions options,
                                                         std::shared_ptr<HttpClient> http, Clock* clock);

} // namespace ostrel
