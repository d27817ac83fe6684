#!/usr/bin/python3
# Tests web/asciihtml.py, which writes the page's HTML in ASCII: what it writes is ASCII and
# means what the file meant, markup as the same text once its character references are read,
# scripts as the same values in node, style sheets as the same text once their escapes are read;
# a script's or style sheet's text is escaped as such even where it holds a tag or the start of
# a comment, and markup as markup after a comment that holds a tag; and a file whose meaning an
# escape would change (a backslash before the character) is refused and left as it was.
# Usage: asciihtml_test.py ASCIIHTML.PY NODE
import html
import json
import os
import re
import subprocess
import sys
import tempfile

TOOL, NODE = sys.argv[1:3]
failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def run(page):
    """The tool's exit status and the file after it."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, 'page.html')
        with open(path, 'w', encoding='utf-8', newline='') as f:
            f.write(page)
        status = subprocess.run([sys.executable, TOOL, path], stderr=subprocess.DEVNULL).returncode
        with open(path, encoding='utf-8', newline='') as f:
            return status, f.read()


def node_value(script):
    """What `script`'s last expression is, as node's JSON of it."""
    program = 'console.log(JSON.stringify(eval(%s)))' % json.dumps(script)
    return subprocess.run([NODE, '-e', program], capture_output=True, text=True,
                          check=True).stdout


def css_text(sheet):
    """A style sheet's escapes read as CSS reads them: 1 to 6 hex digits and one white space."""
    return re.sub(r'\\([0-9a-fA-F]{1,6})[ \t\n]?', lambda m: chr(int(m.group(1), 16)), sheet)


def raw_texts(page, name):
    return re.findall(r'<%s>(.*?)</%s>' % (name, name), page, re.S)


def markup_text(page):
    """The page's markup read as text, its scripts and style sheets left out."""
    return html.unescape(re.sub(r'<(script|style)>.*?</\1>', '', page, flags=re.S))


SCRIPT = ('// 注释：页面\n'
          '["正在画字符图", \'😀\', `模板${1 + 1}字`, /[、，]/.test("，"),\n'
          ' /^😀$/u.test("😀"), /^[😀田]$/u.test("😀"), "工".length, "😀".length, "a\\n工",\n'
          ' "<style>工", "<!--工"]')
SHEET = 'p::after { content: "字😀"; } /* 注释 */'
PAGE = ('<!DOCTYPE html>\n<html lang="zh-CN"><head><title>字符图</title><style>' + SHEET +
        '</style></head>\n<body><label title="请输入文字：“a&amp;b”">显示字符：😀 '
        '&lt;Ruvo&gt;</label><script>' + SCRIPT + '</script><textarea>田 &amp; 工</textarea>\n'
        '<!-- 注释 <script> --><p>工</p></body></html>\n')

status, out = run(PAGE)
check('a page with Chinese and emoji is written', status == 0)
check('what is written is ASCII', out.isascii())
check('the markup reads as the same text', markup_text(out) == markup_text(PAGE))
check('the script gives the same values',
      node_value(raw_texts(out, 'script')[0]) == node_value(SCRIPT))
check('the style sheet reads as the same text', css_text(raw_texts(out, 'style')[0]) == SHEET)
ASCII_PAGE = '<p title="x">a &amp; b</p><script>"\\u5de5"</script>\r\n'
check('an ASCII page is left as it is', run(ASCII_PAGE) == (0, ASCII_PAGE))

for what, page in [
        ('a backslash before a character of a script', '<p>工</p><script>"\\工"</script>'),
        ('a backslash before a character of a style sheet',
         '<style>p::after { content: "\\工" }</style>'),
        ('a script without its end tag', '<p>工</p><script>"工"')]:
    check(what + ' is refused and the file left as it was', run(page) == (1, page))

for f in failures:
    print('asciihtml_test.py: failed: ' + f)
sys.exit(1 if failures else 0)
