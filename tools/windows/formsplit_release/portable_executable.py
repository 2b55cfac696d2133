"""formsplit.exe as its PE headers and resources show it, read by pefile."""
import importlib
import struct
import xml.etree.ElementTree as ElementTree

# The DLLs every Windows has.
SYSTEM_DLLS = {"advapi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll", "ntdll.dll",
               "shell32.dll", "ws2_32.dll"}
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_SETTINGS_2019 = "{http://schemas.microsoft.com/SMI/2019/WindowsSettings}"
# A section name longer than eight bytes is "/OFFSET" into the COFF string
# table, which follows the symbol table's 18-byte records.
SYMBOL_SIZE = 18


def pefile_module():
    """Debian's python3-pefile, imported when a program is read, so that a
    machine without it fails the checks that read one, not every check."""
    try:
        return importlib.import_module("pefile")
    except ImportError as error:
        raise ImportError("missing Debian package python3-pefile (tools/install-deps installs "
                          "it, as root)") from error


class Manifest:
    """An application manifest, parsed."""

    def __init__(self, data):
        self.root = ElementTree.fromstring(data)

    def execution_level(self):
        level = self.root.find(f".//{ASM_V3}requestedExecutionLevel")
        return level.get("level") if level is not None else None

    def long_path_aware(self):
        return self.root.find(f".//{WINDOWS_SETTINGS_2016}longPathAware") is not None

    def supported_os(self):
        return {element.get("Id", "").strip("{}").lower()
                for element in self.root.iter(f"{COMPATIBILITY}supportedOS")}

    def active_code_page(self):
        return self.root.find(f".//{WINDOWS_SETTINGS_2019}activeCodePage") is not None


class Program:
    """A Windows program's headers, imports, sections and resources."""

    def __init__(self, path):
        self.data = path.read_bytes()
        self.pefile = pefile_module()
        self.pe = self.pefile.PE(data=self.data)

    def is_64_bit(self):
        return (self.pe.FILE_HEADER.Machine == self.pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]
                and self.pe.OPTIONAL_HEADER.Magic == self.pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS)

    def is_console_program(self):
        return self.pe.OPTIONAL_HEADER.Subsystem == self.pefile.SUBSYSTEM_TYPE[
            "IMAGE_SUBSYSTEM_WINDOWS_CUI"]

    def is_terminal_server_aware(self):
        return bool(self.pe.OPTIONAL_HEADER.DllCharacteristics & self.pefile.DLL_CHARACTERISTICS[
            "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE"])

    def imported_dlls(self):
        return [entry.dll.decode() for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])]

    def section_names(self):
        header = self.pe.FILE_HEADER
        strings = header.PointerToSymbolTable + header.NumberOfSymbols * SYMBOL_SIZE
        names = []
        for section in self.pe.sections:
            name = section.Name.rstrip(b"\0").decode("latin-1")
            if name.startswith("/") and header.PointerToSymbolTable:
                start = strings + int(name[1:])
                name = self.data[start:self.data.index(b"\0", start)].decode("latin-1")
            names.append(name)
        return names

    def version_strings(self):
        """The version resource's strings, of every language."""
        strings = {}
        for info in getattr(self.pe, "FileInfo", []):
            for entry in info:
                for table in getattr(entry, "StringTable", []):
                    strings.update({key.decode(): value.decode()
                                    for key, value in table.entries.items()})
        return strings

    def resources(self, kind):
        """The data of each resource of KIND (pefile's RESOURCE_TYPE name)."""
        wanted = self.pefile.RESOURCE_TYPE[kind]
        directory = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        found = []
        for by_type in directory.entries if directory else []:
            if by_type.id != wanted:
                continue
            for by_name in by_type.directory.entries:
                for by_language in by_name.directory.entries:
                    entry = by_language.data.struct
                    found.append(self.pe.get_data(entry.OffsetToData, entry.Size))
        return found

    def manifest(self):
        manifests = self.resources("RT_MANIFEST")
        return Manifest(manifests[0]) if manifests else Manifest(b"<none/>")

    def icon_resources(self):
        return self.resources("RT_ICON")


def icon_images(ico):
    """The images of an .ico file, in the order its directory lists them."""
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for entry in range(count):
        size, offset = struct.unpack_from("<II", ico, 6 + 16 * entry + 8)
        images.append(ico[offset:offset + size])
    return images
