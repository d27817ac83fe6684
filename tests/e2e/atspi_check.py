"""The window as a screen reader (Orca) sees it through AT-SPI: the tree's roles and names, the
labels and the boxes they label, and a conversion made through the accessibility interfaces.

atspi_check.py EXPECTED_FILE: EXPECTED_FILE holds the output box's text after the conversion.
"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(seconds, probe):
    """probe's first true result within the deadline, or None."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "charpic" and app.childCount > 0:
            return app
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        yield child
        yield from descendants(child)


def targets(node, relation):
    return [r.getTarget(i).name for r in node.getRelationSet()
            if r.getRelationType() == relation for i in range(r.getNTargets())]


def main():
    expected = open(sys.argv[1], encoding="utf-8").read()
    app = wait_for(20, application)
    if app is None:
        fail("no application named charpic on the accessibility bus")
    window = app.getChildAtIndex(0)
    if window.getRoleName() != "frame" or window.name != "Ruvo字符图生成器":
        fail("the window is a %s named %r" % (window.getRoleName(), window.name))

    # Every control a person can reach or read, by its role and the name a person sees.
    controls = {}
    for node in descendants(window):
        if node.name:
            controls[(node.getRoleName(), node.name)] = node
    wanted = [
        ("label", "请输入文字："), ("label", "显示字符："),
        ("text", "请输入文字"), ("text", "显示字符"), ("text", "字符图"),
        ("image", "画板"), ("push button", "开始转换"),
        ("radio button", "横向显示"), ("radio button", "纵向显示"),
    ]
    missing = [w for w in wanted if w not in controls]
    if missing:
        fail("missing %s; the tree has %s" % (missing, sorted(controls)))
    for node in descendants(window):
        if "_" in node.name or node.name.startswith(("标签", "分组框")):
            fail("a %s is called by its internal name %r" % (node.getRoleName(), node.name))
    for role_name in [("text", "字符图"), ("image", "画板")]:
        if not controls[role_name].description:
            fail("the %s %r has no description" % role_name)

    # Each edit box is labelled by its label, and the label is the label for it.
    for box, label in [("请输入文字", "请输入文字："), ("显示字符", "显示字符：")]:
        by = targets(controls[("text", box)], pyatspi.RELATION_LABELLED_BY)
        if by != [label]:
            fail("the box %r is labelled by %r" % (box, by))
        for_ = targets(controls[("label", label)], pyatspi.RELATION_LABEL_FOR)
        if for_ != [box]:
            fail("the label %r is the label for %r" % (label, for_))

    # A conversion: the text and D set through the editable-text interface, the button pressed
    # through its action; the picture is then read back out of the output box.
    controls[("text", "请输入文字")].queryEditableText().setTextContents("Hi")
    controls[("text", "显示字符")].queryEditableText().setTextContents("#")
    for box, text in [("请输入文字", "Hi"), ("显示字符", "#")]:
        shown = controls[("text", box)].queryText().getText(0, -1)
        if shown != text:
            fail("the box %r holds %r after setting %r" % (box, shown, text))
    button = controls[("push button", "开始转换")].queryAction()
    actions = [button.getName(i) for i in range(button.nActions)]
    if "Press" not in actions:
        fail("the button's actions are %s" % actions)
    button.doAction(actions.index("Press"))
    output = controls[("text", "字符图")].queryText()
    got = wait_for(20, lambda: output.getText(0, -1) == expected)
    if not got:
        fail("the output box holds %r, not %r" % (output.getText(0, -1), expected))
    print("at-spi: passed")


main()
