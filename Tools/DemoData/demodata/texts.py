"""The localized texts: every key the game asks for, gathered while the other
parts are generated, and written as "td/strings_en.csv" (key;text)."""

STRINGS = {}


def put(key, text):
    assert ";" not in text and "\n" not in text, key
    prev = STRINGS.get(key)
    assert prev is None or prev == text, (key, prev, text)
    STRINGS[key] = text
    return text


def get(key):
    return STRINGS[key]


def write(out):
    lines = ["%s;%s" % (k, v) for k, v in sorted(STRINGS.items())]
    out.text("td/strings_en.csv", "\n".join(lines) + "\n")
