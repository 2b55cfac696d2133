"""Programs run under Wine in a prefix of their own, with one wine server for
as long as the prefix is in use, as tools/windows/wine.sh does for the
scripts."""
import concurrent.futures
import os
import pathlib
import shlex
import subprocess
import tempfile

from . import registry

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"


def windows_path(path):
    """A path of this machine as Wine's Z: drive shows it."""
    return "Z:" + str(path).replace("/", "\\")


def on_terminal(command, typed="", cwd=None, env=None):
    """Runs COMMAND as a person runs it: on a terminal (script gives it one),
    with TYPED typed in. The program's status and what the terminal showed."""
    result = subprocess.run(["timeout", "120", "script", "-qec", shlex.join(command), "/dev/null"],
                            input=typed.encode(), capture_output=True, cwd=cwd, env=env,
                            check=False)
    return result.returncode, result.stdout.decode("utf-8", errors="replace")


class Prefix:
    """A Wine prefix in FOLDER/wineprefix, made on first use, and its server."""

    def __init__(self, folder, **environment):
        self.path = pathlib.Path(folder) / "wineprefix"
        self.env = dict(os.environ, WINEPREFIX=str(self.path), WINEDEBUG="-all", LC_ALL="C.UTF-8",
                        **environment)

    def __enter__(self):
        if not (self.path / "system.reg").is_file():
            self.path.parent.mkdir(parents=True, exist_ok=True)
            self.run("wineboot", "--init")
            self.server("--wait")
        # With Wine's own services started: a cold start takes seconds.
        self.server("--persistent")
        self.run("wineboot")
        return self

    def __exit__(self, *_):
        self.stop()

    def stop(self):
        self.server("--kill")
        self.server("--wait")

    def server(self, option):
        # The server outlives the call: it must not hold the caller's pipes.
        subprocess.run([WINESERVER, option], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)

    def run(self, *command, cwd=None, env=None):
        """Runs a Windows program; its status."""
        return subprocess.run([WINE, *command], env=dict(self.env, **(env or {})), cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              check=False).returncode

    def on_terminal(self, *command, typed="", cwd=None, env=None):
        """on_terminal() in the prefix. Wine's loader has been seen, once in a
        long while and under load, to fail a start outright, with a failing
        status and nothing shown; such a run is tried once more."""
        environment = dict(self.env, **(env or {}))
        status, shown = on_terminal([WINE, *command], typed, cwd, environment)
        if status != 0 and not shown:
            status, shown = on_terminal([WINE, *command], typed, cwd, environment)
        return status, shown

    def unix_path(self, path):
        result = subprocess.run([WINE, "winepath", "-u", path], env=self.env, capture_output=True,
                                text=True, check=False)
        return result.stdout.strip() if result.returncode == 0 else ""

    def exported(self, key):
        """KEY and its subkeys (registry.parse), or None where there is no such
        key. A missing export is tried once more, for a start that Wine
        failed."""
        with tempfile.TemporaryDirectory() as folder:
            export = pathlib.Path(folder) / "export.reg"
            for _ in range(2):
                self.run("regedit", "/E", windows_path(export), key)
                if export.is_file():
                    return registry.parse(export.read_bytes())
            return None

    def exported_keys(self, keys):
        """Each of KEYS with its subkeys, merged into one registry.parse
        dict; regedit runs for all of them at once, as its start takes
        longer than its export."""
        merged = {}
        with concurrent.futures.ThreadPoolExecutor(len(keys)) as pool:
            for exported in pool.map(self.exported, keys):
                merged.update(exported or {})
        return merged
