"""The Windows release package that tools/package made, and the one the copy
of the sources made at the next version (which finds any text still naming
the version before):
- the ZIP holds one folder, formsplit-VERSION-win64/, with exactly
  formsplit.exe, OLVASSEL.txt, pelda.cmd, LICENSE, THIRD-PARTY-NOTICES.txt and
  README.md (the package's own, for the people who unpack it);
- every version number in its texts is VERSION, and the guide shows none of
  the situation markers of its source;
- THIRD-PARTY-NOTICES.txt names every part of the toolchain that the release
  build's link map shows in the program, holds the copyright file of the
  Debian package it comes from and the phrases of its notice
  (tools/windows/runtime-components.tsv);
- formsplit.exe is a 64-bit console program that imports only DLLs every
  Windows has, has no debug sections, is Terminal-Server aware, carries
  VERSION and the publisher in its version resource, the icon that
  packaging/windows/formsplit-icon.py draws, and its manifest (asInvoker,
  Windows 7 to 11, longPathAware, no active code page);
- unpacked into a fresh folder it runs under Wine: usage text, status 0;
- pelda.cmd runs under Wine's cmd on a small batch, handing it to the
  recording test host of the Windows build, and tells each status truly; it
  hands several files to one run, each as it was named (a space, an
  apostrophe), leaves a name that is not .xml to formsplit, and says so when
  it has no formsplit.exe beside it."""
import re
import shutil
import zipfile

import pytest
from conftest import package_version

from formsplit_release import linked_runtime, portable_executable
from formsplit_release.wine import windows_path

FILES = ["LICENSE", "OLVASSEL.txt", "README.md", "THIRD-PARTY-NOTICES.txt", "formsplit.exe",
         "pelda.cmd"]
TEXTS_FOR_NOTEPAD = ["OLVASSEL.txt", "THIRD-PARTY-NOTICES.txt"]
VERSION_NUMBER = re.compile(rb"\b[0-9]+\.[0-9]+\.[0-9]+\b")
# A small batch of two forms, as a person's editor on Windows writes it.
BATCH = b"<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n2\r\n" \
        b"</nyomtatvany>\r\n</nyomtatvanyok>\r\n"


class Package:
    """A release ZIP unpacked into a fresh folder, with the link map of the
    build that made it."""

    def __init__(self, zip_path, link_map, work):
        self.zip = zip_path
        self.name = zip_path.stem
        self.version = package_version(self.name)
        self.link_map = link_map
        shutil.rmtree(work, ignore_errors=True)
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(work)
            self.entries = archive.namelist()
        self.work = work
        self.folder = work / self.name
        self.exe = self.folder / "formsplit.exe"

    def text(self, name):
        return (self.folder / name).read_bytes()


@pytest.fixture(scope="session", params=["release", "higher"])
def package(request, release_zip, work):
    if request.param == "release":
        link_map = release_zip.parent.parent / "build-windows/formsplit.map"
        return Package(release_zip, link_map, work / "package-release")
    builds = request.getfixturevalue("copy_builds")
    return Package(builds.higher_file(".zip"), builds["higher"] / "formsplit.map",
                   work / "package-higher")


@pytest.fixture(scope="session")
def program(package):
    return portable_executable.Program(package.exe)


def test_the_zip_holds_the_package_files_only(package):
    expected = sorted(f"{package.name}/{file}" for file in FILES)
    actual = sorted(entry for entry in package.entries if not entry.endswith("/"))
    assert actual == expected, \
        "the ZIP holds:\n" + "\n".join(actual) + "\nnot:\n" + "\n".join(expected)
    others = [entry for entry in package.entries
              if entry.endswith("/") and entry != f"{package.name}/"]
    assert not others, f"folders besides {package.name}/: {' '.join(others)}"


# The texts for Notepad: UTF-8 with a byte-order mark, CR LF line ends only.
def is_utf8(data):
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


