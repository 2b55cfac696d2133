"""The release's checks, run by pytest after tools/package:
    python3 -m pytest tools/windows/checks --zip dist/formsplit-VERSION-win64.zip \
        --windows-build build-windows
Every check is a test of its own, so a run reports every one that fails. A
check whose tools are missing fails, naming the Debian package to install."""
import importlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools/windows"))

from formsplit_release import wine  # noqa: E402  (found through the path above)


def pytest_addoption(parser):
    parser.addoption("--zip", required=True, type=pathlib.Path,
                     help="the release's ZIP that tools/package made in dist/")
    parser.addoption("--windows-build", default=ROOT / "build-windows", type=pathlib.Path,
                     help="the Windows build with the recording test host (tools/windows/test)")


def need(*pairs):
    """Fails the check unless each COMMAND:PACKAGE's command (or full path) is
    there."""
    missing = [package for command, _, package in (pair.partition(":") for pair in pairs)
               if not (os.path.exists(command) if command.startswith("/") else
                       shutil.which(command))]
    if missing:
        pytest.fail(f"missing Debian packages: {' '.join(missing)} "
                    "(tools/install-deps installs them, as root)", pytrace=False)


def need_module(name, package):
    """The Python module NAME, which Debian's PACKAGE brings; the check fails
    without it."""
    try:
        return importlib.import_module(name)
    except ImportError:
        pytest.fail(f"missing Debian package: {package} (tools/install-deps installs it, as root)",
                    pytrace=False)


def run(*command, **options):
    """Runs a command that must succeed; its standard output as text."""
    result = subprocess.run(command, capture_output=True, text=True, check=False, **options)
    if result.returncode != 0:
        pytest.fail(f"{' '.join(map(str, command))} ended with {result.returncode}:\n"
                    f"{result.stderr[-2000:]}", pytrace=False)
    return result.stdout


def package_version(name):
    """The version in the name CPack gives the Windows package:
    formsplit-1.2.3-win64 gives 1.2.3."""
    return name.removeprefix("formsplit-").removesuffix("-win64")


@pytest.fixture(scope="session")
def release_zip(request):
    return request.config.getoption("--zip").resolve()


@pytest.fixture(scope="session")
def dist(release_zip):
    return release_zip.parent


@pytest.fixture(scope="session")
def name(release_zip):
    return release_zip.stem


@pytest.fixture(scope="session")
def version(name):
    return package_version(name)


@pytest.fixture(scope="session")
def windows_build(request):
    return request.config.getoption("--windows-build").resolve()


@pytest.fixture(scope="session")
def work():
    folder = pathlib.Path(tempfile.mkdtemp(prefix="formsplit-checks."))
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="session")
def drawn_icon(work):
    """The icon as packaging/windows/formsplit-icon.py draws it."""
    need("python3:python3")
    icon = work / "formsplit.ico"
    run(sys.executable, ROOT / "packaging/windows/formsplit-icon.py", icon)
    return icon.read_bytes()


@pytest.fixture(scope="session")
def windows_prefix(windows_build):
    """The Wine prefix of the Windows build, where its test host is."""
    need(f"{wine.WINE}:wine64")
    if not (windows_build / "tests/windows/record_host.exe").is_file():
        pytest.fail(f"no test host in {windows_build}: run tools/windows/test", pytrace=False)
    with wine.Prefix(windows_build) as prefix:
        yield prefix


class CopyBuilds:
    """tools/package run in a copy of the sources (what git would commit) in
    a folder of another name and depth, later, in another time zone and with
    another umask: signed with a throw-away certificate, unsigned, and at the
    next version. Each build's files are kept in a folder of its own; one that
    failed keeps its log instead."""

    def __init__(self, work, version):
        self.work = work
        self.copy = work / "elsewhere/formsplit-source"
        self.version = version
        self.epoch = os.environ.get("SOURCE_DATE_EPOCH") or run(
            "git", "log", "-1", "--format=%ct", cwd=ROOT).strip()
        self.results = {}

    def make_copy(self):
        self.copy.mkdir(parents=True)
        files = subprocess.run(["git", "ls-files", "-z", "--cached", "--others",
                                "--exclude-standard"], cwd=ROOT, capture_output=True,
                               check=True).stdout
        for file in filter(None, files.decode().split("\0")):
            source, target = ROOT / file, self.copy / file
            if source.exists() or source.is_symlink():
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, target, follow_symlinks=False)

    def set_version(self, version):
        cmake_lists = self.copy / "CMakeLists.txt"
        text = cmake_lists.read_text()
        changed = text.replace(f"project(formsplit VERSION {self.version} ",
                               f"project(formsplit VERSION {version} ")
        if changed != text:
            cmake_lists.write_text(changed)

    def package(self, **env):
        """tools/package in the copy: its status and what it printed."""
        result = subprocess.run(
            ["tools/package"], cwd=self.copy, umask=0o077, capture_output=True, text=True,
            env=dict(os.environ, TZ="TEST-14", SOURCE_DATE_EPOCH=self.epoch, **env), check=False)
        return result.returncode, result.stdout + result.stderr

    def build(self, stage, version, **env):
        """A build kept as STAGE: its dist/ and its formsplit.exe."""
        self.set_version(version)
        status, log = self.package(**env)
        if status != 0:
            self.results[stage] = "tools/package in the copy failed: " + "\n".join(
                log.splitlines()[-20:])
            return
        kept = self.work / stage
        shutil.copytree(self.copy / "dist", kept)
        shutil.copy2(self.copy / "build-windows/formsplit.exe", kept / "formsplit.exe")
        shutil.copy2(self.copy / "build-windows/formsplit.map", kept / "formsplit.map")
        self.results[stage] = kept

    def higher_file(self, suffix):
        """The file of the build at the next version ending in SUFFIX; the
        check fails without it."""
        file = self["higher"] / f"formsplit-{next_version(self.version)}-win64{suffix}"
        if not file.is_file():
            pytest.fail(f"no {suffix} of version {next_version(self.version)}", pytrace=False)
        return file

    def __getitem__(self, stage):
        """The folder of the build STAGE; the check fails when it failed."""
        result = self.results[stage]
        if isinstance(result, str):
            pytest.fail(result, pytrace=False)
        return result


@pytest.fixture(scope="session")
def certificate(work):
    """A throw-away code-signing certificate: its PKCS#12 file and PEM."""
    need("openssl:openssl")
    key, pem, pfx = work / "key.pem", work / "cert.pem", work / "sign.pfx"
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
        "/CN=formsplit test signing", "-addext", "extendedKeyUsage=codeSigning",
        "-keyout", key, "-out", pem)
    run("openssl", "pkcs12", "-export", "-inkey", key, "-in", pem, "-out", pfx,
        "-passout", "pass:throw-away")
    return pfx, pem


@pytest.fixture(scope="session")
def copy_builds(work, version, certificate):
    """The copy's builds, in the order that rebuilds least: signing refused
    without a time stamp, signed, unsigned, at the next version."""
    need("git:git", "osslsigncode:osslsigncode")
    builds = CopyBuilds(work, version)
    builds.make_copy()
    signing = {"FORMSPLIT_SIGN_PFX": str(certificate[0]), "FORMSPLIT_SIGN_PASSWORD": "throw-away"}
    builds.refused = builds.package(**signing)
    builds.build("signed", version, FORMSPLIT_SIGN_WITHOUT_TIMESTAMP="1", **signing)
    builds.build("unsigned", version)
    builds.build("higher", next_version(version))
    return builds


def next_version(version):
    major, minor, patch = version.split(".")
    return f"{major}.{minor}.{int(patch) + 1}"
