"""The MSI's install sequence under Wine's msiexec, and what each of its
steps leaves: the files, the shortcuts and the registry, read as the
structures they are (regedit's exports, lnkinfo's fields)."""
import dataclasses
import os
import pathlib
import re

from conftest import run as run_command

from formsplit_release import wine
from formsplit_release.wine import windows_path

PUBLISHER = "The formsplit authors"
VERB_KEY = r"HKEY_LOCAL_MACHINE\Software\Classes\SystemFileAssociations\.xml\shell\formsplit"
VERB_NAME = "Darabolás és importálás a Pelk 2006-ba"
PROGRAM_SHORTCUT = "formsplit - húzza ide az XML-köteget.lnk"
GUIDE_SHORTCUT = "formsplit leírás.lnk"
INSTALLER = r"HKEY_LOCAL_MACHINE\Software\Classes\Installer"
UNINSTALL = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ASSOCIATIONS = [r"HKEY_LOCAL_MACHINE\Software\Classes\.xml",
                r"HKEY_CURRENT_USER\Software\Classes\.xml"]
OWN_KEYS = [r"HKEY_LOCAL_MACHINE\Software\formsplit", r"HKEY_CURRENT_USER\Software\formsplit"]
EXPORTED = [INSTALLER, UNINSTALL, VERB_KEY, *OWN_KEYS, *ASSOCIATIONS]
FOLDERS = {"default": r"C:\Program Files\formsplit", "custom": r"C:\Eszkozok\formsplit"}
MSI_FILES = ["LICENSE", "OLVASSEL.txt", "README.md", "THIRD-PARTY-NOTICES.txt", "formsplit.exe",
             "pelda.cmd"]
BATCH = b"<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n2\r\n" \
        b"</nyomtatvany>\r\n</nyomtatvanyok>\r\n"


@dataclasses.dataclass
class RegistryRow:
    """A value an installation writes. KEY and EXPECTED may name {code} (the
    product code) and {folder} (the installation's folder, with no closing
    separator); the message may name {actual} and {expected}."""
    name: str
    key_pattern: str
    value: str
    expected_pattern: str
    message: str

    def key(self, properties):
        return self.key_pattern.format(code=properties["ProductCode"])

    def expected(self, folder, properties):
        return self.expected_pattern.format(folder=folder, code=properties["ProductCode"])


REGISTRY_ROWS = [
    RegistryRow("verb name", VERB_KEY, "", VERB_NAME,
                "no context-menu entry named '{expected}': '{actual}'"),
    RegistryRow("verb command", VERB_KEY + r"\command", "", '"{folder}\\formsplit.exe" "%1"',
                "the context-menu command is: {actual}, not {expected}"),
    # One run per selected file, up to 15, which take the host one at a time
    # (packaging/windows/README.md).
    RegistryRow("verb selection model", VERB_KEY, "MultiSelectModel", "Document",
                "the context-menu entry's selection model is '{actual}', not '{expected}'"),
    RegistryRow("install location", UNINSTALL + r"\{code}", "InstallLocation", "{folder}\\",
                "Programs and Features shows the folder '{actual}'"),
]
PUBLISHER_ROWS = [
    RegistryRow(f"publisher as {value}", UNINSTALL + r"\{code}", value, PUBLISHER,
                f"Programs and Features shows {value} '{{actual}}'")
    for value in ("Publisher", "Contact")
]


def packed(guid):
    """A GUID as Windows Installer keeps it in its registry keys: its hex
    digits in its own order."""
    digits = re.sub(r"[{}-]", "", guid).upper()
    swapped = "".join(digits[i + 1] + digits[i] for i in range(16, 32, 2))
    return digits[7::-1] + digits[11:7:-1] + digits[15:11:-1] + swapped


def lnk_target(path):
    """The path a shortcut leads to, as lnkinfo reads it from the shortcut's
    link information."""
    fields = {}
    for line in run_command("lnkinfo", path).splitlines():
        name, separator, value = line.partition(":")
        if separator:
            fields.setdefault(name.strip(), value.strip())
    return fields.get("Local path")


