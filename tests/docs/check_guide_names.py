#!/usr/bin/env python3
"""Every name the architecture guide cites exists: a path in backticks
(one with a "/" or a source file's ending) names a file or folder of the
repository, and a code name in backticks (Engine::tick, CommandBus,
ShowFile) is spelt somewhere in the sources. A renamed function or a moved
file that the guide still cites fails here."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.environ['SORAMINE_SOURCE_DIR']
guide = os.path.join(root, 'docs', 'ARCHITECTURE.md')
text = open(guide, encoding='utf-8').read()
# Code blocks are pictures, not citations.
text = re.sub(r'```.*?```', '', text, flags=re.S)

corpus = []
for top in ('src', 'tests', 'tools', 'fuzz', 'bench', 'help', 'cmake', 'data', '.ci'):
    for base, _, files in os.walk(os.path.join(root, top)):
        if os.path.relpath(base, root).startswith(os.path.join('tests', 'docs')):
            continue  # this check's own files, which name what is not there
        for name in files:
            if name.endswith(('.h', '.cpp', '.c', '.py', '.sh', '.txt', '.cmake', '.html', '.in')) or top == '.ci':
                with open(os.path.join(base, name), encoding='utf-8', errors='replace') as f:
                    corpus.append(f.read())
corpus.append(open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read())
corpus = '\n'.join(corpus)

# Every file and folder of the repository, for paths cited from inside a
# folder's section ("commands/", "kit/spi_kit.h").
tracked = set()
for top in os.listdir(root):
    if top.startswith('.git') or top.startswith('build'):
        continue
    for base, dirs, files in os.walk(os.path.join(root, top)):
        rel = os.path.relpath(base, root)
        tracked.add(rel + '/')
        for name in files:
            tracked.add(os.path.join(rel, name))
tracked.update({'CMakeLists.txt'})
# Where the program is installed or built, not paths of the repository.
ELSEWHERE = ('bin/', 'lib/soramine', 'share/soramine', 'include/soramine', 'debian/', 'build')


def path_exists(name):
    if name.startswith(ELSEWHERE):
        return True
    want = name if not name.endswith('/') else name
    if any(t == want or t.endswith('/' + want) for t in tracked):
        return True
    # A build target or a generated file named by its path ("bench/viewer/bench_animation").
    return re.search(r'\b' + re.escape(os.path.basename(name.rstrip('/'))) + r'\b', corpus) is not None


PATH = re.compile(r'^[\w.\-/]+\.(?:h|cpp|c|py|sh|md|txt|html|json|supp)$|^[\w.\-]+/[\w.\-/]*$')
CODE = re.compile(r'^(?:[A-Za-z_]\w*::)*[A-Za-z_]\w*(?:\(\))?$')
problems = []
for cited in sorted(set(re.findall(r'`([^`\n]+)`', text))):
    name = cited.strip()
    if PATH.match(name):
        if not path_exists(name):
            problems.append(f'path {name} does not exist')
        continue
    if not CODE.match(name):
        continue  # a command line, a setting, a value
    parts = name.rstrip('()').split('::')
    # Only names that look like code: a namespace path, CamelCase or snake_case.
    if len(parts) == 1 and not re.search(r'[a-z][A-Z]|^[A-Z][a-z]+[A-Z]|_', parts[0]):
        continue
    if parts[0] in ('std', 'Qt', 'QApplication', 'QEvent', 'QWidget', 'QObject') or parts[0].startswith('Q'):
        continue  # Qt's and the library's own
    last = parts[-1]
    if not re.search(r'\b' + re.escape(last) + r'\b', corpus):
        problems.append(f'{name} is not in the sources')
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
