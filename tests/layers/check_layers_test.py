"""The layers checker's rules, each on a small tree it writes into a temporary git repository."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A clean tree: every rule holds.
CLEAN = {
    "engine/component.h": '#pragma once\n#include <string>\n#include <glm/glm.hpp>\n',
    "runtime/core/world.h": "// The world.\n// Depends on the engine only.\n#pragma once\n#include \"engine/component.h\"\n",
    "runtime/core/world.cpp": '#include "runtime/core/world.h"\nconst char* kind = "Component";\n',
    "game/player/Door.h": '#pragma once\n#include <vector>\n#include "engine/component.h"\n',
    "game/player/Door.cpp": '#include "game/player/Door.h"\n#include "game/control/Manager.h"\n'
                            'VORMEL_REGISTER(Door) { type.method("Move", &Door::Move); }\n',
    "game/control/Manager.h": '#pragma once\n#include "engine/component.h"\n',
}


def run(tree, allowed=""):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        with open(os.path.join(root, "allowed.txt"), "w") as f:
            f.write(allowed)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "add", "."], cwd=root, check=True)
        p = subprocess.run([sys.executable, CHECKER, root, os.path.join(root, "allowed.txt")],
                           capture_output=True, text=True)
        return p.returncode, p.stdout


class Rules(unittest.TestCase):
    def test_clean_tree_passes(self):
        status, out = run(CLEAN)
        self.assertEqual(status, 0, out)
        self.assertIn("0 breaches", out)

    def test_each_breach_is_named(self):
        cases = [
            ("game includes a library", {"game/player/Lamp.cpp": "#include <SDL.h>\n"},
             "game/player/Lamp.cpp includes <SDL.h>: a game folder includes only engine/"),
            ("game includes the runtime", {"menus/Menu.cpp": '#include "runtime/core/world.h"\n'},
             'menus/Menu.cpp includes "runtime/core/world.h": a game folder includes only engine/'),
            ("engine includes the runtime", {"engine/time.h": '#include "runtime/core/world.h"\n'},
             'engine/time.h includes "runtime/core/world.h": engine/ includes only engine/'),
            ("runtime includes the game", {"runtime/core/loader.cpp": '#include "game/player/Door.h"\n'},
             'runtime/core/loader.cpp includes "game/player/Door.h": the runtime never includes the game'),
            ("runtime names a game type",
             {"runtime/core/pause.cpp": 'auto* m = find("Door"); // "Manager" in a comment is fine\n'},
             "runtime/core/pause.cpp:1: names the game type Door"),
            ("runtime names a game operation", {"runtime/core/pause.cpp": 'call(c, R"(Move)");\n'},
             "runtime/core/pause.cpp:1: names the game operation Move"),
            ("folders in a cycle", {"game/control/Manager.cpp": '#include "game/player/Door.h"\n'},
             "the folders game/control, game/player include each other in a cycle:\n"
             "    game/control/Manager.cpp -> game/player/Door.h\n    game/player/Door.cpp -> game/control/Manager.h"),
            ("header without dependencies", {"runtime/ui/layout.h": "// Lays out canvases.\n#pragma once\n"},
             "runtime/ui/layout.h: its opening comment does not say what it depends on"),
            ("header without a comment", {"runtime/ui/layout.h": "#pragma once\n"},
             "runtime/ui/layout.h: a runtime header opens with a comment"),
        ]
        for name, extra, message in cases:
            with self.subTest(name):
                status, out = run({**CLEAN, **extra})
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_allow_list_passes_known_breaches_and_reports_gone_ones(self):
        tree = {**CLEAN, "game/control/Manager.cpp": '#include "game/player/Door.h"\n'}
        status, out = run(tree, "# known\ncycle game/control game/player\n")
        self.assertEqual(status, 0, out)
        self.assertIn("0 breaches, 1 allowed", out)
        status, out = run(CLEAN, "cycle game/control game/player\n")
        self.assertEqual(status, 1, out)
        self.assertIn('"cycle game/control game/player" is in allowed.txt but no longer a breach', out)


if __name__ == "__main__":
    unittest.main()