class State:
    """What one step of the sequence left."""

    def __init__(self, sequence, status, folder_name=None):
        self.status = status
        self.folder_name = folder_name
        self.folders = {kind: sequence.listing(kind) for kind in FOLDERS}
        self.shortcuts = {name: lnk_target(path) for name, path in sequence.shortcuts().items()}
        self.registry = sequence.prefix.exported_keys(EXPORTED)
        self.association = [self.key(key) for key in ASSOCIATIONS]
        self.upgrade_code = sequence.upgrade_code
        self.icon = self.icon_path = None
        self.usage = self.context_menu_run = None

    def key(self, name):
        return self.registry.get(name.lower())

    def under(self, key):
        """KEY and its subkeys, each with its values."""
        key = key.lower()
        return {name: values for name, values in self.registry.items()
                if name == key or name.startswith(key + "\\")}

    def value(self, key, name):
        return (self.key(key) or {}).get(name)

    def products(self):
        upgrade = self.key(f"{INSTALLER}\\UpgradeCodes\\{packed(self.upgrade_code)}") or {}
        return sorted(name for name, value in upgrade.items() if isinstance(value, str) and name)

    def registered(self, code):
        return self.key(f"{UNINSTALL}\\{code}") is not None

    def leftovers(self, code):
        """What of formsplit is still there after it was uninstalled."""
        problems = [f"left behind: {' '.join(sorted(files))}"
                    for files in self.folders.values() if files is not None]
        if self.shortcuts:
            problems.append(f"shortcuts left behind: {' '.join(sorted(self.shortcuts))}")
        if self.under(VERB_KEY):
            problems.append("the context-menu entry is left behind")
        for key in OWN_KEYS:
            values = {f"{name}\\{value}": data for name, named in self.under(key).items()
                      for value, data in named.items() if value}
            if values:
                problems.append(f"values left behind in {key}: {values}")
        if self.products():
            problems.append(f"still installed: {' '.join(self.products())}")
        if self.registered(code):
            problems.append("still in Programs and Features")
        return problems


