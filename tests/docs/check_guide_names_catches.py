#!/usr/bin/env python3
"""The guide's name check itself: the guide as it is passes; a code name or
a file that does not exist fails it, cited in the architecture guide or in
a folder's note; so does a member cited under a type that has none of that
name, and a folder's note that the guide's folder table does not list."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.environ['SORAMINE_SOURCE_DIR']
check = os.path.join(here, 'check_guide_names.py')
with tempfile.TemporaryDirectory() as tmp:
    for top in ('tests', 'tools', 'help', 'cmake', 'data', 'bench', 'fuzz', '.ci'):
        if os.path.exists(os.path.join(root, top)):
            os.symlink(os.path.join(root, top), os.path.join(tmp, top))
    # Copies of what is planted into: the guide and the folders' notes.
    shutil.copytree(os.path.join(root, 'docs'), os.path.join(tmp, 'docs'))
    shutil.copytree(os.path.join(root, 'src'), os.path.join(tmp, 'src'))
    shutil.copy(os.path.join(root, 'CMakeLists.txt'), tmp)
    out = subprocess.run([sys.executable, check, tmp], capture_output=True, text=True)
    if out.returncode != 0:
        print(f'the guide as it is fails: {out.stdout}')
        sys.exit(1)

    status = 0
    guide = os.path.join('docs', 'ARCHITECTURE.md')
    note = os.path.join('src', 'settings', 'README.md')
    for into, planted, expect in (
            (guide, '`Engine::showNextFileSoon`', 'Engine::showNextFileSoon is not in the sources'),
            (guide, '`src/core/no_such_part.cpp`', 'path src/core/no_such_part.cpp does not exist'),
            (guide, '`Engine::QuitSignals`', 'Engine::QuitSignals is not a member of Engine'),
            (note, '`OptionsModel::valueOfNoSuchKey`', 'OptionsModel::valueOfNoSuchKey is not in the sources'),
            (note, '`no_such_keys.h`', 'path no_such_keys.h does not exist'),
            (os.path.join('src', 'core', 'commands', 'no_such_folder', 'README.md'), '# a note',
             'the folder table does not list src/core/commands/no_such_folder/README.md')):
        path = os.path.join(tmp, into)
        before = open(path, encoding='utf-8').read() if os.path.exists(path) else None
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write((before or '') + '\nSee ' + planted + '.\n')
        out = subprocess.run([sys.executable, check, tmp], capture_output=True, text=True)
        if out.returncode == 0 or expect not in out.stdout:
            print(f'not caught in {into}: {planted}: {out.stdout}')
            status = 1
        if before is None:
            os.remove(path)
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(before)
sys.exit(status)
