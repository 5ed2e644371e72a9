"""Reads a board's menu definition with a real parser of its format and
prints what it holds, one field a line: the name, then the bytes of the
field's text in UTF-8 as hexadecimal (numbers as they are).  A fault of
the format is an exception, and a status other than 0.

    python3 read_definition.py wwiv|pcboard|icyboard FILE
"""
import json
import re
import sys
import tomllib


def put(name, value):
    if isinstance(value, str):
        value = value.encode("utf-8").hex()
    print(name, value)


def wwiv(raw):
    # WWIV's strings are code page 437 bytes, kept as they stand in its JSON.
    whole = json.loads(raw.decode("cp437"))
    assert whole["version"] == 1, whole["version"]
    menu = whole["menu"]
    assert menu["num_action"] == "none", "digit keys would be taken as sub-board numbers"
    assert menu["cls"] is True, "the screen would be drawn below what was there"
    put("title", menu["title"])
    for item in menu["items"]:
        print("item")
        put("key", item["item_key"])
        put("label", item["item_text"])
        assert item["help_text"] == item["item_text"]
        for action in item["actions"]:
            put("action", action["cmd"])
            put("data", action["data"])


def pcboard(raw):
    # MNUSPEC: flat text, CR LF, code page 437.
    assert raw.endswith(b"\r\n"), "the last line has no CR LF"
    lines = raw.decode("cp437").split("\r\n")[:-1]
    assert all("\n" not in line and "\r" not in line for line in lines), "a lone line end"
    put("title", lines[0])
    display = lines[1].split(",")
    assert len(display) == 4, lines[1]
    put("art", display[0])
    put("at-once", int(display[2]))
    assert int(lines[3]) == 0, "prompts"
    count = int(lines[4])
    options = lines[5:]
    assert len(options) == count, (count, options)
    for option in options:
        fields = option.split(",")
        assert len(fields) == 4, option
        print("item")
        put("key", fields[0])
        assert int(fields[1]) == 0
        put("action", str(int(fields[2])))
        put("data", fields[3])


def icyboard(raw):
    menu = tomllib.loads(raw.decode("utf-8"))
    put("title", menu["title"])
    put("art", menu["display_file"])
    put("at-once", 1 if menu["menu_type"] == "Hotkey" else 0)
    # The last command clears the screen before each showing, where the
    # first label stands so that no arrow key reaches it.
    *commands, clear = menu["commands"]
    assert clear["auto_run"] == "Every" and "keyword" not in clear and "display" not in clear, clear
    assert clear["actions"] == [{"command_type": "PrintText", "parameter": "@CLS@"}], clear
    assert not commands or clear["position"] == commands[0]["position"], clear
    for command in commands:
        print("item")
        put("key", command["keyword"])
        display, lightbar = command["display"], command["lighbar_display"]
        # The label in the screen's label colours, the lightbar over the
        # same cells in the highlight.
        assert re.fullmatch("@X[0-9A-F]{2}", display[:4]), display
        assert lightbar == "@X4F" + display[4:], (display, lightbar)
        put("colours", display[2:4])
        put("label", display[4:].rstrip(" "))
        put("cells", len(display) - 4)
        column, row = command["position"]
        put("row", row)
        put("column", column)
        (action,) = command["actions"]
        put("action", action["command_type"])
        if "parameter" in action:
            put("data", action["parameter"])


with open(sys.argv[2], "rb") as definition:
    {"wwiv": wwiv, "pcboard": pcboard, "icyboard": icyboard}[sys.argv[1]](definition.read())
