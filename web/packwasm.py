#!/usr/bin/env python3
# Build tool: the page's wasm, which Emscripten puts in the page's script as a base64 data URL,
# gzipped and moved into a data block of its own before that script (<script
# type="application/gzip" id="charpic-wasm">, base64), so that the page is less than half as
# large and the browser neither reads nor compiles as script the bulk of it; page.js inflates it
# with the browser's own DecompressionStream. Usage: packwasm.py PAGE
import base64
import gzip
import sys

PLAIN = 'wasmBinaryFile="data:application/octet-stream;base64,'
PACKED = 'wasmBinaryFile="data:application/gzip;base64,"'


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: packwasm.py PAGE')
    path = sys.argv[1]
    with open(path, encoding='utf-8') as f:
        page = f.read()
    start = page.find(PLAIN)
    if start < 0 or page.find(PLAIN, start + 1) >= 0:
        sys.exit('packwasm.py: %s has not exactly one wasm data URL' % path)
    begin = start + len(PLAIN)
    end = page.index('"', begin)
    wasm = base64.b64decode(page[begin:end], validate=True)
    if wasm[:4] != b'\0asm':
        sys.exit('packwasm.py: the data URL of %s holds no wasm' % path)
    script = page.rfind('<script', 0, start)
    if script < 0:
        sys.exit('packwasm.py: the wasm of %s is in no <script>' % path)
    # mtime 0: the same page for the same wasm.
    packed = base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode('ascii')
    block = '<script type="application/gzip" id="charpic-wasm">' + packed + '</script>\n'
    with open(path, 'w', encoding='utf-8') as f:
        f.write(page[:script] + block + page[script:start] + PACKED + page[end + 1:])


if __name__ == '__main__':
    main()
