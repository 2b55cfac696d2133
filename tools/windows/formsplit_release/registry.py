"""Registry keys as regedit exports them (`regedit /E FILE KEY`): the .reg
format of version 5, UTF-16 with a byte-order mark."""
import re

HEADER = "Windows Registry Editor Version 5.00"
STRING_VALUE = re.compile(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$')
DWORD = "dword:"
BINARY = re.compile(r"^hex(?:\(([0-9a-f]+)\))?:(.*)$")
STRING_TYPES = {1: "string", 2: "expand", 7: "multi"}


class RegistryFormatError(Exception):
    """A file that is not an export of regedit's."""


def unescaped(text):
    return re.sub(r"\\(.)", r"\1", text)


def binary_value(kind, digits):
    data = bytes.fromhex(digits.replace(",", ""))
    if kind in STRING_TYPES:
        text = data.decode("utf-16-le").rstrip("\0")
        return text.split("\0") if kind == 7 else text
    return data


def value_of(data):
    """A value's data as Python has it: a string (str), a number (dword:, int),
    an expandable string as str, a multi-string as a list, anything else as
    bytes."""
    if data.startswith('"') and data.endswith('"'):
        return unescaped(data[1:-1])
    if data.startswith(DWORD):
        return int(data[len(DWORD):], 16)
    binary = BINARY.match(data)
    if not binary:
        raise RegistryFormatError(f"a value of no known type: {data}")
    return binary_value(int(binary.group(1) or "3", 16), binary.group(2))


def logical_lines(text):
    """The lines with their continuations (a line ending in a backslash goes
    on in the next, indented one) joined."""
    pending = ""
    for line in text.splitlines():
        if pending:
            line = pending + line.lstrip()
        value = STRING_VALUE.match(line)
        if line.endswith("\\") and value and BINARY.match(value.group(2)):
            pending = line[:-1]
            continue
        pending = ""
        yield line


def parse(data):
    """The keys of an export, by their full names in lower case (the registry
    keeps case but ignores it), each a dict of its values by name, the
    default value named ""."""
    text = data.decode("utf-16")
    lines = logical_lines(text)
    if next(lines, None) != HEADER:
        raise RegistryFormatError("not a registry export of version 5")
    keys = {}
    values = None
    for line in lines:
        if line.startswith("[") and line.endswith("]"):
            values = keys.setdefault(line[1:-1].lower(), {})
        elif line:
            value = STRING_VALUE.match(line)
            if not value or values is None:
                raise RegistryFormatError(f"not a key or value: {line}")
            name = "" if value.group(1) == "@" else unescaped(value.group(1)[1:-1])
            values[name] = value_of(value.group(2))
    return keys