NOTEPAD_RULES = [
    ("has no UTF-8 byte-order mark", lambda data: data.startswith(b"\xef\xbb\xbf")),
    ("is not UTF-8", is_utf8),
    ("has a line not ending in CR LF", lambda data: not re.search(rb"(?<!\r)\n", data)),
]


@pytest.mark.parametrize("text", TEXTS_FOR_NOTEPAD)
@pytest.mark.parametrize("fault, holds", NOTEPAD_RULES, ids=[rule[0] for rule in NOTEPAD_RULES])
def test_texts_are_for_notepad(package, text, fault, holds):
    assert holds(package.text(text)), f"{text} {fault}"


# The guide's source names the situation of each passage that quotes the
# console, for the end-to-end suite; the package leaves those lines out.
def test_the_guide_shows_no_situation_markers(package):
    markers = re.findall(rb"^@@.*$", package.text("OLVASSEL.txt"), re.M)
    assert not markers, f"OLVASSEL.txt shows {markers[0].decode()}"


# A version number written into a text by hand stays behind when the version
# is raised. The notices name the toolchain's versions, so only their title
# is formsplit's.
@pytest.mark.parametrize("text", [file for file in FILES if file != "formsplit.exe"])
def test_every_version_number_is_the_package_version(package, text):
    data = package.text(text)
    if text == "THIRD-PARTY-NOTICES.txt":
        data = data.split(b"\n", 1)[0]
    numbers = {number.decode() for number in VERSION_NUMBER.findall(data)}
    stale = sorted(numbers - {package.version})
    assert not stale, f"{text} names the version {' '.join(stale)} - not {package.version}"


def test_the_notices_are_of_this_version(package):
    title = f"formsplit {package.version}: third-party notices".encode()
    assert any(title in line for line in package.text("THIRD-PARTY-NOTICES.txt").split(b"\n")), \
        f"THIRD-PARTY-NOTICES.txt is not the one of version {package.version}"


class Notices:
    """THIRD-PARTY-NOTICES.txt as its parts: the files listed for each
    component ("  files: A B"), the packages of each copyright file's title
    ("PACKAGE VERSION, ...: /usr/share/doc/.../copyright") and the text."""
    COPYRIGHT_TITLE = re.compile(r"^(.*): /usr/share/doc/.*/copyright$")

    def __init__(self, data):
        self.text = data.decode("utf-8-sig")
        lines = self.text.replace("\r\n", "\n").split("\n")
        self.files = {file for line in lines if line.startswith("  files:")
                      for file in line.removeprefix("  files:").split()}
        self.copyrights_of = {package for line in lines
                              if (title := self.COPYRIGHT_TITLE.match(line))
                              for package in title.group(1).split(", ")}


def test_the_notices_cover_the_link_map(package):
    try:
        linked = linked_runtime.linked_components(package.link_map)
    except linked_runtime.LinkedRuntimeError as error:
        pytest.fail(f"the release build's link map names a file without a notice: {error}",
                    pytrace=False)
    notices = Notices(package.text("THIRD-PARTY-NOTICES.txt"))
    missing = []
    for part in linked:
        if part.file not in notices.files:
            missing.append(f"THIRD-PARTY-NOTICES.txt does not list {part.file} "
                           f"({part.component}), which the program links")
        if f"{part.package} {part.version}" not in notices.copyrights_of:
            missing.append(f"THIRD-PARTY-NOTICES.txt holds no copyright file of {part.package} "
                           f"{part.version}, which {part.file} comes from")
        missing += [f'THIRD-PARTY-NOTICES.txt lacks the notice of {part.component} '
                    f'({part.file}): no "{phrase}"'
                    for phrase in part.phrases if phrase not in notices.text]
    assert not missing, "\n".join(missing)


# The README is the one for the people who unpack the package.
def test_the_readme_is_the_package_one(package):
    lines = package.text("README.md").decode("utf-8").split("\n")
    assert f"# formsplit {package.version} for Windows" in lines, \
        f"README.md is not the package's own for version {package.version}"


