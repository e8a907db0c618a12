#!/usr/bin/env python3
"""The layering check itself: each wrong edge planted into a copy of the
sources must be reported, and the clean copy must pass."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

CASES = [
    ('core/engine.cpp', '#include "ui/viewer/viewer_window.h"', 'core/engine.cpp: may not include ui/viewer/viewer_window.h'),
    ('core/engine.cpp', '#include "lists/sorting.h"', 'may not include lists/sorting.h'),
    ('settings/profiles.cpp', '#include <QWidget>', 'settings/profiles.cpp: may not use QtWidgets'),
    ('lists/sorting.cpp', '#include <QtGui/QImage>', 'may not use QtGui'),
    ('ui/picture/picture_route.cpp', '#include <QLabel>', 'may not use QtWidgets'),
    ('media/bgm_player.cpp', '#include "ui/mainwindow/main_window.h"', 'may not include ui/mainwindow/main_window.h'),
    ('platform/units.cpp', '#include "core/engine.h"', 'may not include core/engine.h'),
    ('app/start/start_routine.cpp', '#include "ui/mainwindow/main_window.h"', 'may not include ui/mainwindow/main_window.h'),
    ('newfolder/a.cpp', 'int x;', 'folder newfolder is not in the layering table'),
    # Sideways between the folders of ui/: each has its own row.
    ('ui/dialogs/jump_dialog.cpp', '#include "ui/mainwindow/main_window.h"',
     'ui/dialogs/jump_dialog.cpp: may not include ui/mainwindow/main_window.h'),
    ('ui/options/option_pages.cpp', '#include "ui/mainwindow/main_window.h"',
     'ui/options/option_pages.cpp: may not include ui/mainwindow/main_window.h'),
    ('ui/mainwindow/main_window.cpp', '#include "ui/lists/list_windows.h"',
     'may not include ui/lists/list_windows.h'),
    ('ui/picture/picture_route.cpp', '#include "ui/viewer/viewer_window.h"', 'may not include ui/viewer/viewer_window.h'),
    # The pages and the list windows reach each other only through app/.
    ('ui/options/plugin_page.cpp', '#include "ui/lists/file_list_editor.h"',
     'ui/options/plugin_page.cpp: may not include ui/lists/file_list_editor.h'),
    ('ui/lists/list_windows.cpp', '#include "ui/options/option_pages.h"',
     'ui/lists/list_windows.cpp: may not include ui/options/option_pages.h'),
    ('ui/lists/list_windows.cpp', '#include "ui/mainwindow/main_window.h"',
     'ui/lists/list_windows.cpp: may not include ui/mainwindow/main_window.h'),
    ('ui/dialogs/file_chooser.cpp', '#include "ui/lists/file_list_editor.h"',
     'ui/dialogs/file_chooser.cpp: may not include ui/lists/file_list_editor.h'),
    ('ui/widgets/list_moves.cpp', '#include "ui/options/plugin_page.h"',
     'ui/widgets/list_moves.cpp: may not include ui/options/plugin_page.h'),
    # The shared texts and icons reach into no window and use no widgets.
    ('ui/common/icons.cpp', '#include "ui/mainwindow/main_window.h"', 'ui/common/icons.cpp: may not include ui/mainwindow/main_window.h'),
    ('ui/common/help_texts.cpp', '#include <QWidget>', 'ui/common/help_texts.cpp: may not use QtWidgets'),
    ('ui/a.cpp', 'int x;', 'folder ui is not in the layering table'),
    # Qt headers by their real module, and one the check does not know.
    ('settings/profiles.cpp', '#include <QHeaderView>', 'settings/profiles.cpp: may not use QtWidgets'),
    ('lists/sorting.cpp', '#include <QTabBar>', 'may not use QtWidgets'),
    ('core/engine.cpp', '#include <QCloseEvent>', 'core/engine.cpp: may not use QtGui'),
    ('core/engine.cpp', '#include <QFancyNewThing>', 'QFancyNewThing is a Qt header of no known module'),
]

src = os.path.join(os.environ['SORAMINE_SOURCE_DIR'], 'src')
status = 0
with tempfile.TemporaryDirectory() as tmp:
    copy = os.path.join(tmp, 'src')
    shutil.copytree(src, copy)
    clean = check_layering.check(copy)
    if clean:
        print('the clean sources fail:', clean)
        sys.exit(1)
    for rel, line, expect in CASES:
        target = os.path.join(copy, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        before = open(target, encoding='utf-8').read() if os.path.exists(target) else None
        with open(target, 'a', encoding='utf-8') as f:
            f.write('\n' + line + '\n')
        found = check_layering.check(copy)
        if not any(expect in p for p in found):
            print(f'not caught: {line} in {rel}: {found}')
            status = 1
        if before is None:
            os.remove(target)
        else:
            open(target, 'w', encoding='utf-8').write(before)
sys.exit(status)
