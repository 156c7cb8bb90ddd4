#!/usr/bin/env python3
"""The layer check on a small tree of its own: one wrong include at a time must make it fail."""

import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# A tree with today's folders (the kit's under src/kit/, the game's under src/game/) and one or two files each. Every include in it is legal, and
# projectile_kit declares no utilities on purpose (the comment's bracket must not fool the parser).
FIXTURE = {
    "src/host/CMakeLists.txt": "fc_library(host SOURCES Clock.cpp)\n",
    "src/host/Clock.hpp": "#pragma once\n",
    "src/host/Clock.cpp": '#include "Clock.hpp"\n',
    "src/platform/web/CMakeLists.txt": "fc_library(web_platform SOURCES WebApp.cpp DEPS host)\n",
    "src/platform/web/WebApp.cpp": '#include "host/Clock.hpp"\n#include <vector>\n',
    "src/platform/mixer/CMakeLists.txt": "fc_library(mixer SOURCES Mixer.cpp DEPS host)\n",
    "src/platform/mixer/Mixer.hpp": "#pragma once\n",
    "src/platform/mixer/Mixer.cpp": '#include "platform/mixer/Mixer.hpp"\n',
    "src/kit/utilities/CMakeLists.txt": "fc_library(utilities SOURCES Utils.cpp DEPS host)\n",
    "src/kit/utilities/ReadOnly.hpp": '#pragma once\n#include "host/Clock.hpp"\n',
    "src/kit/utilities/Utils.cpp": '#include "utilities/ReadOnly.hpp"\n',
    "src/kit/audio/CMakeLists.txt": 'fc_library(audio SOURCES AudioManager.cpp DEPS utilities host)\n',
    "src/kit/audio/AudioManager.cpp": '#include "utilities/ReadOnly.hpp"\n',
    "src/kit/projectile_kit/CMakeLists.txt": "# the maths (no demo\nfc_library(projectile_kit SOURCES Spawner.cpp DEPS host)\n",
    "src/kit/projectile_kit/Spawner.cpp": '#include "host/Clock.hpp"\n',
    "src/game/card_model/CMakeLists.txt": "fc_library(card_model SOURCES GameInfo.cpp DEPS host)\n",
    "src/game/card_model/GameInfo.hpp": "#pragma once\n",
    "src/game/card_model/GameInfo.cpp": '#include "card_model/GameInfo.hpp"\n',
    "src/game/learning/CMakeLists.txt": "fc_library(learning SOURCES Record.cpp DEPS card_model host)\n",
    "src/game/learning/Record.hpp": '#pragma once\n#include "card_model/GameInfo.hpp"\n',
    "src/game/learning/Record.cpp": '#include "learning/Record.hpp"\n',
    "src/game/menus/CMakeLists.txt": "fc_library(menus SOURCES Title.cpp DEPS learning audio)\n",
    "src/game/menus/Title.hpp": "#pragma once\n",
    "src/game/menus/Title.cpp": '#include "menus/Title.hpp"\n#include "learning/Record.hpp"\n#include "host/Clock.hpp"\n',
    "tests/host/CMakeLists.txt": "fc_test(host_tests SOURCES clock_test.cpp DEPS host headless)\n",
    "tests/host/clock_test.cpp": '#include "host/Clock.hpp"\n',
    "tests/host/ClockTestKit.hpp": "#pragma once\n",
    "tests/game/learning/CMakeLists.txt": "fc_test(learning_tests SOURCES RecordTest.cpp DEPS menus)\n",
    "tests/game/learning/RecordTest.cpp": '#include "menus/Title.hpp"\n',
    "apps/game/CMakeLists.txt": "add_executable(game main.cpp)\ntarget_link_libraries(game PRIVATE menus web_platform)\n",
    "apps/game/main.cpp": '#include "menus/Title.hpp"\n#include "platform/web/WebApp.hpp"\n',
}


