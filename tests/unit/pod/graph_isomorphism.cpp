/*
 * Decides whether two RDF graphs are equal apart from the labels of their blank nodes, and finds
 * the matching labels. Each graph is split into triples without blank nodes, which are compared
 * directly as sets, and triples with them. Blank nodes then get a colour from their surroundings,
 * and a backtracking search pairs nodes of equal colour. Colours just rule out pairs and the
 * search checks the triples themselves, so a hash collision costs time but cannot give a wrong
 * mapping.
 */
#include "tests/unit/pod/graph_isomorphism.h"

#include <algorithm>
#include <functional>
#include <set>

namespace nightdial::testing {
namespace {

// Each kind opens with its own characters, so the IRI x gives <x> and the blank node x gives _:x,
// and the two never compare equal.
std::string termKey(const RdfTerm& t) {
  switch (t.kind) {
    case RdfTerm::Kind::iri:
      return "<" + t.value + ">";
    case RdfTerm::Kind::blank:
      return "_:" + t.value;
    case RdfTerm::Kind::literal:
      return "\"" + t.value + "\"^^" + t.datatype + "@" + t.language;
  }
  return {};
}

using Key = std::vector<std::string>;  // subject, predicate, object keys

struct Graph {
  std::set<Key> ground;
  std::vector<RdfTriple> withBlanks;  // without repeats
  std::vector<std::string> blanks;
};

Graph split(const std::vector<RdfTriple>& triples) {
  Graph g;
  std::set<Key> seen;
  std::set<std::string> blanks;
  for (const auto& t : triples) {
    Key key{termKey(t.subject), termKey(t.predicate), termKey(t.object)};
    if (!t.subject.isBlank() && !t.object.isBlank()) {
      g.ground.insert(key);
      continue;
    }
    // Repeats must go, because findIsomorphism compares the sizes of withBlanks and graphs are
    // sets of triples.
    if (!seen.insert(key).second) continue;
    g.withBlanks.push_back(t);
    if (t.subject.isBlank()) blanks.insert(t.subject.value);
    if (t.object.isBlank()) blanks.insert(t.object.value);
  }
  g.blanks.assign(blanks.begin(), blanks.end());
  return g;
}

// Colours every blank node by what surrounds it, refined a few rounds.
std::map<std::string, std::string> colours(const Graph& g) {
  std::map<std::string, std::string> colour;
  for (const auto& b : g.blanks) colour[b] = "";
  // Each round carries knowledge one triple further: the first sees predicates and fixed
  // neighbours, the second also what the blank neighbours saw.
  for (int round = 0; round < 4; ++round) {
    std::map<std::string, std::vector<std::string>> around;
    for (const auto& t : g.withBlanks) {
      // A blank neighbour is shown by its colour and never by its label, since labels may differ
      // between equal graphs.
      auto show = [&](const RdfTerm& term) { return term.isBlank() ? "#" + colour[term.value] : termKey(term); };
      if (t.subject.isBlank()) around[t.subject.value].push_back("s|" + t.predicate.value + "|" + show(t.object));
      if (t.object.isBlank()) around[t.object.value].push_back("o|" + t.predicate.value + "|" + show(t.subject));
    }
    std::map<std::string, std::string> next;
    for (auto& [b, list] : around) {
      // Sorting makes the colour independent of the order in which the triples were listed.
      std::sort(list.begin(), list.end());
      std::string joined;
      for (const auto& item : list) joined += item + ";";
      next[b] = std::to_string(std::hash<std::string>{}(colour[b] + "/" + joined));
    }
    // Replaced after the whole round, so each node is coloured from the previous round's values.
    colour = std::move(next);
  }
  return colour;
}

// An unmapped blank node gives an empty key; the caller skips such triples beforehand.
Key mappedKey(const RdfTriple& t, const std::map<std::string, std::string>& mapping) {
  auto map = [&](const RdfTerm& term) {
    if (!term.isBlank()) return termKey(term);
    auto it = mapping.find(term.value);
    return it == mapping.end() ? std::string() : "_:" + it->second;
  };
  return {map(t.subject), termKey(t.predicate), map(t.object)};
}

}  // namespace

std::optional<std::map<std::string, std::string>> findIsomorphism(const std::vector<RdfTriple>& a,
                                                                   const std::vector<RdfTriple>& b) {
  const Graph ga = split(a);
  const Graph gb = split(b);
  // Equal numbers of blank nodes turn a one-to-one mapping into a complete one. With equal numbers
  // of distinct triples, it is then enough that each triple of a lands in b.
  if (ga.ground != gb.ground || ga.withBlanks.size() != gb.withBlanks.size() ||
      ga.blanks.size() != gb.blanks.size()) {
    return std::nullopt;
  }
  std::set<Key> target;
  for (const auto& t : gb.withBlanks) target.insert({termKey(t.subject), termKey(t.predicate), termKey(t.object)});

  const auto colourA = colours(ga);
  const auto colourB = colours(gb);
  std::map<std::string, std::string> mapping;
  std::set<std::string> used;

  // True when every triple whose blank nodes are all mapped lands in b.
  auto consistent = [&]() {
    for (const auto& t : ga.withBlanks) {
      if ((t.subject.isBlank() && !mapping.count(t.subject.value)) ||
          (t.object.isBlank() && !mapping.count(t.object.value))) {
        continue;
      }
      if (!target.count(mappedKey(t, mapping))) return false;
    }
    return true;
  };

  // On entry the first index blank nodes of a are mapped. Success leaves the mapping filled,
  // failure leaves it as it was. Without blank nodes it succeeds at once, and the result is an
  // empty mapping, not nullopt.
  std::function<bool(std::size_t)> search = [&](std::size_t index) {
    if (index == ga.blanks.size()) return true;
    const std::string& from = ga.blanks[index];
    for (const auto& to : gb.blanks) {
      if (used.count(to) || colourA.at(from) != colourB.at(to)) continue;
      mapping[from] = to;
      used.insert(to);
      // Testing after each assignment drops a bad pairing before deeper levels are tried.
      if (consistent() && search(index + 1)) return true;
      mapping.erase(from);
      used.erase(to);
    }
    return false;
  };
  if (!search(0)) return std::nullopt;
  return mapping;
}

}  // namespace nightdial::testing
