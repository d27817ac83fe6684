#!/usr/bin/env python3
# Build tool: rewrites a file of the page's HTML in ASCII alone, every other character as an
# escape that means the same there: a character reference in markup, \uXXXX in a script and
# \XXXX and a space in a style sheet. The browser decodes the first megabyte of the page before
# any of it shows, and it decodes ASCII several times faster than UTF-8 with Chinese in it (and
# then makes one-byte text of it, for the parser and the script engine). Usage: asciihtml.py FILE
import re
import sys

# A comment (whose text is no markup, and holds no tag), or the start tag of a script or a style
# sheet, whose text runs to its end tag.
RAW_TEXT = re.compile(r'<!--.*?-->|<(script|style)\b[^>]*>', re.IGNORECASE | re.DOTALL)


class Refused(Exception):
    pass


def code_units(c):
    """The UTF-16 code units of c, which a script's escapes name."""
    o = ord(c)
    if o < 0x10000:
        return [o]
    o -= 0x10000
    return [0xD800 + (o >> 10), 0xDC00 + (o & 0x3FF)]


def escaped(text, escape):
    out = []
    for i, c in enumerate(text):
        if c.isascii():
            out.append(c)
            continue
        # In a script or a style sheet, the escape's own backslash would be escaped by it.
        if escape is not markup and i and text[i - 1] == '\\':
            raise Refused('a backslash before %r' % c)
        out.append(escape(c))
    return ''.join(out)


def markup(c):
    return '&#x%x;' % ord(c)


def script(c):
    return ''.join('\\u%04x' % u for u in code_units(c))


def style(c):
    # The white space after the hex digits ends the escape and is part of it.
    return '\\%x ' % ord(c)


def ascii_html(page):
    out = []
    at = 0
    while (start := RAW_TEXT.search(page, at)):
        out.append(escaped(page[at:start.start()], markup))
        if not start.group(1):
            out.append(escaped(start.group(0), markup))  # a comment, read by no one
            at = start.end()
            continue
        name = start.group(1).lower()
        close = re.compile('</' + name, re.IGNORECASE).search(page, start.end())
        if not close:
            raise Refused('a <%s> without its end tag' % name)
        out.append(start.group(0))
        out.append(escaped(page[start.end():close.start()], script if name == 'script' else style))
        at = close.start()
    out.append(escaped(page[at:], markup))
    return ''.join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: asciihtml.py FILE')
    path = sys.argv[1]
    with open(path, encoding='utf-8', newline='') as f:
        page = f.read()
    try:
        ascii_page = ascii_html(page)
    except Refused as e:
        sys.exit('asciihtml.py: %s: %s' % (path, e))
    with open(path, 'w', encoding='ascii', newline='') as f:
        f.write(ascii_page)


if __name__ == '__main__':
    main()
