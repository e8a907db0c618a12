#!/usr/bin/env python3
"""Every name the architecture guide cites exists: a path in backticks
(one with a "/" or a source file's ending) names a file or folder of the
repository, and a code name in backticks (Engine::tick, CommandBus,
ShowFile) is spelt somewhere in the sources; Type::member also in a file
that defines the type, or written so. The guide is
docs/ARCHITECTURE.md, the notes of the folders (every README.md under src/)
and tests/README.md; the guide's folder table lists every note. A renamed
function or a moved file that the guide still cites fails here."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.environ['SORAMINE_SOURCE_DIR']
guide = os.path.join(root, 'docs', 'ARCHITECTURE.md')
notes = []
for base, dirs, files in os.walk(os.path.join(root, 'src')):
    dirs.sort()
    if 'README.md' in files:
        notes.append(os.path.relpath(os.path.join(base, 'README.md'), root))
guides = [os.path.join('docs', 'ARCHITECTURE.md')] + notes
if os.path.exists(os.path.join(root, 'tests', 'README.md')):
    guides.append(os.path.join('tests', 'README.md'))
texts = {}
for name in guides:
    with open(os.path.join(root, name), encoding='utf-8') as f:
        # Code blocks are pictures, not citations.
        texts[name] = re.sub(r'```.*?```', '', f.read(), flags=re.S)

corpus = []
for top in ('src', 'tests', 'tools', 'fuzz', 'bench', 'help', 'cmake', 'data', '.ci'):
    for base, _, files in os.walk(os.path.join(root, top)):
        own = os.path.relpath(base, root).startswith(os.path.join('tests', 'docs'))
        for name in files:
            if own and name != 'CMakeLists.txt':
                continue  # this check's own scripts, which name what is not there
            if name.endswith(('.h', '.cpp', '.c', '.py', '.sh', '.txt', '.cmake', '.html', '.in')) or top == '.ci':
                with open(os.path.join(base, name), encoding='utf-8', errors='replace') as f:
                    corpus.append(f.read())
corpus.append(open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read())
sources = list(corpus)
corpus = '\n'.join(corpus)
words = set(re.findall(r'[A-Za-z_]\w*', corpus))
qualified = set(re.findall(r'(?=\b([A-Za-z_]\w*::[A-Za-z_]\w*))', corpus))


defining = {}  # a type's name: the sources that define it


def member_exists(owner, member):
    """Whether a member cited as Owner::member is one of that type's: written
    so somewhere, or spelt in a file that defines the type."""
    if owner + '::' + member in qualified:
        return True
    if owner not in defining:
        defines = re.compile(r'\b(?:class|struct|union)\s+' + re.escape(owner) + r'\b(?:\s+final)?\s*[:{]'
                             r'|\benum(?:\s+class)?\s+' + re.escape(owner) + r'\b')
        defining[owner] = [s for s in sources if owner in s and defines.search(s)]
    word = re.compile(r'\b' + re.escape(member) + r'\b')
    return any(word.search(s) for s in defining[owner])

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


def check(text):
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
        if last not in words:
            problems.append(f'{name} is not in the sources')
        elif len(parts) > 1 and parts[-2][0].isupper() and not member_exists(parts[-2], last):
            problems.append(f'{name} is not a member of {parts[-2]}')
    return problems


problems = []
for name in guides:
    problems += [f'{name}: {p}' for p in check(texts[name])]
# The way in names every folder's note.
for note in notes:
    if '`' + note + '`' not in texts[guides[0]]:
        problems.append(f'{guides[0]}: the folder table does not list {note}')
for p in problems:
    print(p)
sys.exit(1 if problems else 0)
