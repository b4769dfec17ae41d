#!/usr/bin/env python3
"""Prints the entries of a ZIP archive as JSON, one object per entry:
name, compression method, size, whether it is a folder and the contents
(UTF-8 text, replaced where not text). Exit 2 when it is no ZIP file."""
import json
import sys
import zipfile

try:
    with zipfile.ZipFile(sys.argv[1]) as archive:
        bad = archive.testzip()
        entries = []
        for info in archive.infolist():
            entries.append({
                "name": info.filename,
                "stored": info.compress_type == zipfile.ZIP_STORED,
                "size": info.file_size,
                "dir": info.is_dir(),
                "text": "" if info.is_dir() else archive.read(info).decode("utf-8", "replace"),
            })
        print(json.dumps({"ok": bad is None, "entries": entries}))
except zipfile.BadZipFile as error:
    print(json.dumps({"ok": False, "error": str(error)}))
    sys.exit(2)
