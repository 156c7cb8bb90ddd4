#!/usr/bin/env python3
"""Checks every #include of src/, apps/, tests/ and bench/ against the layers of the tree.

Two checks, both over the include graph (Python 3 standard library only):

  layers   an include may only point down: apps -> game -> kit -> host <- platform. The host
           includes no other folder, a platform only the host, the kit never the game, and the
           learning record never a screen.
  targets  the file's CMake target must declare (directly or through its dependencies) the target
           that owns the included header. The host's root src/ is seen by every target that links
           the host, so the compiler would not catch every undeclared include: it only links by luck.

Usage: scripts/check-layers.py [--root DIR]     exit 0 when clean, 1 on any violation.
       scripts/check-layers.py --graph          the folder graph of src/ and apps/: arrows with
                                                their include counts, circles, arrows against the layers.

Moving a folder means editing its row in FOLDERS (and the paths in ALLOWED); nothing else here
knows folder names. The game's folders need no row: "src/game/*" gives each of them the game's layer.
"""

import argparse
import os
import re
import sys

# ---------------------------------------------------------------------------------------------
# The layer table: each folder of the tree and its layer. A file belongs to the longest folder
# that contains it. tests/<x> takes the layer of src/<x> (a test sits on the layer it tests).
FOLDERS = {
    "src/host": "host",
    "src/platform/sdl": "platform",
    "src/platform/headless": "platform",
    "src/platform/web": "platform",
    "src/platform/mixer": "platform",
    "src/platform/espeak": "platform",
    # the utility library
    "src/kit/event_bus": "kit",
    "src/kit/scene_control": "kit",
    "src/kit/audio": "kit",
    "src/kit/utilities": "kit",
    "src/kit/projectile_kit": "kit",
    # the game: every folder of src/game/ (a new screen needs no row)
    "src/game/*": "game",
    # what the device and the server must judge alike (the fact rule); no screen, store or host
    "src/rules": "rules",
    # the class server: HTTP, accounts, sync and its own stores; it shares no code with the game
    # but the fact rule
    "src/server": "server",
    # main() and what only one app needs
    "apps": "app",
    "bench": "app",
    "tests/e2e": "app",
    # the drivers' tests run whole games through them
    "tests/platform": "app",
}

# Who may include whom. A folder may always include its own files; within a layer, folders may
# include each other unless the layer's row leaves its own name out (a platform does not drive
# another platform).
MAY_INCLUDE = {
    "host": set(),
    "platform": {"host"},
    "kit": {"kit", "host"},
    "game": {"game", "kit", "host", "rules"},
    "rules": set(),
    "server": {"server", "rules"},
    "app": {"app", "server", "game", "kit", "host", "platform", "rules"},
}

# A test may also use the drivers (headless, SDL) that run it, and the shared test kits of tests/.
TEST_MAY_ALSO_INCLUDE = {"platform", "test"}

# Folder pairs that the layers alone would allow but the design does not.
FORBIDDEN = [
    ("src/game/learning", "src/game/game_screen", "the learning record never includes a screen"),
    ("src/game/learning", "src/game/menus", "the learning record never includes a screen"),
    ("src/game/learning", "src/game/progress", "the learning record never includes a screen"),
    ("src/game/learning", "src/game/scenes", "the learning record never includes a screen"),
    ("src/game/learning", "src/game/screens", "the learning record never includes a screen"),
    ("src/game/learning", "src/game/path_screen", "the learning record never includes a screen"),
]

# Known violations of today's tree, each with the change that removes it. The check fails on any
# violation not listed here, and on an entry here that no longer matches anything (so the list
# shrinks as the tree is mended). Entries: (including file, included path as written, reason).
ALLOWED = [
    # The desktop driver opens the SDL_mixer device itself on the first sound. It goes when the app
    # that links both (apps/flashcards) hands the driver its audio device, as a platform should not
    # know another; no change is scheduled for it yet.
    ("src/platform/sdl/SdlApp.cpp", "platform/mixer/MixerAudioBackend.hpp", "the app hands SdlApp its device"),
]

