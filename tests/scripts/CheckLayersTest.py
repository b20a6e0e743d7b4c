"""Tests of scripts/check-layers on small source trees made in a temporary folder.

Every case starts from the same tree of four libraries and a test executable, which passes:

    low            src/low                 (nothing)
    low_nested     src/low/nested          (nothing; a library inside low's folder)
    mid            src/mid                 links low and passes it on
    high           src/high                links mid and passes it on
    other          src/other               (nothing)
    high_tests     tests/high              links high

then plants one include and says whether the check must fail, and where. The rules on links the
layering forbids are tested on the same tree with libraries added in the folders they name.
"""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = os.environ.get('CHECK_LAYERS', str(Path(__file__).resolve().parents[2] / 'scripts' / 'check-layers'))


class Tree:
    def __init__(self, root):
        self.root = Path(root)
        self.libraries = {}  # name -> folder below src
        self.targets = {}  # name -> dict

    def write(self, relative, *includes):
        path = self.root / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(''.join(f'#include {include}\n' for include in includes))

    def append_include(self, relative, include):
        path = self.root / relative
        path.write_text(path.read_text() + f'#include {include}\n')

    def library(self, name, folder, sources, links=(), exports=()):
        self.libraries[name] = folder
        self.target(name, f'src/{folder}', sources, links, exports=exports,
                    includes=[f'build/staged/{name}'], publishes=[f'build/staged/{name}'])

    def target(self, name, folder, sources, links=(), exports=(), includes=(), publishes=()):
        self.targets[name] = dict(folder=folder, sources=list(sources), links=list(links),
                                  exports=list(exports), includes=list(includes), publishes=list(publishes))

    def manifest(self):
        r = self.root
        lines = [f'root\t{r / "src"}\t{r / "build/staged"}']
        lines += [f'library\t{name}\t{r / "src" / folder}' for name, folder in self.libraries.items()]
        for name, t in self.targets.items():
            lines.append(f'target\t{name}\t{r / t["folder"]}')
            lines += [f'source\t{name}\t{r / s}' for s in t['sources']]
            lines += [f'link\t{name}\t{d}' for d in t['links']]
            lines += [f'exports\t{name}\t{d}' for d in t['exports']]
            lines += [f'includes\t{name}\t{r / d}' for d in t['includes']]
            lines += [f'publishes\t{name}\t{r / d}' for d in t['publishes']]
        path = r / 'build' / 'layers.txt'
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text('\n'.join(lines) + '\n')
        return path


def base_tree(root):
    tree = Tree(root)
    tree.write('src/low/Low.h')
    tree.write('src/low/Low.cpp', '"low/Low.h"')
    tree.write('src/low/nested/Nested.h')
    tree.write('src/low/nested/Nested.cpp', '"low/nested/Nested.h"')
    tree.write('src/mid/Mid.h', '"low/Low.h"')
    tree.write('src/mid/Mid.cpp', '"mid/Mid.h"', '<vector>')
    tree.write('src/high/High.h', '"mid/Mid.h"')
    tree.write('src/high/High.cpp', '"high/High.h"', '"low/Low.h"')
    tree.write('src/other/Other.h')
    tree.write('src/other/Other.cpp', '"other/Other.h"')
    tree.write('tests/high/Helper.h', '"high/High.h"')
    tree.write('tests/high/HighTest.cpp', '"high/High.h"', '"Helper.h"', '<gtest/gtest.h>')
    tree.library('low', 'low', ['src/low/Low.h', 'src/low/Low.cpp'])
    tree.library('low_nested', 'low/nested', ['src/low/nested/Nested.h', 'src/low/nested/Nested.cpp'])
    tree.library('mid', 'mid', ['src/mid/Mid.h', 'src/mid/Mid.cpp'], links=['low'], exports=['low'])
    tree.library('high', 'high', ['src/high/High.h', 'src/high/High.cpp'], links=['mid'], exports=['mid'])
    tree.library('other', 'other', ['src/other/Other.h', 'src/other/Other.cpp'])
    tree.target('high_tests', 'tests/high', ['tests/high/HighTest.cpp'], links=['high'],
                includes=['tests', 'tests/high'])
    return tree


def add_fuzz_target(tree, links):
    # Built from its own file and one of high's sources, as a fuzz target that cannot link all of high.
    tree.write('fuzz/high/Fuzz.cpp', '"high/High.h"')
    tree.target('fuzz_high', 'fuzz/high', ['fuzz/high/Fuzz.cpp', 'src/high/High.cpp'], links=links,
                includes=['build/staged/high'])


def layered_tree(root):
    """The base tree plus libraries in the folders the layering rules name, linked as allowed:
    environment, persistence and persistence_entities below ink and app."""
    tree = base_tree(root)
    for name, folder in [('environment', 'environment'), ('persistence', 'persistence'),
                         ('persistence_entities', 'persistence/entities'), ('ink', 'ink'), ('app', 'app')]:
        stem = folder.replace('/', '_')
        tree.write(f'src/{folder}/{stem}.h')
        tree.write(f'src/{folder}/{stem}.cpp', f'"{folder}/{stem}.h"')
        tree.library(name, folder, [f'src/{folder}/{stem}.h', f'src/{folder}/{stem}.cpp'])
    tree.targets['persistence'].update(links=['Qt6::Gui', 'environment'], exports=['Qt6::Gui', 'environment'])
    tree.targets['persistence_entities'].update(links=['persistence'], exports=['persistence'])
    tree.targets['ink'].update(links=['low'], exports=['low'])
    tree.targets['app'].update(links=['Qt6::Widgets', 'Qt6::Network', 'persistence_entities', 'ink'])
    return tree


