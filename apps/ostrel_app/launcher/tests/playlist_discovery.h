// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "account/user_data_stores.h"
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "core/app_services.h"
#include "sources/source_modules.h"
#include "support/temp_dir.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace ostrel::test {

// The title pages' tests: one active playlist source whose streams discovery finds in a real
// index file, and the user data in the test's own file.
inline std::vector<Override> playlistDiscoveryOverrides(const TempDir& files,
                                                        std::shared_ptr<SourceSearchIndexStore> index,
                                                        const QString& sourceId, const QString& sourceName,
                                                        bool discoveryFails = false)
{
    // The record is captured by value below, so the environment lists one active playlist under
    // the caller's id. A test that writes index entries for this source has to use the same id.
    SourceRecord playlist;
    playlist.id = sourceId;
    playlist.name = sourceName;
    playlist.type = SourceKind::m3u();
    playlist.isActive = true;
    return {userDataDatabasePath.overrideWithValue(files.file(QStringLiteral("ostrel_sync.db"))),
            streamDiscoveryEnvironment.overrideWith([playlist, index, discoveryFails](
                                                        Ref& ref) -> std::shared_ptr<const StreamDiscoveryEnvironment> {
                // An environment is made when the container builds the provider, but the index
                // pointer is shared: entries a test writes through its own copy of the pointer are
                // the ones discovery searches.
                auto env = std::make_shared<FakeStreamDiscoveryEnvironment>();
                env->sourceList = {playlist};
                if (discoveryFails)
                    env->sourcesFailure = std::make_exception_ptr(std::runtime_error("the source list cannot be read"));
                env->searchIndex = index;
                env->sourceModules = sourceModulesByKindOf(buildIptvSourceModules(nullptr));
                // This is a borrowed address inside the container's own services, so the
                // environment must not report through it once those services are gone.
                env->errorReporter = &appServicesOf(ref).reporter;
                return env;
            })};
}

} // namespace ostrel::test