def MakeTree(root, extra_include=None, extra_files=()):
    files = dict(FIXTURE)
    files.update({rel: "#pragma once\n" for rel in extra_files})
    if extra_include:
        path, include = extra_include
        files[path] = files.get(path, "") + '#include "%s"\n' % include
    for rel, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
        with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def Check(self, extra_include=None, allowed=(), extra_files=()):
        with tempfile.TemporaryDirectory() as root:
            MakeTree(root, extra_include, extra_files)
            return check_layers.Check(root, list(allowed))

    def test_the_fixture_itself_is_clean(self):
        self.assertEqual(self.Check(), ([], []))

    def test_each_include_against_the_table(self):
        # (file, include, what each violation says, in order; none when the include is allowed)
        undeclared = "targets: %s does not declare %s among its dependencies"
        cases = [
            ("src/host/Clock.cpp", "card_model/GameInfo.hpp",
             ["layers: a host folder (src/host) may include only: its own files", undeclared % ("host", "card_model")]),
            ("src/host/Clock.cpp", "Clock.hpp", []),
            ("src/platform/web/WebApp.cpp", "learning/Record.hpp",
             ["not the game (src/game/learning)", undeclared % ("web_platform", "learning")]),
            ("src/platform/web/WebApp.cpp", "platform/mixer/Mixer.hpp",
             ["not the platform (src/platform/mixer)", undeclared % ("web_platform", "mixer")]),
            ("src/kit/audio/AudioManager.cpp", "card_model/GameInfo.hpp",
             ["not the game (src/game/card_model)", undeclared % ("audio", "card_model")]),
            ("src/kit/audio/AudioManager.cpp", "host/Clock.hpp", []),
            ("src/kit/projectile_kit/Spawner.cpp", "utilities/ReadOnly.hpp", [undeclared % ("projectile_kit", "utilities")]),
            ("src/game/learning/Record.cpp", "menus/Title.hpp",
             ["layers: the learning record never includes a screen", undeclared % ("learning", "menus")]),
            ("src/game/card_model/GameInfo.cpp", "learning/Record.hpp", [undeclared % ("card_model", "learning")]),
            ("src/game/menus/Title.cpp", "utilities/ReadOnly.hpp", []),  # declared through audio
            ("tests/host/clock_test.cpp", "card_model/GameInfo.hpp",
             ["a host folder (tests/host) may include only: host, platform, test",
              undeclared % ("host_tests", "card_model")]),
            ("tests/game/learning/RecordTest.cpp", "learning/Record.hpp", []),  # the record's test may drive a screen
            ("tests/game/learning/RecordTest.cpp", "host/ClockTestKit.hpp", []),  # a header-only kit links nothing
            ("apps/game/main.cpp", "host/Clock.hpp", []),
        ]
        for path, include, expected in cases:
            with self.subTest(path=path, include=include):
                violations, stale = self.Check((path, include))
                self.assertEqual(stale, [])
                self.assertEqual(len(violations), len(expected), violations)
                for (rel, _, written, message), want in zip(violations, expected):
                    self.assertEqual((rel, written), (path, include))
                    self.assertIn(want, message)

    def test_a_folder_without_a_row_is_reported_and_so_is_an_include_of_it(self):
        violations, _ = self.Check(("src/game/learning/Record.cpp", "gizmo/Bus.hpp"),
                                   extra_files=["src/kit/gizmo/Bus.hpp"])
        messages = [(rel, message) for rel, _, _, message in violations]
        self.assertEqual(messages, [
            ("src/game/learning/Record.cpp",
             "layers: src/game/learning includes a file of src/kit/gizmo/Bus.hpp, which has no row in the layer table"),
            ("src/kit/gizmo/Bus.hpp", "layers: src/kit/gizmo has no row in the layer table (FOLDERS)"),
        ])

    def test_an_allowed_include_passes_and_a_stale_entry_fails(self):
        wrong = ("src/platform/web/WebApp.cpp", "learning/Record.hpp")
        entry = (wrong[0], wrong[1], "moves later")
        self.assertEqual(self.Check(wrong, [entry]), ([], []))
        self.assertEqual(self.Check(None, [entry]), ([], [entry]))

    def test_the_graph_counts_arrows_and_finds_a_circle(self):
        with tempfile.TemporaryDirectory() as root:
            MakeTree(root, ("src/game/card_model/GameInfo.cpp", "learning/Record.hpp"))
            edges, circles = check_layers.Graph(root)
        self.assertEqual(edges[("src/game/menus", "src/game/learning")], 1)
        self.assertEqual(edges[("src/game/learning", "src/game/card_model")], 1)  # Record.hpp; Record.cpp stays inside its folder
        self.assertNotIn(("src/game/learning", "src/game/learning"), edges)
        self.assertEqual(circles, [["src/game/card_model", "src/game/learning"]])

    def test_the_command_line_fails_and_names_the_include(self):
        with tempfile.TemporaryDirectory() as root:
            MakeTree(root, ("src/kit/audio/AudioManager.cpp", "learning/Record.hpp"))
            run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn('src/kit/audio/AudioManager.cpp:2: #include "learning/Record.hpp": layers:', run.stdout)

    def test_a_root_without_src_is_an_error_not_a_clean_tree(self):
        with tempfile.TemporaryDirectory() as root:
            run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("has no src/ folder", run.stderr)


if __name__ == "__main__":
    unittest.main()
