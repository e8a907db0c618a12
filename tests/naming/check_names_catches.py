#!/usr/bin/env python3
"""The naming check itself: the sources as they are pass; each UpperCamel
function or type-tagged name planted into a copy is reported, and what
only looks like one (a constructor, a call, a plug-in export, a comment, a
text) is not."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_names  # noqa: E402

CAUGHT = [
    ('src/core/engine.cpp', 'int PlayMovie(int x) { return x; }', 'src/core/engine.cpp:', 'PlayMovie is a function'),
    ('src/core/engine.cpp', 'void soramine::core::Engine::StartShow() {}', 'src/core/engine.cpp:',
     'StartShow is a function'),
    ('src/core/engine.h', 'struct Planted {\n    QString DisplayText() const;\n};', 'src/core/engine.h:',
     'DisplayText is a function'),
    ('src/lists/sorting.h', 'std::vector<int> ListOfThings();', 'src/lists/sorting.h:', 'ListOfThings is a function'),
    ('src/ui/viewer/viewer_window.h', 'struct Planted;\nPlanted *MakePlanted();', 'src/ui/viewer/viewer_window.h:',
     'MakePlanted is a function'),
    ('src/settings/profiles.cpp', 'static inline bool IsReady() { return true; }', 'src/settings/profiles.cpp:',
     'IsReady is a function'),
    ('tests/core/engine_test.cpp', 'QString MakeTree(const QString &where) { return where; }',
     'tests/core/engine_test.cpp:', 'MakeTree is a function'),
    ('src/lists/folder_scan.cpp', 'static bool plantedScan(const QString &strDefault, bool blnSubFolder)\n'
     '{ return strDefault.isEmpty() && blnSubFolder; }', 'src/lists/folder_scan.cpp:',
     'strDefault carries a type tag'),
    ('src/lists/folder_scan.cpp', 'static bool plantedScan(bool blnSubFolder) { return blnSubFolder; }',
     'src/lists/folder_scan.cpp:', 'blnSubFolder carries a type tag'),
]
# Planted too, and nothing may be reported for them.
NOT_CAUGHT = [
    ('src/core/engine.cpp', 'struct Planted {\n    Planted(int) {}\n    explicit Planted(double) {}\n'
     '    constexpr Planted(char) {}\n    ~Planted() {}\n};\n'
     'static QSize plantedSize() { return QSize(1, 2); }\n'
     'static int plantedCall(int x) { const QSize s = QSize(x, x); return s.width() > QSize(1, 1).width(); }'),
    ('src/plugins/shipped/gif/gif_spi.cpp', '// int OldName(int) was here: "void OldName()"'),
    ('src/plugins/manager/susie.h', 'namespace planted { struct Susie2 { int GetSupportPlugin(); }; }'),
]

root = os.environ['SORAMINE_SOURCE_DIR']
status = 0
with tempfile.TemporaryDirectory() as tmp:
    for top in check_names.FOLDERS:
        shutil.copytree(os.path.join(root, top), os.path.join(tmp, top), symlinks=True)
    clean = check_names.check(tmp)
    if clean:
        print('the sources as they are fail:', clean)
        sys.exit(1)

    def planted(rel, text):
        path = os.path.join(tmp, rel)
        with open(path, encoding='utf-8') as f:
            before = f.read()
        with open(path, 'a', encoding='utf-8') as f:
            f.write('\n' + text + '\n')
        try:
            return check_names.check_file(tmp, path)
        finally:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(before)

    for rel, text, where, expect in CAUGHT:
        found = planted(rel, text)
        if not any(p.startswith(where) and expect in p for p in found):
            print(f'not caught: {text!r} in {rel} (found {found})')
            status = 1
    for rel, text in NOT_CAUGHT:
        found = planted(rel, text)
        if found:
            print(f'reported, but is no UpperCamel function: {text!r} in {rel}: {found}')
            status = 1
sys.exit(status)