def test_formsplit_exe_is_a_64_bit_console_program(program):
    assert program.is_64_bit(), "not a 64-bit program"
    assert program.is_console_program(), "not a console program"


def test_formsplit_exe_imports_system_dlls_only(program):
    others = [dll for dll in program.imported_dlls()
              if dll.lower() not in portable_executable.SYSTEM_DLLS]
    assert not others, "\n".join(f"imports {dll}, which is not a system DLL" for dll in others)


def test_formsplit_exe_has_no_debug_sections(program):
    assert not [name for name in program.section_names() if name.startswith(".debug")], \
        "has debug sections"


def test_formsplit_exe_is_terminal_server_aware(program):
    assert program.is_terminal_server_aware(), "not marked Terminal-Server aware"


@pytest.mark.parametrize("value", ["FileVersion", "ProductVersion"])
def test_the_version_resource_has_the_version(package, program, value):
    assert program.version_strings().get(value) == package.version, \
        f"{value} is not {package.version}"


@pytest.mark.parametrize("value", ["CompanyName", "FileDescription", "ProductName",
                                   "OriginalFilename", "LegalCopyright"])
def test_the_version_resource_names(program, value):
    assert program.version_strings().get(value), f"no {value} in the version resource"


WINDOWS_7_TO_11 = ["35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                   "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]
MANIFEST_RULES = [
    ('level="asInvoker"', lambda manifest: manifest.execution_level() == "asInvoker"),
    ("<longPathAware", lambda manifest: manifest.long_path_aware()),
    *((guid, lambda manifest, guid=guid: guid in manifest.supported_os())
      for guid in WINDOWS_7_TO_11),
]


@pytest.mark.parametrize("wanted, holds", MANIFEST_RULES, ids=[rule[0] for rule in MANIFEST_RULES])
def test_the_manifest_has(program, wanted, holds):
    assert holds(program.manifest()), f"the manifest lacks {wanted}"


def test_the_manifest_sets_no_active_code_page(program):
    assert not program.manifest().active_code_page(), "the manifest sets an active code page"


# The icon: each image of the drawn .ico is one of the program's icon
# resources, byte for byte.
def test_formsplit_exe_has_the_icon(program, drawn_icon):
    images = portable_executable.icon_images(drawn_icon)
    resources = set(program.icon_resources())
    missing = [index + 1 for index, image in enumerate(images) if image not in resources]
    assert not missing, (f"formsplit.exe lacks the icon: images {missing} of {len(images)} "
                         "are not in the program")


def test_formsplit_exe_runs_from_a_fresh_folder(package, windows_prefix):
    status, shown = windows_prefix.on_terminal(str(package.exe), cwd=package.folder)
    assert status == 0, f"the usage run ended with {status}: {shown}"
    assert "Pelk 2006 program" in shown, f"no usage text: {shown}"


# Wine has been seen, once in a long while and under load, to refuse a
# start outright with its own internal error (ERROR_INTERNAL_ERROR), which
# formsplit reports as the host that would not start; a Windows system gives
# no such error for a program that is there. Such a run is tried again.
WINE_FAILED_THE_START = "Rendszerhiba 1359:"
WINE_START_TRIES = 3


