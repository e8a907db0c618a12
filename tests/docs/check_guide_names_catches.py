#!/usr/bin/env python3
"""The guide's name check itself: a guide citing a code name and a file
that do not exist fails, the guide as it is passes."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.environ['SORAMINE_SOURCE_DIR']
check = os.path.join(here, 'check_guide_names.py')
with tempfile.TemporaryDirectory() as tmp:
    for top in ('src', 'tests', 'tools', 'help', 'cmake', 'data', 'bench', 'fuzz', '.ci', 'docs'):
        if os.path.exists(os.path.join(root, top)):
            os.symlink(os.path.join(root, top), os.path.join(tmp, top))
    shutil.copy(os.path.join(root, 'CMakeLists.txt'), tmp)
    if subprocess.run([sys.executable, check, tmp], capture_output=True).returncode != 0:
        print('the guide as it is fails')
        sys.exit(1)
    os.unlink(os.path.join(tmp, 'docs'))
    shutil.copytree(os.path.join(root, 'docs'), os.path.join(tmp, 'docs'))
    guide = open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), encoding='utf-8').read()
    status = 0
    for planted, expect in (('`Engine::showNextFileSoon`', 'Engine::showNextFileSoon is not in the sources'),
                            ('`src/core/no_such_part.cpp`', 'path src/core/no_such_part.cpp does not exist')):
        with open(os.path.join(tmp, 'docs', 'ARCHITECTURE.md'), 'w', encoding='utf-8') as f:
            f.write(guide + '\nSee ' + planted + '.\n')
        out = subprocess.run([sys.executable, check, tmp], capture_output=True, text=True)
        if out.returncode == 0 or expect not in out.stdout:
            print(f'not caught: {planted}: {out.stdout}')
            status = 1
sys.exit(status)
