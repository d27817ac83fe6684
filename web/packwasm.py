#!/usr/bin/env python3
"""Gzips the WebAssembly module that Emscripten put in the page (SINGLE_FILE) in place: the page
inflates it with the browser's DecompressionStream (Module.instantiateWasm in web/fonts.js).
Usage: packwasm.py PAGE"""
import base64
import gzip
import re
import sys

path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    page = f.read()
found = re.search(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"', page)
if not found:
    sys.exit("packwasm.py: no WebAssembly module in " + path)
wasm = base64.b64decode(found.group(1))
packed = base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode("ascii")
page = page[: found.start()] + '"data:application/gzip;base64,' + packed + '"' + page[found.end() :]
with open(path, "w", encoding="utf-8") as f:
    f.write(page)
