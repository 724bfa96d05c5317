// Renders arbitrary text as markdown. Whatever the input, the markup must be
// something a label can show, and the plain text beside it valid UTF-8.
//
// A GtkLabel reads its markup in two steps: it takes the <a href="...">
// elements out itself (they are no Pango markup), then hands the rest to
// Pango. The harness does the same on its own: GLib's markup parser walks
// the text, every <a> must carry an href and becomes a plain <span>, and
// pango_parse_markup must accept the rebuilt text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <glib.h>
#include <pango/pango.h>

#include "frame/views/markdown_markup.h"

namespace {

std::string escaped(const char* text, gssize length) {
  gchar* out = g_markup_escape_text(text, length);
  std::string copy(out);
  g_free(out);
  return copy;
}

void startElement(GMarkupParseContext*, const gchar* name, const gchar** attributeNames,
                  const gchar** attributeValues, gpointer data, GError** error) {
  auto& out = *static_cast<std::string*>(data);
  if (std::strcmp(name, "markup") == 0) return;
  if (std::strcmp(name, "a") == 0) {
    bool href = false;
    for (int i = 0; attributeNames[i]; ++i) {
      if (std::strcmp(attributeNames[i], "href") == 0) {
        href = true;
      } else {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_UNKNOWN_ATTRIBUTE, "<a> with %s", attributeNames[i]);
        return;
      }
    }
    if (!href) g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_MISSING_ATTRIBUTE, "<a> without href");
    out += "<span>";
    return;
  }
  out += std::string("<") + name;
  for (int i = 0; attributeNames[i]; ++i)
    out += std::string(" ") + attributeNames[i] + "=\"" + escaped(attributeValues[i], -1) + "\"";
  out += ">";
}

void endElement(GMarkupParseContext*, const gchar* name, gpointer data, GError**) {
  auto& out = *static_cast<std::string*>(data);
  if (std::strcmp(name, "markup") == 0) return;
  out += std::strcmp(name, "a") == 0 ? std::string("</span>") : std::string("</") + name + ">";
}

void text(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
  *static_cast<std::string*>(data) += escaped(text, static_cast<gssize>(length));
}

/// The markup as a label hands it to Pango, or why a label would refuse it.
bool withoutLinks(const std::string& markup, std::string& out, std::string& problem) {
  const GMarkupParser parser{startElement, endElement, text, nullptr, nullptr};
  GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &out, nullptr);
  const std::string wrapped = "<markup>" + markup + "</markup>";
  GError* error = nullptr;
  const bool ok = g_markup_parse_context_parse(context, wrapped.data(), static_cast<gssize>(wrapped.size()), &error) &&
                  g_markup_parse_context_end_parse(context, &error);
  if (!ok) problem = error ? error->message : "?";
  if (error) g_error_free(error);
  g_markup_parse_context_free(context);
  return ok;
}

[[noreturn]] void refused(const char* by, const std::string& why, const std::string& markup) {
  std::fprintf(stderr, "%s refused the markup (%s):\n%s\n", by, why.c_str(), markup.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = nightdial::markdownToMarkup(text, "#37618E");
  std::string forPango;
  std::string problem;
  if (!withoutLinks(result.markup, forPango, problem)) refused("GLib's markup parser", problem, result.markup);
  GError* error = nullptr;
  if (!pango_parse_markup(forPango.c_str(), static_cast<int>(forPango.size()), 0, nullptr, nullptr, nullptr,
                          &error)) {
    refused("Pango", error ? error->message : "?", result.markup);
  }
  if (!g_utf8_validate(result.plainText.c_str(), static_cast<gssize>(result.plainText.size()), nullptr)) {
    std::fprintf(stderr, "The plain text is not UTF-8\n");
    std::abort();
  }
  return 0;
}
