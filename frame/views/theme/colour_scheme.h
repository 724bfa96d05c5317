#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/brightness.h"

namespace nightdial {

/// A Material 3 colour scheme: every colour role as 0xAARRGGBB. The fields
/// are in the order the generator writes them (generated_schemes.cpp), which
/// the compiler checks through designated initialisers.
struct ColourScheme {
  std::uint32_t primary = 0;
  std::uint32_t onPrimary = 0;
  std::uint32_t primaryContainer = 0;
  std::uint32_t onPrimaryContainer = 0;
  std::uint32_t inversePrimary = 0;
  std::uint32_t primaryFixed = 0;
  std::uint32_t primaryFixedDim = 0;
  std::uint32_t onPrimaryFixed = 0;
  std::uint32_t onPrimaryFixedVariant = 0;
  std::uint32_t secondary = 0;
  std::uint32_t onSecondary = 0;
  std::uint32_t secondaryContainer = 0;
  std::uint32_t onSecondaryContainer = 0;
  std::uint32_t secondaryFixed = 0;
  std::uint32_t secondaryFixedDim = 0;
  std::uint32_t onSecondaryFixed = 0;
  std::uint32_t onSecondaryFixedVariant = 0;
  std::uint32_t tertiary = 0;
  std::uint32_t onTertiary = 0;
  std::uint32_t tertiaryContainer = 0;
  std::uint32_t onTertiaryContainer = 0;
  std::uint32_t tertiaryFixed = 0;
  std::uint32_t tertiaryFixedDim = 0;
  std::uint32_t onTertiaryFixed = 0;
  std::uint32_t onTertiaryFixedVariant = 0;
  std::uint32_t error = 0;
  std::uint32_t onError = 0;
  std::uint32_t errorContainer = 0;
  std::uint32_t onErrorContainer = 0;
  std::uint32_t background = 0;
  std::uint32_t onBackground = 0;
  std::uint32_t surface = 0;
  std::uint32_t onSurface = 0;
  std::uint32_t surfaceVariant = 0;
  std::uint32_t onSurfaceVariant = 0;
  std::uint32_t surfaceDim = 0;
  std::uint32_t surfaceBright = 0;
  std::uint32_t surfaceContainerLowest = 0;
  std::uint32_t surfaceContainerLow = 0;
  std::uint32_t surfaceContainer = 0;
  std::uint32_t surfaceContainerHigh = 0;
  std::uint32_t surfaceContainerHighest = 0;
  std::uint32_t inverseSurface = 0;
  std::uint32_t inverseOnSurface = 0;
  std::uint32_t outline = 0;
  std::uint32_t outlineVariant = 0;
  std::uint32_t shadow = 0;
  std::uint32_t scrim = 0;
  std::uint32_t surfaceTint = 0;

  bool operator==(const ColourScheme&) const = default;

  /// The scheme generated from `seed` for `brightness` (tonal spot, contrast
  /// 0). Only the seeds whose tables are compiled in can be asked for; any
  /// other throws std::invalid_argument naming the seed.
  static ColourScheme fromSeed(std::uint32_t seed, Brightness brightness);

  /// A copy whose surface (and the background, which is the surface in
  /// Material 3) is `colour`, as the clocks' pure black.
  ColourScheme withSurface(std::uint32_t colour) const;
};

/// One role of a scheme: its name as in Material ("onPrimaryContainer") and
/// its field.
struct ColourRole {
  const char* name;
  std::uint32_t ColourScheme::*field;
};

/// Every role, in field order.
const std::vector<ColourRole>& colourRoles();

/// "onPrimaryContainer" → "on_primary_container", the form CSS names use.
std::string snakeCase(const std::string& name);

}  // namespace nightdial