SCANNED = ["src", "apps", "tests", "bench"]
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".inl")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


# ---------------------------------------------------------------------------------------------
# Layers


def FolderOf(rel):
    """The longest FOLDERS key that contains rel (a path relative to the root), or None. A key
    "dir/*" stands for each folder directly in dir: the folder is dir/<name> of rel."""
    best = None
    for key in FOLDERS:
        folder = key
        if key.endswith("/*"):
            parent = key[:-2]
            if not rel.startswith(parent + "/") or "/" not in rel[len(parent) + 1:]:
                continue
            folder = parent + "/" + rel[len(parent) + 1:].split("/")[0]
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def LayerOf(folder):
    """The layer of a folder FolderOf gave."""
    if folder in FOLDERS:
        return FOLDERS[folder]
    return FOLDERS[folder.rsplit("/", 1)[0] + "/*"]


def Classify(rel):
    """(folder, layer, is_test) of a file; folder and layer are None when the table has no row."""
    if rel.startswith("tests/"):
        own = FolderOf(rel)
        if own is not None:
            return own, LayerOf(own), False
        mirrored = FolderOf("src/" + rel[len("tests/"):])
        if mirrored is not None:
            return "tests/" + mirrored[len("src/"):], LayerOf(mirrored), True
        return "tests", "test", True
    folder = FolderOf(rel)
    return folder, (LayerOf(folder) if folder else None), False


def LayerViolation(src_rel, dst_rel):
    """Why src_rel may not include dst_rel, or None when it may."""
    src_folder, src_layer, src_is_test = Classify(src_rel)
    dst_folder, dst_layer, _ = Classify(dst_rel)
    if src_layer is None or src_folder == dst_folder:
        return None
    for a, b, why in FORBIDDEN:
        if src_folder == a and dst_folder == b:
            return why
    if src_layer == "test":
        return None
    if dst_layer is None:
        return "%s includes a file of %s, which has no row in the layer table" % (src_folder, dst_rel)
    allowed = set(MAY_INCLUDE.get(src_layer, set()))
    if src_is_test:
        allowed |= TEST_MAY_ALSO_INCLUDE | {src_layer}
    if dst_layer in allowed:
        return None
    return "a %s folder (%s) may include only: %s; not the %s (%s)" % (
        src_layer, src_folder, ", ".join(sorted(allowed)) or "its own files", dst_layer, dst_folder)


# ---------------------------------------------------------------------------------------------
# The tree's files and includes


def SourceFiles(root):
    for top in SCANNED:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def Includes(root, rel):
    """(line number, include as written, resolved path relative to root or None) of rel."""
    result = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE_RE.match(line)
            if m:
                result.append((number, m.group(2), Resolve(root, rel, m.group(1), m.group(2))))
    return result


# The include roots, in the compilers' order: the host's, platforms' and server's, the kit's, the
# game's, then the tests' mirrors of them (cmake/Helpers.cmake sets the same).
INCLUDE_ROOTS = ["src", "src/kit", "src/game", "tests", "tests/kit", "tests/game"]


def Resolve(root, rel, bracket, written):
    """The file an include names, as the compiler finds it: beside the includer (quotes only),
    then under each of INCLUDE_ROOTS. System and third-party headers resolve to None."""
    bases = [os.path.dirname(rel)] if bracket == '"' else []
    bases += INCLUDE_ROOTS
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, written)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


# ---------------------------------------------------------------------------------------------
# CMake targets: which target owns each file, and what each target declares it depends on


