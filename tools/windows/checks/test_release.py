"""The release files tools/package made in dist/, beyond what test_package.py
checks in the ZIP:
- dist/SHA256SUMS lists the ZIP, the MSI, the SBOM and the deployment sheet,
  with their digests;
- the MSI holds the ZIP's formsplit.exe, OLVASSEL.txt, pelda.cmd, LICENSE,
  THIRD-PARTY-NOTICES.txt and README.md;
- the SBOM is valid CycloneDX 1.5 (its JSON schema, installed by
  tools/install-deps, read offline) and holds the digests of formsplit.exe,
  the ZIP and the MSI;
- the deployment sheet names the MSI's product code, upgrade code and digest;
- every component of the MSI is in a feature (ICE21), and no registry value or
  shortcut names a file or component other than its own (ICE69), so that each
  feature installs apart;
- reproducible: built again from a copy of the sources in another folder,
  later, in another time zone and with another umask, formsplit.exe and every
  file in dist/ have the same bytes;
- with a certificate and no time stamp server, tools/package stops unless
  FORMSPLIT_SIGN_WITHOUT_TIMESTAMP=1;
- signed with a throw-away certificate, formsplit.exe (in both packages) and
  the MSI pass `osslsigncode verify`, a changed byte fails it, and the program
  without its signature is the unsigned one."""
import hashlib
import json
import os
import pathlib
import re
import subprocess
import zipfile

import pytest
from conftest import ROOT, need, need_module, run

from formsplit_release import msi

SCHEMAS = pathlib.Path("/usr/local/share/formsplit/cyclonedx-schema")
SCHEMA_BASE = "http://cyclonedx.org/schema/"
INSTALLED_FILES = ["formsplit.exe", "OLVASSEL.txt", "pelda.cmd", "LICENSE",
                   "THIRD-PARTY-NOTICES.txt", "README.md"]


def released(name):
    return [f"{name}.zip", f"{name}.msi", f"{name}.cdx.json", f"{name}-deployment.txt"]


def sha256(data):
    return hashlib.sha256(data).hexdigest()


class Unpacked:
    """The files of a ZIP and of the MSI beside it, unpacked into WHERE."""

    def __init__(self, dist, name, where):
        need("msiextract:msitools")
        with zipfile.ZipFile(dist / f"{name}.zip") as archive:
            archive.extractall(where)
        run("msiextract", "-C", where / "msi", dist / f"{name}.msi")
        self.zip_folder = where / name
        self.msi_folder = where / "msi/formsplit"


@pytest.fixture(scope="session")
def unpacked(dist, name, work):
    return Unpacked(dist, name, work / "release")


@pytest.fixture(scope="session")
def sums(dist):
    sums_file = dist / "SHA256SUMS"
    if not sums_file.is_file():
        pytest.fail("no dist/SHA256SUMS: run tools/package", pytrace=False)
    return [line.split(maxsplit=1) for line in sums_file.read_text().splitlines()]


def test_sha256sums_lists_the_release_files(sums, name):
    listed = [file.lstrip("*") for _, file in sums]
    assert listed == released(name), f"SHA256SUMS lists: {' '.join(listed)}"


def test_sha256sums_has_the_digests(sums, dist):
    wrong = [file for digest, file in sums
             if sha256((dist / file.lstrip("*")).read_bytes()) != digest]
    assert not wrong, f"a digest in SHA256SUMS is wrong: {' '.join(wrong)}"


@pytest.mark.parametrize("file", INSTALLED_FILES)
def test_the_msi_holds_the_zip_files(unpacked, file):
    assert (unpacked.msi_folder / file).read_bytes() == (unpacked.zip_folder / file).read_bytes(), \
        f"the MSI's {file} is not the ZIP's"


@pytest.fixture(scope="session")
def sbom(dist, name):
    return json.loads((dist / f"{name}.cdx.json").read_text())


