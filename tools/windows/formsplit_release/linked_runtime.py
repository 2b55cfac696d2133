"""The parts of the toolchain that a link put into a program, from the linker's
map (GNU ld -Map), each with the Debian package that ships its file and the
row of tools/windows/runtime-components.tsv that names its licence and notice.

    python3 -m formsplit_release.linked_runtime MAP

prints one line per file, sorted, tab-separated:
    component  file  package  version  licence  publisher  phrases"""
import dataclasses
import fnmatch
import os
import pathlib
import re
import subprocess
import sys

TABLE = pathlib.Path(__file__).resolve().parents[1] / "runtime-components.tsv"
# The map's sections that list what the linker took: the archive members, each
# a line "ARCHIVE(MEMBER)" at the start of a line, and the files it loaded
# whole, "LOAD FILE" lines of the memory map.
MEMBERS_START = "Archive member included"
MEMBERS_ENDS = ("Discarded input sections", "Memory Configuration")
ARCHIVE_MEMBER = re.compile(r"^(/usr/[^(\s]*\.a)\(")
LOADED_OBJECT = re.compile(r"^LOAD (/usr/\S*\.o)$")


class LinkedRuntimeError(Exception):
    """A linked file whose notice can't be named, or a map that is not one."""


@dataclasses.dataclass(frozen=True)
class Component:
    """One linked file of the toolchain and what its notice needs."""
    component: str
    file: str
    package: str
    version: str
    licence: str
    publisher: str
    phrases: tuple

    def row(self):
        return "\t".join([self.component, self.file, self.package, self.version,
                          self.licence, self.publisher, "|".join(self.phrases)])


def linked_files(link_map):
    """The toolchain's files in the link, by their real paths, sorted. They are
    the ones under /usr, which the linker names by full path; the project's own
    objects and libraries are in the build folder. A file counts when the
    linker took a member out of it (an archive) or loaded it whole (an object
    file)."""
    files = set()
    in_members = False
    for line in link_map.read_text(errors="replace").splitlines():
        if line.startswith(MEMBERS_START):
            in_members = True
            continue
        if line.startswith(MEMBERS_ENDS):
            in_members = False
        archive = ARCHIVE_MEMBER.match(line) if in_members else None
        loaded = LOADED_OBJECT.match(line)
        for match in (archive, loaded):
            if match:
                files.add(os.path.realpath(match.group(1)))
    return sorted(files)


def owning_package(file):
    result = subprocess.run(["dpkg-query", "-S", file], capture_output=True, text=True,
                            check=False)
    lines = result.stdout.splitlines()
    if result.returncode != 0 or not lines:
        raise LinkedRuntimeError(f"no Debian package owns {file}")
    return lines[0].split(":", 1)[0]


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                          capture_output=True, text=True, check=True).stdout


def table_rows():
    """The table's rows: package, file pattern, component, licence, publisher
    and the phrases of the notice, in the table's order."""
    for line in TABLE.read_text().splitlines():
        if line and not line.startswith("#"):
            package, pattern, component, licence, publisher, phrases = line.split("\t", 5)
            yield package, pattern, component, licence, publisher, phrases.split("|")


def component_of(file):
    """The component of one linked file: the first row of the table whose
    package ships it and whose pattern matches its name."""
    package = owning_package(file)
    name = os.path.basename(file)
    for row_package, pattern, component, licence, publisher, phrases in table_rows():
        if row_package == package and fnmatch.fnmatchcase(name, pattern):
            return Component(component, name, package, package_version(package), licence,
                             publisher, tuple(phrases))
    raise LinkedRuntimeError(
        f"{file} ({package}) is linked, but tools/windows/runtime-components.tsv does not "
        "name it: add its licence and notice")


def linked_components(link_map):
    """Every linked file of the toolchain as its component, sorted by file."""
    link_map = pathlib.Path(link_map)
    if not link_map.is_file():
        raise LinkedRuntimeError(f"no link map: {link_map}")
    components = [component_of(file) for file in linked_files(link_map)]
    if not components:
        raise LinkedRuntimeError(
            f"{link_map} names no file of the toolchain: not a map of a static link")
    return components


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: linked-runtime MAP")
    try:
        for component in linked_components(sys.argv[1]):
            print(component.row())
    except LinkedRuntimeError as error:
        sys.exit(f"linked-runtime: {error}")


if __name__ == "__main__":
    main()
