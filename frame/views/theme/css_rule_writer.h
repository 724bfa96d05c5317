#pragma once

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "frame/views/theme/theme_css.h"

namespace nightdial::css {

// Material's state layer opacities.
inline constexpr double hoverLayer = 0.08;
inline constexpr double pressLayer = 0.12;
inline constexpr double disabledContent = 0.38;
inline constexpr double disabledContainer = 0.12;

/// "12px".
std::string px(double value);

/// A drop shadow standing in for an elevation; "none" for 0.
std::string shadow(double elevation);

/// One declaration on its own line: decl("padding", "4px").
std::string decl(std::string_view property, const std::string& value);
/// `argb`'s colour at `alpha` (0..1) exactly as given: "rgba(255,255,255,0.7)".
std::string withAlpha(std::uint32_t argb, double alpha);
/// A colour declaration: colour("color", 0xFF191C20).
std::string colour(std::string_view property, std::uint32_t argb);

/// Writes rules whose selectors all sit under one scope (empty for the
/// whole app, ".class " for a subtree).
class RuleWriter {
 public:
  RuleWriter(std::ostringstream& out, std::string scope) : _out(out), _scope(std::move(scope)) {}

  void rule(std::initializer_list<std::string_view> selectors, const std::string& body);

 private:
  std::ostringstream& _out;
  std::string _scope;
};

}  // namespace nightdial::css