class MsiRun:
    """The sequence in a fresh Wine prefix in WORK. Without the menu builder,
    Wine makes no desktop entries in this user's home; the prefix's desktop
    is a link to the home folder, so the sequence has its own, not empty:
    Wine's msiexec removes an empty desktop folder with the last shortcut,
    where Windows keeps it."""

    def __init__(self, work, old, new, codes):
        self.work = work
        self.msis = {"old": old, "new": new}
        self.upgrade_code = codes[0]["UpgradeCode"]
        self.old_code = codes[0]["ProductCode"]
        home = work / "home"
        home.mkdir(parents=True)
        (home / "not-empty").touch()
        self.extracted = {}
        for which, msi in self.msis.items():
            run_command("msiextract", "-C", work / which, msi)
            self.extracted[which] = work / which / "formsplit"
        self.prefix = wine.Prefix(work, WINEDLLOVERRIDES="winemenubuilder.exe=d", HOME=str(home))
        self.states = {}

    def __enter__(self):
        self.prefix.__enter__()
        self.drive_c = self.prefix.path / "drive_c"
        self.desktops = sorted(self.drive_c.glob("users/*/Desktop"))
        return self

    def __exit__(self, *_):
        self.prefix.stop()

    def msiexec(self, *arguments):
        return self.prefix.run("msiexec", *arguments, "/qn")

    def listing(self, kind):
        """The files in the folder of KIND, their bytes by their names, or
        None without the folder."""
        folder = self.unix(FOLDERS[kind])
        if not folder.is_dir():
            return None
        return {file.name: file.read_bytes() if file.is_file() else None
                for file in sorted(folder.iterdir())}

    def unix(self, path):
        return self.drive_c / path.removeprefix("C:\\").replace("\\", "/")

    def shortcuts(self):
        """formsplit's shortcuts, by FOLDER/NAME: Programs/ in the Start menu,
        Desktop/ on a desktop (the user's is a link out of the prefix)."""
        found = {}
        for top in [self.drive_c, *self.desktops]:
            for folder, _, files in os.walk(top):
                for file in files:
                    if "formsplit" in file and file.endswith(".lnk"):
                        found.setdefault(f"{pathlib.Path(folder).name}/{file}",
                                         pathlib.Path(folder) / file)
        return found

    def holds_files_of(self, which, files, kind):
        """What keeps FILES, the folder of KIND as a step left it, from being
        exactly the files of the MSI WHICH, byte for byte."""
        expected = sorted(os.listdir(self.extracted[which]))
        if expected != MSI_FILES:
            return [f"the {which} MSI holds: {' '.join(expected)}"]
        if sorted(files or []) != expected:
            return [f"{FOLDERS[kind]} holds: {' '.join(sorted(files or ['nothing']))}"]
        return [f"the installed {file} is not the {which} MSI's" for file in expected
                if files[file] != (self.extracted[which] / file).read_bytes()]

    def step(self, name, status, folder_name=None):
        self.states[name] = State(self, status, folder_name)
        return self.states[name]

    def run_all(self):
        old, new = (windows_path(self.msis[which]) for which in ("old", "new"))
        self.step("before", None)
        installed = self.step("installed", self.msiexec("/i", old), FOLDERS["default"])
        self.look_at_the_installation(installed)
        self.step("removed", self.msiexec("/x", old))
        self.step("program only", self.msiexec("/i", old, "INSTALLDIR=" + FOLDERS["custom"],
                                               "ADDLOCAL=Program"), FOLDERS["custom"])
        # The other features added to that installation, its folder not given
        # again.
        custom = self.step("custom", self.msiexec("/i", old, "ADDLOCAL=ContextMenu,Shortcuts",
                                                  "DESKTOP_SHORTCUT=1"), FOLDERS["custom"])
        custom.context_menu_run = self.run_the_context_menu_command(custom)
        self.step("menu removed", self.msiexec("/i", old, "REMOVE=ContextMenu"), FOLDERS["custom"])
        # An upgrade is told the features again: Wine's msiexec installs all
        # of them otherwise, though the upgrade asks for them to be migrated.
        self.step("upgraded", self.msiexec("/i", new, "ADDLOCAL=Program,Shortcuts"),
                  FOLDERS["custom"])
        self.step("downgrade", self.msiexec("/i", old), FOLDERS["custom"])
        self.step("uninstalled", self.msiexec("/x", new))

    def look_at_the_installation(self, state):
        """The product's icon where Programs and Features finds it, and a run
        of the installed program."""
        products = state.key(f"{INSTALLER}\\Products\\{packed(self.old_code)}") or {}
        state.icon_path = products.get("ProductIcon")
        if state.icon_path:
            icon = pathlib.Path(self.prefix.unix_path(state.icon_path))
            state.icon = icon.read_bytes() if icon.is_file() else None
        state.usage = self.prefix.on_terminal(str(self.unix(FOLDERS["default"]) / "formsplit.exe"),
                                              cwd=self.work)

    def run_the_context_menu_command(self, state):
        """The context-menu entry's command, "%1" expanded to a batch whose
        path has a space, run in the batch's folder: its status, what it
        showed and the files it left there."""
        command = state.value(VERB_KEY + r"\command", "") or ""
        batches = self.work / "xml batches"
        batches.mkdir()
        (batches / "b.xml").write_bytes(BATCH)
        parts = re.fullmatch(r'"([^"]+)" "([^"]+)"',
                             command.replace("%1", windows_path(batches / "b.xml")))
        if not parts:
            return None, f"no command to run: {command}", sorted(os.listdir(batches))
        status, shown = self.prefix.on_terminal(*parts.groups(), cwd=batches)
        return status, shown, sorted(os.listdir(batches))
