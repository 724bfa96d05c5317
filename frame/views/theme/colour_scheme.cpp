/*
 * Looks up ready-made colour schemes by seed and brightness, derives variants of them, and lists
 * the colour roles by name so that other code can go through a scheme without naming each field.
 * The name conversion gives such names a form with underscores.
 */
#include "frame/views/theme/colour_scheme.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "frame/views/theme/generated_schemes.h"

namespace nightdial {

// Returns a copy of the table entry, so callers may change it freely. A seed without an entry
// throws instead of falling back to another scheme.
ColourScheme ColourScheme::fromSeed(std::uint32_t seed, Brightness brightness) {
  // The tables are made ahead of time by tools/colour-schemes; generating at
  // run time would mean carrying a port of the colour library.
  if (const ColourScheme* scheme = generated::findScheme(seed, brightness == Brightness::dark)) return *scheme;
  // Enough for "0x", eight hex digits and the closing zero, 11 bytes in all.
  char name[16];
  std::snprintf(name, sizeof name, "0x%08X", seed);
  throw std::invalid_argument(std::string("no colour scheme was generated for the seed ") + name + " (" +
                              (brightness == Brightness::dark ? "dark" : "light") +
                              "); add it to tools/colour-schemes/generate_schemes.mjs");
}

// Sets surface and background together so that they stay equal; the other roles, onSurface among
// them, keep their values.
ColourScheme ColourScheme::withSurface(std::uint32_t colour) const {
  ColourScheme copy = *this;
  copy.surface = colour;
  copy.background = colour;
  return copy;
}

const std::vector<ColourRole>& colourRoles() {
// Makes the name and the member pointer from one word, so they cannot drift apart. A field that is
// not listed below is not seen by anyone who goes through the roles.
#define NIGHTDIAL_ROLE(name) ColourRole{#name, &ColourScheme::name}
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<ColourRole> roles{
      NIGHTDIAL_ROLE(primary), NIGHTDIAL_ROLE(onPrimary), NIGHTDIAL_ROLE(primaryContainer),
      NIGHTDIAL_ROLE(onPrimaryContainer), NIGHTDIAL_ROLE(inversePrimary), NIGHTDIAL_ROLE(primaryFixed),
      NIGHTDIAL_ROLE(primaryFixedDim), NIGHTDIAL_ROLE(onPrimaryFixed), NIGHTDIAL_ROLE(onPrimaryFixedVariant),
      NIGHTDIAL_ROLE(secondary), NIGHTDIAL_ROLE(onSecondary), NIGHTDIAL_ROLE(secondaryContainer),
      NIGHTDIAL_ROLE(onSecondaryContainer), NIGHTDIAL_ROLE(secondaryFixed), NIGHTDIAL_ROLE(secondaryFixedDim),
      NIGHTDIAL_ROLE(onSecondaryFixed), NIGHTDIAL_ROLE(onSecondaryFixedVariant), NIGHTDIAL_ROLE(tertiary),
      NIGHTDIAL_ROLE(onTertiary), NIGHTDIAL_ROLE(tertiaryContainer), NIGHTDIAL_ROLE(onTertiaryContainer),
      NIGHTDIAL_ROLE(tertiaryFixed), NIGHTDIAL_ROLE(tertiaryFixedDim), NIGHTDIAL_ROLE(onTertiaryFixed),
      NIGHTDIAL_ROLE(onTertiaryFixedVariant), NIGHTDIAL_ROLE(error), NIGHTDIAL_ROLE(onError),
      NIGHTDIAL_ROLE(errorContainer), NIGHTDIAL_ROLE(onErrorContainer), NIGHTDIAL_ROLE(background),
      NIGHTDIAL_ROLE(onBackground), NIGHTDIAL_ROLE(surface), NIGHTDIAL_ROLE(onSurface),
      NIGHTDIAL_ROLE(surfaceVariant), NIGHTDIAL_ROLE(onSurfaceVariant), NIGHTDIAL_ROLE(surfaceDim),
      NIGHTDIAL_ROLE(surfaceBright), NIGHTDIAL_ROLE(surfaceContainerLowest), NIGHTDIAL_ROLE(surfaceContainerLow),
      NIGHTDIAL_ROLE(surfaceContainer), NIGHTDIAL_ROLE(surfaceContainerHigh),
      NIGHTDIAL_ROLE(surfaceContainerHighest), NIGHTDIAL_ROLE(inverseSurface), NIGHTDIAL_ROLE(inverseOnSurface),
      NIGHTDIAL_ROLE(outline), NIGHTDIAL_ROLE(outlineVariant), NIGHTDIAL_ROLE(shadow), NIGHTDIAL_ROLE(scrim),
      NIGHTDIAL_ROLE(surfaceTint),
  };
#undef NIGHTDIAL_ROLE
  return roles;
}

// Each capital becomes an underscore and its small letter: "onPrimaryContainer" gives
// "on_primary_container". A leading capital would give a leading underscore, and capitals in a row
// are split one by one.
std::string snakeCase(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cast is needed because isupper is undefined for negative values, which a plain char can
    // hold.
    if (std::isupper(static_cast<unsigned char>(c))) {
      out += '_';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace nightdial
