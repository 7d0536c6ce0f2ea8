// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Enumerations of the design system. Each has a name table in the shape the app's enum helpers
// read (ostrelEnumInfo, found by argument-dependent lookup), written out here because the
// design package sits below the app and cannot use its macros.

#include <array>
#include <cstddef>
#include <string_view>

namespace ostrel {
namespace design_detail {

template <std::size_t N> struct EnumNames {
    std::string_view typeName;
    std::array<std::string_view, N> names;
};

} // namespace design_detail

// Colour of brand marks and loaders.
enum class BrandTone { color, dark, light, low, mono };
constexpr auto ostrelEnumInfo(BrandTone)
{
    return design_detail::EnumNames<5>{"BrandTone", {"color", "dark", "light", "low", "mono"}};
}

// Which brand mark a loader shows. Order fixed.
enum class BrandLogoMode { wordmark, icon };
constexpr auto ostrelEnumInfo(BrandLogoMode)
{
    return design_detail::EnumNames<2>{"BrandLogoMode", {"wordmark", "icon"}};
}

// Size class of the brand loader.
enum class BrandLoaderSize { xs, sm, md, lg, xl };
constexpr auto ostrelEnumInfo(BrandLoaderSize)
{
    return design_detail::EnumNames<5>{"BrandLoaderSize", {"xs", "sm", "md", "lg", "xl"}};
}

// Tone of a StatePanel. Order fixed.
enum class OstrelStateTone { neutral, invite, warning, error };
constexpr auto ostrelEnumInfo(OstrelStateTone)
{
    return design_detail::EnumNames<4>{"OstrelStateTone", {"neutral", "invite", "warning", "error"}};
}

// Density of a StatePanel. Order fixed.
enum class OstrelStateDensity { page, sliver, section, compact, banner, overlay };
constexpr auto ostrelEnumInfo(OstrelStateDensity)
{
    return design_detail::EnumNames<6>{"OstrelStateDensity",
                                       {"page", "sliver", "section", "compact", "banner", "overlay"}};
}

// Tone of dialog actions.
enum class OstrelActionTone { neutral, destructive };
constexpr auto ostrelEnumInfo(OstrelActionTone)
{
    return design_detail::EnumNames<2>{"OstrelActionTone", {"neutral", "destructive"}};
}

// Tone of the desktop hero and detail actions.
enum class OstrelDesktopActionTone { primary, ghost };
constexpr auto ostrelEnumInfo(OstrelDesktopActionTone)
{
    return design_detail::EnumNames<2>{"OstrelDesktopActionTone", {"primary", "ghost"}};
}

// Tone of note banners.
enum class OstrelNoteTone { neutral, warning };
constexpr auto ostrelEnumInfo(OstrelNoteTone)
{
    return design_detail::EnumNames<2>{"OstrelNoteTone", {"neutral", "warning"}};
}

// Layout of the source filter bar; same member names as the app's surfaces. Order fixed.
enum class OstrelSourceFilterSurface { desktop, mobile, tv };
constexpr auto ostrelEnumInfo(OstrelSourceFilterSurface)
{
    return design_detail::EnumNames<3>{"OstrelSourceFilterSurface", {"desktop", "mobile", "tv"}};
}

} // namespace ostrel