def CMakeCommands(text):
    """(command, [arguments]) of a CMake file, with comments and quotes handled."""
    text = re.sub(r'"(?:[^"\\]|\\.)*"|#[^\n]*', lambda m: m.group(0) if m.group(0)[0] == '"' else "", text)
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z0-9_]*)\s*\(", text):
        depth, i, quoted = 1, m.end(), False
        while i < len(text) and depth:
            c = text[i]
            if c == '"':
                quoted = not quoted
            elif not quoted and c == "(":
                depth += 1
            elif not quoted and c == ")":
                depth -= 1
            i += 1
        body = text[m.end():i - 1]
        yield m.group(1).lower(), re.findall(r'"[^"]*"|[^\s]+', body)


KEYWORDS = {"STATIC", "SHARED", "OBJECT", "INTERFACE", "PUBLIC", "PRIVATE", "SOURCES", "DEPS",
            "EXCLUDE_FROM_ALL"}


class Targets:
    def __init__(self, root):
        self.root = root
        self.sources = {}   # file relative to root -> target
        self.deps = {}      # target -> set of targets it links
        self.first = {}     # folder -> the first target its CMakeLists.txt declares
        for top in SCANNED:
            for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
                dirnames.sort()
                if "CMakeLists.txt" in filenames:
                    self._Read(os.path.relpath(dirpath, root).replace(os.sep, "/"))

    def _Declare(self, folder, name, sources, deps):
        if "$" in name:
            return  # a helper function's own body (fc_bench, a foreach): its callers declare the targets
        self.first.setdefault(folder, name)
        self.deps.setdefault(name, set()).update(deps)
        for s in sources:
            s = s.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "").replace("${CMAKE_SOURCE_DIR}/", "/")
            if "$" in s or s in KEYWORDS:
                continue
            path = s[1:] if s.startswith("/") else os.path.normpath(os.path.join(folder, s))
            self.sources.setdefault(path.replace(os.sep, "/"), name)

    def _Read(self, folder):
        with open(os.path.join(self.root, folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
        for command, args in CMakeCommands(text):
            if not args:
                continue
            name, rest = args[0], args[1:]
            if command in ("fc_library", "fc_screen", "fc_test", "fc_bench"):
                sources = Section(rest, "SOURCES") if command != "fc_bench" else [name + ".cpp"]
                self._Declare(folder, name, sources, Section(rest, "DEPS"))
            elif command in ("add_library", "add_executable"):
                self._Declare(folder, name, [a for a in rest if a not in KEYWORDS], [])
            elif command == "target_sources" and name in self.deps:
                self._Declare(folder, name, [a for a in rest if a not in KEYWORDS], [])
            elif command == "target_link_libraries" and "$" not in name:
                self.deps.setdefault(name, set()).update(a for a in rest if a not in KEYWORDS)

    def Owner(self, rel):
        """The target a file belongs to: the one that lists it, or lists the .cpp of the same name;
        else, for a header-only file of src/, the first target of the nearest CMakeLists.txt above
        it. A header-only test or bench kit belongs to no target: whoever includes it compiles it."""
        if rel in self.sources:
            return self.sources[rel]
        stem = os.path.splitext(rel)[0]
        for suffix in (".cpp", ".cc"):
            if stem + suffix in self.sources:
                return self.sources[stem + suffix]
        if not rel.startswith("src/"):
            return None
        folder = os.path.dirname(rel)
        while folder:
            if folder in self.first:
                return self.first[folder]
            folder = os.path.dirname(folder)
        return None

    def Closure(self, target):
        """Every target that target links, directly or through others. Each link counts as passed on:
        fc_library links PUBLIC, and the PRIVATE links are on executables, which nothing links."""
        seen, todo = set(), [target]
        while todo:
            t = todo.pop()
            for d in self.deps.get(t, ()):
                if d in self.deps and d not in seen:
                    seen.add(d)
                    todo.append(d)
        return seen


def Section(args, keyword):
    out, on = [], False
    for a in args:
        if a in ("SOURCES", "DEPS"):
            on = a == keyword
        elif on:
            out.append(a)
    return out


# ---------------------------------------------------------------------------------------------


def Check(root, allowed=None):
    """Every violation of the tree at root as (file, line, include, message), and the entries of
    the allow-list that matched nothing."""
    allowed = ALLOWED if allowed is None else allowed
    targets = Targets(root)
    violations, used, unplaced = [], set(), set()
    for rel in SourceFiles(root):
        owner = targets.Owner(rel)
        folder = os.path.dirname(rel)
        if rel.startswith("src/") and FolderOf(rel) is None and folder not in unplaced:
            # A folder the table does not know would go unchecked: a moved folder needs its row.
            unplaced.add(folder)
            violations.append((rel, 0, "", "layers: %s has no row in the layer table (FOLDERS)" % folder))
        for number, written, resolved in Includes(root, rel):
            if resolved is None:
                continue
            problems = []
            why = LayerViolation(rel, resolved)
            if why:
                problems.append("layers: " + why)
            dst_owner = targets.Owner(resolved)
            if owner and dst_owner and dst_owner != owner and dst_owner not in targets.Closure(owner):
                problems.append("targets: %s does not declare %s among its dependencies" % (owner, dst_owner))
            for message in problems:
                hits = [i for i, a in enumerate(allowed) if a[0] == rel and a[1] == written]
                if hits:
                    used.update(hits)
                else:
                    violations.append((rel, number, written, message))
    stale = [a for i, a in enumerate(allowed) if i not in used]
    return violations, stale


def Graph(root):
    """Folder-level arrows of src/ and apps/ as {(from, to): includes}, and the circles among them
    (sets of two or more folders that reach each other)."""
    edges = {}
    for rel in SourceFiles(root):
        if not rel.startswith(("src/", "apps/")):
            continue
        src = FolderOf(rel) or os.path.dirname(rel)
        if src == "apps":
            src = "/".join(rel.split("/")[:2])
        for _, _, resolved in Includes(root, rel):
            if resolved is None or not resolved.startswith(("src/", "apps/")):
                continue
            dst = FolderOf(resolved) or os.path.dirname(resolved)
            if dst == "apps":
                dst = "/".join(resolved.split("/")[:2])
            if dst != src:
                edges[(src, dst)] = edges.get((src, dst), 0) + 1
    reach = {}
    for a, b in edges:
        reach.setdefault(a, set()).add(b)
    def Reachable(start):
        seen, todo = set(), [start]
        while todo:
            for n in reach.get(todo.pop(), ()):
                if n not in seen:
                    seen.add(n)
                    todo.append(n)
        return seen
    closure = {n: Reachable(n) for n in {x for e in edges for x in e}}
    circles = {frozenset([n] + [m for m in closure[n] if n in closure[m]]) for n in closure if n in closure[n]}
    return edges, sorted(sorted(c) for c in circles)


def PrintGraph(root):
    edges, circles = Graph(root)
    against = 0
    for (a, b), n in sorted(edges.items()):
        why = LayerViolation(a + "/x", b + "/x")
        against += bool(why)
        print("%-24s -> %-24s %4d%s" % (a, b, n, ("   AGAINST THE LAYERS: " + why) if why else ""))
    folders = {x for e in edges for x in e}
    print("%d folders, %d arrows, %d circle(s)%s, %d arrow(s) against the layers"
          % (len(folders), len(edges), len(circles), "".join(" [" + " <-> ".join(c) + "]" for c in circles), against))
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the tree to check")
    parser.add_argument("--graph", action="store_true", help="print the folder graph instead")
    args = parser.parse_args(argv)
    if not os.path.isdir(os.path.join(args.root, "src")):
        print("check-layers: %s has no src/ folder; give the root of the tree with --root" % args.root,
              file=sys.stderr)
        return 2
    if args.graph:
        return PrintGraph(args.root)
    violations, stale = Check(args.root)
    for rel, number, written, message in violations:
        print('%s:%d: #include "%s": %s' % (rel, number, written, message))
    for rel, written, why in stale:
        print('%s: the allow-list entry for "%s" (%s) matches nothing any more: remove it from ALLOWED'
              % (rel, written, why))
    if violations or stale:
        print("check-layers: %d include(s) against the layers, %d stale allow-list entr%s (see docs/ARCHITECTURE.md)"
              % (len(violations), len(stale), "y" if len(stale) == 1 else "ies"))
        return 1
    print("check-layers: every include follows the layers (%d known exception(s) listed in ALLOWED)" % len(ALLOWED))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
