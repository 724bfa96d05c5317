#!/usr/bin/python3
"""Lists every connection attempt of a program from its strace log and checks
them against the destinations allowed for the run.

  connections.py STRACE_LOG LOOKUPS_LOG ROLE=PORT...

STRACE_LOG is the output of `strace -f -yy -e trace=connect,sendto,sendmsg,
sendmmsg`; LOOKUPS_LOG holds the host names the program asked the C library
to resolve (record_lookups.c). Each ROLE=PORT names a loopback port the
program may reach (several roles may share a port). Prints the list:
  * network: every Internet destination (AF_INET, AF_INET6) connected to or
    sent to, with its role and the number of attempts;
  * local: the Unix sockets (X display, D-Bus buses, the keyring, the C
    library's name service cache) and kernel sockets, which never leave the
    machine;
  * lookups: the host names resolved.
Exits 1, naming the offenders, when a network destination is not a loopback
address at an allowed port, a name other than "localhost" or a loopback
address was looked up, a
Unix socket is of no known local service, or a socket family is unknown.
Writes "ROLE ATTEMPTS" lines to the file NIGHTDIAL_PRIVACY_COUNTS names, if
set, for the caller's own counts.
"""
import collections
import ipaddress
import os
import re
import sys

CALL = re.compile(r"^(?:\[pid\s+)?(\d+)\]?\s+(connect|sendto|sendmsg|sendmmsg)\((\d+)(<[^>]*>)?(.*)$")
FAMILY = re.compile(r"sa_family=(AF_[A-Z0-9]+)")
V4 = re.compile(r'sa_family=AF_INET, sin_port=htons\((\d+)\), sin_addr=inet_addr\("([^"]+)"\)')
V6 = re.compile(r'sa_family=AF_INET6, sin6_port=htons\((\d+)\).*?inet_pton\(AF_INET6, "([^"]+)"')
UNIX = re.compile(r'sa_family=AF_UNIX, sun_path=(@?)"((?:[^"\\]|\\.)*)"')

# Unix sockets of the desktop session and the C library, by path.
LOCAL_SERVICES = [
    (re.compile(r"^/tmp/\.X11-unix/X\d+$"), "X display"),
    (re.compile(r"(^|/)at-spi[^/]*/|/at-spi/bus"), "accessibility bus (D-Bus)"),
    (re.compile(r"/keyring[^/]*/"), "keyring (gnome-keyring control)"),
    (re.compile(r"^/tmp/dbus-|/dbus-[^/]*$|/bus$|^/run/dbus/"), "D-Bus bus"),
    (re.compile(r"^/(var/)?run/nscd/socket$"), "name service cache (nscd)"),
    (re.compile(r"^/run/systemd/resolve/"), "systemd-resolved"),
]


def local_service(path):
    for pattern, name in LOCAL_SERVICES:
        if pattern.search(path):
            return name
    return None


def local_name(name):
    """Whether a looked-up name stays on this machine: "localhost", a
    loopback address written out, or none at all (an address to bind to)."""
    if name in ("localhost", "(null)"):
        return True
    try:
        return loopback(name)
    except ValueError:
        return False


def loopback(address):
    ip = ipaddress.ip_address(address)
    if isinstance(ip, ipaddress.IPv6Address) and ip.ipv4_mapped:
        ip = ip.ipv4_mapped
    return ip.is_loopback


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    strace_log, lookups_log = sys.argv[1], sys.argv[2]
    roles = collections.defaultdict(list)
    for role_port in sys.argv[3:]:
        role, _, port = role_port.rpartition("=")
        roles[int(port)].append(role)

    network = collections.Counter()  # (transport, address, port) -> attempts
    local = collections.Counter()  # (kind, path, service) -> attempts
    unknown = []
    for line in open(strace_log, errors="replace"):
        m = CALL.match(line)
        if not m:
            continue
        _, call, _, fd_info, rest = m.groups()
        fd_info = fd_info or ""
        # Sends on a connected socket name no address: its connect was seen.
        for family in FAMILY.findall(rest):
            if family in ("AF_INET", "AF_INET6"):
                found = (V4 if family == "AF_INET" else V6).search(rest)
                if not found:
                    unknown.append(line.strip())
                    continue
                port, address = int(found.group(1)), found.group(2)
                transport = "udp" if "UDP" in fd_info else "tcp" if "TCP" in fd_info else "ip"
                network[(transport, address, port)] += 1
            elif family == "AF_UNIX":
                found = UNIX.search(rest)
                path = (found.group(1) + found.group(2)) if found else "(unnamed)"
                local[("unix", path, local_service(path.lstrip("@")))] += 1
            elif family == "AF_NETLINK":
                local[("netlink", "kernel", "kernel (netlink)")] += 1
            elif family == "AF_UNSPEC" and call == "connect":
                continue  # dissolves a datagram socket's association
            else:
                unknown.append(line.strip())

    lookups = collections.Counter()
    if os.path.exists(lookups_log):
        for line in open(lookups_log, errors="replace"):
            function, _, name = line.rstrip("\n").partition(" ")
            lookups[name] += 1

    problems = []
    counts = collections.Counter()
    print("network connections (destination, role, attempts):")
    if not network:
        print("  none")
    for (transport, address, port), n in sorted(network.items(), key=lambda kv: (kv[0][2], kv[0][1])):
        allowed = loopback(address) and port in roles
        role = " + ".join(roles[port]) if allowed else "NOT ALLOWED"
        print("  %-4s %-22s %-40s %d" % (transport, "[%s]:%d" % (address, port) if ":" in address
                                         else "%s:%d" % (address, port), role, n))
        if allowed:
            for r in roles[port]:
                counts[r] += n
        else:
            problems.append("a connection to %s port %d, which is not an allowed loopback destination"
                            % (address, port))
    print("local sockets, not network connections (kind, address, service, attempts):")
    if not local:
        print("  none")
    for (kind, path, service), n in sorted(local.items(), key=lambda kv: (kv[0][0], kv[0][2] or "", kv[0][1])):
        print("  %-7s %-44s %-34s %d" % (kind, path, service or "UNKNOWN", n))
        if service is None:
            problems.append("a Unix socket of no known local service: " + path)
    print("host names looked up (name, lookups):")
    if not lookups:
        print("  none")
    for name, n in sorted(lookups.items()):
        print("  %-44s %d" % (name, n))
        if not local_name(name):
            problems.append("a lookup of the host name %r" % name)
    for line in unknown:
        problems.append("an address of unknown form: " + line)

    if os.environ.get("NIGHTDIAL_PRIVACY_COUNTS"):
        with open(os.environ["NIGHTDIAL_PRIVACY_COUNTS"], "w") as out:
            for port, names in roles.items():
                for r in names:
                    out.write("%s %d\n" % (r, counts[r]))
    for p in problems:
        print("FAIL: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
