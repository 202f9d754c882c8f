#!/usr/bin/env python3
"""The layers of the tree, checked over the files git tracks.

  1. The game folders (state/, game/*, menus/, monetization/) include only engine/, the
     standard library and game folders.
  2. engine/ includes only engine/, the standard library and GLM; runtime/ includes no
     game folder, app/, tools/, tests/ or bench/.
  3. engine/ and runtime/ name no game type or operation registered in the game folders
     (VORMEL_REGISTER, VORMEL_REGISTER_AS, type.method) in a string: the runtime reaches
     the game through engine contracts, never by a game's name.
  4. The folders' include graph has no cycle (a folder is runtime/<backend>, game/<part>,
     tests/<area> or a top-level folder; deeper folders count as theirs).
  5. Each runtime header opens with a comment that says what it holds and what it depends
     on (a "Depends on" line).

Breaches known today are listed in the allow-list (tests/layers/allowed.txt, one a line,
as this script prints them); a listed breach that is gone is reported too, so the list only
shrinks. Usage: check_layers.py [REPO-ROOT] [ALLOW-LIST]. Exit status 0 clean, 1 breaches,
2 bad use. Depends on Python 3 and git only.
"""
import collections
import os
import re
import subprocess
import sys

GAME = ("state", "game", "menus", "monetization")
SOURCE = re.compile(r"\.(h|hpp|cpp|cc|inc)$")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)

# The C++ standard library's headers (C++20), with the C library's in both spellings.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h wctype.h
""".split())


def is_game(path):
    return path.split("/", 1)[0] in GAME


def unit(folder):
    """The folder a file's includes count for in the cycle check."""
    parts = folder.split("/")
    if parts[0] in ("runtime", "game", "tests") and len(parts) > 1:
        return "/".join(parts[:2])
    return parts[0] or "."


def tracked(root):
    try:
        out = subprocess.run(["git", "ls-files", "-z"], cwd=root, capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"layers: cannot list the tracked files of {root} with git ({e}); run it in a git clone")
    return [p for p in out.decode().split("\0") if p]


