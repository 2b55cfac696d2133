"""The MSI installed, upgraded and removed under Wine's msiexec, in a fresh
Wine prefix in build-windows/msi-test (removed when every check passed). The
release's MSI is OLD; the copy of the sources built at the next version made
NEW, the same package with a higher version.
- the publisher is one name in the summary information, the Manufacturer and
  the program's version resource;
- OLD installs quietly: its files are in Program Files\\formsplit\\, the
  Start menu has the guide's and the program's shortcuts, named in
  Hungarian, none on the desktop, .xml files get the context-menu entry and
  keep the program that opens them, Programs and Features shows the
  publisher, the contact, the folder and the icon, the installed
  formsplit.exe runs (usage text, status 0); uninstalling it leaves nothing;
- OLD installs into C:\\Eszkozok\\formsplit with ADDLOCAL=Program: the
  files are there, with no shortcut and no context-menu entry;
- the other two features added to it (ADDLOCAL=ContextMenu,Shortcuts) with
  DESKTOP_SHORTCUT=1, its folder not given again: the Start menu's shortcuts
  and the desktop's, and the context-menu entry, whose command names the
  program in that folder and, expanded for a batch as Explorer expands it,
  splits the batch;
- REMOVE=ContextMenu takes the entry away and leaves the rest;
- NEW installs over it with ADDLOCAL=Program,Shortcuts, without a folder
  given: into that folder, one product is left, NEW's, the files are NEW's,
  the desktop shortcut is gone (DESKTOP_SHORTCUT=1 was not given again), and
  the context-menu entry stays out;
- OLD over NEW is refused and changes nothing;
- uninstalling NEW leaves no file, folder, shortcut or registration of it."""
import shutil

import pytest
from conftest import need
from msi_run import (GUIDE_SHORTCUT, PROGRAM_SHORTCUT, PUBLISHER_ROWS, REGISTRY_ROWS, VERB_KEY,
                     MsiRun, packed)

from formsplit_release import msi, portable_executable


@pytest.fixture(scope="session")
def old(release_zip):
    return release_zip.with_suffix(".msi")


@pytest.fixture(scope="session")
def new(copy_builds):
    return copy_builds.higher_file(".msi")


@pytest.fixture(scope="session")
def codes(old, new):
    need("msiinfo:msitools")
    return msi.properties(old), msi.properties(new)


def test_one_upgrade_code_two_product_codes(codes):
    old, new = codes
    assert old["UpgradeCode"] == new["UpgradeCode"], "the two MSIs have different upgrade codes"
    assert old["ProductCode"] != new["ProductCode"], "the two MSIs have the same product code"


@pytest.fixture(scope="session")
def run(request, old, new, codes, dist):
    """The whole sequence, run once; each step's state kept for the checks."""
    need("msiextract:msitools", "script:bsdutils", "/usr/lib/wine/wine64:wine64")
    work = dist.parent / "build-windows/msi-test"
    shutil.rmtree(work, ignore_errors=True)
    with MsiRun(work, old, new, codes) as sequence:
        sequence.run_all()
        yield sequence
    # The prefix takes hundreds of megabytes; one that failed a check is kept
    # to look into.
    if request.session.testsfailed == 0:
        shutil.rmtree(work, ignore_errors=True)


def test_one_publisher(old, codes, run):
    publisher = codes[0].get("Manufacturer", "")
    author = msi.summary(old).get("Author")
    company = portable_executable.Program(
        run.extracted["old"] / "formsplit.exe").version_strings().get("CompanyName")
    assert publisher and author == publisher and company == publisher, \
        f"the publisher is '{publisher}' (Manufacturer), '{author}' (summary), " \
        f"'{company}' (CompanyName)"


# Which MSI's files each state's folder holds, byte for byte.
HOLDS = [("installed", "old", "default"), ("program only", "old", "custom"),
         ("custom", "old", "custom"), ("menu removed", "old", "custom"),
         ("upgraded", "new", "custom"), ("downgrade", "new", "custom")]


@pytest.mark.parametrize("step, which, folder", HOLDS)
def test_the_folder_holds_the_msi_files(run, step, which, folder):
    problems = run.holds_files_of(which, run.states[step].folders[folder], folder)
    assert not problems, "\n".join(problems)


@pytest.mark.parametrize("step", ["program only", "custom", "upgraded"])
def test_nothing_in_program_files_with_another_folder(run, step):
    left = run.states[step].folders["default"]
    assert left is None, f"files in Program Files too: {' '.join(sorted(left or []))}"


# What msiexec ends with at each step: 0, or a refusal.
@pytest.mark.parametrize("step, succeeds", [("installed", True), ("removed", True),
                                            ("program only", True), ("custom", True),
                                            ("menu removed", True), ("upgraded", True),
                                            ("downgrade", False), ("uninstalled", True)])
def test_msiexec_status(run, step, succeeds):
    status = run.states[step].status
    if succeeds:
        assert status == 0, f"msiexec at step {step} ended with {status}"
    else:
        assert status != 0, "the downgrade was not refused"


# The products installed under the upgrade code at each step.
@pytest.mark.parametrize("step, which", [("installed", 0), ("upgraded", 1), ("downgrade", 1)])
def test_one_product_installed(run, codes, step, which):
    products = run.states[step].products()
    assert products == [packed(codes[which]["ProductCode"])], \
        f"installed products at step {step}: {' '.join(products)}"