def schema_errors(bom):
    """The SBOM's faults against the CycloneDX 1.5 schema. The schema refers to
    the SPDX licence list and the JSF schema by relative names; each is
    served from the folder, and anything else is an error, not a download."""
    jsonschema = need_module("jsonschema", "python3-jsonschema")
    store = {SCHEMA_BASE + path.name: json.loads(path.read_text())
             for path in SCHEMAS.glob("*.schema.json")}
    main = store[SCHEMA_BASE + "bom-1.5.SNAPSHOT.schema.json"]

    def offline(uri):
        raise LookupError(f"the schema refers to {uri}, which is not in {SCHEMAS}")

    resolver = jsonschema.RefResolver(main["$id"], main, store=store,
                                      handlers={"http": offline, "https": offline})
    validator = jsonschema.Draft7Validator(main, resolver=resolver,
                                           format_checker=jsonschema.draft7_format_checker)
    return ["/".join(map(str, error.absolute_path)) + ": " + error.message
            for error in sorted(validator.iter_errors(bom), key=str)]


def test_the_sbom_is_valid_cyclonedx(sbom, name):
    if not (SCHEMAS / "bom-1.5.SNAPSHOT.schema.json").is_file():
        pytest.fail(f"no CycloneDX schemas in {SCHEMAS}: run tools/install-deps", pytrace=False)
    errors = schema_errors(sbom)
    assert not errors, f"{name}.cdx.json is not valid CycloneDX 1.5:\n" + "\n".join(errors)


def sbom_digest(component):
    return [entry["content"] for entry in component.get("hashes", [])
            if entry.get("alg") == "SHA-256"]


def test_the_sbom_has_the_digest_of_formsplit_exe(sbom, unpacked):
    digest = sha256((unpacked.zip_folder / "formsplit.exe").read_bytes())
    assert sbom_digest(sbom["metadata"]["component"]) == [digest], \
        "the SBOM's digest of formsplit.exe is not the program's"


@pytest.mark.parametrize("kind", ["zip", "msi"])
def test_the_sbom_has_the_digests_of_the_packages(sbom, dist, name, kind):
    file = f"{name}.{kind}"
    digests = [digest for component in sbom.get("components", [])
               if component.get("name") == file for digest in sbom_digest(component)]
    assert digests == [sha256((dist / file).read_bytes())], \
        f"the SBOM's digest of {file} is not the file's"


def test_the_sbom_is_of_this_version(sbom, version):
    assert sbom["metadata"]["component"].get("version") == version, \
        f"the SBOM is not of version {version}"


@pytest.fixture(scope="session")
def msi_properties(dist, name):
    need("msiinfo:msitools")
    return msi.properties(dist / f"{name}.msi")


def test_the_product_code_is_the_one_derived_for_the_version(msi_properties, version):
    derived = run(ROOT / "tools/windows/build-msi", "--product-code", version,
                  env=dict(os.environ, SOURCE_DATE_EPOCH="0")).strip()
    assert msi_properties["ProductCode"] == derived, \
        f"the MSI's product code {msi_properties['ProductCode']} is not the one derived " \
        f"for {version}"


# [#file], [!file] and [$component] in a formatted value: the file's or the
# component's key.
REFERENCE = re.compile(r"\[([#!$])([^\]]+)\]")


def feature_faults(msi_path):
    """What keeps the MSI's features from installing apart, by the rules of
    Windows Installer's validation that no tool here runs: a component in no
    feature is never installed (ICE21); a value that names a file or a
    component of another feature is empty without it, and one of another
    component is a warning (ICE69)."""
    in_features = {row["Component_"] for row in msi.table(msi_path, "FeatureComponents")}
    faults = [f"the component {row['Component']} is in no feature (ICE21)"
              for row in msi.table(msi_path, "Component") if row["Component"] not in in_features]
    component_of = {f"#{row['File']}": row["Component_"] for row in msi.table(msi_path, "File")}
    component_of |= {f"!{key.removeprefix('#')}": value for key, value in component_of.items()}
    for table in ("Registry", "Shortcut"):
        for row in msi.table(msi_path, table):
            for kind, key in REFERENCE.findall("\t".join(row.values())):
                named = key if kind == "$" else component_of.get(kind + key, "no component")
                if named != row["Component_"]:
                    faults.append(f"{table} row {next(iter(row.values()))} of the component "
                                  f"{row['Component_']} names [{kind}{key}], of {named} (ICE69)")
    return faults