def code_and_strings(text):
    """The text with comments removed, and the string literals it holds (with line numbers)."""
    code, strings, i, n, line = [], [], 0, len(text), 1
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            code.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            k = text.find("(", i + 2)
            end = ")" + text[i + 2:k] + '"'
            j = text.find(end, k)
            j = n if j < 0 else j + len(end)
            strings.append((line, text[k + 1:j - len(end)]))
            line += text.count("\n", i, j)
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                strings.append((line, text[i + 1:j]))
            code.append(text[i:j + 1])
            i = j + 1
        else:
            if c == "\n":
                line += 1
            code.append(c)
            i += 1
    return "".join(code), strings


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    allow_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "tests", "layers", "allowed.txt")
    files = tracked(root)
    names = set(files)
    sources = [p for p in files if SOURCE.search(p) and os.path.isfile(os.path.join(root, p))]
    texts = {p: open(os.path.join(root, p), encoding="utf-8", errors="replace").read() for p in sources}

    breaches = {}  # the allow-list's line -> the message that explains it

    def breach(key, message):
        breaches[key] = message

    # Includes: rules 1 and 2, and the folder graph for rule 4.
    edges = collections.defaultdict(list)  # unit -> [(unit, from file, to file)]
    for path, text in texts.items():
        folder = os.path.dirname(path)
        for m in INCLUDE.finditer(text):
            kind, name = m.groups()
            target = None
            if kind == '"':
                near = os.path.normpath(os.path.join(folder, name))
                target = near if near in names else name if name in names else None
            top = (target or "").split("/", 1)[0]
            where = f"{path} includes {kind}{name}{'>' if kind == '<' else kind}"
            if is_game(path):
                if target is None and name not in STANDARD:
                    breach(f"include {path} {name}", f"{where}: a game folder includes only engine/, the "
                           "standard library and game folders")
                elif target is not None and top != "engine" and not is_game(target):
                    breach(f"include {path} {name}", f"{where}: a game folder includes only engine/, the "
                           "standard library and game folders")
            if path.startswith("engine/"):
                if (target is None and name not in STANDARD and not name.startswith("glm/")) or \
                        (target is not None and top != "engine"):
                    breach(f"include {path} {name}", f"{where}: engine/ includes only engine/, the standard "
                           "library and GLM")
            elif path.startswith("runtime/") and target is not None and \
                    (is_game(target) or top in ("app", "tools", "tests", "bench")):
                breach(f"include {path} {name}", f"{where}: the runtime never includes the game, app/, tools/, "
                       "tests/ or bench/")
            if target is not None and unit(folder) != unit(os.path.dirname(target)):
                edges[unit(folder)].append((unit(os.path.dirname(target)), path, target))

    # Rule 3: the game's registered names in the engine's and the runtime's strings.
    registered = {}
    for path, text in texts.items():
        if not is_game(path):
            continue
        code, _ = code_and_strings(text)
        for t in re.findall(r"VORMEL_REGISTER\(\s*(\w+)\s*\)", code):
            registered[t] = f"the game type {t}"
        for t in re.findall(r"VORMEL_REGISTER_AS\(\s*\w+\s*,\s*(\w+)\s*\)", code):
            registered[t] = f"the game type {t}"
        for op in re.findall(r'type\.method\(\s*"([^"]+)"', text):
            registered.setdefault(op, f"the game operation {op}")
    for path, text in texts.items():
        if not path.startswith(("engine/", "runtime/")):
            continue
        _, strings = code_and_strings(text)
        for line, literal in strings:
            for word in sorted(set(re.findall(r"[A-Za-z_]\w*", literal)) & registered.keys()):
                breach(f"name {path} {word}", f"{path}:{line}: names {registered[word]} in \"{literal}\": the "
                       "runtime reaches the game through engine contracts, never by a game's name")

    # Rule 4: cycles, one strongly connected set of folders at a time (Tarjan's, iterative).
    graph = {u: sorted({v for v, _, _ in e}) for u, e in edges.items()}
    index, low, stack, on, sets, counter = {}, {}, [], set(), [], [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, 0)]
        while work:
            v, i = work.pop()
            if i == 0:
                index[v] = low[v] = counter[0]
                counter[0] += 1
                stack.append(v)
                on.add(v)
            nxt = graph.get(v, [])
            if i < len(nxt):
                work.append((v, i + 1))
                w = nxt[i]
                if w not in index:
                    work.append((w, 0))
                elif w in on:
                    low[v] = min(low[v], index[w])
                continue
            if low[v] == index[v]:
                members = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    members.append(w)
                    if w == v:
                        break
                if len(members) > 1:
                    sets.append(sorted(members))
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[v])
    for members in sets:
        inside = [f"    {a} -> {b}" for u in members for v, a, b in sorted(edges[u]) if v in members]
        breach("cycle " + " ".join(members), f"the folders {', '.join(members)} include each other in a cycle:\n"
               + "\n".join(inside))

    # Rule 5: the runtime headers' opening comment.
    for path in sorted(texts):
        if not (path.startswith("runtime/") and path.endswith(".h")):
            continue
        opening = []
        for text_line in texts[path].splitlines():
            if not text_line.startswith("//"):
                break
            opening.append(text_line)
        if not opening:
            breach(f"header {path}", f"{path}: a runtime header opens with a comment: what it holds, what it "
                   "does not, and what it depends on")
        elif not re.search(r"\bdepends on\b", " ".join(opening), re.I):
            breach(f"header {path}", f"{path}: its opening comment does not say what it depends on "
                   "(a \"Depends on\" line)")

    # The allow-list: known breaches pass, gone ones are reported.
    allowed = set()
    try:
        with open(allow_path, encoding="utf-8") as f:
            for raw in f:
                entry = raw.split("#", 1)[0].strip()
                if entry:
                    allowed.add(" ".join(entry.split()))
    except OSError as e:
        sys.exit(f"layers: cannot read the allow-list {allow_path}: {e}")
    new = sorted(k for k in breaches if k not in allowed)
    gone = sorted(k for k in allowed if k not in breaches)
    for key in new:
        print(f"layers: {breaches[key]}\n  (allow-list line: {key})")
    for key in gone:
        print(f"layers: \"{key}\" is in {os.path.relpath(allow_path, root)} but no longer a breach: remove the line")
    known = len(breaches) - len(new)
    print(f"layers: {len(sources)} files, {len(new)} breaches, {known} allowed, {len(gone)} stale allow-list lines")
    return 1 if new or gone else 0


if __name__ == "__main__":
    sys.exit(main())