def run_check(manifest):
    return subprocess.run([sys.executable, SCRIPT, str(manifest)], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def check(self, plant):
        with tempfile.TemporaryDirectory() as folder:
            tree = base_tree(folder)
            plant(tree)
            return run_check(tree.manifest())

    def test_the_untouched_tree_passes(self):
        result = self.check(lambda tree: None)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn('every include is of a linked library', result.stdout)

    def test_planted_includes(self):
        # (what, plant, the line the check must report, or None when the tree must pass)
        cases = [
            ('a library includes one it does not link',
             lambda t: t.append_include('src/high/High.cpp', '"other/Other.h"'),
             'src/high/High.cpp:3: includes "other/Other.h", a header of other, which high does not link'),
            ('a header includes one of a library not linked',
             lambda t: t.append_include('src/mid/Mid.h', '"other/Other.h"'),
             'src/mid/Mid.h:2: includes "other/Other.h", a header of other, which mid does not link'),
            ('a relative path gets round the include folders',
             lambda t: t.append_include('src/high/High.cpp', '"../other/Other.h"'),
             'src/high/High.cpp:3: includes "../other/Other.h", a header of other, which high does not link'),
            ('a library includes the library nested in its folder without linking it',
             lambda t: t.append_include('src/low/Low.cpp', '"nested/Nested.h"'),
             'src/low/Low.cpp:2: includes "nested/Nested.h", a header of low_nested, which low does not link'),
            ('a lower library includes a higher one',
             lambda t: t.append_include('src/low/Low.h', '"high/High.h"'),
             'src/low/Low.h:1: includes "high/High.h", a header of high, which low does not link'),
            ('an angle-bracket include is checked as well',
             lambda t: t.append_include('src/mid/Mid.cpp', '<other/Other.h>'),
             'src/mid/Mid.cpp:3: includes "other/Other.h", a header of other, which mid does not link'),
            ('a test includes a library its executable does not link',
             lambda t: t.append_include('tests/high/HighTest.cpp', '"other/Other.h"'),
             'tests/high/HighTest.cpp:4: includes "other/Other.h", a header of other, which high_tests does not link'),
            ('a test helper header is followed',
             lambda t: t.append_include('tests/high/Helper.h', '"other/Other.h"'),
             'tests/high/Helper.h:2: includes "other/Other.h", a header of other, which high_tests does not link'),
            ('a header in src/ outside every library',
             lambda t: (t.write('src/loose/Loose.h'), t.append_include('src/high/High.cpp', '"loose/Loose.h"')),
             'src/high/High.cpp:3: includes "loose/Loose.h" (loose/Loose.h), which belongs to no library'),
            ('a privately linked library is not passed on',
             lambda t: t.targets['mid'].update(exports=['$<LINK_ONLY:low>']),
             'src/high/High.cpp:2: includes "low/Low.h", a header of low, which high does not link'),
            ('a library passed on through two links may be included',
             lambda t: t.append_include('tests/high/HighTest.cpp', '"low/Low.h"'),
             None),
            ('a target that compiles some of a library\'s files sees that library\'s headers',
             lambda t: add_fuzz_target(t, links=['mid']),
             None),
            ('a library\'s header included by a target that compiles its files is checked for that target',
             lambda t: add_fuzz_target(t, links=['low']),
             'src/high/High.h:1: includes "mid/Mid.h", a header of mid, which fuzz_high does not link'),
        ]
        for what, plant, expected in cases:
            with self.subTest(what):
                result = self.check(plant)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(expected, result.stdout.splitlines())

    def test_forbidden_links(self):
        # (what, plant, the line the check must report, or None when the tree must pass)
        cases = [
            ('the allowed links pass', lambda t: None, None),
            ('ink links the persistence core',
             lambda t: t.targets['ink'].update(links=['low', 'persistence']),
             'ink (ink) links persistence, which it must not reach: the ink core is geometry over stored '
             'values and does not pull in the stored world'),
            ('ink reaches a persistence library through another library',
             lambda t: t.targets['low'].update(links=['persistence_entities'], exports=['persistence_entities']),
             'ink (ink) links persistence_entities, which it must not reach: the ink core is geometry over '
             'stored values and does not pull in the stored world'),
            ('a persistence sub-library links the process entry, privately',
             lambda t: t.targets['persistence_entities'].update(links=['persistence', '$<LINK_ONLY:app>']),
             'persistence_entities (persistence/entities) links app, which it must not reach: the persistence '
             'core sits below the process entry'),
            ('the persistence helpers link Qt Widgets through a library that passes it on',
             lambda t: (t.targets['other'].update(exports=['Qt6::Widgets']),
                        t.targets['persistence'].update(links=['environment', 'other'])),
             'persistence (persistence) links Qt6::Widgets, which it must not reach: the persistence helpers '
             'show nothing'),
            ('the persistence helpers link Qt Network',
             lambda t: t.targets['persistence'].update(links=['environment', 'Qt6::Network']),
             'persistence (persistence) links Qt6::Network, which it must not reach: the persistence helpers '
             'send nothing'),
            ('a persistence sub-library may link Qt Widgets',
             lambda t: t.targets['persistence_entities'].update(links=['persistence', 'Qt6::Widgets']),
             None),
        ]
        for what, plant, expected in cases:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as folder:
                    tree = layered_tree(folder)
                    plant(tree)
                    result = run_check(tree.manifest())
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(expected, result.stdout.splitlines())
                    self.assertIn('link(s) the layering forbids', result.stderr)

    def test_a_missing_manifest_is_an_error_of_its_own(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_check(Path(folder) / 'layers.txt')
        self.assertEqual(result.returncode, 2)
        self.assertIn('configure the build first', result.stderr)


if __name__ == '__main__':
    unittest.main()
