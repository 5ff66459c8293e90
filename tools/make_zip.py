#!/usr/bin/python3
"""Packs files into a zip whose bytes depend on their names and contents alone:
entries in the order given, each dated SOURCE_DATE_EPOCH (UTC), with fixed
permissions and no extra fields (no access or change times, no owners).

Usage: tools/make_zip.py OUTPUT.zip ROOT FOLDER FILE...
  packs ROOT/FOLDER/FILE as FOLDER/FILE, for each FILE
"""
import os
import sys
import time
import zipfile


def main(output, root, folder, *files):
    stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in files:
            entry = zipfile.ZipInfo("%s/%s" % (folder, name), date_time=stamp)
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(root, folder, name), "rb") as file:
                archive.writestr(entry, file.read())


if __name__ == "__main__":
    main(*sys.argv[1:])
