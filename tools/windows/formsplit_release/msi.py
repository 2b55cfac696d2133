"""An MSI's tables and summary information, through msitools' msiinfo.

    python3 -m formsplit_release.msi property MSI NAME   prints a property's value
    python3 -m formsplit_release.msi upgrade-code WXS    prints the upgrade code of
                                                         the WiX source, without braces
"""
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"


def msiinfo(*arguments):
    return subprocess.run(["msiinfo", *arguments], capture_output=True, check=True).stdout


def table(msi, name):
    """The rows of one table as dicts by column name. `msiinfo export` writes
    the table's archive form: tab-separated, CR LF line ends, the column
    names, their types and the table's name with its keys first."""
    lines = msiinfo("export", str(msi), name).decode("utf-8").split("\r\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def summary(msi):
    """The summary information as `msiinfo suminfo` names its fields."""
    fields = {}
    for line in msiinfo("suminfo", str(msi)).decode("utf-8").splitlines():
        name, separator, value = line.partition(": ")
        if separator:
            fields[name] = value
    return fields


def source_upgrade_code(wxs):
    """The upgrade code that the WiX source gives its product, without braces."""
    product = ElementTree.parse(wxs).getroot().find(f"{WIX}Product")
    code = product.get("UpgradeCode", "") if product is not None else ""
    return code.strip("{}")


def main():
    command, *arguments = sys.argv[1:] or [""]
    if command == "property" and len(arguments) == 2:
        value = properties(arguments[0]).get(arguments[1])
        if value is None:
            sys.exit(f"msi: {arguments[0]} has no property {arguments[1]}")
        print(value)
    elif command == "upgrade-code" and len(arguments) == 1:
        print(source_upgrade_code(arguments[0]))
    else:
        sys.exit("usage: msi property MSI NAME | msi upgrade-code WXS")


if __name__ == "__main__":
    main()
