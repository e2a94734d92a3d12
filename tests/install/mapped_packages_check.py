#!/usr/bin/env python3
"""Checks that a package's Depends bring every system package whose files a
running program has mapped: its libraries and the Qt plugins it loads at run
time (those no linker entry names, so dpkg-shlibdeps cannot see them), and
the programs it starts.

    mapped_packages_check.py PID DEPENDS SKIP_PREFIX [STARTED...]

PID is the running program, DEPENDS the package's Depends field, SKIP_PREFIX
the folder the packages under test were unpacked into (their own files),
STARTED the paths of the programs it starts (the encoder).
Each mapped file is looked up in the system's dpkg database; a file no
package owns (a cache, the locale archive) is left out. The dependencies are
followed through the installed packages' Depends, Pre-Depends and Provides;
the essential packages count as there.
Prints each owner that the dependencies do not reach and exits with 1 when
there is one.
"""

import re
import subprocess
import sys


def mapped_files(pid, skip_prefix):
    files = set()
    with open(f"/proc/{pid}/maps", encoding="utf-8", errors="surrogateescape") as maps:
        for line in maps:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and fields[5].startswith("/"):
                path = fields[5].rstrip("\n")
                if not path.startswith(skip_prefix.rstrip("/") + "/") and not path.endswith(" (deleted)"):
                    files.add(path)
    return files


def owners(files):
    """The packages owning the files. With /usr merged, dpkg may know a file
    under /lib or /bin that the program mapped under /usr."""
    queries = set()
    for path in files:
        queries.add(path)
        merged = re.match(r"^/usr(/(?:lib|lib32|lib64|libx32|bin|sbin)/.*)$", path)
        if merged:
            queries.add(merged.group(1))
    found = subprocess.run(["dpkg-query", "-S", *sorted(queries)], capture_output=True, text=True, check=False)
    result = set()
    for line in found.stdout.splitlines():
        names, _, _ = line.partition(": ")
        for name in names.split(", "):
            if name and not name.startswith("diversion by"):
                result.add(name.split(":")[0])
    return result


def alternatives(field):
    """The groups of a Depends field: each a list of package names, any of
    which will do."""
    groups = []
    for group in field.split(","):
        names = [re.sub(r"\s*\(.*?\)|\s*\[.*?\]|:\S+", "", choice).strip() for choice in group.split("|")]
        names = [name for name in names if name]
        if names:
            groups.append(names)
    return groups


def installed_packages():
    listing = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Provides}\t${Depends}, ${Pre-Depends}\n"],
        capture_output=True, text=True, check=True).stdout
    depends, provided_by, essential = {}, {}, set()
    for line in listing.splitlines():
        name, status, is_essential, provides, needs = line.split("\t")
        if not status.startswith("ii"):
            continue
        if is_essential == "yes":
            essential.add(name)
        depends[name] = alternatives(needs)
        provided_by.setdefault(name, set()).add(name)
        for group in alternatives(provides):
            for virtual in group:
                provided_by.setdefault(virtual, set()).add(name)
    return depends, provided_by, essential


def reached(depends_field, depends, provided_by, essential):
    """What the field brings, with the essential packages that every system
    has and no package needs to name."""
    seen = set()
    pending = [name for group in alternatives(depends_field) for name in group] + sorted(essential)
    while pending:
        for package in provided_by.get(pending.pop(), ()):
            if package not in seen:
                seen.add(package)
                pending.extend(name for group in depends.get(package, []) for name in group)
    return seen


def main():
    pid, depends_field, skip_prefix = sys.argv[1:4]
    needed = owners(mapped_files(pid, skip_prefix) | set(sys.argv[4:]))
    depends, provided_by, essential = installed_packages()
    missing = sorted(needed - reached(depends_field, depends, provided_by, essential))
    for package in missing:
        print(package)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