def test_the_features_install_apart(dist, name):
    need("msiinfo:msitools")
    faults = feature_faults(dist / f"{name}.msi")
    assert not faults, "\n".join(faults)


def sheet_lines(properties, version, msi_digest):
    upgrade_code = properties["UpgradeCode"].strip("{}").upper()
    product_code = properties["ProductCode"]
    return [f"ProductCode    {product_code}", f"UpgradeCode    {{{upgrade_code}}}",
            f"ProductVersion {version}", f"SHA-256        {msi_digest}",
            f"Silent uninstall:  msiexec /x {product_code} /qn"]


def test_the_deployment_sheet_names_the_msi(msi_properties, dist, name, version):
    sheet = (dist / f"{name}-deployment.txt").read_text().replace("\r", "")
    msi_digest = sha256((dist / f"{name}.msi").read_bytes())
    missing = [line for line in sheet_lines(msi_properties, version, msi_digest)
               if line not in sheet]
    assert not missing, "\n".join(f"the deployment sheet lacks: {line}" for line in missing)


def test_signing_without_a_time_stamp_only_when_asked_to(copy_builds):
    status, log = copy_builds.refused
    assert status != 0 and "FORMSPLIT_SIGN_WITHOUT_TIMESTAMP" in log, \
        "tools/package signed without a time stamp unasked: " + "\n".join(log.splitlines()[-5:])


@pytest.fixture(scope="session")
def signed(copy_builds, name, work):
    return Unpacked(copy_builds["signed"], name, work / "signed")


def verify(path, certificate):
    """`osslsigncode verify` of PATH against the throw-away certificate: passed,
    and what it said."""
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", certificate[1], "-in", path],
                            capture_output=True, text=True, check=False)
    return result.returncode == 0, result.stdout + result.stderr


@pytest.mark.parametrize("where", ["zip", "msi", "msi file"])
def test_a_signed_build_verifies(signed, copy_builds, certificate, name, where):
    path = {"zip": signed.zip_folder / "formsplit.exe", "msi": signed.msi_folder / "formsplit.exe",
            "msi file": copy_builds["signed"] / f"{name}.msi"}[where]
    verified, said = verify(path, certificate)
    assert verified, f"{path.name} does not verify: {said}"


def test_a_changed_byte_fails_the_signature(signed, certificate, work):
    changed = work / "changed.exe"
    data = bytearray((signed.zip_folder / "formsplit.exe").read_bytes())
    data[5000] = 0x90
    changed.write_bytes(data)
    assert not verify(changed, certificate)[0], "formsplit.exe with a byte changed still verifies"


def test_the_signed_program_is_the_unsigned_one_plus_a_signature(signed, unpacked, work):
    unsigned = work / "unsigned.exe"
    run("osslsigncode", "remove-signature", "-in", signed.zip_folder / "formsplit.exe",
        "-out", unsigned)
    assert unsigned.read_bytes() == (unpacked.zip_folder / "formsplit.exe").read_bytes(), \
        "the signed formsplit.exe is not the unsigned one plus a signature"


@pytest.mark.parametrize("file", ["zip", "msi", "cdx.json", "deployment.txt", "SHA256SUMS",
                                  "formsplit.exe"])
def test_the_same_package_again_from_the_copy(copy_builds, dist, name, file):
    file = {"zip": f"{name}.zip", "msi": f"{name}.msi", "cdx.json": f"{name}.cdx.json",
            "deployment.txt": f"{name}-deployment.txt"}.get(file, file)
    ours = dist.parent / "build-windows" / file if file == "formsplit.exe" else dist / file
    assert (copy_builds["unsigned"] / file).read_bytes() == ours.read_bytes(), \
        f"{file} differs between the two builds"