class Pelda:
    """pelda.cmd run under Wine's cmd in a folder of its own with a batch,
    the test host of the Windows build recorded as the host, which records
    its arguments and the form files it saw."""

    def __init__(self, package, prefix, windows_build):
        self.prefix = prefix
        self.work = package.work / "work"
        self.record = self.work / "record"
        host = self.work / "host"
        host.mkdir(parents=True)
        shutil.copy(windows_build / "tests/windows/record_host.exe", host / "Pelk.Exe")
        for batch in ("b.xml", "jegyzet.txt", "c d.xml", "o'b.xml"):
            (self.work / batch).write_bytes(BATCH)
        alone = self.work / "alone"
        alone.mkdir()
        shutil.copy(package.folder / "pelda.cmd", alone)
        self.scripts = {"beside": package.folder / "pelda.cmd", "alone": alone / "pelda.cmd"}
        # Recorded as the package's README tells the administrator to: the
        # folder without its closing separator.
        prefix.run("reg", "add", r"HKCU\Software\Pelk6", "/v", "SetupPath", "/t", "REG_SZ",
                   "/d", windows_path(host), "/f")

    def run(self, script, *arguments, host_status=0):
        """pelda.cmd at SCRIPT ("beside" the program or "alone") on ARGUMENTS,
        quoted as Explorer quotes them (only a name with a space), the host
        answering HOST_STATUS: its status, what it showed, and what the host
        recorded last (None when the host did not run)."""
        for _ in range(WINE_START_TRIES):
            self.record.unlink(missing_ok=True)
            status, shown = self.prefix.on_terminal(
                "cmd", "/c", windows_path(self.scripts[script]), *arguments, typed="\r",
                cwd=self.work, env={"FORMSPLIT_TEST_RECORD": windows_path(self.record),
                                    "FORMSPLIT_TEST_STATUS": str(host_status)})
            if WINE_FAILED_THE_START not in shown:
                break
        recorded = self.record.read_text() if self.record.exists() else None
        return status, shown, recorded

    def close(self):
        self.prefix.run("reg", "delete", r"HKCU\Software\Pelk6", "/f")


@pytest.fixture(scope="session")
def pelda(package, windows_prefix, windows_build):
    runner = Pelda(package, windows_prefix, windows_build)
    yield runner
    runner.close()


# What pelda.cmd says for each status, in the part of its Hungarian text that
# any console code page shows alike.
TOLD = {0: "0-s k", 7: "a(z) 7 k"}


@pytest.mark.parametrize("host_status", TOLD)
def test_pelda_hands_the_batch_on_and_tells_the_status(pelda, host_status):
    status, shown, recorded = pelda.run("beside", "b.xml", host_status=host_status)
    assert status == host_status, f"pelda.cmd ended with {status}, not {host_status}: {shown}"
    assert TOLD[host_status] in shown, f"pelda.cmd did not tell the status {host_status}: {shown}"
    assert recorded == "arg -i@b.Txt\nfree b0001.Xml\nfree b0002.Xml\n", \
        f"the host got: {recorded}"


# Files dropped together make one run of several batches, each named as it
# was: formsplit reads an apostrophe outside double quotes as a quote.
def test_pelda_hands_every_file_to_one_run(pelda):
    status, shown, recorded = pelda.run("beside", "b.xml", "c d.xml", "o'b.xml")
    assert status == 0 and "3/3: " in shown, f"pelda.cmd on three batches ended with {status}: " \
        f"{shown}"
    assert recorded == "arg -i@o'b.Txt\nfree o'b0001.Xml\nfree o'b0002.Xml\n", \
        f"the host got last: {recorded}"
    lists = sorted(file.name for file in pelda.work.glob("*.Txt"))
    assert lists == ["b.Txt", "c d.Txt", "o'b.Txt"], f"the lists made: {' '.join(lists)}"


# formsplit, not the script, leaves out a name that is not .xml; it never
# reaches the host.
def test_pelda_leaves_a_name_that_is_not_xml_to_formsplit(pelda):
    status, shown, recorded = pelda.run("beside", "jegyzet.txt")
    assert status == 0 and 'nem "xml"' in shown, \
        f"pelda.cmd on jegyzet.txt ended with {status}: {shown}"
    assert recorded is None, f"the host ran: {recorded}"


def test_pelda_says_when_formsplit_exe_is_not_beside_it(pelda):
    status, shown, recorded = pelda.run("alone", "b.xml")
    # Wine hands on the low 8 bits of a Windows program's status.
    told = "formsplit.exe nem tal" in shown and "Pelk 2006 a(z)" not in shown
    assert status == 9009 % 256 and told, \
        f"pelda.cmd without formsplit.exe ended with {status}: {shown}"
    assert recorded is None, f"the host ran: {recorded}"
