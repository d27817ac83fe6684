#!/usr/bin/env python3
"""Reads an HTML page or fragment on standard input and writes the text of its <pre> elements,
one empty line between two, as a reader copying them would get it: the tags gone, the
character references resolved."""
import sys
from html.parser import HTMLParser


class PreText(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.pres = []

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.depth += 1
            self.pres.append("")

    def handle_endtag(self, tag):
        if tag == "pre":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth:
            self.pres[-1] += data


parser = PreText()
parser.feed(sys.stdin.buffer.read().decode("utf-8"))
parser.close()
sys.stdout.buffer.write("\n".join(parser.pres).encode("utf-8"))
