#!/usr/bin/env python3
"""Writes the batches of the differential test into a folder.

Usage: write_batches.py FOLDER

Most batches are written by a real XML serializer, Python's xml.dom.minidom:
comments, processing instructions, CDATA sections, a document type
declaration with an internal subset, attributes, indented and one-line
batches, with LF, CR LF and CR line ends, in UTF-8 and in code page 852 as
the batches of the office declare it (ibm852). Attributes over several lines
no serializer writes are written by hand. A batch named whole-*.xml is
well-formed and must be split into whole forms; stop-*.xml breaks the
batch's structure and must stop before the host. xmllint checks that every
batch is what its name says of it: a whole one well-formed, and which stop
is well-formed as well.
"""

import os
import subprocess
import sys
from xml.dom import minidom


def form_batch(forms=2, root="nyomtatvanyok", extras=False, doctype=False):
    """A batch of `forms` forms with a pelk block; with `extras`, comments,
    instructions and CDATA among and inside them."""
    impl = minidom.getDOMImplementation()
    kind = None
    if doctype:
        kind = impl.createDocumentType(root, None, None)
        kind.internalSubset = ("<!ELEMENT nyomtatvany ANY><!-- ] > ' <pelk> -->"
                               "<!ATTLIST mezo eazon CDATA ']> \"'>"
                               "<?pi in the subset '?>")
    doc = impl.createDocument(None, root, kind)
    top = doc.documentElement
    top.setAttribute("xmlns", "http://example.invalid/forms")
    top.setAttribute("verzio", "2 <nyomtatvanyok> & 'x'")
    if extras:
        doc.insertBefore(doc.createComment(" root is <nyomtatvanyok> "), top)
        top.appendChild(doc.createComment(" exported with <pelk> data "))
    pelk = doc.createElement("pelk")
    pelk.setAttribute("verzio", "2")
    program = doc.createElement("program")
    program.appendChild(doc.createTextNode("minidom </pelk>"))
    pelk.appendChild(program)
    top.appendChild(pelk)
    for number in range(1, forms + 1):
        if extras:
            top.appendChild(doc.createProcessingInstruction("form", f"<nyomtatvany> {number}"))
        form = doc.createElement("nyomtatvany")
        form.setAttribute("id", str(number))
        field = doc.createElement("mezo")
        field.setAttribute("eazon", "nev")
        field.appendChild(doc.createTextNode(f"Kőszegi Ödön {number} < > &"))
        form.appendChild(field)
        if extras:
            form.appendChild(doc.createComment(" </nyomtatvany> "))
            form.appendChild(doc.createCDATASection("</nyomtatvany><pelk>"))
            form.appendChild(doc.createProcessingInstruction("pi", "</nyomtatvanyok>"))
        form.appendChild(doc.createElement("ures"))
        top.appendChild(form)
    top.appendChild(doc.createElement("nyomtatvany"))
    return doc


def element_batch(outer, inner):
    """A well-formed document of the element `outer` with `inner`, a path of
    element names, below it: with none, a root that closes itself."""
    doc = minidom.getDOMImplementation().createDocument(None, outer, None)
    at = doc.documentElement
    for name in inner:
        at = at.appendChild(doc.createElement(name))
    if inner:
        at.appendChild(doc.createTextNode("x"))
    return doc


def serialized():
    """(name, bytes) of each batch the serializer writes."""
    yield "whole-one-line-utf8", form_batch().toxml(encoding="utf-8")
    yield "whole-indented-lf-ibm852", form_batch(extras=True).toprettyxml(
        indent="  ", encoding="ibm852")
    yield "whole-indented-crlf-doctype", form_batch(3, extras=True, doctype=True).toprettyxml(
        indent="\t", newl="\r\n", encoding="ibm852")
    yield "whole-indented-cr", form_batch(2, extras=True).toprettyxml(
        indent=" ", newl="\r", encoding="utf-8")
    yield "whole-root-in-capitals", form_batch(2, root="NyomTatvanyok").toprettyxml(
        encoding="ibm852")
    yield "whole-no-form", form_batch(0).toxml(encoding="utf-8")
    yield "whole-empty-root", element_batch("nyomtatvanyok", []).toxml(encoding="utf-8")
    yield "stop-a-form-with-no-root", element_batch("nyomtatvany", ["a"]).toprettyxml(
        encoding="utf-8")
    yield "stop-a-form-inside-a-form", element_batch(
        "nyomtatvanyok", ["nyomtatvany", "b", "nyomtatvany"]).toprettyxml(encoding="utf-8")
    yield "stop-a-form-inside-the-pelk-block", element_batch(
        "nyomtatvanyok", ["pelk", "nyomtatvany"]).toxml(encoding="utf-8")


BY_HAND = {
    "whole-attributes-over-lines":
        "<?xml version='1.0' encoding='ibm852'?>\r\n"
        "<nyomtatvanyok\r\n  xmlns=\"http://example.invalid/forms\"\r\n  a='>'><pelk\r\n verzio=\">&lt;nyomtatvany>\"\r\n>"
        "<a/></pelk\r\n><nyomtatvany\r\n\r\n id='1'\r\n b=\"&lt;/nyomtatvany>\r\n\r\nx\"><mezo\r\n"
        " eazon='1'>\xa0rv\xa1zt\x8br\x93 t\x9fk\xcbrf\xd8r\xa2g\xa0p</mezo></nyomtatvany\r\n"
        "><nyomtatvany\r\n/>\r\n</nyomtatvanyok\r\n\t>\r\n",
    "whole-comment-before-a-form-on-its-line":
        "<nyomtatvanyok>\n<!-- a\nb --><nyomtatvany>1</nyomtatvany>\n  <?pi x?>  "
        "<nyomtatvany>2</nyomtatvany>\n</nyomtatvanyok>\n",
    "stop-a-second-root": "<nyomtatvanyok><nyomtatvany/></nyomtatvanyok>\n"
                          "<nyomtatvanyok><nyomtatvany/></nyomtatvanyok>\n",
    "stop-a-pelk-block-open-at-the-root-end":
        "<nyomtatvanyok><nyomtatvany/><pelk>\n</nyomtatvanyok>\n",
    "stop-a-form-end-without-its-start":
        "<nyomtatvanyok>\n<nyomtatvany/></nyomtatvany>\n</nyomtatvanyok>\n",
    "stop-an-end-tag-in-another-case":
        "<nyomtatvanyok>\n<nyomtatvany>1</NYOMTATVANY>\n</nyomtatvanyok>\n",
}

WELL_FORMED_STOPS = {"stop-a-form-with-no-root", "stop-a-form-inside-a-form",
                     "stop-a-form-inside-the-pelk-block"}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    batches = list(serialized())
    batches += [(name, text.encode("latin-1")) for name, text in BY_HAND.items()]
    for name, data in batches:
        path = os.path.join(folder, name + ".xml")
        with open(path, "wb") as out:
            out.write(data)
        well_formed = subprocess.run(["xmllint", "--noout", path],
                                     stderr=subprocess.DEVNULL).returncode == 0
        if well_formed != (name.startswith("whole-") or name in WELL_FORMED_STOPS):
            sys.exit(f"{path}: xmllint finds it {'' if well_formed else 'not '}well-formed")
    with open(os.path.join(folder, "written"), "w") as out:
        out.write("\n".join(name for name, _ in batches) + "\n")


if __name__ == "__main__":
    main()