# Their Hungarian names show the database's code page is read right.
SHORTCUTS = [
    ("installed", [f"Programs/{PROGRAM_SHORTCUT}", f"Programs/{GUIDE_SHORTCUT}"]),
    ("program only", []),
    ("custom", [f"Desktop/{PROGRAM_SHORTCUT}", f"Programs/{PROGRAM_SHORTCUT}",
                f"Programs/{GUIDE_SHORTCUT}"]),
    ("menu removed", [f"Desktop/{PROGRAM_SHORTCUT}", f"Programs/{PROGRAM_SHORTCUT}",
                      f"Programs/{GUIDE_SHORTCUT}"]),
    # The desktop shortcut goes with the older version unless asked for again.
    ("upgraded", [f"Programs/{PROGRAM_SHORTCUT}", f"Programs/{GUIDE_SHORTCUT}"]),
]


@pytest.mark.parametrize("step, expected", SHORTCUTS, ids=[row[0] for row in SHORTCUTS])
def test_the_shortcuts(run, step, expected):
    shortcuts = sorted(run.states[step].shortcuts)
    assert shortcuts == sorted(expected), f"shortcuts at step {step}: {' '.join(shortcuts)}"


TARGETS = [
    ("installed", f"Programs/{GUIDE_SHORTCUT}", r"C:\Program Files\formsplit\OLVASSEL.txt",
     "the guide's shortcut does not lead to OLVASSEL.txt"),
    ("installed", f"Programs/{PROGRAM_SHORTCUT}", r"C:\Program Files\formsplit\formsplit.exe",
     "the program's shortcut does not lead to formsplit.exe"),
    ("custom", f"Desktop/{PROGRAM_SHORTCUT}", r"C:\Eszkozok\formsplit\formsplit.exe",
     "the desktop shortcut does not lead to formsplit.exe"),
]


@pytest.mark.parametrize("step, shortcut, target, message", TARGETS)
def test_the_shortcut_leads_to(run, step, shortcut, target, message):
    found = run.states[step].shortcuts.get(shortcut)
    assert found is not None and found.lower() == target.lower(), f"{message}: {found}"


# The context-menu entry, a feature of its own: there after the full
# installation, not with the program alone, there once added, gone once
# removed, and out after an upgrade told to leave it out.
ENTRY = [("installed", True), ("program only", False), ("custom", True),
         ("menu removed", False), ("upgraded", False)]


@pytest.mark.parametrize("step, there", ENTRY)
def test_the_context_menu_entry(run, step, there):
    keys = run.states[step].under(VERB_KEY)
    assert bool(keys) == there, \
        f"at step {step} the context-menu entry is {'missing' if there else 'there'}: {keys}"


def test_the_program_that_opens_xml_files_stays(run):
    assert run.states["installed"].association == run.states["before"].association, \
        "the program that opens .xml files changed"


# The registry as each installation leaves it: one row per value, checked in
# both installations, into Program Files and into C:\Eszkozok.
@pytest.mark.parametrize("step", ["installed", "custom"])
@pytest.mark.parametrize("row", REGISTRY_ROWS + PUBLISHER_ROWS, ids=lambda row: row.name)
def test_the_registry_of_an_installation(run, codes, step, row):
    state = run.states[step]
    expected = row.expected(state.folder_name, codes[0])
    actual = state.value(row.key(codes[0]), row.value)
    assert actual == expected, row.message.format(actual=actual, expected=expected)


# Wine publishes no comment; it is the MSI's.
def test_a_comment_for_programs_and_features(codes):
    assert codes[0].get("ARPCOMMENTS"), "no comment for Programs and Features"


# Windows Installer keeps the product's icon with its registration, where
# Programs and Features finds it.
def test_programs_and_features_shows_the_icon(run, drawn_icon):
    icon = run.states["installed"].icon
    assert icon is not None and icon == drawn_icon, \
        f"Programs and Features shows no icon or another one: '{run.states['installed'].icon_path}'"


def test_the_installed_program_runs(run):
    status, shown = run.states["installed"].usage
    assert status == 0, f"the installed formsplit.exe ended with {status}: {shown}"
    assert "Pelk 2006 program" in shown, f"no usage text: {shown}"


# The entry's command as Explorer runs it for a batch whose path has a space:
# "%1" becomes the batch's path, in the batch's folder. No host is registered
# in this prefix, so the run ends with status 2 after the split.
def test_the_context_menu_command_splits_a_batch(run):
    status, shown, left = run.states["custom"].context_menu_run
    assert status == 2, f"the context-menu command ended with {status}, not 2 (no host): {shown}"
    assert left == ["b.Txt", "b.xml", "b0001.Xml", "b0002.Xml"], \
        f"the context-menu command left: {' '.join(left)}"


def test_the_upgrade_replaces_the_registration(run, codes):
    state = run.states["upgraded"]
    assert not state.registered(codes[0]["ProductCode"]), \
        "the old version is still in Programs and Features"
    assert state.registered(codes[1]["ProductCode"]), \
        "the new version is not in Programs and Features"


# Nothing of formsplit is left: files, shortcuts, registry, registration.
@pytest.mark.parametrize("step, which", [("removed", 0), ("uninstalled", 1)])
def test_uninstalling_leaves_nothing(run, codes, step, which):
    problems = run.states[step].leftovers(codes[which]["ProductCode"])
    assert not problems, "\n".join(problems)
