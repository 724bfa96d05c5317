#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pod/base/ordered_map.h"

namespace nightdial {

/// The four Web Access Control modes, in the order authorizations are
/// written.
enum class AccessMode { read, write, control, append };

/// Who a grant names.
enum class RecipientType {
  individual,  ///< an agent WebID ("agent")
  group,       ///< an agent group ("agentGroup")
  public_,     ///< everyone: the FOAF agent class ("agentClass"); "public" is a C++ keyword
  authUser,    ///< every authenticated agent ("agentClass")
};

using AccessModes = std::set<AccessMode>;

/// A bad mode, owner or recipient type. Nothing is written.
class AclError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// The mode's name as the ACL vocabulary writes it ("Read", …).
std::string_view accessModeName(AccessMode mode);

/// The mode of a name in any letter case. Anything else is refused with
/// "Wrong access mode given" + line break + "Mode: " + the name.
AccessMode getAccessMode(std::string_view mode);

/// The recipient type of a grant predicate ("agent", "agentGroup",
/// "agentClass") and its agent; an agent class other than everyone or the
/// authenticated agents is refused.
RecipientType getRecipientType(std::string_view predicate, std::string_view agent);

/// The FOAF agent class (everyone) and the authenticated-agent class.
const std::string& publicAgentClass();
const std::string& authenticatedAgentClass();

/// What genAclTurtle grants besides its resource URL.
struct AclGrants {
  /// A folder's list carries "default" and names "./" as its target.
  bool isFile = true;
  /// The owner's modes. The owner always keeps Control as well: a list
  /// without it locks the owner out of the resource and of the list.
  AccessModes ownerAccess = {AccessMode::read, AccessMode::write, AccessMode::control};
  AccessModes publicAccess;
  AccessModes authUserAccess;
  /// WebID → modes, in the order their prefixes (c1, c2, …) are bound.
  OrderedMap<std::string, AccessModes> thirdPartyAccess;
  /// Group → modes.
  OrderedMap<std::string, AccessModes> groupAccess;
  /// The owner's WebID; when empty, the logged-in user's.
  std::string externalWebId;
};

/// Mode → grant predicate ("agent", "agentGroup", "agentClass") → the
/// agents holding the mode through it, in the order granted. Only modes
/// someone holds appear.
using AccessMap = std::map<AccessMode, OrderedMap<std::string, std::vector<std::string>>>;

/// The access map of the grants, with `owner` as the owner.
AccessMap getAccessMap(const std::string& owner, const AclGrants& grants);

/// The Turtle of an access control list for `resourceUrl`: one
/// authorization per mode that someone holds (subject "#Read", …), with
/// its target, "default" for a folder, the agents, groups and classes, and
/// the mode. Prefixes: "" for the document's own fragments, acl, c0 for
/// the owner's WebID document and c1, c2, … for the individual recipients'.
///
/// Refuses: no WebID ("Not logged in: cannot perform permission
/// operation"), an empty one ("Invalid owner WebID: cannot be empty"), and
/// the owner among the third parties ("Owner WebID cannot also be in third
/// party access list").
std::string genAclTurtle(const std::string& resourceUrl, const AclGrants& grants = {});

}  // namespace nightdial
